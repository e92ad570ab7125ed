#pragma once

#include <QList>
#include <QString>

#include <stdexcept>

struct Session;

// Shared vocabulary of the court-of-accounts loaders (SIM and SAGRES): what a run receives, how it reports
// while it works, and how it fails. Nothing here shows UI; the import screen and `zelged-admin import`
// decide how to show what the loaders report.
namespace importer {

// The inputs of one import run, as the import screen fixes them before it starts the loaders.
struct RunInputs {
    QString refmes;     // reference month MM/AAAA typed on the screen
    QString year;       // the year of that month (characters 4-7)
    QString yearDigit;  // the selected fiscal year from its fourth character on (its last digit)
    QString exercicio;  // the selected fiscal year, four digits
    QString lbnossa;    // import-variant flag, "S" or "N"
    QString lbdir;      // entity code, such as P231
    QString folder;     // the chosen folder, Windows form
    QString separator;  // between folder and file name: empty for "C:\", "/" for a native folder, else "\"
    QString unitPrefix; // SAGRES only: six-character unit code of the entity, or empty

    // The inputs for month `month` (MM/AAAA) read from `folder`, with the entity, year and flag of `session`.
    static RunInputs make(const QString& month, const Session& session, const QString& folder);

    QString month() const { return refmes.left(2); } // MM
    // folder + separator + name
    QString path(const QString& fileName) const { return folder + separator + fileName; }
};

// Empty when the folder is the root of drive C:, "\" otherwise.
QString separatorFor(const QString& folder);

// The SAGRES unit prefix of an entity: "045001" for P001, "164002" for C162, empty for any other.
QString unitPrefixFor(const QString& entity);

// Where a loader is, for the screen's position indicators. `prefix` names the record type ("NE_L",
// "NP_L ", "NP_L *02.01" ...); `character` and `field` are the character position and field number of the
// line being cut.
struct Position {
    QString prefix;
    int line = 0;
    int character = 0;
    int field = 0;
    bool showFieldInSecond = false; // receipts (TR, TX) also show field and character in the second label
    QString unit;                   // managing unit of the record being loaded (the screen's hidden label)

    QString firstLabel() const;  // prefix + character + "_C" + field
    QString secondLabel() const; // field + "*" + character for receipts, otherwise empty
};

// How the loaders report while they run. Every call comes from the loader's own thread (the user-interface
// thread in the program). The defaults do nothing.
class ImportHost {
public:
    virtual ~ImportHost() = default;
    // A message for the operator (for example a record without managing unit); the run goes on.
    virtual void message(const QString& /*text*/) {}
    // Progress text of the processing dialog ("Importando...NE").
    virtual void status(const QString& /*text*/) {}
    // The entry `index` of the import list is being read (the screen highlights it).
    virtual void fileStarted(int /*index*/, const QString& /*fileName*/) {}
    // Where the loader is; called at a human rate, right before pump().
    virtual void position(const Position& /*position*/) {}
    // Let pending window events run (repaint). Called every few tens of milliseconds, never per character.
    virtual void pump() {}
};

// A failure that ends a run. What earlier files and statements wrote stays in the database; the rows of
// the failing file that were not yet sent are dropped.
class ImportError : public std::runtime_error {
public:
    enum class Kind {
        Conversion, // a date, value or unit code that cannot be read
        File,       // the file cannot be opened or read
        Database,   // the database refused a statement that the run needs
    };

    ImportError(Kind kind, const QString& message, const QString& file = {}, int line = 0,
                const QString& text = {});

    Kind kind() const { return m_kind; }
    QString message() const { return m_message; } // Portuguese, ready to show
    QString file() const { return m_file; }       // file name (without folder), when known
    int line() const { return m_line; }           // 1-based line number, 0 when not inside a file
    QString text() const { return m_text; }       // the offending text of a conversion error

private:
    Kind m_kind;
    QString m_message;
    QString m_file;
    int m_line;
    QString m_text;
};

// What one loader did with one file.
struct FileReport {
    QString fileName;
    QString loader;   // the loader's name, such as "LoadPayments"
    int lines = 0;    // lines read (blank ones included)
    int appended = 0; // rows sent to the database at the end of the file
    int refused = 0;  // of those, rows the database refused (dropped)
    int skipped = 0;  // records left out (other year, no managing unit, repeated procurement line)
    int updated = 0;  // update statements run (procurement descriptions and allocations, payment dates)
};

struct RunSummary {
    QList<FileReport> files;
};

} // namespace importer
