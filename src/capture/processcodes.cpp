/*
 * Derives codes for new processes from the highest existing PASTA code that begins with a given
 * prefix. codeInitial and numbersAtSave classify a sub-folder by its description. NextProcessCode
 * and DailyProcessCode each run one query through data::ClientDataSet and add one to the numeric
 * part of the code found. toInteger turns a numeric part that does not parse into ConversionError,
 * which ends the caller's operation.
 */
#include "capture/processcodes.h"

#include "data/clientdataset.h"
#include "text/helpers.h"

namespace capture {

namespace {

// The number a code part holds, as the platform's integer conversion reads it.
int toInteger(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok) throw ConversionError(QStringLiteral("'%1' não é um valor inteiro válido").arg(text));
    return value;
}

} // namespace

ConversionError::ConversionError(const QString& text)
    : std::runtime_error(text.toStdString()), m_message(text) {}

QChar codeInitial(const QString& subFolderDescription) {
    // "FAT" is tested before the first character, so "FATURA" gives 'F'; an empty description
    // gives a null QChar.
    if (subFolderDescription.startsWith(QLatin1String("FAT"))) return QLatin1Char('F');
    if (subFolderDescription.startsWith(QLatin1Char('O'))) return QLatin1Char('O');
    return subFolderDescription.isEmpty() ? QChar() : subFolderDescription.at(0);
}

bool numbersAtSave(const QString& subFolderDescription) {
    return subFolderDescription.startsWith(QLatin1String("FAT")) ||
           subFolderDescription.startsWith(QLatin1Char('O'));
}

QString NextProcessCode(fb::Connection& connection, QChar initial) {
    data::ClientDataSet query(
        connection, QStringLiteral("Select MAX(processo) as id_pro from PASTA where processo like :tipo "));
    query.setParam(QStringLiteral("tipo"), QString(initial) + QLatin1Char('%'));
    query.open();
    int number = 1;
    // MAX over no matching rows returns null, so the number stays 1 and the code becomes initial +
    // "0000001".
    if (!query.isNull(QStringLiteral("ID_PRO")))
        number = toInteger(query.asString(QStringLiteral("ID_PRO")).mid(1, 7)) + 1;
    query.close();
    return QString(initial) + PadZeros(QString::number(number), 7);
}

QString DailyProcessCode(fb::Connection& connection, QChar initial, const QDate& documentDate) {
    // On 20 April with initial 'D', the prefix is "D0420".
    const QString prefix = QString(initial) + documentDate.toString(QStringLiteral("MMdd"));
    data::ClientDataSet query(
        connection,
        QStringLiteral("Select processo from PASTA where processo like :tipo order by processo desc"));
    query.setParam(QStringLiteral("tipo"), prefix + QLatin1Char('%'));
    query.open();
    if (query.isEmpty()) return prefix + QStringLiteral("001");
    const QString highest = query.asString(QStringLiteral("PROCESSO"));
    query.close();
    // For "D0420009", mid(5) is "0009"; 9 + 1 = 10, padded to 8 - 5 = 3 digits gives "D0420010".
    const int number = toInteger(highest.mid(5)) + 1;
    return prefix + PadZeros(QString::number(number), int(highest.size()) - 5);
}

} // namespace capture
