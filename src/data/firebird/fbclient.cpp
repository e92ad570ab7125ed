/*
 * Wraps the Firebird ISC C API: a Connection attaches with name=value parameters and tracks its
 * live statements and transactions, so close can release them first. A Statement turns ":name"
 * parameters into "?" markers, then prepares and describes the text. At execute it converts the
 * bound QVariants into an input XSQLDA, and fetch reads rows back as QVariants. A Statement
 * without a Transaction runs in its own transaction, committed when a non-select finishes, a
 * cursor is fully read or close is called. A Transaction made current is joined by statements that
 * get none until it ends. Text crosses the API as Windows-1252 bytes.
 */
#include "data/firebird/fbclient.h"

#include "data/firebird/fbenvironment.h"
#include "platform/cp1252.h"
#include "platform/termination.h"
#include "platform/winpath.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <ibase.h>

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

namespace fb {

Error::Error(const QString& message, long sqlCode, long gdsCode)
    : std::runtime_error(message.toStdString()), m_message(message), m_sqlCode(sqlCode), m_gdsCode(gdsCode) {}

bool Error::isLockConflict() const {
    // These three codes mean another transaction holds or changed the row.
    return m_gdsCode == isc_lock_conflict || m_gdsCode == isc_deadlock || m_gdsCode == isc_update_conflict;
}

namespace {

// Firebird dates count days from this day, so ISC_DATE 0 is 1858-11-17.
const QDate kIscEpoch(1858, 11, 17);

[[noreturn]] void throwStatus(const ISC_STATUS* status) {
    QStringList lines;
    const ISC_STATUS* vector = status;
    char buffer[1024];
    while (fb_interpret(buffer, sizeof buffer, &vector) > 0) lines << platform::cp1252::decode(QByteArray(buffer));
    throw Error(lines.join(QLatin1Char('\n')), isc_sqlcode(status), status[1]);
}

void check(const ISC_STATUS* status) {
    // By the ISC convention, an error is status[0] == 1 with a non-zero code in status[1].
    if (status[0] == 1 && status[1] != 0) throwStatus(status);
}

QByteArray encodeText(const QString& text) {
    QByteArray bytes;
    QString error;
    // Text with characters outside Windows-1252 is refused instead of being sent altered.
    if (!platform::cp1252::encode(text, bytes, &error)) throw Error(error);
    return bytes;
}

// Read-committed, waiting on locks, record versions visible as committed.
const char kTpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait};
// The same, failing at once on a row another transaction holds.
const char kNoWaitTpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                           isc_tpb_nowait};

XSQLDA* allocSqlda(int n) {
    // XSQLDA_LENGTH(n) sizes the header plus n XSQLVAR slots, and calloc zeroes them.
    auto* da = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n)));
    da->version = SQLDA_VERSION1;
    da->sqln = short(n);
    return da;
}

struct SqldaDeleter {
    void operator()(XSQLDA* p) const { std::free(p); }
};
using SqldaPtr = std::unique_ptr<XSQLDA, SqldaDeleter>;

// The statement text with ":name" parameters turned into "?", and the names in order.
QString convertNamedParameters(const QString& sql, QStringList& names) {
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    // Names line up with the "?" markers. For "a=:A and b='x:y' and c=?", the output is "a=? and
    // b='x:y' and c=?" with names ["A", ""]. Quoted text and comments are copied verbatim, so
    // colons inside them are not parameters.
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = sql.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end + 1;
            out += sql.mid(i, stop - i);
            i = stop - 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            const qsizetype stop = end < 0 ? n : end;
            out += sql.mid(i, stop - i);
            i = stop - 1;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            out += sql.mid(i, stop - i);
            i = stop - 1;
        } else if (c == QLatin1Char('?')) {
            names << QString();
            out += c;
        } else if (c == QLatin1Char(':') && i + 1 < n &&
                   (sql.at(i + 1).isLetter() || sql.at(i + 1) == QLatin1Char('_'))) {
            qsizetype j = i + 1;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_') ||
                             sql.at(j) == QLatin1Char('$')))
                ++j;
            names << sql.mid(i + 1, j - i - 1);
            out += QLatin1Char('?');
            i = j - 1;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Connection

void releaseStatement(Statement::Impl* st);
void leaveTransaction(Statement::Impl* st, Transaction::Impl* t);

struct Transaction::Impl {
    isc_tr_handle tr = 0;
    Transaction* owner = nullptr;

    // Errors from the rollback are ignored, and the handle is zeroed either way.
    void rollback() {
        if (!tr) return;
        ISC_STATUS_ARRAY status;
        isc_rollback_transaction(status, &tr);
        tr = 0;
    }
};

struct Connection::Impl {
    isc_db_handle db = 0;
    // Statements alive on this attachment: they let go of their handles before it is detached.
    std::set<Statement::Impl*> statements;
    // Transactions still open on it: undone before it is detached.
    std::set<Transaction::Impl*> transactions;
    // The transaction that statements given none join (Transaction::makeCurrent); null when none.
    Transaction::Impl* current = nullptr;

