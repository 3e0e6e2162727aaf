#pragma once
// Keeps a thread of its own beside a connection: it checks on the server
// while a statement waits, gives a statement up when the server has stopped
// answering (a host asleep or cut off keeps the connection open and says
// nothing), and checks until it answers again. Meanwhile the connection's
// statements fail at once instead of waiting on it key by key. Not for use
// outside the db library.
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
    // server checked, which must answer within `checkSeconds`.
    void setServer(const ServerAddress &a, int checkAfterMs, int checkSeconds);

    // A statement on socket `fd` starts; end() says whether the watch gave
    // it up (cut its socket) because the server did not answer.
    void begin(int fd);
    bool end();

    // The server was found not answering: statements fail at once until a
    // check reaches it again.
    bool outOfReach() const { return m_outOfReach.load(); }
    void markOutOfReach();
    // The server session of a write given up, ended once the server answers
    // again so that the write does not land after the user was told.
    void endSessionWhenBack(qint64 serverThread);

private:
    void run();
    void startLocked();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
    bool m_stop = false;
    ServerAddress m_address;
    int m_checkAfterMs = 1000;
    int m_checkSeconds = 2;
    std::atomic<bool> m_outOfReach{false};
    QList<qint64> m_sessionsToEnd;

    bool m_inFlight = false;
    bool m_cut = false;
    int m_fd = -1;
    quint64 m_statement = 0;   // counts statements, so a late verdict cuts no later one
    Clock::time_point m_started;
    Clock::time_point m_nextCheck;
};

} // namespace db::detail
