/*
 * Checks that once Portuguese translations are installed on the application, Qt's built-in widget
 * texts come out in Portuguese: a line edit's context menu, the buttons of a dialog button box and
 * the labels of Qt's own file dialog. Each test collects the visible texts, normalises them with
 * plain(), and checks that the English originals are absent and, where given, that the Portuguese
 * ones are present. initTestCase must succeed first, since every later check depends on the
 * installed translations.
 */
#include "shell/translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// Drops every '&' mnemonic marker, then keeps only the part before the first tab, where Qt appends
// the shortcut; for example "&Copy\tCtrl+C" becomes "Copy". The argument is a copy, so remove()
// does not touch the caller's string.
QString plain(QString text) {
    return text.remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
}

} // namespace

// Qt's own texts are Portuguese whatever the system locale (the tests run under C.UTF-8).
class TestTranslations : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(installPortugueseTranslations(*qApp)); }

    void textFieldMenu() {
        QLineEdit edit(QStringLiteral("texto"));
        // createStandardContextMenu hands ownership of a new menu to the caller; the unique_ptr
        // deletes it at the end of the test.
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList texts;
        for (QAction* action : menu->actions())
            if (!action->isSeparator()) texts << plain(action->text());
        // On failure, the message lists every collected text joined by '|', so the untranslated
        // entry can be seen.
        for (const char* english : {"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All"})
            QVERIFY2(!texts.contains(QLatin1String(english)), qPrintable(texts.join(QLatin1Char('|'))));
        // Absence checks alone would also pass on an empty menu, so two Portuguese entries must be
        // present.
        QVERIFY2(texts.contains(QStringLiteral("Desfazer")), qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY2(texts.contains(QStringLiteral("Copiar")), qPrintable(texts.join(QLatin1Char('|'))));
    }

    void standardButtons() {
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Open);
        QCOMPARE(plain(box.button(QDialogButtonBox::Cancel)->text()), QStringLiteral("Cancelar"));
        QCOMPARE(plain(box.button(QDialogButtonBox::Open)->text()), QStringLiteral("Abrir"));
    }

    void fileDialog() {
        QFileDialog dialog;
        // Requests Qt's widget-based dialog, whose labels are QLabel children that findChildren
        // can collect.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        QStringList labels;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            labels << plain(label->text());
        // Only absence is checked here; no Portuguese label text is required.
        for (const char* english : {"Look in:", "File name:", "Files of type:"})
            QVERIFY2(!labels.contains(QLatin1String(english)), qPrintable(labels.join(QLatin1Char('|'))));
    }
};

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
