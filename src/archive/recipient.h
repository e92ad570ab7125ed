#pragma once

#include "pages/pagetopdf.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// The recipient folder where the archive query collects pages, as copies or one-page PDFs, and the merge
// of its PDFs through pdftk. Paths keep their Windows form; they are mapped only at each file call.
namespace archive {

inline const QString RecipientFolder = QStringLiteral("C:\\ZELGED\\ARQUIVOS\\");
inline const QString MergeFolder = QStringLiteral("C:\\ZELGED\\ARQUIVOS\\UNIFICADOS\\");
inline const QString RecipientMasks = QStringLiteral("*.PDF;*.JPG");
// Where an existing merge output is moved so that its pages join the merge.
inline const QString MovedOutputName = QStringLiteral("P0000000_0000.pdf");

// "Enviar como PDF" checked: pages become one-page PDFs; unchecked: pages are copied as they are.
enum class SendMode { Pdf, Copy };

// The recipient folder's entries ("*.PDF;*.JPG", names as stored, ordered without regard to case). The
// folder is made when it is missing; empty when it cannot be.
QStringList recipientEntries();
// Makes the recipient folder when it is missing; false when it still does not exist.
bool ensureRecipientFolder();
// RecipientFolder + entry.
QString recipientFile(const QString& entry);

// The page name of a page file's path: what follows its last "\" (or "/"), trimmed. The whole name is
// kept, however long the process code that names it.
QString pageName(const QString& pageFile);
// The page name up to its first ".", trimmed: P0000123_0001.jpg -> P0000123_0001.
QString pageBaseName(const QString& pageName);

// Sends the page `entry` of the document folder to the recipient folder. PDF mode: PageToPdf into
// <base name>.pdf (`keepExisting` keeps a PDF already there); throws pages::PdfError when the page cannot be
// read. Copy mode: when the page exists, an older copy of that name is replaced. Returns true when a file was
// written.
bool sendPage(const QString& documentFolder, const QString& entry, SendMode mode, bool keepExisting);

// The file "Excluir" and "Exc.Todos" remove for a recipient entry: the entry cut before its first "."
// followed by `extension` (".pdf"/".PDF" in PDF mode, ".jpg" in copy mode).
QString deletionTarget(const QString& entry, const QString& extension);
// "Excluir": deletes the entry's target when it exists; true when a file was deleted.
bool deleteRecipientEntry(const QString& entry, SendMode mode);
// "Exc.Todos": as many rounds as the folder had entries, each deleting the first entry's target when it
// exists. An entry whose target does not exist stops the deletions (it stays first). `except` (a Windows or
// native path) is never deleted. Returns the number of files deleted.
int DeleteRecipientFiles(SendMode mode, const QString& except = {});

// The creditor part of the merged file's name: trimmed, blanks -> "_", the characters ?/\><*:"| removed.
QString creditorPart(const QString& credor);
// The proposed name of the merged file: "UG" + unit left-padded to 2 digits + "_" + title + "_" + creditor.
QString proposedMergeName(const QString& unit, const QString& title, const QString& credor);

// The recipient entries handed to the merge, as "c:\ZELGED\ARQUIVOS\<entry>": every entry except the
// document's own "<title>.pdf".
QStringList mergeInputs(const QStringList& entries, const QString& title);
// The merge program's arguments: the inputs, "cat", "output", the output file.
QStringList mergeArguments(const QStringList& inputs, const QString& output);

struct MergeResult {
    enum class Status {
        Merged,      // the output exists; the recipient PDFs were deleted
        NothingToDo, // no input; nothing changed
        NotMoved,    // the existing output could not be moved aside; nothing changed
        NotStarted,  // the merge program could not be started; the recipient folder was kept
        Failed,      // the merge program ended with an error or wrote no output; the folder was kept
    };
    Status status;
    QString message; // Portuguese text for the operator; empty when merged
    bool ok() const { return status == Status::Merged; }
};

// Merges the recipient PDFs into `output` (Windows or native path; ".pdf" is added when it has no
// extension). An existing output is first moved into the recipient folder under a free name that sorts
// first, so its pages come first and it is never lost. The recipient PDFs are deleted only after the merge
// program ended well and the output exists. `pump` runs between steps to keep the windows painted.
MergeResult MergeRecipientPdfs(QString output, const QString& title, const std::function<void()>& pump = {});

} // namespace archive
