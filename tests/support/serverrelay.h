#pragma once
// A TCP relay in front of the private server, on a thread of its own: a test
// takes "the server" away and brings it back on the same address without
// touching the shared server itself. Away comes in two kinds: refused (the
// server stopped: connections cut, new ones refused at once) and hung (the
// host asleep or its cable pulled: connections stay open, new ones are
// taken, and nothing is answered until it wakes).
#include "support/testdb.h"

#include <algorithm>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QPair>
#include <QMetaObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QTest>
#include <QPointer>

#include <functional>
#include <utility>

class ServerRelay
{
public:
    ServerRelay() : m_upstream(quint16(TestDatabase::serverTarget().port))
    {
        m_home.moveToThread(&m_thread);
        m_thread.start();
        onThread([this] {
            m_server = new QTcpServer(&m_home);
            QObject::connect(m_server, &QTcpServer::newConnection, &m_home, [this] { accept(); });
            m_server->listen(QHostAddress::LocalHost, 0);
            m_port = m_server->serverPort();
        });
    }
    ~ServerRelay()
    {
        onThread([this] {
            drop();
            const QObjectList made = m_home.children();
            qDeleteAll(made);
            m_server = nullptr;
        });
        m_thread.quit();
        m_thread.wait();
    }
    ServerRelay(const ServerRelay &) = delete;
    ServerRelay &operator=(const ServerRelay &) = delete;

