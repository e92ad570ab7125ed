/*
 * Builds the archive search's SQL text from the filter fields. It also supplies helpers for shown
 * values, bank account markers, page folders and the TP letter. Each filter adds its condition
 * only when its field holds something, and the pieces are joined with newlines.
 */
#include "archive/archivequery.h"

#include "data/sqltext.h"

#include <QStringList>

namespace archive {

using data::searchableBlob;
using data::searchableText;
using data::searchValue;
using data::sqlValue;

namespace {
// ACERVO.CREDOR's declared length.
constexpr int kCreditorLength = 100;
} // namespace

QString ArchiveQueryText(const ArchiveFilters& f) {
    QStringList lines;
    // The creditor and history filters find a row whatever the case and accents on either side.
    lines << QStringLiteral("SELECT * FROM ACERVO WHERE ") + searchableText(QStringLiteral("CREDOR"), kCreditorLength) +
                 QStringLiteral(" CONTAINING ") + searchValue(f.credor);
    if (f.subFolderKey.trimmed() != AllSubFolders)
        lines << QStringLiteral(" AND ID_SUB = ") + sqlValue(f.subFolderKey);
    if (!f.month.trimmed().isEmpty())
        lines << QStringLiteral(" AND REFMES= ") + sqlValue(f.month + QLatin1Char('/') + f.year);
    const QString unit = f.unitText.trimmed();
    // The filter is chosen by the unit's text but matched on its key. Pieces added with << become
    // separate lines, which SQL reads as spaces.
    if (unit != AllUnits && !unit.isEmpty()) lines << QStringLiteral(" AND ID_GES = ") << sqlValue(f.unitKey);
    if (!f.empenho.trimmed().isEmpty()) lines << QStringLiteral(" AND EMPENHO = ") << sqlValue(f.empenho);
    if (!f.processo.trimmed().isEmpty())
        lines << QStringLiteral(" AND PROCESSO containing ") + sqlValue(f.processo);
    if (!f.parte.trimmed().isEmpty())
        lines << QStringLiteral(" AND ") + searchableBlob(QStringLiteral("HISTORICO")) + QStringLiteral(" CONTAINING ")
              << searchValue(f.parte);
    if (!f.conta.trimmed().isEmpty())
        lines << QStringLiteral(" AND HISTORICO CONTAINING ") << sqlValue(bankAccountMarker(f.conta));
    // The untouched mask reads "   .   ": only its "." is left once trimmed.
    const QString cheque = f.chequeEditText.trimmed();
    // Any other text is searched as "Che " plus the field, e.g. "123.456" gives "Che 123.456".
    if (cheque.size() != 1)
        lines << QStringLiteral(" AND HISTORICO CONTAINING ") + sqlValue(QStringLiteral("Che ") + cheque);
    if (!f.dotacao.trimmed().isEmpty())
        lines << QStringLiteral(" AND dotacao CONTAINING ") + sqlValue(f.dotacao);
    if (!f.elemento.trimmed().isEmpty())
        lines << QStringLiteral(" AND elemento CONTAINING ") + sqlValue(f.elemento);
    // An emptied value field holds no value either: it must not hide the rows without one.
    const QString valor = f.valor.trimmed();
    if (valor != NoValue && !valor.isEmpty())
        lines << QStringLiteral(" AND valor CONTAINING ") +
                     sqlValue(QString(valor).replace(QLatin1Char(','), QLatin1Char('.')));
    return lines.join(QLatin1Char('\n'));
}

QString formatValue(double value) {
    // Two decimals, a comma for the point, no grouping: 1234.5 gives "1234,50".
    return QString::number(value, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString bankAccountMarker(const QString& account) {
    QString digits = account;
    digits.remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    // "12.345-6" loses its dots and dashes and is padded to ten digits: "Con 0000123456". Longer
    // numbers are kept whole.
    return QStringLiteral("Con ") + digits.trimmed().rightJustified(10, QLatin1Char('0'));
}

QString documentFolder(const QString& serverPrefix, const QString& entity, const QString& refmes,
                       const QString& unit, const QString& title) {
    // Colons are dropped, so "SRV:" gives host SRV. An empty prefix means the local drive.
    const QString host = QString(serverPrefix.trimmed()).remove(QLatin1Char(':')).trimmed();
    // refmes is read as MM/YYYY: two month characters, then the year from index 3.
    const QString year = refmes.mid(3, 4);
    const QString month = refmes.left(2);
    const QString start = host.isEmpty() ? QStringLiteral("C:\\ZELGED\\")
                                         : QStringLiteral("\\\\") + host + QStringLiteral("\\ZELGED\\");
    return start + entity + QLatin1Char('\\') + year + QLatin1Char('\\') + month + QLatin1Char('\\') +
           unit.trimmed() + QLatin1Char('\\') + title.trimmed() + QStringLiteral("\\1");
}

QString tp(const QVariant& empenho, const QString& processo) {
    // A non-blank EMPENHO gives "O". Otherwise a PROCESSO starting with P gives "E", and any other
    // gives "O".
    if (!empenho.isNull() && !empenho.toString().trimmed().isEmpty()) return QStringLiteral("O");
    return processo.startsWith(QLatin1Char('P')) ? QStringLiteral("E") : QStringLiteral("O");
}

} // namespace archive