    // `t` ends: if it was the current one, the statements that joined it go back to their own.
    void ending(Transaction::Impl* t) {
        // Statements that joined `t` close their cursors and return to running in their own
        // transactions; statements created on an explicit Transaction keep it.
        if (current != t) return;
        current = nullptr;
        for (Statement::Impl* st : std::set<Statement::Impl*>(statements))
            leaveTransaction(st, t);
    }
};

Connection::Connection() : d(std::make_unique<Impl>()) {}

Connection::~Connection() {
    try {
        close();
    } catch (const Error&) {
        // Nothing can be reported from a destructor; the attachment is gone with the process anyway.
    }
}

// The lookup is case-insensitive, so "database=x" answers "Database". A missing entry gives an
// empty string.
QString Connection::param(const QString& name) const {
    const QString prefix = name + QLatin1Char('=');
    for (const QString& line : params)
        if (line.startsWith(prefix, Qt::CaseInsensitive)) return line.mid(prefix.size());
    return {};
}

// The first matching entry is replaced; otherwise a new one is appended.
void Connection::setParam(const QString& name, const QString& value) {
    const QString prefix = name + QLatin1Char('=');
    for (QString& line : params)
        if (line.startsWith(prefix, Qt::CaseInsensitive)) {
            line = prefix + value;
            return;
        }
    params << prefix + value;
}

bool Connection::isRemote(const QString& database) {
    // Drive-letter paths, UNC paths and paths starting with "/" are local. Any other name with a
    // colon is remote: "server:C:\db.fdb" is remote, while "db.fdb" is local.
    static const QRegularExpression local(QStringLiteral(R"(^([A-Za-z]:[\\/]|\\\\|/))"));
    return !local.match(database).hasMatch() && database.contains(QLatin1Char(':'));
}

QString Connection::attachName(const QString& database) {
    return isRemote(database) ? database : platform::nativePath(database);
}

void Connection::open() {
    if (isOpen()) return;
    // The hook runs before any parameter is read, so it can still change the database name and
    // credentials.
    if (beforeConnect) beforeConnect(*this);
    prepareFirebirdEnvironment();

    const QString database = param(QStringLiteral("Database"));
    const QByteArray name = encodeText(attachName(database));
    const QByteArray user = encodeText(param(QStringLiteral("User_Name")));
    const QByteArray password = encodeText(param(QStringLiteral("Password")));
    const QString role = param(QStringLiteral("RoleName"));

    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    // Each database parameter item is an item byte, a one-byte length and the value bytes.
    auto add = [&dpb](char item, const QByteArray& value) {
        dpb.append(item);
        dpb.append(char(value.size()));
        dpb.append(value);
    };
    if (!user.isEmpty()) add(isc_dpb_user_name, user);
    if (!password.isEmpty()) add(isc_dpb_password, password);
    // "RoleName" is the placeholder the connection definition carries when no role is used.
    if (!role.isEmpty() && role != QLatin1String("RoleName")) add(isc_dpb_sql_role_name, encodeText(role));
    // Texts travel as the stored bytes: the databases hold Windows-1252 with no declared character set.
    add(isc_dpb_lc_ctype, QByteArrayLiteral("NONE"));
    // A missing or non-positive SQLDialect falls back to dialect 3.
    const int dialect = param(QStringLiteral("SQLDialect")).toInt();
    add(isc_dpb_sql_dialect, QByteArray(1, char(dialect > 0 ? dialect : 3)));

    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    isc_attach_database(status, short(name.size()), name.constData(), &db, short(dpb.size()), dpb.constData());
    // The client library claims SIGTERM and SIGINT for its own shutdown as its engine starts.
    platform::reclaimTerminationSignals();
    check(status);
    // The handle is stored only after check passes, so a failed attach leaves isOpen() false.
    d->db = db;
}

void Connection::close() {
    if (!d->db) return;
    // Each statement gives back its handles and gets a null db, so any later use throws the
    // closed-connection error.
    for (Statement::Impl* st : std::set<Statement::Impl*>(d->statements)) releaseStatement(st);
    d->statements.clear();
    for (Transaction::Impl* t : d->transactions)
        t->rollback();
    d->transactions.clear();
    d->current = nullptr;
    ISC_STATUS_ARRAY status;
    isc_detach_database(status, &d->db);
    // The handle is cleared before check, so a failed detach still leaves the connection closed.
    d->db = 0;
    check(status);
}

bool Connection::isOpen() const { return d->db != 0; }

void* Connection::handle() {
    if (!d->db) throw Error(QStringLiteral("Conexão com o banco de dados fechada."));
    // Statements and transactions take this address as the isc_db_handle* for API calls.
    return &d->db;
}

