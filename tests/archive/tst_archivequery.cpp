/*
 * Data-driven checks of three archive functions without a database or screen: the query text built
 * from the filter fields, a row's page folder and its kind letter. The query is split on newlines,
 * so each row lists its expected fragments in order. The first fragment is always the creditor
 * clause, even when that filter is empty.
 */
#include "archive/archivequery.h"

#include <QtTest>

using archive::ArchiveFilters;
// Needed for ArchiveFilters to be a test column and to pass through QFETCH.
Q_DECLARE_METATYPE(ArchiveFilters)

// The query the filter fields build, line by line, the page folder of a result row and its kind letter.
class TestArchiveQuery : public QObject {
    Q_OBJECT

private slots:
    void queryText_data() {
        QTest::addColumn<ArchiveFilters>("filters");
        QTest::addColumn<QStringList>("lines");
        // The creditor and history filters ignore case and accents; the stored bytes are read as Windows-1252.
        const QString first = QStringLiteral("SELECT * FROM ACERVO WHERE CAST(CREDOR AS VARCHAR(100) CHARACTER SET "
                                             "WIN1252) COLLATE WIN_PTBR CONTAINING _WIN1252 ");
        const QString history =
            QStringLiteral(" AND CAST(HISTORICO AS BLOB SUB_TYPE TEXT CHARACTER SET WIN1252) COLLATE WIN_PTBR CONTAINING ");
        // The defaults the screen shows at first: sub-folder key "0" with no ID_SUB clause, unit
        // GOVERNO with no ID_GES clause, and a blank month.
        ArchiveFilters none;
        none.subFolderKey = QStringLiteral("0");
        none.unitText = QStringLiteral("GOVERNO");
        none.month = QStringLiteral("   ");
        none.year = QStringLiteral("2024");
        QTest::newRow("nothing chosen") << none << QStringList{first + "''"};

        ArchiveFilters f = none;
        // Trimmed, and the quote doubled: " D'ARC " gives 'D''ARC'.
        f.credor = QStringLiteral(" D'ARC ");
        QTest::newRow("creditor with a quote, trimmed") << f << QStringList{first + "'D''ARC'"};

        f = none;
        // The month is joined to the year: "03" and "2024" give REFMES= '03/2024'.
        f.month = QStringLiteral("03");
        QTest::newRow("month of the year box") << f << QStringList{first + "''", " AND REFMES= '03/2024'"};

        f = none;
        f.subFolderKey = QStringLiteral("1");
        f.unitText = QStringLiteral("SECRETARIA DE SAUDE");
        f.unitKey = QStringLiteral("3");
        QTest::newRow("sub-folder and unit")
            << f << QStringList{first + "''", " AND ID_SUB = '1'", " AND ID_GES = ", "'3'"};

        f = none;
        // With no unit text there is no ID_GES clause, even though the key is "3".
        f.unitText = QString();
        f.unitKey = QStringLiteral("3");
        QTest::newRow("no unit shown") << f << QStringList{first + "''"};

        f = none;
        // Only the digits are kept and left-padded with zeros to ten: "12.345-6" gives 0000123456.
        f.conta = QStringLiteral("12.345-6");
        QTest::newRow("bank account")
            << f << QStringList{first + "''", " AND HISTORICO CONTAINING ", "'Con 0000123456'"};

        f = none;
        f.chequeEditText = QStringLiteral("123.456");
        QTest::newRow("cheque") << f << QStringList{first + "''", " AND HISTORICO CONTAINING 'Che 123.456'"};

        f = none;
        // The cheque mask's empty display adds no clause.
        f.chequeEditText = QStringLiteral("   .   ");
        QTest::newRow("cheque left empty") << f << QStringList{first + "''"};

        f = none;
        // The decimal comma becomes a dot: "1234,50" gives '1234.50'.
        f.valor = QStringLiteral("1234,50");
        QTest::newRow("value") << f << QStringList{first + "''", " AND valor CONTAINING '1234.50'"};

        f = none;
        f.valor = QString();
        QTest::newRow("value field emptied") << f << QStringList{first + "''"};

        f = none;
        f.credor = QStringLiteral("ACME");
        f.empenho = QStringLiteral("00012");
        f.processo = QStringLiteral("P00");
        f.parte = QStringLiteral("LUZ");
        f.dotacao = QStringLiteral("02.01");
        f.elemento = QStringLiteral("3390");
        // The commitment is matched with equality and the other text filters with CONTAINING. The
        // history clause casts to text and folds accents, like the creditor clause.
        QTest::newRow("every text filter, in order") << f
                                                     << QStringList{first + "'ACME'",
                                                                    " AND EMPENHO = ",
                                                                    "'00012'",
                                                                    " AND PROCESSO containing 'P00'",
                                                                    history,
                                                                    "_WIN1252 'LUZ'",
                                                                    " AND dotacao CONTAINING '02.01'",
                                                                    " AND elemento CONTAINING '3390'"};
    }
    void queryText() {
        QFETCH(ArchiveFilters, filters);
        QFETCH(QStringList, lines);
        QCOMPARE(archive::ArchiveQueryText(filters).split(QLatin1Char('\n')), lines);
    }

    void documentFolder_data() {
        QTest::addColumn<QString>("serverPrefix");
        QTest::addColumn<QString>("folder");
        QTest::newRow("this workstation") << QString() << "C:\\ZELGED\\P231\\2024\\05\\3\\P0000123\\1";
        QTest::newRow("blank prefix") << QStringLiteral("  ") << "C:\\ZELGED\\P231\\2024\\05\\3\\P0000123\\1";
        QTest::newRow("server") << QStringLiteral("192.168.0.10:")
                                << "\\\\192.168.0.10\\ZELGED\\P231\\2024\\05\\3\\P0000123\\1";
        // The prefix is trimmed and its colon dropped, so " servidor : " gives the UNC root
        // "\\\\servidor".
        QTest::newRow("server name with blanks")
            << QStringLiteral(" servidor : ") << "\\\\servidor\\ZELGED\\P231\\2024\\05\\3\\P0000123\\1";
    }
    void documentFolder() {
        QFETCH(QString, serverPrefix);
        QFETCH(QString, folder);
        // The unit " 3 " and the title "P0000123   " are trimmed, and "05/2024" gives the year
        // 2024 and the month folder 05.
        QCOMPARE(archive::documentFolder(serverPrefix, "P231", "05/2024", " 3 ", "P0000123   "), folder);
    }

    void tp_data() {
        QTest::addColumn<QVariant>("empenho");
        QTest::addColumn<QString>("processo");
        QTest::addColumn<QString>("tp");
        // "E" comes only from a process starting with upper-case P and a commitment that is null
        // or blank. A commitment, a receipt or a lower-case p gives "O".
        QTest::newRow("commitment") << QVariant(QStringLiteral("00012")) << "P0000001"
                                    << "O";
        QTest::newRow("payment without commitment") << QVariant() << "P0000001"
                                                    << "E";
        QTest::newRow("blank commitment") << QVariant(QStringLiteral("   ")) << "P0000001"
                                          << "E";
        QTest::newRow("receipt") << QVariant() << "R0000001"
                                 << "O";
        QTest::newRow("lower-case p") << QVariant() << "p0000001"
                                      << "O";
    }
    void tp() {
        QFETCH(QVariant, empenho);
        QFETCH(QString, processo);
        QFETCH(QString, tp);
        QCOMPARE(archive::tp(empenho, processo), tp);
    }
};

QTEST_GUILESS_MAIN(TestArchiveQuery)
#include "tst_archivequery.moc"
