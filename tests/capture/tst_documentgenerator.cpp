/*
 * Runs capture::GenerateDocuments on a CaptureWorkstation database to check three things: which
 * imported processes of one month and sub-folder get an ACERVO row, what each column of that row
 * receives, and what the result and progress callbacks report. init builds a new workstation for
 * every test and cleanup drops it, so no rows carry over from one test to the next. Each test adds
 * processes through the fixture, runs one generation through generate, and reads the row back
 * through document, whose list indexes follow its SELECT column order.
 */
#include "capture/documentgenerator.h"
#include "capturefixture.h"

#include <QtTest>

// Document rows of imported processes, generated once per month and sub-folder on a real database.
class TestDocumentGenerator : public QObject {
    Q_OBJECT

    std::unique_ptr<CaptureWorkstation> w;
    // Fixed clock passed to the generator; DATINC of each generated row is expected to equal it.
    const QDate today{2024, 4, 2};

    // Set by the started callback of the latest generate call; -1 means started was not called.
    int total = -1;
    // Set only by the finished callback, and reset before each run.
    bool finished = false;

    // Runs one generation with fresh progress callbacks. The lambdas capture locals and members by
    // reference, which works because GenerateDocuments returns before they go out of scope.
    // Passing steps collects, in order, the key of each stepped call.
    capture::GenerationResult generate(int subFolder, const QString& refmes = QStringLiteral("03/2024"),
                                       QStringList* steps = nullptr) {
        capture::GenerationProgress progress;
        // Reset here so that a second call in the same test reads only its own run.
        total = -1;
        finished = false;
        progress.started = [&](int n) { total = n; };
        progress.stepped = [&](const QString& key) {
            if (steps) steps->append(key);
        };
        progress.finished = [&] { finished = true; };
        return capture::GenerateDocuments(w->connection(), w->root(), refmes, subFolder, today, progress);
    }

    QVariantList document(const QString& process) {
        const auto rows = w->select(
            QStringLiteral("SELECT ID_ACE, REFMES, ID_SUB, ID_SUBPAS, ID_GES, ID_GRU, ID_TIP, ID_CRE, "
                           "TITULO, PROCESSO, DESCRICAO, CREDOR, VALOR, DATDOC, DATINC, "
                           "HISTORICO, EMPENHO, DOTACAO, ELEMENTO, CAMINHO, ARQUIVO "
                           "FROM ACERVO WHERE TITULO = ?"),
            {process});
        // Returns an empty list when no ACERVO row has this TITULO, so tests can check absence
        // with isEmpty.
        return rows.isEmpty() ? QVariantList() : rows.first();
    }

private slots:
    void init() { w = std::make_unique<CaptureWorkstation>(); }
    void cleanup() { w.reset(); }

