#include "db/connectiondetail.h"

#include "db/clientlib.h"
#include "db/serverwatch.h"
#include "platform/inputgate.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace db {

using namespace detail;

namespace {

// The session settings every (re)connect gets: UTF-8 on the wire, and a strict
// mode so that a value the column cannot hold is refused, never bent.
const char *const kSqlMode =
    "STRICT_ALL_TABLES,NO_ZERO_IN_DATE,NO_ZERO_DATE,ERROR_FOR_DIVISION_BY_ZERO,"
    "NO_ENGINE_SUBSTITUTION";

// A transaction left this long without a statement belongs to a desk that
// stopped answering (its cable pulled): the server ends it, so that the rows
// it holds, the counter row above all, free the other desks well within
// their wait. The program's own transactions run their statements back to
// back. A MariaDB comment: a server without the setting reads nothing there.
const char *const kIdleTransactionEnd = " /*M!100300 , idle_transaction_timeout = 10 */";

// A log-in waits this long for a server that greets, however slowly, once
// the watch's own line was greeted within kGreetingHeardWithinMs of its
// start; a host that stopped greets not even that line.
constexpr int kSlowGreetingSeconds = 20;
constexpr qint64 kGreetingHeardWithinMs = 9000;

// A log-in whose server greets a line of its own within this long opens
// its own at once; later, it tells the user it waits.
constexpr auto kGreetingUntold = std::chrono::milliseconds(500);

// Bound statements kept for reuse per connection.
constexpr int kPreparedLimit = 64;

// Another handle on the same result: the caller reads the rows while the
// connection keeps the prepared statement for the next run of its text.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
QSqlQuery sharedQuery(const QSqlQuery &q)
{
    return QSqlQuery(q);
}
QT_WARNING_POP

StatementWatcher &watcher()
{
    static StatementWatcher w;
    return w;
}

// Opens a line of its own to `a` on a thread of its own and waits for its
// greeting, at most `seconds`. Meanwhile, past kGreetingUntold, the calling
// thread runs an event loop without user input and is told the seconds
// waited. Nothing when no thread could be started.
std::optional<SpareLine::Outcome> awaitGreeting(const ServerAddress &a, int seconds,
                                                const std::function<void(int)> &waited)
{
    struct Heard
    {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<SpareLine::Outcome> outcome;
    } heard;
    std::thread line;
    try {
        line = std::thread([&heard, a, seconds] {
            SpareLine probe;
            const SpareLine::Outcome o = probe.open(a, seconds, 2);
            probe.close();
            {
                std::lock_guard lock(heard.mutex);
                heard.outcome = o;
            }
            heard.done.notify_all();
        });
    } catch (const std::system_error &) {
        return std::nullopt;
    }
    const auto answered = [&] {
        std::lock_guard lock(heard.mutex);
        return heard.outcome.has_value();
    };
    QElapsedTimer clock;
    clock.start();
    {
        std::unique_lock lock(heard.mutex);
        heard.done.wait_for(lock, kGreetingUntold, [&] { return heard.outcome.has_value(); });
    }
    if (!answered() && QCoreApplication::instance()) {
        QEventLoop loop;
        QTimer poll;
        int told = -1;
        const auto look = [&] {
            if (answered()) {
                loop.quit();
                return;
            }
            const int s = int((clock.elapsed() + 999) / 1000);
            if (s != told && waited) {
                told = s;
                waited(s);
            }
        };
        QObject::connect(&poll, &QTimer::timeout, &loop, look);
        poll.start(20);
        look();
        if (!answered())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    line.join();
    return heard.outcome;
}

} // namespace

namespace {
std::atomic<qint64> g_outages{0};
thread_local int t_writes = 0;
}

bool detail::writeUnderWay()
{
    return t_writes > 0;
}

void detail::writeBegins()
{
    ++t_writes;
}

void detail::writeEnds()
{
    if (t_writes > 0)
        --t_writes;
}

qint64 detail::outageUnderWay()
{
    return g_outages.load();
}

void detail::outageBegins()
{
    ++g_outages;
}

void detail::told(const QString &connection, const QString &sql, const Params &params, qint64 insertId,
                  bool sessionSetup)
{
    if (const StatementWatcher &w = watcher())
        w(RanStatement{connection, sql, params, insertId, sessionSetup});
}

void watchStatements(StatementWatcher w)
{
    watcher() = std::move(w);
}

Connection::Connection(const QString &name)
    : m_name(name), m_watch(std::make_unique<ServerWatch>()),
      m_commitToken(qint64(QRandomGenerator::system()->generate64() >> 1))
{
    // Qt's register of connections is made now if it is not yet, so that it
    // outlives a connection kept to the program's end (the destructor asks it).
    QSqlDatabase::contains(m_name);
}

Connection::~Connection()
{
    dropHandle();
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
    // A new connection under an open transaction cannot carry it on.
    if (m_txDepth > 0)
        m_txLost = true;
    m_wantOpen = true;
    open(m_timeouts.connect, true);
}

void Connection::open(int connectTimeout, bool greetingMayBeSlow)
{
    if (!QSqlDatabase::contains(m_name))
        QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_name);
    QSqlDatabase d = QSqlDatabase::database(m_name, false);
    if (!d.isValid())
        throw DbError(QStringLiteral("ไม่พบไดรเวอร์ฐานข้อมูล MySQL (QMYSQL)"), 0, QString(),
                      DbError::Kind::CannotConnect);
    dropHandle();
    // "localhost" is reached over TCP at 127.0.0.1; a socket connection
    // would bypass the server's TCP accounts.
    const QString host = m_target.host == QLatin1String("localhost")
        ? QStringLiteral("127.0.0.1") : m_target.host;
    d.setHostName(host);
    d.setPort(m_target.port);
    d.setDatabaseName(m_target.database);
    d.setUserName(m_target.user);
    d.setPassword(m_target.password);
    const ServerAddress address{host.toUtf8(), unsigned(m_target.port), m_target.user.toUtf8(),
                                m_target.password.toUtf8()};
    m_watch->setServer(address, m_timeouts.checkAfterMs, m_timeouts.silentMs);
    // Long work runs as long as the server answers the watch's checks; only
    // without the watch would a stalled server hold the program for ever.
    const bool watched = m_watch->isWatching();
    const auto waitForGreeting = [&](int seconds) {
        d.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;"
                                           "MYSQL_OPT_WRITE_TIMEOUT=%3")
                                .arg(seconds)
                                .arg(watched ? 0 : m_timeouts.read)
                                .arg(watched ? 0 : m_timeouts.write));
    };
    waitForGreeting(connectTimeout);
    platform::watchInput();
    const qint64 started = platform::inputClockMs();
    QElapsedTimer waited;
    waited.start();
    bool greetingJudged = false;
    if (greetingMayBeSlow && m_greetingWait && !m_awaitingGreeting) {
        // The window's own connection waits on its thread without a word,
        // and cannot be handed over from another: a line of its own tells
        // first whether and how soon the server greets, while the window
        // says it waits.
        m_awaitingGreeting = true;
        const auto heard = [&] {
            const auto done = qScopeGuard([this] { m_awaitingGreeting = false; });
            return awaitGreeting(address, int(kGreetingHeardWithinMs / 1000), m_greetingWait);
        }();
        if (heard == SpareLine::Outcome::Silent && waited.elapsed() >= kGreetingHeardWithinMs * 9 / 10) {
            // Connected, never greeted: the host is there and says nothing.
            setUnreachable();
            m_watch->markOutOfReach();
            dropInputSince(started);
            throw DbError(tr16(kCannotConnect), 0, QStringLiteral("server not greeting"),
                          DbError::Kind::CannotConnect);
        }
        if (heard && heard != SpareLine::Outcome::Silent && waited.elapsed() >= qint64(connectTimeout) * 500) {
            // Slow to greet: the window's own connection waits as long.
            connectTimeout = kSlowGreetingSeconds;
            waitForGreeting(connectTimeout);
        }
        greetingJudged = heard.has_value();
        waited.restart();
    }
    bool opened = d.open();
    if (!opened && greetingMayBeSlow && !greetingJudged && waited.elapsed() >= qint64(connectTimeout) * 900
        && m_watch->lineGreeted(std::chrono::milliseconds(std::max<qint64>(0, kGreetingHeardWithinMs - waited.elapsed())))) {
        // Connected, not greeted in time, yet the server greeted the
        // watch's line meanwhile: it is slow, not gone. Waited for.
        waitForGreeting(kSlowGreetingSeconds);
        opened = d.open();
    }
    if (!opened) {
        const QSqlError err = d.lastError();
        const int code = codeOf(err);
        QString text = tr16(kCannotConnect);
        if (code == 1044 || code == 1045 || code == 1698) {
            text = tr16(kBadAccount);
        } else if (code == 1049) {
            text = tr16(kNoDatabase);
        } else {
            setUnreachable();
            // Connected but never greeted: the host is there and says
            // nothing. Later steps do not wait on it again.
            if (waited.elapsed() >= qint64(connectTimeout) * 900) {
                m_watch->markOutOfReach();
                dropInputSince(started);
            }
        }
        d.close();
        throw DbError(text, code, describe(err), DbError::Kind::CannotConnect);
    }
    m_socket = socketOf(d);
    try {
        applySessionSettings();
    } catch (...) {
        setUnreachable();
        d.close();
        throw;
    }
    m_unreachable = false;
    m_sinceLastStatement.start();
    settleCutCommit();
}

