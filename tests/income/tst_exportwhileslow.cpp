#include "common/codepage.h"
#include "common/csv.h"
#include "income/formlogin.h"
#include "platform/messages.h"
#include "support/serverrelay.h"
#include "support/testdb.h"

#include <QDateEdit>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

const QString kWaiting = QStringLiteral("Waiting for table metadata lock");

// A table held by another workstation (LOCK TABLES ... WRITE), so that a read
// of it waits, until the test lets it go. The lock lives on a thread of its
// own: should the window hold its thread while the read waits, the test never
// runs again, and the lock goes once the read has waited a good while.
class TableLock
{
public:
    TableLock(const db::Target &target, const QString &table)
    {
        m_thread = std::thread([this, target, table] {
            db::Connection c(QStringLiteral("tablelock"));
            c.setTarget(target);
            c.connect();
            m_locked = c.tryExec(QStringLiteral("lock tables `%1` write").arg(table));
            m_ready = true;
            while (!m_release) {
                const int waited =
                    c.scalar(QStringLiteral("select coalesce(max(TIME), 0) from information_schema.processlist"
                                            " where DB = database() and STATE = :s"),
                             {{QStringLiteral(":s"), kWaiting}})
                        .toInt();
                if (waited >= 8)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            c.tryExec(QStringLiteral("unlock tables"));
        });
        while (!m_ready)
            std::this_thread::yield();
    }
    ~TableLock()
    {
        release();
        m_thread.join();
    }
    bool locked() const { return m_locked; }
    void release() { m_release = true; }

private:
    std::thread m_thread;
    std::atomic<bool> m_ready{false}, m_locked{false}, m_release{false};
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
}

} // namespace

class TestExportWhileSlow : public QObject
{
    Q_OBJECT

    TestDatabase *tdb = nullptr;
    db::Target saved;
    QTemporaryDir dir;

    // The examinations export over 1 January .. 14 March 2026: three pieces
    // of days, rows in the first and the last.
    struct Window
    {
        std::unique_ptr<TaFormLogin> w = std::make_unique<TaFormLogin>();
        int dialogs = 0;
        std::function<QString()> answer;

        Window()
        {
            w->dtpS6->setDate(QDate(2026, 1, 1));
            w->dtpE6->setDate(QDate(2026, 3, 14));
            // Shown, as a window the user works in: a hidden one tells no outage.
            w->show();
            if (!QTest::qWaitForWindowExposed(w.get()))
                qWarning("the export window was not shown");
            setSavePathHook([this](QWidget *, const QString &) {
                ++dialogs;
                return answer();
            });
        }
        ~Window() { setSavePathHook({}); }
        void click() { w->btnExport6->click(); }
    };

    // Whether the server has a statement of this database waiting for the lock.
    bool someoneWaits()
    {
        return tdb->conn()
                   .scalar(QStringLiteral("select count(*) from information_schema.processlist"
                                          " where DB = database() and STATE = :s"),
                           {{QStringLiteral(":s"), kWaiting}})
                   .toInt()
            > 0;
    }

private slots:
    void initTestCase()
    {
        tdb = new TestDatabase;
        saved = db::Connection::main().target();
        db::Connection &c = tdb->conn();
        c.exec("insert into treat (TREATID, TREATDATE, NUMBER, DOCTORNAME, NAMET, NAMEF, NAMEL) values"
               " (1, '2026-01-05', 'A', 'หมอ ก', 'นาย', 'สมชาย', 'ใจดี'),"
               " (2, '2026-03-10', 'B', 'หมอ ข', '', 'สมหญิง', 'รักไทย')");
        c.exec("insert into sell_person (TREATID, NUMBER, LOGINDATE, COSTDRUG, COSTLAB, COSTOTHER, COSTDF, DISCOUNT, NET)"
               " values (1, 'A', '2026-01-05', 50, 100, 200, 300, 10, 640),"
               " (2, 'B', '2026-03-10', 1250, 0, 0, 200, null, 1450)");
    }
    void init()
    {
        db::Connection::main().disconnect();
        db::Connection::main().setTarget(tdb->target());
        db::Connection::main().connect();
    }
    void cleanupTestCase()
    {
        db::Connection::main().disconnect();
        db::Connection::main().setTarget(saved);
        delete tdb;
    }