int Connection::execute(const QString& sql, const QVariantList& params) {
    // Without a current transaction, the statement runs in its own transaction and close commits
    // it. A select returns 0 here.
    Statement st(*this, sql);
    for (int i = 0; i < params.size(); ++i) st.bind(i, params.at(i));
    const int affected = st.execute();
    st.close();
    return affected;
}

QList<QVariantList> Connection::select(const QString& sql, const QVariantList& params) {
    Statement st(*this, sql);
    for (int i = 0; i < params.size(); ++i) st.bind(i, params.at(i));
    st.execute();
    QList<QVariantList> rows;
    QVariantList row;
    while (st.fetch(row)) rows << row;
    return rows;
}

void Connection::createDatabase(const QString& database, const QString& user, const QString& password,
                                int pageSize) {
    prepareFirebirdEnvironment();
    // Single quotes are doubled inside the literal, so O'Brien becomes 'O''Brien'.
    auto quote = [](QString s) { return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\''); };
    const QString sql = QStringLiteral("CREATE DATABASE %1 USER %2 PASSWORD %3 PAGE_SIZE %4")
                            .arg(quote(attachName(database)), quote(user), quote(password))
                            .arg(pageSize);
    const QByteArray text = encodeText(sql);
    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    // CREATE DATABASE runs with null db and transaction handles. The call attaches the new
    // database, and the lines below detach it again.
    isc_dsql_execute_immediate(status, &db, &tr, 0, text.constData(), 3, nullptr);
    platform::reclaimTerminationSignals();
    check(status);
    isc_detach_database(status, &db);
    check(status);
}

// ---------------------------------------------------------------------------------------------------------
// Statement

struct Statement::Impl {
    Connection& connection;
    isc_db_handle* db;
    isc_tr_handle tr = 0;
    // The transaction the statement belongs to; null when it runs in its own (`tr`).
    Transaction::Impl* outer = nullptr;
    isc_stmt_handle stmt = 0;
    SqldaPtr in;
    SqldaPtr out;
    QStringList names;
    QVariantList values;
    // The output SQLVARs point into these buffers, so the buffers must live as long as `out`.
    std::vector<std::vector<char>> outBuffers;
    std::vector<short> outIndicators;
    int type = 0;
    bool cursorOpen = false;
    bool joined = false; // `outer` is the connection's current transaction, joined on its own

    // handle() throws on a closed connection, so no statement registers without an attachment.
    explicit Impl(Connection& c) : connection(c), db(static_cast<isc_db_handle*>(c.handle())) {
        c.impl()->statements.insert(this);
    }
    explicit Impl(Transaction& t) : Impl(t.connection()) {
        // handle() throws on an ended transaction, so no statement attaches to one.
        t.handle(); // throws when the transaction has ended
        outer = t.d.get();
    }

    // Every API call that needs a transaction goes through this pointer, so it uses whichever
    // transaction the statement currently runs in.
    isc_tr_handle* trp() { return outer ? &outer->tr : &tr; }
    ~Impl() {
        // A released statement has a null db and was already removed from the set by
        // Connection::close.
        if (db) connection.impl()->statements.erase(this);
    }

    // The attachment is closing: give the handles back; the statement is dead afterwards.
    void release() {
        ISC_STATUS_ARRAY status;
        cursorOpen = false;
        // Only the statement's own transaction is rolled back here; an outer transaction belongs
        // to its Transaction object.
        if (tr) isc_rollback_transaction(status, &tr);
        tr = 0;
        if (stmt) isc_dsql_free_statement(status, &stmt, DSQL_drop);
        stmt = 0;
        db = nullptr;
    }

    void requireLive() const {
        if (!db) throw Error(QStringLiteral("Conexão com o banco de dados fechada."));
    }

    void startTransaction() {
        requireLive();
        // The order matters. An explicit or joined transaction must still be live; an own
        // transaction already started is reused; a current connection transaction is joined;
        // otherwise a new read-committed transaction starts.
        if (outer) {
            if (!outer->tr) throw Error(QStringLiteral("A transação já foi encerrada."));
            return;
        }
        if (tr) return;
        if (Transaction::Impl* current = connection.impl()->current) {
            outer = current;
            joined = true;
            return;
        }
        ISC_STATUS_ARRAY status;
        isc_start_transaction(status, &tr, 1, db, short(sizeof kTpb), kTpb);
        check(status);
    }

    void commit() {
        // Commit is a no-op inside an outer transaction and when none is open.
        if (outer || !tr) return;
        ISC_STATUS_ARRAY status;
        isc_commit_transaction(status, &tr);
        // A failed commit is rolled back, so the handle is not left dangling, and the error is
        // rethrown.
        if (status[0] == 1 && status[1]) {
            ISC_STATUS_ARRAY ignored;
            isc_rollback_transaction(ignored, &tr);
            tr = 0;
            throwStatus(status);
        }
        tr = 0;
    }

    void rollback() {
        if (outer || !tr) return;
        ISC_STATUS_ARRAY status;
        isc_rollback_transaction(status, &tr);
        tr = 0;
    }