void Connection::applySessionSettings()
{
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    for (const QString &sql : {QStringLiteral("SET NAMES utf8mb4"),
                               QStringLiteral("SET SESSION sql_mode = '%1'%2")
                                   .arg(QLatin1String(kSqlMode), QLatin1String(kIdleTransactionEnd)),
                               QString::fromLatin1(kSessionIdentitySql)}) {
        if (!execWatched(q, &sql)) {
            const QSqlError err = q.lastError();
            throw DbError(tr16(kCannotConnect), codeOf(err), describe(err), DbError::Kind::CannotConnect);
        }
        told(m_name, sql, {}, 0, true);
    }
    if (!q.next()) {
        const QSqlError err = q.lastError();
        throw DbError(tr16(kCannotConnect), codeOf(err), describe(err), DbError::Kind::CannotConnect);
    }
    m_serverThread = q.value(0).toLongLong();
    m_serverStart = q.value(1).toLongLong();
}

void Connection::killStalled() noexcept
{
    if (m_serverThread <= 0)
        return;
    const OwnSession session{m_serverThread, m_serverStart};
    m_serverThread = 0;
    const QString name = m_name + QStringLiteral("_stalled");
    try {
        {
            QSqlDatabase k = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
            const QSqlDatabase d = QSqlDatabase::database(m_name, false);
            k.setHostName(d.hostName());
            k.setPort(d.port());
            k.setUserName(d.userName());
            k.setPassword(d.password());
            const int wait = std::max(1, std::min(m_timeouts.reconnect, 3));
            k.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%1;"
                                               "MYSQL_OPT_WRITE_TIMEOUT=%1").arg(wait));
            if (k.open()) {
                QSqlQuery own(k);
                if (stillOwnSession(own, session)) {
                    QSqlQuery q(k);
                    q.exec(QStringLiteral("KILL CONNECTION %1").arg(session.id));
                }
            }
            k.close();
        }
        QSqlDatabase::removeDatabase(name);
    } catch (...) {
    }
}

