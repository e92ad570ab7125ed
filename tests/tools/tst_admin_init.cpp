/*
 * Exercises the admin tool's init and demo commands on a fresh temporary drive C: for every test,
 * with real embedded databases. Each test runs admin::runInit through initYear, or admin::runDemo,
 * against the captured console. It then checks the report flags, the files on the emulated drive,
 * and the rows read back through TestWorkstation::select from the shared base and the per-year
 * document database. init() builds a new TestWorkstation and clears the captured output, and
 * cleanup() destroys it, so no test sees another's files. The data-driven tests pair a _data
 * function with QFETCH reads of the same column names and types.
 */
#include "adminconsole.h"
#include "data/firebird/fbclient.h"
#include "data/location.h"
#include "data/schema.h"
#include "platform/winpath.h"
#include "testworkstation.h"
#include "zelged-admin/democommand.h"
#include "zelged-admin/initcommand.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <memory>

#include <unistd.h>

// zelged-admin init and demo on a fresh temporary drive C: per test, with real embedded databases.
class TestAdminInit : public QObject {
    Q_OBJECT

    std::unique_ptr<TestWorkstation> ws;
    // Collects the info and error lines of every run; tests clear it before a run whose messages
    // they check, so lines from an earlier run cannot satisfy a filter.
    CapturedConsole out;

    // Default entity name; rerunNeverOverwrites relies on it being the name stored by the first
    // run when a later run passes another.
    const QString kName = QStringLiteral("PREFEITURA MUNICIPAL DE TESTE");

    // Fills InitOptions from the arguments and runs init on the captured console. Server and conf
    // default to empty: freshWorkstation's "as typed" row shows an empty server leaves CGC null,
    // and with no conf no alias is added.
    admin::InitReport initYear(const QString& entity, const QString& year, const QString& name,
                               const QString& server = {}, const QString& conf = {}) {
        admin::InitOptions o;
        o.entity = entity;
        o.year = year;
        o.name = name;
        o.server = server;
        o.databasesConf = conf;
        return admin::runInit(o, out.console());
    }

    // Paths come from the same definitions the tool uses, so the tests open exactly the files init
    // writes; doc maps an entity and year to that year's document database.
    static QString base() { return data::kBaseDatabase; }
    static QString doc(const QString& entity, const QString& year) {
        return admin::documentDatabase(entity, year);
    }

    // First column of every row, trimmed.
    static QStringList column(const QString& db, const QString& sql) {
        QStringList values;
        // Trimming lets the padded code columns, such as COD_MUNC and MESANO, compare equal to
        // plain strings.
        for (const auto& row : TestWorkstation::select(db, sql))
            values << row.value(0).toString().trimmed();
        return values;
    }

