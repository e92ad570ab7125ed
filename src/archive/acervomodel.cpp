/*
 * Shows a dataset's rows as a read-only table of five columns, with m_order mapping each grid row
 * to a dataset row. run swaps in a new dataset only once it has opened. fetchMore then grows the
 * grid a packet at a time until a short packet marks the end. With a sort field set, every row is
 * read at once and m_order is stable-sorted by that field. value and data reach a row by moving
 * the dataset's one cursor, so each call leaves it on the row just read.
 */
#include "archive/acervomodel.h"

#include "archive/archivequery.h"

#include <QApplication>
#include <QPalette>

#include <algorithm>
#include <numeric>

namespace {

// Values QVariant cannot order count as equal, so the stable sort keeps them in the server's
// order.
int compareValues(const QVariant& a, const QVariant& b) {
    // Nulls first, as an ascending index puts them.
    if (a.isNull() != b.isNull()) return a.isNull() ? -1 : 1;
    if (a.isNull()) return 0;
    const QPartialOrdering order = QVariant::compare(a, b);
    return order == QPartialOrdering::Less ? -1 : order == QPartialOrdering::Greater ? 1 : 0;
}

} // namespace

AcervoModel::AcervoModel(fb::Connection& connection, QObject* parent)
    : QAbstractTableModel(parent), m_connection(connection) {}

AcervoModel::~AcervoModel() = default;

QString AcervoModel::fieldOf(int column) {
    switch (column) {
    case UG:
        return QStringLiteral("ID_GES");
    case Titulo:
        return QStringLiteral("TITULO");
    case Valor:
        return QStringLiteral("VALOR");
    case Credor:
        return QStringLiteral("CREDOR");
    default:
        return {}; // TP is worked out per row
    }
}

void AcervoModel::run(const QString& sql) {
    // The new dataset is opened before the reset begins, so a query that throws leaves the model
    // and its views untouched.
    auto rows = std::make_unique<data::ClientDataSet>(m_connection, sql);
    rows->open(); // a refused query leaves the grid's rows as they are
    // While a sort field is in force the whole result is read, since the order must cover every
    // row.
    if (!m_sortField.isEmpty() && rows->active()) rows->fetchAll();
    beginResetModel();
    m_rows = std::move(rows);
    m_order.resize(m_rows->recordCount());
    std::iota(m_order.begin(), m_order.end(), 0);
    // A first packet shorter than a packet is the whole result.
    m_complete = !m_sortField.isEmpty() || m_rows->recordCount() < m_rows->packetRecords();
    if (!m_sortField.isEmpty()) sortRows();
    endResetModel();
}

void AcervoModel::close() {
    beginResetModel();
    m_rows.reset();
    m_order.clear();
    m_complete = true;
    endResetModel();
}

QString AcervoModel::commandText() const {
    return m_rows ? m_rows->commandText() : QString();
}

bool AcervoModel::sortByColumn(int column) {
    const QString field = fieldOf(column);
    // False for TP, which has no field, before any query, or when the result lacks the field.
    if (field.isEmpty() || !m_rows || !m_rows->hasField(field)) return false;
    beginResetModel();
    m_sortField = field;
    m_rows->fetchAll();
    m_order.resize(m_rows->recordCount());
    std::iota(m_order.begin(), m_order.end(), 0);
    m_complete = true;
    sortRows();
    endResetModel();
    return true;
}

void AcervoModel::sortRows() {
    // Each key is read once, by dataset row, so the comparator never moves the cursor. m_order
    // must be the identity of the same length on entry.
    QList<QVariant> keys(m_rows->recordCount());
    for (int i = 0; i < keys.size(); ++i) {
        m_rows->moveTo(i);
        keys[i] = m_rows->value(m_sortField);
    }
    std::stable_sort(m_order.begin(), m_order.end(),
                     [&keys](int a, int b) { return compareValues(keys.at(a), keys.at(b)) < 0; });
}

void AcervoModel::setMarkedColumn(int column) {
    m_markedColumn = column;
    // Skipped when empty, where rowCount() - 1 would be -1 and the index invalid.
    if (!m_order.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1), {Qt::BackgroundRole});
}

QVariant AcervoModel::value(int row, const QString& field) const {
    if (!m_rows || row < 0 || row >= m_order.size()) return {};
    // Maps the grid row to the dataset row. This const method still moves the shared cursor.
    m_rows->moveTo(m_order.at(row));
    return m_rows->hasField(field) ? m_rows->value(field) : QVariant();
}

int AcervoModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_order.size());
}

int AcervoModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AcervoModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_order.size()) return {};
    const int column = index.column();
    if (role == Qt::TextAlignmentRole)
        return column == UG || column == Valor ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    if (role == Qt::BackgroundRole && m_markedColumn >= 0)
        return QApplication::palette().brush(column == m_markedColumn ? QPalette::ToolTipBase
                                                                      : QPalette::Window);
    if (role != Qt::DisplayRole) return {};
    if (column == Tp)
        return archive::tp(value(index.row(), QStringLiteral("EMPENHO")),
                           value(index.row(), QStringLiteral("PROCESSO")).toString());
    const QVariant v = value(index.row(), fieldOf(column));
    if (v.isNull()) return QString();
    if (column == Valor) return archive::formatValue(v.toDouble());
    return v.toString().trimmed();
}

QVariant AcervoModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const titles[] = {"UG", "TITULO", "TP", "VALOR", "CREDOR"};
    return section >= 0 && section < ColumnCount ? QLatin1String(titles[section]) : QVariant();
}

Qt::ItemFlags AcervoModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

bool AcervoModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !m_complete && m_rows;
}

void AcervoModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || m_complete || !m_rows || !m_rows->active()) return;
    // Stepping past the last row fetched reads the next packet; a short packet was the last one.
    const int before = int(m_order.size());
    m_rows->moveTo(before - 1);
    m_rows->next();
    const int now = m_rows->recordCount();
    if (now - before < m_rows->packetRecords()) m_complete = true;
    // With 200 rows before and 37 new, the grid is marked complete and rows 200 to 236 are
    // inserted. With none new, it returns having marked the end.
    if (now == before) return;
    beginInsertRows({}, before, now - 1);
    // New rows keep the server's order, since a sorted grid is always complete and never gets
    // here.
    for (int i = before; i < now; ++i)
        m_order.append(i);
    endInsertRows();
}
