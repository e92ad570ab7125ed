/*
 * Checks the month-protection functions against the fixture's document database and a folder on
 * disk: the text helpers, the two flag readers, closing and reopening a period, a change refused
 * because another connection edited the row, and hiding with the folder's read-only attribute.
 * Most tests read the periods for 2013 through ListQuery into a client dataset and locate their
 * row in it. They then call the protection function on that dataset and read the stored flag back
 * through the fixture. init calls the fixture's reset before every test.
 */
#include "platform/winpath.h"
#include "protection/monthprotection.h"
#include "protectionfixture.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

using namespace protection;

// The rules of month protection on a real document database and a real folder, without the screen.
class TestMonthProtection : public QObject {
    Q_OBJECT

    ProtectionFixture f;

    // Opens a new dataset on the program's connection over every period whose MESANO contains
    // 2013. The tests locate a row in it before calling a protection function, and the call
    // changes the flag of that row.
    std::unique_ptr<data::ClientDataSet> periods() {
        auto cds =
            std::make_unique<data::ClientDataSet>(f.dados->SQLConexao, ListQuery(QStringLiteral("2013")));
        cds->open();
        return cds;
    }

private slots:
    void initTestCase() { f.setUp(); }
    void init() { f.reset(); }

    void texts() {
        // ListQuery trims the year, so the blanks of ' 2013 ' are gone. It matches with
        // containing, so rows '2013' and '03/2013' are both listed, as the later tests rely on.
        QCOMPARE(ListQuery(QStringLiteral(" 2013 ")),
                 QStringLiteral("Select * from EXERCICIO where mesano containing '2013' order by mesano "));
        QCOMPARE(ProtectedFolder(QStringLiteral("2013")), QStringLiteral("C:\\ZELGED\\P031\\2013"));
        QCOMPARE(Password, QStringLiteral("857"));
    }

    void flags_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("set");
        // Only N counts as not set, also with the trailing blank a CHAR column brings. Empty and
        // null count as set, so a row with no value reads as closed and hidden.
        QTest::newRow("S") << QVariant(QStringLiteral("S")) << true;
        QTest::newRow("N") << QVariant(QStringLiteral("N")) << false;
        QTest::newRow("N as CHAR with blanks") << QVariant(QStringLiteral("N ")) << false;
        QTest::newRow("empty") << QVariant(QStringLiteral("")) << true;
        QTest::newRow("null") << QVariant() << true;
    }
    void flags() {
        QFETCH(QVariant, value);
        QFETCH(bool, set);
        QCOMPARE(IsClosed(value), set);
        QCOMPARE(IsHidden(value), set);
    }

    void closeAndReopen() {
        auto cds = periods();
        QVERIFY(cds->locate(QStringLiteral("MESANO"), QStringLiteral("2013")));
        // The second close finds the flag already S and reports Unchanged.
        QCOMPARE(ClosePeriod(*cds).status, Result::Changed);
        QCOMPARE(f.flag(QStringLiteral("SITUACAO"), QStringLiteral("2013")).toString(), QStringLiteral("S"));
        QCOMPARE(ClosePeriod(*cds).status, Result::Unchanged);
        // A wrong or empty password is refused and the flag stays S; only Password reopens the
        // period.
        QCOMPARE(ReopenPeriod(*cds, QStringLiteral("123")).status, Result::WrongPassword);
        QCOMPARE(ReopenPeriod(*cds, QString()).status, Result::WrongPassword);
        QCOMPARE(f.flag(QStringLiteral("SITUACAO"), QStringLiteral("2013")).toString(), QStringLiteral("S"));
        QCOMPARE(ReopenPeriod(*cds, QStringLiteral("857")).status, Result::Changed);
        QCOMPARE(f.flag(QStringLiteral("SITUACAO"), QStringLiteral("2013")).toString(), QStringLiteral("N"));
        QCOMPARE(ReopenPeriod(*cds, QStringLiteral("857")).status, Result::Unchanged);
        // Each call saves its change at once, so no change is left pending in the dataset.
        QCOMPARE(cds->changeCount(), 0);
    }

    // Another workstation changed the row after it was read: the change is refused and undone here.
    void rowChangedElsewhereIsRefused() {
        auto cds = periods();
        QVERIFY(cds->locate(QStringLiteral("MESANO"), QStringLiteral("03/2013")));
        // The second connection changes PROTECAO, not SITUACAO, after the dataset read the row;
        // ClosePeriod is refused all the same.
        fb::Connection other;
        other.params = fb::standardParams(f.db);
        other.open();
        other.execute(QStringLiteral("UPDATE EXERCICIO SET PROTECAO = 'S' WHERE MESANO = '03/2013'"));
        const Result result = ClosePeriod(*cds);
        QCOMPARE(result.status, Result::Refused);
        QVERIFY(!result.message.isEmpty());
        // The refusal is undone in the dataset too: the stored flag stays N, the row reads open
        // and nothing stays pending.
        QCOMPARE(f.flag(QStringLiteral("SITUACAO"), QStringLiteral("03/2013")).toString(),
                 QStringLiteral("N"));
        QVERIFY(!IsClosed(cds->value(QStringLiteral("SITUACAO"))));
        QCOMPARE(cds->changeCount(), 0);
    }

    void hidingFollowsTheFlag() {
        const QString folder = ProtectedFolder(QStringLiteral("2013"));
        // The folder must exist for its attribute to be set.
        QVERIFY(platform::makePath(folder));
        auto cds = periods();
        QVERIFY(cds->locate(QStringLiteral("MESANO"), QStringLiteral("04/2013")));
        HideResult hidden = ToggleHidden(*cds, folder);
        QCOMPARE(hidden.flag.status, Result::Changed);
        QCOMPARE(hidden.folder.status, platform::FolderAttributeResult::Done);
        QCOMPARE(f.flag(QStringLiteral("PROTECAO"), QStringLiteral("04/2013")).toString(),
                 QStringLiteral("S"));
        // Hiding sets the read-only bit on the folder.
        QCOMPARE(*platform::folderAttributes(folder) & platform::AttrReadOnly,
                 quint32(platform::AttrReadOnly));
        HideResult shown = ToggleHidden(*cds, folder);
        QCOMPARE(shown.flag.status, Result::Changed);
        QCOMPARE(f.flag(QStringLiteral("PROTECAO"), QStringLiteral("04/2013")).toString(),
                 QStringLiteral("N"));
        // Showing clears the read-only bit and leaves only the directory bit.
        QCOMPARE(*platform::folderAttributes(folder), quint32(platform::AttrDirectory));
        // Without the folder only the flag changes.
        QVERIFY(QDir(platform::nativePath(folder)).removeRecursively());
        // With the folder gone the flag is still toggled, the folder result reports Missing and
        // the folder is not made again.
        hidden = ToggleHidden(*cds, folder);
        QCOMPARE(hidden.flag.status, Result::Changed);
        QCOMPARE(hidden.folder.status, platform::FolderAttributeResult::Missing);
        QCOMPARE(f.flag(QStringLiteral("PROTECAO"), QStringLiteral("04/2013")).toString(),
                 QStringLiteral("S"));
        QVERIFY(!platform::dirExists(folder));
    }
};

// Runs without a GUI application, since no window is opened here.
QTEST_GUILESS_MAIN(TestMonthProtection)
#include "tst_monthprotection.moc"
