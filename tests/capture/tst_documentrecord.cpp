/*
 * Exercises capture::DocumentRecord, the capture screen's record operations, against a
 * CaptureWorkstation database and JPEG pages written to disk. openRecord builds the record and
 * reopens the shared cdsPasta grid on the month's processes; choose then makes one grid row the
 * current document. Each operation is judged by its RecordResult status and message, by the
 * record's editMode, current unit and current process, and by row counts in ACERVO and PASTA.
 * Together these show whether an operation wrote both tables, one, or neither.
 */
#include "capture/captureflow.h"
#include "capture/documentrecord.h"
#include "capture/documentstorage.h"
#include "capture/processcodes.h"
#include "capturefixture.h"
#include "data/clientdataset.h"
#include "pages/pagefiles.h"

#include <QtTest>

using capture::RecordStatus;

// The record operations of the capture screen on a real database and real page files.
class TestDocumentRecord : public QObject {
    Q_OBJECT

    std::unique_ptr<CaptureWorkstation> w;
    // Rebuilt by each openRecord; cleanup releases it before w, whose connection and grid it was
    // given.
    std::unique_ptr<capture::DocumentRecord> r;
    const QString month = QStringLiteral("03/2024");

    // The record as the screen holds it with the grid on `unit`'s processes of the month.
    void openRecord(int subFolder, const QString& description, int unit = 5) {
        // A fresh record for the month, with today fixed at 2024-04-02 so DATINC is predictable.
        // The grid is reopened through gridQueryAll so the grid and the record see the same
        // sub-folder and month.
        r = std::make_unique<capture::DocumentRecord>(w->connection(), w->dados->cdsPasta);
        r->documentRoot = w->root();
        r->refmes = month;
        r->subFolder = {subFolder, description};
        r->today = [] { return QDate(2024, 4, 2); };
        data::ClientDataSet& grid = w->dados->cdsPasta;
        grid.close();
        grid.setCommandText(capture::gridQueryAll(subFolder, QString::number(unit), month));
        grid.open();
    }
    // Makes the grid's `process` the current document.
    void choose(const QString& process) {
        // openDocument receives the unit read from the ID_GES of the row just located.
        data::ClientDataSet& grid = w->dados->cdsPasta;
        QVERIFY(grid.locate(QStringLiteral("PROCESSO"), process));
        r->openDocument(grid.asString(QStringLiteral("ID_GES")), process, QStringLiteral("1"));
    }
    // An imported payment with its generated document and three pages on disk.
    QString importedDocumentWithPages() {
        // Creates a payment, inserts its ACERVO row by hand with ID_ACE 1, writes three page files
        // numbered 1 to 3 into its documentFolder, and opens it as the current document. The
        // folder is returned for the page operations.
        w->addProcess(QStringLiteral("P0000001"), 5, 1, month, QStringLiteral("FORNECEDOR A"));
        w->exec(QStringLiteral(
                    "INSERT INTO ACERVO (ID_ACE, ID_GES, ID_GRU, ID_SUB, ID_TIP, ID_CRE, TITULO, PROCESSO, "
                    "DATINC, "
                    "DATDOC, DESCRICAO, CAMINHO, REFMES, ID_SUBPAS, CREDOR, VALOR) VALUES (1, 5, 1, 1, 0, 1, "
                    "'P0000001', 'P0000001', '2024-04-01', '2024-03-10', 'PAGAMENTO', ?, '03/2024', 0, "
                    "'FORNECEDOR A', 100)"),
                {w->root() + QStringLiteral("\\03")});
        const QString folder =
            capture::documentFolder(w->root(), month, QStringLiteral("5"), QStringLiteral("P0000001"));
        for (int page = 1; page <= 3; ++page)
            CaptureWorkstation::writeJpeg(folder + QLatin1Char('\\') +
                                          capture::pageFileName(QStringLiteral("P0000001"), page));
        openRecord(1, QStringLiteral("PAGAMENTOS"));
        choose(QStringLiteral("P0000001"));
        return folder;
    }
    // The values differ from every seeded row, so a save shows which columns it wrote; only titulo
    // changes from test to test.
    capture::DocumentFields fields(const QString& titulo) {
        capture::DocumentFields f;
        f.credor = QStringLiteral("CREDOR NOVO");
        f.valor = 321.45;
        f.datdoc = QDate(2024, 3, 20);
        f.titulo = titulo;
        f.historico = QStringLiteral("DETALHES DO DOCUMENTO");
        return f;
    }
    int documents() { return w->count(QStringLiteral("SELECT COUNT(*) FROM ACERVO")); }
    int processes() { return w->count(QStringLiteral("SELECT COUNT(*) FROM PASTA")); }

private slots:
    void init() {
        w = std::make_unique<CaptureWorkstation>();
        // Sub-folders 10 and 11 back the DIARIAS and FATURAS rows of newDocument.
        w->exec(QStringLiteral("INSERT INTO SUBPASTA (ID_SUBPAS, DESCRICAO) VALUES (10, 'DIARIAS')"));
        w->exec(QStringLiteral("INSERT INTO SUBPASTA (ID_SUBPAS, DESCRICAO) VALUES (11, 'FATURAS')"));
    }
    void cleanup() {
        r.reset();
        w.reset();
    }

