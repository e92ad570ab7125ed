/*
 * Runs data::SchemaUpgrade against real Firebird databases that the test workstation builds: an
 * older document database, one stamped at an intermediate version, one missing a constraint, and
 * no document database at all. upgrade() opens the entity as the program does, collects every text
 * the data module would show, and returns the names of the steps that ran. layout() reduces a
 * database's system tables to comparable lines, so an upgraded database can be matched column by
 * column and key by key with one created fresh.
 */
#include "data/dados.h"
#include "data/location.h"
#include "data/upgrade.h"
#include "testworkstation.h"

#include <QtTest>

// The start-up upgrade on real databases: older layouts are brought to the current one exactly once.
class TestUpgrade : public QObject {
    Q_OBJECT

    QString db = TestWorkstation::documentDatabase(QStringLiteral("P231"), QStringLiteral("2024"));

    // What one upgrade run produced: the step names in run order, and each text passed to
    // showMessage.
    struct Run {
        QStringList steps;
        QStringList messages;
    };

    Run upgrade() {
        TDados dados;
        Run run;
        // Messages are captured instead of shown, so a failed statement inside a step appears here
        // as an entry and does not block the test.
        dados.showMessage = [&run](const QString& m) { run.messages << m; };
        data::EntityRead(dados);
        data::SchemaUpgrade upgrade(dados);
        upgrade.run();
        run.steps = upgrade.stepsRun();
        dados.SQLConexao.close();
        return run;
    }

    // Columns (type, size, nullability) and keys (columns in order) of every user table.
    static QStringList layout(const QString& database) {
        QStringList out;
        // Each column becomes one line: table, field, type, sub-type, length, scale and a 0 or 1
        // not-null flag, ordered by table and then field. Tables with a nonzero system flag are
        // left out.
        const auto columns = TestWorkstation::select(database, QStringLiteral(
            "SELECT TRIM(rf.RDB$RELATION_NAME), TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, f.RDB$FIELD_SUB_TYPE, "
            "f.RDB$FIELD_LENGTH, f.RDB$FIELD_SCALE, COALESCE(rf.RDB$NULL_FLAG, 0) FROM RDB$RELATION_FIELDS rf "
            "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE JOIN RDB$RELATIONS r ON "
            "r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1, 2"));
        for (const auto& c : columns) {
            QStringList parts;
            for (const QVariant& v : c) parts << v.toString();
            out << parts.join(QLatin1Char(' '));
        }
        // Key lines list table, constraint type and one field per index segment, in segment
        // position order. Constraint names only order the lines and are never written, so a key
        // that differs only in its generated name still compares equal.
        const auto keys = TestWorkstation::select(database, QStringLiteral(
            "SELECT TRIM(rc.RDB$RELATION_NAME), TRIM(rc.RDB$CONSTRAINT_TYPE), TRIM(s.RDB$FIELD_NAME) FROM "
            "RDB$RELATION_CONSTRAINTS rc JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = rc.RDB$INDEX_NAME WHERE "
            "rc.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'FOREIGN KEY') ORDER BY 1, 2, rc.RDB$CONSTRAINT_NAME, "
            "s.RDB$FIELD_POSITION"));
        for (const auto& k : keys) out << QStringLiteral("%1 %2 %3").arg(k.at(0).toString(), k.at(1).toString(), k.at(2).toString());
        return out;
    }

