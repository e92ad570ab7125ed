/*
 * Builds ACERVO document rows from a month's imported PASTA processes of one sub-folder.
 * GenerateDocuments reads the processes and stops when there are none. When ACERVO already holds
 * rows for that month and sub-folder, or the sub-folder has no imported description, it only sets
 * where the screen starts. Otherwise each process without a document gets a new row keyed
 * MAX(ID_ACE)+1 and filled from the process (and, for payments, from EMPENHO). Each row is applied
 * on its own, and refusals are collected rather than stopping the loop. The progress callbacks
 * bracket the loop, and `finished` runs from a destructor.
 */
#include "capture/documentgenerator.h"

#include "capture/documentstorage.h"
#include "data/clientdataset.h"
#include "data/sqltext.h"

namespace capture {

namespace {

// The key is one past the highest ID_ACE, and 1 when the table is empty (MAX gives null). It is
// read again for every row, after the previous row was applied.
int nextDocumentId(fb::Connection& connection) {
    data::ClientDataSet query(connection, QStringLiteral("Select MAX(ID_ACE) as id_ace from ACERVO "));
    query.open();
    return query.isNull(QStringLiteral("ID_ACE")) ? 1 : query.asInteger(QStringLiteral("ID_ACE")) + 1;
}

// The first day of a reference month MM/YYYY.
QDate firstDayOf(const QString& refmes) {
    // "03/2024" becomes "01/03/2024", the first of March 2024; text not in MM/YYYY form gives an
    // invalid QDate.
    return QDate::fromString(QStringLiteral("01/") + refmes.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// The unit comes from the last ACERVO row when there is one, else from the last PASTA row. The
// process always comes from the last PASTA row in process order. The caller has already returned
// when `processes` is empty, so `last()` lands on a row.
void setCurrentFromLastRows(GenerationResult& result, data::ClientDataSet& documents,
                            data::ClientDataSet& processes) {
    if (!documents.isEmpty()) {
        documents.last();
        result.currentUnit = documents.asString(QStringLiteral("ID_GES"));
    } else {
        processes.last();
        result.currentUnit = processes.asString(QStringLiteral("ID_GES"));
    }
    processes.last();
    result.currentProcess = processes.asString(QStringLiteral("PROCESSO")).trimmed().left(3);
    result.currentGroup = DefaultGroup;
}

} // namespace

// Any id other than 1, 2 or 3 gives an empty text, which GenerateDocuments takes as nothing to
// generate.
QString importedDescription(int subFolderId) {
    switch (subFolderId) {
    case 1:
        return QStringLiteral("PAGAMENTO");
    case 2:
        return QStringLiteral("RECEITAS");
    case 3:
        return QStringLiteral("LICITAÇÕES");
    default:
        return {};
    }
}

// The same PASTA query GenerateDocuments runs: the sub-folder id goes into the SQL text, and the
// trimmed month is bound.
bool hasImportedProcesses(fb::Connection& connection, const QString& refmes, int subFolderId) {
    data::ClientDataSet query(connection,
                              QStringLiteral("SELECT * FROM PASTA where refmes=:refmes and ID_SUB=") +
                                  data::sqlValue(subFolderId) + QStringLiteral(" order by Processo "));
    query.setParam(QStringLiteral("refmes"), refmes.trimmed());
    query.open();
    return !query.isEmpty();
}

GenerationResult GenerateDocuments(fb::Connection& connection, const QString& documentRoot,
                                   const QString& refmes, int subFolderId, const QDate& today,
                                   const GenerationProgress& progress) {
    GenerationResult result;
    // The trimmed month is used for every query parameter and is written as REFMES and into the
    // folder path.
    const QString month = refmes.trimmed();

    data::ClientDataSet processes(connection,
                                  QStringLiteral("SELECT * FROM PASTA where refmes=:refmes and ID_SUB=") +
                                      data::sqlValue(subFolderId) + QStringLiteral(" order by Processo "));
    processes.setParam(QStringLiteral("refmes"), month);
    processes.open();
    // Everything is fetched so that `recordCount()` passed to `started` is the full total.
    processes.fetchAll();
    // With no processes, `generated` stays false and the current unit and process stay empty.
    if (processes.isEmpty()) return result;

    data::ClientDataSet existing(
        connection,
        QStringLiteral("Select * from ACERVO where refmes=:refmes and id_Sub=:id_Sub order by id_ace"));
    existing.setParam(QStringLiteral("refmes"), month);
    existing.setParam(QStringLiteral("id_Sub"), subFolderId);
    existing.open();

    const QString description = importedDescription(subFolderId);
    // Later imports into a month that already has documents get no generated rows.
    if (!existing.isEmpty() || description.isEmpty()) {
        setCurrentFromLastRows(result, existing, processes);
        return result;
    }
    // From here on `existing` was empty; it is not read again.
    existing.close();
    result.generated = true;

    data::ClientDataSet document(connection,
                                 QStringLiteral("Select * from ACERVO where refmes=:refmes and "
                                                "titulo=:titulo and id_Ges=:id_Ges order by id_ace"));
    data::ClientDataSet commitment(
        connection, QStringLiteral("SELECT * FROM EMPENHO WHERE EMPENHO=:EMPENHO order by empenho"));
    QString refusal;
    // A refused row's server text is kept for the result list; Cancel tells the dataset how to
    // treat that refused change.
    document.onReconcileError = [&refusal](const data::ReconcileError& error) {
        refusal = error.message;
        return data::ReconcileAction::Cancel;
    };

    if (progress.started) progress.started(processes.recordCount());
    // The dialog closes however the loop ends.
    struct Finish {
        const GenerationProgress& progress;
        ~Finish() {
            if (progress.finished) progress.finished();
        }
    } finish{progress};
    // Each iteration tests, builds and applies one row, so one refusal leaves the other processes
    // unaffected.
    for (processes.first(); !processes.eof(); processes.next()) {
        const QString process = processes.asString(QStringLiteral("PROCESSO")).trimmed();
        const QVariant unit = processes.value(QStringLiteral("ID_GES"));
        // The sub-folder is not part of this test: a process documented under another one keeps that row.
        document.close();
        document.setParam(QStringLiteral("refmes"), month);
        document.setParam(QStringLiteral("titulo"), process);
        document.setParam(QStringLiteral("id_Ges"), unit);
        document.open();
        // A process that already has a document is skipped without a progress step and without
        // moving the current unit or process.
        if (!document.isEmpty()) continue;

        // The key is read before this row is applied, so it counts the rows applied in earlier
        // iterations.
        const int id = nextDocumentId(connection);
        bool commitmentFound = false;
        // Only payments look up the commitment, by the process's EMPENHO.
        if (subFolderId == 1) {
            commitment.close();
            commitment.setParam(QStringLiteral("EMPENHO"), processes.value(QStringLiteral("EMPENHO")));
            commitment.open();
            commitmentFound = !commitment.isEmpty();
        }

        // A process imported without a date still gets a document, dated like a new one.
        QVariant documentDate = processes.value(QStringLiteral("DATA"));
        if (documentDate.isNull()) documentDate = firstDayOf(month);

        document.append();
        document.setValue(QStringLiteral("ID_ACE"), id);
        document.setValue(QStringLiteral("REFMES"), month);
        document.setValue(QStringLiteral("ID_SUB"), subFolderId);
        document.setValue(QStringLiteral("ID_SUBPAS"), 0);
        document.setValue(QStringLiteral("ID_GES"), unit);
        document.setValue(QStringLiteral("ID_GRU"), 1);
        document.setValue(QStringLiteral("ID_TIP"), 0);
        document.setValue(QStringLiteral("ID_CRE"), 1);
        document.setValue(QStringLiteral("TITULO"), process);
        document.setValue(QStringLiteral("PROCESSO"), process);
        document.setValue(QStringLiteral("DESCRICAO"), description);
        document.setValue(QStringLiteral("CREDOR"), processes.value(QStringLiteral("DESCRICAO")));
        document.setValue(QStringLiteral("VALOR"), processes.value(QStringLiteral("VALOR")));
        document.setValue(QStringLiteral("DATDOC"), documentDate);
        document.setValue(QStringLiteral("DATINC"), today);
        document.setValue(QStringLiteral("HISTORICO"), processes.value(QStringLiteral("HISTORICO")));
        document.setValue(QStringLiteral("CAMINHO"), monthFolder(documentRoot, month));
        // A payment takes EMPENHO, DOTACAO and ELEMENTO only when its commitment row exists.
        // Tenders take DOTACAO and ELEMENTO from the process row; receipts take neither.
        if (subFolderId == 1 && commitmentFound) {
            document.setValue(QStringLiteral("EMPENHO"),
                              processes.asString(QStringLiteral("EMPENHO")).trimmed());
            document.setValue(QStringLiteral("DOTACAO"), commitment.value(QStringLiteral("DOTACAO")));
            document.setValue(QStringLiteral("ELEMENTO"), commitment.value(QStringLiteral("ELEMENTO")));
        } else if (subFolderId == 3) {
            document.setValue(QStringLiteral("DOTACAO"), processes.value(QStringLiteral("DOTACAO")));
            document.setValue(QStringLiteral("ELEMENTO"), processes.value(QStringLiteral("ELEMENTO")));
        }

        // The step is reported before the row is applied, so the dialog shows refused processes
        // too.
        if (progress.stepped) progress.stepped(process);
        // These are overwritten for every row attempted, so the screen starts on the last process
        // processed, even if that row was refused.
        result.currentUnit = unit.toString();
        result.currentProcess = process.left(3);
        result.currentGroup = DefaultGroup;

        // Cleared so that a row refused without a message does not show the previous row's text.
        refusal.clear();
        // `applyUpdates` returns the number of refused changes, so 0 means the row was taken.
        if (document.applyUpdates() == 0)
            ++result.created;
        else
            result.refused.append(process + QStringLiteral(": ") + refusal);
    }
    return result;
}

} // namespace capture