    // Each row gives the code Incluir proposes, an optional date entered for ProposeDailyCode, the
    // code present at save, and the code expected in both TITULO and PROCESSO.
    void newDocument_data() {
        QTest::addColumn<int>("subFolder");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QDate>("documentDate"); // Enter in "Data Doc."
        QTest::addColumn<QString>("typed");      // the "Processo" field at save
        QTest::addColumn<QString>("saved");
        // The only existing O code is O0000007, from 02/2024. The proposal is O0000008, so the
        // sequence does not restart for the month.
        QTest::newRow("others: O numbered at save") << 9 << "OUTROS"
                                                    << "O0000008" << QDate(2024, 4, 20) << "O0000008"
                                                    << "O0000008";
        QTest::newRow("invoices: F numbered at save") << 11 << "FATURAS"
                                                      << "F0000001" << QDate() << "F0000001"
                                                      << "F0000001";
        // The date 2024-04-20 turns the proposed D0000001 into D0420001, which carries 04 and 20
        // from the date.
        QTest::newRow("daily code from the document date") << 10 << "DIARIAS"
                                                           << "D0000001" << QDate(2024, 4, 20) << "D0420001"
                                                           << "D0420001";
        // A code typed over the proposal is saved as typed when it passes the code checks.
        QTest::newRow("typed code") << 1 << "PAGAMENTOS"
                                    << "P0000001" << QDate() << "PX-77"
                                    << "PX-77";
    }
    void newDocument() {
        QFETCH(int, subFolder);
        QFETCH(QString, description);
        QFETCH(QString, proposed);
        QFETCH(QDate, documentDate);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        // Seeds a process from an earlier month in sub-folder 9; it drives the O row's numbering
        // and lies outside the other rows' sub-folders.
        w->addProcess(QStringLiteral("O0000007"), 4, 9, QStringLiteral("02/2024"), QStringLiteral("ANTIGO"));
        openRecord(subFolder, description);

        QCOMPARE(r->Incluir(), proposed);
        QCOMPARE(r->editMode, capture::EditMode::Incluir);
        // Incluir sets the unit to "0" until the save supplies one.
        QCOMPARE(r->currentUnit, QStringLiteral("0"));
        QCOMPARE(r->fields().titulo, proposed);
        // A new document's date starts on the first day of the record's month.
        QCOMPARE(r->fields().datdoc, QDate(2024, 3, 1));
        if (documentDate.isValid()) {
            const QString daily = r->ProposeDailyCode(documentDate);
            // For descriptions numbered at save, ProposeDailyCode returns empty and the proposed
            // code stands.
            QCOMPARE(daily.isEmpty(), capture::numbersAtSave(description));
            if (!daily.isEmpty()) QCOMPARE(daily, typed);
        }
        QCOMPARE(documents(), 0); // nothing reaches the database before "Gravar"

        // The unit is passed with blanks around it; the record keeps it trimmed as "5".
        const auto result = r->Gravar(fields(typed), QStringLiteral(" 5 "));
        QVERIFY2(result.ok(), qPrintable(result.message));
        QCOMPARE(r->editMode, capture::EditMode::None);
        QCOMPARE(r->currentProcess, saved);
        QCOMPARE(r->currentUnit, QStringLiteral("5"));

        const auto acervo = w->select(
            QStringLiteral("SELECT ID_ACE, TITULO, PROCESSO, ID_GES, ID_SUB, ID_SUBPAS, ID_GRU, ID_TIP, "
                           "ID_CRE, DESCRICAO, CREDOR, VALOR, DATDOC, DATINC, HISTORICO, EMPENHO, "
                           "CAMINHO, REFMES FROM ACERVO"));
        QCOMPARE(acervo.size(), 1);
        const QVariantList a = acervo.first();
        QCOMPARE(a.at(0).toInt(), 1);
        QCOMPARE(a.at(1).toString(), saved);
        QCOMPARE(a.at(2).toString(), saved);
        QCOMPARE(a.at(3).toInt(), 5);
        QCOMPARE(a.at(4).toInt(), subFolder);
        QCOMPARE(a.at(5).toInt(), 0);
        QCOMPARE(a.at(6).toInt(), 1);
        QCOMPARE(a.at(7).toInt(), 0);
        QCOMPARE(a.at(8).toInt(), 1);
        QCOMPARE(a.at(9).toString(), description);
        QCOMPARE(a.at(10).toString(), QStringLiteral("CREDOR NOVO"));
        QCOMPARE(a.at(11).toDouble(), 321.45);
        QCOMPARE(a.at(12).toDate(), QDate(2024, 3, 20));
        QCOMPARE(a.at(13).toDate(), QDate(2024, 4, 2));
        QCOMPARE(a.at(14).toString(), QStringLiteral("DETALHES DO DOCUMENTO"));
        // EMPENHO stays empty for a document made on the screen.
        QCOMPARE(a.at(15).toString(), QString());
        // CAMINHO is the month folder: the root plus 03.
        QCOMPARE(a.at(16).toString(), w->root() + QStringLiteral("\\03"));
        QCOMPARE(a.at(17).toString(), month);

        const auto pasta = w->select(
            QStringLiteral("SELECT PROCESSO, ID_GES, ID_SUB, REFMES, DESCRICAO FROM PASTA WHERE REFMES = ?"),
            {month});
        QCOMPARE(pasta.size(), 1);
        // Saving a new document also creates its PASTA row, with the creditor as DESCRICAO.
        QCOMPARE(pasta.first(), (QVariantList{saved, 5, subFolder, month, QStringLiteral("CREDOR NOVO")}));
    }

