/*
 * Tests the import screen's F3 reload of commitments and how the screen answers Return and Escape
 * in the month field. Each test builds a ScreenWorkstation for P231/2024 with the scripted dialogs
 * installed. Prompts take their answers from inputAnswers, and every message and question is
 * appended to the dialog log, which the tests compare with kAsked and kDone. seedDocuments and
 * histories set up and read back ACERVO histories so they can be compared before and after F3. One
 * test swaps in the real prompt to check its masking.
 */
#include "screenfixture.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// The Windows folder that receives the committed sim file set.
const QString kSim = QStringLiteral("C:\\ZELGED\\SIM");
// Log entries as the scripted dialogs write them: a kind, a colon and the text.
const QString kAsked = QStringLiteral("input: Informe sua senha:");
const QString kDone = QStringLiteral("message: Processo Concluido!");

// Document rows whose histories F3 may complete.
void seedDocuments(ScreenWorkstation& ws) {
    // Every seeded document needs creditor 1, because addDocument always stores ID_CRE 1.
    ws.addCreditor(1, QStringLiteral("DIVERSOS"));
    // The marker with nothing after it, and a commitment of 8 characters that the NE file holds.
    ws.addDocument(1, QStringLiteral("P1"), QStringLiteral("01/2024"), QStringLiteral("00000001"),
                   QStringLiteral("Doc:123\r\nHis.Emp:"));
    // Completed before: text follows the marker.
    ws.addDocument(2, QStringLiteral("P2"), QStringLiteral("01/2024"), QStringLiteral("00000002"),
                   QStringLiteral("Doc:456\r\nHis.Emp: Serviço anterior"));
    // A commitment number that is not 8 characters long.
    ws.addDocument(3, QStringLiteral("P3"), QStringLiteral("01/2024"), QStringLiteral("123"),
                   QStringLiteral("His.Emp:"));
    // No such commitment.
    ws.addDocument(4, QStringLiteral("P4"), QStringLiteral("01/2024"), QStringLiteral("00000077"),
                   QStringLiteral("His.Emp:"));
    // No marker.
    ws.addDocument(5, QStringLiteral("P5"), QStringLiteral("01/2024"), QStringLiteral("00000003"),
                   QStringLiteral("Sem marcador"));
    // OLD1 belongs to the screen's month, so an accepted reload removes it; KEEP belongs to
    // 02/2024 and stays.
    ws.exec(QStringLiteral(
        "INSERT INTO EMPENHO (EMPENHO, REFMES, HISTORICO) VALUES ('OLD1', '01/2024', 'VELHO')"));
    ws.exec(QStringLiteral("INSERT INTO EMPENHO (EMPENHO, REFMES) VALUES ('KEEP', '02/2024')"));
}

QStringList histories(ScreenWorkstation& ws) {
    QStringList out;
    // Ordered by ID_ACE, so index 0 is the document seeded first.
    for (const QVariantList& row : ws.select(QStringLiteral("SELECT HISTORICO FROM ACERVO ORDER BY ID_ACE")))
        out << row.first().toString();
    return out;
}

} // namespace

class TestImportReload : public QObject {
    Q_OBJECT

private slots:
    void reloadCommitments_data();
    void reloadCommitments();
    void maskedPromptShowsAsterisks();
    void enterInTheMonthFieldStartsNothing();
    void escClosesAndDisconnects();
};

void TestImportReload::reloadCommitments_data() {
    // std::optional lets a row stand for a cancelled prompt, with no value, as well as for a typed
    // answer.
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<bool>("accepted");
    // Only the entity code is accepted. A different text or a cancel leaves the data as it was.
    QTest::newRow("entity code") << std::optional<QString>(QStringLiteral("P231")) << true;
    QTest::newRow("wrong answer") << std::optional<QString>(QStringLiteral("729")) << false;
    QTest::newRow("cancelled") << std::optional<QString>() << false;
}

void TestImportReload::reloadCommitments() {
    QFETCH(std::optional<QString>, answer);
    QFETCH(bool, accepted);
    ScreenWorkstation ws(QStringLiteral("P231"), QStringLiteral("2024"));
    copyFixtures(QStringLiteral("sim"), kSim);
    seedDocuments(ws);
    const QStringList before = histories(ws);

    TFimporta& screen = ws.open();
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // One queued answer for the single password prompt that F3 raises.
    ws.dialogs->inputAnswers = {answer};
    QTest::keyClick(screen.mesano, Qt::Key_F3);

    if (!accepted) {
        // A refused run logs the prompt and nothing more: no closing message, and histories,
        // commitments and the button all unchanged.
        QCOMPARE(ws.dialogs->log, QStringList{kAsked});
        QCOMPARE(histories(ws), before);
        QCOMPARE(ws.column(QStringLiteral("SELECT EMPENHO FROM EMPENHO ORDER BY EMPENHO")),
                 (QStringList{"KEEP", "OLD1"}));
        QVERIFY(screen.imprime2->isEnabled());
        return;
    }
    QCOMPARE(ws.dialogs->log, (QStringList{kAsked, kDone}));
    // Every record of the NE file is stored under the screen's month, its own date notwithstanding; the
    // month's earlier commitments are gone, another month's stay.
    QCOMPARE(ws.column(QStringLiteral("SELECT EMPENHO FROM EMPENHO ORDER BY EMPENHO")),
             (QStringList{"00000001", "00000002", "00000003", "KEEP"}));
    QCOMPARE(ws.column(QStringLiteral("SELECT REFMES FROM EMPENHO WHERE EMPENHO = '00000002'")),
             QStringList{"01/2024"});
    // Only the history whose marker nothing followed is completed, with the commitment's own history.
    const QString commitmentHistory =
        ws.select(QStringLiteral("SELECT HISTORICO FROM EMPENHO WHERE EMPENHO = '00000001'"))
            .first()
            .first()
            .toString();
    // The expected history is read from the database, and only its start is checked as text.
    QVERIFY(commitmentHistory.startsWith(QStringLiteral("Aquisição de material")));
    QStringList expected = before;
    // Only row 0 changes: its marker gets a blank and the commitment's history. The already
    // completed row, the 3-character commitment, the unknown commitment and the row without a
    // marker stay as they were.
    expected[0] = QStringLiteral("Doc:123\r\nHis.Emp: ") + commitmentHistory;
    QCOMPARE(histories(ws), expected);
    QVERIFY(screen.imprime2->isEnabled());
    // After an accepted run, both the screen and its run button take input again.
    QVERIFY(screen.isEnabled());
}

