/*
 * Data-driven Qt tests for import rules that need no database. They cover SimRecord splitting with
 * quote protection and 1-based field access, and the date, decimal and integer conversions that
 * throw ConversionError. They also cover text helpers, commitment numbers, SIM and SAGRES file
 * masks, file types and kinds, RunInputs built from a Session, and Position labels. Only
 * importListOrderAndBlanks touches the file system, through a TempDrive.
 */
#include "data/session.h"
#include "import/filesets.h"
#include "import/importtypes.h"
#include "import/simimporter.h"
#include "import/simrecord.h"
#include "import/textrules.h"
#include "platform/winpath.h"
#include "tempdrive.h"

#include <QFile>
#include <QtTest>

using namespace importer;

// The rules that need no database: cutting a SIM line, the conversions, the file sets and the run inputs.
class TestRules : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a raw line, whether quote protection is on, and the fields expected from
    // split.
    void splitRecord_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("protect");
        QTest::addColumn<QStringList>("fields");

        // The quotes are dropped and the protected comma becomes a blank, so "A, B" turns into "A"
        // + blank + " B" = "A  B", with two spaces.
        QTest::newRow("quoted comma after a comma becomes a blank")
            << "1,\"A, B\",3" << true << QStringList{"1", "A  B", "3"};
        // A quote opening the line is not protected: the comma inside still cuts, and only the
        // quote marks are removed.
        QTest::newRow("first field is never protected")
            << "\"A, B\",3" << true << QStringList{"A", " B", "3"};
        QTest::newRow("without protection the quoted comma cuts")
            << "1,\"A, B\",3" << false << QStringList{"1", "A", " B", "3"};
        QTest::newRow("two quoted fields")
            << "1,\"a,b\",\"c,d\",2" << true << QStringList{"1", "a b", "c d", "2"};
        QTest::newRow("empty quoted field then a protected one")
            << "1,\"\",\"x,y\"" << true << QStringList{"1", "", "x y"};
        // Only the ends of the whole line are trimmed, including the tab; blanks inside a field
        // such as " a " are kept.
        QTest::newRow("blanks around the line are trimmed, inside kept")
            << "  1, a ,3 \t" << true << QStringList{"1", " a ", "3"};
        QTest::newRow("trailing comma leaves an empty last field")
            << "a,b," << true << QStringList{"a", "b", ""};
        QTest::newRow("unterminated quote protects to the end")
            << "1,\"a,b,c" << true << QStringList{"1", "a b c"};
        // U+00A0 survives the trim, so it counts as text and not as a blank.
        QTest::newRow("no-break space is text, not a blank")
            << QStringLiteral("1,\u00A0x\u00A0") << true << QStringList{"1", QStringLiteral("\u00A0x\u00A0")};
    }

    void splitRecord() {
        QFETCH(QString, line);
        QFETCH(bool, protect);
        QFETCH(QStringList, fields);
        SimRecord r;
        // The same SimRecord is split again in fieldsAreLimited, so split must replace the earlier
        // fields.
        r.split(line, protect);
        QCOMPARE(r.fieldCount(), fields.size());
        for (int i = 0; i < fields.size(); ++i)
            QCOMPARE(r.F(i + 1), fields.at(i));
        QCOMPARE(r.F(fields.size() + 1), QString());
        QCOMPARE(r.F(100), QString());
    }

    // 120 fields are cut to the first 100, and the 300-character field below is cut to 255
    // characters without shifting field 3.
    void fieldsAreLimited() {
        QStringList many;
        for (int i = 1; i <= 120; ++i)
            many << QString::number(i);
        SimRecord r;
        r.split(many.join(','), true);
        QCOMPARE(r.fieldCount(), 100);
        QCOMPARE(r.F(100), QStringLiteral("100"));
        QCOMPARE(r.F(101), QString());

        r.split(QStringLiteral("1,") + QString(300, 'x') + QStringLiteral(",3"), true);
        QCOMPARE(r.F(2).size(), 255);
        QCOMPARE(r.F(3), QStringLiteral("3"));
    }

    void fieldFourOnlyLeavesTheRestEmpty() {
        SimRecord r;
        r.split(QStringLiteral("a,b,20240101,d"), true);
        // With only four fields, T(32) gives an empty text instead of failing, while year() still
        // returns 2024.
        QCOMPARE(r.T(32), QString());
        QCOMPARE(r.year(), QStringLiteral("2024"));
    }

    void dates_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QDate>("date");
        QTest::newRow("AAAAMMDD") << "20130215" << QDate(2013, 2, 15);
        QTest::newRow("blanks around") << " 20240229 " << QDate(2024, 2, 29);
        // Seven digits are accepted: the day "1" gives 2013-02-01.
        QTest::newRow("short day") << "2013021" << QDate(2013, 2, 1);
        // February 31 is an error, not a rollover into March.
        QTest::newRow("invalid day") << "20130231" << QDate();
        QTest::newRow("month 13") << "20131301" << QDate();
        QTest::newRow("empty") << "" << QDate();
        QTest::newRow("letters") << "2013AB15" << QDate();
    }

    void dates() {
        QFETCH(QString, field);
        QFETCH(QDate, date);
        if (date.isValid()) {
            QCOMPARE(text::dateFromField(field), date);
            return;
        }
        try {
            text::dateFromField(field);
            QFAIL("no conversion error");
        } catch (const ConversionError& e) {
            // The error keeps the trimmed field text, and its message quotes that same trimmed
            // text.
            QCOMPARE(e.text, field.trimmed());
            QCOMPARE(e.message, QStringLiteral("'%1' não é uma data válida").arg(field.trimmed()));
        }
    }

    void values_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("literal"); // empty: conversion error
        auto row = [](const char* name, const char* field, const char* literal) {
            QTest::newRow(name) << QString::fromUtf8(field) << QString::fromUtf8(literal);
        };
        // The literal is decimal text with a point: a comma becomes a point, leading zeros and
        // blanks go, and an exponent is expanded, as in 1.5E3 giving 1500 and 12E-3 giving 0.012.
        row("point as decimal separator", "1234.56", "1234.56");
        row("integer", " 250 ", "250");
        row("comma", "10,5", "10.5");
        // Trailing zeros written in the field are kept, so -3.10 is not shortened to -3.1.
        row("negative", "-3.10", "-3.10");
        row("leading separator", ".5", "0.5");
        row("exponent", "1.5E3", "1500");
        row("negative exponent", "12E-3", "0.012");
        row("leading zeros", "000042.10", "42.10");
        row("thirteen integer digits", "9999999999999.99", "9999999999999.99");
        // Fourteen integer digits go past the thirteen that fit, so this is an error rather than a
        // rounded value.
        row("beyond the column", "10000000000000", "");
        row("two separators", "1.234.56", "");
        row("empty", "", "");
        row("letters", "12a", "");
    }

    void values() {
        QFETCH(QString, field);
        QFETCH(QString, literal);
        if (!literal.isEmpty()) {
            QCOMPARE(text::value(field), literal);
            return;
        }
        QVERIFY_THROWS_EXCEPTION(ConversionError, text::value(field));
    }

    void integers() {
        QCOMPARE(text::readInteger(QStringLiteral(" 02")), 2);
        // A leading blank and zero are accepted, but letters or an empty field throw.
        QVERIFY_THROWS_EXCEPTION(ConversionError, text::readInteger(QStringLiteral("X1")));
        QVERIFY_THROWS_EXCEPTION(ConversionError, text::readInteger(QString()));
    }

    void textRules() {
        // clean drops the blanks, dots, slash and hyphen shown, leaving 201300101A.
        QCOMPARE(text::clean(QStringLiteral(" 2013.001/01-A ")), QStringLiteral("201300101A"));
        // upper raises only ASCII letters: ç and ã stay lower case, while Á is already a capital.
        QCOMPARE(text::upper(QStringLiteral("ação e Água")), QStringLiteral("AçãO E ÁGUA"));
        // sub takes a 1-based start and a length; a short string yields what remains from the
        // start, or nothing if it ends before the start.
        QCOMPARE(text::sub(QStringLiteral("123456"), 4, 3), QStringLiteral("456"));
        QCOMPARE(text::sub(QStringLiteral("12"), 4, 3), QString());
        QCOMPARE(text::sub(QStringLiteral("12345"), 4, 3), QStringLiteral("45"));
        // containing ignores ASCII case, so e1234678 holds E1234; an empty needle always matches.
        QVERIFY(text::containing(QStringLiteral("e1234678"), QStringLiteral("E1234")));
        QVERIFY(!text::containing(QStringLiteral("á"), QStringLiteral("Á"))); // only ASCII letters fold
        QVERIFY(text::containing(QStringLiteral("x"), QString()));
    }

    void commitmentNumbers_data() {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("expected");
        QTest::newRow("2014") << "2014"
                              << "E1234678";
        QTest::newRow("2015") << "2015"
                              << "12345678";
    }

    void commitmentNumbers() {
        QFETCH(QString, year);
        QFETCH(QString, expected);
        // The same eight digits give the E form for 2014 and stay unchanged for 2015; both results
        // are eight characters.
        QCOMPARE(commitmentNumber(QStringLiteral("12345678"), year), expected);
    }

    void simMask() {
        // Ten semicolon-separated patterns, each a type prefix followed by year and month; the
        // SAGRES mask instead has six ? wildcards followed by month and year.
        QCOMPARE(simFileMask(QStringLiteral("03"), QStringLiteral("2013")),
                 QStringLiteral("CP201303*.DCD;XD201303*.DCD;NE201303*.DCD;TR201303*.DCR;TX201303*.DCR;"
                                "LT201303*.LCO;DL201303*.LCO;NP201303*.DCD;UG201303*.BAS;LI201303*.LCO"));
        QCOMPARE(sagresFileMask(QStringLiteral("03"), QStringLiteral("2013")),
                 QStringLiteral("??????032013*.TXT"));
    }

    void importListOrderAndBlanks() {
        // TempDrive stands behind C: for this test, and native maps a drive-relative path to the
        // real file.
        TempDrive drive;
        platform::makePath(QStringLiteral("C:\\ZELGED\\SIM"));
        for (const char* name : {"np201303.dcd", "NE201303.DCD", "CP201303B.DCD", "CP201303.DCD",
                                 "NE 201303.DCD", "NE201304.DCD", "XX201303.DCD", "LI201303.LCO"}) {
            QFile f(drive.native(QStringLiteral("ZELGED/SIM/") + QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // Left out: "NE 201303.DCD" for its blank, NE201304 for its month, XX for its type.
        // Lower-case np still matches, names come back as stored on disk, and they are sorted by
        // name rather than in mask order, with LI before NE.
        const QStringList list = importList(QStringLiteral("C:\\ZELGED\\SIM"), simFileMask("03", "2013"));
        QCOMPARE(list, (QStringList{"CP201303.DCD", "CP201303B.DCD", "LI201303.LCO", "NE201303.DCD",
                                    "np201303.dcd"}));
    }

    void simTypes() {
        QCOMPARE(simType(QStringLiteral("NE201303.DCD")), SimType::NE);
        // The type comes from the name's first two letters, whatever their case; an unknown pair
        // gives Unknown.
        QCOMPARE(simType(QStringLiteral("np201303.dcd")), SimType::NP);
        QCOMPARE(simType(QStringLiteral("DL201303.LCO")), SimType::DL);
        QCOMPARE(simType(QStringLiteral("ZZ201303.LCO")), SimType::Unknown);
    }

    void sagresKinds_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        // Matching is case-sensitive: ITEMPAGAMENTO and lower-case li give Unknown. Most kinds are
        // named after the 12-character unit-and-date head, while LI, LT and DL are matched on the
        // leading letters.
        QTest::newRow("suppliers") << "045001032013Fornecedores.TXT" << int(SagresKind::Suppliers);
        QTest::newRow("commitments") << "045001032013Empenhos.TXT" << int(SagresKind::Commitments);
        QTest::newRow("items") << "045001032013ItemPagamento.txt" << int(SagresKind::PaymentItems);
        QTest::newRow("items in capitals") << "045001032013ITEMPAGAMENTO.TXT" << int(SagresKind::Unknown);
        QTest::newRow("payments") << "045001032013Pagamentos.txt" << int(SagresKind::Payments);
        QTest::newRow("procurements") << "LI0450032013.TXT" << int(SagresKind::Procurements);
        QTest::newRow("procurement names") << "LT0450032013.TXT" << int(SagresKind::ProcurementNames);
        QTest::newRow("allocations") << "DL0450032013.TXT" << int(SagresKind::ProcurementAllocations);
        QTest::newRow("lower-case li") << "li0450032013.TXT" << int(SagresKind::Unknown);
    }

    void sagresKinds() {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QCOMPARE(int(sagresKind(name)), kind);
    }

    void runInputs() {
        Session s;
        s.lbdir = QStringLiteral("P001");
        s.exercicio = QStringLiteral("2024");
        s.lbnossa = QStringLiteral("S");
        // make takes the reference month, the session and the import folder. The year and its last
        // digit come from the month text "03/2024", and month() is its first two characters.
        RunInputs in = RunInputs::make(QStringLiteral("03/2024"), s, QStringLiteral("C:\\"));
        QCOMPARE(in.refmes, QStringLiteral("03/2024"));
        QCOMPARE(in.year, QStringLiteral("2024"));
        QCOMPARE(in.yearDigit, QStringLiteral("4"));
        QCOMPARE(in.month(), QStringLiteral("03"));
        QCOMPARE(in.unitPrefix, QStringLiteral("045001"));
        // path inserts a backslash only when the folder does not already end with one.
        QCOMPARE(in.path(QStringLiteral("NE.DCD")), QStringLiteral("C:\\NE.DCD"));
        in = RunInputs::make(QStringLiteral("03/2024"), s, QStringLiteral("C:\\ZELGED\\SIM"));
        QCOMPARE(in.path(QStringLiteral("NE.DCD")), QStringLiteral("C:\\ZELGED\\SIM\\NE.DCD"));
        // unitPrefixFor gives 164002 for C162 and an empty text for P231.
        QCOMPARE(unitPrefixFor(QStringLiteral("C162")), QStringLiteral("164002"));
        QCOMPARE(unitPrefixFor(QStringLiteral("P231")), QString());
    }

    void positionLabels() {
        Position p;
        p.prefix = QStringLiteral("NP_L ");
        p.character = 57;
        p.field = 13;
        // firstLabel joins the prefix, the character, "_C" and the field; secondLabel stays empty
        // until showFieldInSecond is set.
        QCOMPARE(p.firstLabel(), QStringLiteral("NP_L 57_C13"));
        QCOMPARE(p.secondLabel(), QString());
        p.prefix = QStringLiteral("TR_L");
        p.showFieldInSecond = true;
        // The second label is field*character; the TR_L prefix set above does not appear in it.
        QCOMPARE(p.secondLabel(), QStringLiteral("13*57"));
    }
};

// As above, a GUI-less test main and the moc include that the in-file Q_OBJECT class needs.
QTEST_GUILESS_MAIN(TestRules)
#include "tst_rules.moc"
