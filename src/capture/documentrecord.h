#pragma once

#include "capture/captureflow.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace data {
class ClientDataSet;
}
namespace fb {
class Connection;
}

// The document being registered on the capture screen: its ACERVO row and the PASTA row of its process,
// edited in client-side datasets and written when saved, and the page files its deletion removes.
namespace capture {

enum class EditMode { None, Incluir, Editar };
// "Incluir", "Editar" or "".
QString editModeText(EditMode mode);

// The document's editable fields as the screen holds them.
struct DocumentFields {
    QString credor;    // "Descrição "
    double valor = 0;  // "Valor"
    QDate datdoc;      // "Data Doc."
    QString titulo;    // "Processo"
    QString historico; // "Detalhes"
};

enum class RecordStatus {
    Done,
    Locked,           // the fiscal year is closed: "Mês Bloqueado !"
    NotConfirmed,     // the operator answered No
    NoDocument,       // no ACERVO row to work on
    DuplicateProcess, // "Processo já existente!"
    InvalidCode,      // the process code cannot name a document folder
    Refused,          // the database refused a change; the message carries its text
};

struct RecordResult {
    RecordStatus status = RecordStatus::Done;
    QString message; // what to tell the operator; empty for Done and NotConfirmed
    bool ok() const { return status == RecordStatus::Done; }
};

class DocumentRecord {
public:
    static inline const QString DocumentQuery =
        QStringLiteral("Select * from ACERVO where refmes=:refmes and id_Sub=:id_Sub and id_ges=:id_ges and "
                       "processo=:processo "
                       "and id_gru=:id_gru order by id_ges,processo");

    // `processes` is the process grid's dataset over PASTA; it outlives the record.
    DocumentRecord(fb::Connection& connection, data::ClientDataSet& processes);
    ~DocumentRecord();
    DocumentRecord(const DocumentRecord&) = delete;
    DocumentRecord& operator=(const DocumentRecord&) = delete;

    // The screen's state the operations read and write.
    QString documentRoot;
    QString refmes;
    SubFolder subFolder;
    bool yearLocked = false;
    EditMode editMode = EditMode::None;
    QString currentUnit;
    QString currentProcess;
    QString currentGroup;
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    data::ClientDataSet& document() { return *m_document; }
    data::ClientDataSet& processes() { return *m_processes; }

    // Reopens the document dataset on the document of the month and sub-folder with this unit, process and
    // group. A blank or non-numeric unit finds no document.
    void openDocument(const QString& unit, const QString& process, const QString& group);
    // True when the document dataset holds a row (saved, or new and not yet saved).
    bool hasDocument() const;
    // The current row's fields (empty ones when there is none).
    DocumentFields fields() const;
    // True while a new document or changes to one wait to be saved.
    bool isEditing() const;
    // True while the document is new and has never been saved.
    bool isNew() const;

    // "&Incluir": proposes the new process's code, starts a PASTA and an ACERVO row (pending until saved)
    // and returns the proposal. Throws ConversionError when the highest code of the initial is not numbered.
    QString Incluir();
    // "&Alterar": puts the current PASTA and ACERVO rows into edit.
    RecordResult Editar();
    // "Gravar": writes `fields` and the screen's unit field. A new document gets its final process code,
    // key and unit here. Nothing refused is lost: refused changes stay pending and the result says why.
    RecordResult Gravar(const DocumentFields& fields, const QString& unitField);
    // "Cancelar": drops the pending ACERVO and PASTA changes. Folders and files are untouched.
    void Cancelar();
    // "&Excluir": after `confirm`, deletes the document's page files (`pages` of `folder`), its ACERVO row
    // and the process's PASTA row. The folder stays.
    RecordResult Excluir(const QString& folder, const QStringList& pages,
                         const std::function<bool()>& confirm);
    // "&Deletar Páginas": after `confirm`, deletes the page files only.
    RecordResult DeletarPaginas(const QString& folder, const QStringList& pages,
                                const std::function<bool()>& confirm);
    // The Delete key on the page list: deletes one page file, without question or lock test. False when it
    // could not be deleted.
    static bool DeletePage(const QString& folder, const QString& entry);

    // Enter in "Data Doc.": while a new document of a sub-folder that is not numbered at save is being made,
    // the day's next code becomes its "Processo" (TITULO) and is returned; empty otherwise.
    QString ProposeDailyCode(const QDate& documentDate);

private:
    fb::Connection& m_connection;
    data::ClientDataSet* m_processes;
    std::unique_ptr<data::ClientDataSet> m_document;
};

} // namespace capture
