#include "db/connection.h"
#include "db/query.h"
#include "platform/handler.h"
#include "platform/messages.h"
#include "support/testdb.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtTest/QtTest>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using db::DbError;

namespace {

// A TCP relay in front of the server, on a thread of its own: a test can take
// "the server" away and bring it back on the same address, or make it fall
// silent, without touching the shared server.
class Relay : public QObject
{
    Q_OBJECT
public:
    explicit Relay(quint16 upstreamPort) : m_upstream(upstreamPort) {}
    quint16 port() const { return m_port; }

public slots:
    void start()
    {
        m_server = new QTcpServer(this);
        QObject::connect(m_server, &QTcpServer::newConnection, this, &Relay::accept);
        m_server->listen(QHostAddress::LocalHost, m_port);
        m_port = m_server->serverPort();
    }
    void setUp(bool up)
    {
        if (up) {
            if (!m_server->isListening())
                m_server->listen(QHostAddress::LocalHost, m_port);
            return;
        }
        m_server->close();
        for (QTcpSocket *s : findChildren<QTcpSocket *>())
            s->abort();
    }
    void setSilent(bool silent) { m_silent = silent; }
    void stop()
    {
        setUp(false);
        delete m_server;
        m_server = nullptr;
    }

private:
    void accept()
    {
        while (QTcpSocket *in = m_server->nextPendingConnection()) {
            in->setParent(this);
            auto *out = new QTcpSocket(this);
            const auto pass = [this](QTcpSocket *from, QTcpSocket *to) {
                if (!m_silent && to->state() == QAbstractSocket::ConnectedState)
                    to->write(from->readAll());
            };
            QObject::connect(in, &QTcpSocket::readyRead, this, [=] { pass(in, out); });
            QObject::connect(out, &QTcpSocket::readyRead, this, [=] { pass(out, in); });
            QObject::connect(out, &QTcpSocket::connected, this, [=] { pass(in, out); });
            QObject::connect(in, &QTcpSocket::disconnected, out, &QTcpSocket::disconnectFromHost);
            QObject::connect(out, &QTcpSocket::disconnected, in, &QTcpSocket::disconnectFromHost);
            out->connectToHost(QHostAddress::LocalHost, m_upstream);
        }
    }

    quint16 m_upstream;
    quint16 m_port = 0;
    QTcpServer *m_server = nullptr;
    bool m_silent = false;
};

class RelayThread
{
public:
    RelayThread() : relay(quint16(TestDatabase::serverTarget().port))
    {
        relay.moveToThread(&thread);
        thread.start();
        QMetaObject::invokeMethod(&relay, "start", Qt::BlockingQueuedConnection);
    }
    ~RelayThread()
    {
        QMetaObject::invokeMethod(&relay, "stop", Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
    void setUp(bool up) { QMetaObject::invokeMethod(&relay, "setUp", Qt::BlockingQueuedConnection, Q_ARG(bool, up)); }
    void setSilent(bool s) { QMetaObject::invokeMethod(&relay, "setSilent", Qt::BlockingQueuedConnection, Q_ARG(bool, s)); }
    quint16 port() const { return relay.port(); }

private:
    QThread thread;
    Relay relay;
};

int count(db::Connection &c, const QString &sql, const db::Params &p = {})
{
    return c.scalar(sql, p).toInt();
}

qint64 serverStatus(db::Connection &c, const char *name)
{
    QSqlQuery q = c.run(QStringLiteral("SHOW SESSION STATUS LIKE '%1'").arg(QLatin1String(name)));
    return q.next() ? q.value(1).toLongLong() : -1;
}

void insertItem(db::Connection &c, const QString &name)
{
    c.exec("insert into item (NAME) values (:n)", {{":n", name}});
}

QStringList itemNames(db::Connection &c)
{
    QStringList names;
    QSqlQuery q = c.run("select NAME from item order by ID");
    while (q.next())
        names << q.value(0).toString();
    return names;
}

bool hasThai(const QString &s)
{
    for (const QChar ch : s)
        if (ch.unicode() >= 0x0E00 && ch.unicode() <= 0x0E7F)
            return true;
    return false;
}

struct Inner : std::runtime_error
{
    Inner() : std::runtime_error("inner step failed") {}
};

db::Timeouts shortTimeouts()
{
    db::Timeouts t;
    t.connect = 2;
    t.reconnect = 1;
    t.read = 1;
    t.write = 1;
    return t;
}

} // namespace

class TestConnection : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> tdb;