void Connection::dropHandle()
{
    // The kept statements belong to the old session. They go after it, so
    // that those of a dead session are let go without calling the server.
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase d = QSqlDatabase::database(m_name, false);
        if (d.isValid())
            d.close();
    }
    m_prepared.clear();
    m_socket = -1;
}

bool Connection::isOutOfReach() const
{
    return m_watch->outOfReach();
}

namespace {

// Runs one round trip of `q` while the watch checks on the server.
template <typename Step>
bool watched(ServerWatch &watch, int socket, const QSqlQuery &q, bool *givenUp, Step step)
{
    watch.begin(socket);
    const bool ok = step();
    const bool cut = watch.end(ok || !isConnectionLost(codeOf(q.lastError())));
    if (givenUp)
        *givenUp = cut;
    return ok;
}

// Whether the rows the last run of a kept select stored fit the buffers it
// was prepared with: a column another desk has widened since does not, and
// its rows could not be read, whichever row holds the wider value. The rows
// are stored on this side, so reading them all and going back before the
// first leaves the reader where it starts.
bool rowsFitPrepared(QSqlQuery &q)
{
    if (!q.isSelect())
        return true;
    while (q.next()) {
    }
    const bool fits = !q.lastError().isValid();
    q.seek(-1);
    return fits;
}

} // namespace

