// The polled queues of one workstation across an outage of the server: the
// doctor's window's poll re-reads its own queue and the cashier's, all on the
// workstation's one connection, here through a relay that a test takes away
// and brings back. Another desk goes on working on the server meanwhile.
#include "cashier/formcashier.h"
#include "cashier/cashierseed.h"
#include "common/itemsfile.h"
#include "db/query.h"
#include "examination/earliervisitspage.h"
#include "examination/formdoctor.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/timer.h"
#include "reception/waitingroom.h"
#include "visit/examqueue.h"
#include "support/serverrelay.h"
#include "support/testdb.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
const QString kMe = QStringLiteral("นพ.ปรีชา รักษา");
}

class TestOutageQueues : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void cashierQueueFillsAgain_data();
    void cashierQueueFillsAgain();
    void doctorQueueStaysOnLoadedPatient_data();
    void doctorQueueStaysOnLoadedPatient();
    void waitingListKeepsItsRowAndCount_data();
    void waitingListKeepsItsRowAndCount();

private:
    void tick() { QMetaObject::invokeMethod(m_doctor->Timer1, "timeout", Qt::DirectConnection); }
    db::Connection &other() { return m_tdb->conn(); }   // another desk, straight to the server
    QStringList listed(const db::Query &q) const
    {
        QStringList r;
        for (int i = 0; i < q.recordCount(); ++i)
            r << q.fieldAt(i, "NUMBER").asString();
        return r;
    }
    // The number in the highlighted row of a queue grid.
    static QString highlighted(QTableView *grid)
    {
        const QModelIndex i = grid->currentIndex();
        return i.isValid() ? i.sibling(i.row(), 0).data().toString() : QString();
    }
    void atCashier(const QString &hn, qint64 th)
    {
        seed::patient(other(), hn, QStringLiteral("สมชาย%1").arg(hn), QStringLiteral("ใจดี"));
        const qint64 t = seed::visit(other(), hn, kMe, 1, 100);
        seed::line(other(), t, 1, 1, 50.0, 1, QStringLiteral("ยา"));
        seed::queue(other(), hn, th);
    }
    void atDoctor(const QString &hn, const QString &first, int age)
    {
        seed::patient(other(), hn, first, QStringLiteral("ใจดี"), age);
        VisitEntry e;
        e.hn = hn;
        e.doctorName = kMe;
        e.visitDate = QDate::currentDate();
        e.payerText = payerTexts().at(0);
        sendToDoctor(other(), e, QDateTime::currentDateTime());
    }
    QString handedOver() const { return readItemsFile(m_dir.path() + "/Tolvaro/Items/person.txt"); }

    QTemporaryDir m_dir;
    std::unique_ptr<TestDatabase> m_tdb;
    std::unique_ptr<ServerRelay> m_relay;
    std::unique_ptr<db::Connection> m_conn;
    std::unique_ptr<TaFormDoctor> m_doctor;
    std::unique_ptr<TaFormCashier> m_cashier;
};

void TestOutageQueues::initTestCase()
{
    QApplication::setFont(QFont(QStringLiteral("Garuda"), 10));
    // The image program stands beside the program folder: the doctor's
    // window hands it the current patient.
    QVERIFY(QDir(m_dir.path()).mkpath("Tolvaro/Items"));
    QVERIFY(QDir(m_dir.path()).mkpath("Quillet"));
    QFile program(m_dir.path() + "/Quillet/Quillet.exe");
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.close();
    setProgramFolder(m_dir.path() + "/Tolvaro/");
}

void TestOutageQueues::init()
{
    m_tdb = std::make_unique<TestDatabase>();
    m_relay = std::make_unique<ServerRelay>();
    m_conn = std::make_unique<db::Connection>(QStringLiteral("relayed"));
    m_conn->setTarget(m_relay->target(*m_tdb));
    db::Timeouts quick;
    quick.connect = quick.reconnect = quick.read = quick.write = 3;
    m_conn->setTimeouts(quick);
    m_conn->connect();
    m_cashier = std::make_unique<TaFormCashier>(*m_conn);
    m_cashier->links.amountsRight = [] { return true; };
    m_doctor = std::make_unique<TaFormDoctor>(nullptr, m_conn.get());
    m_doctor->links.fullName = [] { return kMe; };
    m_doctor->links.eyeVariant = [] { return false; };
    m_doctor->links.reloadCashierQueue = [this] { m_cashier->requeryQueue(); };
}

void TestOutageQueues::cleanup()
{
    m_doctor.reset();
    m_cashier.reset();
    m_conn.reset();
    m_relay.reset();
    m_tdb.reset();
}

void TestOutageQueues::cleanupTestCase()
{
    setProgramFolder(QString());
}

void TestOutageQueues::cashierQueueFillsAgain_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("shownDuringOutage");
    for (const char *how : {"refused", "hung"}) {
        QTest::addRow("%s, the poll meets the outage", how) << how << false;
        QTest::addRow("%s, showing the window meets the outage", how) << how << true;
    }
}

