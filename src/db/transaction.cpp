#include "db/connectiondetail.h"

#include "platform/messages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>

#include <chrono>
#include <thread>

namespace db {

using namespace detail;

qint64 Connection::drawCounter(const QString &column)
{
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!ident.match(column).hasMatch())
        throw badStatement(QStringLiteral("invalid counter name: %1").arg(column));
    // The counter row comes first in a transaction (see lockCounters); drawn
    // as its first statement, the draw itself takes the row first.
    const bool first = m_txDepth > 0 && !m_countersLocked && m_txStatements == 0;
    if (m_txDepth > 0 && !m_countersLocked && !first)
        throw badStatement(QStringLiteral("counter %1 drawn after other statements of the transaction "
                                          "without lockCounters() first").arg(column));
    // LAST_INSERT_ID(expr) hands the new value back to this connection only.
    const ExecResult r = exec(QStringLiteral(
        "UPDATE maxid SET %1 = LAST_INSERT_ID(COALESCE(%1, 0) + 1)").arg(column));
    if (r.rowsAffected != 1)
        throw DbError(QStringLiteral("ตาราง maxid ต้องมีหนึ่งแถว"));
    // The number comes back with the update itself: a separate read could
    // land on a new connection after a reconnect and see nothing.
    if (r.lastInsertId <= 0)
        throw DbError(QStringLiteral("ไม่ได้รับเลขลำดับจากฐานข้อมูล"));
    if (first)
        m_countersLocked = true;
    return r.lastInsertId;
}

void Connection::lockCounters()
{
    if (m_txDepth <= 0)
        throw badStatement(QStringLiteral("counter row locked outside a transaction"));
    if (m_countersLocked)
        return;   // an outer scope holds it already
    if (m_txStatements > 0)
        throw badStatement(QStringLiteral("counter row locked after other statements of the transaction"));
    run(QStringLiteral("select 1 from maxid for update"), {}, Retry::Read).finish();
    m_countersLocked = true;
}

bool runAgainAfter(Connection &c, const DbError &e, int attempt)
{
    // A lock wait that ran out has already waited the server's whole limit:
    // one more run, no more. A deadlock is found at once: a few more runs.
    const int limit = e.nativeCode() == 1205 ? 2 : 5;
    if (!e.isLockConflict() || c.transactionDepth() > 0 || attempt >= limit)
        return false;
    // A short random pause, longer each time, so that the desks that met do
    // not meet again at once.
    const int ms = 5 * attempt + int(QRandomGenerator::global()->bounded(20 * attempt));
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    ++c.m_retried;
    return true;
}

qint64 Connection::lastInsertId()
{
    return scalar(QStringLiteral("SELECT LAST_INSERT_ID()")).toLongLong();
}

namespace {
QString savepointName(int level)
{
    return QStringLiteral("tolvaro_sp%1").arg(level);
}
} // namespace

void Connection::begin()
{
    if (m_txDepth == 0) {
        m_txLost = false;
        m_txStatements = 0;
        m_countersLocked = false;
        m_txWrote = false;
        // Nothing is written yet, so a dropped connection may be reopened.
        writeBegins();
        try {
            run(QStringLiteral("START TRANSACTION"), {}, Retry::Read);
        } catch (...) {
            writeEnds();
            throw;
        }
    } else {
        if (m_txLost)
            throw DbError(tr16(kTransactionLost), 0, QString(), DbError::Kind::TransactionLost);
        control(QStringLiteral("SAVEPOINT ") + savepointName(m_txDepth));
    }
    ++m_txDepth;
}

void Connection::commit()
{
    if (m_txDepth <= 0)
        throw badStatement(QStringLiteral("commit without a transaction"));
    if (m_txLost) {
        // Made while the write is still under way, so that it is told as one.
        const DbError lost(tr16(kTransactionLost), 0, QString(), DbError::Kind::TransactionLost);
        rollback();
        throw lost;
    }
    const bool marked = m_txDepth == 1 && m_txWrote && markCommit();
    --m_txDepth;
    if (m_txDepth == 0) {
        struct Ended
        {
            ~Ended() { writeEnds(); }
        } ended;
        const OwnSession session{m_serverThread, m_serverStart};
        try {
            control(QStringLiteral("COMMIT"));
        } catch (const DbError &e) {
            m_txLost = false;
            // Not committed for sure only when the server said so.
            if (e.kind() == DbError::Kind::Failed) {
                if (isConnected()) {
                    QSqlQuery q(QSqlDatabase::database(m_name, false));
                    const QString sql = QStringLiteral("ROLLBACK");
                    if (execWatched(q, &sql))
                        told(m_name, sql);
                }
                throw;
            }
            // Cut off on its way: it may land yet. The mark tells which, once
            // the server answers again.
            if (!marked || session.id <= 0)
                throw;
            m_cutCommit = CutCommit{session.id, session.serverStart, m_commitSeq};
            throw DbError(tr16(kCommitUnknown), e.nativeCode(), e.detail(), DbError::Kind::ConnectionLost);
        }
    } else {
        control(QStringLiteral("RELEASE SAVEPOINT ") + savepointName(m_txDepth));
    }
}

