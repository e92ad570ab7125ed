#pragma once

#include <QChar>
#include <QDate>
#include <QString>

#include <stdexcept>

namespace fb {
class Connection;
}

// Codes of processes created on the capture screen: the next free code of an initial, and the code of the
// day's next document.
namespace capture {

// A code read from the database does not hold the number its rule expects; the operation stops.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString& text);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The initial of new codes of a sub-folder: "F" for descriptions beginning "FAT", "O" for those beginning
// "O", the description's own first character otherwise. Upper case as stored.
QChar codeInitial(const QString& subFolderDescription);

// True when the sub-folder numbers its processes by NextProcessCode at save (descriptions "FAT..." and
// "O..."); the others take the code from the document's "Processo" field.
bool numbersAtSave(const QString& subFolderDescription);

// `initial` followed by one more than the number in characters 2 to 8 of the highest PASTA code beginning
// with it, left-padded with "0" to seven digits (a longer number is kept whole): O0000041 -> O0000042; with
// no such code, initial + "0000001". Throws ConversionError when those characters are not a number.
QString NextProcessCode(fb::Connection& connection, QChar initial);

// The next code of the day: prefix = `initial` + the document date as MMDD; with no PASTA code beginning
// with the prefix, prefix + "001"; otherwise the highest such code p of length L gives prefix + (the number
// from character 6 of p on, plus 1, left-padded with "0" to L - 5 digits): D0420009 -> D0420010,
// D042012 -> D042013. Throws ConversionError when that part of p is not a number.
QString DailyProcessCode(fb::Connection& connection, QChar initial, const QDate& documentDate);

} // namespace capture
