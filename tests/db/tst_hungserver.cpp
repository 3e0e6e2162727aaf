// A database host that stops answering (asleep, frozen, its cable pulled)
// keeps its connections open and says nothing. A step that meets it is given
// up within a few seconds, later steps do not wait on it again, and keys
// typed while the step waited are not delivered to whatever has the focus
// when the window wakes.
#include "db/connection.h"
#include "db/statementwatch.h"
#include "platform/handler.h"
#include "platform/inputgate.h"
#include "platform/messages.h"
#include "support/serverrelay.h"
#include "support/testdb.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QtTest/QtTest>

#include <atomic>
#include <memory>
#include <system_error>
#include <thread>

#include <pthread.h>

namespace db {

// Plays a server started again since the desk's session began: the ids of
// its sessions begin from 1 again, so the desk's old id now names another
// desk's live session.
struct SessionSeam
{
    static void sessionNowNames(Connection &c, qint64 otherSession)
    {
        c.m_serverThread = otherSession;
        c.m_serverStart -= 1000;
    }
    static void cutCommitNowNames(Connection &c, qint64 otherSession)
    {
        c.m_cutCommit->session = otherSession;
        c.m_cutCommit->serverStart -= 1000;
    }
    // `clocks`: "both", "wall" (the machine slept meanwhile) or "steady"
    // (the wall clock was set back since).
    // Plays the last commit cut off on its way and gone with its session's
    // server run, its mark with it, and not settled yet as the desk came back.
    static void lastCommitCutUnsettled(Connection &c)
    {
        ++c.m_commitSeq;
        c.m_cutCommit = Connection::CutCommit{c.m_serverThread, c.m_serverStart - 1000, c.m_commitSeq,
                                              QDateTime::currentMSecsSinceEpoch(), std::chrono::steady_clock::now()};
    }
    static void cutCommitADayAgo(Connection &c, const QString &clocks)
    {
        constexpr auto aDay = std::chrono::hours(25);
        if (clocks != QLatin1String("steady"))
            c.m_cutCommit->wallMs -= std::chrono::milliseconds(aDay).count();
        if (clocks != QLatin1String("wall"))
            c.m_cutCommit->steady -= aDay;
    }
};

} // namespace db

namespace {

// The window system's clock runs on a base of its own.
constexpr qint64 kWindowSystemClock = 987654;

QKeyEvent *typed(QChar ch)
{
    auto *k = new QKeyEvent(QEvent::KeyPress, Qt::Key_A + (ch.unicode() - 'a'), Qt::NoModifier, QString(ch));
    k->setTimestamp(ulong(quint32(platform::inputClockMs() + kWindowSystemClock)));
    return k;
}

// While it lives, no thread of this process can start: each asks for a
// stack larger than the address space.
class NoNewThreads
{
public:
    NoNewThreads()
    {
        pthread_getattr_default_np(&m_before);
        pthread_attr_t huge;
        pthread_attr_init(&huge);
        pthread_attr_setstacksize(&huge, size_t(1) << 50);
        pthread_setattr_default_np(&huge);
        pthread_attr_destroy(&huge);
    }
    ~NoNewThreads()
    {
        pthread_setattr_default_np(&m_before);
        pthread_attr_destroy(&m_before);
    }
    NoNewThreads(const NoNewThreads &) = delete;
    NoNewThreads &operator=(const NoNewThreads &) = delete;

private:
    pthread_attr_t m_before;
};

// What INNODB_TRX shows is a snapshot the server takes again only once
// nobody has read it for a tenth of a second: a watch reading it more often
// would see its first answer for ever. Reads here are spaced well past that,
// also when another client reads it as often.
int lockWaitsNow(db::Connection &c, const QString &sql)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    return c.scalar(sql).toInt();
}

} // namespace

class TestHungServer : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    std::unique_ptr<ServerRelay> relay;

    std::unique_ptr<db::Connection> desk()
    {
        auto c = std::make_unique<db::Connection>(QStringLiteral("desk"));
        c->setTarget(relay->target(*tdb));
        c->connect();
        return c;
    }
    int rows(db::Connection &c) { return c.scalar("select count(*) from patience").toInt(); }

