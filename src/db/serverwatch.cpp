#include "db/serverwatch.h"

#include "platform/socketcut.h"

namespace db::detail {

using namespace std::chrono_literals;

ServerWatch::~ServerWatch()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void ServerWatch::setServer(const ServerAddress &a, int checkAfterMs, int checkSeconds)
{
    std::lock_guard lock(m_mutex);
    m_address = a;
    m_checkAfterMs = std::max(50, checkAfterMs);
    m_checkSeconds = std::max(1, checkSeconds);
    startLocked();
}

void ServerWatch::startLocked()
{
    if (!m_thread.joinable() && !m_stop)
        m_thread = std::thread([this] { run(); });
}

void ServerWatch::begin(int fd)
{
    std::lock_guard lock(m_mutex);
    m_inFlight = true;
    m_cut = false;
    m_fd = fd;
    ++m_statement;
    m_started = Clock::now();
    m_nextCheck = m_started + std::chrono::milliseconds(m_checkAfterMs);
}

bool ServerWatch::end()
{
    std::lock_guard lock(m_mutex);
    m_inFlight = false;
    m_fd = -1;
    return std::exchange(m_cut, false);
}

void ServerWatch::markOutOfReach()
{
    {
        std::lock_guard lock(m_mutex);
        m_outOfReach = true;
        startLocked();
    }
    m_wake.notify_all();
}

void ServerWatch::endSessionWhenBack(qint64 serverThread)
{
    if (serverThread <= 0)
        return;
    std::lock_guard lock(m_mutex);
    m_sessionsToEnd.append(serverThread);
}

void ServerWatch::run()
{
    std::unique_lock lock(m_mutex);
    Clock::time_point nextRetry = Clock::now();
    while (!m_stop) {
        m_wake.wait_for(lock, 100ms);
        if (m_stop)
            break;
        const Clock::time_point now = Clock::now();
        if (m_outOfReach) {
            if (now < nextRetry)
                continue;
            const ServerAddress a = m_address;
            const int seconds = m_checkSeconds;
            const QList<qint64> toEnd = m_sessionsToEnd;
            lock.unlock();
            const bool back = serverAnswers(a, seconds, toEnd);
            lock.lock();
            nextRetry = Clock::now() + 500ms;
            if (back) {
                for (qint64 id : toEnd)
                    m_sessionsToEnd.removeOne(id);
                m_outOfReach = false;
            }
            continue;
        }
        if (!m_inFlight || now < m_nextCheck)
            continue;
        // A statement is waiting: slow work and a row another desk holds
        // leave the server answering others; a host that stopped does not.
        const quint64 statement = m_statement;
        const ServerAddress a = m_address;
        const int seconds = m_checkSeconds;
        lock.unlock();
        const bool answers = serverAnswers(a, seconds, {});
        lock.lock();
        if (answers) {
            m_nextCheck = Clock::now() + std::chrono::seconds(seconds);
            continue;
        }
        m_outOfReach = true;
        nextRetry = Clock::now() + 500ms;
        if (m_inFlight && m_statement == statement) {
            m_cut = true;
            platform::cutSocket(m_fd);
        }
    }
}

} // namespace db::detail