    // Rolls back (its own transaction only) and rethrows the failure in `status`.
    [[noreturn]] void fail(const ISC_STATUS* status) {
        // The cursor is closed quietly, so its own status cannot hide the error being raised.
        closeCursor(false);
        rollback();
        throwStatus(status);
    }

    void closeCursor(bool raise) {
        if (!cursorOpen) return;
        cursorOpen = false;
        ISC_STATUS_ARRAY status;
        isc_dsql_free_statement(status, &stmt, DSQL_close);
        if (raise) check(status);
    }

    int infoInt(char item) {
        char items[] = {item};
        char buffer[64];
        ISC_STATUS_ARRAY status;
        // The reply is the item byte, a 2-byte length and the value, all little-endian, as
        // isc_vax_integer reads them. If the item is missing, the result is 0.
        isc_dsql_sql_info(status, &stmt, sizeof items, items, sizeof buffer, buffer);
        check(status);
        if (buffer[0] != item) return 0;
        const short len = short(isc_vax_integer(buffer + 1, 2));
        return int(isc_vax_integer(buffer + 3, len));
    }

    int affectedRows() {
        char items[] = {isc_info_sql_records};
        char buffer[128];
        ISC_STATUS_ARRAY status;
        isc_dsql_sql_info(status, &stmt, sizeof items, items, sizeof buffer, buffer);
        check(status);
        if (buffer[0] != isc_info_sql_records) return 0;
        int total = 0;
        // The reply starts past the item byte and its 2-byte length. Each sub-item that follows is
        // an item byte, a 2-byte length and a value, up to isc_info_end.
        const char* p = buffer + 3;
        // Stopping 7 bytes before the end keeps a whole sub-item read (1 + 2 + 4 bytes) inside the
        // buffer.
        while (*p != isc_info_end && p < buffer + sizeof buffer - 7) {
            const char item = *p++;
            const short len = short(isc_vax_integer(p, 2));
            p += 2;
            const int value = int(isc_vax_integer(p, len));
            p += len;
            // Update, delete and insert counts are summed, and the select count is ignored, so an
            // UPDATE of 3 rows gives 3.
            if (item == isc_info_req_update_count || item == isc_info_req_delete_count ||
                item == isc_info_req_insert_count)
                total += value;
        }
        return total;
    }

    ISC_QUAD writeBlob(const QByteArray& bytes) {
        ISC_STATUS_ARRAY status;
        isc_blob_handle blob = 0;
        ISC_QUAD id{};
        isc_create_blob2(status, db, trp(), &blob, &id, 0, nullptr);
        if (status[0] == 1 && status[1]) fail(status);
        // Segments are at most 32767 bytes, because the segment length is an unsigned short. For
        // example, 70000 bytes go as 32767, 32767 and 4466.
        for (qsizetype pos = 0; pos < bytes.size(); pos += 32767) {
            const auto len = static_cast<unsigned short>(qMin<qsizetype>(32767, bytes.size() - pos));
            isc_put_segment(status, &blob, len, bytes.constData() + pos);
            if (status[0] == 1 && status[1]) fail(status);
        }
        isc_close_blob(status, &blob);
        if (status[0] == 1 && status[1]) fail(status);
        return id;
    }

    QByteArray readBlob(ISC_QUAD id) {
        ISC_STATUS_ARRAY status;
        isc_blob_handle blob = 0;
        isc_open_blob2(status, db, trp(), &blob, &id, 0, nullptr);
        if (status[0] == 1 && status[1]) fail(status);
        QByteArray bytes;
        char segment[32768];
        for (;;) {
            unsigned short got = 0;
            const ISC_STATUS rc = isc_get_segment(status, &blob, &got, sizeof segment, segment);
            // isc_segment means the buffer filled with part of a longer segment; its bytes are
            // kept and reading continues.
            if (rc == isc_segstr_eof) break;
            if (rc != 0 && rc != isc_segment) {
                ISC_STATUS_ARRAY ignored;
                isc_close_blob(ignored, &blob);
                fail(status);
            }
            bytes.append(segment, got);
        }
        isc_close_blob(status, &blob);
        return bytes;
    }

