/*
 * Keeps the document being registered on the capture screen: the screen's state fields, the
 * process grid's PASTA dataset (not owned), and the record's own ACERVO dataset. Incluir appends
 * pending rows to both datasets, and Editar puts the current rows into edit. Gravar writes the
 * fields and applies ACERVO before PASTA; a new document gets its final code, key and unit at that
 * point and is then read back. Cancelar drops pending changes, and Excluir deletes the page files
 * and then both rows. A locked year stops Editar, Gravar, Excluir and DeletarPaginas before
 * anything changes. Refusals come back as messages, and the refused changes stay pending.
 */
#include "capture/documentrecord.h"

#include "capture/documentstorage.h"
#include "capture/processcodes.h"
#include "data/clientdataset.h"

namespace capture {

namespace {

// The key is one past the highest ID_ACE, and 1 on an empty table.
int nextDocumentId(fb::Connection& connection) {
    data::ClientDataSet query(connection, QStringLiteral("Select MAX(ID_ACE) as id_ace from ACERVO "));
    query.open();
    return query.isNull(QStringLiteral("ID_ACE")) ? 1 : query.asInteger(QStringLiteral("ID_ACE")) + 1;
}

// The trimmed text must parse as a 64-bit integer: " 12 " passes, while "" and "1a" fail.
bool isNumber(const QString& text) {
    bool ok = false;
    text.trimmed().toLongLong(&ok);
    return ok;
}

// Applies the dataset's pending changes; the server's text of every refused one is added to `errors` (the
// dataset's own reconcile handler, when it has one, still runs: the data module's messages for PASTA).
// Refused changes stay pending unless that handler drops them.
int applyCollecting(data::ClientDataSet& dataset, QStringList& errors) {
    // The previous handler is copied before it is replaced. The Restore guard puts it back on
    // every return path, and the new lambda calls it through that copy, which lives until the
    // function returns.
    const auto previous = dataset.onReconcileError;
    struct Restore {
        data::ClientDataSet& dataset;
        decltype(dataset.onReconcileError) previous;
        ~Restore() { dataset.onReconcileError = previous; }
    } restore{dataset, previous};
    // With no previous handler, a refused change is skipped, so it stays pending. The return value
    // is the number of refused changes, and callers treat anything above 0 as refused.
    dataset.onReconcileError = [&errors, &previous](const data::ReconcileError& error) {
        errors.append(error.message);
        return previous ? previous(error) : data::ReconcileAction::Skip;
    };
    return dataset.applyUpdates();
}

// The heading comes first, then one server text per line.
RecordResult refused(const QString& what, const QStringList& errors) {
    return {RecordStatus::Refused, what + QLatin1Char('\n') + errors.join(QLatin1Char('\n'))};
}

RecordResult locked() {
    return {RecordStatus::Locked, msg::MesBloqueado};
}

} // namespace

// None, and any mode not listed, falls through to an empty text.
QString editModeText(EditMode mode) {
    switch (mode) {
    case EditMode::Incluir:
        return QStringLiteral("Incluir");
    case EditMode::Editar:
        return QStringLiteral("Editar");
    case EditMode::None:
        break;
    }
    return {};
}

// The document dataset is created here and owned through `m_document`; the processes dataset is
// only pointed to.
DocumentRecord::DocumentRecord(fb::Connection& connection, data::ClientDataSet& processes)
    : m_connection(connection), m_processes(&processes),
      m_document(std::make_unique<data::ClientDataSet>(connection, DocumentQuery)) {}

DocumentRecord::~DocumentRecord() = default;

// The dataset is closed before its parameters change. A unit or group that is not a number is
// bound as null, so the equality test matches no row. For example, a blank unit yields an empty
// dataset rather than a query error.
void DocumentRecord::openDocument(const QString& unit, const QString& process, const QString& group) {
    m_document->close();
    m_document->setParam(QStringLiteral("refmes"), refmes.trimmed());
    m_document->setParam(QStringLiteral("id_Sub"), subFolder.id);
    // A unit being typed may be blank: it names no document rather than failing the query.
    m_document->setParam(QStringLiteral("id_ges"), isNumber(unit) ? QVariant(unit.trimmed()) : QVariant());
    m_document->setParam(QStringLiteral("processo"), process.trimmed());
    m_document->setParam(QStringLiteral("id_gru"), isNumber(group) ? QVariant(group.trimmed()) : QVariant());
    m_document->open();
}

// A row being inserted counts even though it is not yet saved; otherwise a non-negative `recNo`
// means there is a current row. An inactive dataset never has one.
bool DocumentRecord::hasDocument() const {
    return m_document->active() &&
           (m_document->state() == data::ClientDataSet::State::Insert || m_document->recNo() >= 0);
}

DocumentFields DocumentRecord::fields() const {
    DocumentFields f;
    if (!hasDocument()) return f;
    f.credor = m_document->asString(QStringLiteral("CREDOR"));
    f.valor = m_document->asFloat(QStringLiteral("VALOR"));
    f.datdoc = m_document->value(QStringLiteral("DATDOC")).toDate();
    f.titulo = m_document->asString(QStringLiteral("TITULO"));
    f.historico = m_document->asString(QStringLiteral("HISTORICO"));
    return f;
}

// Both datasets count. A change that has been posted but not applied (`changeCount`) counts as
// much as an open insert or edit.
bool DocumentRecord::isEditing() const {
    return m_document->state() == data::ClientDataSet::State::Insert ||
           m_document->state() == data::ClientDataSet::State::Edit || m_document->changeCount() > 0 ||
           m_processes->state() == data::ClientDataSet::State::Insert ||
           m_processes->state() == data::ClientDataSet::State::Edit || m_processes->changeCount() > 0;
}

bool DocumentRecord::isNew() const {
    return editMode == EditMode::Incluir && isEditing();
}

// The proposed code comes from the sub-folder description's initial. The unit starts at "0". A
// PASTA row is appended first and then the ACERVO row, both pending. If the document dataset is
// not open, it is opened with a blank unit, which finds no rows, just so it can append. The key
// taken here is replaced at save.
QString DocumentRecord::Incluir() {
    editMode = EditMode::Incluir;
    const QString proposed = NextProcessCode(m_connection, codeInitial(subFolder.description));
    currentUnit = QStringLiteral("0");
    currentGroup = DefaultGroup;

    if (!m_processes->active()) m_processes->open();
    m_processes->append();
    m_processes->setValue(QStringLiteral("PROCESSO"), proposed);
    m_processes->setValue(QStringLiteral("ID_GES"), 0);
    m_processes->setValue(QStringLiteral("ID_SUB"), subFolder.id);
    m_processes->setValue(QStringLiteral("REFMES"), refmes.trimmed());

    if (!m_document->active()) openDocument(QString(), QString(), DefaultGroup);
    const QString month = refmes.trimmed();
    m_document->append();
    m_document->setValue(QStringLiteral("ID_ACE"), nextDocumentId(m_connection));
    m_document->setValue(QStringLiteral("REFMES"), month);
    m_document->setValue(QStringLiteral("ID_SUB"), subFolder.id);
    m_document->setValue(QStringLiteral("ID_SUBPAS"), 0);
    m_document->setValue(QStringLiteral("ID_GES"), 0);
    m_document->setValue(QStringLiteral("ID_GRU"), DefaultGroup.toInt());
    m_document->setValue(QStringLiteral("ID_TIP"), 0);
    m_document->setValue(QStringLiteral("ID_CRE"), 1);
    m_document->setValue(QStringLiteral("TITULO"), proposed);
    m_document->setValue(QStringLiteral("DESCRICAO"), subFolder.description);
    m_document->setValue(QStringLiteral("VALOR"), 0.0);
    // For example, "03/2024" gives 1 March 2024 as the default document date.
    m_document->setValue(QStringLiteral("DATDOC"),
                         QDate::fromString(QStringLiteral("01/") + month, QStringLiteral("dd/MM/yyyy")));
    m_document->setValue(QStringLiteral("DATINC"), today());
    m_document->setValue(QStringLiteral("EMPENHO"), QString());
    m_document->setValue(QStringLiteral("DOTACAO"), QString());
    m_document->setValue(QStringLiteral("ELEMENTO"), QString());
    m_document->setValue(QStringLiteral("CAMINHO"), monthFolder(documentRoot, month));
    return proposed;
}

// The lock is tested first. Only a saved current document can be edited; the PASTA row is edited
// too when the grid has a current row.
RecordResult DocumentRecord::Editar() {
    if (yearLocked) return locked();
    if (!m_document->active() || m_document->recNo() < 0)
        return {RecordStatus::NoDocument, QStringLiteral("Documento não encontrado para este processo!")};
    editMode = EditMode::Editar;
    if (m_processes->active() && m_processes->recNo() >= 0) m_processes->edit();
    m_document->edit();
    return {};
}

RecordResult DocumentRecord::Gravar(const DocumentFields& fields, const QString& unitField) {
    if (yearLocked) return locked();
    if (!hasDocument())
        return {RecordStatus::NoDocument, QStringLiteral("Documento não encontrado para este processo!")};
    const bool creating = editMode == EditMode::Incluir;

    // A new process row in insert state has no `recNo` yet, so it is accepted; anything else needs
    // a current PASTA row.
    if (m_processes->state() != data::ClientDataSet::State::Insert && m_processes->recNo() < 0)
        return {RecordStatus::NoDocument, QStringLiteral("Processo não encontrado!")};
    // The creditor text is also written as the process's DESCRICAO.
    m_processes->setValue(QStringLiteral("DESCRICAO"), fields.credor);

    m_document->setValue(QStringLiteral("CREDOR"), fields.credor);
    m_document->setValue(QStringLiteral("VALOR"), fields.valor);
    m_document->setValue(QStringLiteral("DATDOC"), fields.datdoc);
    m_document->setValue(QStringLiteral("HISTORICO"), fields.historico);

    QStringList errors;
    if (!creating) {
        // An existing document keeps its code: its folder, its PASTA row and the archive's look-up by title
        // all hang on it.
        if (applyCollecting(*m_document, errors) > 0 || applyCollecting(*m_processes, errors) > 0)
            return refused(QStringLiteral("Não foi possível gravar o documento:"), errors);
        editMode = EditMode::None;
        // The saved document stays the current one (not the unit and process the month was opened on).
        currentUnit = m_document->asString(QStringLiteral("ID_GES")).trimmed();
        currentProcess = m_document->asString(QStringLiteral("PROCESSO")).trimmed();
        currentGroup = DefaultGroup;
        return {};
    }

    const QString title = fields.titulo.trimmed();
    m_document->setValue(QStringLiteral("TITULO"), title);
    // For sub-folders numbered at save, the typed title is not checked as a code, because a new
    // code replaces it.
    const bool numbered = numbersAtSave(subFolder.description);
    if (!numbered) {
        if (const QString problem = newProcessCodeProblem(title); !problem.isEmpty())
            return {RecordStatus::InvalidCode, problem};
    }
    {
        // The duplicate test covers every PASTA row with this code, whatever its month or
        // sub-folder, and it checks the typed title.
        data::ClientDataSet existing(m_connection,
                                     QStringLiteral("Select * from PASTA where processo=:processo "));
        existing.setParam(QStringLiteral("processo"), title);
        existing.open();
        if (!existing.isEmpty()) return {RecordStatus::DuplicateProcess, msg::ProcessoExistente};
    }

    // When numbered, the code proposed by Incluir is dropped and a fresh one is drawn now.
    const QString code = numbered ? NextProcessCode(m_connection, codeInitial(subFolder.description)) : title;
    currentProcess = code;
    currentUnit = unitField.trimmed().isEmpty() ? QStringLiteral("0") : unitField.trimmed();
    currentGroup = DefaultGroup;
    m_processes->setValue(QStringLiteral("PROCESSO"), code);
    m_processes->setValue(QStringLiteral("ID_GES"), currentUnit);
    // The key is read again at save, so rows added since Incluir are counted.
    m_document->setValue(QStringLiteral("ID_ACE"), nextDocumentId(m_connection));
    m_document->setValue(QStringLiteral("PROCESSO"), code);
    // The title carries the process code: the archive finds the document's folder by it.
    m_document->setValue(QStringLiteral("TITULO"), code);
    m_document->setValue(QStringLiteral("ID_GES"), currentUnit);

    if (applyCollecting(*m_document, errors) > 0 || applyCollecting(*m_processes, errors) > 0)
        return refused(QStringLiteral("Não foi possível gravar o documento:"), errors);
    editMode = EditMode::None;
    // The new rows are read back as the database holds them, so later edits and deletions find them.
    m_processes->refresh();
    m_processes->fetchAll();
    // Moves the grid to the saved process and unit; when no row matches, the grid stays on the
    // last row.
    for (int row = 0; row < m_processes->recordCount(); ++row) {
        m_processes->moveTo(row);
        if (m_processes->asString(QStringLiteral("PROCESSO")).trimmed() == code &&
            m_processes->asString(QStringLiteral("ID_GES")).trimmed() == currentUnit)
            break;
    }
    // The document dataset is reopened on the saved unit, code and group, which makes the new row
    // the current document.
    openDocument(currentUnit, code, currentGroup);
    return {};
}

// Does nothing when nothing is pending; otherwise both datasets drop their pending changes.
void DocumentRecord::Cancelar() {
    if (!isEditing()) return;
    if (m_document->active()) m_document->cancelUpdates();
    if (m_processes->active()) m_processes->cancelUpdates();
}

// The checks run in order: lock, confirmation, then unsaved new document. The page files are
// deleted before any row, so a row refused afterwards leaves those pages already gone.
RecordResult DocumentRecord::Excluir(const QString& folder, const QStringList& pages,
                                     const std::function<bool()>& confirm) {
    if (yearLocked) return locked();
    if (!confirm()) return {RecordStatus::NotConfirmed, {}};
    // A new document not saved yet has no files and no rows: the pages listed belong to the document
    // chosen before, which stays whole.
    if (isNew()) {
        Cancelar();
        return {};
    }
    // A page that cannot be deleted is skipped without a message, as the operator expects the rest gone.
    deletePages(folder, pages);

    QStringList errors;
    // Any pending edit is dropped first, so unsaved field changes are not written just before the
    // row is removed.
    if (m_document->active() && m_document->state() != data::ClientDataSet::State::Insert)
        m_document->cancel();
    if (m_document->active() && m_document->recNo() >= 0) {
        m_document->remove();
        if (applyCollecting(*m_document, errors) > 0)
            return refused(QStringLiteral("Não foi possível excluir o documento:"), errors);
    }
    // The PASTA row is removed only after the ACERVO deletion was taken or there was no document
    // row.
    if (m_processes->active()) {
        m_processes->cancel();
        if (m_processes->recNo() >= 0) {
            m_processes->remove();
            if (applyCollecting(*m_processes, errors) > 0)
                return refused(QStringLiteral("Não foi possível excluir o processo:"), errors);
        }
    }
    return {};
}

RecordResult DocumentRecord::DeletarPaginas(const QString& folder, const QStringList& pages,
                                            const std::function<bool()>& confirm) {
    if (yearLocked) return locked();
    if (!confirm()) return {RecordStatus::NotConfirmed, {}};
    // A page that cannot be deleted is skipped without a message.
    deletePages(folder, pages);
    return {};
}

// `deletePages` returns the entries it could not delete, so an empty list means the page is gone.
bool DocumentRecord::DeletePage(const QString& folder, const QString& entry) {
    return deletePages(folder, {entry}).isEmpty();
}

// A code is proposed only while a new document is being included in a sub-folder not numbered at
// save, with a current row and a valid date. Only TITULO is set; PROCESSO is written at Gravar.
QString DocumentRecord::ProposeDailyCode(const QDate& documentDate) {
    if (editMode != EditMode::Incluir || numbersAtSave(subFolder.description) || !hasDocument() ||
        !documentDate.isValid())
        return {};
    const QString code = DailyProcessCode(m_connection, codeInitial(subFolder.description), documentDate);
    m_document->setValue(QStringLiteral("TITULO"), code);
    return code;
}

} // namespace capture