    // Four processes are added, but only the two in sub-folder 1 and month 03/2024 qualify:
    // R0000001 is in sub-folder 2 and P0000003 is in 04/2024.
    void paymentsGetOneRowEachWithTheirCommitment() {
        w->addCommitment(QStringLiteral("00000012"), QStringLiteral("03/2024"),
                         QStringLiteral("02.01.04.122.0002"), QStringLiteral("3.3.90.39"));
        // Added before P0000001, so the step order below shows that the generator orders by
        // process code, not by insertion.
        w->addProcess(QStringLiteral("P0000002"), 5, 1, QStringLiteral("03/2024"),
                      QStringLiteral("FORNECEDOR B"), 250.5, QDate(2024, 3, 12), QStringLiteral("00000099"));
        w->addProcess(QStringLiteral("P0000001"), 7, 1, QStringLiteral("03/2024"),
                      QStringLiteral("FORNECEDOR A"), 1234.56, QDate(2024, 3, 5), QStringLiteral("00000012"));
        w->addProcess(QStringLiteral("R0000001"), 7, 2, QStringLiteral("03/2024"), QStringLiteral("RECEITA"));
        w->addProcess(QStringLiteral("P0000003"), 7, 1, QStringLiteral("04/2024"),
                      QStringLiteral("OUTRO MES"));

        QStringList steps;
        const auto result = generate(1, QStringLiteral("03/2024"), &steps);
        QVERIFY(result.generated);
        QCOMPARE(result.created, 2);
        QCOMPARE(result.refused, QStringList());
        // Stepped in code order, P0000001 then P0000002, although P0000002 was added first.
        QCOMPARE(steps, (QStringList{"P0000001", "P0000002"}));
        QCOMPARE(total, 2);
        QVERIFY(finished);
        // The unit comes from the last generated process, P0000002 with unit 5; currentProcess
        // holds only the first three characters of its code.
        QCOMPARE(result.currentUnit, QStringLiteral("5"));
        QCOMPARE(result.currentProcess, QStringLiteral("P00"));
        QCOMPARE(result.currentGroup, QStringLiteral("1"));
        QCOMPARE(w->count(QStringLiteral("SELECT COUNT(*) FROM ACERVO")), 2);

        const QVariantList a = document(QStringLiteral("P0000001"));
        // ID_ACE counts from 1 in step order, so P0000002 below gets 2.
        QCOMPARE(a.at(0).toInt(), 1); // ID_ACE
        QCOMPARE(a.at(1).toString(), QStringLiteral("03/2024"));
        QCOMPARE(a.at(2).toInt(), 1); // ID_SUB
        QCOMPARE(a.at(3).toInt(), 0); // ID_SUBPAS
        QCOMPARE(a.at(4).toInt(), 7); // ID_GES
        QCOMPARE(a.at(5).toInt(), 1); // ID_GRU
        QCOMPARE(a.at(6).toInt(), 0); // ID_TIP
        QCOMPARE(a.at(7).toInt(), 1); // ID_CRE
        QCOMPARE(a.at(9).toString(), QStringLiteral("P0000001"));
        // DESCRICAO follows the sub-folder: PAGAMENTO for 1 here, LICITAÇÕES for 3 and RECEITAS
        // for 2 in later tests.
        QCOMPARE(a.at(10).toString(), QStringLiteral("PAGAMENTO"));
        QCOMPARE(a.at(11).toString(), QStringLiteral("FORNECEDOR A"));
        QCOMPARE(a.at(12).toDouble(), 1234.56);
        QCOMPARE(a.at(13).toDate(), QDate(2024, 3, 5));
        // DATINC takes the injected today, 2024-04-02, while DATDOC keeps the process date,
        // 2024-03-05.
        QCOMPARE(a.at(14).toDate(), today);
        QCOMPARE(a.at(15).toString(), QStringLiteral("HISTORICO DE P0000001"));
        QCOMPARE(a.at(16).toString(), QStringLiteral("00000012"));
        // Allocation and element are copied from the EMPENHO row whose commitment and month match
        // the process.
        QCOMPARE(a.at(17).toString(), QStringLiteral("02.01.04.122.0002"));
        QCOMPARE(a.at(18).toString(), QStringLiteral("3.3.90.39"));
        // CAMINHO is the month folder: the root followed by 03, the month part of REFMES.
        QCOMPARE(a.at(19).toString(), QStringLiteral("C:\\ZELGED\\P231\\2024\\03"));
        QVERIFY(a.at(20).isNull()); // ARQUIVO is never written

        // The commitment is missing from EMPENHO: no commitment, allocation or element.
        const QVariantList b = document(QStringLiteral("P0000002"));
        QCOMPARE(b.at(0).toInt(), 2);
        // The three budget columns are null, not empty strings.
        QVERIFY(b.at(16).isNull());
        QVERIFY(b.at(17).isNull());
        QVERIFY(b.at(18).isNull());
    }

    // The tender carries its own allocation and element, and also names commitment 00000012, whose
    // EMPENHO row holds other codes; this shows which source wins for sub-folder 3.
    void tendersTakeAllocationFromTheProcess() {
        w->addProcess(QStringLiteral("L0000001"), 99, 3, QStringLiteral("03/2024"), QStringLiteral("PREGAO"),
                      10, QDate(2024, 3, 1), QStringLiteral("00000012"), QStringLiteral("04.122"),
                      QStringLiteral("3.3.90"));
        w->addCommitment(QStringLiteral("00000012"), QStringLiteral("03/2024"), QStringLiteral("OUTRA"),
                         QStringLiteral("OUTRO"));
        const auto result = generate(3);
        QCOMPARE(result.created, 1);
        const QVariantList l = document(QStringLiteral("L0000001"));
        QCOMPARE(l.at(10).toString(), QStringLiteral("LICITAÇÕES"));
        QVERIFY(l.at(16).isNull()); // commitments belong to payments only
        // 04.122 and 3.3.90 come from the process, not from the EMPENHO row's OUTRA and OUTRO.
        QCOMPARE(l.at(17).toString(), QStringLiteral("04.122"));
        QCOMPARE(l.at(18).toString(), QStringLiteral("3.3.90"));
    }

    // Even with allocation and element on the process, sub-folder 2 writes both as null.
    void receiptsHaveNoBudgetCodes() {
        w->addProcess(QStringLiteral("R0000001"), 7, 2, QStringLiteral("03/2024"), QStringLiteral("RECEITA"),
                      10, QDate(2024, 3, 1), {}, QStringLiteral("04.122"), QStringLiteral("3.3.90"));
        QCOMPARE(generate(2).created, 1);
        const QVariantList r = document(QStringLiteral("R0000001"));
        QCOMPARE(r.at(10).toString(), QStringLiteral("RECEITAS"));
        QVERIFY(r.at(17).isNull());
        QVERIFY(r.at(18).isNull());
    }

