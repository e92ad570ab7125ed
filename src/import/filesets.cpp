/*
 * Builds the month's file masks for the two export formats, lists a folder's matching names as an
 * import list, and reads each name's kind so that a list where two files feed one loader can be
 * refused. simFileMask and sagresFileMask give the masks importList filters with, and simType and
 * sagresKind classify a name. simSameKind and sagresSameKind share one template that stops at the
 * first repeated kind, and sameKindRefusal turns that pair into the operator's message.
 */
#include "import/filesets.h"

#include "platform/winpath.h"

#include <QHash>

#include <algorithm>

namespace importer {

QString simFileMask(const QString& mm, const QString& yyyy) {
    // Each row is a two-letter prefix and an extension, kept in this order in the joined mask. For
    // mm "03" and yyyy "2024" the first entry is "CP202403*.DCD": year before month, unlike the
    // SAGRES mask.
    static const char* const kPatterns[][2] = {{"CP", "DCD"}, {"XD", "DCD"}, {"NE", "DCD"}, {"TR", "DCR"},
                                               {"TX", "DCR"}, {"LT", "LCO"}, {"DL", "LCO"}, {"NP", "DCD"},
                                               {"UG", "BAS"}, {"LI", "LCO"}};
    QStringList masks;
    for (const auto& p : kPatterns)
        masks << QLatin1String(p[0]) + yyyy + mm + QStringLiteral("*.") + QLatin1String(p[1]);
    return masks.join(QLatin1Char(';'));
}

QString sagresFileMask(const QString& mm, const QString& yyyy) {
    return QStringLiteral("??????") + mm + yyyy + QStringLiteral("*.TXT");
}

QStringList importList(const QString& folder, const QString& mask) {
    QStringList names;
    for (const QString& entry : platform::entryList(folder, mask)) {
        const QString name = entry.trimmed();
        // The test runs after trimming, so only inner blanks drop a name; outer blanks are removed
        // and the name is kept.
        if (!name.contains(QLatin1Char(' '))) names << name;
    }
    // The sort is stable, so names that differ only in letter case keep the order entryList
    // returned them in.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

SimType simType(const QString& fileName) {
    // The SIM export writes upper-case names; a copy renamed to lower case on the way is still the same file.
    const QString type = fileName.left(2).toUpper();
    static const QList<QPair<QString, SimType>> kTypes = {
        {QStringLiteral("CP"), SimType::CP}, {QStringLiteral("XD"), SimType::XD},
        {QStringLiteral("NE"), SimType::NE}, {QStringLiteral("TR"), SimType::TR},
        {QStringLiteral("TX"), SimType::TX}, {QStringLiteral("LT"), SimType::LT},
        {QStringLiteral("DL"), SimType::DL}, {QStringLiteral("NP"), SimType::NP},
        {QStringLiteral("UG"), SimType::UG}, {QStringLiteral("LI"), SimType::LI}};
    for (const auto& [code, t] : kTypes)
        if (type == code) return t;
    return SimType::Unknown;
}

SagresKind sagresKind(const QString& fileName) {
    // Index 12 comes just after the six wildcard characters plus MM and YYYY (6 + 2 + 4). The
    // comparison is case-sensitive, and the last two tests include a lower-case ".txt", so
    // "Pagamentos.TXT" falls through to the prefix tests.
    if (fileName.mid(12, 12) == QLatin1String("Fornecedores")) return SagresKind::Suppliers;
    if (fileName.mid(12, 8) == QLatin1String("Empenhos")) return SagresKind::Commitments;
    if (fileName.mid(12, 17) == QLatin1String("ItemPagamento.txt")) return SagresKind::PaymentItems;
    if (fileName.mid(12, 14) == QLatin1String("Pagamentos.txt")) return SagresKind::Payments;
    // The prefix tests are reached only when none of the fixed texts at index 12 matched.
    const QString first = fileName.left(2);
    if (first == QLatin1String("LI")) return SagresKind::Procurements;
    if (first == QLatin1String("LT")) return SagresKind::ProcurementNames;
    if (first == QLatin1String("DL")) return SagresKind::ProcurementAllocations;
    return SagresKind::Unknown;
}

namespace {

template <typename Kind>
QStringList firstTwins(const QStringList& list, Kind (*kindOf)(const QString&),
                       std::initializer_list<Kind> skip) {
    // Keys are the enum's int value, so one map type serves both enums; each key holds the first
    // name seen of that kind.
    QHash<int, QString> seen;
    for (const QString& name : list) {
        const Kind kind = kindOf(name);
        if (std::find(skip.begin(), skip.end(), kind) != skip.end()) continue;
        const auto it = seen.constFind(int(kind));
        // The result is the earlier file and the current one, in list order; any later repeats are
        // not looked at.
        if (it != seen.constEnd()) return {*it, name};
        seen.insert(int(kind), name);
    }
    return {};
}

} // namespace

QStringList simSameKind(const QStringList& list) {
    // UG and Unknown names may repeat in the list without producing a pair.
    return firstTwins(list, &simType, {SimType::UG, SimType::Unknown});
}

QStringList sagresSameKind(const QStringList& list) {
    return firstTwins(list, &sagresKind, {SagresKind::Unknown});
}

// value() returns an empty string for a missing index, so a short or empty pair still formats.
QString sameKindRefusal(const QStringList& pair) {
    return QStringLiteral(
               "Há dois arquivos do mesmo tipo para o mês na pasta: %1 e %2. O segundo substituiria "
               "ou duplicaria o que o primeiro grava. Deixe na pasta só o arquivo certo e importe de "
               "novo.")
        .arg(pair.value(0), pair.value(1));
}

} // namespace importer
