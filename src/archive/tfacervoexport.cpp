// The archive screen's export tools: sending pages to the recipient folder, deleting them again, merging
// the PDFs and printing either list.
#include "archive/acervomodel.h"
#include "archive/tfacervo.h"
#include "platform/winpath.h"
#include "shell/dialogs.h"
#include "shell/msgprocess.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>

#include <memory>

using archive::SendMode;

namespace {

// Enables the widget again when the operation ends, however it ends.
struct Reenable {
    QWidget* widget;
    // The destructor runs both on a normal return and when an exception leaves the scope, so the
    // widget must outlive the guard.
    ~Reenable() { widget->setEnabled(true); }
};

void setBold(QWidget* widget, bool bold) {
    // Changes only the bold flag on a copy of the widget's current font, then applies the copy, so
    // size and family are kept.
    QFont font = widget->font();
    font.setBold(bold);
    widget->setFont(font);
}

void pump() {
    // Lets the window repaint during long loops. Input that arrives in the meantime, such as
    // clicks, runs its handlers in the middle of the loop.
    QCoreApplication::processEvents();
}

} // namespace

SendMode TF_Acervo::sendMode() const {
    return empdf->isChecked() ? SendMode::Pdf : SendMode::Copy;
}

void TF_Acervo::reloadRecipientList() {
    // The selected entry is remembered by its text and restored if an entry with the same text is
    // still present after the refill.
    const QString selected = arquivo2->currentItem() ? arquivo2->currentItem()->text() : QString();
    {
        const QSignalBlocker block(arquivo2);
        arquivo2->clear();
        arquivo2->addItems(archive::recipientEntries());
        const QList<QListWidgetItem*> same = arquivo2->findItems(selected, Qt::MatchExactly);
        if (!same.isEmpty()) arquivo2->setCurrentItem(same.first());
    }
    // Runs after the refill, so empdf reflects whether the folder is now empty.
    updateSendModeBox();
}

void TF_Acervo::updateSendModeBox() {
    // The folder holds files of one kind at a time: the kind can change only while it is empty.
    empdf->setEnabled(arquivo2->count() == 0);
}

void TF_Acervo::box1Click() {
    // Box1 stays checked only while the page list has entries; in that case Box2 is cleared, so at
    // most one list is marked for printing.
    if (arquivo->count() > 0)
        Box2->setChecked(false);
    else
        Box1->setChecked(false);
}

void TF_Acervo::Box2Click() {
    // This is the mirror of box1Click: Box2 stays checked only while the recipient list has
    // entries.
    if (arquivo2->count() > 0)
        Box1->setChecked(false);
    else
        Box2->setChecked(false);
}

void TF_Acervo::listEntered(QListWidget* list) {
    setBold(list, true);
    setBold(list == arquivo ? arquivo2 : arquivo, false);
    // A current row of 0 or -1 leaves Box2 unchanged; only a later row marks it.
    if (arquivo2->currentRow() > 0) Box2->setChecked(true);
}

void TF_Acervo::browseRecipientFolder() {
    // The operator only looks at the folder: the choice is not used.
    Dialogs::instance().openFile(QString(), platform::nativePath(archive::RecipientFolder),
                                 QStringLiteral("All (*.pdf;*.jpeg;*.jpg)"));
}

void TF_Acervo::SendPage() {
    Enviar->setEnabled(false);
    // The guard is declared right after disabling the button, so a thrown PdfError or a failing
    // send still enables it again.
    const Reenable again{Enviar};
    const QListWidgetItem* item = arquivo->currentItem();
    // In copy mode with no page selected, nothing is sent and no error is raised. PDF mode throws,
    // and guarded shows the error.
    if (!item && sendMode() == SendMode::Pdf)
        throw pages::PdfError(QStringLiteral("Nenhuma página selecionada para enviar.").toStdString());
    if (item) archive::sendPage(caminho(), item->text(), sendMode(), false);
    reloadRecipientList();
    // Pressing again sends the next page: the selection walks down the list.
    if (arquivo->currentRow() + 1 < arquivo->count()) arquivo->setCurrentRow(arquivo->currentRow() + 1);
    if (arquivo->currentItem()) ShowSelectedPage();
}

