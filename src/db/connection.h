#pragma once
#include "common/error.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QList>
#include <QPair>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QSqlError;

namespace db {

namespace detail {
class ServerWatch;
}

// A failed database step. message() is what the user reads: a Thai sentence,
// then the server's own text as a detail line. summary() is the Thai sentence
// alone, detail() the server's text alone.
class DbError : public AppError
{
public:
    enum class Kind {
        Failed,              // the server refused the statement
        NotConnected,        // no connection was opened
        CannotConnect,       // the server cannot be reached
        NotAnswering,        // the server stopped answering (read/write timeout)
        ConnectionLost,      // the connection broke; the step may or may not have been saved
        TransactionLost,     // the open transaction ended by itself; nothing of it was saved
        BadStatement,        // the program's statement is wrong (placeholders, mixed forms)
    };

    DbError(const QString &message, int nativeCode = 0, const QString &detail = QString(),
            Kind kind = Kind::Failed);
    int nativeCode() const { return m_code; }
    bool isDuplicateKey() const { return m_code == 1062; }
    // The server chose this transaction as a deadlock victim (1213) or gave
    // up waiting for a row another workstation holds (1205).
    bool isLockConflict() const { return m_code == 1213 || m_code == 1205; }
    Kind kind() const { return m_kind; }
    const QString &summary() const { return m_summary; }
    const QString &detail() const { return m_detail; }

private:
    int m_code;
    Kind m_kind;
    QString m_summary;
    QString m_detail;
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

// How long the connection waits for the server, in seconds. A read or write
// that waits longer ends with DbError::Kind::NotAnswering; but while the
// watch checks on the server (see `check`), statements run as long as it
// answers, and `read` and `write` hold only if the watch cannot run.
struct Timeouts
{
    int connect = 4;      // an explicit connect()
    int reconnect = 3;    // a statement reopening a closed connection
    // Unwatched, a statement may wait this long for its answer.
    int read = 30;
    int write = 30;
    // A write after this long without a statement first checks that the
    // connection is still there, so that it can be reopened safely.
    int idleCheck = 10;
    // A statement still waiting after `checkAfterMs` has the server checked
    // on a line of its own, again after each answer; a server from which
    // nothing at all is heard within `silentMs` of a check has stopped (a
    // host asleep or cut off), and the statement is given up. An answer
    // however late is heard.
    int checkAfterMs = 500;
    int silentMs = 3500;
};

// A statement's text with its ":name" placeholders made positional ("?"),
// and the names in the order of their positions (a name used twice appears
// twice). Quoted texts, backquoted names and comments are left as they are;
// "::" and ":=" are no placeholders.
struct PositionalSql
{
    QString text;
    QStringList names;    // with the leading ":"
    bool hasPositional = false;   // the text already holds a bare "?"
};
PositionalSql toPositional(const QString &sql);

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

    // Taken at the next connect. Tests shorten them to see a stalled server
    // quickly.
    void setTimeouts(const Timeouts &t) { m_timeouts = t; }

    // While connect() waits for a server slow to greet, it runs an event
    // loop of the calling thread, so that its windows paint (their input
    // waits until connect() has returned), and tells `waited` the seconds
    // waited so far, counted from 1, once a second; `waited` must not throw.
    // Meanwhile the connection takes no statement. For the log-in, whose
    // user waits on it; empty, connect() waits without a word.
    void setGreetingWait(std::function<void(int seconds)> waited) { m_greetingWait = std::move(waited); }

    // Opens the connection to the target; throws DbError when it cannot.
    // From then on a statement finding the connection closed (the server
    // went away) tries once to open it again, until disconnect().
    void connect();
    void disconnect();
    bool isConnected() const;
    // The last statement that tried could not reach the server (it refused
    // the connection, dropped it or stopped answering); the next statement
    // that reaches it, connect() or disconnect() clears it.
    bool isUnreachable() const { return m_unreachable; }
    // Outages met so far: one more each time a statement finds the server
    // out of reach after the last one reached it.
    qint64 outageCount() const { return m_outages; }
    // The server was found not answering (connections open, nothing said):
    // statements fail at once, without waiting on it, until a check on a
    // thread of its own reaches it again.
    bool isOutOfReach() const;

    // The Qt handle, for datasets; reopens a dropped connection as a
    // statement does.
    QSqlDatabase handle();

