#pragma once

// A small library over the Firebird client (libfbclient). Texts cross to and from the database as
// Windows-1252 bytes here and nowhere else; the rest of the program sees QString. Every statement runs in
// its own read-committed transaction that waits on locks and is committed as soon as the statement ends
// (a cursor's transaction ends when the cursor is exhausted or closed), unless it runs in a Transaction,
// which commits or undoes its statements together.

#include <QList>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>

namespace fb {

// An error reported by the client library or the server, with the server's text unchanged.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, long sqlCode = 0, long gdsCode = 0);
    QString message() const { return m_message; }
    long sqlCode() const { return m_sqlCode; }
    long gdsCode() const { return m_gdsCode; } // the first code of the server's status, 0 when none

    // Rows another transaction holds (a lock conflict in a transaction that does not wait).
    bool isLockConflict() const;

private:
    QString m_message;
    long m_sqlCode;
    long m_gdsCode;
};

struct Column {
    QString name;    // alias as the statement names it (upper case for unquoted names)
    QString table;   // relation the column comes from, when it is a plain column
    short type = 0;  // SQL_* type without the null bit
    short subType = 0;
    short scale = 0;
    short length = 0;
    bool nullable = true;
};

class Connection;
class Transaction;

// A prepared statement with parameters given by position ("?") or by name (":name").
class Statement {
public:
    Statement(Connection& connection, const QString& sql);
    // A statement of `transaction`: it neither commits nor rolls back; the transaction decides. It must not
    // outlive the transaction object.
    Statement(Transaction& transaction, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int parameterCount() const;
    QStringList parameterNames() const; // in order of appearance; empty names for "?"
    void bind(int index, const QVariant& value);
    void bind(const QString& name, const QVariant& value); // every occurrence of :name, case-insensitive

    bool returnsRows() const;
    QList<Column> columns() const;

    // Runs the statement. For a query the rows are read with fetch(); otherwise the statement's own
    // transaction is committed at once and the number of rows changed is returned.
    int execute();
    // Next row into `row`; false at the end, where the statement's own transaction is committed.
    bool fetch(QVariantList& row);
    // Ends an unfinished query, committing its own transaction.
    void close();

    struct Impl; // private to the library

private:
    void prepare(const QString& sql);

    std::unique_ptr<Impl> d;
};

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Connection parameters as "Name=value" lines, in the order the program keeps them.
    QStringList params;
    // Runs before every connect; may rewrite params (the document database's connection string).
    std::function<void(Connection&)> beforeConnect;

    QString param(const QString& name) const;
    void setParam(const QString& name, const QString& value);

    void open();
    void close();
    bool isOpen() const;

    // Runs a statement with positional parameters in its own committed transaction.
    int execute(const QString& sql, const QVariantList& params = {});
    // Runs a query and returns all its rows.
    QList<QVariantList> select(const QString& sql, const QVariantList& params = {});

    // The database name the client library receives: a local Windows-form name mapped to its native
    // path; "host:path" left as it is.
    static QString attachName(const QString& database);
    static bool isRemote(const QString& database);

    // Creates an empty database (dialect 3, no default character set) and leaves it closed.
    static void createDatabase(const QString& database, const QString& user, const QString& password,
                               int pageSize = 8192);

    void* handle(); // isc_db_handle*, for Statement

    struct Impl; // private to the library
    Impl* impl() { return d.get(); }

private:
    std::unique_ptr<Impl> d;
};

// Several statements that take effect together: a read-committed transaction that waits on locks, started
// on construction. Nothing it ran is seen by others before commit(); rollback(), the destructor of an
// uncommitted transaction and closing the connection undo all of it. A failed statement changes nothing
// itself and leaves the transaction usable, so the owner decides between going on and rolling back.
//
//   fb::Transaction t(connection);
//   t.execute("UPDATE A ...", {...});
//   t.execute("UPDATE B ...", {...}); // throws fb::Error: t's destructor undoes the first one too
//   t.commit();
class Transaction {
public:
    // Whether a statement waits for rows another transaction holds, or fails at once.
    enum class LockWait { Wait, NoWait };

    explicit Transaction(Connection& connection, LockWait wait = LockWait::Wait); // throws fb::Error when
                                                                                  // the connection is closed
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // True until commit(), rollback() or the connection's close.
    bool isActive() const;

    // From now until it ends, every statement of the connection that was not given a transaction runs in
    // this one (a statement prepared before joins at its next execute(), and its cursor is closed when the
    // transaction ends): a unit of work can then span code that only knows the connection, such as the
    // loaders and the client-side caches. One current transaction per connection at a time.
    void makeCurrent();
    // The connection's current transaction, or null.
    static Transaction* current(Connection& connection);

    // Runs a statement with positional parameters; its changes wait for commit().
    int execute(const QString& sql, const QVariantList& params = {});
    QList<QVariantList> select(const QString& sql, const QVariantList& params = {});

    // Makes every change permanent. On a server error the transaction is rolled back and the error thrown.
    void commit();
    // Undoes every change; does nothing when the transaction is no longer active.
    void rollback();

    Connection& connection() { return m_connection; }
    void* handle(); // isc_tr_handle*, for Statement; throws when no longer active

    struct Impl; // private to the library

private:
    friend struct Statement::Impl;
    Connection& m_connection;
    std::unique_ptr<Impl> d;
};

// Rows locked by an UPDATE in a transaction of its own that does not wait: the lock holds, for every
// process and workstation attached to the database, until release(), destruction, the connection's close
// or the process's end. Nothing the update writes is ever committed. The constructor throws Error when the
// statement fails; isLockConflict() tells that another transaction holds the rows. Must not outlive the
// connection.
class RowLock {
public:
    RowLock(Connection& connection, const QString& updateSql);
    ~RowLock();
    RowLock(const RowLock&) = delete;
    RowLock& operator=(const RowLock&) = delete;

    int rows() const { return m_rows; } // rows the update locked
    void release();

private:
    std::unique_ptr<Transaction> m_transaction;
    int m_rows = 0;
};

// Runs a script of statements separated by ";" (quotes and "--" comments respected); each statement is
// committed on its own.
void runScript(Connection& connection, const QString& script);
QStringList splitScript(const QString& script);

// The program's standard connection parameters for a database.
QStringList standardParams(const QString& database);

} // namespace fb