void TF_Acervo::EnvTodosClick() {
    EnvTodos->setEnabled(false);
    // Disabling the list mutes its currentRowChanged handler while the loop moves the selection.
    // The guards enable the list and the button again if a send throws.
    arquivo->setEnabled(false);
    const Reenable again{EnvTodos};
    const Reenable list{arquivo};
    const int count = arquivo->count();
    arquivo->setCurrentRow(count > 0 ? 0 : -1);
    for (int i = 0; i < count; ++i) {
        // PDFs already in the recipient folder are kept as they are.
        archive::sendPage(caminho(), arquivo->currentItem()->text(), sendMode(), true);
        reloadRecipientList();
        if (i + 1 < count) arquivo->setCurrentRow(i + 1);
        // After each send, the refreshed recipient list gets a chance to repaint before the next
        // page.
        pump();
    }
    arquivo->setEnabled(true);
    if (arquivo->currentItem()) ShowSelectedPage();
}

void TF_Acervo::Button2Click() {
    const QListWidgetItem* item = arquivo2->currentItem();
    // Nothing happens when no entry is selected or when deleteRecipientEntry returns false.
    if (!item || !archive::deleteRecipientEntry(item->text(), sendMode())) return;
    reloadRecipientList();
    if (arquivo2->count() > 0) arquivo2->setCurrentRow(0);
    updateSendModeBox();
}

void TF_Acervo::DeleteRecipientFiles() {
    exctodos->setEnabled(false);
    const Reenable again{exctodos};
    archive::DeleteRecipientFiles(sendMode());
    reloadRecipientList();
    if (arquivo2->count() > 0) arquivo2->setCurrentRow(0);
}

void TF_Acervo::exctodos2Click() {
    arquivo2->setEnabled(false);
    const Reenable again{arquivo2};
    archive::DeleteRecipientFiles(sendMode());
    reloadRecipientList();
    if (arquivo2->count() > 0) arquivo2->setCurrentRow(0);
}

void TF_Acervo::MergeRecipientPdfs() {
    archive::ensureRecipientFolder();
    platform::makePath(archive::MergeFolder);
    const int row = b2->currentIndex().isValid() ? b2->currentIndex().row() : -1;
    const QString title = m_model->value(row, QStringLiteral("TITULO")).toString().trimmed();
    // The proposed file name is built from the current row's ID_GES, TITULO and CREDOR, and placed
    // in MergeFolder with a .pdf suffix.
    const QString proposed =
        archive::proposedMergeName(m_model->value(row, QStringLiteral("ID_GES")).toString(), title,
                                   m_model->value(row, QStringLiteral("CREDOR")).toString());
    const QString output = Dialogs::instance().saveFile(
        QStringLiteral("SALVAR ARQUIVO PDF"),
        platform::nativePath(archive::MergeFolder) + QLatin1Char('/') + proposed + QStringLiteral(".pdf"),
        QStringLiteral("Arquivo PDF (*.pdf)"));
    // Without a file name there is nothing to merge into: the recipient folder stays as it is.
    if (output.isEmpty()) return;

    TfrmMsgProcess* dialog = TfrmMsgProcess::open(QStringLiteral("Unificando..."));
    // Preset to Failed, so result already holds a value before the merge runs.
    archive::MergeResult result{archive::MergeResult::Status::Failed, {}};
    try {
        result = archive::MergeRecipientPdfs(output, title, pump);
    } catch (...) {
        dialog->closeDialog();
        reloadRecipientList();
        throw;
    }
    reloadRecipientList();
    if (arquivo2->count() > 0) arquivo2->setCurrentRow(0);
    dialog->closeDialog();
    // Only a failed merge shows its message.
    if (!result.ok()) Dialogs::instance().message(result.message);
}

void TF_Acervo::PrintMarkedList() {
    // Print failures are left to the print system, file by file.
    if (Box1->isChecked()) {
        for (int i = 0; i < arquivo->count(); ++i) {
            // Each page is made current in turn so that selectedPageFile builds its path. The
            // enabled list's currentRowChanged also shows each page in the preview as the loop
            // goes.
            arquivo->setCurrentRow(i);
            const QString file = selectedPageFile();
            if (platform::fileExists(file)) printFile(file);
        }
        // Box1 takes precedence over Box2. With neither box checked, nothing prints.
        return;
    }
    if (Box2->isChecked()) {
        for (int i = 0; i < arquivo2->count(); ++i) {
            arquivo2->setCurrentRow(i);
            const QString file = archive::recipientFile(arquivo2->item(i)->text());
            if (platform::fileExists(file)) printFile(file);
        }
        // The preview is redrawn from the page list's current item.
        if (arquivo->currentItem()) ShowSelectedPage();
    }
}