    std::unique_ptr<db::Connection> workstation(const db::Timeouts &t = db::Timeouts(), quint16 port = 0)
    {
        static int n = 0;
        auto c = std::make_unique<db::Connection>(QStringLiteral("ws_%1").arg(n++));
        db::Target target = tdb->target();
        if (port)
            target.port = port;
        c->setTarget(target);
        c->setTimeouts(t);
        c->connect();
        return c;
    }

    void kill(db::Connection &victim)
    {
        const qint64 id = victim.scalar("select CONNECTION_ID()").toLongLong();
        tdb->newConnection()->exec(QStringLiteral("KILL CONNECTION %1").arg(id));
    }

private slots:
    void init() { tdb = std::make_unique<TestDatabase>(TestDatabase::FromSqlFile, "tests/db/connection.sql"); }
    void cleanup() { tdb.reset(); }

    // ---- nested transactions ------------------------------------------------

    // An inner scope that ends without commit (early return or an exception
    // the outer catches) undoes only its own writes; the outer scope's later
    // writes stay inside the outer transaction and commit with it.
    void innerRollbackKeepsOuter_data()
    {
        QTest::addColumn<bool>("throws");
        QTest::newRow("early return") << false;
        QTest::newRow("exception caught by the outer") << true;
    }
    void innerRollbackKeepsOuter()
    {
        QFETCH(bool, throws);
        auto &c = tdb->conn();
        auto other = workstation();
        {
            db::Transaction outer(c);
            insertItem(c, "before");
            try {
                db::Transaction inner(c);
                QCOMPARE(c.transactionDepth(), 2);
                insertItem(c, "inner");
                if (throws)
                    throw Inner();
            } catch (const Inner &) {
            }
            QCOMPARE(c.transactionDepth(), 1);
            insertItem(c, "after");
            // Nothing is visible elsewhere before the outer commit.
            QCOMPARE(count(*other, "select count(*) from item"), 0);
            QCOMPARE(itemNames(c), QStringList({"before", "after"}));
            outer.commit();
        }
        QCOMPARE(c.transactionDepth(), 0);
        QCOMPARE(itemNames(*other), QStringList({"before", "after"}));
    }

    // A committed inner scope belongs to the outer one: the outer rollback
    // takes it back too. Three levels deep, a middle rollback undoes the
    // innermost committed scope with it.
    void innerCommitJoinsOuter()
    {
        auto &c = tdb->conn();
        {
            db::Transaction outer(c);
            insertItem(c, "a");
            {
                db::Transaction inner(c);
                insertItem(c, "b");
                inner.commit();
            }
            QCOMPARE(c.transactionDepth(), 1);
        }
        QCOMPARE(itemNames(c), QStringList());
        {
            db::Transaction outer(c);
            insertItem(c, "a");
            {
                db::Transaction middle(c);
                insertItem(c, "b");
                {
                    db::Transaction innermost(c);
                    insertItem(c, "c");
                    innermost.commit();
                }
                // middle ends without commit
            }
            {
                db::Transaction again(c);
                insertItem(c, "d");
                again.commit();
            }
            outer.commit();
        }
        QCOMPARE(itemNames(c), QStringList({"a", "d"}));
    }

    // The server ending the transaction on its own (a deadlock) leaves the
    // caller's later statements refused, never committed one by one.
    void deadlockVictimRunsNothingOutsideItsTransaction()
    {
        // Checked on this thread afterwards: test macros belong to it.
        std::atomic<int> step{0}, victims{0}, lostSeen{0}, laterRefused{0}, commitRefused{0};
        std::atomic<int> unexpected{0}, depthLeft{0};
        const db::Target target = tdb->target();
        auto desk = [&](int which) {
            db::Connection c(QStringLiteral("deadlock%1").arg(which));
            c.setTarget(target);
            c.connect();
            const int first = which == 0 ? 1 : 2;
            const int second = which == 0 ? 2 : 1;
            try {
                db::Transaction tx(c);
                c.exec("update gate set N = N + 1 where ID = :i", {{":i", first}});
                ++step;
                while (step.load() < 2)
                    QThread::msleep(5);
                if (which == 1)
                    QThread::msleep(300);   // desk 0 waits first
                bool victim = false;
                try {
                    c.exec("update gate set N = N + 1 where ID = :i", {{":i", second}});
                } catch (const DbError &e) {
                    victim = e.nativeCode() == 1213;
                    if (!victim)
                        throw;
                }
                if (victim) {
                    ++victims;
                    if (c.transactionLost())
                        ++lostSeen;
                    try {
                        insertItem(c, QStringLiteral("leak%1").arg(which));
                    } catch (const DbError &e) {
                        if (e.kind() == DbError::Kind::TransactionLost)
                            ++laterRefused;
                    }
                    try {
                        tx.commit();
                    } catch (const DbError &) {
                        ++commitRefused;
                    }
                } else {
                    tx.commit();
                }
            } catch (...) {
                ++unexpected;
            }
            depthLeft += c.transactionDepth();
        };
        std::thread t0(desk, 0), t1(desk, 1);
        t0.join();
        t1.join();
        QCOMPARE(unexpected.load(), 0);
        QCOMPARE(victims.load(), 1);
        QCOMPARE(lostSeen.load(), 1);
        QCOMPARE(laterRefused.load(), 1);
        QCOMPARE(commitRefused.load(), 1);
        QCOMPARE(depthLeft.load(), 0);
        QCOMPARE(count(tdb->conn(), "select count(*) from item"), 0);
        QCOMPARE(count(tdb->conn(), "select sum(N) from gate"), 2);   // the survivor's two updates
    }

