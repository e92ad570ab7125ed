#pragma once

#include <QFile>
#include <QString>

namespace importer {

// Reads a Windows-1252 text file line by line; a line ends with CR LF or LF. Throws ImportError (File)
// naming the file and the line when the file cannot be opened or read, or when it is no such text: a CR
// that ends no line (CR-only line ends), a control character such as NUL (a binary or UTF-16 file), or a
// last line that holds text but no line end (a file cut short, perhaps in the middle of an amount).
class LineReader {
public:
    explicit LineReader(const QString& windowsPath);

    // The next line without its end, decoded; false at the end of the file.
    bool next(QString& line);
    int lineNumber() const { return m_line; } // of the line returned last, from 1
    QString fileName() const { return m_name; }

private:
    [[noreturn]] void refuse(const QString& why) const;

    QFile m_file;
    QString m_name;
    int m_line = 0;
};

// The file name of a Windows-form path (after the last "\" or "/").
QString fileNameOf(const QString& windowsPath);

} // namespace importer
