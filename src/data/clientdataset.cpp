/*
 * Runs one SQL text through an fb::Statement cursor and keeps the result as a cache of shared Row
 * objects, fetched in packets of m_packetRecords as navigation needs them. Edits happen in the
 * cache: m_editing points at the row being changed, post links it into m_rows, and post appends it
 * to the change log m_log. applyUpdates later replays m_log against updateTable() as INSERT,
 * UPDATE or DELETE statements. Each change the server refuses goes to onReconcileError, which
 * decides whether undo reverts it in the cache or it stays pending. open must come first, since
 * navigation, editing and apply all call requireActive.
 */
#include "data/clientdataset.h"

#include <QRegularExpression>

#include <ibase.h>

namespace data {

ClientDataSet::ClientDataSet(fb::Connection& connection, const QString& commandText, int packetRecords)
    : m_connection(&connection), m_commandText(commandText), m_packetRecords(packetRecords) {}

// Closing the cursor commits its own transaction when a select was only partly read.
ClientDataSet::~ClientDataSet() { closeCursor(); }

void ClientDataSet::setCommandText(const QString& sql) {
    // The cached table name belonged to the old text, so it is dropped and updateTable derives it
    // again from the new FROM clause.
    m_commandText = sql;
    m_updateTable.clear();
}

QString ClientDataSet::updateTable() const {
    if (!m_updateTable.isEmpty()) return m_updateTable;
    // Takes the first identifier after the first FROM word: "select * from pasta order by
    // processo" gives "PASTA". A FROM followed by "(" or a quoted name does not match, so the
    // result is empty and applyOne refuses to write.
    static const QRegularExpression from(QStringLiteral(R"(\bFROM\s+([A-Za-z_][A-Za-z0-9_$]*))"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto match = from.match(m_commandText);
    return match.hasMatch() ? match.captured(1).toUpper() : QString();
}

void ClientDataSet::setParam(const QString& name, const QVariant& value) {
    // Names compare case-insensitively, so setting "id_gru" replaces an earlier "ID_GRU" value; a
    // new name is appended.
    for (auto& p : m_params)
        if (p.first.compare(name, Qt::CaseInsensitive) == 0) {
            p.second = value;
            return;
        }
    m_params.append({name, value});
}

QVariant ClientDataSet::param(const QString& name) const {
    for (const auto& p : m_params)
        if (p.first.compare(name, Qt::CaseInsensitive) == 0) return p.second;
    // An unknown name yields an invalid QVariant, which Statement::execute binds as NULL.
    return {};
}

void ClientDataSet::open() {
    // Calling open on an active dataset returns at once, so rows and pending changes are not
    // fetched again.
    if (active()) return;
    if (!m_connection->isOpen()) m_connection->open();
    auto cursor = std::make_unique<fb::Statement>(*m_connection, m_commandText);
    const QStringList names = cursor->parameterNames();
    // Positional "?" markers have empty names; they are skipped here and stay NULL.
    for (int i = 0; i < names.size(); ++i)
        if (!names.at(i).isEmpty()) cursor->bind(i, param(names.at(i)));
    m_columns = cursor->columns();
    m_fields.clear();
    for (const fb::Column& c : m_columns) m_fields << c.name;
    // The statement is stored in m_cursor only after execute succeeds. On a failure the local
    // cursor is destroyed and the state stays Inactive.
    cursor->execute();
    m_cursor = std::move(cursor);
    m_rows.clear();
    m_log.clear();
    m_state = State::Browse;
    // Only the first packet is read here. eof is true right away only when the query returned no
    // rows.
    fetchPacket();
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
}

void ClientDataSet::close() {
    closeCursor();
    m_rows.clear();
    m_log.clear();
    m_editing.reset();
    m_state = State::Inactive;
    m_current = -1;
    m_eof = m_bof = true;
}

void ClientDataSet::closeCursor() {
    if (!m_cursor) return;
    // m_cursor is emptied before close, so the dataset counts as fully fetched even if close
    // throws.
    auto cursor = std::move(m_cursor);
    cursor->close();
}

bool ClientDataSet::fetchPacket() {
    if (!m_cursor) return false;
    int fetched = 0;
    QVariantList values;
    // A packet size of zero or less removes the limit. With 100, each call fetches at most 100
    // rows.
    while (m_packetRecords <= 0 || fetched < m_packetRecords) {
        if (!m_cursor->fetch(values)) {
            // fetch returns false only after the statement has closed its cursor and committed. A
            // null m_cursor is the sign that fetchAll and moveTo use to know every row is in.
            m_cursor.reset();
            break;
        }
        auto row = std::make_shared<Row>();
        row->values = values;
        // original keeps the values as fetched; applyOne builds its WHERE clause from it and its
        // UPDATE column list from the difference.
        row->original = values;
        m_rows << row;
        ++fetched;
    }
    return fetched > 0;
}

void ClientDataSet::fetchAll() {
    while (m_cursor) fetchPacket();
}

bool ClientDataSet::isEmpty() const { return m_rows.isEmpty(); }

void ClientDataSet::requireActive() const {
    if (!active()) throw fb::Error(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void ClientDataSet::requireRow() const {
    if (m_current < 0 || m_current >= m_rows.size())
        throw fb::Error(QStringLiteral("Cannot perform this operation on an empty dataset"));
}

void ClientDataSet::first() {
    requireActive();
    // A pending edit or insert is posted before moving, so navigation never discards typed values.
    if (m_state != State::Browse) post();
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
}

void ClientDataSet::next() {
    requireActive();
    if (m_state != State::Browse) post();
    // At the last fetched row, the next packet is read first: with 100 rows cached and m_current
    // at 99, rows 100 to 199 arrive and m_current becomes 100.
    if (m_current + 1 >= m_rows.size()) fetchPacket();
    if (m_current + 1 < m_rows.size()) {
        ++m_current;
        m_bof = false;
        m_eof = false;
    } else {
        // Past the end, m_current stays on the last row and only eof changes.
        m_eof = true;
    }
}

void ClientDataSet::prior() {
    requireActive();
    if (m_state != State::Browse) post();
    // Moving backwards never fetches, because the earlier rows are already cached; bof is set only
    // when already on row 0.
    if (m_current > 0) {
        --m_current;
        m_eof = false;
    } else {
        m_bof = true;
    }
}

void ClientDataSet::last() {
    requireActive();
    if (m_state != State::Browse) post();
    // The last row is known only after every packet has been read; an empty result leaves
    // m_current at -1.
    fetchAll();
    m_current = int(m_rows.size()) - 1;
    m_eof = true;
    m_bof = m_rows.isEmpty();
}

void ClientDataSet::moveTo(int index) {
    requireActive();
    if (m_state != State::Browse) post();
    while (index >= m_rows.size() && m_cursor) fetchPacket();
    if (index < 0 || index >= m_rows.size()) throw fb::Error(QStringLiteral("Registro %1 inexistente.").arg(index + 1));
    m_current = index;
    m_bof = m_eof = false;
}

bool ClientDataSet::locate(const QString& field, const QVariant& value) {
    requireActive();
    const int f = requireField(field);
    fetchAll();
    for (int i = 0; i < m_rows.size(); ++i) {
        const QVariant& v = m_rows.at(i)->values.at(f);
        // Besides exact equality, string cells match after trimming both sides, so a padded CHAR
        // value "ABC  " matches "ABC".
        if (v == value || (v.typeId() == QMetaType::QString && v.toString().trimmed() == value.toString().trimmed())) {
            // moveTo also posts a pending edit. When nothing matches, the position and edit state
            // are left as they were.
            moveTo(i);
            return true;
        }
    }
    return false;
}

int ClientDataSet::fieldIndex(const QString& field) const {
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int ClientDataSet::requireField(const QString& field) const {
    const int i = fieldIndex(field);
    if (i < 0) throw fb::Error(QStringLiteral("Field '%1' not found").arg(field));
    return i;
}

QVariant ClientDataSet::value(const QString& field) const {
    const int f = requireField(field);
    // While editing or inserting, reads come from the row being edited. For an insert, that row is
    // not yet in m_rows.
    if (m_editing) return m_editing->values.at(f);
    // Without a current row, value returns null instead of throwing.
    if (m_current < 0 || m_current >= m_rows.size()) return {};
    return m_rows.at(m_current)->values.at(f);
}

QVariant ClientDataSet::valueAt(int index, const QString& field) const {
    const int f = requireField(field);
    if (index < 0 || index >= m_rows.size()) return {};
    return m_rows.at(index)->values.at(f);
}

QVariantMap ClientDataSet::currentRow() const {
    QVariantMap map;
    for (const QString& f : m_fields) map.insert(f, value(f));
    return map;
}

void ClientDataSet::append() {
    requireActive();
    if (m_state != State::Browse) post();
    // Every packet is fetched first, so the new row, which post appends at the end, follows all
    // server rows.
    fetchAll();
    m_editing = std::make_shared<Row>();
    // All cells start null. applyOne leaves null cells out of the INSERT, so those columns take
    // their defaults.
    m_editing->values = QVariantList(m_fields.size());
    m_editing->original = m_editing->values;
    m_editing->status = Row::Status::Inserted;
    m_state = State::Insert;
}

void ClientDataSet::edit() {
    requireActive();
    // edit does nothing in Edit or Insert state, so a second call cannot overwrite m_editBackup.
    if (m_state != State::Browse) return;
    requireRow();
    // m_editing shares the Row with m_rows, so setValue changes the cached row directly.
    // m_editBackup is what cancel restores.
    m_editing = m_rows.at(m_current);
    m_editBackup = m_editing->values;
    m_state = State::Edit;
}

void ClientDataSet::setValue(const QString& field, const QVariant& value) {
    const int f = requireField(field);
    // A write in Browse state starts edit implicitly. In Inactive state m_editing stays null and
    // the next line throws.
    if (m_state == State::Browse) edit();
    if (!m_editing) throw fb::Error(QStringLiteral("Dataset not in edit or insert mode"));
    m_editing->values[f] = value;
}

void ClientDataSet::post() {
    if (m_state == State::Insert) {
        // A posted insert goes to the end of the cache, becomes the current row and enters the
        // log.
        m_rows << m_editing;
        m_log << m_editing;
        m_current = int(m_rows.size()) - 1;
    } else if (m_state == State::Edit) {
        // A row is logged only on its first real change. An Inserted or Modified row is already in
        // m_log, so it is not added twice and keeps its status.
        if (m_editing->values != m_editBackup && m_editing->status == Row::Status::Unchanged) {
            m_editing->status = Row::Status::Modified;
            m_log << m_editing;
        }
    }
    m_editing.reset();
    // post on a closed dataset leaves it Inactive.
    if (active()) m_state = State::Browse;
    m_eof = m_bof = m_rows.isEmpty();
}

void ClientDataSet::cancel() {
    // Only an edit has values to restore. A cancelled insert was never linked into m_rows, so
    // dropping m_editing removes it.
    if (m_state == State::Edit) m_editing->values = m_editBackup;
    m_editing.reset();
    if (active()) m_state = State::Browse;
}

void ClientDataSet::remove() {
    requireActive();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit) cancel();
    requireRow();
    RowPtr row = m_rows.takeAt(m_current);
    // An unsent insert is removed from the log and never reaches the server. A Modified row stays
    // at its log position and becomes a delete.
    if (row->status == Row::Status::Inserted) {
        m_log.removeOne(row);
    } else {
        if (row->status == Row::Status::Unchanged) m_log << row;
        row->status = Row::Status::Deleted;
        // deletedAt remembers the position so that undo can put the row back where it was.
        row->deletedAt = m_current;
    }
    // Deleting the last row moves the cursor to the new last row, or to -1 when none remain.
    if (m_current >= m_rows.size()) m_current = int(m_rows.size()) - 1;
    m_eof = m_bof = m_rows.isEmpty();
}

QVariantMap ClientDataSet::rowMap(const RowPtr& row) const {
    QVariantMap map;
    for (int i = 0; i < m_fields.size(); ++i) map.insert(m_fields.at(i), row->values.at(i));
    return map;
}

void ClientDataSet::applyOne(const RowPtr& row) {
    const QString table = updateTable();
    if (table.isEmpty()) throw fb::Error(QStringLiteral("Tabela de gravação desconhecida."));

    // Rows are found again by every original non-blob value, as the program has always done.
    QStringList where;
    QVariantList whereValues;
    auto addWhere = [&]() {
        for (int i = 0; i < m_fields.size(); ++i) {
            // Blob columns are left out of the WHERE clause, because they cannot be compared with
            // "=".
            if (m_columns.at(i).type == SQL_BLOB) continue;
            const QVariant& v = row->original.at(i);
            // A null original needs "IS NULL", because "= ?" bound to NULL matches no row. For
            // example, {ID: 5, NOME: null} gives "ID = ? AND NOME IS NULL" with [5].
            if (v.isNull()) {
                where << m_fields.at(i) + QStringLiteral(" IS NULL");
            } else {
                where << m_fields.at(i) + QStringLiteral(" = ?");
                whereValues << v;
            }
        }
    };

    QString sql;
    QVariantList values;
    switch (row->status) {
    case Row::Status::Inserted: {
        QStringList cols, marks;
        for (int i = 0; i < m_fields.size(); ++i) {
            if (row->values.at(i).isNull()) continue; // leaves the column to its default
            cols << m_fields.at(i);
            marks << QStringLiteral("?");
            values << row->values.at(i);
        }
        // For {ID: 7, NOME: "X", OBS: null} into CREDOR, this gives "INSERT INTO CREDOR (ID,NOME)
        // VALUES (?,?)" with [7, "X"].
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        break;
    }
    case Row::Status::Modified: {
        QStringList sets;
        for (int i = 0; i < m_fields.size(); ++i) {
            // The nullness test keeps as a change the case of a null string replaced by an empty
            // one, which compare equal as QVariants.
            if (row->values.at(i) == row->original.at(i) &&
                row->values.at(i).isNull() == row->original.at(i).isNull())
                continue;
            sets << m_fields.at(i) + QStringLiteral(" = ?");
            values << row->values.at(i);
        }
        // With no changed column, nothing is sent and applyUpdates counts the row as applied.
        if (sets.isEmpty()) return;
        addWhere();
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QLatin1Char(',')), where.join(QStringLiteral(" AND ")));
        // The SET values come before the WHERE values, matching the order of the "?" markers in
        // the text.
        values << whereValues;
        break;
    }
    case Row::Status::Deleted:
        addWhere();
        sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where.join(QStringLiteral(" AND ")));
        values = whereValues;
        break;
    case Row::Status::Unchanged:
        return;
    }
    const int affected = m_connection->execute(sql, values);
    // When an UPDATE or DELETE touches no row, the original values no longer match the stored row.
    // The error sends the change to reconciliation; the insert count is not checked.
    if (row->status != Row::Status::Inserted && affected == 0)
        throw fb::Error(QStringLiteral("Record not found or changed by another user"));
}

void ClientDataSet::undo(const RowPtr& row) {
    switch (row->status) {
    case Row::Status::Inserted:
        m_rows.removeOne(row);
        break;
    case Row::Status::Modified:
        row->values = row->original;
        break;
    case Row::Status::Deleted:
        row->values = row->original;
        // The position is clamped to the current size: a row deleted at 5 when only 3 rows remain
        // goes back at 3, the end.
        m_rows.insert(qBound(0, row->deletedAt, int(m_rows.size())), row);
        break;
    case Row::Status::Unchanged:
        break;
    }
    row->status = Row::Status::Unchanged;
    // These two steps keep m_current inside the cache after rows are removed or restored.
    if (m_current >= m_rows.size()) m_current = int(m_rows.size()) - 1;
    if (m_current < 0 && !m_rows.isEmpty()) m_current = 0;
    m_eof = m_bof = m_rows.isEmpty();
}

int ClientDataSet::applyUpdates() {
    requireActive();
    if (m_state != State::Browse) post();
    if (!m_connection->isOpen()) m_connection->open();
    int errors = 0;
    // The log is copied and cleared first. A change kept by Skip is appended again, and a
    // successful one is simply not re-added.
    const QList<RowPtr> pending = m_log;
    m_log.clear();
    for (const RowPtr& row : pending) {
        try {
            // Each change runs as its own statement and transaction through Connection::execute,
            // so changes applied before a failure stay committed.
            applyOne(row);
            // After a success, the written values become the new baseline for later comparisons
            // and WHERE clauses.
            row->original = row->values;
            row->status = Row::Status::Unchanged;
        } catch (const fb::Error& e) {
            ++errors;
            // Any status other than Inserted or Modified is reported as a Delete.
            const ReconcileError error{row->status == Row::Status::Inserted   ? UpdateKind::Insert
                                       : row->status == Row::Status::Modified ? UpdateKind::Modify
                                                                              : UpdateKind::Delete,
                                       e.message(), rowMap(row)};
            // Without a handler, every refused change is undone.
            const ReconcileAction action = onReconcileError ? onReconcileError(error) : ReconcileAction::Cancel;
            if (action == ReconcileAction::Cancel)
                undo(row);
            else
                m_log << row;
        }
    }
    return errors;
}

void ClientDataSet::cancelUpdates() {
    if (m_state != State::Browse) cancel();
    const QList<RowPtr> pending = m_log;
    m_log.clear();
    // Changes are undone newest first, so positions come back right. For example, deleting row 2
    // and then the new row 2 (formerly 3) is reverted by putting the former row 3 back at 2, then
    // the former row 2 back at 2.
    for (auto it = pending.crbegin(); it != pending.crend(); ++it) undo(*it);
}

} // namespace data