    // A read held up by another workstation, before the save dialog or after
    // it: the window keeps answering (a second click starts nothing) and the
    // file comes out whole once the read goes on.
    void slowExportKeepsTheWindowAnswering_data()
    {
        QTest::addColumn<bool>("afterDialog");
        QTest::newRow("first piece held") << false;
        QTest::newRow("later piece held") << true;
    }
    void slowExportKeepsTheWindowAnswering()
    {
        QFETCH(bool, afterDialog);
        const QString path = dir.filePath("slow.csv");
        QFile::remove(path);
        const QStringList lines = {
            QStringLiteral("ข้อมูลการรับตรวจไข้ของแพทย์ทุกท่านระหว่างวันที่ 1 มกราคม 2569 ถึงวันที่ 14 มีนาคม 2569"),
            QStringLiteral("วันที่รักษา,ชื่อแพทย์ผู้รักษา,ชื่อผู้ป่วย,ค่ายา,ค่าแล็บ,ค่าหัตถการ,ค่า DF,ส่วนลด,รวมสุทธิ"),
            QStringLiteral("05/01/2026,หมอ ก,นายสมชาย  ใจดี,50,100,200,300,10,640"),
            QStringLiteral("10/03/2026,หมอ ข,สมหญิง  รักไทย,1250,0,0,200,,1450"), QString()};

        Window win;
        MessageSpy spy;
        std::unique_ptr<TableLock> lock;
        if (!afterDialog)
            lock = std::make_unique<TableLock>(tdb->target(), "treat");
        win.answer = [&] {
            if (afterDialog)
                lock = std::make_unique<TableLock>(tdb->target(), "treat");
            return path;
        };
        bool ranWhileWaiting = false;
        QTimer look;
        look.setInterval(10);
        connect(&look, &QTimer::timeout, this, [&] {
            if (!lock || ranWhileWaiting || !someoneWaits())
                return;
            ranWhileWaiting = true;
            win.click();   // a second export meanwhile starts nothing
            lock->release();
        });
        look.start();
        win.click();
        look.stop();
        QVERIFY(lock && lock->locked());
        QVERIFY2(ranWhileWaiting, "the window did not answer while the export waited");
        QCOMPARE(spy.texts(), QStringList());
        QCOMPARE(win.dialogs, 1);
        const QByteArray got = readAll(path);
        QCOMPARE(decodeWindows874(got).split("\r\n"), lines);
        QCOMPARE(got, encodeWindows874(lines.join("\r\n")).bytes);
    }

    // The server goes away while the export waits for it: told once, as an
    // outage, also when the user tries again in the same outage, and no file
    // is left behind as if it were whole.
    void serverGoneDuringExport_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("refused") << "refused";
        QTest::newRow("hung") << "hung";
    }
    void serverGoneDuringExport()
    {
        QFETCH(QString, how);
        ServerRelay relay;
        db::Connection &main = db::Connection::main();
        main.disconnect();
        main.setTarget(relay.target(*tdb));
        main.connect();
        const QString path = dir.filePath("gone.csv");
        QFile::remove(path);

        Window win;
        MessageSpy spy;
        std::unique_ptr<TableLock> lock;
        win.answer = [&] {
            lock = std::make_unique<TableLock>(tdb->target(), "treat");
            return path;
        };
        bool ranWhileWaiting = false;
        QTimer look;
        look.setInterval(10);
        connect(&look, &QTimer::timeout, this, [&] {
            if (!lock || ranWhileWaiting || !someoneWaits())
                return;
            ranWhileWaiting = true;
            relay.takeAway(how);
        });
        look.start();
        win.click();
        look.stop();
        QVERIFY(lock && lock->locked());
        lock->release();
        QVERIFY2(ranWhileWaiting, "the window did not answer while the export waited");
        QCOMPARE(spy.shown().size(), 1);
        QCOMPARE(spy.shown()[0].kind, MessageKind::Error);
        QVERIFY(!QFile::exists(path));

        win.click();
        QCOMPARE(spy.shown().size(), 1);
        QCOMPARE(win.dialogs, 1);
        QVERIFY(!QFile::exists(path));
        QVERIFY(relay.bringBack(main));
    }
};

QTEST_MAIN(TestExportWhileSlow)
#include "tst_exportwhileslow.moc"
