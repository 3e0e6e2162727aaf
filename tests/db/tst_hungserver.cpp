// A database host that stops answering (asleep, frozen, its cable pulled)
// keeps its connections open and says nothing. A step that meets it is given
// up within a few seconds, later steps do not wait on it again, and keys
// typed while the step waited are not delivered to whatever has the focus
// when the window wakes.
#include "db/connection.h"
#include "platform/handler.h"
#include "platform/inputgate.h"
#include "platform/messages.h"
#include "support/serverrelay.h"
#include "support/testdb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QtTest/QtTest>

#include <atomic>
#include <memory>
#include <system_error>
#include <thread>

#include <pthread.h>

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
        QVERIFY2(t.elapsed() < 4500, qPrintable(QString::number(t.elapsed())));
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

    // A server slow to greet new connections still serves the open ones at
    // once: it is slow, not out of reach. Its long reads and writes waiting
    // on a held row run to their end, a step that ended well is not followed
    // by an outage, and the next steps are served.
    void slowGreetingIsNoOutage_data()
    {
        QTest::addColumn<int>("greetingMs");
        QTest::addColumn<QString>("work");
        QTest::newRow("read of 4 s, greeted after 2.5 s") << 2500 << "read";
        QTest::newRow("write waiting 4.5 s on a held row, greeted after 2.5 s") << 2500 << "held row";
        QTest::newRow("reads ending while new connections wait unanswered") << -1 << "reads";
    }
    void slowGreetingIsNoOutage()
    {
        QFETCH(int, greetingMs);
        QFETCH(QString, work);
        auto c = desk();
        QCOMPARE(rows(*c), 1);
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
        QVERIFY(guarded(nullptr, [&] { QCOMPARE(rows(*c), 1); }));
        QVERIFY(!c->isUnreachable());
        QCOMPARE(c->outageCount(), 0);
        QCOMPARE(tdb->conn().scalar("select NAMEF from patience").toString(),
                 work == "held row" ? QStringLiteral("y") : QStringLiteral("สมชาย"));
    }

    // A log-in greeted late waits for the greeting.
    void slowLogInWaits()
    {
        relay->setGreetingDelay(3600);
        auto c = desk();
        QCOMPARE(rows(*c), 1);
        QVERIFY(!c->isOutOfReach());
        QCOMPARE(c->outageCount(), 0);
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

    // A watch whose threads cannot start leaves the desk working, unwatched.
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
        QCoreApplication::sendEvent(&box, typed('x'));
        QCOMPARE(box.text(), QStringLiteral("x"));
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