    QVariant readValue(const XSQLVAR& v) {
        // An odd sqltype marks a nullable column, and a negative indicator marks a null value.
        if ((v.sqltype & 1) && *v.sqlind < 0) return QVariant();
        const char* data = v.sqldata;
        switch (v.sqltype & ~1) {
        case SQL_TEXT:
            return platform::cp1252::decode(data, v.sqllen);
        case SQL_VARYING: {
            short len;
            // A VARCHAR value starts with a 2-byte length, followed by the bytes.
            std::memcpy(&len, data, sizeof len);
            return platform::cp1252::decode(data + 2, len);
        }
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            qint64 value = 0;
            if ((v.sqltype & ~1) == SQL_SHORT) {
                short s;
                std::memcpy(&s, data, sizeof s);
                value = s;
            } else if ((v.sqltype & ~1) == SQL_LONG) {
                qint32 l;
                std::memcpy(&l, data, sizeof l);
                value = l;
            } else {
                std::memcpy(&value, data, sizeof value);
            }
            // A negative scale divides the stored integer, so 12345 with scale -2 reads as 123.45.
            // Unscaled 16- and 32-bit values read as int.
            if (v.sqlscale < 0) return double(value) / std::pow(10.0, -v.sqlscale);
            if ((v.sqltype & ~1) == SQL_INT64) return QVariant::fromValue<qlonglong>(value);
            return int(value);
        }
        case SQL_FLOAT: {
            float f;
            std::memcpy(&f, data, sizeof f);
            return double(f);
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double f;
            std::memcpy(&f, data, sizeof f);
            return f;
        }
        case SQL_TYPE_DATE: {
            ISC_DATE date;
            std::memcpy(&date, data, sizeof date);
            return kIscEpoch.addDays(date);
        }
        case SQL_TYPE_TIME: {
            ISC_TIME time;
            std::memcpy(&time, data, sizeof time);
            // ISC_TIME counts tenths of a millisecond, so dividing by 10 gives milliseconds:
            // 36000000 gives 3600000 ms, which is 01:00.
            return QTime::fromMSecsSinceStartOfDay(int(time / 10));
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP ts;
            std::memcpy(&ts, data, sizeof ts);
            return QDateTime(kIscEpoch.addDays(ts.timestamp_date),
                             QTime::fromMSecsSinceStartOfDay(int(ts.timestamp_time / 10)));
        }
        case SQL_BOOLEAN:
            return bool(*data);
        case SQL_BLOB: {
            ISC_QUAD id;
            std::memcpy(&id, data, sizeof id);
            // Blobs of this system hold text.
            return platform::cp1252::decode(readBlob(id));
        }
        default:
            // Any other column type, such as ARRAY, stops the read with an error.
            throw Error(QStringLiteral("Tipo de coluna não suportado: %1").arg(v.sqltype & ~1));
        }
    }
};

void leaveTransaction(Statement::Impl* st, Transaction::Impl* t) {
    // Only statements that joined `t` on their own leave; statements created on `t` explicitly
    // keep it.
    if (!st->joined || st->outer != t) return;
    st->closeCursor(false);
    st->outer = nullptr;
    st->joined = false;
}

void releaseStatement(Statement::Impl* st) {
    st->release();
}

Statement::Statement(Connection& connection, const QString& sql) : d(std::make_unique<Impl>(connection)) {
    prepare(sql);
}

Statement::Statement(Transaction& transaction, const QString& sql) : d(std::make_unique<Impl>(transaction)) {
    prepare(sql);
}

void Statement::prepare(const QString& sql) {
    // The names are filled in while the text is converted, so the "?" markers and names line up
    // before the server sees the text.
    const QByteArray text = encodeText(convertNamedParameters(sql, d->names));
    ISC_STATUS_ARRAY status;
    isc_dsql_allocate_statement(status, d->db, &d->stmt);
    check(status);
    // isc_dsql_prepare needs a transaction handle, so the transaction is started or joined before
    // preparing.
    d->startTransaction();
    // Twenty output slots are tried first. When the statement has more columns, sqld exceeds sqln
    // and the description is repeated at full size.
    d->out.reset(allocSqlda(20));
    isc_dsql_prepare(status, d->trp(), &d->stmt, 0, text.constData(), 3, d->out.get());
    if (status[0] == 1 && status[1]) {
        ISC_STATUS_ARRAY ignored;
        isc_dsql_free_statement(ignored, &d->stmt, DSQL_drop);
        d->stmt = 0;
        // After a failed prepare the handle is dropped and zeroed, so the destructor does not free
        // it a second time.
        d->fail(status);
    }
    if (d->out->sqld > d->out->sqln) {
        const int n = d->out->sqld;
        d->out.reset(allocSqlda(n));
        isc_dsql_describe(status, &d->stmt, 1, d->out.get());
        if (status[0] == 1 && status[1]) d->fail(status);
    }
    // An XSQLDA needs at least one slot even when the text has no markers.
    d->in.reset(allocSqlda(qMax<int>(1, int(d->names.size()))));
    isc_dsql_describe_bind(status, &d->stmt, 1, d->in.get());
    if (status[0] == 1 && status[1]) d->fail(status);
    if (d->in->sqld > d->in->sqln) {
        const int n = d->in->sqld;
        d->in.reset(allocSqlda(n));
        isc_dsql_describe_bind(status, &d->stmt, 1, d->in.get());
        if (status[0] == 1 && status[1]) d->fail(status);
    }
    while (d->names.size() < d->in->sqld) d->names << QString();
    // New values are default QVariants, which bind as NULL until set.
    d->values.resize(d->in->sqld);
    // The statement type decides in returnsRows whether execute opens a cursor or commits.
    d->type = d->infoInt(isc_info_sql_stmt_type);

    const int n = d->out->sqld;
    d->outBuffers.resize(n);
    d->outIndicators.resize(n);
    for (int i = 0; i < n; ++i) {
        XSQLVAR& v = d->out->sqlvar[i];
        // Each buffer holds sqllen bytes plus the 2-byte VARCHAR length prefix, with 8 spare
        // bytes.
        d->outBuffers[i].resize(size_t(v.sqllen) + 2 + 8);
        v.sqldata = d->outBuffers[i].data();
        v.sqlind = &d->outIndicators[i];
    }
}

