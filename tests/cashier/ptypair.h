#pragma once
#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

// A pseudo-terminal standing in for a serial port: the program opens the
// device (slave) and the test reads what arrived at the master. The test keeps
// its own slave descriptor open so the master never sees a hang-up.
class PtyPair
{
public:
    PtyPair()
    {
        char name[256] = {};
        if (openpty(&m_master, &m_slave, name, nullptr, nullptr) == 0) {
            m_device = QString::fromLocal8Bit(name);
            termios t;
            tcgetattr(m_slave, &t);
            cfmakeraw(&t);
            tcsetattr(m_slave, TCSANOW, &t);
        }
    }
    ~PtyPair()
    {
        if (m_master >= 0) ::close(m_master);
        if (m_slave >= 0) ::close(m_slave);
    }
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    bool ok() const { return m_master >= 0 && !m_device.isEmpty(); }
    const QString &device() const { return m_device; }

    // Everything that arrives within `ms` after the first byte stops coming.
    QByteArray readAll(int ms = 300)
    {
        QByteArray out;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0 && (p.revents & POLLIN)) {
                char buf[256];
                const ssize_t n = ::read(m_master, buf, sizeof buf);
                if (n > 0) {
                    out.append(buf, n);
                    clock.restart();
                    continue;
                }
            }
            if (!out.isEmpty() && clock.elapsed() > 50)
                break;
        }
        return out;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_device;
};
