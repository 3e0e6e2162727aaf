#include "db/serverwatch.h"

#include "platform/socketcut.h"

#include <system_error>

namespace db::detail {

using namespace std::chrono_literals;

namespace {

// The line waits this long for a greeting: a server slow to greet still
// counts as there once it does, and a stop is not held up much longer. An
// answer on the open line is waited for as long as a check lasts; a line
// that got none is opened afresh, so no check waits on a stale one.
constexpr int kLineGreetingSeconds = 5;

} // namespace

ServerWatch::~ServerWatch()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        if (m_lineSocket >= 0)
            platform::cutSocket(m_lineSocket);
    }
    m_wake.notify_all();
    if (m_judge.joinable())
        m_judge.join();
    if (m_line.joinable())
        m_line.join();
}

void ServerWatch::setServer(const ServerAddress &a, int checkAfterMs, int checkSeconds)
{
    {
        std::lock_guard lock(m_mutex);
        if (a.host != m_address.host || a.port != m_address.port || a.user != m_address.user
            || a.password != m_address.password) {
            m_address = a;
            ++m_addressSerial;
        }
        m_checkAfterMs = std::max(50, checkAfterMs);
        m_checkSeconds = std::max(1, checkSeconds);
        startLocked();
    }
    m_wake.notify_all();
}

void ServerWatch::startLocked()
{
    if (m_stop || m_startFailed || m_watching)
        return;
    try {
        m_judge = std::thread([this] { judge(); });
        m_line = std::thread([this] { keepLine(); });
        m_watching = true;
    } catch (const std::system_error &) {
        // Without the watch a statement waits out its own read limit.
        m_startFailed = true;
        m_stop = true;
    }
}

void ServerWatch::begin(int fd)
{
    std::lock_guard lock(m_mutex);
    m_inFlight = true;
    m_cut = false;
    m_fd = fd;
    m_checkAsked = false;
    m_nextCheck = Clock::now() + std::chrono::milliseconds(m_checkAfterMs);
}

bool ServerWatch::end(bool answered)
{
    std::lock_guard lock(m_mutex);
    m_inFlight = false;
    m_fd = -1;
    m_checkAsked = false;
    if (answered)
        answeredLocked();
    return std::exchange(m_cut, false);
}

void ServerWatch::markOutOfReach()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_watching)
            return;
        m_outOfReach = true;
    }
    m_wake.notify_all();
}

void ServerWatch::endSessionWhenBack(qint64 serverThread)
{
    if (serverThread <= 0)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_sessionsToEnd.append(serverThread);
    }
    m_wake.notify_all();
}

void ServerWatch::judge()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        m_wake.wait_for(lock, 50ms);
        if (m_stop)
            break;
        if (m_outOfReach || !m_inFlight)
            continue;
        const Clock::time_point now = Clock::now();
        if (!m_checkAsked) {
            if (now < m_nextCheck)
                continue;
            // A statement is waiting: slow work and a row another desk holds
            // leave the server answering the line; a host that stopped does not.
            m_checkAsked = true;
            m_askedAt = now;
            ++m_checksAsked;
            m_wake.notify_all();
            continue;
        }
        if (m_lastAnswer >= m_askedAt) {
            m_checkAsked = false;
            m_nextCheck = now + std::chrono::seconds(m_checkSeconds);
            continue;
        }
        if (now - m_askedAt < std::chrono::seconds(m_checkSeconds))
            continue;
        // Nothing answered since the check was asked, and the statement is
        // still waiting: the server has stopped.
        m_outOfReach = true;
        m_checkAsked = false;
        m_cut = true;
        platform::cutSocket(m_fd);
        m_wake.notify_all();
    }
}

void ServerWatch::keepLine()
{
    SpareLine line;
    quint64 lineServes = 0;      // the address serial the line was opened for
    quint64 served = 0;          // checks asked that the line has taken up
    std::unique_lock lock(m_mutex);
    const auto closeLine = [&] {
        m_lineSocket = -1;
        lock.unlock();
        line.close();
        lock.lock();
    };
    while (!m_stop) {
        const bool wanted = m_outOfReach || m_checksAsked != served || !m_sessionsToEnd.isEmpty();
        if (line.isOpen() && lineServes != m_addressSerial)
            closeLine();
        if (!line.isOpen()) {
            // Opened ahead, so that a check finds it greeted; a greeting
            // is an answer too.
            const ServerAddress a = m_address;
            const int answerSeconds = m_checkSeconds;
            lineServes = m_addressSerial;
            served = m_checksAsked;
            lock.unlock();
            const SpareLine::Outcome o = line.open(a, kLineGreetingSeconds, answerSeconds);
            lock.lock();
            if (o != SpareLine::Outcome::Silent)
                answeredLocked();
            if (o == SpareLine::Outcome::Refused)
                m_sessionsToEnd.clear();   // answering, if not to this line: none to end
            if (o != SpareLine::Outcome::Silent && m_outOfReach && m_sessionsToEnd.isEmpty()) {
                m_outOfReach = false;
                m_wake.notify_all();
            }
            if (o == SpareLine::Outcome::Answered) {
                m_lineSocket = line.socket();
                continue;
            }
            m_wake.wait_for(lock, 500ms, [this] { return m_stop; });
            continue;
        }
        if (!wanted) {
            m_wake.wait(lock, [&] {
                return m_stop || m_outOfReach || m_checksAsked != served || !m_sessionsToEnd.isEmpty()
                    || lineServes != m_addressSerial;
            });
            continue;
        }
        served = m_checksAsked;
        const QList<qint64> toEnd = m_sessionsToEnd;
        lock.unlock();
        bool answered = line.ask("DO 0");
        for (qint64 id : toEnd)
            answered = answered && line.ask("KILL CONNECTION " + QByteArray::number(id));
        lock.lock();
        if (!answered) {
            closeLine();
            continue;
        }
        answeredLocked();
        for (qint64 id : toEnd)
            m_sessionsToEnd.removeOne(id);
        if (m_outOfReach) {
            m_outOfReach = false;
            m_wake.notify_all();
        }
    }
    m_lineSocket = -1;
    lock.unlock();
    line.close();
}

} // namespace db::detail
