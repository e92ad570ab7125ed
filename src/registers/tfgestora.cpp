/*
 * Specializes the simple register for managing units. New rows get the session's open year, and
 * deletion is refused while any PASTA row refers to the unit. F7 on the list grid runs MoveUnit,
 * which gathers a destination code and a password through dialogs and passes the move to
 * registers::MoveManagingUnit. On success it closes the connection and reshows the form, so the
 * list is reloaded and put back on the same row. Mask input events are offered to handleMaskInput
 * before the base class sees them.
 */
#include "registers/tfgestora.h"

#include "data/dados.h"
#include "registers/unitmove.h"
#include "shell/dialogs.h"
#include "shell/maskinput.h"

#include <QKeyEvent>
#include <QTableView>

namespace {

SimpleRegister::Definition definition() {
    return {QStringLiteral("GESTORA"), QStringLiteral("ID_GES"), QStringLiteral("Gestora"),
            QStringLiteral("Informe a Descrição da Topografia"), true};
}

} // namespace

TF_Gestora::TF_Gestora(QWidget* parent) : TF_Gestora(registers::dataModule(), parent) {}

TF_Gestora::TF_Gestora(TDados& dados, QWidget* parent)
    : SimpleRegister(definition(), dados.cdsGestora, dados, parent) {
    setObjectName(QStringLiteral("F_Gestora"));
}

bool TF_Gestora::event(QEvent* e) {
    // When handleMaskInput returns true the event counts as handled and SimpleRegister::event is
    // not called.
    return handleMaskInput(e) || SimpleRegister::event(e);
}

void TF_Gestora::completeNewRow() {
    // The year is part of the unit's key and required; a unit included here belongs to the open year.
    setFieldValue(QStringLiteral("EXERCICIO"), m_dados.session.exercicio.trimmed());
}

void TF_Gestora::btnExcluirClick() {
    data::ClientDataSet& cds = cache();
    // With an empty list there is no unit to check, so the template handles the click on its own.
    if (cds.isEmpty()) return TF_padrao::btnExcluirClick();
    fb::Connection& connection = cds.connection();
    if (!connection.isOpen()) connection.open();
    const bool used = !connection
                           .select(QStringLiteral("Select FIRST 1 PROCESSO from PASTA where id_ges=? "),
                                   {cds.value(QStringLiteral("ID_GES"))})
                           .isEmpty();
    if (used)
        Dialogs::instance().message(HasDocuments);
    else
        TF_padrao::btnExcluirClick();
}

void TF_Gestora::MoveUnit() {
    data::ClientDataSet& cds = cache();
    if (!cds.active() || cds.isEmpty()) return;
    QString destination;
    if (!Dialogs::instance().input(DestinationCaption, DestinationPrompt, destination)) return;
    // Cancelling the dialog or leaving the destination blank ends the move before the password is
    // asked.
    if (destination.trimmed().isEmpty()) return;
    postMaskInput(this);
    QString password;
    Dialogs::instance().input(PasswordCaption, PasswordPrompt, password);
    if (password != registers::UnitMovePassword(m_dados.session.lbdir)) return; // silently, as always

    bool isNumber = false;
    // The trimmed text must convert as a whole: " 12 " gives 12, while "12a" is refused with a
    // message.
    const int to = destination.trimmed().toInt(&isNumber);
    if (!isNumber) {
        Dialogs::instance().error(QStringLiteral("'%1' não é um número inteiro válido.").arg(destination));
        return;
    }
    // The source is the current row's ID_GES, and its EXERCICIO goes along with it to the move.
    const int from = cds.value(QStringLiteral("ID_GES")).toInt();
    const QVariant exercicio = cds.value(QStringLiteral("EXERCICIO"));
    try {
        registers::MoveManagingUnit(cds.connection(), exercicio, from, to);
    } catch (const fb::Error& e) {
        // Nothing was moved: the server's reason, and the list as it was.
        Dialogs::instance().error(e.message());
        return;
    }
    // The list shows the unit's new ATUAL, on the same row.
    const int row = cds.recNo();
    // Closing the connection makes FormShow read the list again from the server. The old row
    // number is restored only when it is still within the reloaded list.
    cds.connection().close();
    FormShow();
    if (row >= 0 && row < cds.recordCount()) cds.moveTo(row);
    refreshGrid();
}

bool TF_Gestora::FormKeyDown(QWidget* receiver, QKeyEvent* key) {
    // The key counts whether it arrives at the grid itself or at a direct child of the grid, such
    // as its viewport.
    if (key->key() == Qt::Key_F7 && (receiver == DBGrid1 || receiver->parentWidget() == DBGrid1)) {
        MoveUnit();
        return true;
    }
    return SimpleRegister::FormKeyDown(receiver, key);
}
