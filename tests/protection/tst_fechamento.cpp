/*
 * Drives the TFfechamento screen on the fixture's P231 workstation. initTestCase builds the data
 * once, and before each case init sets every 2013 period back to "N" for both flags. Cases click
 * grid cells with real mouse events. They read the outcome from the EXERCICIO table through
 * f.flag, from the screen's model, from the folder's mode and extended attributes, and from the
 * log of ScriptedDialogsScope, which supplies the answers to the screen's prompts and records what
 * they asked.
 */
#include "capture/captureflow.h"
#include "platform/folderattributes.h"
#include "platform/winpath.h"
#include "protection/tffechamento.h"
#include "protectionfixture.h"
#include "registers/datasetmodel.h"
#include "scripteddialogs.h"
#include "shell/maskinput.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTableView>

#include <sys/stat.h>
#include <sys/xattr.h>

// The month protection screen offscreen on a real document database and a real folder.
class TestFechamento : public QObject {
    Q_OBJECT

    ProtectionFixture f;

    std::unique_ptr<TFfechamento> open() {
        // The screen has no parent, so the returned unique_ptr owns it and deletes it when the
        // case ends.
        auto s = std::make_unique<TFfechamento>(*f.dados, nullptr);
        s->show();
        return s;
    }
    static int rowOf(TFfechamento& s, const QString& period) {
        // Searches column 0 for the period's text and returns -1 when the period is not listed,
        // which click rejects.
        for (int row = 0; row < s.model().rowCount(); ++row)
            if (s.model().index(row, 0).data().toString() == period) return row;
        return -1;
    }
    // A mouse click on the cell, as the user makes it.
    static void click(TFfechamento& s, const QString& period, int column) {
        const int row = rowOf(s, period);
        QVERIFY(row >= 0);
        // The click lands on the center of the cell's visual rectangle, in viewport coordinates.
        const QRect cell = s.DBGrid1->visualRect(s.model().index(row, column));
        QTest::mouseClick(s.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    }
    static mode_t modeOf(const QString& native) {
        struct stat st {};
        // Only the permission bits, 07777, are kept, and 0 is returned when stat fails.
        return ::stat(QFile::encodeName(native).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(0);
    }

private slots:
    void initTestCase() { f.setUp(); }
    void init() { f.reset(); }

    void listsOnlyTheYearsPeriodsInOrder() {
        ScriptedDialogsScope dialogs;
        auto s = open();
        QCOMPARE(s->windowTitle(), QStringLiteral("Fechamento / Mês "));
        QCOMPARE(s->size(), QSize(221, 304));
        QStringList periods;
        for (int row = 0; row < s->model().rowCount(); ++row)
            periods << s->model().index(row, 0).data().toString();
        // The fixture's 2012 rows must be absent, and the year row "2013" comes after its twelve
        // months.
        QCOMPARE(periods,
                 (QStringList{"01/2013", "02/2013", "03/2013", "04/2013", "05/2013", "06/2013", "07/2013",
                              "08/2013", "09/2013", "10/2013", "11/2013", "12/2013", "2013"}));
        QCOMPARE(s->model().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Mês Ano"));
        QCOMPARE(s->model().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Fechar"));
        QCOMPARE(s->model().headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Ocultar"));
        QCOMPARE(s->DBGrid1->columnWidth(0), 68);
        QCOMPARE(s->DBGrid1->columnWidth(1), 45);
        QCOMPARE(s->DBGrid1->columnWidth(2), 50);
        // Opening the screen must not ask anything.
        QVERIFY(dialogs->log.isEmpty());
    }

    // The check boxes: an empty box 10 pixels from the cell's left and 1 from its top, a green mark for "S".
    void checkBoxesArePainted() {
        // Only January is closed, so row 0 must show a mark while row 1, 02/2013, stays empty.
        f.exec(QStringLiteral("UPDATE EXERCICIO SET SITUACAO = 'S' WHERE MESANO = '01/2013'"));
        ScriptedDialogsScope dialogs;
        auto s = open();
        QVERIFY(QTest::qWaitForWindowExposed(s.get()));
        const QImage shot = s->DBGrid1->viewport()->grab().toImage();
        auto greenIn = [&](const QRect& rect) {
            int green = 0;
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x <= rect.right(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    // A pixel counts as green when its green channel is above 120 and its red and
                    // blue channels are below 100.
                    if (c.green() > 120 && c.red() < 100 && c.blue() < 100) ++green;
                }
            return green;
        };
        const QRect closed = s->DBGrid1->visualRect(s->model().index(0, 1));
        const QRect open = s->DBGrid1->visualRect(s->model().index(1, 1));
        // The grab is in device pixels, so logical cell rectangles are scaled by the ratio before
        // reading; a cell edge at x=70 is read at x=140 when the ratio is 2.
        const qreal ratio = shot.devicePixelRatio();
        auto scaled = [&](const QRect& r) {
            return QRect(QPoint(int(r.left() * ratio), int(r.top() * ratio)),
                         QPoint(int(r.right() * ratio), int(r.bottom() * ratio)));
        };
        QVERIFY(greenIn(scaled(closed)) > 3);
        QCOMPARE(greenIn(scaled(open)), 0);
        // The box's frame sits 10 pixels in and 1 down.
        const QColor frame = shot.pixelColor(int((open.left() + 10) * ratio), int((open.top() + 6) * ratio));
        QVERIFY2(frame.lightness() < 200, qPrintable(frame.name()));
    }

    void fecharClosesAtOnceAndReopensWithThePassword() {
        ScriptedDialogsScope dialogs;
        // The answers are used in order: "123" is rejected on the first prompt and "857" is
        // accepted on the second.
        dialogs->inputAnswers = {QStringLiteral("123"), QStringLiteral("857")};
        auto s = open();
        QVERIFY(QTest::qWaitForWindowExposed(s.get()));
        // Closing an open month asks for no password.
        click(*s, QStringLiteral("03/2013"), TFfechamento::ColFechar);
        QVERIFY(dialogs->log.isEmpty());
        QCOMPARE(f.flag(QStringLiteral("SITUACAO"), QStringLiteral("03/2013")).toString(),
                 QStringLiteral("S"));
        QCOMPARE(s->model().index(rowOf(*s, QStringLiteral("03/2013")), 1).data().toString(),
                 QStringLiteral("S"));
        // Closed: a click asks the password; a wrong one changes nothing and says nothing.
        click(*s, QStringLiteral("03/2013"), TFfechamento::ColFechar);
        QCOMPARE(dialogs->log, QStringList{"input: Informe sua senha:"});
        QCOMPARE(dialogs->inputCaptions, QStringList{"Autenticação"});
        QCOMPARE(f.flag(QStringLiteral("SITUACAO"), QStringLiteral("03/2013")).toString(),
                 QStringLiteral("S"));
        // The second answer reopens the month, so the log now holds two prompts.
        click(*s, QStringLiteral("03/2013"), TFfechamento::ColFechar);
        QCOMPARE(f.flag(QStringLiteral("SITUACAO"), QStringLiteral("03/2013")).toString(),
                 QStringLiteral("N"));
        QCOMPARE(dialogs->log.size(), 2);
        // Only that row changed.
        QCOMPARE(f.flag(QStringLiteral("SITUACAO"), QStringLiteral("04/2013")).toString(),
                 QStringLiteral("N"));
        QCOMPARE(f.flag(QStringLiteral("PROTECAO"), QStringLiteral("03/2013")).toString(),
                 QStringLiteral("N"));
    }

    void emptySituacaoAsksThePassword_data() {
        QTest::addColumn<QVariant>("situacao");
        QTest::newRow("empty") << QVariant(QStringLiteral(""));
        QTest::newRow("null") << QVariant();
    }
    void emptySituacaoAsksThePassword() {
        QFETCH(QVariant, situacao);
        f.exec(QStringLiteral("UPDATE EXERCICIO SET SITUACAO = ? WHERE MESANO = '05/2013'"), {situacao});
        ScriptedDialogsScope dialogs;
        // std::nullopt answers the prompt as Cancel would.
        dialogs->inputAnswers = {std::nullopt}; // Cancel
        auto s = open();
        bool masked = false;
        // The filter records whether a MaskInputEvent reaches the screen; it returns false, so
        // every event still goes through.
        struct MaskSeen : QObject {
            bool& seen;
            explicit MaskSeen(bool& s) : seen(s) {}
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == MaskInputEvent) seen = true;
                return false;
            }
        } watcher(masked);
        s->installEventFilter(&watcher);
        QVERIFY(QTest::qWaitForWindowExposed(s.get()));
        click(*s, QStringLiteral("05/2013"), TFfechamento::ColFechar);
        QCOMPARE(dialogs->log, QStringList{"input: Informe sua senha:"});
        // QTRY_VERIFY keeps polling, because the event may arrive after the click has returned.
        QTRY_VERIFY(masked);
        const QVariant after = f.flag(QStringLiteral("SITUACAO"), QStringLiteral("05/2013"));
        // After Cancel the value is unchanged: null stays null, and the empty value stays blank.
        QCOMPARE(after.isNull(), situacao.isNull());
        QCOMPARE(after.toString().trimmed(), QString());
    }

    void mesAnoColumnDoesNothing() {
        ScriptedDialogsScope dialogs;
        auto s = open();
        QVERIFY(QTest::qWaitForWindowExposed(s.get()));
        // A click in the MESANO column changes no flag and opens no prompt.
        click(*s, QStringLiteral("2013"), TFfechamento::ColMesAno);
        QVERIFY(dialogs->log.isEmpty());
        QCOMPARE(f.flag(QStringLiteral("SITUACAO"), QStringLiteral("2013")).toString(), QStringLiteral("N"));
    }

    // "Ocultar" twice: the folder P031\2013 beside the program, whatever the entity, hidden then shown.
    void ocultarTwiceOnARealFolder() {
        // The screen works on P031\2013 beside the program even though the fixture's entity is
        // P231, as protectedFolder confirms.
        const QString folder = QStringLiteral("C:\\ZELGED\\P031\\2013");
        QVERIFY(platform::makePath(folder));
        const QString native = platform::nativePath(folder);
        ::chmod(QFile::encodeName(native).constData(), 0755);
        ScriptedDialogsScope dialogs;
        auto s = open();
        QCOMPARE(s->protectedFolder(), folder);
        QVERIFY(QTest::qWaitForWindowExposed(s.get()));
        click(*s, QStringLiteral("07/2013"), TFfechamento::ColOcultar);
        QCOMPARE(f.flag(QStringLiteral("PROTECAO"), QStringLiteral("07/2013")).toString(),
                 QStringLiteral("S"));
        QCOMPARE(modeOf(native), mode_t(0555));
        char buffer[64];
        const ssize_t n =
            ::getxattr(QFile::encodeName(native).constData(), platform::DosAttribName, buffer, sizeof buffer);
        // The attribute check is skipped only when the file system reports ENOTSUP; any other
        // outcome requires a decodable stored value.
        const bool xattrs = n >= 0 || errno != ENOTSUP;
        if (xattrs) {
            QVERIFY(n > 0);
            const auto stored = platform::decodeDosAttrib(QByteArray(buffer, int(n)));
            QVERIFY(stored);
            QCOMPARE(stored->attrib, quint32(0x37)); // read-only, hidden, system, archive; a directory
        }
        click(*s, QStringLiteral("07/2013"), TFfechamento::ColOcultar);
        QCOMPARE(f.flag(QStringLiteral("PROTECAO"), QStringLiteral("07/2013")).toString(),
                 QStringLiteral("N"));
        // Showing the folder again restores the owner's write bit and leaves only the directory
        // attribute.
        QVERIFY(modeOf(native) & 0200);
        QCOMPARE(*platform::folderAttributes(folder), quint32(platform::AttrDirectory));
        QVERIFY(dialogs->log.isEmpty());
        // The folder is removed so that ocultarWithoutTheFolderChangesTheFlagOnly, which runs
        // next, finds it missing.
        QVERIFY(QDir(native).removeRecursively());
    }

    void ocultarWithoutTheFolderChangesTheFlagOnly() {
        ScriptedDialogsScope dialogs;
        auto s = open();
        QVERIFY(QTest::qWaitForWindowExposed(s.get()));
        click(*s, QStringLiteral("08/2013"), TFfechamento::ColOcultar);
        QCOMPARE(f.flag(QStringLiteral("PROTECAO"), QStringLiteral("08/2013")).toString(),
                 QStringLiteral("S"));
        // Hiding with no folder on disk sets the flag but does not create the folder.
        QVERIFY(!platform::dirExists(QStringLiteral("C:\\ZELGED\\P031\\2013")));
        QVERIFY(dialogs->log.isEmpty());
    }

    // Closing the year on this screen locks the capture of its documents; reopening unlocks it.
    void closedYearLocksCapture() {
        ScriptedDialogsScope dialogs;
        // Only reopening the year asks for a password. Closing 12/2013 and closing 2013 ask for
        // none, so this single answer is used when 2013 is clicked again.
        dialogs->inputAnswers = {QStringLiteral("857")};
        auto s = open();
        QVERIFY(QTest::qWaitForWindowExposed(s.get()));
        QVERIFY(!capture::readYearLocked(f.dados->SQLConexao, QStringLiteral("2013")));
        click(*s, QStringLiteral("12/2013"), TFfechamento::ColFechar); // a month alone does not lock the year
        QVERIFY(!capture::readYearLocked(f.dados->SQLConexao, QStringLiteral("2013")));
        click(*s, QStringLiteral("2013"), TFfechamento::ColFechar);
        QVERIFY(capture::readYearLocked(f.dados->SQLConexao, QStringLiteral("2013")));
        click(*s, QStringLiteral("2013"), TFfechamento::ColFechar);
        QVERIFY(!capture::readYearLocked(f.dados->SQLConexao, QStringLiteral("2013")));
    }

    void escClosesAndClosesTheCache() {
        ScriptedDialogsScope dialogs;
        auto s = open();
        QVERIFY(QTest::qWaitForWindowExposed(s.get()));
        // The open screen keeps CDSexercicio active, and Esc must both hide the screen and close
        // that dataset.
        QVERIFY(f.dados->CDSexercicio.active());
        QTest::keyClick(s->DBGrid1, Qt::Key_Escape);
        QVERIFY(!s->isVisible());
        QVERIFY(!f.dados->CDSexercicio.active());
    }
};

QTEST_MAIN(TestFechamento)
#include "tst_fechamento.moc"
