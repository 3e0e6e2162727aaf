#pragma once
// A TCP relay in front of the private server, on a thread of its own: a test
// takes "the server" away and brings it back on the same address without
// touching the shared server itself.
#include "support/testdb.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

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
    // Down: connections are cut and new ones refused; up: served again.
    void setUp(bool up)
    {
        onThread([this, up] {
            if (up) {
                if (!m_server->isListening())
                    m_server->listen(QHostAddress::LocalHost, m_port);
                return;
            }
            drop();
        });
    }

private:
    template <typename F>
    void onThread(F f)
    {
        QMetaObject::invokeMethod(&m_home, f, Qt::BlockingQueuedConnection);
    }
    void drop()
    {
        m_server->close();
        for (QTcpSocket *s : m_home.findChildren<QTcpSocket *>())
            s->abort();
    }
    void accept()
    {
        while (QTcpSocket *in = m_server->nextPendingConnection()) {
            in->setParent(&m_home);
            auto *out = new QTcpSocket(&m_home);
            const auto pass = [](QTcpSocket *from, QTcpSocket *to) {
                if (to->state() == QAbstractSocket::ConnectedState)
                    to->write(from->readAll());
            };
            QObject::connect(in, &QTcpSocket::readyRead, &m_home, [=] { pass(in, out); });
            QObject::connect(out, &QTcpSocket::readyRead, &m_home, [=] { pass(out, in); });
            QObject::connect(out, &QTcpSocket::connected, &m_home, [=] { pass(in, out); });
            QObject::connect(in, &QTcpSocket::disconnected, out, &QTcpSocket::disconnectFromHost);
            QObject::connect(out, &QTcpSocket::disconnected, in, &QTcpSocket::disconnectFromHost);
            out->connectToHost(QHostAddress::LocalHost, m_upstream);
        }
    }

    quint16 m_upstream;
    quint16 m_port = 0;
    QThread m_thread;
    QObject m_home;
    QTcpServer *m_server = nullptr;
};
