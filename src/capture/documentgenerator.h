#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace fb {
class Connection;
}

// The document rows of imported processes: one ACERVO row per PASTA process of a month and sub-folder,
// made the first time that month and sub-folder is opened on the capture screen.
namespace capture {

// The document description written for the sub-folders whose processes are imported; empty for the others.
QString importedDescription(int subFolderId);

// True when the month holds imported processes of the sub-folder (PASTA rows).
bool hasImportedProcesses(fb::Connection& connection, const QString& refmes, int subFolderId);

// How generation reports its progress (the capture screen shows the processing dialog).
struct GenerationProgress {
    std::function<void(int total)> started;          // before the first process
    std::function<void(const QString& key)> stepped; // after each document made ready, with its process
    std::function<void()> finished;                  // after the last process
};

struct GenerationResult {
    bool generated = false; // false when the month and sub-folder already had documents (or no kind to make)
    int created = 0;        // rows the database took
    QStringList refused;    // "<process>: <server text>" for each row the database refused
    // Where the screen starts: the unit, the first three characters of the process, and the group.
    QString currentUnit;
    QString currentProcess;
    QString currentGroup;
};

// Creates the missing ACERVO rows of the month's imported processes of `subFolderId` (1 payments,
// 2 receipts, 3 tenders) when no ACERVO row exists yet for that month and sub-folder; rows already present
// for a process (by month, title and unit) are left alone. A row the database refuses does not stop the
// others; it is listed in the result. `today` is the registration date written.
GenerationResult GenerateDocuments(fb::Connection& connection, const QString& documentRoot,
                                   const QString& refmes, int subFolderId, const QDate& today,
                                   const GenerationProgress& progress = {});

} // namespace capture