    // Runs one statement with bound values and hands back the Qt query to
    // read. The placeholders of the text and the bound names must match
    // exactly, or DbError is thrown before anything runs. When the server
    // dropped the connection, it reconnects and runs the statement again: a
    // read always, a write only when it cannot have reached the server, and
    // never inside a transaction (the transaction is lost: DbError).
    // A bound statement is prepared once per connection and text, and every
    // later run of that text reuses it: running it again ends whatever rows
    // of its last run were left unread, so read the rows you need before
    // running the same text again.
    // Throws DbError on failure.
    enum class Retry { Read, Write };
    QSqlQuery run(const QString &sql, const Params &params = {}, Retry retry = Retry::Read);
    // Runs one statement with bound values; throws DbError on failure. A
    // statement that changes rows, run outside a transaction, runs in one of
    // its own: failed, it changed nothing.
    ExecResult exec(const QString &sql, const Params &params = {});
    // The first column of the first row, or an invalid QVariant when no row.
    QVariant scalar(const QString &sql, const Params &params = {});
    // Runs a statement and reports failure instead of throwing (for steps
    // whose failure is expected and ignored, like adding an existing column).
    bool tryExec(const QString &sql);

    // Lock order: every row a transaction waits on first, the practice-wide
    // counter row (maxid) last, drawn just before the commit. All counters
    // live in that one row, so a transaction that held it while it waited
    // on a visit, a queue or a stock row would hold up every desk's send,
    // finish and payment behind that one wait. Drawn last, the row is held
    // only for the few writes to rows the transaction holds already (the
    // number written into its own new or locked row) and the commit, and
    // waiting for it never closes a circle.
    // Among the other rows, a visit's go visit (treat), then its lines
    // (sell), then the stock (drug).
    // A locking read after the draw is refused (BadStatement), so a new path
    // cannot take rows behind the counter unnoticed.
    // Draws the next number of a maxid counter (STEP1, STEP2, RECEIPTID)
    // in one atomic statement; two workstations never get the same number.
    qint64 drawCounter(const QString &column);

    // Whole transactions the server chose as deadlock victims (or whose lock
    // wait ran out) and withRetry() ran again on this connection.
    int retriedTransactions() const { return m_retried; }

    // The last auto-increment key given out on this connection.
    qint64 lastInsertId();

    // Transactions; prefer the Transaction scope below. The outermost level
    // is the server transaction, each inner level a savepoint. commit() and
    // rollback() always end the innermost level; commit() throws when it
    // could not keep that level's work.
    void begin();
    void commit();
    void rollback() noexcept;
    int transactionDepth() const { return m_txDepth; }
    // The open transaction ended on its own (lost connection, deadlock):
    // every statement throws until the outermost scope has ended.
    bool transactionLost() const { return m_txDepth > 0 && m_txLost; }
    // A commit was cut off on its way and whether it landed is not known
    // yet: told once the server answers again.
    bool commitUnsettled() const { return m_cutCommit.has_value(); }
    // What a commit cut off on its way turned out to be once the server told.
    enum class Settled { Stored, NotStored, MayBeStored };
    // Runs `then` on `context` once, when the server has told how the
    // unsettled commit ended, queued after the box that tells the user (it
    // runs while that box is up, or waits for the user), so a window can
    // show what is stored; dropped with `context`, and never run when no
    // commit is unsettled.
    void whenCommitSettled(QObject *context, std::function<void(Settled)> then);

    // How many prepared statements are kept for reuse (a few dozen at most).
    int preparedCount() const { return int(m_prepared.size()); }
    // Statements this connection ran on the server (bound or not, with the
    // transaction steps): what a step costs in round trips.
    qint64 statementsRun() const { return m_statementsRun; }

private:
    struct Prepared
    {
        std::shared_ptr<QSqlQuery> query;
        QStringList names;
        quint64 lastUse = 0;
    };

    QSqlDatabase openHandle(bool reopen);
    // `greetingMayBeSlow`: a log-in, which waits for a server slow to greet.
    void open(int connectTimeout, bool greetingMayBeSlow = false);
    void dropHandle();
    void setUnreachable();
    void markLost();
    void control(const QString &sql);
    void checkAfterErrorInTransaction();
    bool probeIfIdle();
    ExecResult execOnce(const QString &sql, const Params &params);
    bool isTimeout(const QSqlError &err, qint64 elapsedMs) const;
    // Runs a statement (its text, or the prepared one when `sql` is null)
    // while the watch checks on the server; `givenUp` says whether the watch
    // cut it short because the server stopped answering.
    bool execWatched(QSqlQuery &q, const QString *sql, bool *givenUp = nullptr);
    bool prepareWatched(QSqlQuery &q, const QString &sql, bool *givenUp = nullptr);
    // A step that waited and then found the server out of reach: what was
    // typed meanwhile is not delivered.
    void dropInputSince(qint64 startedMs);
    void applySessionSettings();
    void killStalled() noexcept;
    // Marks the outermost transaction's commit in its own row, so that a
    // commit cut off on its way can be settled later; false when the
    // database has nowhere to mark it.
    bool markCommit();
    // Once the server answers again: ends the session that sent a commit cut
    // off on its way, reads whether it landed, and tells the user.
    void settleCutCommit() noexcept;
    // At a clean close: this connection's mark is needed no more, unless a
    // commit cut off on its way is still to be settled.
    void dropCommitMark() noexcept;

