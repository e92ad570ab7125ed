#pragma once

#include "data/clientdataset.h"

#include <QAbstractTableModel>

// The import screen's copy of PASTA under its grid: read-only, rows fetched a packet at a time as the
// grid scrolls, columns DATA, PROCESSO, ID_GES, DESCRICAO and VALOR.
class PastaGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit PastaGridModel(fb::Connection& connection, QObject* parent = nullptr);

    static inline const QString CommandText = QStringLiteral("SELECT * FROM PASTA ORDER BY processo,id_ges");

    void reopen(); // every process, from the database again
    void close();  // forgets the rows and ends the query

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // The field `field` of row `row` as the database gave it.
    QVariant value(int row, const QString& field) const;

private:
    mutable data::ClientDataSet m_rows;
    int m_shown = 0;
    bool m_complete = true;
};