    // Once the month and sub-folder hold an ACERVO row, a later call creates nothing, even for
    // processes imported since.
    void skippedWhenTheMonthAndSubFolderHaveADocument() {
        w->addProcess(QStringLiteral("P0000001"), 7, 1, QStringLiteral("03/2024"), QStringLiteral("A"));
        QCOMPARE(generate(1).created, 1);
        // A later import adds processes: they get no generated rows.
        w->addProcess(QStringLiteral("P0000002"), 8, 1, QStringLiteral("03/2024"), QStringLiteral("B"));
        const auto again = generate(1);
        // generated false together with created 0 marks a skipped run, as distinct from a run that
        // found nothing.
        QVERIFY(!again.generated);
        QCOMPARE(again.created, 0);
        QCOMPARE(w->count(QStringLiteral("SELECT COUNT(*) FROM ACERVO")), 1);
        // The screen starts at the last document's unit and the last process's first characters.
        QCOMPARE(again.currentUnit, QStringLiteral("7"));
        QCOMPARE(again.currentProcess, QStringLiteral("P00"));
    }

    // A process whose TITULO already has an ACERVO row under sub-folder 9 still counts in the
    // total, but gets no second row for sub-folder 1.
    void processDocumentedUnderAnotherSubFolderKeepsItsRow() {
        w->addProcess(QStringLiteral("P0000001"), 7, 1, QStringLiteral("03/2024"), QStringLiteral("A"));
        w->addProcess(QStringLiteral("P0000002"), 7, 1, QStringLiteral("03/2024"), QStringLiteral("B"));
        w->exec(QStringLiteral(
            "INSERT INTO ACERVO (ID_ACE, ID_GES, ID_GRU, ID_SUB, ID_TIP, ID_CRE, TITULO, PROCESSO, "
            "DATINC, DATDOC, DESCRICAO, CAMINHO, REFMES, ID_SUBPAS) VALUES (41, 7, 1, 9, 0, 1, "
            "'P0000001', 'P0000001', '2024-03-01', '2024-03-01', 'OUTROS', 'C:\\X', '03/2024', 0)"));
        QStringList steps;
        const auto result = generate(1, QStringLiteral("03/2024"), &steps);
        QCOMPARE(steps, QStringList{"P0000002"});
        QCOMPARE(total, 2); // every process of the month; steps only for those that got a document
        QCOMPARE(result.created, 1);
        // The hand-inserted row has ID_ACE 41 and the new one gets 42, so numbering continues
        // after the highest existing ID_ACE.
        QCOMPARE(document(QStringLiteral("P0000002")).at(0).toInt(), 42);
    }

    void refusedRowsAreListedAndTheOthersStillMade() {
        w->addProcess(QStringLiteral("P0000001"), 7, 1, QStringLiteral("03/2024"), QStringLiteral("A"));
        // ACERVO.ELEMENTO holds 12 characters, EMPENHO.ELEMENTO 14.
        w->addCommitment(QStringLiteral("00000001"), QStringLiteral("03/2024"), QStringLiteral("1"),
                         QStringLiteral("3.3.90.39.001"));
        // P0000002 names that commitment, so its row would copy the 13-character element
        // 3.3.90.39.001, which is too long for the ACERVO column.
        w->addProcess(QStringLiteral("P0000002"), 7, 1, QStringLiteral("03/2024"), QStringLiteral("B"), 1,
                      QDate(2024, 3, 1), QStringLiteral("00000001"));
        w->addProcess(QStringLiteral("P0000003"), 7, 1, QStringLiteral("03/2024"), QStringLiteral("C"));
        const auto result = generate(1);
        // The failed insert does not stop the run: P0000001 and P0000003 are still created, and
        // the failure is listed once, prefixed with its process code.
        QCOMPARE(result.created, 2);
        QCOMPARE(result.refused.size(), 1);
        QVERIFY2(result.refused.first().startsWith(QStringLiteral("P0000002: ")),
                 qPrintable(result.refused.first()));
        QVERIFY(!document(QStringLiteral("P0000001")).isEmpty());
        QVERIFY(!document(QStringLiteral("P0000003")).isEmpty());
    }

    void processWithoutDateIsDatedLikeANewDocument() {
        w->addProcess(QStringLiteral("P0000001"), 7, 1, QStringLiteral("03/2024"), QStringLiteral("A"), 1,
                      QVariant());
        QCOMPARE(generate(1).created, 1);
        // With no process date, DATDOC becomes the first day of REFMES 03/2024, that is
        // 2024-03-01.
        QCOMPARE(document(QStringLiteral("P0000001")).at(13).toDate(), QDate(2024, 3, 1));
    }

    // Sub-folder 9 gets no generated rows, although an imported process exists for it.
    void otherSubFoldersGenerateNothing() {
        w->addProcess(QStringLiteral("O0000001"), 7, 9, QStringLiteral("03/2024"), QStringLiteral("A"));
        const auto result = generate(9);
        QVERIFY(!result.generated);
        QCOMPARE(w->count(QStringLiteral("SELECT COUNT(*) FROM ACERVO")), 0);
        // hasImportedProcesses answers from the month and sub-folder whether or not rows were
        // generated: true for 9, where nothing was made, and false for 1, which has no process.
        QVERIFY(capture::hasImportedProcesses(w->connection(), QStringLiteral("03/2024"), 9));
        QVERIFY(!capture::hasImportedProcesses(w->connection(), QStringLiteral("03/2024"), 1));
    }
};

QTEST_MAIN(TestDocumentGenerator)
#include "tst_documentgenerator.moc"