// The cashier's queue fills itself again, with its count, on the first poll
// that reaches the server, and keeps the patient whose bill is on screen.
void TestOutageQueues::cashierQueueFillsAgain()
{
    QFETCH(QString, how);
    QFETCH(bool, shownDuringOutage);
    MessageSpy spy;
    atCashier("10", 1);
    atCashier("11", 2);
    m_cashier->openSessionDatasets();
    m_cashier->FormShow();
    QVERIFY(m_cashier->Query9->locateExact("NUMBER", "11"));
    m_cashier->DBGrid5DblClick();
    QCOMPARE(m_cashier->billNumber(), QStringLiteral("11"));

    m_relay->takeAway(how);
    if (shownDuringOutage)
        QVERIFY_THROWS_EXCEPTION(db::DbError, m_cashier->FormShow());
    tick();
    tick();
    // Meanwhile the doctor finishes another patient on another desk.
    atCashier("12", 3);

    QVERIFY(m_relay->bringBack(*m_conn));
    tick();
    QCOMPARE(listed(*m_cashier->Query9), (QStringList{"10", "11", "12"}));
    QCOMPARE(m_cashier->LaCountb1->text(), QStringLiteral("รายชื่อคนไข้ที่รอรับยา 3 รายชื่อ"));
    // On the patient whose bill stayed on screen, also when the showing that
    // failed had emptied the list.
    QCOMPARE(m_cashier->currentNumber(), QStringLiteral("11"));
    QCOMPARE(m_cashier->billNumber(), QStringLiteral("11"));

    // The paid step sees a patient: the bill has no cash taken yet.
    spy.clear();
    m_cashier->SpeedButton24->click();
    QCOMPARE(spy.texts(), QStringList{QStringLiteral("คนไข้ยังไม่ได้ชำระเงิน")});
}

void TestOutageQueues::doctorQueueStaysOnLoadedPatient_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("shownDuringOutage");
    for (const char *how : {"refused", "hung"}) {
        QTest::addRow("%s, the poll meets the outage", how) << how << false;
        QTest::addRow("%s, showing the window meets the outage", how) << how << true;
    }
}

// With a patient loaded and highlighted, an outage leaves the highlight, the
// image program's hand-over and the earlier-visits page on that patient, not
// on the head of the queue.
void TestOutageQueues::doctorQueueStaysOnLoadedPatient()
{
    QFETCH(QString, how);
    QFETCH(bool, shownDuringOutage);
    MessageSpy spy;
    atDoctor("7", QStringLiteral("ด.ช.ต้น"), 6);   // the head of the queue, a child
    atDoctor("21", QStringLiteral("สมศักดิ์"), 52);
    m_doctor->show();   // shown: the head of the queue is loaded
    QVERIFY(QTest::qWaitForWindowExposed(m_doctor.get()));
    QCOMPARE(handedOver(), QStringLiteral("7\r\n"));
    m_doctor->DBGrid2->setFocus();
    QTest::keyClick(m_doctor->DBGrid2, Qt::Key_Down);
    QTest::keyClick(m_doctor->DBGrid2, Qt::Key_Return);
    QVERIFY(m_doctor->loadedVisit());
    QCOMPARE(m_doctor->loadedVisit()->hn, QStringLiteral("21"));
    QCOMPARE(highlighted(m_doctor->DBGrid2), QStringLiteral("21"));
    QCOMPARE(handedOver(), QStringLiteral("21\r\n"));

    m_relay->takeAway(how);
    if (shownDuringOutage)
        QVERIFY_THROWS_EXCEPTION(db::DbError, m_doctor->FormShow());
    tick();
    tick();
    atDoctor("30", QStringLiteral("มานี"), 30);   // reception sends another meanwhile
    QVERIFY(m_relay->bringBack(*m_conn));
    tick();

    QCOMPARE(listed(*m_doctor->Query2), (QStringList{"7", "21", "30"}));
    QCOMPARE(m_doctor->LaCounta1->text(), QStringLiteral("รายชื่อคนไข้ที่รอตรวจรักษา 3 รายชื่อ"));
    QCOMPARE(m_doctor->loadedVisit()->hn, QStringLiteral("21"));
    QCOMPARE(highlighted(m_doctor->DBGrid2), QStringLiteral("21"));
    QCOMPARE(handedOver(), QStringLiteral("21\r\n"));
    // The earlier visits, opened on the highlighted patient, are the loaded one's.
    m_doctor->PageControl4->setCurrentWidget(m_doctor->TabSheet10);
    m_doctor->DBGrid2->setFocus();
    QTest::keyClick(m_doctor->DBGrid2, Qt::Key_Return);
    QCOMPARE(m_doctor->earlierVisits->Edit61->text(), QStringLiteral("21"));
}

// Reception's waiting list read during an outage keeps its rows and their
// count; read again after it, it stays on its patient.
void TestOutageQueues::waitingListKeepsItsRowAndCount_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("server stopped") << "refused";
    QTest::newRow("host hung") << "hung";
}

void TestOutageQueues::waitingListKeepsItsRowAndCount()
{
    QFETCH(QString, how);
    atDoctor("7", QStringLiteral("ด.ช.ต้น"), 6);
    atDoctor("21", QStringLiteral("สมศักดิ์"), 52);
    WaitingRoomPage page(*m_conn);
    page.ComboBox1->setEditText(kMe);
    page.refresh();
    page.SpeedButton2->click();   // next
    QCOMPARE(page.currentNumber(), QStringLiteral("21"));
    QCOMPARE(page.Label2->text(), waitingCountText(2));

    m_relay->takeAway(how);
    QVERIFY_THROWS_EXCEPTION(db::DbError, page.ComboBox1Change());
    QCOMPARE(listed(*page.Query2), (QStringList{"7", "21"}));
    QCOMPARE(page.Label2->text(), waitingCountText(2));
    atDoctor("30", QStringLiteral("มานี"), 30);

    QVERIFY(m_relay->bringBackAndReach(*m_conn));
    page.refresh();
    QCOMPARE(listed(*page.Query2), (QStringList{"7", "21", "30"}));
    QCOMPARE(page.Label2->text(), waitingCountText(3));
    QCOMPARE(page.currentNumber(), QStringLiteral("21"));
}

QTEST_MAIN(TestOutageQueues)
#include "tst_outagequeues.moc"
