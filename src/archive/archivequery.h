#pragma once

#include <QString>
#include <QVariant>

// The archive query's rules without widgets: the SQL its filter fields build, the page folder of a result
// row and the row's kind letter.
namespace archive {

// The query of the screen's creation, before any filter applies (with its trailing blank).
inline const QString UnfilteredQuery = QStringLiteral("SELECT * FROM ACERVO ");
// The sub-folder entry meaning "every sub-folder" and the unit text meaning "every unit".
inline const QString AllSubFolders = QStringLiteral("0");
inline const QString AllUnits = QStringLiteral("GOVERNO");
// The value field's text while it holds no value.
inline const QString NoValue = QStringLiteral("0,00");

// The filter fields' texts as the screen shows them.
struct ArchiveFilters {
    QString subFolderKey;    // key of the shown sub-folder
    QString month;           // "só Mês": "   " or "01".."12"
    QString year;            // the main window's year box
    QString unitText;        // the shown unit's description ("GOVERNO": no unit filter)
    QString unitKey;         // the shown unit's key
    QString credor;          // "Credor"
    QString empenho;         // "Só Empenho"
    QString processo;        // "Só Processo/Nº de Licitação/Talão"
    QString valor = NoValue; // "Só Valor", as shown ("1234,50")
    QString dotacao;         // "Só Dotação"
    QString elemento;        // "Só Elemento"
    QString conta;           // "Só Conta Bancária"
    QString chequeEditText = QStringLiteral("   .   "); // "Só Cheque" with its mask's "." and blanks
    QString parte;                                      // "Só Parte Histórico"
};

// A value as the archive shows it ("0.00"): two decimals, Brazilian separator, no thousands grouping.
QString formatValue(double value);

// The query text: lines joined with "\n", every value trimmed and quoted. The first line always filters
// CREDOR with CONTAINING, so rows without a creditor never show.
QString ArchiveQueryText(const ArchiveFilters& filters);

// What a bank account is searched as in the history: "Con " + the account without "-" and ".", trimmed,
// left-padded with "0" to 10 characters.
QString bankAccountMarker(const QString& account);

// The page folder of a result row: "C:\ZELGED\<entity>\<year>\<month>\<unit>\<title>\1", or the same below
// "\\<host>\ZELGED\" whenever a database server is configured (`serverPrefix` is lbip: host + ":" or
// empty). Year and month come from REFMES "MM/YYYY".
QString documentFolder(const QString& serverPrefix, const QString& entity, const QString& refmes,
                       const QString& unit, const QString& title);

// The "TP" column: "O" for a row with a commitment, else "E" for a payment process ("P…"), else "O".
QString tp(const QVariant& empenho, const QString& processo);

} // namespace archive