private slots:
    void init()
    {
        tdb = std::make_unique<TestDatabase>();
        relay = std::make_unique<ServerRelay>();
        tdb->conn().exec("insert into patience (NUMBER, NAMEF) values ('1', 'สมชาย')");
    }
    void cleanup()
    {
        relay.reset();
        tdb.reset();
    }

    // Given up within the window's limit, told in Thai; the steps after it
    // fail at once, one outage; once the host answers the same connection
    // works again by itself. A stopped server is the comparison.
    void givenUpThenFailsAtOnceUntilBack_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("step");
        for (const char *how : {"hung", "refused"})
            for (const char *step : {"read", "write", "transaction"})
                QTest::addRow("%s %s", how, step) << how << step;
    }
    void givenUpThenFailsAtOnceUntilBack()
    {
        QFETCH(QString, how);
        QFETCH(QString, step);
        auto c = desk();
        QCOMPARE(rows(*c), 1);
        relay->takeAway(how);
        const auto run = [&] {
            if (step == "read") {
                rows(*c);
            } else if (step == "write") {
                c->exec("update patience set NAMEF = 'x' where NUMBER = '1'");
            } else {
                db::Transaction tx(*c);
                c->exec("update patience set NAMEF = 'x' where NUMBER = '1'");
                tx.commit();
            }
        };
        MessageSpy spy;
        QElapsedTimer t;
        t.start();
        QVERIFY(!guarded(nullptr, run));
        QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(spy.shown().size(), 1);
        QVERIFY2(spy.texts().first().contains(QChar(0x0E10)), qPrintable(spy.texts().first()));
        QCOMPARE(c->outageCount(), 1);
        for (int i = 0; i < 3; ++i) {
            t.restart();
            QVERIFY(!guarded(nullptr, run));
            QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
        }
        QCOMPARE(c->outageCount(), 1);
        relay->setUp(true);
        QTRY_VERIFY_WITH_TIMEOUT(guarded(nullptr, [&] { rows(*c); }), 8000);
        QVERIFY(!c->isOutOfReach());
        QVERIFY(guarded(nullptr, run));
        QCOMPARE(tdb->conn().scalar("select NAMEF from patience").toString(),
                 step == "read" ? QStringLiteral("สมชาย") : QStringLiteral("x"));
    }

    // Work that is slow on a server that answers keeps its long limit: it is
    // neither given up nor taken for an outage.
    void slowWorkKeepsItsLimit_data()
    {
        QTest::addColumn<QString>("work");
        QTest::newRow("long statement") << "sleep";
        QTest::newRow("row held by another desk") << "lock";
    }
    void slowWorkKeepsItsLimit()
    {
        QFETCH(QString, work);
        auto c = desk();
        auto holder = tdb->newConnection();
        std::unique_ptr<db::Transaction> lock;
        if (work == "lock") {
            c->exec("set session innodb_lock_wait_timeout = 4");
            lock = std::make_unique<db::Transaction>(*holder);
            holder->scalar("select NAMEF from patience where NUMBER = '1' for update");
        }
        QElapsedTimer t;
        t.start();
        try {
            if (work == "sleep")
                QCOMPARE(c->scalar("select sleep(4) + 7").toInt(), 7);
            else
                c->scalar("select NAMEF from patience where NUMBER = '1' for update");
            QCOMPARE(work, QStringLiteral("sleep"));
        } catch (const db::DbError &e) {
            QCOMPARE(work, QStringLiteral("lock"));
            QVERIFY2(e.isLockConflict(), qPrintable(e.message()));
        }
        QVERIFY(t.elapsed() >= 3500);
        QVERIFY(!c->isUnreachable());
        QVERIFY(!c->isOutOfReach());
        QCOMPARE(c->outageCount(), 0);
    }

    // A desk whose cable is pulled while its transaction holds the counter
    // row stops no other desk for long: the server ends that transaction
    // itself, another desk's payment through the counter goes through, and
    // the cut desk's write, told as not stored, is not stored.
    void cutDeskInTransactionFreesTheCounter()
    {
        auto cut = desk();
        auto other = tdb->newConnection();
        const qint64 receiptBefore = other->scalar("select RECEIPTID from maxid").toLongLong();
        db::Transaction tx(*cut);
        cut->drawCounter("RECEIPTID");
        relay->setHung(true);
        QElapsedTimer sinceCut;
        sinceCut.start();
        try {
            cut->exec("insert into patience (NUMBER, NAMEF) values ('2', 'ตัดสาย')");
            QFAIL("the write went through on a hung host");
        } catch (const db::DbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("ไม่ได้บันทึก"))
                         && !e.message().contains(QStringLiteral("อาจ")),
                     qPrintable(e.message()));
        }

        qint64 receipt = 0;
        try {
            db::Transaction pay(*other);
            receipt = other->drawCounter("RECEIPTID");
            other->exec("insert into patience (NUMBER, NAMEF) values ('3', 'จ่ายเงิน')");
            pay.commit();
        } catch (const db::DbError &e) {
            QFAIL(qPrintable(QStringLiteral("after %1 ms: %2").arg(sinceCut.elapsed()).arg(e.message())));
        }
        QVERIFY2(sinceCut.elapsed() < 15000, qPrintable(QString::number(sinceCut.elapsed())));
        QCOMPARE(receipt, receiptBefore + 1);

        QVERIFY(relay->bringBack(*cut));
        QCOMPARE(other->scalar("select count(*) from patience where NUMBER = '2'").toInt(), 0);
        QCOMPARE(other->scalar("select RECEIPTID from maxid").toLongLong(), receiptBefore + 1);
    }

    // A write the desk gave up while it waited on a row another client held,
    // its host hung meanwhile, is not stored when the row comes free and the
    // host wakes; the box says so, and the retry it invites stores it once.
    void writeGivenUpInTheWaitIsNotStored_data()
    {
        QTest::addColumn<QString>("hold");
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("check");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("stock received") << "select NUM from drug where CODE = 'D1' for update"
                                        << "update drug set NUM = NUM + 7 where CODE = 'D1'"
                                        << "select NUM from drug where CODE = 'D1'" << 300 << 307;
        QTest::newRow("new row") << "insert into patience (NUMBER, NAMEF) values ('2', 'ก')"
                                 << "insert into patience (NUMBER, NAMEF) values ('2', 'ข')"
                                 << "select count(*) from patience where NAMEF = 'ข'" << 0 << 1;
        QTest::newRow("removal") << "select NAMEF from patience where NUMBER = '1' for update"
                                 << "delete from patience where NUMBER = '1'"
                                 << "select count(*) from patience where NUMBER = '1'" << 1 << 0;
    }
    void writeGivenUpInTheWaitIsNotStored()
    {
        QFETCH(QString, hold);
        QFETCH(QString, write);
        QFETCH(QString, check);
        QFETCH(int, before);
        QFETCH(int, after);
        db::Connection &server = tdb->conn();
        server.exec("insert into drug (CODE, NAMETRADE, NUM) values ('D1', 'พารา', 300)");
        auto c = desk();
        const qint64 session = c->scalar("select CONNECTION_ID()").toLongLong();
        auto holder = tdb->newConnection();
        // The holder stays idle as long as a loaded machine takes to show
        // the wait: the server must not end its transaction meanwhile.
        holder->exec("set session idle_transaction_timeout = 0");
        auto held = std::make_unique<db::Transaction>(*holder);
        holder->run(hold).finish();

        // The host hangs once the write waits on the row: the desk's is the
        // one statement of this database that can wait, whichever session of
        // the desk sent it.
        const QString waiting = QStringLiteral(
            "select count(*) from information_schema.INNODB_TRX t join information_schema.PROCESSLIST p "
            "on p.ID = t.trx_mysql_thread_id where p.DB = database() and t.trx_state = 'LOCK WAIT'");
        const db::Target target = tdb->target();
        bool sawTheWait = false;
        std::thread hang([&, target] {
            db::Connection watcher(QStringLiteral("hang"));
            watcher.setTarget(target);
            watcher.connect();
            QElapsedTimer t;
            t.start();
            while (!(sawTheWait = lockWaitsNow(watcher, waiting) == 1) && t.elapsed() < 30000) {
            }
            relay->setHung(true);
        });
        try {
            c->exec(write);
            hang.join();
            QFAIL(sawTheWait ? "the write went through on a hung host" : "the write did not wait on the row");
        } catch (const db::DbError &e) {
            hang.join();
            QVERIFY(sawTheWait);
            QVERIFY2(e.message().contains(QStringLiteral("ไม่ได้บันทึก"))
                         && !e.message().contains(QStringLiteral("อาจ")),
                     qPrintable(e.message()));
        }

        // The row comes free: the server goes on with what it was sent.
        held.reset();
        QTRY_COMPARE_WITH_TIMEOUT(lockWaitsNow(server, waiting), 0, 10000);
        QVERIFY(relay->bringBack(*c));
        QTRY_COMPARE_WITH_TIMEOUT(server.scalar("select count(*) from information_schema.PROCESSLIST "
                                                "where ID = :id", {{":id", session}}).toInt(), 0, 15000);
        QCOMPARE(server.scalar(check).toInt(), before);

        c->exec(write);
        QCOMPARE(server.scalar(check).toInt(), after);
    }

    // A commit cut off on its way is told as not known yet; once the host
    // answers again the desk finds out whether it landed and says which, and
    // what it reads is what is stored. A desk back after more than a day
    // whose mark another desk's log-in removed meanwhile cannot tell, and
    // says so rather than "not stored".
    void commitCutOffIsSettledWhenBack_data()
    {
        QTest::addColumn<bool>("lands");
        QTest::addColumn<QString>("aDayAgo");       // by which clocks the cut was a day ago
        QTest::addColumn<bool>("markRemoved");
        QTest::addColumn<QString>("toldText");
        const QString stored = QStringLiteral("ถูกบันทึกแล้ว");
        const QString notStored = QStringLiteral("ไม่ได้บันทึก");
        const QString check = QStringLiteral("กรุณาตรวจดูข้อมูล");
        QTest::newRow("the host wakes and the commit lands") << true << "" << false << stored;
        QTest::newRow("the connection is lost with the commit") << false << "" << false << notStored;
        QTest::newRow("landed a day ago, mark kept") << true << "both" << false << stored;
        QTest::newRow("lost a day ago, mark kept") << false << "both" << false << notStored;
        QTest::newRow("landed a day ago, mark removed") << true << "both" << true << check;
        QTest::newRow("lost a day ago, mark removed") << false << "both" << true << check;
        QTest::newRow("landed, the desk slept a day, mark removed") << true << "wall" << true << check;
        QTest::newRow("landed a day ago, clock set back, mark removed") << true << "steady" << true << check;
    }
    void commitCutOffIsSettledWhenBack()
    {
        QFETCH(bool, lands);
        QFETCH(QString, aDayAgo);
        QFETCH(bool, markRemoved);
        QFETCH(QString, toldText);
        db::Connection &server = tdb->conn();
        server.exec("insert into drug (CODE, NAMETRADE, NUM) values ('D1', 'พารา', 300), ('D0', 'ยา', 0)");
        auto c = desk();
        const QString update = QStringLiteral("update drug set NUM = NUM + 7 where CODE = :code");
        // How many statements the desk sends between its last write and the
        // commit, learnt from a commit that goes through.
        QStringList sent;
        db::watchStatements([&sent](const db::RanStatement &s) {
            if (!s.sessionSetup)
                sent << s.sql;
        });
        {
            db::Transaction tx(*c);
            c->exec(update, {{":code", "D0"}});
            tx.commit();
        }
        db::watchStatements({});
        const qsizetype between = sent.lastIndexOf(QStringLiteral("COMMIT")) - sent.lastIndexOf(update) - 1;
        QVERIFY2(between >= 0, qPrintable(sent.join('|')));

        MessageSpy spy;
        {
            db::Transaction tx(*c);
            c->exec(update, {{":code", "D1"}});
            // The host hangs once all the commit sends before itself is
            // answered: the commit itself is what waits.
            int left = int(between);
            if (left == 0)
                relay->setHung(true);
            else
                db::watchStatements([this, &left](const db::RanStatement &) {
                    if (--left == 0)
                        relay->setHung(true);
                });
            try {
                tx.commit();
                db::watchStatements({});
                QFAIL("the commit went through on a hung host");
            } catch (const db::DbError &e) {
                db::watchStatements({});
                QVERIFY2(e.message().contains(QStringLiteral("ยังไม่ทราบ")), qPrintable(e.message()));
            }
        }
        if (!lands)
            relay->setUp(false);
        QVERIFY(relay->bringBack(*c));
        if (!aDayAgo.isEmpty()) {
            db::SessionSeam::cutCommitADayAgo(*c, aDayAgo);
            // The desk's old session has ended (its commit landed or not),
            // and its mark is as old as the cut.
            const QString gone = QStringLiteral("SESSION not in (select ID from information_schema.PROCESSLIST)");
            const QString deskMarks = QStringLiteral("select count(*) from commitmark where ") + gone;
            QTRY_COMPARE(server.scalar(deskMarks).toInt(), 1);
            server.exec("update commitmark set STAMPED = NOW() - INTERVAL 25 HOUR where " + gone);
            if (markRemoved) {
                // Another desk logs in before this one is back.
                auto other = tdb->newConnection();
                db::removeOldCommitMarks(*other);
                QCOMPARE(server.scalar(deskMarks).toInt(), 0);
            }
        }
        QTRY_VERIFY_WITH_TIMEOUT(guarded(nullptr, [&] { c->scalar("select 1"); }), 8000);
        QTRY_COMPARE(spy.shown().size(), 1);
        const int stored = server.scalar("select NUM from drug where CODE = 'D1'").toInt();
        QCOMPARE(stored, lands ? 307 : 300);
        QCOMPARE(c->scalar("select NUM from drug where CODE = 'D1'").toInt(), stored);
        const QString told = spy.texts().first();
        QVERIFY2(told.contains(toldText), qPrintable(told));
    }

    // A cut commit the desk could not settle as it came back is settled
    // before its next write, else that write's commit leaves the cut one's
    // mark as it was: told once, as not stored, in a box and to a window
    // that waits on it.
    void unsettledCutIsToldRightAfterTheNextWrite_data()
    {
        QTest::addColumn<bool>("markReadable");   // by the desk's account, before it comes back again
        QTest::newRow("settled as the next write begins") << true;
        QTest::newRow("mark unreadable until the desk comes back again") << false;
    }
    void unsettledCutIsToldRightAfterTheNextWrite()
    {
        QFETCH(bool, markReadable);
        db::Connection &server = tdb->conn();
        server.exec("insert into drug (CODE, NAMETRADE, NUM) values ('D1', 'พารา', 300)");
        // Its commits are marked; whether the mark can be read back is given
        // column by column.
        const QString user = QStringLiteral("marks_%1").arg(QCoreApplication::applicationPid());
        const QString account = QStringLiteral("'%1'@'127.0.0.1'").arg(user);
        server.exec(QStringLiteral("CREATE USER %1 IDENTIFIED BY 'pw'").arg(account));
        const auto dropUser = qScopeGuard([&] { server.tryExec(QStringLiteral("DROP USER IF EXISTS %1").arg(account)); });
        server.exec(QStringLiteral("GRANT SELECT, UPDATE ON `%1`.drug TO %2").arg(tdb->name(), account));
        server.exec(QStringLiteral("GRANT INSERT, UPDATE, DELETE, SELECT (SEQ, SESSION, STAMPED%1) ON `%2`.commitmark TO %3")
                        .arg(markReadable ? ", TOKEN" : "", tdb->name(), account));
        db::Connection c(QStringLiteral("desk"));
        db::Target t = tdb->target();
        t.user = user;
        t.password = QStringLiteral("pw");
        c.setTarget(t);
        c.connect();
        const QString update = QStringLiteral("update drug set NUM = NUM + :n where CODE = 'D1'");
        const int marks = server.scalar("select count(*) from commitmark").toInt();
        {
            db::Transaction tx(c);
            c.exec(update, {{":n", 1}});
            tx.commit();
        }
        QCOMPARE(server.scalar("select count(*) from commitmark").toInt(), marks + 1);
        db::SessionSeam::lastCommitCutUnsettled(c);
        QObject window;
        QList<db::Connection::Settled> settled;
        c.whenCommitSettled(&window, [&settled](db::Connection::Settled how) { settled << how; });
        MessageSpy spy;

        {
            db::Transaction tx(c);
            c.exec(update, {{":n", 7}});
            tx.commit();
        }
        QCOMPARE(server.scalar("select NUM from drug where CODE = 'D1'").toInt(), 308);
        if (!markReadable) {
            QCoreApplication::processEvents();
            QCOMPARE(spy.shown().size(), 0);
            server.exec(QStringLiteral("GRANT SELECT (TOKEN) ON `%1`.commitmark TO %2").arg(tdb->name(), account));
            c.disconnect();
            c.connect();
        }
        QTRY_COMPARE(spy.shown().size(), 1);
        QVERIFY2(spy.texts().first().contains(QStringLiteral("ไม่ได้บันทึก")), qPrintable(spy.texts().first()));
        QCOMPARE(settled, QList<db::Connection::Settled>{db::Connection::Settled::NotStored});
        QVERIFY(!c.commitUnsettled());
    }

    // Cut off while the commit's mark is on its way, before the commit is
    // sent: the write is told as not stored and is not, and the desk's next
    // transaction goes through once the server is back, not refused as a
    // transaction lost for the rest of the session.
    void cutAtTheCommitMarkEndsTheTransaction_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("hung") << "hung";
        QTest::newRow("refused") << "refused";
    }
    void cutAtTheCommitMarkEndsTheTransaction()
    {
        QFETCH(QString, how);
        db::Connection &server = tdb->conn();
        server.exec("insert into drug (CODE, NAMETRADE, NUM) values ('D1', 'พารา', 300)");
        auto c = desk();
        const QString update = QStringLiteral("update drug set NUM = NUM + 7 where CODE = 'D1'");
        {
            db::Transaction tx(*c);
            c->exec(update);
            // The mark is the first thing the commit sends.
            relay->takeAway(how);
            try {
                tx.commit();
                QFAIL("the commit went through on a server taken away");
            } catch (const db::DbError &e) {
                QVERIFY2(e.message().contains(QStringLiteral("ไม่ได้บันทึก")), qPrintable(e.message()));
            }
        }
        QVERIFY(relay->bringBack(*c));
        QCOMPARE(server.scalar("select NUM from drug where CODE = 'D1'").toInt(), 300);

        QTRY_VERIFY_WITH_TIMEOUT(guarded(nullptr, [&] { c->scalar("select 1"); }), 8000);
        {
            db::Transaction tx(*c);
            c->exec(update);
            tx.commit();
        }
        QCOMPARE(server.scalar("select NUM from drug where CODE = 'D1'").toInt(), 307);
    }

    // Once the host answers again, the desk ends its old session only when
    // it is surely its own: after a server restart the old id may name
    // another desk's live session, which goes on.
    void anotherDesksSessionIsLeftAlone_data()
    {
        QTest::addColumn<QString>("cut");
        QTest::newRow("write given up in its transaction") << "write";
        QTest::newRow("commit cut off") << "commit";
    }
    void anotherDesksSessionIsLeftAlone()
    {
        QFETCH(QString, cut);
        db::Connection &server = tdb->conn();
        server.exec("insert into drug (CODE, NAMETRADE, NUM) values ('D1', 'พารา', 300)");
        auto other = tdb->newConnection();
        const qint64 otherSession = other->scalar("select CONNECTION_ID()").toLongLong();
        auto c = desk();
        MessageSpy spy;
        {
            db::Transaction tx(*c);
            if (cut == "write") {
                db::SessionSeam::sessionNowNames(*c, otherSession);
                relay->setHung(true);
                QVERIFY(!guarded(nullptr, [&] { c->exec("update drug set NUM = NUM + 7 where CODE = 'D1'"); }));
            } else {
                c->exec("update drug set NUM = NUM + 7 where CODE = 'D1'");
                db::watchStatements([this](const db::RanStatement &) { relay->setHung(true); });
                QVERIFY(!guarded(nullptr, [&] { tx.commit(); }));
                db::watchStatements({});
                db::SessionSeam::cutCommitNowNames(*c, otherSession);
            }
        }
        QVERIFY(relay->bringBack(*c));
        QTRY_VERIFY_WITH_TIMEOUT(guarded(nullptr, [&] { c->scalar("select 1"); }), 8000);
        if (cut == "commit")
            QTRY_COMPARE(spy.shown().size(), 2);
        QCOMPARE(server.scalar("select count(*) from information_schema.PROCESSLIST where ID = :id",
                               {{":id", otherSession}}).toInt(), 1);
        QCOMPARE(other->scalar("select CONNECTION_ID()").toLongLong(), otherSession);
    }

    // The server side port of the watch's own line: the one connection of
    // the desk through the relay that names no database.
    quint16 watchLine()
    {
        quint16 port = 0;
        (void)QTest::qWaitFor(
            [&] {
                const QList<quint16> ports = relay->serverSidePorts();
                QSqlQuery q = tdb->conn().run("select HOST from information_schema.PROCESSLIST where DB is null");
                while (q.next()) {
                    const quint16 p = quint16(q.value(0).toString().section(':', -1).toUInt());
                    if (ports.contains(p))
                        port = p;
                }
                return port != 0;
            },
            10000);
        return port;
    }

    // A server slow in some way (slow to greet new connections, slow to
    // answer the watch's checks, having ended the watch's idle line) still
    // answers: it is slow, not out of reach. Long reads and writes waiting
    // on a held row run to their end, a step that ended well is not
    // followed by an outage, and the next steps are served.
    void slowServerIsNoOutage_data()
    {
        QTest::addColumn<int>("greetingMs");
        QTest::addColumn<int>("checksLateMs");
        QTest::addColumn<bool>("lineEnded");
        QTest::addColumn<QString>("work");
        QTest::newRow("read of 4 s, greeted after 2.5 s") << 2500 << 0 << false << "read";
        QTest::newRow("write waiting 4.5 s on a held row, greeted after 2.5 s") << 2500 << 0 << false << "held row";
        QTest::newRow("reads ending while new connections wait unanswered") << -1 << 0 << false << "reads";
        QTest::newRow("write waiting 4.5 s on a held row, checks answered after 2.6 s")
            << 0 << 2600 << false << "held row";
        QTest::newRow("reads of 3 and 3.5 s, checks answered after 2.6 s") << 0 << 2600 << false << "3 s reads";
        QTest::newRow("read of 4 s, the watch's line ended by the server, greeted after 2.5 s")
            << 2500 << 0 << true << "read";
    }
    void slowServerIsNoOutage()
    {
        QFETCH(int, greetingMs);
        QFETCH(int, checksLateMs);
        QFETCH(bool, lineEnded);
        QFETCH(QString, work);
        auto c = desk();
        QCOMPARE(rows(*c), 1);
        if (checksLateMs > 0 || lineEnded) {
            const quint16 line = watchLine();
            QVERIFY(line != 0);
            if (lineEnded) {
                relay->endConnection(line);
            } else {
                // The line and any line opened again in its place.
                relay->delayAnswers(line, checksLateMs);
                relay->delayAnswersOfNewConnections(checksLateMs);
            }
        }
        std::thread holder;
        std::atomic<bool> held{false};
        if (work == "held row") {
            const db::Target t = tdb->target();
            holder = std::thread([t, &held] {
                db::Connection other(QStringLiteral("holder"));
                other.setTarget(t);
                other.connect();
                db::Transaction tx(other);
                other.scalar("select NAMEF from patience where NUMBER = '1' for update");
                held = true;
                other.scalar("select sleep(4.5)");
                tx.commit();
            });
            QTRY_VERIFY(held.load());
        }
        relay->setGreetingDelay(greetingMs);
        QElapsedTimer t;
        t.start();
        const bool done = guarded(nullptr, [&] {
            if (work == "read") {
                QCOMPARE(c->scalar("select sleep(4) + 7").toInt(), 7);
            } else if (work == "held row") {
                QCOMPARE(c->exec("update patience set NAMEF = 'y' where NUMBER = '1'").rowsAffected, qint64(1));
            } else if (work == "3 s reads") {
                for (const char *sql : {"select sleep(3) + 1", "select sleep(3.5) + 1", "select sleep(3.2) + 1"})
                    QCOMPARE(c->scalar(sql).toInt(), 1);
            } else {
                QCOMPARE(c->scalar("select sleep(2.5) + 1").toInt(), 1);
                QCOMPARE(c->scalar("select sleep(1.5) + 2").toInt(), 2);
            }
        });
        if (holder.joinable())
            holder.join();
        QVERIFY(done);
        QVERIFY2(t.elapsed() >= 3900, qPrintable(QString::number(t.elapsed())));
        QVERIFY(!c->isOutOfReach());
        QElapsedTimer next;
        next.start();
        QVERIFY(guarded(nullptr, [&] { QCOMPARE(rows(*c), 1); }));
        QVERIFY2(next.elapsed() < 2000, qPrintable(QString::number(next.elapsed())));
        QVERIFY(!c->isUnreachable());
        QCOMPARE(c->outageCount(), 0);
        QCOMPARE(tdb->conn().scalar("select NAMEF from patience").toString(),
                 work == "held row" ? QStringLiteral("y") : QStringLiteral("สมชาย"));
    }

    // A host that hangs while the watch's checks are answered late is
    // still told within the window's few seconds.
    void hungWhileChecksAreLate()
    {
        auto c = desk();
        QCOMPARE(rows(*c), 1);
        const quint16 line = watchLine();
        QVERIFY(line != 0);
        relay->delayAnswers(line, 2600);
        relay->delayAnswersOfNewConnections(2600);
        relay->setHung(true);
        QElapsedTimer t;
        t.start();
        QVERIFY(!guarded(nullptr, [&] { rows(*c); }));
        QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(c->isOutOfReach());
        relay->delayAnswersOfNewConnections(0);
        QVERIFY(relay->bringBack(*c));
        QTRY_VERIFY_WITH_TIMEOUT(guarded(nullptr, [&] { QCOMPARE(rows(*c), 1); }), 10000);
    }

    // A log-in greeted late waits for the greeting.
    void slowLogInWaits_data()
    {
        QTest::addColumn<int>("greetingMs");
        QTest::newRow("greeted after 4.5 s") << 4500;
        QTest::newRow("greeted after 6 s") << 6000;
    }
    void slowLogInWaits()
    {
        QFETCH(int, greetingMs);
        relay->setGreetingDelay(greetingMs);
        std::unique_ptr<db::Connection> c;
        QVERIFY(guarded(nullptr, [&] { c = desk(); }));
        QCOMPARE(rows(*c), 1);
        QVERIFY(!c->isOutOfReach());
        QCOMPARE(c->outageCount(), 0);
    }

    // A log-in told of its wait hears how long it has waited, once a second,
    // from an event loop that runs meanwhile; the connection takes no
    // statement until it is open. A server that greets at once is no wait.
    void logInToldOfItsWait_data()
    {
        QTest::addColumn<int>("greetingMs");
        QTest::addColumn<int>("toldUpTo");   // seconds told at least, from 1
        QTest::newRow("greeted at once") << 0 << 0;
        QTest::newRow("greeted after 2.5 s") << 2500 << 3;
    }
    void logInToldOfItsWait()
    {
        QFETCH(int, greetingMs);
        QFETCH(int, toldUpTo);
        relay->setGreetingDelay(greetingMs);
        db::Connection c(QStringLiteral("desk"));
        c.setTarget(relay->target(*tdb));
        QList<int> heard;
        QList<db::DbError::Kind> meanwhile;
        c.setGreetingWait([&](int seconds) {
            heard << seconds;
            try {
                c.scalar("select 1");
            } catch (const db::DbError &e) {
                meanwhile << e.kind();
            }
        });
        QVERIFY(guarded(nullptr, [&] { c.connect(); }));
        QVERIFY(heard.size() >= toldUpTo && heard.size() <= toldUpTo + 1);
        for (int i = 0; i < heard.size(); ++i)
            QCOMPARE(heard.at(i), i + 1);
        QCOMPARE(meanwhile, QList<db::DbError::Kind>(heard.size(), db::DbError::Kind::NotConnected));
        QCOMPARE(rows(c), 1);
        QCOMPARE(c.outageCount(), 0);
    }

    // Once the host wakes, the connection comes back even though every new
    // connection is greeted only after the watch's check limit.
    void comesBackWhileGreetingIsSlow()
    {
        auto c = desk();
        QCOMPARE(rows(*c), 1);
        relay->setHung(true);
        QVERIFY(!guarded(nullptr, [&] { rows(*c); }));
        QVERIFY(c->isOutOfReach());
        relay->setGreetingDelay(2500);
        QVERIFY(relay->bringBack(*c));
        QTRY_VERIFY_WITH_TIMEOUT(guarded(nullptr, [&] { QCOMPARE(rows(*c), 1); }), 10000);
    }

    // Statements that run longer than the connection's read limit while the
    // server answers every check run to their end.
    void longWorkOutlastsTheReadLimit_data()
    {
        QTest::addColumn<QString>("work");
        QTest::newRow("read") << "read";
        QTest::newRow("write waiting on a held row") << "held row";
    }
    void longWorkOutlastsTheReadLimit()
    {
        QFETCH(QString, work);
        auto c = std::make_unique<db::Connection>(QStringLiteral("desk"));
        c->setTarget(relay->target(*tdb));
        db::Timeouts limits;
        limits.read = 2;
        limits.write = 2;
        c->setTimeouts(limits);
        c->connect();
        std::thread holder;
        std::atomic<bool> held{false};
        if (work == "held row") {
            const db::Target t = tdb->target();
            holder = std::thread([t, &held] {
                db::Connection other(QStringLiteral("holder"));
                other.setTarget(t);
                other.connect();
                db::Transaction tx(other);
                other.scalar("select NAMEF from patience where NUMBER = '1' for update");
                held = true;
                other.scalar("select sleep(3.5)");
                tx.commit();
            });
            QTRY_VERIFY(held.load());
        }
        QElapsedTimer t;
        t.start();
        const bool done = guarded(nullptr, [&] {
            if (work == "read")
                QCOMPARE(c->scalar("select sleep(3.5) + 7").toInt(), 7);
            else
                QCOMPARE(c->exec("update patience set NAMEF = 'y' where NUMBER = '1'").rowsAffected, qint64(1));
        });
        if (holder.joinable())
            holder.join();
        QVERIFY(done);
        QVERIFY2(t.elapsed() >= 2500, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(c->outageCount(), 0);
        QCOMPARE(tdb->conn().scalar("select NAMEF from patience").toString(),
                 work == "held row" ? QStringLiteral("y") : QStringLiteral("สมชาย"));
    }

    // A watch whose threads cannot start leaves the desk working, unwatched;
    // it is tried again at the next connection, so a later hung host is
    // told within seconds, not after the read limit.
    void worksOnWithoutTheWatch()
    {
        auto c = std::make_unique<db::Connection>(QStringLiteral("desk"));
        c->setTarget(relay->target(*tdb));
        {
            const NoNewThreads refused;
            QVERIFY_THROWS_EXCEPTION(std::system_error, std::thread([] {}).join());
            c->connect();
        }
        QCOMPARE(rows(*c), 1);
        QCOMPARE(c->exec("update patience set NAMEF = 'y' where NUMBER = '1'").rowsAffected, qint64(1));
        QCOMPARE(tdb->conn().scalar("select NAMEF from patience").toString(), QStringLiteral("y"));
        QVERIFY(!c->isOutOfReach());

        c->connect();
        QCOMPARE(rows(*c), 1);
        relay->setHung(true);
        QElapsedTimer t;
        t.start();
        QVERIFY(!guarded(nullptr, [&] { rows(*c); }));
        QVERIFY2(t.elapsed() < 6000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(c->isOutOfReach());
    }

    // Keys typed while a step waited on the hung host are not delivered once
    // it has failed; keys typed after it are. A step that waited and then
    // succeeded delivers them where they were typed.
    void keysTypedDuringTheWait_data()
    {
        QTest::addColumn<bool>("hung");
        QTest::addColumn<QString>("shown");
        QTest::newRow("host hung: dropped") << true << "xc";
        QTest::newRow("slow step: delivered") << false << "xabc";
    }
    void keysTypedDuringTheWait()
    {
        QFETCH(bool, hung);
        QFETCH(QString, shown);
        auto c = desk();
        QLineEdit box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QApplication::setActiveWindow(&box);
        box.setFocus();
        // Enough keys on the typist's clock that the gate knows it, whatever
        // input earlier tests delivered on other clocks, once the waits of
        // earlier tests are through.
        QTest::qWait(400);
        for (int i = 0; i < 8; ++i)
            QCoreApplication::sendEvent(&box, typed('x'));
        box.setText(QStringLiteral("x"));
        if (hung)
            relay->setHung(true);
        const int droppedBefore = platform::droppedInputCount();
        std::thread typist([&box] {
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            QCoreApplication::postEvent(&box, typed('a'));
            QCoreApplication::postEvent(&box, typed('b'));
        });
        MessageSpy spy;
        const bool done = guarded(nullptr, [&] { c->scalar(hung ? "select 1" : "select sleep(2)"); });
        typist.join();
        QCOMPARE(done, !hung);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendEvent(&box, typed('c'));
        QCOMPARE(box.text(), shown);
        QCOMPARE(platform::droppedInputCount() - droppedBefore, hung ? 2 : 0);
        if (hung)
            QVERIFY2(spy.texts().value(0).contains(QStringLiteral("ไม่ได้รับ")), qPrintable(spy.texts().value(0)));
    }
};

QTEST_MAIN(TestHungServer)
#include "tst_hungserver.moc"
