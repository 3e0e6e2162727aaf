#include "db/serverwatch.h"

#include "platform/socketcut.h"

#include <system_error>

namespace db::detail {

using namespace std::chrono_literals;

namespace {

// The line waits this long for a greeting: a server slow to greet still
// counts as there once it does. A stop waits for it at worst.
constexpr int kLineGreetingSeconds = 8;
// An answer on the open line is waited for this long: a late answer still
// counts, and the statement is judged by the silence, not by the line.
constexpr int kLineAnswerSeconds = 6;
// While a statement waits, the server is checked again this long after each
// answer.
constexpr auto kCheckAgain = 1s;
// A line left unused is checked now and then, so that the server does not
// end it as idle overnight (its wait_timeout) and a check finds it greeted.
constexpr auto kKeepLineAlive = 60s;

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

void ServerWatch::setServer(const ServerAddress &a, int checkAfterMs, int silentMs)
{
    {
        std::lock_guard lock(m_mutex);
        if (a.host != m_address.host || a.port != m_address.port || a.user != m_address.user
            || a.password != m_address.password) {
            m_address = a;
            ++m_addressSerial;
        }
        m_checkAfterMs = std::max(50, checkAfterMs);
        m_silentMs = std::max(500, silentMs);
    }
    start();
    m_wake.notify_all();
}

void ServerWatch::start()
{
    // Called by the connection's own thread only, at each (re)connect: a
    // start that failed once (the system short of threads for a moment) is
    // tried again at the next.
    if (m_watching)
        return;
    std::thread judging;
    std::thread lining;
    try {
        judging = std::thread([this] { judge(); });
        lining = std::thread([this] { keepLine(); });
    } catch (const std::system_error &) {
        // Meanwhile a statement waits out its own read limit.
        if (judging.joinable()) {
            {
                std::lock_guard lock(m_mutex);
                m_stop = true;
            }
            m_wake.notify_all();
            judging.join();
            std::lock_guard lock(m_mutex);
            m_stop = false;
        }
        return;
    }
    std::lock_guard lock(m_mutex);
    m_judge = std::move(judging);
    m_line = std::move(lining);
    m_watching = true;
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

void ServerWatch::endSessionWhenBack(const OwnSession &session)
{
    if (session.id <= 0)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_sessionsToEnd.append(session);
    }
    m_wake.notify_all();
}

bool ServerWatch::lineGreeted(std::chrono::milliseconds wait)
{
    std::unique_lock lock(m_mutex);
    if (!m_watching)
        return false;
    return m_wake.wait_for(lock, wait, [this] { return m_stop || m_lineGreeted; }) && !m_stop;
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
            m_nextCheck = now + kCheckAgain;
            continue;
        }
        if (now - m_askedAt < std::chrono::milliseconds(m_silentMs))
            continue;
        // Nothing at all heard since the check was asked, however late,
        // and the statement is still waiting: the server has stopped.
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
    Clock::time_point lastUse;
    std::unique_lock lock(m_mutex);
    const auto closeLine = [&] {
        m_lineSocket = -1;
        m_lineGreeted = false;
        lock.unlock();
        line.close();
        lock.lock();
    };
    const auto wanted = [&] {
        return m_outOfReach || m_checksAsked != served || !m_sessionsToEnd.isEmpty();
    };
    while (!m_stop) {
        if (line.isOpen() && lineServes != m_addressSerial)
            closeLine();
        if (!line.isOpen()) {
            // Opened ahead, so that a check finds it greeted; a greeting
            // is an answer too.
            const ServerAddress a = m_address;
            lineServes = m_addressSerial;
            served = m_checksAsked;
            lock.unlock();
            const SpareLine::Outcome o = line.open(a, kLineGreetingSeconds, kLineAnswerSeconds);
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
                m_lineGreeted = true;
                lastUse = Clock::now();
                m_wake.notify_all();
                continue;
            }
            m_wake.wait_for(lock, 500ms, [this] { return m_stop; });
            continue;
        }
        if (!wanted()) {
            const bool woken = m_wake.wait_until(lock, lastUse + kKeepLineAlive, [&] {
                return m_stop || wanted() || lineServes != m_addressSerial;
            });
            if (woken)
                continue;
        }
        served = m_checksAsked;
        const QList<OwnSession> toEnd = m_sessionsToEnd;
        lock.unlock();
        SpareLine::Outcome o = line.ask("DO 0");
        for (const OwnSession &session : toEnd)
            if (o == SpareLine::Outcome::Answered && !line.endOwnSession(session))
                o = SpareLine::Outcome::Silent;
        lock.lock();
        lastUse = Clock::now();
        if (o == SpareLine::Outcome::Ended) {
            // The far end closed the line (the server ends a line idle too
            // long): heard, though it is not the server answering a check.
            answeredLocked();
            closeLine();
            continue;
        }
        if (o != SpareLine::Outcome::Answered) {
            closeLine();
            continue;
        }
        answeredLocked();
        for (const OwnSession &session : toEnd)
            m_sessionsToEnd.removeIf([&](const OwnSession &s) { return s.id == session.id; });
        if (m_outOfReach && m_sessionsToEnd.isEmpty()) {
            m_outOfReach = false;
            m_wake.notify_all();
        }
    }
    m_lineSocket = -1;
    lock.unlock();
    line.close();
}

} // namespace db::detail
