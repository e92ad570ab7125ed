#pragma once

#include "data/firebird/fbclient.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace data {

enum class UpdateKind { Insert, Modify, Delete };

// What the owner decides for a change the server refused.
enum class ReconcileAction {
    Skip,   // keep the change pending (the row stays as the user left it)
    Cancel, // undo the change in the cache: a deleted row reappears unchanged, an edit reverts, an insert goes
};

struct ReconcileError {
    UpdateKind kind;
    QString message;     // the server's text, unchanged
    QVariantMap values;  // the row as the change would have written it
};

// The query dataset + provider + client dataset of the program in one: an SQL text (replaceable) with
// named parameters, rows fetched in packets, pending inserts, edits and deletions, and an apply that tries
// every pending change and hands each refused one to the reconcile handler.
class ClientDataSet {
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit ClientDataSet(fb::Connection& connection, const QString& commandText = {}, int packetRecords = 100);
    ~ClientDataSet();
    ClientDataSet(const ClientDataSet&) = delete;
    ClientDataSet& operator=(const ClientDataSet&) = delete;

    fb::Connection& connection() { return *m_connection; }

    QString commandText() const { return m_commandText; }
    void setCommandText(const QString& sql);
    int packetRecords() const { return m_packetRecords; }
    void setPacketRecords(int n) { m_packetRecords = n; } // -1: all rows at once

    // Table that inserts, edits and deletions go to; taken from the FROM clause unless set.
    QString updateTable() const;
    void setUpdateTable(const QString& table) { m_updateTable = table; }

    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;

    void open();     // opens the connection when closed
    void close();    // forgets rows and pending changes
    void refresh() { close(); open(); }
    bool active() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    // Navigation over the rows (deleted ones hidden). Moving past the fetched rows fetches the next packet.
    int recordCount() const { return int(m_rows.size()); } // rows fetched so far
    bool isEmpty() const;
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int recNo() const { return m_current; } // 0-based; -1 when empty
    void first();
    void next();
    void prior();
    void last();
    void moveTo(int index);
    bool locate(const QString& field, const QVariant& value);
    void fetchAll();

    QStringList fieldNames() const { return m_fields; }
    bool hasField(const QString& field) const { return fieldIndex(field) >= 0; }
    QVariant value(const QString& field) const;
    QString asString(const QString& field) const { return value(field).toString(); }
    int asInteger(const QString& field) const { return value(field).toInt(); }
    double asFloat(const QString& field) const { return value(field).toDouble(); }
    bool isNull(const QString& field) const { return value(field).isNull(); }
    QVariantMap currentRow() const;
    // The value of `field` in fetched row `index` (0-based, as recNo()) without moving to it; null past the
    // fetched rows. For grids, which must not move the current row while they paint.
    QVariant valueAt(int index, const QString& field) const;

    // Editing
    void append();
    void edit();
    void setValue(const QString& field, const QVariant& value);
    void post();
    void cancel();
    void remove();

    int changeCount() const { return int(m_log.size()); }
    // Sends every pending change; each refused one goes to the reconcile handler (Cancel when none is
    // set). Returns the number of refused changes.
    int applyUpdates();
    void cancelUpdates();

    std::function<ReconcileAction(const ReconcileError&)> onReconcileError;

private:
    struct Row {
        QVariantList values;
        QVariantList original;
        enum class Status { Unchanged, Inserted, Modified, Deleted } status = Status::Unchanged;
        int deletedAt = -1;
    };
    using RowPtr = std::shared_ptr<Row>;

    int fieldIndex(const QString& field) const;
    int requireField(const QString& field) const;
    void requireActive() const;
    void requireRow() const;
    bool fetchPacket();
    void closeCursor();
    void applyOne(const RowPtr& row);
    void undo(const RowPtr& row);
    QVariantMap rowMap(const RowPtr& row) const;

    fb::Connection* m_connection;
    QString m_commandText;
    QString m_updateTable;
    int m_packetRecords;
    QList<QPair<QString, QVariant>> m_params;

    State m_state = State::Inactive;
    QStringList m_fields;
    QList<fb::Column> m_columns;
    QList<RowPtr> m_rows;
    QList<RowPtr> m_log; // pending changes in the order they were made
    std::unique_ptr<fb::Statement> m_cursor;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    RowPtr m_editing;       // row being edited or inserted, not yet posted
    QVariantList m_editBackup;
};

} // namespace data