    // The order in which the oldest database runs its steps: A01, A02 and A05 follow A26, so the
    // list is not sorted by name.
    static QStringList allSteps() {
        return {QStringLiteral("Vs.A06"), QStringLiteral("Vs.A16"), QStringLiteral("Vs.A18"), QStringLiteral("Vs.A20"),
                QStringLiteral("Vs.A21"), QStringLiteral("Vs.A23"), QStringLiteral("Vs.A24"), QStringLiteral("Vs.A25"),
                QStringLiteral("Vs.A26"), QStringLiteral("Vs.A01"), QStringLiteral("Vs.A02"), QStringLiteral("Vs.A05")};
    }

private slots:
    void olderDatabaseRunsEveryStepOnce() {
        TestWorkstation ws;
        ws.createBase();
        // The third argument true builds the database these tests treat as the older layout.
        ws.createDocument(QStringLiteral("P231"), QStringLiteral("2024"), true);
        // These rows must survive the upgrade: a managing unit with an accented name, its unit,
        // and two sub-folders whose fate the data step decides.
        TestWorkstation::exec(db, QStringLiteral("INSERT INTO GESTORA (ID_GES, DESCRICAO, UNIDADE) VALUES (1, 'SECRETARIA DE SAÚDE', '01.01')"));
        TestWorkstation::exec(db, QStringLiteral("INSERT INTO UNIDADE (UNIDADE, ID_GES, NOME) VALUES ('01.01', 1, 'GABINETE')"));
        TestWorkstation::exec(db, QStringLiteral("INSERT INTO SUBPASTA (ID_SUBPAS, DESCRICAO) VALUES (7, 'ANTIGA')"));
        TestWorkstation::exec(db, QStringLiteral("INSERT INTO SUBPASTA (ID_SUBPAS, DESCRICAO) VALUES (1, 'PAGTOS')"));

        const Run first = upgrade();
        // A first run executes all twelve steps in this order and shows no message.
        QCOMPARE(first.steps, allSteps());
        QCOMPARE(first.messages, QStringList());

        // Both stamps in EMPRESA end at the program's constants: VERSAO at the schema version and
        // VER at the data version.
        const auto stamps = TestWorkstation::select(db, QStringLiteral("SELECT VERSAO, VER FROM EMPRESA"));
        QCOMPARE(stamps.first().at(0).toString(), data::kSchemaVersion);
        QCOMPARE(stamps.first().at(1).toString(), data::kDataVersion);

        // The same layout as a database made new today.
        const QString fresh = TestWorkstation::documentDatabase(QStringLiteral("P231"), QStringLiteral("2099"));
        ws.createDocument(QStringLiteral("P231"), QStringLiteral("2099"));
        QCOMPARE(layout(db), layout(fresh));

        // Rows kept through the rebuild of the year columns belong to the open year.
        auto rows = TestWorkstation::select(db, QStringLiteral("SELECT ID_GES, DESCRICAO, EXERCICIO FROM GESTORA"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().at(1).toString(), QStringLiteral("SECRETARIA DE SAÚDE"));
        QCOMPARE(rows.first().at(2).toString().trimmed(), QStringLiteral("2024"));
        rows = TestWorkstation::select(db, QStringLiteral("SELECT UNIDADE, EXERCICIO FROM UNIDADE"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().at(1).toString().trimmed(), QStringLiteral("2024"));

        rows = TestWorkstation::select(db, QStringLiteral("SELECT ID_SUBPAS, DESCRICAO FROM SUBPASTA ORDER BY ID_SUBPAS"));
        // The data step leaves the five standard sub-folders 0, 1, 2, 3 and 9. It drops 7 ANTIGA
        // and renames 1 from PAGTOS to PAGAMENTOS.
        QCOMPARE(rows.size(), 5);
        const QStringList expected = {QStringLiteral("0 TODAS"), QStringLiteral("1 PAGAMENTOS"), QStringLiteral("2 RECEITAS"),
                                      QStringLiteral("3 LICITAÇÕES"), QStringLiteral("9 OUTROS")};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(QStringLiteral("%1 %2").arg(rows.at(i).at(0).toInt()).arg(rows.at(i).at(1).toString()), expected.at(i));

        // With both stamps current, a second run executes no step and leaves the layout as it was.
        const Run second = upgrade();
        QCOMPARE(second.steps, QStringList());
        QCOMPARE(second.messages, QStringList());
        QCOMPARE(layout(db), layout(fresh));
    }

    void databaseAtA24RunsOnlyTheLaterSteps() {
        TestWorkstation ws;
        ws.createBase();
        ws.createDocument();
        // Dropping these two columns and stamping A24 makes the database look as it would before
        // A25 and A26. The count of 2 below shows that those two steps put both columns back.
        TestWorkstation::exec(db, QStringLiteral("ALTER TABLE PASTA DROP SUBEMP"));
        TestWorkstation::exec(db, QStringLiteral("ALTER TABLE CREDOR DROP REFMES"));
        TestWorkstation::exec(db, QStringLiteral("UPDATE EMPRESA SET VERSAO = 'Vs.A24'"));
        TestWorkstation::exec(db, QStringLiteral("INSERT INTO SUBPASTA (ID_SUBPAS, DESCRICAO) VALUES (12, 'DO USUÁRIO')"));

        const Run run = upgrade();
        // Only the steps after the stamped version run, in order.
        QCOMPARE(run.steps, (QStringList{QStringLiteral("Vs.A25"), QStringLiteral("Vs.A26")}));
        QCOMPARE(run.messages, QStringList());
        QCOMPARE(TestWorkstation::select(db, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE "
                                                             "(RDB$RELATION_NAME = 'PASTA' AND RDB$FIELD_NAME = 'SUBEMP') OR "
                                                             "(RDB$RELATION_NAME = 'CREDOR' AND RDB$FIELD_NAME = 'REFMES')")).first().first().toInt(), 2);
        // The data stamp was current: the user's sub-folder stays.
        QCOMPARE(TestWorkstation::select(db, QStringLiteral("SELECT COUNT(*) FROM SUBPASTA")).first().first().toInt(), 6);
    }

    void failedStepStatementsShowTheirMessages() {
        // An older database whose managing units were already changed by hand: the constraint the step
        // drops is missing, and the step says so but goes on.
        TestWorkstation ws;
        ws.createBase();
        ws.createDocument(QStringLiteral("P231"), QStringLiteral("2024"), true);
        // Dropping FK_ID_GES by hand makes one statement of a step fail.
        TestWorkstation::exec(db, QStringLiteral("ALTER TABLE ACERVO DROP CONSTRAINT FK_ID_GES"));
        const Run run = upgrade();
        QCOMPARE(run.steps, allSteps());
        // The single collected text is D0, and the step list is still complete.
        QCOMPARE(run.messages, QStringList{QStringLiteral("D0")});
    }

    void missingDatabaseStopsTheUpgradeWithTheServerError() {
        TestWorkstation ws;
        ws.createBase();
        TDados dados;
        data::EntityRead(dados);
        // Only createBase ran, so there is no document database. The server's error leaves run()
        // as fb::Error instead of arriving as a message.
        QVERIFY_THROWS_EXCEPTION(fb::Error, data::SchemaUpgrade(dados).run());
    }
};

QTEST_GUILESS_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
