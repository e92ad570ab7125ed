/*
 * Exercises the dialog layer in two ways. Through ScriptedDialogsScope, Dialogs::instance() is
 * swapped for a ScriptedDialogs that logs each call and pops queued answers. Through QtDialogs
 * directly, a zero-delay timer finds the active modal box once its event loop has started and
 * answers it. The scripted test fixes what an empty queue gives: confirm returns true, input
 * cancels, and the file pickers return an empty string. The scope test checks that leaving the
 * scope puts the real QtDialogs back.
 */
#include "scripteddialogs.h"
#include "shell/dialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void scriptedRecordsAndAnswers();
    void scopeRestoresTheRealDialogs();
    void confirmDefaultButton_data();
    void confirmDefaultButton();
    void errorIsCritical();
    void inputCancelKeepsValue();
};

// Runs once before all tests; confirmDefaultButton expects the real message box to take this
// display name as its window title.
void TestDialogs::initTestCase() {
    QGuiApplication::setApplicationDisplayName(
        QStringLiteral("ZELGED - Sistema de Gestão de Documentos Eletrônicos"));
}

void TestDialogs::scriptedRecordsAndAnswers() {
    ScriptedDialogsScope dialogs;
    // The scope owns the scripted object as its dialogs member and installs it as the singleton
    // while it lives.
    QCOMPARE(&Dialogs::instance(), &dialogs.dialogs);
    dialogs->confirmAnswers = {false};
    // Answers are used front to back: the first input gets P231, the second gets a cancel written
    // as nullopt, and a third finds the queue empty.
    dialogs->inputAnswers = {QStringLiteral("P231"), std::nullopt};
    dialogs->fileAnswers = {QStringLiteral("/tmp/a.pdf")};

    Dialogs& d = Dialogs::instance();
    d.message(QStringLiteral("Gravado"));
    QVERIFY(!d.confirm(QStringLiteral("Excluir?")));
    // The third argument asks for No as the default, yet with nothing queued the scripted confirm
    // still returns true.
    QVERIFY(d.confirm(QStringLiteral("De novo?"), QStringLiteral("Atenção"), true)); // empty queue: Yes
    QString value = QStringLiteral("x");
    QVERIFY(d.input(QStringLiteral("Senha"), QStringLiteral("Senha:"), value));
    QCOMPARE(value, QStringLiteral("P231"));
    // A nullopt answer cancels: input returns false, and value keeps what the previous successful
    // call put there.
    QVERIFY(!d.input(QStringLiteral("Senha"), QStringLiteral("Outra:"), value));
    QVERIFY(!d.input(QStringLiteral("Senha"), QStringLiteral("Mais:"), value)); // empty queue: Cancel
    QCOMPARE(value, QStringLiteral("P231"));
    d.error(QStringLiteral("Falhou"));
    QCOMPARE(d.openFile(QStringLiteral("Abrir"), QString(), QString()), QStringLiteral("/tmp/a.pdf"));
    QCOMPARE(d.saveFile(QStringLiteral("Salvar"), QString(), QString()), QString());
    QCOMPARE(d.chooseFolder(QStringLiteral("Pasta"), QString()), QString());

    // The log keeps call order and records one text per call: the message for message, confirm and
    // error, the prompt rather than the caption for input, and the title for the three file
    // pickers.
    QCOMPARE(dialogs->log, (QStringList{
                               "message: Gravado",
                               "confirm: Excluir?",
                               "confirm: De novo?",
                               "input: Senha:",
                               "input: Outra:",
                               "input: Mais:",
                               "error: Falhou",
                               "openFile: Abrir",
                               "saveFile: Salvar",
                               "chooseFolder: Pasta",
                           }));
}

void TestDialogs::scopeRestoresTheRealDialogs() {
    {
        ScriptedDialogsScope dialogs;
        // Leaving this block destroys the scope, which must hand the singleton back to QtDialogs.
        QVERIFY(dynamic_cast<ScriptedDialogs*>(&Dialogs::instance()));
    }
    QVERIFY(dynamic_cast<QtDialogs*>(&Dialogs::instance()));
}

void TestDialogs::confirmDefaultButton_data() {
    QTest::addColumn<bool>("defaultNo");
    QTest::newRow("Yes by default") << false;
    QTest::newRow("No by default") << true;
}

void TestDialogs::confirmDefaultButton() {
    QFETCH(bool, defaultNo);
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    // The timer fires only after confirm has entered the box's modal loop, so the box is the
    // active modal widget when the lambda looks for it.
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        icon = box->icon();
        title = box->windowTitle();
        QTest::keyClick(box, Qt::Key_Return); // the default button answers
    });
    const bool answer = QtDialogs().confirm(QStringLiteral("Confirma a exclusão?"), QString(), defaultNo);
    // Return picks the default button, so the answer is true when defaultNo is false and false
    // when it is true.
    QCOMPARE(answer, !defaultNo);
    QCOMPARE(icon, QMessageBox::Question);
    QCOMPARE(title, QStringLiteral("ZELGED - Sistema de Gestão de Documentos Eletrônicos"));
}

void TestDialogs::errorIsCritical() {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        icon = box->icon();
        text = box->text();
        // accept() closes the box without choosing a button; the test only needs the icon and the
        // text, which must reach the box unchanged.
        box->accept();
    });
    QtDialogs().error(QStringLiteral("violation of FOREIGN KEY constraint"));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(text, QStringLiteral("violation of FOREIGN KEY constraint"));
}

void TestDialogs::inputCancelKeepsValue() {
    QTimer::singleShot(0, this, [] {
        // Rejecting the prompt is the same as pressing Cancel.
        if (auto* prompt = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) prompt->reject();
    });
    QString value = QStringLiteral("03/2024");
    // On cancel, input returns false and leaves the caller's string exactly as it was.
    QVERIFY(!QtDialogs().input(QStringLiteral("Mês"), QStringLiteral("Mês:"), value));
    QCOMPARE(value, QStringLiteral("03/2024"));
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
