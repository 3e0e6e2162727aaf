#pragma once
// Keeps threads of its own beside a connection: it checks on the server
// while a statement waits, gives a statement up when the server has stopped
// answering (a host asleep or cut off keeps the connection open and says
// nothing), and checks until it answers again. Meanwhile the connection's
// statements fail at once instead of waiting on it key by key. A server that
// is slow (slow to greet, short of processor time, a row held elsewhere) is
// not stopped: the checks go over a line of the watch's own that is kept
// open, and any answer at all, however late, counts. Not for use outside
// the db library.
#include "db/clientlib.h"

#include <QList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace db::detail {

class ServerWatch
{
public:
    using Clock = std::chrono::steady_clock;

    ServerWatch() = default;
    ~ServerWatch();
    ServerWatch(const ServerWatch &) = delete;
    ServerWatch &operator=(const ServerWatch &) = delete;

    // Where to check, and how: a statement waiting `checkAfterMs` has the
    // server checked (and checked again while it waits), and the server has
    // stopped when nothing at all is heard within `silentMs` of a check.
    void setServer(const ServerAddress &a, int checkAfterMs, int silentMs);

    // A statement on socket `fd` starts; end() says whether the watch gave
    // it up (cut its socket) because the server did not answer. `answered`:
    // the server answered the statement, if only with a refusal.
    void begin(int fd);
    bool end(bool answered);

    // The server was found not answering: statements fail at once until a
    // check reaches it again.
    bool outOfReach() const { return m_outOfReach.load(); }
    void markOutOfReach();
    // The server session of a write given up, ended once the server answers
    // again (if it is still this program's) so that the write does not land
    // after the user was told.
    void endSessionWhenBack(const OwnSession &session);

    // Waits up to `wait` for the watch's own line to be greeted: a server
    // that greets it is there, however slow it greets.
    bool lineGreeted(std::chrono::milliseconds wait);

    // The threads could not be started (they are tried again at the next
    // setServer()): statements then wait out their own limits, unwatched.
    bool isWatching() const { return m_watching.load(); }

private:
    void judge();
    void keepLine();
    void start();
    void answeredLocked() { m_lastAnswer = Clock::now(); }

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_judge;
    std::thread m_line;
    bool m_stop = false;
    std::atomic<bool> m_watching{false};
    ServerAddress m_address;
    quint64 m_addressSerial = 0;
    int m_checkAfterMs = 1000;
    int m_silentMs = 3500;
    std::atomic<bool> m_outOfReach{false};
    QList<OwnSession> m_sessionsToEnd;
    int m_lineSocket = -1;         // while the line is open, for a stop to cut

    bool m_inFlight = false;
    bool m_cut = false;
    int m_fd = -1;
    Clock::time_point m_nextCheck;
    bool m_checkAsked = false;     // for the statement in flight
    Clock::time_point m_askedAt;
    quint64 m_checksAsked = 0;     // every check asked, for the line to answer
    Clock::time_point m_lastAnswer;   // anything the server said, on any line
    bool m_lineGreeted = false;       // the line was greeted, for the log-in's wait
};

} // namespace db::detail
