/*
 * Brings an open document database up to the current layout and starting rows, steered by two
 * six-character stamps in the first EMPRESA row: VERSAO for the schema and VER for the data. run
 * adds the stamp columns, reads both stamps, then schemaSteps and dataSteps apply, in order, every
 * step whose stamp sorts above the stored one, writing each stamp as they go. Stamps compare as
 * strings, so "Vs.A06" precedes "Vs.A16". m_stepsRun collects every stamp written, in the order
 * written. Statements go through statement, which swallows engine errors; many steps close and
 * reopen SQLConexao between DDL statements.
 */
#include "data/upgrade.h"

#include "data/dados.h"
#include "data/sqltext.h"

namespace data {

// Only OnError::Message shows the short code it is given; any other choice swallows the error
// silently.
void SchemaUpgrade::statement(const QString& sql, OnError onError, const QString& message) {
    try {
        m_dados.runStatement(sql);
    } catch (const fb::Error&) {
        // Steps are written to fail harmlessly where the database is already as they want it; the
        // stamps decide what runs.
        if (onError == OnError::Message) m_dados.message(message);
    }
}

// Closing and reopening gives the next statement a new attachment after the previous one's change.
void SchemaUpgrade::reconnect() {
    m_dados.SQLConexao.close();
    m_dados.SQLConexao.open();
}

void SchemaUpgrade::openIfClosed() {
    if (!m_dados.SQLConexao.isOpen()) m_dados.SQLConexao.open();
}

void SchemaUpgrade::closeConnection() { m_dados.SQLConexao.close(); }

void SchemaUpgrade::pump() {
    // Runs the host's event callback only when one has been set.
    if (m_dados.processEvents) m_dados.processEvents();
}

// Edits the first EMPRESA row and applies it at once, so the stamp is in the database before the
// next step runs; m_schema follows it for the later comparisons.
void SchemaUpgrade::writeSchemaStamp(const QString& stamp) {
    ClientDataSet& empresa = m_dados.CDSempresa;
    if (!empresa.active()) empresa.open();
    empresa.first();
    empresa.setValue(QStringLiteral("VERSAO"), stamp);
    empresa.post();
    empresa.applyUpdates();
    m_schema = stamp;
    m_stepsRun << stamp;
}

// Same as writeSchemaStamp, but for the data stamp in VER.
void SchemaUpgrade::writeDataStamp(const QString& stamp) {
    ClientDataSet& empresa = m_dados.CDSempresa;
    if (!empresa.active()) empresa.open();
    empresa.first();
    empresa.setValue(QStringLiteral("VER"), stamp);
    empresa.post();
    empresa.applyUpdates();
    m_data = stamp;
    m_stepsRun << stamp;
}

// Marks a column NOT NULL ahead of the primary key that needs it. Firebird 3 refuses direct updates of its
// system tables (RDB$RELATION_FIELDS.RDB$NULL_FLAG), so the column is altered instead.
void SchemaUpgrade::notNull(const QString& table, const QString& column) {
    // A failure shows code D8 and the upgrade goes on.
    statement(QStringLiteral("ALTER TABLE %1 ALTER %2 SET NOT NULL;").arg(table, column), OnError::Message,
              QStringLiteral("D8"));
}

void SchemaUpgrade::run() {
    // Step 1: the stamp columns themselves (they exist after the first run; the errors are expected).
    reconnect();
    // Once the columns exist these fail, and the errors are swallowed without a message.
    statement(QStringLiteral("ALTER TABLE EMPRESA ADD VER CHAR(6)"));
    statement(QStringLiteral("ALTER TABLE EMPRESA ADD VERSAO CHAR(6)"));
    reconnect();

    ClientDataSet& empresa = m_dados.CDSempresa;
    empresa.close();
    empresa.open();
    // Stamps are CHAR(6); an empty or null stamp sorts below every "Vs.A" stamp, so all steps run.
    m_schema = empresa.asString(QStringLiteral("VERSAO")).left(6);
    m_data = empresa.asString(QStringLiteral("VER")).left(6);
    // With no row there is nowhere to record progress, so nothing runs.
    if (empresa.isEmpty())
        throw fb::Error(QStringLiteral("A tabela EMPRESA não tem registro: não há onde gravar a versão do banco."));

    schemaSteps();
    dataSteps();
}

void SchemaUpgrade::schemaSteps() {
    // The year of the open database: rows kept through a column rebuild belong to it.
    const QString year = sqlValue(m_dados.session.exercicio);

    if (m_schema < QLatin1String("Vs.A06")) {
        openIfClosed();
        // Fails harmlessly when the table is absent; the recreate below then makes it.
        statement(QStringLiteral("DROP TABLE VERSOES;"));
        reconnect();
        statement(QStringLiteral("CREATE TABLE VERSOES (VERSAO     VARCHAR(20) CHARACTER SET NONE NOT NULL,HISTORICO  BLOB "
                                 "SUB_TYPE 0 SEGMENT SIZE 80,DATA       DATE,NUMIP      CHAR(13) CHARACTER SET "
                                 "NONE,NUMVER     CHAR(6) CHARACTER SET NONE,PRIMARY KEY (VERSAO))"));
        writeSchemaStamp(QStringLiteral("Vs.A06"));
        closeConnection();
    }
    if (m_schema < QLatin1String("Vs.A16")) {
        // This step only records its stamp and cycles the connection twice; it runs no statement.
        writeSchemaStamp(QStringLiteral("Vs.A16"));
        closeConnection();
        openIfClosed();
        closeConnection();
        openIfClosed();
    }
    if (m_schema < QLatin1String("Vs.A18")) {
        openIfClosed();
        statement(QStringLiteral("DROP TABLE DETALHES;"));
        reconnect();
        // The drop is silent when it fails, so a table that survived keeps its old layout while
        // the stamp moves on.
        statement(QStringLiteral("CREATE TABLE DETALHES (ID_CHE    INTEGER NOT NULL,ID_GES    INTEGER NOT NULL,PROCESSO  "
                                 "CHAR(20) NOT NULL,CHEQUE    CHAR(7),AGENCIA   CHAR(4),BANCO     CHAR(3),CONTA     "
                                 "CHAR(10),VALOR     DECIMAL(15,2),REFMES    CHAR(7),PRIMARY KEY (ID_CHE, ID_GES, PROCESSO));"));
        closeConnection();
        writeSchemaStamp(QStringLiteral("Vs.A18"));
        closeConnection();
    }
    if (m_schema < QLatin1String("Vs.A20")) {
        openIfClosed();
        statement(QStringLiteral("ALTER TABLE UNIDADE ADD UNIDADES CHAR(50);"));
        writeSchemaStamp(QStringLiteral("Vs.A20"));
        closeConnection();
    }
    if (m_schema < QLatin1String("Vs.A21")) {
        // Stamped first: a failed statement here is never retried.
        writeSchemaStamp(QStringLiteral("Vs.A21"));
        pump();
        openIfClosed();
        statement(QStringLiteral("alter table UNIDADE drop constraint INTEG_111;"), OnError::Message, QStringLiteral("D0"));
        reconnect();
        statement(QStringLiteral("ALTER TABLE UNIDADE DROP EXERCICIO;"), OnError::Message, QStringLiteral("D1"));
        reconnect();
        // Existing rows get the year (a NOT NULL column cannot be added to a table with rows otherwise);
        // the default goes again at once so new rows must name their year.
        statement(QStringLiteral("ALTER TABLE UNIDADE ADD EXERCICIO CHAR(5) DEFAULT %1 NOT NULL;").arg(year),
                  OnError::Message, QStringLiteral("D1"));
        statement(QStringLiteral("ALTER TABLE UNIDADE ALTER EXERCICIO DROP DEFAULT;"), OnError::Message, QStringLiteral("D1"));
        // Both columns become NOT NULL before the key below uses them; a failure shows D8.
        notNull(QStringLiteral("UNIDADE"), QStringLiteral("UNIDADE"));
        notNull(QStringLiteral("UNIDADE"), QStringLiteral("ID_GES"));
        reconnect();
        // The key leads with EXERCICIO so the same unit may exist in several years; a failure
        // shows "D9 1".
        statement(QStringLiteral("alter table UNIDADE ADD CONSTRAINT PK_UNIDADE PRIMARY KEY (EXERCICIO,UNIDADE, ID_GES);"),
                  OnError::Message, QStringLiteral("D9 1"));
        closeConnection();
    }
    if (m_schema < QLatin1String("Vs.A23")) {
        // Stamped first like Vs.A21: a failed statement in this step is never retried.
        writeSchemaStamp(QStringLiteral("Vs.A23"));
        pump();
        openIfClosed();
        // Two constraints on ACERVO and PASTA are dropped before GESTORA's EXERCICIO column and
        // key are rebuilt.
        statement(QStringLiteral("ALTER TABLE ACERVO DROP CONSTRAINT FK_ID_GES;"), OnError::Message, QStringLiteral("D0"));
        reconnect();
        statement(QStringLiteral("ALTER TABLE PASTA DROP CONSTRAINT FK_PASTA_IDGES;"), OnError::Message, QStringLiteral("D0"));
        reconnect();
        statement(QStringLiteral("alter table GESTORA drop constraint INTEG_24;"), OnError::Message, QStringLiteral("D0"));
        reconnect();
        statement(QStringLiteral("ALTER TABLE GESTORA DROP EXERCICIO;"), OnError::Message, QStringLiteral("D1"));
        reconnect();
        statement(QStringLiteral("ALTER TABLE GESTORA ADD EXERCICIO CHAR(5) DEFAULT %1 NOT NULL;").arg(year),
                  OnError::Message, QStringLiteral("D2"));
        statement(QStringLiteral("ALTER TABLE GESTORA ALTER EXERCICIO DROP DEFAULT;"), OnError::Message, QStringLiteral("D2"));
        notNull(QStringLiteral("GESTORA"), QStringLiteral("ID_GES"));
        reconnect();
        statement(QStringLiteral("alter table GESTORA ADD CONSTRAINT PK_GESTORA PRIMARY KEY (EXERCICIO,ID_GES);"),
                  OnError::Message, QStringLiteral("D9 1"));
        closeConnection();
    }
    // Each entry adds one column; errors are swallowed silently and the stamp is written either
    // way.
    const QList<QPair<QString, QString>> addedColumns = {
        {QStringLiteral("Vs.A24"), QStringLiteral("ALTER TABLE GESTORA ADD ATUAL INTEGER;")},
        {QStringLiteral("Vs.A25"), QStringLiteral("ALTER TABLE PASTA ADD SUBEMP CHAR(10);")},
        {QStringLiteral("Vs.A26"), QStringLiteral("ALTER TABLE CREDOR ADD REFMES CHAR(7);")},
    };
    for (const auto& [stamp, sql] : addedColumns) {
        // m_schema rises as each stamp is written, so entries already passed are skipped in order.
        if (m_schema >= stamp) continue;
        openIfClosed();
        statement(sql);
        writeSchemaStamp(stamp);
        closeConnection();
    }
}

void SchemaUpgrade::dataSteps() {
    if (m_data < QLatin1String("Vs.A01")) {
        openIfClosed();
        writeDataStamp(QStringLiteral("Vs.A01"));
        closeConnection();
    }
    if (m_data < QLatin1String("Vs.A02")) {
        // Called directly rather than through statement, so a failure here is not swallowed and
        // leaves run before the stamp is written.
        m_dados.runStatement(QStringLiteral("delete from SUBPASTA "));
        reconnect();
        ClientDataSet& sub = m_dados.cdsSubPasta;
        sub.close();
        sub.open();
        const QList<QPair<int, QString>> rows = {{0, QStringLiteral("TODAS")},
                                                 {1, QStringLiteral("PAGAMENTOS")},
                                                 {2, QStringLiteral("RECEITAS")},
                                                 {3, QStringLiteral("LICITAÇÕES")},
                                                 {9, QStringLiteral("OUTROS")}};
        // Each row is applied as soon as it is posted.
        for (const auto& [code, name] : rows) {
            sub.append();
            sub.setValue(QStringLiteral("ID_SUBPAS"), code);
            sub.setValue(QStringLiteral("DESCRICAO"), name);
            sub.post();
            sub.applyUpdates();
        }
        // The five sub-folders match those createDocumentDatabase inserts.
        writeDataStamp(QStringLiteral("Vs.A02"));
        closeConnection();
    }
    if (m_data < QLatin1String("Vs.A05")) {
        // This step only records its stamp.
        openIfClosed();
        writeDataStamp(QStringLiteral("Vs.A05"));
        closeConnection();
    }
}

} // namespace data