    // Incluir proposes O0000001, O0000002 appears before the save, and the code saved is O0000003.
    void codeTakenMeanwhileIsRenumberedAndTheTitleFollows() {
        openRecord(9, QStringLiteral("OUTROS"));
        QCOMPARE(r->Incluir(), QStringLiteral("O0000001"));
        // Another workstation saves its own new document first, under a later code.
        w->addProcess(QStringLiteral("O0000002"), 3, 9, month, QStringLiteral("OUTRA ESTACAO"));
        QVERIFY(r->Gravar(fields(QStringLiteral("O0000001")), QStringLiteral("5")).ok());
        const auto row = w->select(QStringLiteral("SELECT TITULO, PROCESSO FROM ACERVO")).first();
        // The renumbered code is written to both TITULO and PROCESSO.
        QCOMPARE(row, (QVariantList{QStringLiteral("O0000003"), QStringLiteral("O0000003")}));
    }

    void duplicateCodeWritesNothingAndCancelDropsTheRows() {
        w->addProcess(QStringLiteral("D0420001"), 8, 10, month, QStringLiteral("EXISTENTE"));
        openRecord(10, QStringLiteral("DIARIAS"));
        r->Incluir();
        // Blanks around the typed code are trimmed before the duplicate check, so it collides with
        // the existing D0420001.
        const auto result = r->Gravar(fields(QStringLiteral(" D0420001 ")), QStringLiteral("5"));
        QCOMPARE(result.status, RecordStatus::DuplicateProcess);
        QCOMPARE(result.message, QStringLiteral("Processo já existente!"));
        QCOMPARE(documents(), 0);
        // The only PASTA row is the seeded one; the duplicate reached neither table.
        QCOMPARE(processes(), 1);
        QVERIFY(r->isEditing());
        r->Cancelar();
        QVERIFY(!r->isEditing());
        // Cancelar ends editing but leaves editMode at Incluir.
        QCOMPARE(r->editMode, capture::EditMode::Incluir); // cancelling does not clear the mode
        QCOMPARE(documents(), 0);
        QCOMPARE(processes(), 1);
    }