bool detail::stillOwnSession(QSqlQuery &q, const OwnSession &session)
{
    // A session of another server run, or of another account or host, is
    // not this program's to end, whatever its id.
    if (!q.prepare(QString::fromLatin1(kStillOwnSessionSql)))
        return false;
    q.bindValue(0, session.id);
    q.bindValue(1, session.serverStart);
    return q.exec() && q.next();
}

bool Connection::execWatched(QSqlQuery &q, const QString *sql, bool *givenUp)
{
    return watched(*m_watch, m_socket, q, givenUp, [&] { return sql ? q.exec(*sql) : q.exec(); });
}

bool Connection::prepareWatched(QSqlQuery &q, const QString &sql, bool *givenUp)
{
    return watched(*m_watch, m_socket, q, givenUp, [&] { return q.prepare(sql); });
}

void Connection::dropInputSince(qint64 startedMs)
{
    // A step that failed at once held nothing back.
    const qint64 now = platform::inputClockMs();
    if (now - startedMs >= 200)
        platform::dropInputMadeBetween(startedMs, now);
}

void Connection::disconnect()
{
    dropCommitMark();
    if (m_txDepth > 0)
        m_txLost = true;
    m_wantOpen = false;
    m_unreachable = false;
    dropHandle();
}

bool Connection::isConnected() const
{
    if (!QSqlDatabase::contains(m_name))
        return false;
    return QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase Connection::openHandle(bool reopen)
{
    // Not while connect() waits in an event loop for the server to greet.
    if (m_awaitingGreeting)
        throw DbError(tr16(kNotConnected), 0, QString(), DbError::Kind::NotConnected);
    if (m_watch->outOfReach()) {
        // Known silent: no step waits on it again until a check reaches it.
        const bool inTransaction = m_txDepth > 0;
        markLost();
        if (inTransaction)
            throw DbError(tr16(kTransactionLost), 0, QString(), DbError::Kind::TransactionLost);
        throw DbError(tr16(kCannotConnect), 0, QStringLiteral("server not answering"),
                      DbError::Kind::CannotConnect);
    }
    if (isConnected())
        return QSqlDatabase::database(m_name, false);
    if (m_txDepth > 0) {
        // The session that held the transaction is gone.
        m_txLost = true;
        throw DbError(tr16(kTransactionLost), 0, QString(), DbError::Kind::TransactionLost);
    }
    if (!m_wantOpen || !reopen)
        throw DbError(tr16(kNotConnected), 0, QString(), DbError::Kind::NotConnected);
    // One bounded attempt per statement: a workstation comes back by itself
    // once the server does.
    open(m_timeouts.reconnect);
    return QSqlDatabase::database(m_name, false);
}

QSqlDatabase Connection::handle()
{
    return openHandle(true);
}

void Connection::setUnreachable()
{
    if (!m_unreachable) {
        ++m_outages;
        outageBegins();
    }
    m_unreachable = true;
}

void Connection::markLost()
{
    setUnreachable();
    dropHandle();
    if (m_txDepth > 0)
        m_txLost = true;
}

bool Connection::isTimeout(const QSqlError &err, qint64 elapsedMs) const
{
    // Watched, a statement has no limit of its own: the watch gives it up.
    if (m_watch->isWatching())
        return false;
    const int code = codeOf(err);
    if (code != 2013 && code != 2006)
        return false;
    const int limit = std::min(m_timeouts.read, m_timeouts.write);
    return limit > 0 && elapsedMs >= qint64(limit) * 900;
}

void Connection::checkAfterErrorInTransaction()
{
    // A deadlock (and some other failures) end the whole transaction on the
    // server; later statements would then commit one by one.
    if (m_txDepth == 0 || m_txLost || !isConnected())
        return;
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    const QString sql = QStringLiteral("SELECT @@in_transaction");
    if (!execWatched(q, &sql) || !q.next()) {
        markLost();
        return;
    }
    told(m_name, QStringLiteral("SELECT @@in_transaction"));
    if (q.value(0).toInt() == 0)
        m_txLost = true;
}

bool Connection::probeIfIdle()
{
    if (m_txDepth > 0 || !isConnected() || !m_sinceLastStatement.isValid()
        || m_sinceLastStatement.elapsed() < qint64(m_timeouts.idleCheck) * 1000)
        return false;
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    QElapsedTimer t;
    t.start();
    const qint64 started = platform::inputClockMs();
    const QString sql = QStringLiteral("DO 0");
    bool givenUp = false;
    if (execWatched(q, &sql, &givenUp)) {
        told(m_name, sql);
        m_sinceLastStatement.start();
        return false;
    }
    const QSqlError err = q.lastError();
    if (!isConnectionLost(codeOf(err)))
        return false;
    markLost();
    if (givenUp || isTimeout(err, t.elapsed())) {
        dropInputSince(started);
        QString text = tr16(kNotAnswering);
        if (!platform::inputIsKept())
            text += QLatin1Char(' ') + tr16(kInputNotTaken);
        throw DbError(text, codeOf(err), describe(err), DbError::Kind::NotAnswering);
    }
    return true;
}

void Connection::control(const QString &sql)
{
    QSqlDatabase d = openHandle(false);
    QSqlQuery q(d);
    QElapsedTimer t;
    t.start();
    const qint64 started = platform::inputClockMs();
    ++m_statementsRun;
    const bool ok = execWatched(q, &sql);
    m_sinceLastStatement.start();
    const QSqlError err = q.lastError();
    if (!ok && isConnectionLost(codeOf(err))) {
        markLost();
        dropInputSince(started);
        throw lostError(m_txDepth > 0 ? DbError::Kind::TransactionLost : DbError::Kind::ConnectionLost, err);
    }
    m_unreachable = false;   // answered, if only with a refusal
    if (ok) {
        told(m_name, sql);
        return;
    }
    checkAfterErrorInTransaction();
    throw serverError(err);
}

QSqlQuery Connection::run(const QString &sql, const Params &params, Retry retry)
{
    const PositionalSql pos = toPositional(sql);
    const QVariantList values = valuesInOrder(sql, pos, params);
    if (m_txDepth > 0) {
        if (m_txLost)
            throw DbError(tr16(kTransactionLost), 0, QString(), DbError::Kind::TransactionLost);
        if (endsTransaction(sql))
            throw badStatement(QStringLiteral("statement ends the open transaction: %1").arg(sql));
        if (m_counterDrawn && locksRows(sql))
            throw badStatement(QStringLiteral("rows locked after the counter was drawn: %1").arg(sql));
        if (retry == Retry::Write)
            m_txWrote = true;
    }

    bool reconnected = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        QSqlDatabase d = openHandle(true);
        if (retry == Retry::Write && probeIfIdle())
            d = openHandle(true);

        QSqlQuery q;
        bool reused = false;
        bool ok = false;
        bool givenUp = false;
        QElapsedTimer t;
        t.start();
        const qint64 started = platform::inputClockMs();
        if (pos.names.isEmpty()) {
            q = QSqlQuery(d);
            q.setForwardOnly(true);
            ++m_statementsRun;
            ok = execWatched(q, &sql, &givenUp);
        } else {
            auto it = m_prepared.find(sql);
            if (it != m_prepared.end()) {
                // Rows of the last run that were left unread go now: the
                // statement itself is kept whatever its reader did.
                it->query->finish();
                q = sharedQuery(*it->query);
                reused = true;
                ok = true;
            } else {
                q = QSqlQuery(d);
                // Its rows are stored on this side anyway; going back to the
                // first lets a later run check them before its reader does.
                q.setForwardOnly(false);
                ok = prepareWatched(q, pos.text, &givenUp);
                if (ok) {
                    if (m_prepared.size() >= kPreparedLimit) {
                        auto oldest = m_prepared.begin();
                        for (auto e = m_prepared.begin(); e != m_prepared.end(); ++e)
                            if (e->lastUse < oldest->lastUse)
                                oldest = e;
                        m_prepared.erase(oldest);
                    }
                    m_prepared.insert(sql, Prepared{std::make_shared<QSqlQuery>(sharedQuery(q)), pos.names, 0});
                }
            }
            if (ok) {
                m_prepared[sql].lastUse = ++m_useCounter;
                for (int i = 0; i < values.size(); ++i)
                    q.bindValue(i, values.at(i));
                ++m_statementsRun;
                ok = execWatched(q, nullptr, &givenUp);
                // A kept statement whose table another desk has changed
                // since stores rows its buffers cannot hold: prepare it
                // afresh once.
                if (ok && reused && !rowsFitPrepared(q)) {
                    m_prepared.remove(sql);
                    continue;
                }
            }
        }
        m_sinceLastStatement.start();
        const QSqlError err = q.lastError();
        const int code = codeOf(err);
        if (ok || !isConnectionLost(code))
            m_unreachable = false;   // answered, if only with a refusal
        if (ok) {
            if (watcher()) {
                // A read reports no key (the driver may show an older one).
                const QVariant id = q.isSelect() ? QVariant() : q.lastInsertId();
                told(m_name, sql, params, id.isValid() ? id.toLongLong() : 0);
            }
            return q;
        }

        m_prepared.remove(sql);
        if (!isConnectionLost(code)) {
            // The server dropped a kept statement, or its columns changed
            // (its tables changed): prepare it afresh once.
            if (reused && (code == 1615 || code == 2057))
                continue;
            checkAfterErrorInTransaction();
            throw serverError(err);
        }
        const bool timedOut = givenUp || isTimeout(err, t.elapsed());
        markLost();
        if (timedOut) {
            dropInputSince(started);
            // A write left waiting on the server must not land later, after
            // the user was told to try again.
            const bool inTransaction = m_txDepth > 0;
            if (retry == Retry::Write || inTransaction) {
                if (givenUp)
                    m_watch->endSessionWhenBack({m_serverThread, m_serverStart});
                else
                    killStalled();
            }
            QString text = tr16(inTransaction ? kNotAnsweringInTransaction
                                : retry == Retry::Write ? kNotAnsweringWrite : kNotAnswering);
            if (givenUp && !platform::inputIsKept())
                text += QLatin1Char(' ') + tr16(kInputNotTaken);
            throw DbError(text, code, describe(err), DbError::Kind::NotAnswering);
        }
        if (m_txDepth > 0)
            throw lostError(DbError::Kind::TransactionLost, err);
        if (reconnected)
            throw lostError(DbError::Kind::ConnectionLost, err);
        if (retry == Retry::Write && !cannotHaveReachedServer(code))
            throw lostError(DbError::Kind::ConnectionLost, err);
        reconnected = true;   // the next round opens the connection again
    }
    throw badStatement(QStringLiteral("statement could not be prepared: %1").arg(sql));
}