Statement::~Statement() {
    try {
        // close commits the statement's own transaction. The rollback below ends it if close threw
        // first.
        close();
    } catch (const Error&) {
        // A destructor cannot report; close() is called explicitly wherever the outcome matters.
    }
    if (d->stmt) {
        ISC_STATUS_ARRAY status;
        isc_dsql_free_statement(status, &d->stmt, DSQL_drop);
    }
    d->rollback();
}

int Statement::parameterCount() const { return int(d->values.size()); }
QStringList Statement::parameterNames() const { return d->names; }

void Statement::bind(int index, const QVariant& value) {
    if (index < 0 || index >= d->values.size())
        throw Error(QStringLiteral("Parâmetro %1 inexistente.").arg(index + 1));
    d->values[index] = value;
}

// Every marker with the name gets the value, so ":ID" used twice fills both slots.
void Statement::bind(const QString& name, const QVariant& value) {
    bool found = false;
    for (int i = 0; i < d->names.size(); ++i)
        if (d->names.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            d->values[i] = value;
            found = true;
        }
    if (!found) throw Error(QStringLiteral("Parâmetro %1 inexistente.").arg(name));
}

bool Statement::returnsRows() const {
    // Only select statements with columns open a cursor; any other statement commits at execute.
    return d->out->sqld > 0 && (d->type == isc_info_sql_stmt_select || d->type == isc_info_sql_stmt_select_for_upd);
}

QList<Column> Statement::columns() const {
    QList<Column> list;
    for (int i = 0; i < d->out->sqld; ++i) {
        const XSQLVAR& v = d->out->sqlvar[i];
        Column c;
        // The column name is the alias, so "SELECT X AS Y" gives the column name Y.
        c.name = QString::fromLatin1(v.aliasname, v.aliasname_length);
        c.table = QString::fromLatin1(v.relname, v.relname_length);
        c.type = short(v.sqltype & ~1);
        c.subType = v.sqlsubtype;
        c.scale = v.sqlscale;
        c.length = v.sqllen;
        c.nullable = v.sqltype & 1;
        list << c;
    }
    return list;
}