    // Three codes, each refused by the code checks: a parent-folder path, a slash, and an
    // all-blank code.
    void codeLeadingOutOfTheRootIsRefusedBeforeAnythingIsWritten_data() {
        QTest::addColumn<QString>("code");
        QTest::newRow("parent folder") << "..\\..\\X";
        QTest::newRow("slash") << "D04/20";
        QTest::newRow("blank") << "   ";
    }
    void codeLeadingOutOfTheRootIsRefusedBeforeAnythingIsWritten() {
        QFETCH(QString, code);
        openRecord(10, QStringLiteral("DIARIAS"));
        r->Incluir();
        const auto result = r->Gravar(fields(code), QStringLiteral("5"));
        QCOMPARE(result.status, RecordStatus::InvalidCode);
        QVERIFY(!result.message.isEmpty());
        QCOMPARE(documents(), 0);
        QCOMPARE(processes(), 0);
        // Only the database's own folder lies below the root.
        QCOMPARE(QDir(platform::nativePath(w->root())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"DADOS"});
    }

    void refusedSaveIsReportedAndKeptForAnotherTry() {
        openRecord(9, QStringLiteral("OUTROS"));
        r->Incluir();
        // With every creditor removed, the insert fails the foreign key on ID_CRE, which a new
        // document sets to 1.
        w->exec(QStringLiteral("DELETE FROM CREDOR"));
        const auto refused = r->Gravar(fields(QString()), QStringLiteral("5"));
        QCOMPARE(refused.status, RecordStatus::Refused);
        QVERIFY2(refused.message.contains(QStringLiteral("FOREIGN KEY")), qPrintable(refused.message));
        // A refused save keeps Incluir mode, so the same record can be saved again once the
        // creditor exists.
        QCOMPARE(r->editMode, capture::EditMode::Incluir);
        QCOMPARE(documents(), 0);
        // Neither table got a row, so the later retry writes both.
        QCOMPARE(processes(), 0); // the process row waits for its document
        w->exec(QStringLiteral("INSERT INTO CREDOR (ID_CRE, DESCRICAO) VALUES (1, 'DIVERSOS')"));
        QVERIFY(r->Gravar(fields(QString()), QStringLiteral("5")).ok());
        QCOMPARE(documents(), 1);
        QCOMPARE(processes(), 1);
    }

    void editingChangesTheDocumentButNotItsCode() {
        importedDocumentWithPages();
        // Editing keeps the document's code: the titulo OUTRO passed to Gravar is not written,
        // while creditor, value, date and history are.
        QVERIFY(r->Editar().ok());
        QCOMPARE(r->editMode, capture::EditMode::Editar);
        QVERIFY(r->Gravar(fields(QStringLiteral("OUTRO")), QStringLiteral("5")).ok());
        QCOMPARE(r->editMode, capture::EditMode::None);
        const auto a =
            w->select(QStringLiteral("SELECT TITULO, PROCESSO, CREDOR, VALOR, DATDOC, HISTORICO FROM ACERVO"))
                .first();
        QCOMPARE(a, (QVariantList{QStringLiteral("P0000001"), QStringLiteral("P0000001"),
                                  QStringLiteral("CREDOR NOVO"), 321.45, QDate(2024, 3, 20),
                                  QStringLiteral("DETALHES DO DOCUMENTO")}));
        // The PASTA row's DESCRICAO follows the new creditor, as on a new save.
        QCOMPARE(w->select(QStringLiteral("SELECT DESCRICAO FROM PASTA")).first().first().toString(),
                 QStringLiteral("CREDOR NOVO"));
    }