    static QByteArray readFile(const QString& native) {
        QFile f(native);
        // A missing file yields "<missing>" rather than empty bytes, so it can never equal
        // expected contents.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void writeFile(const QString& native, const QByteArray& bytes) {
        QFile f(native);
        // A failed QVERIFY here returns only from this helper; the failure is still recorded
        // against the running test.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    bool driveIsEmpty() const {
        // Hidden entries count too, so a refused init that left even a dot-file behind fails the
        // check.
        return QDir(ws->driveC()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty();
    }
    // A file beside the drive, outside of C:.
    QString outsideDrive(const QString& name) const {
        // Lives in the drive's parent directory, so a databases.conf written there neither shows
        // up in the drive listing nor makes driveIsEmpty false.
        return QFileInfo(ws->driveC()).absolutePath() + '/' + name;
    }

private slots:
    // A new workstation per test, so each test starts from an empty drive.
    void init() {
        ws = std::make_unique<TestWorkstation>();
        out.clear();
    }
    void cleanup() { ws.reset(); }

    // The second row checks normalisation: the entity is trimmed and upper-cased, the name is
    // trimmed with its accents kept, the year is trimmed, and the trimmed server lands in CGC. The
    // first row's empty server must be stored as NULL, hence the QVariant column.
    void freshWorkstation_data() {
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("storedEntity");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<QString>("storedYear");
        QTest::addColumn<QVariant>("storedServer");

        QTest::newRow("as typed") << "P231" << kName << "2024"
                                  << ""
                                  << "P231" << kName << "2024" << QVariant();
        QTest::newRow("lower case, blanks, accents, server")
            << " p231 "
            << "  PREFEITURA MUNICIPAL DE SÃO JOSÉ  "
            << " 2025 "
            << " 192.168.0.10 "
            << "P231"
            << "PREFEITURA MUNICIPAL DE SÃO JOSÉ"
            << "2025" << QVariant(QStringLiteral("192.168.0.10"));
    }

    void freshWorkstation() {
        QFETCH(QString, entity);
        QFETCH(QString, name);
        QFETCH(QString, year);
        QFETCH(QString, server);
        QFETCH(QString, storedEntity);
        QFETCH(QString, storedName);
        QFETCH(QString, storedYear);
        QFETCH(QVariant, storedServer);

        // On an empty drive every creation step must report true; aliasAdded stays false because
        // no conf path is given.
        const admin::InitReport report = initYear(entity, year, name, server);
        QVERIFY2(report.code == admin::ExitCode::Ok, qPrintable(out.error.join('\n')));
        QVERIFY(report.markerCreated && report.documentCreated && report.baseCreated && report.entityAdded &&
                report.yearAdded && !report.aliasAdded);
        QVERIFY(out.error.isEmpty());

        // One tree on disk, spelt as the program spells its root; "C:\zelGed\base" and "C:\ZELGED\Base" are
        // one.
        QCOMPARE(QDir(ws->driveC()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"ZELGED"});
        // The native tree is checked in the program's spelling, and then through the platform
        // layer using a differently cased root.
        QVERIFY(QFileInfo(ws->native("ZELGED/base/base.gdb")).isFile());
        QVERIFY(
            QFileInfo(ws->native("ZELGED/" + storedEntity + "/" + storedYear + "/DADOS/GED.FDB")).isFile());
        QVERIFY(platform::dirExists(QStringLiteral("C:\\ZELGED\\Base")));
        // The marker file is created on a fresh drive; rerunNeverOverwrites shows an existing one
        // is kept byte for byte.
        QVERIFY(platform::fileExists(QStringLiteral("C:\\ZELGED\\zelGed.exe")));

        // MUNICIPIO holds one row per entity: code, name, selected year, and the server in CGC.
        const auto municipio =
            TestWorkstation::select(base(), "SELECT COD_MUNC, NOME, MESANO, CGC FROM MUNICIPIO");
        QCOMPARE(municipio.size(), 1);
        QCOMPARE(municipio[0][0].toString().trimmed(), storedEntity);
        QCOMPARE(municipio[0][1].toString(), storedName);
        QCOMPARE(municipio[0][2].toString().trimmed(), storedYear);
        QCOMPARE(municipio[0][3], storedServer);
        // The base's EXERCICIO lists the years present on the workstation, here just the one
        // created.
        QCOMPARE(column(base(), "SELECT MESANO FROM EXERCICIO"), QStringList{storedYear});

        const QString ged = doc(storedEntity, storedYear);
        // The new year's EMPRESA row has a NULL ID_LOG, the two fixed version strings, and the
        // normalised name.
        const auto empresa = TestWorkstation::select(ged, "SELECT ID_LOG, VER, VERSAO, NOME FROM EMPRESA");
        QCOMPARE(empresa.size(), 1);
        QVERIFY(empresa[0][0].isNull());
        QCOMPARE(empresa[0][1].toString(), QStringLiteral("Vs.A05"));
        QCOMPARE(empresa[0][2].toString(), QStringLiteral("Vs.A26"));
        QCOMPARE(empresa[0][3].toString(), storedName);
        // Descriptions and ids are read by two queries with the same ORDER BY, so each list
        // position pairs a description with its id, e.g. OUTROS with 9.
        QCOMPARE(column(ged, "SELECT DESCRICAO FROM SUBPASTA ORDER BY ID_SUBPAS"),
                 (QStringList{"TODAS", "PAGAMENTOS", "RECEITAS", "LICITAÇÕES", "OUTROS"}));
        QCOMPARE(column(ged, "SELECT ID_SUBPAS FROM SUBPASTA ORDER BY ID_SUBPAS"),
                 (QStringList{"0", "1", "2", "3", "9"}));

        // Builds the thirteen expected periods: the bare year plus twelve zero-padded months, e.g.
        // for 2025: "2025", "01/2025" through "12/2025".
        QStringList periods{storedYear};
        for (int m = 1; m <= 12; ++m)
            periods << QStringLiteral("%1/%2").arg(m, 2, 10, QChar('0')).arg(storedYear);
        const auto exercicio =
            TestWorkstation::select(ged, "SELECT MESANO, SITUACAO, PROTECAO FROM EXERCICIO");
        QStringList found;
        // Every period must start open (SITUACAO N) and unprotected (PROTECAO N).
        for (const auto& row : exercicio) {
            found << row[0].toString().trimmed();
            QCOMPARE(row[1].toString(), QStringLiteral("N"));
            QCOMPARE(row[2].toString(), QStringLiteral("N"));
        }
        // Both lists are sorted because the SELECT has no ORDER BY.
        found.sort();
        periods.sort();
        QCOMPARE(found, periods);
    }

    void furtherYearAddsOnlyItsRow() {
        // The first run creates the base, the entity and the marker, so the second run shows which
        // steps a new year repeats.
        QVERIFY(initYear("P231", "2024", kName).code == admin::ExitCode::Ok);

        admin::InitReport report = initYear("P231", "2025", kName);
        QVERIFY(report.code == admin::ExitCode::Ok);
        QVERIFY(report.documentCreated && report.yearAdded);
        // Only the year's document and its base EXERCICIO row are new; the base, the entity row
        // and the marker already exist.
        QVERIFY(!report.baseCreated && !report.entityAdded && !report.markerCreated);
        QCOMPARE(column(base(), "SELECT MESANO FROM EXERCICIO ORDER BY MESANO"),
                 (QStringList{"2024", "2025"}));
        // The selected year stays the one the workstation had.
        QCOMPARE(column(base(), "SELECT MESANO FROM MUNICIPIO"), QStringList{"2024"});
        // CONTAINING is a substring match, so it counts the bare year row plus twelve month rows:
        // 13.
        QCOMPARE(column(doc("P231", "2025"), "SELECT COUNT(*) FROM EXERCICIO WHERE MESANO CONTAINING '2025'"),
                 QStringList{"13"});

        // Running the same year again is idempotent: nothing is created, and no duplicate year row
        // appears.
        report = initYear("P231", "2025", kName);
        QVERIFY(report.code == admin::ExitCode::Ok);
        QVERIFY(!report.documentCreated && !report.yearAdded);
        QCOMPARE(column(base(), "SELECT MESANO FROM EXERCICIO ORDER BY MESANO"),
                 (QStringList{"2024", "2025"}));
    }

    // Seeds a change into each kind of existing data, then reruns with another name and server;
    // every change must survive.
    void rerunNeverOverwrites() {
        QVERIFY(initYear("P231", "2024", kName, "10.0.0.1").code == admin::ExitCode::Ok);
        const QString ged = doc("P231", "2024");
        TestWorkstation::exec(
            ged, "INSERT INTO GESTORA (ID_GES, DESCRICAO, EXERCICIO) VALUES (7, 'SECRETARIA', '2024')");
        TestWorkstation::exec(ged, "UPDATE EMPRESA SET ID_LOG = 2");
        // Selecting another year in the base shows a rerun for 2024 does not reset the selected
        // year.
        TestWorkstation::exec(base(), "UPDATE MUNICIPIO SET MESANO = '2023'");
        const QString marker = platform::nativePath(QStringLiteral("C:\\ZELGED\\zelGed.exe"));
        writeFile(marker, "the real program");
        // Cleared so that the message counts below see only the rerun's lines.
        out.clear();

        const admin::InitReport report = initYear("P231", "2024", "OUTRO NOME", "10.0.0.2");
        QVERIFY2(report.code == admin::ExitCode::Ok, qPrintable(out.error.join('\n')));
        QVERIFY(!report.documentCreated && !report.baseCreated && !report.entityAdded && !report.yearAdded &&
                !report.markerCreated);

        QCOMPARE(column(ged, "SELECT DESCRICAO FROM GESTORA WHERE ID_GES = 7"), QStringList{"SECRETARIA"});
        // The changed log id survives, as does the seeded GESTORA row above.
        QCOMPARE(column(ged, "SELECT ID_LOG FROM EMPRESA"), QStringList{"2"});
        const auto municipio = TestWorkstation::select(base(), "SELECT NOME, CGC, MESANO FROM MUNICIPIO");
        QCOMPARE(municipio.size(), 1);
        QCOMPARE(municipio[0][0].toString(), kName);
        // The first run's name and server stay in the base, even though the rerun passed other
        // values.
        QCOMPARE(municipio[0][1].toString(), QStringLiteral("10.0.0.1"));
        QCOMPARE(municipio[0][2].toString().trimmed(), QStringLiteral("2023"));
        QCOMPARE(readFile(marker), QByteArray("the real program"));
        // The administrator learns that the name and server given were not written.
        QCOMPARE(out.info.filter("não foi gravado").size(), 2);
        // At least one line reports that existing data was kept unchanged.
        QVERIFY(!out.info.filter("mantido sem alterações").isEmpty());
    }

    void secondEntityJoinsTheBase() {
        // The first entity's base and year already exist, so the second entity only adds its
        // MUNICIPIO row and its own document.
        QVERIFY(initYear("P231", "2024", kName).code == admin::ExitCode::Ok);
        const admin::InitReport report = initYear("C100", "2024", "CAMARA MUNICIPAL DE TESTE");
        QVERIFY(report.code == admin::ExitCode::Ok);
        QVERIFY(report.entityAdded && report.documentCreated && !report.yearAdded && !report.baseCreated);
        QCOMPARE(column(base(), "SELECT COD_MUNC FROM MUNICIPIO ORDER BY COD_MUNC"),
                 (QStringList{"C100", "P231"}));
        // Year 2024 is already listed, so no base EXERCICIO row is added and yearAdded is false.
        QCOMPARE(column(base(), "SELECT MESANO FROM EXERCICIO"), QStringList{"2024"});
        QCOMPARE(column(doc("C100", "2024"), "SELECT NOME FROM EMPRESA"),
                 QStringList{"CAMARA MUNICIPAL DE TESTE"});
        // The first entity's document still carries its own name after the second joined.
        QCOMPARE(column(doc("P231", "2024"), "SELECT NOME FROM EMPRESA"), QStringList{kName});
    }

    // An existing file that is no database must not pass for the year's database, nor reach the base.
    void unreadableYearDatabaseFails() {
        // Creates the DADOS folder and fills GED.FDB with 4096 bytes of text that is no database.
        platform::makePath(QStringLiteral("C:\\ZELGED\\P231\\2024\\DADOS"));
        const QString native = platform::nativePath(doc("P231", "2024"));
        writeFile(native, QByteArray(4096, 'x'));

        const admin::InitReport report = initYear("P231", "2024", kName);
        // The error names the file. The base was never created, so the year's database is checked
        // before the base is built, and the file is left byte for byte as it was.
        QVERIFY(report.code == admin::ExitCode::Failed);
        QVERIFY(!out.error.filter(doc("P231", "2024")).isEmpty());
        QVERIFY(!platform::fileExists(base()));
        QCOMPARE(readFile(native), QByteArray(4096, 'x'));
    }

    // A database an interrupted creation of an older version left (or any that is not whole) is named with
    // what to do, kept as it is, and never taken as done: nothing is built on it.
    void damagedDatabaseIsNamedAndKept_data() {
        // Each row gives which database is damaged, how, and a fragment the error message must
        // contain.
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("said");
        QTest::newRow("year database without tables") << "year"
                                                      << "no tables"
                                                      << "faltam as tabelas EMPRESA";
        QTest::newRow("year database with some tables") << "year"
                                                        << "some tables"
                                                        << "faltam as tabelas";
        QTest::newRow("year database without its EMPRESA row") << "year"
                                                               << "no row"
                                                               << "a tabela EMPRESA não tem registro";
        QTest::newRow("base without tables") << "base"
                                             << "no tables"
                                             << "faltam as tabelas MUNICIPIO";
    }
    void damagedDatabaseIsNamedAndKept() {
        QFETCH(QString, which);
        QFETCH(QString, damage);
        QFETCH(QString, said);
        // For the base case, a first init for 2023 makes a real base that is then replaced below.
        // The 2024 DADOS folder is made in both cases so the year's path exists.
        const QString damaged = which == QLatin1String("year") ? doc("P231", "2024") : base();
        if (which == QLatin1String("base"))
            QVERIFY(initYear("P231", "2023", kName).code == admin::ExitCode::Ok);
        // (the base is then replaced by an empty database)
        platform::makePath(QStringLiteral("C:\\ZELGED\\P231\\2024\\DADOS"));
        const QString native = platform::nativePath(damaged);
        // The existing file is removed before a damaged one is created in its place.
        QFile::remove(native);
        if (damage == QLatin1String("no row")) {
            // "no row" builds a complete document database and then empties EMPRESA, so only the
            // missing row is wrong.
            data::createDocumentDatabase(damaged, QStringLiteral("2024"));
            TestWorkstation::exec(damaged, QStringLiteral("DELETE FROM EMPRESA"));
        } else {
            // The other cases start from an empty database; "some tables" then runs just the first
            // three statements of the document schema script.
            fb::Connection::createDatabase(damaged, QStringLiteral("SYSDBA"), QStringLiteral("tulipfarm"));
            if (damage == QLatin1String("some tables")) {
                fb::Connection c;
                c.params = fb::standardParams(damaged);
                c.open();
                const QStringList statements = fb::splitScript(data::schemaScript(data::Schema::Document));
                for (qsizetype i = 0; i < 3; ++i)
                    c.execute(statements.at(i));
            }
        }
        // Opening a database writes its header: what must stay is what it holds.
        auto contents = [&damaged] {
            QStringList rows;
            // Lists user tables only (system flag 0 or null), sorted, so the comparison ignores
            // the header bytes that opening rewrites.
            for (const auto& row : TestWorkstation::select(
                     damaged, QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE "
                                             "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1")))
                rows << row.value(0).toString().trimmed();
            return rows;
        };
        const QStringList before = contents();
        out.clear();
        // The message must name the damaged file's path, say what is wrong, and tell the
        // administrator to delete that file by its native path.
        QVERIFY(initYear("P231", "2024", kName).code == admin::ExitCode::Failed);
        const QString message = out.error.join(QLatin1Char('\n'));
        QVERIFY2(message.contains(damaged) && message.contains(said), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("apague o arquivo ") + native), qPrintable(message));
        QCOMPARE(contents(), before);
        // A damaged year database stops init before the base is created.
        if (which == QLatin1String("year")) QVERIFY(!platform::fileExists(base()));
        // The demonstration's "--if-missing" does not take a damaged base for a workstation either.
        if (which == QLatin1String("base")) {
            out.clear();
            // The first field of the demo options is the if-missing switch; a damaged base must
            // not count as an existing workstation.
            QVERIFY(admin::runDemo({true, {}}, out.console()) == admin::ExitCode::Failed);
            QVERIFY2(!out.error.filter(said).isEmpty(), qPrintable(out.error.join('\n')));
        }
    }

    // Creations leave no temporary behind, and remove those of processes that ended during theirs.
    void temporariesOfEndedCreationsAreRemoved() {
        platform::makePath(QStringLiteral("C:\\ZELGED\\P231\\2024\\DADOS"));
        const QString folder = platform::nativePath(QStringLiteral("C:\\ZELGED\\P231\\2024\\DADOS"));
        // Runs a trivial process to completion to obtain the id of a process that has certainly
        // ended.
        QProcess ended;
        ended.start(QStringLiteral("true"));
        QVERIFY(ended.waitForStarted());
        const qint64 endedPid = ended.processId();
        QVERIFY(ended.waitForFinished());
        // Temporaries are named after GED.FDB with the creating process's id: one for the ended
        // process, and one for the test's parent, which is still running.
        const QString dead = folder + QStringLiteral("/GED.FDB.~zelged-%1.tmp").arg(endedPid);
        const QString alive = folder + QStringLiteral("/GED.FDB.~zelged-%1.tmp").arg(getppid());
        writeFile(dead, "half a database");
        writeFile(alive, "a database being made");
        // Init removes the ended process's temporary and keeps the live one. The folder listing,
        // sorted by name, is then GED.FDB followed by the live temporary.
        QVERIFY(initYear("P231", "2024", kName).code == admin::ExitCode::Ok);
        QVERIFY(!QFile::exists(dead));
        QVERIFY(QFile::exists(alive));
        QCOMPARE(QDir(folder).entryList(QDir::Files),
                 (QStringList{QStringLiteral("GED.FDB"), QFileInfo(alive).fileName()}));
    }

    void aliasLineWrittenOnce() {
        const QString conf = outsideDrive("databases.conf");
        // The original ends without a newline, and has an unrelated alias that must survive.
        const QByteArray original = "# Aliases\nemployee = /var/lib/firebird/3.0/data/employee.fdb";
        writeFile(conf, original);

        admin::InitReport report = initYear("P231", "2024", kName, {}, conf);
        QVERIFY2(report.code == admin::ExitCode::Ok, qPrintable(out.error.join('\n')));
        QVERIFY(report.aliasAdded);
        const QString target = ws->driveC() + "/ZELGED/P231/2024/DADOS/GED.FDB";
        QVERIFY(QFileInfo(target).isFile());
        // The alias maps the Windows-style path of the year's database to its real file. Because
        // the original lacks a final newline, one is inserted before the appended line.
        const QByteArray line2024 = "C:\\ZELGED\\P231\\2024\\DADOS\\GED.FDB = " + target.toLocal8Bit() + "\n";
        QCOMPARE(readFile(conf), original + "\n" + line2024);

        // A second run finds the line and leaves the file unchanged.
        report = initYear("P231", "2024", kName, {}, conf);
        QVERIFY(report.code == admin::ExitCode::Ok);
        QVERIFY(!report.aliasAdded);
        QCOMPARE(readFile(conf), original + "\n" + line2024);

        // Each year has its own line.
        QVERIFY(initYear("P231", "2025", kName, {}, conf).aliasAdded);
        // The new line follows 2024's directly, since that one already ends in a newline.
        const QByteArray line2025 = "C:\\ZELGED\\P231\\2025\\DADOS\\GED.FDB = " +
                                    (ws->driveC() + "/ZELGED/P231/2025/DADOS/GED.FDB").toLocal8Bit() + "\n";
        QCOMPARE(readFile(conf), original + "\n" + line2024 + line2025);
    }

    // "/" and "\" match each other in an alias name, as the server reads it.
    void aliasWithForwardSlashesIsRecognised() {
        const QString conf = outsideDrive("databases.conf");
        // An existing alias spelt with forward slashes counts as the same name, so nothing is
        // appended and the file stays as written.
        const QByteArray original = "C:/ZELGED/P231/2024/DADOS/GED.FDB = " +
                                    (ws->driveC() + "/ZELGED/P231/2024/DADOS/GED.FDB").toLocal8Bit() + "\n";
        writeFile(conf, original);
        const admin::InitReport report = initYear("P231", "2024", kName, {}, conf);
        QVERIFY2(report.code == admin::ExitCode::Ok, qPrintable(out.error.join('\n')));
        QVERIFY(!report.aliasAdded);
        QCOMPARE(readFile(conf), original);
    }

    // Either a missing databases.conf or an alias that already points at another file must refuse
    // init.
    void aliasRefusals_data() {
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("no databases.conf") << false << QByteArray();
        QTest::newRow("alias names another file")
            << true << QByteArray("C:\\ZELGED\\P231\\2024\\DADOS\\GED.FDB = /srv/other/GED.FDB\n");
    }

    void aliasRefusals() {
        QFETCH(bool, fileExists);
        QFETCH(QByteArray, content);
        const QString conf = outsideDrive("databases.conf");
        if (fileExists) writeFile(conf, content);

        const admin::InitReport report = initYear("P231", "2024", kName, {}, conf);
        // A refusal creates nothing on the drive, and the conf file is neither created nor
        // altered.
        QVERIFY(report.code == admin::ExitCode::Refused);
        QVERIFY(!out.error.isEmpty());
        QVERIFY(driveIsEmpty());
        QCOMPARE(QFileInfo::exists(conf), fileExists);
        if (fileExists) QCOMPARE(readFile(conf), content);
    }

    void demoIfMissing() {
        // The demo uses the current calendar year for its entity.
        const QString year = QString::number(QDate::currentDate().year());
        QVERIFY(admin::runDemo({true, {}}, out.console()) == admin::ExitCode::Ok);
        const auto municipio =
            TestWorkstation::select(base(), "SELECT COD_MUNC, NOME, MESANO, CGC FROM MUNICIPIO");
        QCOMPARE(municipio.size(), 1);
        // On an empty drive, if-missing builds the demonstration entity P999 with no server, so
        // CGC is NULL.
        QCOMPARE(municipio[0][0].toString().trimmed(), QStringLiteral("P999"));
        QCOMPARE(municipio[0][1].toString(), QStringLiteral("PREFEITURA MUNICIPAL DE DEMONSTRAÇÃO"));
        QCOMPARE(municipio[0][2].toString().trimmed(), year);
        QVERIFY(municipio[0][3].isNull());
        const QString ged = doc("P999", year);
        QCOMPARE(column(ged, "SELECT VERSAO FROM EMPRESA"), QStringList{"Vs.A26"});

        // With a base present, --if-missing touches nothing: a year database removed meanwhile stays away.
        QVERIFY(QFile::remove(platform::nativePath(ged)));
        out.clear();
        QVERIFY(admin::runDemo({true, {}}, out.console()) == admin::ExitCode::Ok);
        QVERIFY(!platform::fileExists(ged));
        // With a base present, if-missing does nothing at all, and reports that there is nothing
        // to do.
        QVERIFY(!out.info.filter("nada a fazer").isEmpty());

        // Without it the demonstration is completed.
        QVERIFY(admin::runDemo({false, {}}, out.console()) == admin::ExitCode::Ok);
        // The full run recreates the missing database without adding a second entity.
        QVERIFY(platform::fileExists(ged));
        QCOMPARE(column(base(), "SELECT COD_MUNC FROM MUNICIPIO"), QStringList{"P999"});
    }

    void demoLeavesAWorkstationOfAnotherEntityAlone() {
        QVERIFY(initYear("P231", "2024", kName).code == admin::ExitCode::Ok);
        out.clear();
        // A workstation set up for another entity refuses the demo; the error names that entity,
        // and no demo folder is made.
        QVERIFY(admin::runDemo({false, {}}, out.console()) == admin::ExitCode::Refused);
        QVERIFY(!out.error.filter("P231").isEmpty());
        QCOMPARE(column(base(), "SELECT COD_MUNC FROM MUNICIPIO"), QStringList{"P231"});
        QVERIFY(!platform::dirExists(QStringLiteral("C:\\ZELGED\\P999")));
    }
};

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(TestAdminInit)
#include "tst_admin_init.moc"
