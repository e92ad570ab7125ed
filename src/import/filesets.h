#pragma once

#include <QString>
#include <QStringList>

// The files of a month: the masks the import screens list, the import list built from them, and the kind
// of each listed file.
namespace importer {

// The ten SIM patterns for month `mm` of year `yyyy`, joined with ";" in their fixed order.
QString simFileMask(const QString& mm, const QString& yyyy);

// The SAGRES pattern: "??????" + mm + yyyy + "*.TXT".
QString sagresFileMask(const QString& mm, const QString& yyyy);

// The names of `folder` (Windows form) matching `mask`, trimmed, in ascending name order with letter case
// ignored, without the names that contain a blank.
QStringList importList(const QString& folder, const QString& mask);

// SIM record types, from the first two characters of a file name.
enum class SimType { CP, XD, NE, TR, TX, LT, DL, NP, UG, LI, Unknown };
SimType simType(const QString& fileName);

// SAGRES kinds, from the name as the SAGRES export writes it (letter case matters).
enum class SagresKind {
    Suppliers,              // 12 characters from position 13: "Fornecedores"
    Commitments,            // "Empenhos"
    PaymentItems,           // "ItemPagamento.txt"
    Payments,               // "Pagamentos.txt"
    Procurements,           // "LI..."
    ProcurementNames,       // "LT..."
    ProcurementAllocations, // "DL..."
    Unknown
};
SagresKind sagresKind(const QString& fileName);

// Two files of an import list that one loader would both read (NE202401.DCD and NE202401_OLD.DCD): the
// second would replace or double what the first stored. Empty when no kind has more than one file. SIM
// units files are left out (the run reads only the one with the exact name), and so are files of no kind.
QStringList simSameKind(const QStringList& list);
QStringList sagresSameKind(const QStringList& list);
// The refusal that names the two files.
QString sameKindRefusal(const QStringList& pair);

} // namespace importer
