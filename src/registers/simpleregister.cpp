/*
 * Lays out the code and description boxes of a simple register on the template's data panel, and
 * adds its rules to the template's include, change and save. Include and save both call
 * takeNextCode, which reads the largest code and writes largest + 1 only while a row is being
 * inserted, so a changed row keeps its code. Save first refuses a short description, then takes
 * the code, then lets a subclass fill extra fields through completeNewRow, and only then hands
 * over to the template. FormKeyDown routes Enter in the description to descriptionEnter.
 */
#include "registers/simpleregister.h"

#include "data/dados.h"
#include "registers/registerqueries.h"
#include "shell/dialogs.h"
#include "shell/helpers.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <stdexcept>

namespace registers {

TDados& dataModule() {
    // The screens' parent-only constructors reach the module through here, so a null Dados throws
    // instead of being dereferenced.
    if (!Dados) throw std::logic_error("register screen opened without the data module");
    return *Dados;
}

} // namespace registers

SimpleRegister::SimpleRegister(const Definition& definition, data::ClientDataSet& cds, TDados& dados,
                               QWidget* parent)
    : TF_padrao(parent), m_dados(dados), m_definition(definition) {
    setTableName(definition.table);
    SetListQuery(QStringLiteral("SELECT * FROM ") + definition.table);
    SetListCache(cds);

    QFont big = font();
    big.setPointSize(12);
    lbCodigo = new QLabel(definition.codeCaption, pnlDados);
    lbCodigo->setObjectName(QStringLiteral("lbCodigo"));
    lbCodigo->setGeometry(24, 24, 120, 20);
    db_codigo = new QLineEdit(pnlDados);
    db_codigo->setObjectName(QStringLiteral("db_codigo"));
    db_codigo->setReadOnly(true);
    db_codigo->setFont(big);
    db_codigo->setGeometry(24, 46, 100, 28);
    lbDescricao = new QLabel(QStringLiteral("Descrição"), pnlDados);
    lbDescricao->setObjectName(QStringLiteral("lbDescricao"));
    lbDescricao->setGeometry(24, 90, 120, 20);
    db_descricao = new QLineEdit(pnlDados);
    db_descricao->setObjectName(QStringLiteral("db_descricao"));
    db_descricao->setToolTip(definition.hint);
    db_descricao->setFont(big);
    db_descricao->setMaxLength(100);
    db_descricao->setGeometry(24, 112, 600, 28);
    lbDescricao->setBuddy(db_descricao);
    // The description box is upper-cased as it is typed, so what is saved and searched is in upper
    // case.
    UpperCaseWhileTyping(db_descricao);
    bindField(db_codigo, definition.codeField);
    bindField(db_descricao, QStringLiteral("DESCRICAO"));
    // Tab order runs code, description, Cancelar, Gravar.
    setTabOrder(db_codigo, db_descricao);
    setTabOrder(db_descricao, btnCancelar);
    setTabOrder(btnCancelar, btnGravar);
}

void SimpleRegister::takeNextCode() {
    const QVariant cod = QueryNextCode();
    // QueryNextCode is called even when editing; the value is used only while inserting.
    if (inserting()) setFieldValue(m_definition.codeField, registers::CodeAfter(cod));
}

void SimpleRegister::btnIncluirClick() {
    TF_padrao::btnIncluirClick();
    takeNextCode();
    db_codigo->setEnabled(false);
    db_descricao->setEnabled(true);
    db_descricao->setFocus();
}

void SimpleRegister::btnAlterarClick() {
    TF_padrao::btnAlterarClick();
    db_codigo->setEnabled(false);
    db_descricao->setEnabled(true);
    db_descricao->setFocus();
}

void SimpleRegister::btnGravarClick() {
    // The length is counted after trimming: "AB" or "  AB  " is refused, while "ABC" passes.
    if (db_descricao->text().trimmed().size() <= 2) {
        Dialogs::instance().message(InvalidDescription);
        db_descricao->setFocus();
        return;
    }
    takeNextCode();
    // The order matters: the code is set first, so completeNewRow sees the final code before the
    // template saves the row.
    if (inserting()) completeNewRow();
    TF_padrao::btnGravarClick();
}

void SimpleRegister::descriptionEnter() {
    if (db_descricao->text().trimmed().isEmpty()) {
        Dialogs::instance().message(EmptyDescription);
        db_descricao->setFocus();
        return;
    }
    // enterSaves decides what Enter does: it either moves focus to the next control or saves, and
    // it saves only while Gravar is enabled.
    if (!m_definition.enterSaves)
        focusNextChild();
    else if (btnGravar->isEnabled())
        btnGravarClick();
}

bool SimpleRegister::FormKeyDown(QWidget* receiver, QKeyEvent* key) {
    if (receiver == db_descricao && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        descriptionEnter();
        return true;
    }
    return TF_padrao::FormKeyDown(receiver, key);
}