    void lockedYearRefusesEveryChange() {
        const QString folder = importedDocumentWithPages();
        r->yearLocked = true;
        int asked = 0;
        const auto confirm = [&] { return ++asked, true; };
        const QStringList pages = pages::pageEntries(folder);
        // A braced list evaluates its four calls in order before the loop; each must come back
        // Locked with the same message.
        for (const capture::RecordResult& result :
             {r->Editar(), r->Gravar(fields(QStringLiteral("P0000001")), QStringLiteral("5")),
              r->Excluir(folder, pages, confirm), r->DeletarPaginas(folder, pages, confirm)}) {
            QCOMPARE(result.status, RecordStatus::Locked);
            QCOMPARE(result.message, QStringLiteral("Mês Bloqueado !"));
        }
        // No confirmation was asked, so the lock is checked before the confirm callback runs.
        QCOMPARE(asked, 0);
        QCOMPARE(r->editMode, capture::EditMode::None);
        QCOMPARE(pages::pageEntries(folder).size(), 3);
        QCOMPARE(documents(), 1);
        QCOMPARE(w->select(QStringLiteral("SELECT CREDOR FROM ACERVO")).first().first().toString(),
                 QStringLiteral("FORNECEDOR A"));
        // "&Incluir" and the Delete key are not guarded.
        QVERIFY(!r->Incluir().isEmpty());
        // DeletePage works on the folder alone, with no record or lock, and removes one of the
        // three files.
        QVERIFY(capture::DocumentRecord::DeletePage(folder, pages.first()));
        QCOMPARE(pages::pageEntries(folder).size(), 2);
    }

    void deletingTheDocumentRemovesPagesAndRowsButNotTheFolder() {
        const QString folder = importedDocumentWithPages();
        w->addProcess(QStringLiteral("P0000002"), 5, 1, month, QStringLiteral("FORNECEDOR B"));
        const QStringList pages = pages::pageEntries(folder);
        // A confirm that returns false changes nothing and reports NotConfirmed.
        QCOMPARE(r->Excluir(folder, pages, [] { return false; }).status, RecordStatus::NotConfirmed);
        QCOMPARE(pages::pageEntries(folder).size(), 3);
        QCOMPARE(documents(), 1);

        QVERIFY(r->Excluir(folder, pages, [] { return true; }).ok());
        QVERIFY(pages::pageEntries(folder).isEmpty());
        // The page files are gone, but the document folder remains.
        QVERIFY(platform::dirExists(folder));
        QCOMPARE(documents(), 0);
        // Only P0000001's PASTA row is removed; P0000002, of the same unit and month, stays.
        QCOMPARE(w->select(QStringLiteral("SELECT PROCESSO FROM PASTA")),
                 (QList<QVariantList>{{QStringLiteral("P0000002")}}));
    }

    void deletingPagesKeepsTheRows() {
        const QString folder = importedDocumentWithPages();
        // The pages are removed while both database rows remain.
        QVERIFY(r->DeletarPaginas(folder, pages::pageEntries(folder), [] { return true; }).ok());
        QVERIFY(pages::pageEntries(folder).isEmpty());
        QCOMPARE(documents(), 1);
        QCOMPARE(processes(), 1);
    }

    // While the record is new, Excluir succeeds without touching the listed pages or the rows of
    // the document opened before, and it ends editing.
    void deletingAnUnsavedNewDocumentLeavesThePagesListedBefore() {
        const QString folder = importedDocumentWithPages();
        r->Incluir();
        QVERIFY(r->isNew());
        QVERIFY(r->Excluir(folder, pages::pageEntries(folder), [] { return true; }).ok());
        QCOMPARE(pages::pageEntries(folder).size(), 3);
        QCOMPARE(documents(), 1);
        QCOMPARE(processes(), 1);
        QVERIFY(!r->isEditing());
    }

    void editingWithoutADocumentSaysSo() {
        // The process has no ACERVO row, so there is nothing to edit.
        w->addProcess(QStringLiteral("P0000001"), 5, 1, month, QStringLiteral("SEM DOCUMENTO"));
        openRecord(1, QStringLiteral("PAGAMENTOS"));
        choose(QStringLiteral("P0000001"));
        const auto result = r->Editar();
        QCOMPARE(result.status, RecordStatus::NoDocument);
        QVERIFY(!result.message.isEmpty());
    }
};

QTEST_MAIN(TestDocumentRecord)
#include "tst_documentrecord.moc"