void TestImportReload::maskedPromptShowsAsterisks() {
    ScreenWorkstation ws(QStringLiteral("P231"), QStringLiteral("2024"));
    copyFixtures(QStringLiteral("sim"), kSim);
    TFimporta& screen = ws.open();
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));

    // Filled from inside the modal prompt and checked once F3 returns.
    struct Seen {
        bool found = false;
        QString title, label, displayed;
        QLineEdit::EchoMode echo = QLineEdit::Normal;
    } seen;
    // The operator types once the prompt is up and its pending events (the mask request) have run: the
    // typing goes to the back of the event queue until then.
    int tries = 0;
    // tries < 1 forces at least one requeue even when the prompt is already up. Without a prompt
    // the lambda requeues itself until tries reaches 1000, then gives up and leaves found false.
    std::function<void()> type = [&] {
        auto* prompt = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if ((!prompt || tries < 1) && ++tries < 1000) {
            // type captures itself by reference, so the queued call runs this same lambda again.
            QMetaObject::invokeMethod(this, type, Qt::QueuedConnection);
            return;
        }
        if (!prompt) return;
        // The typed text and the displayed text are compared below to prove the echo mode really
        // masks.
        if (auto* edit = prompt->findChild<QLineEdit*>()) {
            QTest::keyClicks(edit, QStringLiteral("XYZW"));
            seen.found = true;
            seen.title = prompt->windowTitle();
            seen.label = prompt->labelText();
            seen.echo = edit->echoMode();
            seen.displayed = edit->displayText();
        }
        prompt->accept();
    };
    // Queued before F3, so it runs from the event loop the modal prompt starts.
    QMetaObject::invokeMethod(this, type, Qt::QueuedConnection);
    Dialogs::install(nullptr); // the real prompt
    QTest::keyClick(screen.mesano, Qt::Key_F3);
    // The scripted dialogs go back in so the fixture logs again for the rest of the test.
    Dialogs::install(&ws.dialogs.dialogs);

    QVERIFY(seen.found);
    QCOMPARE(seen.title, QStringLiteral("Autenticação"));
    QCOMPARE(seen.label, QStringLiteral("Informe sua senha:"));
    QCOMPARE(seen.echo, QLineEdit::Password);
    QCOMPARE(seen.displayed, QStringLiteral("****"));
    // The month field itself is never masked.
    QCOMPARE(screen.mesano->echoMode(), QLineEdit::Normal);
}

void TestImportReload::enterInTheMonthFieldStartsNothing() {
    ScreenWorkstation ws(QStringLiteral("P231"), QStringLiteral("2024"));
    copyFixtures(QStringLiteral("sim"), kSim);
    TFimporta& screen = ws.open();
    screen.show();
    // Waits for activation, not only exposure, because the focus check needs an active window.
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QCOMPARE(screen.focusWidget(), screen.mesano);
    screen.m1->setCurrentRow(3);
    screen.mesano->setCursorPosition(0);
    QTest::keyClicks(screen.mesano, QStringLiteral("01"));
    // Return must start nothing: no dialog is logged, selectedEntry stays 0 and focus stays in the
    // month field.
    QTest::keyClick(screen.mesano, Qt::Key_Return);
    QVERIFY(ws.dialogs->log.isEmpty());
    QCOMPARE(screen.R(), QStringLiteral("01/2024"));
    QCOMPARE(screen.selectedEntry(), 0);
    QCOMPARE(screen.focusWidget(), screen.mesano);
}

void TestImportReload::escClosesAndDisconnects() {
    ScreenWorkstation ws(QStringLiteral("P231"), QStringLiteral("2024"));
    TFimporta& screen = ws.open();
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // The fixture opened the connection, so the test can see Escape close it.
    QVERIFY(ws.dados->SQLConexao.isOpen());
    // Escape hides the screen and also closes the data module's connection.
    QTest::keyClick(screen.mesano, Qt::Key_Escape);
    QVERIFY(!screen.isVisible());
    QVERIFY(!ws.dados->SQLConexao.isOpen());
}

QTEST_MAIN(TestImportReload)
#include "tst_importreload.moc"
