#include "db/connection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QRegularExpression>

namespace db {
namespace {

// The server went away or dropped the connection while idle. After "lost
// connection during query" (2013) the server may already have carried the
// statement out, so only a statement that changes nothing may be retried.
bool isConnectionLost(const QSqlError &err, bool readOnly)
{
    const QString code = err.nativeErrorCode();
    return code == QLatin1String("2006") || code == QLatin1String("4031")
        || (readOnly && code == QLatin1String("2013"));
}

// The session settings every (re)connect gets: UTF-8 on the wire, and a strict
// mode so that a value the column cannot hold is refused, never bent.
const char *const kSqlMode =
    "STRICT_ALL_TABLES,NO_ZERO_IN_DATE,NO_ZERO_DATE,ERROR_FOR_DIVISION_BY_ZERO,"
    "NO_ENGINE_SUBSTITUTION";

QString describe(const QSqlError &err)
{
    QString text = err.databaseText();
    if (text.isEmpty())
        text = err.text();
    return text;
}

DbError dbError(const QSqlError &err)
{
    return DbError(describe(err), err.nativeErrorCode().toInt());
}

} // namespace

Connection::Connection(const QString &name) : m_name(name)
{
}

Connection::~Connection()
{
    {
        QSqlDatabase d = QSqlDatabase::database(m_name, false);
        if (d.isValid())
            d.close();
    }
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

Connection &Connection::main()
{
    static Connection instance(QStringLiteral("tolvaro"));
    return instance;
}

void Connection::connect()
{
    if (!QSqlDatabase::contains(m_name))
        QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_name);
    QSqlDatabase d = QSqlDatabase::database(m_name, false);
    if (!d.isValid())
        throw DbError(QStringLiteral("ไม่พบไดรเวอร์ฐานข้อมูล MySQL (QMYSQL)"));
    d.close();
    // "localhost" is reached over TCP, as the Windows client does; a socket
    // connection would bypass the server's TCP accounts.
    const QString host = m_target.host == QLatin1String("localhost")
        ? QStringLiteral("127.0.0.1") : m_target.host;
    d.setHostName(host);
    d.setPort(m_target.port);
    d.setDatabaseName(m_target.database);
    d.setUserName(m_target.user);
    d.setPassword(m_target.password);
    d.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10"));
    if (!d.open())
        throw DbError(QStringLiteral("ติดต่อฐานข้อมูลไม่ได้: %1").arg(describe(d.lastError())),
                      d.lastError().nativeErrorCode().toInt());
    m_txDepth = 0;
    applySessionSettings();
}

void Connection::applySessionSettings()
{
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    if (!q.exec(QStringLiteral("SET NAMES utf8mb4"))
        || !q.exec(QStringLiteral("SET SESSION sql_mode = '%1'").arg(QLatin1String(kSqlMode))))
        throw dbError(q.lastError());
}

void Connection::disconnect()
{
    QSqlDatabase d = QSqlDatabase::database(m_name, false);
    if (d.isValid())
        d.close();
    m_txDepth = 0;
}

bool Connection::isConnected() const
{
    if (!QSqlDatabase::contains(m_name))
        return false;
    return QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase Connection::handle()
{
    if (!isConnected())
        throw DbError(QStringLiteral("ยังไม่ได้ติดต่อฐานข้อมูล"));
    return QSqlDatabase::database(m_name, false);
}

bool Connection::reconnectAfter(const QSqlError &err, bool readOnly)
{
    // Inside a transaction a reconnect would silently lose the earlier steps.
    if (!isConnectionLost(err, readOnly) || m_txDepth > 0)
        return false;
    try {
        connect();
    } catch (const DbError &) {
        return false;
    }
    return true;
}

namespace {
bool runOnce(QSqlQuery &q, const QString &sql, const Params &params)
{
    q.setForwardOnly(true);
    if (params.isEmpty())
        return q.exec(sql);
    if (!q.prepare(sql))
        return false;
    for (const auto &p : params)
        q.bindValue(p.first, p.second);
    return q.exec();
}
} // namespace

QSqlQuery Connection::run(const QString &sql, const Params &params, Retry retry)
{
    QSqlQuery q(handle());
    if (!runOnce(q, sql, params)) {
        const QSqlError err = q.lastError();
        if (!reconnectAfter(err, retry == Retry::Read))
            throw dbError(err);
        q = QSqlQuery(handle());
        if (!runOnce(q, sql, params))
            throw dbError(q.lastError());
    }
    return q;
}

ExecResult Connection::exec(const QString &sql, const Params &params)
{
    const QSqlQuery q = run(sql, params, Retry::Write);
    ExecResult r;
    r.rowsAffected = q.numRowsAffected();
    const QVariant id = q.lastInsertId();
    r.lastInsertId = id.isValid() ? id.toLongLong() : 0;
    return r;
}

QVariant Connection::scalar(const QString &sql, const Params &params)
{
    QSqlQuery q = run(sql, params, Retry::Read);
    if (!q.next())
        return {};
    return q.value(0);
}

bool Connection::tryExec(const QString &sql)
{
    try {
        exec(sql);
        return true;
    } catch (const DbError &) {
        return false;
    }
}

qint64 Connection::drawCounter(const QString &column)
{
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!ident.match(column).hasMatch())
        throw DbError(QStringLiteral("invalid counter name"));
    // LAST_INSERT_ID(expr) hands the new value back to this connection only.
    const ExecResult r = exec(QStringLiteral(
        "UPDATE maxid SET %1 = LAST_INSERT_ID(COALESCE(%1, 0) + 1)").arg(column));
    if (r.rowsAffected != 1)
        throw DbError(QStringLiteral("ตาราง maxid ต้องมีหนึ่งแถว"));
    // The number comes back with the update itself: a separate read could
    // land on a new connection after a reconnect and see nothing.
    if (r.lastInsertId <= 0)
        throw DbError(QStringLiteral("ไม่ได้รับเลขลำดับจากฐานข้อมูล"));
    return r.lastInsertId;
}

qint64 Connection::lastInsertId()
{
    return scalar(QStringLiteral("SELECT LAST_INSERT_ID()")).toLongLong();
}

void Connection::begin()
{
    if (m_txDepth == 0) {
        QSqlDatabase d = handle();
        if (!d.transaction()) {
            const QSqlError err = d.lastError();
            if (!reconnectAfter(err, true) || !handle().transaction())
                throw dbError(err);
        }
    }
    ++m_txDepth;
}

void Connection::commit()
{
    if (m_txDepth <= 0)
        throw DbError(QStringLiteral("commit without a transaction"));
    if (m_txDepth == 1) {
        QSqlDatabase d = handle();
        if (!d.commit()) {
            const QSqlError err = d.lastError();
            m_txDepth = 0;
            d.rollback();
            throw dbError(err);
        }
    }
    --m_txDepth;
}

void Connection::rollback()
{
    if (m_txDepth <= 0)
        return;
    // Any inner failure undoes the whole outer step.
    m_txDepth = 0;
    if (isConnected())
        QSqlDatabase::database(m_name, false).rollback();
}

} // namespace db