bool Connection::markCommit()
{
    if (m_noCommitMarks)
        return false;
    try {
        run(QStringLiteral("insert into commitmark (TOKEN, SEQ) values (:token, :seq) "
                           "on duplicate key update SEQ = values(SEQ)"),
            {{QStringLiteral(":token"), m_commitToken}, {QStringLiteral(":seq"), m_commitSeq + 1}},
            Retry::Write);
    } catch (const DbError &e) {
        // An older database not brought up to date yet, or an account that
        // may not write there: its commits go unmarked, as before.
        if (e.nativeCode() != 1146 && e.nativeCode() != 1142)
            throw;
        m_noCommitMarks = true;
        return false;
    }
    ++m_commitSeq;
    return true;
}

void Connection::settleCutCommit() noexcept
{
    if (!m_cutCommit)
        return;
    const CutCommit cut = *m_cutCommit;
    try {
        const QSqlDatabase d = QSqlDatabase::database(m_name, false);
        // Kept out of the connection's kept statements: it runs once in a while.
        const auto ask = [&](QSqlQuery &q, const QString &sql, const QVariant &value) {
            ++m_statementsRun;
            bool ok = true;
            if (value.isValid()) {
                ok = prepareWatched(q, sql);
                q.bindValue(0, value);
            }
            ok = ok && execWatched(q, value.isValid() ? nullptr : &sql);
            if (ok)
                told(m_name, sql);
            return ok;
        };
        // The session that sent the commit ends first: a commit still on its
        // way then lands before the mark is read, or never. A session of
        // another server run (ids begin again at each start) or of another
        // account or host is left alone: the commit died with its own run.
        QSqlQuery own(d);
        const QString ownSql = QString::fromLatin1(kStillOwnSessionSql);
        ++m_statementsRun;
        if (!prepareWatched(own, ownSql))
            return;
        own.bindValue(0, cut.session);
        own.bindValue(1, cut.serverStart);
        if (!execWatched(own, nullptr))
            return;
        told(m_name, ownSql);
        const bool ours = own.next();
        own.finish();
        QSqlQuery kill(d);
        if (ours)
            ask(kill, QStringLiteral("KILL CONNECTION %1").arg(cut.session), QVariant());
        QSqlQuery gone(d);
        QElapsedTimer waited;
        waited.start();
        while (ours) {
            if (!ask(gone, QStringLiteral("select count(*) from information_schema.PROCESSLIST where ID = ?"),
                     cut.session)
                || !gone.next())
                return;
            if (gone.value(0).toInt() == 0)
                break;
            if (waited.elapsed() > qint64(m_timeouts.read) * 1000)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        QSqlQuery q(d);
        if (!ask(q, QStringLiteral("select SEQ from commitmark where TOKEN = ?"), m_commitToken))
            return;
        const bool stored = q.next() && q.value(0).toLongLong() >= cut.seq;
        q.finish();
        m_cutCommit.reset();
        // Told once the step that reached the server has returned.
        const QString text = tr16(stored ? kCommitStored : kCommitNotStored);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [text] { showMessage(text); },
                                  Qt::QueuedConnection);
    } catch (...) {
    }
}

void Connection::rollback() noexcept
{
    if (m_txDepth <= 0)
        return;
    try {
        --m_txDepth;
        if (m_txDepth == 0) {
            writeEnds();
            m_txLost = false;
            if (isConnected()) {
                QSqlQuery q(QSqlDatabase::database(m_name, false));
                const QString sql = QStringLiteral("ROLLBACK");
                if (execWatched(q, &sql))
                    told(m_name, sql);
                else if (isConnectionLost(codeOf(q.lastError())))
                    dropHandle();
            }
        } else if (!m_txLost) {
            // Only this scope's statements are undone; the outer goes on.
            control(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepointName(m_txDepth));
        }
    } catch (...) {
        if (m_txDepth > 0)
            m_txLost = true;
    }
}

Transaction::Transaction(Connection &c) : m_conn(c)
{
    m_conn.begin();
    m_level = m_conn.transactionDepth();
}

Transaction::~Transaction()
{
    // A scope that ended already (a failed commit) has nothing left to undo.
    if (!m_done && m_conn.transactionDepth() == m_level)
        m_conn.rollback();
}

void Transaction::commit()
{
    if (m_conn.transactionDepth() != m_level)
        throw DbError(tr16(kTransactionLost), 0, QString(), DbError::Kind::TransactionLost);
    m_done = true;
    m_conn.commit();
}

} // namespace db
