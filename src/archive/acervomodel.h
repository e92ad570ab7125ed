#pragma once

#include "data/clientdataset.h"

#include <QAbstractTableModel>
#include <QList>

#include <memory>

// The archive query's result grid over `cdsDocumentos`: read-only, rows fetched from the server a packet
// of 100 at a time as the grid scrolls, columns UG, TITULO, TP, VALOR and CREDOR, and an order chosen on
// the client by a column's field.
class AcervoModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { UG, Titulo, Tp, Valor, Credor, ColumnCount };

    explicit AcervoModel(fb::Connection& connection, QObject* parent = nullptr);
    ~AcervoModel() override;

    // Runs `sql` and shows its first packet. When the server refuses it the error propagates and the
    // previous rows stay as they were.
    void run(const QString& sql);
    void close();
    QString commandText() const;

    // Orders the rows by the column's stored field, ascending, on the client (every row of the query is
    // read first, so the order is the whole result's). False for a column without a stored field (TP).
    bool sortByColumn(int column);
    // The field the rows are ordered by; empty while they come in the server's order.
    QString sortField() const { return m_sortField; }
    static QString fieldOf(int column);

    // The column painted as the sort column (tooltip background), every other one in the window's colour;
    // -1 for none.
    void setMarkedColumn(int column);
    int markedColumn() const { return m_markedColumn; }

    // The field `field` of the grid's row `row`, as the database gave it; null outside the rows.
    QVariant value(int row, const QString& field) const;
    bool isEmpty() const { return m_order.isEmpty(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void sortRows();

    fb::Connection& m_connection;
    std::unique_ptr<data::ClientDataSet> m_rows;
    QList<int> m_order; // grid row -> row of the dataset
    bool m_complete = true;
    QString m_sortField;
    int m_markedColumn = -1;
};