ExecResult Connection::exec(const QString &sql, const Params &params)
{
    // A write of its own runs in a transaction of its own. Given up while it
    // waited (on a row another desk holds, on a host gone silent), it is
    // rolled back when its session ends, never carried out when the server
    // gets to it after the user was told it was not stored.
    if (m_txDepth == 0 && changesRows(sql)) {
        Transaction tx(*this);
        const ExecResult r = execOnce(sql, params);
        tx.commit();
        return r;
    }
    return execOnce(sql, params);
}

ExecResult Connection::execOnce(const QString &sql, const Params &params)
{
    QSqlQuery q = run(sql, params, Retry::Write);
    ExecResult r;
    r.rowsAffected = q.numRowsAffected();
    const QVariant id = q.lastInsertId();
    r.lastInsertId = id.isValid() ? id.toLongLong() : 0;
    q.finish();
    return r;
}

QVariant Connection::scalar(const QString &sql, const Params &params)
{
    QSqlQuery q = run(sql, params, Retry::Read);
    QVariant v;
    if (q.next())
        v = q.value(0);
    q.finish();
    return v;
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

bool OutageNotice::shouldTell()
{
    if (!m_conn.isUnreachable())
        return true;
    if (m_told == m_conn.outageCount())
        return false;
    m_told = m_conn.outageCount();
    return true;
}

} // namespace db
