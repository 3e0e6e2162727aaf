#pragma once
#include "common/error.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QList>
#include <QPair>
#include <utility>

namespace db {

// A failed database step, with the server's message and error number.
class DbError : public AppError
{
public:
    DbError(const QString &message, int nativeCode = 0)
        : AppError(message), m_code(nativeCode) {}
    int nativeCode() const { return m_code; }
    bool isDuplicateKey() const { return m_code == 1062; }

private:
    int m_code;
};

// Values bound to the named placeholders (":name") of one statement.
using Params = QList<QPair<QString, QVariant>>;

// Text columns hold an empty text as "", never as NULL.
inline QString nonNullText(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

// What a write statement did.
struct ExecResult
{
    qint64 rowsAffected = 0;
    qint64 lastInsertId = 0;
};

// Where the connection points. Port and database never change at run time;
// tests point the database at a fresh one of their own.
struct Target
{
    QString protocol = QStringLiteral("mysql-4.0");
    QString host = QStringLiteral("localhost");
    int port = 3306;
    QString database = QStringLiteral("kavrin4");
    QString user;
    QString password;
};

// The one database connection of a running program. Every dataset uses it;
// several can exist only in tests (to play two workstations).
class Connection
{
public:
    // `name` is the Qt connection name, one per Connection.
    explicit Connection(const QString &name);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // The program's own connection.
    static Connection &main();

    const Target &target() const { return m_target; }
    void setTarget(const Target &t) { m_target = t; }
    void setHost(const QString &h) { m_target.host = h; }
    void setUser(const QString &u) { m_target.user = u; }
    void setPassword(const QString &p) { m_target.password = p; }
    void setProtocol(const QString &p) { m_target.protocol = p; }

    // Opens the connection to the target; throws DbError when it cannot.
    void connect();
    void disconnect();
    bool isConnected() const;

    // The Qt handle, for datasets.
    QSqlDatabase handle();

    // Runs one statement with bound values and hands back the Qt query to
    // read; reconnects once when the server dropped an idle connection (a
    // write only when it cannot have reached the server).
    // Throws DbError on failure.
    enum class Retry { Read, Write };
    QSqlQuery run(const QString &sql, const Params &params = {}, Retry retry = Retry::Read);
    // Runs one statement with bound values; throws DbError on failure.
    ExecResult exec(const QString &sql, const Params &params = {});
    // The first column of the first row, or an invalid QVariant when no row.
    QVariant scalar(const QString &sql, const Params &params = {});
    // Runs a statement and reports failure instead of throwing (for steps
    // whose failure is expected and ignored, like adding an existing column).
    bool tryExec(const QString &sql);

    // Draws the next number of a maxid counter (STEP1, STEP2, RECEIPTID)
    // in one atomic statement; two workstations never get the same number.
    qint64 drawCounter(const QString &column);

    // The last auto-increment key given out on this connection.
    qint64 lastInsertId();

    // Transactions; prefer the Transaction scope below.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return m_txDepth; }

private:
    // Called when a statement failed: if the server went away, reconnect once
    // and return true so the caller can retry the statement.
    bool reconnectAfter(const QSqlError &err, bool readOnly);

    void applySessionSettings();

    QString m_name;
    Target m_target;
    int m_txDepth = 0;
};

// All or nothing: rolls back unless commit() was called. Nested scopes join
// the outer transaction.
class Transaction
{
public:
    explicit Transaction(Connection &c) : m_conn(c) { m_conn.begin(); }
    ~Transaction()
    {
        if (!m_done) {
            try { m_conn.rollback(); } catch (...) {}
        }
    }
    void commit() { m_conn.commit(); m_done = true; }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    Connection &m_conn;
    bool m_done = false;
};

} // namespace db
