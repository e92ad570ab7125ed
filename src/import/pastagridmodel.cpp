/*
 * A read-only Qt table model over a ClientDataSet that reads PASTA packet by packet. `reopen` runs
 * the query again, and `fetchMore` pulls the next packet when the view asks. All reads go through
 * one shared cursor, which `value` moves to the row it is asked for.
 */
#include "import/pastagridmodel.h"

#include "text/helpers.h"

#include <QDate>

namespace {

// The column index fixes the field: 0 DATA, 2 ID_GES, 4 VALOR, as `data` expects.
const char* const kColumns[] = {"DATA", "PROCESSO", "ID_GES", "DESCRICAO", "VALOR"};
constexpr int kColumnCount = 5;

} // namespace

PastaGridModel::PastaGridModel(fb::Connection& connection, QObject* parent)
    : QAbstractTableModel(parent), m_rows(connection, CommandText) {}

void PastaGridModel::reopen() {
    // The reset brackets the close and the reopen, so views drop every old row before the count
    // changes.
    beginResetModel();
    m_rows.close();
    m_rows.setCommandText(CommandText);
    m_rows.open();
    m_shown = m_rows.recordCount();
    // A first packet shorter than a packet is the whole table.
    m_complete = m_shown < m_rows.packetRecords();
    endResetModel();
}

void PastaGridModel::close() {
    beginResetModel();
    m_rows.close();
    m_shown = 0;
    // Marking the model complete stops `canFetchMore` from asking a closed dataset for rows.
    m_complete = true;
    endResetModel();
}

int PastaGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_shown;
}

int PastaGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

bool PastaGridModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !m_complete;
}

void PastaGridModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || m_complete || !m_rows.active()) return;
    // Stepping past the last row fetched reads the next packet; a short packet was the last one.
    const int before = m_shown;
    // With a packet of 50 and 50 rows shown, a next packet of 30 brings the count to 80. Since 30
    // < 50 the model is complete, and rows 50 to 79 are inserted.
    m_rows.moveTo(before - 1);
    m_rows.next();
    const int now = m_rows.recordCount();
    if (now - before < m_rows.packetRecords()) m_complete = true;
    if (now == before) return;
    beginInsertRows({}, before, now - 1);
    m_shown = now;
    endInsertRows();
}

QVariant PastaGridModel::value(int row, const QString& field) const {
    if (row < 0 || row >= m_shown) return {};
    // `m_rows` is mutable so this const read can move the shared cursor.
    m_rows.moveTo(row);
    return m_rows.value(field);
}

QVariant PastaGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_shown) return {};
    const int column = index.column();
    if (role == Qt::TextAlignmentRole)
        return column == 2 || column == 4 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    if (role != Qt::DisplayRole) return {};
    const QVariant v = value(index.row(), QLatin1String(kColumns[column]));
    // A null field shows as empty rather than as a zero date or number.
    if (v.isNull()) return QString();
    switch (column) {
    case 0:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case 4:
        return FormatNumber(2, 0, QLatin1Char('D'), v.toDouble());
    default:
        // Trimmed, as CHAR columns come padded with blanks.
        return v.toString().trimmed();
    }
}

QVariant PastaGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal && section >= 0 && section < kColumnCount)
        return QLatin1String(kColumns[section]);
    return {};
}

Qt::ItemFlags PastaGridModel::flags(const QModelIndex& index) const {
    // Typing into the grid never reaches the database: its cells are not editable.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
