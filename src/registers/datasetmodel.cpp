/*
 * Presents a client dataset as a flat Qt table. reload takes a snapshot of the column list and of
 * the fetched row count, data reads cells by row index through valueAt, and fetchMore pulls
 * further packets when the view reaches the end. Columns come from the list given to setFields,
 * filtered to the fields the open dataset has. Column backgrounds are kept by column number and
 * survive reloads.
 */
#include "registers/datasetmodel.h"

#include "shell/dialogs.h"

DataSetModel::DataSetModel(data::ClientDataSet& cds, QObject* parent)
    : QAbstractTableModel(parent), m_cds(cds) {}

void DataSetModel::setFields(const QStringList& fields) {
    m_fields = fields;
    reload();
}

QString DataSetModel::fieldName(int column) const {
    // Returns an empty name for a column out of range.
    return m_columns.value(column);
}

QStringList DataSetModel::shownFields() const {
    // While the dataset is closed, the requested list is returned as given; once it is open,
    // unknown names are dropped, which shifts the following columns to the left.
    if (!m_cds.active()) return m_fields;
    if (m_fields.isEmpty()) return m_cds.fieldNames();
    QStringList present;
    for (const QString& f : m_fields)
        if (m_cds.hasField(f)) present << f;
    return present;
}

void DataSetModel::reload() {
    beginResetModel();
    m_columns = shownFields();
    m_rows = m_cds.active() ? m_cds.recordCount() : 0;
    // A full packet may have more behind it; the cache says so only by reading on.
    m_more = m_cds.active() && m_cds.packetRecords() > 0 && m_rows > 0 && m_rows % m_cds.packetRecords() == 0;
    endResetModel();
}

void DataSetModel::setColumnBackground(int column, const QColor& colour) {
    m_backgrounds.insert(column, colour);
    if (m_rows > 0) emit dataChanged(index(0, column), index(m_rows - 1, column), {Qt::BackgroundRole});
}

void DataSetModel::clearColumnBackgrounds() {
    m_backgrounds.clear();
    if (m_rows > 0 && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(m_rows - 1, int(m_columns.size()) - 1), {Qt::BackgroundRole});
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_columns.size()) return {};
    switch (role) {
    case Qt::DisplayRole: {
        if (!m_cds.active()) return {};
        const QVariant value = m_cds.valueAt(index.row(), m_columns.at(index.column()));
        if (value.typeId() == QMetaType::QString) {
            QString text = value.toString();
            // Only trailing blanks are cut; leading ones stay.
            while (text.endsWith(QLatin1Char(' ')))
                text.chop(1);
            return text;
        }
        return value;
    }
    case Qt::BackgroundRole: {
        const QColor colour = m_backgrounds.value(index.column());
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal)
        return section < m_titles.size() ? m_titles.at(section) : m_columns.value(section);
    return {};
}

bool DataSetModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && m_more;
}

void DataSetModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || !m_more || !m_cds.active()) return;
    const int current = m_cds.recNo();
    const bool browsing = m_cds.state() == data::ClientDataSet::State::Browse;
    // The cache is not moved while a row is being edited; m_more is cleared, so fetching stops
    // until the next reload sets it again.
    if (!browsing) {
        m_more = false;
        return;
    }
    // Reading on means moving past the fetched rows; the current row is put back afterwards.
    try {
        m_cds.moveTo(m_rows - 1);
        m_cds.next();
        // current is -1 when there is no current row, and the cursor is then left where the read
        // ended.
        if (current >= 0) m_cds.moveTo(current);
    } catch (const fb::Error& e) {
        // Called from the grid's painting: the error is shown here, as nobody above could.
        m_more = false;
        Dialogs::instance().error(e.message());
        return;
    }
    const int fetched = m_cds.recordCount();
    // Example: with 50 rows and a packet of 50, a read that brings 50 more gives 100 - 50 >= 50,
    // so another fetch is offered; a read that brings 20 ends it.
    m_more = m_cds.packetRecords() > 0 && fetched - m_rows >= m_cds.packetRecords();
    if (fetched == m_rows) return;
    beginInsertRows({}, m_rows, fetched - 1);
    m_rows = fetched;
    endInsertRows();
}