    QString m_name;
    std::unique_ptr<detail::ServerWatch> m_watch;
    std::function<void(int)> m_greetingWait;
    bool m_awaitingGreeting = false;   // connect() runs an event loop meanwhile
    int m_socket = -1;
    Target m_target;
    Timeouts m_timeouts;
    bool m_wantOpen = false;
    bool m_unreachable = false;
    qint64 m_outages = 0;
    int m_txDepth = 0;
    bool m_txLost = false;
    QHash<QString, Prepared> m_prepared;
    quint64 m_useCounter = 0;
    QElapsedTimer m_sinceLastStatement;
    qint64 m_serverThread = 0;   // CONNECTION_ID() of the open session
    qint64 m_serverStart = 0;    // when the server run it belongs to began
    bool m_counterDrawn = false;   // the open transaction holds the maxid row
    int m_retried = 0;
    qint64 m_statementsRun = 0;
    bool m_txWrote = false;          // the open transaction ran a write
    qint64 m_commitToken = 0;        // this connection's row in commitmark
    qint64 m_commitSeq = 0;          // the last commit marked there
    bool m_noCommitMarks = false;    // the database has no commitmark table
    bool m_marksWithoutAge = false;  // its commitmark table lacks SESSION and STAMPED
    struct CutCommit
    {
        qint64 session = 0;          // the server session that sent it
        qint64 serverStart = 0;      // and the start of its server run
        qint64 seq = 0;
        // When it was cut, by the wall clock and by one that a clock set
        // anew does not move (but a machine asleep stops).
        qint64 wallMs = 0;
        std::chrono::steady_clock::time_point steady;
    };
    std::optional<CutCommit> m_cutCommit;
    QList<QPair<QPointer<QObject>, std::function<void(Settled)>>> m_settleWaiters;
    // The cut is old enough for its mark to have been removed as a gone
    // program's.
    static bool mayHaveLostMark(const CutCommit &cut);

    friend bool runAgainAfter(Connection &c, const DbError &e, int attempt);
    // Tests: plays a server started again since a session began, and a
    // commit cut long ago.
    friend struct SessionSeam;
};

// Tells an outage once: a window keeps one, and the failures of its steps
// during an outage it has told already go without a box.
class OutageNotice
{
public:
    explicit OutageNotice(const Connection &c) : m_conn(c) {}
    // Whether the failure just met on the connection is to be told: not when
    // it is the server still out of reach in an outage told already through
    // this notice. An outage that is to be told is marked told.
    bool shouldTell();

private:
    const Connection &m_conn;
    qint64 m_told = 0;   // outageCount() of the outage told last
};

// Whether a transaction that failed with `e` on its `attempt`th run (from 1)
// is run again: a lock conflict, the outermost transaction already rolled
// back, and attempts left. Waits a short random while before saying yes.
bool runAgainAfter(Connection &c, const DbError &e, int attempt);

// Runs `body` and, when the server picked its transaction as a deadlock
// victim (or its lock wait ran out), rolls nothing forward and runs the whole
// body again, a few times at most, before the error reaches the user. The body
// opens and commits its own Transaction. Only an outermost transaction is run
// again: called inside an open one, a failure goes to the outer caller, whose
// own withRetry() runs the whole again. The body must do nothing outside the
// database before its commit (it may run more than once).
// Removes the commit marks of programs gone long since: last marked over a
// day ago, by a session the server no longer runs (a program that ended
// without closing, or was cut off and never came back). A mark still needed
// to settle a cut commit is refreshed by that commit itself; a desk cut off
// longer than that may find its mark gone, and then says it cannot tell.
// Quiet when it cannot be done now.
void removeOldCommitMarks(Connection &c);

template <typename F>
auto withRetry(Connection &c, F &&body) -> decltype(body())
{
    for (int attempt = 1;; ++attempt) {
        try {
            return body();
        } catch (const DbError &e) {
            if (!runAgainAfter(c, e, attempt))
                throw;
        }
    }
}

// All or nothing: rolls back unless commit() was called. A scope opened
// inside another is a savepoint: its rollback undoes only its own statements
// and the outer scope goes on.
class Transaction
{
public:
    explicit Transaction(Connection &c);
    ~Transaction();
    void commit();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    Connection &m_conn;
    int m_level = 0;
    bool m_done = false;
};

} // namespace db
