#pragma once

#include "data/clientdataset.h"
#include "platform/folderattributes.h"

#include <QString>
#include <QVariant>

// Month protection: the periods of the fiscal year (EXERCICIO rows: the year itself and its months) are
// closed or reopened, and a folder on disk hidden or shown. A closed year locks the capture of documents of
// that year ("Mês Bloqueado !"). Closing needs nothing; reopening needs the password. Rows are only edited,
// never created or deleted. Each operation works on the current row of a cache over EXERCICIO and is
// written at once.
namespace protection {

inline const QString Password = QStringLiteral("857");
inline const QString PasswordCaption = QStringLiteral("Autenticação");
inline const QString PasswordPrompt = QStringLiteral("Informe sua senha:");

// The year's periods in MESANO order: "Select * from EXERCICIO where mesano containing '2013' order by
// mesano ".
QString ListQuery(const QString& year);

// The folder the screen hides and shows: the program's own folder + "P031\" + the year. Its name is fixed,
// whatever the entity.
QString ProtectedFolder(const QString& year);

// "S" closed, "N" open; anything else (empty, null) counts as closed.
bool IsClosed(const QVariant& situacao);
// "S" hidden, "N" shown; anything else counts as hidden.
bool IsHidden(const QVariant& protecao);

struct Result {
    enum Status {
        Changed,       // written
        Unchanged,     // already so: nothing to write
        WrongPassword, // nothing changed
        Refused,       // the server refused the change (message): the row is as the database has it
    } status = Unchanged;
    QString message;
};

// SITUACAO := "S" (when open).
Result ClosePeriod(data::ClientDataSet& cds);
// SITUACAO := "N" (when closed), only with the right password.
Result ReopenPeriod(data::ClientDataSet& cds, const QString& password);

struct HideResult {
    Result flag;
    platform::FolderAttributeResult folder;
};
// Switches PROTECAO: a hidden period is shown (the folder's attributes cleared, "N"), a shown one hidden
// ("S", the folder read-only, hidden, system and archive). The flag changes whatever happens to the folder
// (a missing folder changes only the flag).
HideResult ToggleHidden(data::ClientDataSet& cds, const QString& folder);

} // namespace protection