int Statement::execute() {
    d->requireLive();
    // A cursor left open by a previous execute is closed quietly, so the statement can run again.
    d->closeCursor(false);
    // Prepared before the connection's current transaction began: its own transaction did nothing that
    // needs keeping apart, and this run belongs to the current one.
    if (!d->outer && d->tr && d->connection.impl()->current) d->commit();
    d->startTransaction();

    // Input values in the representation we choose; the server converts to the column's type.
    const int n = d->in->sqld;
    // The buffers are local and outlive isc_dsql_execute, which is the only call that reads them
    // through sqldata.
    std::vector<std::vector<char>> buffers(size_t(qMax(0, n)));
    std::vector<short> indicators(size_t(qMax(0, n)));
    for (int i = 0; i < n; ++i) {
        XSQLVAR& v = d->in->sqlvar[i];
        const short baseType = short(v.sqltype & ~1);
        const QVariant& value = d->values.at(i);
        v.sqlind = &indicators[i];
        auto setData = [&](short type, short scale, const void* data, int size) {
            buffers[i].assign(static_cast<const char*>(data), static_cast<const char*>(data) + size);
            buffers[i].push_back(0); // an empty text still needs a data pointer
            // Each value is sent as the type chosen here, with the nullable bit set so its
            // indicator is read; the server converts to the column's declared type.
            v.sqltype = short(type | 1);
            v.sqlscale = scale;
            v.sqllen = short(size);
            v.sqldata = buffers[i].data();
            indicators[i] = 0;
        };
        if (value.isNull() || !value.isValid()) {
            static const char zero[8] = {};
            // A null keeps the blob type for blob columns, with a zeroed 8-byte id; other nulls go
            // as one-byte text, and the -1 indicator is what makes them null.
            setData(baseType == SQL_BLOB ? SQL_BLOB : SQL_TEXT, 0, zero, baseType == SQL_BLOB ? 8 : 1);
            indicators[i] = -1;
            continue;
        }
        if (baseType == SQL_BLOB) {
            const QByteArray bytes =
                value.typeId() == QMetaType::QByteArray ? value.toByteArray() : encodeText(value.toString());
            const ISC_QUAD id = d->writeBlob(bytes);
            setData(SQL_BLOB, 0, &id, sizeof id);
            v.sqlsubtype = 0;
            continue;
        }
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::Short:
        case QMetaType::Bool: {
            qint64 x = value.toLongLong();
            if (v.sqlscale < 0) {
                // An integer bound to a scaled column is multiplied out: 5 into scale -2 is sent
                // as 500 with scale -2.
                for (int s = 0; s < -v.sqlscale; ++s) x *= 10;
                setData(SQL_INT64, v.sqlscale, &x, sizeof x);
            } else {
                setData(SQL_INT64, 0, &x, sizeof x);
            }
            break;
        }
        case QMetaType::Double:
        case QMetaType::Float: {
            const double x = value.toDouble();
            if (v.sqlscale < 0 && (baseType == SQL_SHORT || baseType == SQL_LONG || baseType == SQL_INT64)) {
                // A double bound to a scaled integer column is rounded to the nearest unit: 2.5 at
                // scale -2 gives 250. Other doubles go as DOUBLE.
                const qint64 scaled = qint64(std::llround(x * std::pow(10.0, -v.sqlscale)));
                setData(SQL_INT64, v.sqlscale, &scaled, sizeof scaled);
            } else {
                setData(SQL_DOUBLE, 0, &x, sizeof x);
            }
            break;
        }
        case QMetaType::QDate: {
            // A date is sent as its day count since the ISC epoch.
            const ISC_DATE date = ISC_DATE(kIscEpoch.daysTo(value.toDate()));
            setData(SQL_TYPE_DATE, 0, &date, sizeof date);
            break;
        }
        case QMetaType::QTime: {
            // Milliseconds times 10 gives ISC_TIME units.
            const ISC_TIME time = ISC_TIME(value.toTime().msecsSinceStartOfDay()) * 10;
            setData(SQL_TYPE_TIME, 0, &time, sizeof time);
            break;
        }
        case QMetaType::QDateTime: {
            const QDateTime dt = value.toDateTime();
            ISC_TIMESTAMP ts;
            ts.timestamp_date = ISC_DATE(kIscEpoch.daysTo(dt.date()));
            ts.timestamp_time = ISC_TIME(dt.time().msecsSinceStartOfDay()) * 10;
            setData(SQL_TIMESTAMP, 0, &ts, sizeof ts);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // A byte array bound to a non-blob column goes as raw text, with no encoding.
            setData(SQL_TEXT, 0, bytes.constData(), int(bytes.size()));
            break;
        }
        default: {
            const QByteArray bytes = encodeText(value.toString());
            // The length is carried in a short, so longer text is refused before binding.
            if (bytes.size() > 32765) throw Error(QStringLiteral("Texto longo demais para o campo."));
            setData(SQL_TEXT, 0, bytes.constData(), int(bytes.size()));
            break;
        }
        }
    }

    ISC_STATUS_ARRAY status;
    // With no parameters, no input descriptor is passed.
    isc_dsql_execute(status, d->trp(), &d->stmt, 1, n > 0 ? d->in.get() : nullptr);
    if (status[0] == 1 && status[1]) d->fail(status);
    // For a select, the cursor and transaction stay open until fetch reaches the end or close is
    // called, and the count is 0.
    if (returnsRows()) {
        d->cursorOpen = true;
        return 0;
    }
    // The affected count is read before commit, while the statement still holds its last
    // execution.
    const int affected = d->affectedRows();
    d->commit();
    return affected;
}

bool Statement::fetch(QVariantList& row) {
    if (!d->cursorOpen) return false;
    ISC_STATUS_ARRAY status;
    const ISC_STATUS rc = isc_dsql_fetch(status, &d->stmt, 1, d->out.get());
    // Code 100 means the cursor is exhausted. Closing it and committing here ends the statement's
    // own transaction once every row is read.
    if (rc == 100) {
        d->closeCursor(true);
        d->commit();
        return false;
    }
    if (rc != 0) d->fail(status);
    row.resize(d->out->sqld);
    for (int i = 0; i < d->out->sqld; ++i) row[i] = d->readValue(d->out->sqlvar[i]);
    return true;
}

void Statement::close() {
    d->closeCursor(true);
    d->commit();
}

// ---------------------------------------------------------------------------------------------------------
// Transaction

Transaction::Transaction(Connection& connection, LockWait wait)
    : m_connection(connection), d(std::make_unique<Impl>()) {
    d->owner = this;
    auto* db = static_cast<isc_db_handle*>(connection.handle());
    ISC_STATUS_ARRAY status;
    // NoWait makes a lock conflict fail at once instead of waiting.
    if (wait == LockWait::NoWait)
        isc_start_transaction(status, &d->tr, 1, db, short(sizeof kNoWaitTpb), kNoWaitTpb);
    else
        isc_start_transaction(status, &d->tr, 1, db, short(sizeof kTpb), kTpb);
    check(status);
    // The transaction is registered so that Connection::close can roll it back before detaching.
    connection.impl()->transactions.insert(d.get());
}