    // ---- deadlock victims run again ------------------------------------------

    // Two desks lock the same two rows in opposite orders: the server ends one
    // transaction, and withRetry runs that whole transaction again, so both
    // desks' work is kept once and nobody sees an error.
    void deadlockVictimIsRunAgain()
    {
        std::atomic<int> step{0}, runs{0}, failures{0}, retried{0};
        const db::Target target = tdb->target();
        auto desk = [&](int which) {
            db::Connection c(QStringLiteral("again%1").arg(which));
            c.setTarget(target);
            c.connect();
            const int first = which == 0 ? 1 : 2;
            const int second = which == 0 ? 2 : 1;
            bool met = false;
            try {
                db::withRetry(c, [&] {
                    ++runs;
                    db::Transaction tx(c);
                    insertItem(c, QStringLiteral("desk%1").arg(which));
                    c.exec("update gate set N = N + 1 where ID = :i", {{":i", first}});
                    if (!met) {
                        met = true;
                        ++step;
                        while (step.load() < 2)
                            QThread::msleep(5);
                        if (which == 1)
                            QThread::msleep(300);   // desk 0 waits first
                    }
                    c.exec("update gate set N = N + 1 where ID = :i", {{":i", second}});
                    tx.commit();
                });
            } catch (...) {
                ++failures;
            }
            retried += c.retriedTransactions();
        };
        std::thread t0(desk, 0), t1(desk, 1);
        t0.join();
        t1.join();
        QCOMPARE(failures.load(), 0);
        QCOMPARE(retried.load(), 1);
        QCOMPARE(runs.load(), 3);
        QCOMPARE(itemNames(tdb->conn()).size(), 2);   // the victim's first run left nothing
        QCOMPARE(count(tdb->conn(), "select sum(N) from gate"), 4);
    }

    // Which failures run the body again, and how often at most.
    void retryIsBounded_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("insideTransaction");
        QTest::addColumn<int>("runs");
        QTest::newRow("deadlock") << 1213 << false << 10;
        QTest::newRow("lock wait ran out: once more") << 1205 << false << 2;
        QTest::newRow("other server error") << 1062 << false << 1;
        QTest::newRow("program error") << 0 << false << 1;
        QTest::newRow("deadlock inside an open transaction") << 1213 << true << 1;
    }
    void retryIsBounded()
    {
        QFETCH(int, code);
        QFETCH(bool, insideTransaction);
        QFETCH(int, runs);
        auto &c = tdb->conn();
        std::unique_ptr<db::Transaction> outer;
        if (insideTransaction)
            outer = std::make_unique<db::Transaction>(c);
        int ran = 0;
        try {
            db::withRetry(c, [&] {
                ++ran;
                db::Transaction tx(c);
                insertItem(c, QStringLiteral("run%1").arg(ran));
                throw DbError(QStringLiteral("ล้มเหลว"), code);
            });
            QFAIL("the last failure must reach the caller");
        } catch (const DbError &e) {
            QCOMPARE(e.nativeCode(), code);
        }
        QCOMPARE(ran, runs);
        QCOMPARE(c.retriedTransactions(), runs - 1);
        QCOMPARE(c.transactionDepth(), insideTransaction ? 1 : 0);
        outer.reset();
        QCOMPARE(count(c, "select count(*) from item"), 0);
    }

