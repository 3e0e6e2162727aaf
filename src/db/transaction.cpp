#include "db/connectiondetail.h"
#include "db/writestep.h"

#include "platform/messages.h"

#include <QCoreApplication>
#include <QDateTime>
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
    // LAST_INSERT_ID(expr) hands the new value back to this connection only.
    const ExecResult r = exec(QStringLiteral(
        "UPDATE maxid SET %1 = LAST_INSERT_ID(COALESCE(%1, 0) + 1)").arg(column));
    if (r.rowsAffected != 1)
        throw DbError(QStringLiteral("ตาราง maxid ต้องมีหนึ่งแถว"));
    // The number comes back with the update itself: a separate read could
    // land on a new connection after a reconnect and see nothing.
    if (r.lastInsertId <= 0)
        throw DbError(QStringLiteral("ไม่ได้รับเลขลำดับจากฐานข้อมูล"));
    // From here the transaction holds the row every desk's numbers share:
    // it may only write rows it holds already (see connection.h).
    if (m_txDepth > 0)
        m_counterDrawn = true;
    return r.lastInsertId;
}

bool runAgainAfter(Connection &c, const DbError &e, int attempt)
{
    // A lock wait that ran out has already waited the server's whole limit:
    // one more run, no more. A deadlock is found at once, so more runs cost
    // little: on a busy machine the same desks may meet several times over.
    const int limit = e.nativeCode() == 1205 ? 2 : 10;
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
        // A cut commit not settled when the connection came back (its
        // session lingered, the mark could not be read) is settled before
        // anything else is written, or nothing would tell it until the next
        // outage.
        if (m_cutCommit && isConnected())
            settleCutCommit();
        m_txLost = false;
        m_counterDrawn = false;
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
    bool marked = false;
    try {
        // While a cut commit is unsettled, its mark keeps its number: a later
        // commit's would read as the cut one having landed.
        marked = m_txDepth == 1 && m_txWrote && !m_cutCommit && markCommit();
    } catch (...) {
        // The commit was never sent: the transaction ends here, undone, or
        // every later one on this connection would be refused as lost.
        rollback();
        throw;
    }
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
            m_cutCommit = CutCommit{session.id, session.serverStart, m_commitSeq,
                                    QDateTime::currentMSecsSinceEpoch(), std::chrono::steady_clock::now()};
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
        // The session and the time tell, later, whether the program is gone.
        run(m_marksWithoutAge
                ? QStringLiteral("insert into commitmark (TOKEN, SEQ) values (:token, :seq) "
                                 "on duplicate key update SEQ = values(SEQ)")
                : QStringLiteral("insert into commitmark (TOKEN, SEQ, SESSION, STAMPED) "
                                 "values (:token, :seq, CONNECTION_ID(), NOW()) "
                                 "on duplicate key update SEQ = values(SEQ), SESSION = values(SESSION), "
                                 "STAMPED = values(STAMPED)"),
            {{QStringLiteral(":token"), m_commitToken}, {QStringLiteral(":seq"), m_commitSeq + 1}},
            Retry::Write);
    } catch (const DbError &e) {
        // A table not brought up to date yet: marked as before.
        if (e.nativeCode() == 1054 && !m_marksWithoutAge) {
            m_marksWithoutAge = true;
            return markCommit();
        }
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

namespace {

// Marks are removed a day after their stamp (removeOldCommitMarks); a cut
// older than this, which leaves room for the server's clock and the desk's
// being set differently, may have lost its mark.
constexpr auto kMarkMayBeGoneAfter = std::chrono::hours(20);

} // namespace

bool Connection::mayHaveLostMark(const CutCommit &cut)
{
    // Whichever clock says longer: a wall clock set back, or a machine that
    // slept (its steady clock stopped), does not make an old cut look new.
    const auto wall = std::chrono::milliseconds(QDateTime::currentMSecsSinceEpoch() - cut.wallMs);
    const auto steady = std::chrono::steady_clock::now() - cut.steady;
    return wall >= kMarkMayBeGoneAfter || steady >= kMarkMayBeGoneAfter;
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
        const bool marked = q.next();
        const bool stored = marked && q.value(0).toLongLong() >= cut.seq;
        q.finish();
        m_cutCommit.reset();
        // Without its mark, a commit cut long ago may have landed all the
        // same: the mark went with the old ones (removeOldCommitMarks), and
        // "not stored" would have the work done twice.
        const Settled how = stored ? Settled::Stored
                            : !marked && mayHaveLostMark(cut) ? Settled::MayBeStored
                                                               : Settled::NotStored;
        const QString text = tr16(how == Settled::Stored        ? kCommitStored
                                  : how == Settled::MayBeStored ? kCommitMayBeStored
                                                                : kCommitNotStored);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [text] { showMessage(text); },
                                  Qt::QueuedConnection);
        for (const auto &waiter : std::exchange(m_settleWaiters, {})) {
            if (waiter.first)
                QMetaObject::invokeMethod(waiter.first.data(), [then = waiter.second, how] { then(how); },
                                          Qt::QueuedConnection);
        }
    } catch (...) {
    }
}

void Connection::whenCommitSettled(QObject *context, std::function<void(Settled)> then)
{
    if (m_cutCommit)
        m_settleWaiters.append({QPointer<QObject>(context), std::move(then)});
}

void Connection::dropCommitMark() noexcept
{
    if (m_commitSeq == 0 || m_cutCommit || m_txDepth > 0 || m_noCommitMarks || m_unreachable
        || m_watch->outOfReach() || !isConnected())
        return;
    try {
        // Outside the kept statements and the write path, which would mark
        // this very delete.
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        const QString sql = QStringLiteral("delete from commitmark where TOKEN = ?");
        ++m_statementsRun;
        if (!prepareWatched(q, sql))
            return;
        q.bindValue(0, m_commitToken);
        if (execWatched(q, nullptr))
            told(m_name, sql);
    } catch (...) {
    }
}

void removeOldCommitMarks(Connection &c)
{
    try {
        // Read first, then each taken by its key: a delete that scanned the
        // table would lock every desk's mark while it ran.
        QList<qint64> gone;
        {
            QSqlQuery q = c.run(QStringLiteral(
                "select TOKEN from commitmark where (STAMPED is null or STAMPED < NOW() - INTERVAL 1 DAY) "
                "and (SESSION is null or SESSION not in (select ID from information_schema.PROCESSLIST))"));
            while (q.next())
                gone << q.value(0).toLongLong();
        }
        for (const qint64 token : gone)
            c.exec(QStringLiteral("delete from commitmark where TOKEN = :t "
                                  "and (STAMPED is null or STAMPED < NOW() - INTERVAL 1 DAY)"),
                   {{QStringLiteral(":t"), token}});
    } catch (const DbError &) {
        // An older table, an account that may not read or write there, or
        // the server gone: the next log-in tries again, and the next step
        // meets the outage.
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

WriteStep::WriteStep()
{
    writeBegins();
}

WriteStep::~WriteStep()
{
    writeEnds();
}

} // namespace db