Transaction::~Transaction() {
    // A transaction neither committed nor rolled back is rolled back when destroyed.
    rollback();
}

bool Transaction::isActive() const {
    return d->tr != 0;
}

void* Transaction::handle() {
    if (!d->tr) throw Error(QStringLiteral("A transação já foi encerrada."));
    return &d->tr;
}

int Transaction::execute(const QString& sql, const QVariantList& params) {
    // Statements created here run inside this transaction and never commit it themselves.
    Statement st(*this, sql);
    for (int i = 0; i < params.size(); ++i)
        st.bind(i, params.at(i));
    return st.execute();
}

QList<QVariantList> Transaction::select(const QString& sql, const QVariantList& params) {
    Statement st(*this, sql);
    for (int i = 0; i < params.size(); ++i)
        st.bind(i, params.at(i));
    st.execute();
    QList<QVariantList> rows;
    QVariantList row;
    while (st.fetch(row))
        rows << row;
    return rows;
}

void Transaction::makeCurrent() {
    handle();
    Connection::Impl* c = m_connection.impl();
    // A connection has at most one current transaction; calling makeCurrent again on the same one
    // is allowed.
    if (c->current && c->current != d.get())
        throw Error(QStringLiteral("A conexão já tem uma transação em andamento."));
    c->current = d.get();
}

Transaction* Transaction::current(Connection& connection) {
    Connection::Impl* c = connection.impl();
    if (!c->current) return nullptr;
    // The owner is found only if the current transaction is still registered.
    for (Transaction::Impl* t : c->transactions)
        if (t == c->current) return t->owner;
    return nullptr;
}

void Transaction::commit() {
    handle();
    // Statements that joined this transaction leave first, so their cursors are closed before the
    // commit.
    m_connection.impl()->ending(d.get());
    ISC_STATUS_ARRAY status;
    isc_commit_transaction(status, &d->tr);
    const bool failed = status[0] == 1 && status[1];
    // A failed commit is rolled back and unregistered before the error is thrown, so the object
    // counts as ended either way.
    if (failed) d->rollback();
    d->tr = 0;
    m_connection.impl()->transactions.erase(d.get());
    if (failed) throwStatus(status);
}

void Transaction::rollback() {
    // Calling rollback on an ended transaction does nothing.
    if (!d->tr) return;
    m_connection.impl()->ending(d.get());
    d->rollback();
    m_connection.impl()->transactions.erase(d.get());
}

RowLock::RowLock(Connection& connection, const QString& updateSql)
    : m_transaction(std::make_unique<Transaction>(connection, Transaction::LockWait::NoWait)) {
    // The update's row locks are held until release or destruction; with NoWait, a row held
    // elsewhere fails at once with a lock-conflict error.
    m_rows = m_transaction->execute(updateSql);
}

RowLock::~RowLock() = default;

void RowLock::release() {
    // Destroying the transaction rolls it back, which drops the update and frees the locks.
    m_transaction.reset(); // rolled back: the update never reaches the database
}

// ---------------------------------------------------------------------------------------------------------

QStringList splitScript(const QString& script) {
    QStringList statements;
    QString current;
    const qsizetype n = script.size();
    // Splits on semicolons outside quotes, and drops "--" comments: "a; 'x;y'; -- c;\n b" gives
    // ["a", "'x;y'", "b"].
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = script.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end + 1;
            current += script.mid(i, stop - i);
            i = stop - 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && script.at(i + 1) == QLatin1Char('-')) {
            const qsizetype end = script.indexOf(QLatin1Char('\n'), i);
            i = (end < 0 ? n : end) - 1;
        } else if (c == QLatin1Char(';')) {
            if (!current.trimmed().isEmpty()) statements << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.trimmed().isEmpty()) statements << current.trimmed();
    return statements;
}

void runScript(Connection& connection, const QString& script) {
    // Each statement runs and commits on its own, so the ones before a failing statement stay
    // applied.
    for (const QString& sql : splitScript(script)) connection.execute(sql);
}

QStringList standardParams(const QString& database) {
    // Of these entries, Connection::open reads only Database, User_Name, Password, RoleName and
    // SQLDialect.
    return {QStringLiteral("DriverName=Interbase"),
            QStringLiteral("Database=") + database,
            QStringLiteral("RoleName=RoleName"),
            QStringLiteral("User_Name=SYSDBA"),
            QStringLiteral("Password=tulipfarm"),
            QStringLiteral("ServerCharSet="),
            QStringLiteral("SQLDialect=3"),
            QStringLiteral("ErrorResourceFile="),
            QStringLiteral("LocaleCode=0000"),
            QStringLiteral("BlobSize=-1"),
            QStringLiteral("CommitRetain=False"),
            QStringLiteral("WaitOnLocks=True"),
            QStringLiteral("Interbase TransIsolation=ReadCommited"),
            QStringLiteral("Trim Char=False")};
}

} // namespace fb
