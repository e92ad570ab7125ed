#pragma once

#include "data/clientdataset.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QStringList>

// A grid's view of a client dataset: one column per field (all of them, or the ones given), the rows the
// cache has fetched, the next packet when the grid scrolls to the end. Reading never moves the dataset's
// current row. Texts are shown without the blanks that CHAR columns carry.
class DataSetModel : public QAbstractTableModel {
public:
    explicit DataSetModel(data::ClientDataSet& cds, QObject* parent = nullptr);

    // Columns shown; empty: every field of the dataset, in its order.
    void setFields(const QStringList& fields);
    QString fieldName(int column) const;
    // Column titles in place of the field names (missing ones show the field name).
    void setTitles(const QStringList& titles) { m_titles = titles; }

    // Rereads rows and columns after the dataset opened, closed or changed.
    void reload();
    // Background of every cell of `column`; an invalid colour leaves the grid's own.
    void setColumnBackground(int column, const QColor& colour);
    void clearColumnBackgrounds();
    QColor columnBackground(int column) const { return m_backgrounds.value(column); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    data::ClientDataSet& dataset() { return m_cds; }

private:
    QStringList shownFields() const;

    data::ClientDataSet& m_cds;
    QStringList m_fields;
    QStringList m_columns;
    QStringList m_titles;
    QHash<int, QColor> m_backgrounds;
    int m_rows = 0;
    bool m_more = false;
};