    // The counter row comes last in a transaction that draws a counter:
    // after the draw it may write the rows it holds, but a read that locks
    // rows is a program error. Steps: D draw STEP1, R read a row, L read a
    // row for update, W write a row, S open a savepoint scope.
    void counterRowComesLast_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("refused");
        QTest::newRow("draw last") << "RLWD" << false;
        QTest::newRow("writes after the draw") << "LDWW" << false;
        QTest::newRow("plain read after the draw") << "LDR" << false;
        QTest::newRow("two counters") << "LDD" << false;
        QTest::newRow("lock after the draw") << "DL" << true;
        QTest::newRow("lock in an inner scope after the draw") << "RDSL" << true;
        QTest::newRow("share lock after the draw") << "DX" << true;
    }
    void counterRowComesLast()
    {
        QFETCH(QString, steps);
        QFETCH(bool, refused);
        auto &c = tdb->conn();
        c.exec("create table maxid (STEP1 INT, STEP2 INT, RECEIPTID INT) ENGINE=InnoDB");
        c.exec("insert into maxid values (0, 0, 0)");
        bool wasRefused = false;
        {
            std::vector<std::unique_ptr<db::Transaction>> scopes;
            scopes.push_back(std::make_unique<db::Transaction>(c));
            try {
                for (const QChar s : steps) {
                    if (s == 'D')
                        c.drawCounter("STEP1");
                    else if (s == 'R')
                        c.scalar("select N from gate where ID = 1");
                    else if (s == 'L')
                        c.scalar("select N from gate where ID = 1 for update");
                    else if (s == 'X')
                        c.scalar("select N from gate where ID = 1 lock in share mode");
                    else if (s == 'W')
                        c.exec("update gate set N = N + 1 where ID = 1");
                    else
                        scopes.push_back(std::make_unique<db::Transaction>(c));
                }
            } catch (const DbError &e) {
                wasRefused = e.kind() == DbError::Kind::BadStatement;
            }
            while (!scopes.empty())
                scopes.pop_back();
        }
        QCOMPARE(wasRefused, refused);
        // Outside a transaction a draw is one statement of its own, and the
        // rolled-back draws gave their numbers back.
        QCOMPARE(c.drawCounter("STEP1"), qint64(1));
        // The next transaction starts afresh.
        db::Transaction tx(c);
        c.scalar("select N from gate where ID = 1 for update");
        tx.commit();
    }

    // A program's commit mark goes when it closes cleanly, and a log-in
    // removes the marks of programs gone long since: last marked over a day
    // ago by a session the server no longer runs.
    void commitMarksDoNotPileUp()
    {
        TestDatabase tdb;   // the installation's tables
        db::Connection &c = tdb.conn();
        const auto tokens = [&] {
            return c.scalar("select group_concat(TOKEN order by TOKEN) from commitmark where TOKEN < 1000")
                .toString();
        };
        const auto marks = [&] { return c.scalar("select count(*) from commitmark").toInt(); };
        const int before = marks();
        auto desk = tdb.newConnection();
        desk->exec("insert into drug (CODE, NAMETRADE, NUM) values ('D1', 'ยา', 1)");
        QCOMPARE(marks(), before + 1);
        QCOMPARE(c.scalar("select count(*) from commitmark where SESSION = :s and STAMPED > NOW() - INTERVAL 1 MINUTE",
                          {{":s", desk->scalar("select connection_id()")}})
                     .toInt(),
                 1);
        desk->disconnect();
        QCOMPARE(marks(), before);

        auto running = tdb.newConnection();
        const qint64 live = running->scalar("select connection_id()").toLongLong();
        c.exec("insert into commitmark (TOKEN, SEQ, SESSION, STAMPED) values "
               "(101, 5, 2000000001, NOW() - INTERVAL 36 HOUR), (102, 5, :live, NOW() - INTERVAL 36 HOUR), "
               "(103, 5, 2000000002, NOW() - INTERVAL 1 HOUR), (104, 5, NULL, NULL)",
               {{":live", live}});
        db::removeOldCommitMarks(*running);
        // The program gone long since and the mark from before marks had a
        // time go; a program still running and a recent mark stay.
        QCOMPARE(tokens(), QStringLiteral("102,103"));
    }

    // A statement that would end the open transaction is refused inside one.
    void statementEndingTransactionIsRefused_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("refused");
        QTest::newRow("create table") << "create table t2 (a int)" << true;
        QTest::newRow("alter") << "ALTER TABLE item ADD X INT" << true;
        QTest::newRow("commit") << "commit" << true;
        QTest::newRow("lock") << "  lock tables item write" << true;
        QTest::newRow("autocommit") << "set autocommit = 1" << true;
        QTest::newRow("after a comment") << "/* x */ drop table gate" << true;
        QTest::newRow("temporary table") << "create temporary table tmp (a int)" << false;
        QTest::newRow("plain write") << "insert into item (NAME) values ('x')" << false;
    }
    void statementEndingTransactionIsRefused()
    {
        QFETCH(QString, sql);
        QFETCH(bool, refused);
        auto &c = tdb->conn();
        {
            db::Transaction tx(c);
            insertItem(c, "a");
            if (refused) {
                try {
                    c.exec(sql);
                    QFAIL("not refused");
                } catch (const DbError &e) {
                    QCOMPARE(e.kind(), DbError::Kind::BadStatement);
                }
            } else {
                c.exec(sql);
            }
        }
        QCOMPARE(count(c, "select count(*) from item"), 0);
        QCOMPARE(count(c, "select count(*) from information_schema.tables where table_schema = database()"), 2);
    }

    // ---- placeholders ---------------------------------------------------------

    void positionalText_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("plain") << "select * from t where a = :a and b=:b_2"
                               << "select * from t where a = ? and b=?" << QStringList{":a", ":b_2"};
        QTest::newRow("repeated") << "update d set N = N - :q where N >= :q"
                                  << "update d set N = N - ? where N >= ?" << QStringList{":q", ":q"};
        QTest::newRow("time literal") << "select '12:30:00', :t" << "select '12:30:00', ?" << QStringList{":t"};
        QTest::newRow("colon name in text") << "select 'a :x b' from t where c = :c"
                                            << "select 'a :x b' from t where c = ?" << QStringList{":c"};
        QTest::newRow("double quotes") << "select \":x\", :y" << "select \":x\", ?" << QStringList{":y"};
        QTest::newRow("doubled quote") << "select 'it''s :x', :y" << "select 'it''s :x', ?" << QStringList{":y"};
        QTest::newRow("escaped quote") << "select 'it\\'s :x', :y" << "select 'it''s :x', ?" << QStringList{":y"};
        QTest::newRow("backslash at end of text") << "select 'a\\\\', :y" << "select 'a\\\\', ?" << QStringList{":y"};
        QTest::newRow("backquoted name") << "select `a:b`, `c``:d` from t where x = :x"
                                         << "select `a:b`, `c``:d` from t where x = ?" << QStringList{":x"};
        QTest::newRow("double colon") << "select a::b, :c" << "select a::b, ?" << QStringList{":c"};
        QTest::newRow("assignment") << "select @n := :v" << "select @n := ?" << QStringList{":v"};
        QTest::newRow("line comment") << "select :a -- not :b\n, 1" << "select ?  \n, 1" << QStringList{":a"};
        QTest::newRow("hash comment") << "select :a # :b" << "select ?  " << QStringList{":a"};
        QTest::newRow("block comment") << "select /* :b */ :a" << "select   ?" << QStringList{":a"};
        QTest::newRow("minus minus") << "select 1--:a" << "select 1--?" << QStringList{":a"};
        QTest::newRow("thai in text") << "select 'ก:ข', :ค1" << "select 'ก:ข', :ค1" << QStringList{};
        QTest::newRow("colon at end") << "select 1:" << "select 1:" << QStringList{};
        QTest::newRow("no placeholder") << "select 1" << "select 1" << QStringList{};
    }
    void positionalText()
    {
        QFETCH(QString, sql);
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        const db::PositionalSql p = db::toPositional(sql);
        QCOMPARE(p.text, text);
        QCOMPARE(p.names, names);
    }

    // Placeholders and bound names must match exactly, checked before the
    // statement runs; matching statements bind the right values.
    void placeholdersMustMatch_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<db::Params>("params");
        QTest::addColumn<QString>("stored");   // empty: refused
        QTest::newRow("misspelt placeholder")
            << "insert into item (NAME, PRICE) values (:name, :prce)"
            << db::Params{{":name", "a"}, {":price", 12.5}} << "";
        QTest::newRow("placeholder without value")
            << "insert into item (NAME, PRICE) values (:name, :price)" << db::Params{{":name", "a"}} << "";
        QTest::newRow("value without placeholder")
            << "insert into item (NAME) values (:name)" << db::Params{{":name", "a"}, {":price", 1}} << "";
        QTest::newRow("placeholder but no values") << "insert into item (NAME) values (:name)" << db::Params{} << "";
        QTest::newRow("bound twice")
            << "insert into item (NAME) values (:name)" << db::Params{{":name", "a"}, {"name", "b"}} << "";
        QTest::newRow("case differs")
            << "insert into item (NAME) values (:Name)" << db::Params{{":name", "a"}} << "";
        QTest::newRow("matching") << "insert into item (NAME, PRICE) values (:name, :price)"
                                  << db::Params{{":name", "a"}, {"price", 12.5}} << "a|12.5";
        QTest::newRow("repeated and a time in text")
            << "insert into item (NAME, PRICE) values (concat(:name, '12:30'), :p + :p)"
            << db::Params{{":p", 6.25}, {":name", "a"}} << "a12:30|12.5";
    }
    void placeholdersMustMatch()
    {
        QFETCH(QString, sql);
        QFETCH(db::Params, params);
        QFETCH(QString, stored);
        auto &c = tdb->conn();
        if (stored.isEmpty()) {
            try {
                c.exec(sql, params);
                QFAIL("not refused");
            } catch (const DbError &e) {
                QCOMPARE(e.kind(), DbError::Kind::BadStatement);
                QVERIFY(hasThai(e.summary()));
            }
            QCOMPARE(count(c, "select count(*) from item"), 0);
            // A read is refused the same way, through the dataset too.
            db::Query q(c);
            q.setSql("select * from item where NAME = :nme");
            q.bind(":name", "a");
            QVERIFY_THROWS_EXCEPTION(DbError, q.open());
            QVERIFY_THROWS_EXCEPTION(DbError, c.scalar("select :a, :b", {{":a", 1}}));
        } else {
            QCOMPARE(c.exec(sql, params).rowsAffected, 1);
            QCOMPARE(c.scalar("select concat(NAME, '|', PRICE) from item").toString(), stored);
        }
    }

    // ---- prepared statements kept for reuse ----------------------------------

    // The same text is prepared once on its connection, however it is run.
    void sameTextIsPreparedOnce()
    {
        auto &c = tdb->conn();
        const qint64 before = serverStatus(c, "Com_stmt_prepare");
        for (int i = 0; i < 20; ++i)
            insertItem(c, QStringLiteral("n%1").arg(i));
        for (int i = 0; i < 20; ++i)
            QCOMPARE(c.scalar("select NAME from item where ID = :id", {{":id", i + 1}}).toString(),
                     QStringLiteral("n%1").arg(i));
        for (int i = 0; i < 20; ++i) {
            db::Query q(c);
            q.setSql("select ID, NAME from item where ID <= :last order by ID");
            q.bind(":last", i + 1);
            q.open();
            QCOMPARE(q.recordCount(), i + 1);
            q.last();
            QCOMPARE(q.field("NAME").asString(), QStringLiteral("n%1").arg(i));
        }
        QCOMPARE(serverStatus(c, "Com_stmt_prepare") - before, 3);
    }

    // Each run of a text gives its own rows from the one kept statement,
    // however much of the last run's rows were read.
    void keptStatementServesEveryRun()
    {
        auto &c = tdb->conn();
        for (int i = 0; i < 6; ++i)
            insertItem(c, QStringLiteral("n%1").arg(i));
        const QString sql = "select NAME from item where ID > :from order by ID";
        QSqlQuery first = c.run(sql, {{":from", 0}});
        QVERIFY(first.next());
        QCOMPARE(first.value(0).toString(), QString("n0"));
        // Rows still needed are read before the same text runs again.
        QStringList rest;
        while (first.next())
            rest << first.value(0).toString();
        QCOMPARE(rest, QStringList({"n1", "n2", "n3", "n4", "n5"}));
        QSqlQuery second = c.run(sql, {{":from", 4}});
        QStringList seconds;
        while (second.next())
            seconds << second.value(0).toString();
        QCOMPARE(seconds, QStringList({"n4", "n5"}));
        // Read to the end or not, the kept statement serves the next run.
        const qint64 before = serverStatus(c, "Com_stmt_prepare");
        QSqlQuery third = c.run(sql, {{":from", 0}});
        QVERIFY(third.next());
        QSqlQuery fourth = c.run(sql, {{":from", 6}});
        QVERIFY(!fourth.next());
        QCOMPARE(serverStatus(c, "Com_stmt_prepare"), before);
    }

    // Kept statements are bounded and belong to one session: a reconnect
    // prepares afresh.
    void keptStatementsBoundedAndDroppedOnReconnect()
    {
        auto ws = workstation();
        auto &c = *ws;
        for (int i = 0; i < 100; ++i)
            c.scalar(QStringLiteral("select :v + %1").arg(i), {{":v", 1}});
        QVERIFY(c.preparedCount() <= 64);
        QVERIFY(c.preparedCount() > 0);
        kill(c);
        QCOMPARE(c.scalar("select :v + 99", {{":v", 1}}).toInt(), 100);
        QCOMPARE(c.preparedCount(), 1);
    }

    // ---- a stalled server ----------------------------------------------------

    // A statement that the server does not answer ends within the read
    // timeout with the Thai "not answering" message; the user can go on, and
    // a write left waiting never lands later.
    void stalledServerAnswersInTime_data()
    {
        QTest::addColumn<QString>("stall");
        QTest::addColumn<bool>("write");
        QTest::addColumn<bool>("givenUp");   // else it outlasts the read limit, the server answering
        QTest::newRow("read behind a row lock") << "lock" << false << false;
        QTest::newRow("write behind a row lock") << "lock" << true << false;
        QTest::newRow("long statement") << "sleep" << false << false;
        QTest::newRow("silent network") << "silent" << false << true;
    }
    void stalledServerAnswersInTime()
    {
        QFETCH(QString, stall);
        QFETCH(bool, write);
        QFETCH(bool, givenUp);
        RelayThread relay;
        auto c = workstation(shortTimeouts(), stall == "silent" ? relay.port() : 0);
        auto holder = workstation();
        std::unique_ptr<db::Transaction> lock;
        if (stall == "lock") {
            // The server's own limit on a held row ends the wait.
            c->exec("set session innodb_lock_wait_timeout = 2");
            lock = std::make_unique<db::Transaction>(*holder);
            holder->scalar("select N from gate where ID = 1 for update");
        }
        if (stall == "silent")
            relay.setSilent(true);

        MessageSpy spy;
        QElapsedTimer t;
        t.start();
        bool completed = guarded(nullptr, [&] {
            if (stall == "sleep")
                c->scalar("select sleep(2)");
            else if (write)
                c->exec("update gate set N = 7 where ID = 1");
            else
                c->scalar("select N from gate where ID = 1 for update");
        });
        QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
        if (givenUp) {
            QVERIFY(!completed);
            QCOMPARE(spy.shown().size(), 1);
            const QString text = spy.shown().first().text;
            QVERIFY2(text.startsWith(QStringLiteral("ฐานข้อมูลไม่ตอบสนอง")), qPrintable(text));
            QVERIFY(hasThai(text.section('\n', 0, 0)));
        } else {
            QVERIFY2(t.elapsed() >= 1500, qPrintable(QString::number(t.elapsed())));
            QCOMPARE(completed, stall == "sleep");
            for (const auto &box : spy.shown())
                QVERIFY2(!box.text.startsWith(QStringLiteral("ฐานข้อมูลไม่ตอบสนอง")), qPrintable(box.text));
            QCOMPARE(c->outageCount(), 0);
        }

        if (stall == "silent")
            relay.setSilent(false);
        lock.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!c->isOutOfReach(), 10000);
        // The next step reconnects and works.
        QCOMPARE(count(*c, "select count(*) from gate"), 2);
        QCOMPARE(count(*holder, "select N from gate where ID = 1"), 0);
    }

    // ---- the server going away and coming back -------------------------------

    // A dropped connection is opened again by the next statement: a read is
    // repeated; a write opens its own transaction first, which finds the
    // connection gone before anything was written, so it goes through too.
    void droppedConnectionComesBack_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("checkIdle");
        QTest::addColumn<int>("rowsAfter");
        QTest::newRow("read") << "read" << false << 0;
        QTest::newRow("write after an idle check") << "write" << true << 1;
        QTest::newRow("write without idle check") << "write" << false << 1;
        QTest::newRow("bound write after an idle check") << "bound" << true << 1;
    }
    void droppedConnectionComesBack()
    {
        QFETCH(QString, step);
        QFETCH(bool, checkIdle);
        QFETCH(int, rowsAfter);
        db::Timeouts t;
        t.idleCheck = checkIdle ? 0 : 3600;
        auto c = workstation(t);
        c->scalar("select 1", {});
        kill(*c);
        if (step == "read") {
            QCOMPARE(count(*c, "select count(*) from item where NAME = :n", {{":n", "x"}}), 0);
        } else {
            if (step == "bound")
                insertItem(*c, "x");
            else
                c->exec("insert into item (NAME) values ('x')");
        }
        QCOMPARE(count(*c, "select count(*) from item"), rowsAfter);
    }

    // Inside a transaction a lost connection is never quietly reopened: the
    // transaction is lost, every later statement of it is refused, and once
    // the scope has ended the connection comes back.
    void lostConnectionInsideTransaction()
    {
        auto c = workstation();
        {
            db::Transaction tx(*c);
            insertItem(*c, "a");
            kill(*c);
            try {
                insertItem(*c, "b");
                QFAIL("ran after the transaction was lost");
            } catch (const DbError &e) {
                QCOMPARE(e.kind(), DbError::Kind::TransactionLost);
                QVERIFY(hasThai(e.summary()));
            }
            QVERIFY_THROWS_EXCEPTION(DbError, insertItem(*c, "c"));
            QVERIFY_THROWS_EXCEPTION(DbError, c->scalar("select 1"));
            {
                QVERIFY_THROWS_EXCEPTION(DbError, db::Transaction inner(*c));
            }
            QVERIFY_THROWS_EXCEPTION(DbError, tx.commit());
        }
        QCOMPARE(c->transactionDepth(), 0);
        QCOMPARE(itemNames(*c), QStringList());
        insertItem(*c, "d");
        QCOMPARE(itemNames(*tdb->newConnection()), QStringList({"d"}));
    }

    // Server gone: every statement tries once to reconnect and says so in
    // Thai; once the server is back the same connection works again by itself.
    void serverAwayAndBack()
    {
        RelayThread relay;
        auto c = workstation(shortTimeouts(), relay.port());
        QCOMPARE(count(*c, "select count(*) from gate"), 2);
        relay.setUp(false);
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            try {
                if (i == 1)
                    insertItem(*c, "x");
                else
                    count(*c, "select count(*) from gate");
                QFAIL("the server is away");
            } catch (const DbError &e) {
                QVERIFY2(e.kind() == DbError::Kind::CannotConnect || e.kind() == DbError::Kind::ConnectionLost,
                         qPrintable(e.message()));
                QVERIFY(hasThai(e.summary()));
                QVERIFY(!e.message().contains(QStringLiteral("ยังไม่ได้ติดต่อฐานข้อมูล")));
            }
            QVERIFY(t.elapsed() < 5000);
            QVERIFY(c->isUnreachable());
            QCOMPARE(c->outageCount(), 1);   // three failures, one outage
        }
        relay.setUp(true);
        QCOMPARE(count(*c, "select count(*) from gate"), 2);
        QVERIFY(!c->isUnreachable());
        insertItem(*c, "y");
        QCOMPARE(itemNames(*c), QStringList({"y"}));
        // Away again: another outage.
        relay.setUp(false);
        QVERIFY_THROWS_EXCEPTION(DbError, count(*c, "select count(*) from gate"));
        QCOMPARE(c->outageCount(), 2);
        relay.setUp(true);
        QCOMPARE(count(*c, "select count(*) from gate"), 2);
        QCOMPARE(c->outageCount(), 2);
    }

    // A deliberate disconnect stays closed until connect().
    void disconnectStaysClosed()
    {
        auto c = workstation();
        c->disconnect();
        try {
            c->scalar("select 1");
            QFAIL("ran while disconnected");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), DbError::Kind::NotConnected);
        }
        QVERIFY(!c->isConnected());
        c->connect();
        QCOMPARE(c->scalar("select 1").toInt(), 1);
    }

    // ---- what the user reads ---------------------------------------------------

    // Server errors reach the user as a Thai sentence, the server's text
    // only the log.
    void serverErrorsSpeakThai_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("code");
        QTest::newRow("too long") << "insert into item (NAME) values ('12345678901')" << 1406;
        QTest::newRow("duplicate key") << "insert into gate (ID) values (1)" << 1062;
        QTest::newRow("unknown column") << "select NOPE from item" << 1054;
        QTest::newRow("syntax") << "selec 1" << 1064;
    }
    void serverErrorsSpeakThai()
    {
        QFETCH(QString, sql);
        QFETCH(int, code);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^database error %1: .+").arg(code)));
        try {
            tdb->conn().exec(sql);
            QFAIL("not refused");
        } catch (const DbError &e) {
            QCOMPARE(e.nativeCode(), code);
            QCOMPARE(e.kind(), DbError::Kind::Failed);
            QVERIFY(hasThai(e.summary()));
            QVERIFY(!e.summary().contains(QRegularExpression("[A-Za-z]{3}")));
            QVERIFY(!e.detail().isEmpty());
            // The server's words stay out of the box the user reads.
            QCOMPARE(e.message(), e.summary());
        }
    }

    void refusedAccountSpeaksThai()
    {
        db::Connection c("refused");
        db::Target t = tdb->target();
        t.password = "wrong";
        c.setTarget(t);
        try {
            c.connect();
            QFAIL("connected with a wrong password");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), DbError::Kind::CannotConnect);
            QCOMPARE(e.nativeCode(), 1045);
            QVERIFY(hasThai(e.summary()));
        }
    }
};

QTEST_MAIN(TestConnection)
#include "tst_connection.moc"