    quint16 port() const { return m_port; }
    // The test database reached through the relay.
    db::Target target(const TestDatabase &tdb) const
    {
        db::Target t = tdb.target();
        t.port = m_port;
        return t;
    }
    // Down: connections are cut and new ones refused; up: served again (and
    // woken, when hung).
    void setUp(bool up)
    {
        onThread([this, up] {
            if (up) {
                if (!m_server->isListening())
                    m_server->listen(QHostAddress::LocalHost, m_port);
                wake();
                return;
            }
            drop();
        });
    }
    // Hung: everything is held, nothing answered, until setUp(true) or
    // setHung(false) lets it all through as a host that wakes does.
    void setHung(bool hung)
    {
        onThread([this, hung] {
            if (hung)
                m_hung = true;
            else
                wake();
        });
    }
    // A server slow to greet: new connections are passed on after `ms`
    // (never, when negative), open ones are served at once.
    void setGreetingDelay(int ms)
    {
        onThread([this, ms] { m_greetingDelayMs = ms; });
    }
    // The local ports of the relay's connections to the server, as the
    // server sees them (the port in information_schema.PROCESSLIST.HOST):
    // how a test picks one connection out.
    QList<quint16> serverSidePorts()
    {
        QList<quint16> ports;
        onThread([this, &ports] {
            for (const Link &l : std::as_const(m_links))
                if (l.out && l.out->state() == QAbstractSocket::ConnectedState)
                    ports.append(l.out->localPort());
        });
        return ports;
    }
    // The server answers the connection seen at `serverPort` only `ms`
    // after it has answered (a server short of time for that session).
    void delayAnswers(quint16 serverPort, int ms)
    {
        onThread([this, serverPort, ms] {
            for (Link &l : m_links)
                if (l.out && l.out->localPort() == serverPort)
                    l.delayMs = ms;
        });
    }
    // Every connection taken from now on is answered `ms` late.
    void delayAnswersOfNewConnections(int ms)
    {
        onThread([this, ms] { m_newDelayMs = ms; });
    }
    // The server ends the connection seen at `serverPort`, as it ends one
    // left idle past its wait_timeout.
    void endConnection(quint16 serverPort)
    {
        onThread([this, serverPort] {
            for (const Link &l : std::as_const(m_links))
                if (l.out && l.in && l.out->localPort() == serverPort) {
                    l.in->disconnectFromHost();
                    l.out->abort();
                }
        });
    }
    // Brings the server back and waits until `c` no longer holds it for
    // silent (a hung host is checked on from a thread of the connection's
    // own, and is let through once that check reaches it).
    bool bringBack(const db::Connection &c)
    {
        setUp(true);
        return QTest::qWaitFor([&c] { return !c.isOutOfReach(); }, 10000);
    }
    // Brings the server back and waits until a read through `c` reaches it:
    // for a step that must not meet a check of the connection's watch still
    // under way from the outage.
    bool bringBackAndReach(db::Connection &c)
    {
        setUp(true);
        return QTest::qWaitFor(
            [&c] {
                try {
                    c.scalar(QStringLiteral("select 1"));
                    return true;
                } catch (const db::DbError &) {
                    return false;
                }
            },
            10000);
    }
    // The way a test takes the server away: "refused" or "hung".
    void takeAway(const QString &how)
    {
        if (how == QLatin1String("hung"))
            setHung(true);
        else
            setUp(false);
    }

private:
    template <typename F>
    void onThread(F f)
    {
        QMetaObject::invokeMethod(&m_home, f, Qt::BlockingQueuedConnection);
    }
    void drop()
    {
        m_hung = false;
        m_closes.clear();
        m_server->close();
        for (QTcpSocket *s : m_home.findChildren<QTcpSocket *>())
            s->abort();
    }
    struct Link
    {
        QPointer<QTcpSocket> in;
        QPointer<QTcpSocket> out;
        int delayMs = 0;
        QList<QPair<qint64, QByteArray>> late;   // answers held back, with when they are due
    };
    void deliverLate()
    {
        const qint64 now = m_clock.elapsed();
        for (Link &l : m_links) {
            while (!m_hung && !l.late.isEmpty() && l.late.first().first <= now) {
                if (l.in && l.in->state() == QAbstractSocket::ConnectedState)
                    l.in->write(l.late.first().second);
                l.late.removeFirst();
            }
        }
        // A timer may still fire a little early: what is not due yet gets a
        // timer of its own, or it would wait for the next answer.
        qint64 next = -1;
        for (const Link &l : m_links)
            if (!l.late.isEmpty() && (next < 0 || l.late.first().first < next))
                next = l.late.first().first;
        if (!m_hung && next >= 0)
            QTimer::singleShot(int(std::max<qint64>(1, next - now)), Qt::PreciseTimer, &m_home,
                               [this] { deliverLate(); });
    }
    void wake()
    {
        if (!m_hung)
            return;
        m_hung = false;
        for (const auto &start : std::exchange(m_held, {}))
            start();
        for (const auto &pass : m_passes)
            pass();
        deliverLate();
        for (const auto &close : std::exchange(m_closes, {}))
            close();
    }
    void accept()
    {
        while (QTcpSocket *in = m_server->nextPendingConnection()) {
            in->setParent(&m_home);
            auto *out = new QTcpSocket(&m_home);
            // A hung host reads nothing and answers nothing: what comes
            // waits in the sockets until it wakes.
            const int link = int(m_links.size());
            m_links.append(Link{in, out, m_newDelayMs, {}});
            const auto pass = [this, link, out](QTcpSocket *from, QTcpSocket *to) {
                if (m_hung || to->state() != QAbstractSocket::ConnectedState)
                    return;
                Link &l = m_links[link];
                if (from == out && (l.delayMs > 0 || !l.late.isEmpty())) {
                    const QByteArray got = from->readAll();
                    if (!got.isEmpty()) {
                        l.late.append({m_clock.elapsed() + l.delayMs, got});
                        QTimer::singleShot(l.delayMs, Qt::PreciseTimer, &m_home, [this] { deliverLate(); });
                    }
                    return;
                }
                to->write(from->readAll());
            };
            QObject::connect(in, &QTcpSocket::readyRead, &m_home, [=] { pass(in, out); });
            QObject::connect(out, &QTcpSocket::readyRead, &m_home, [=] { pass(out, in); });
            QObject::connect(out, &QTcpSocket::connected, &m_home, [=] { pass(in, out); });
            // Nor does a hung host hear a connection closed, or close one: the
            // close passes, after what waits, when it wakes.
            const auto closeOnWake = [this](QTcpSocket *from, QTcpSocket *to) {
                const QByteArray rest = from->isReadable() ? from->readAll() : QByteArray();
                const QPointer<QTcpSocket> toP(to);
                const auto close = [=] {
                    if (toP && toP->isWritable()) {
                        toP->write(rest);
                        toP->disconnectFromHost();
                    }
                };
                if (m_hung)
                    m_closes.append(close);
                else
                    close();
            };
            QObject::connect(in, &QTcpSocket::disconnected, &m_home, [=] { closeOnWake(in, out); });
            QObject::connect(out, &QTcpSocket::disconnected, &m_home, [=] { closeOnWake(out, in); });
            const QPointer<QTcpSocket> inP(in), outP(out);
            m_passes.append([=] {
                if (inP && outP) {
                    pass(inP, outP);
                    pass(outP, inP);
                }
            });
            const auto start = [=, this] {
                if (outP)
                    outP->connectToHost(QHostAddress::LocalHost, m_upstream);
            };
            if (m_hung)
                m_held.append(start);
            else if (m_greetingDelayMs > 0)
                QTimer::singleShot(m_greetingDelayMs, &m_home, start);
            else if (m_greetingDelayMs == 0)
                start();
        }
    }

    quint16 m_upstream;
    quint16 m_port = 0;
    QThread m_thread;
    QObject m_home;
    QTcpServer *m_server = nullptr;
    bool m_hung = false;
    int m_greetingDelayMs = 0;
    int m_newDelayMs = 0;
    QList<std::function<void()>> m_held;     // connections taken while hung, not yet passed on
    QList<std::function<void()>> m_passes;   // each connection's "pass what waits"
    QList<std::function<void()>> m_closes;   // connections closed while hung, not yet passed on
    QList<Link> m_links;                      // every connection passed on, in the order taken
    QElapsedTimer m_clock{[] { QElapsedTimer t; t.start(); return t; }()};
};
