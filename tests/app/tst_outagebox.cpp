// One outage of the server, one box, in the window in use. Reception's save
// meets the outage and says so; the doctor's window, not shown, asks the
// server nothing and tells nothing on its polls. Every step of the window in
// use that meets the same outage goes without a box of its own.
#include "examination/formdoctor.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/timer.h"
#include "reception/formpatience.h"
#include "reception/formtype.h"
#include "settings/formsetting.h"
#include "reception/patientlisttab.h"
#include "db/query.h"
#include "support/serverrelay.h"
#include "support/testdb.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

class TestOutageBox : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void oneBoxForOneOutage_data();
    void oneBoxForOneOutage();
    void oneBoxInTheWindowInUse_data();
    void oneBoxInTheWindowInUse();
    void everyOutageIsTold();
    void writeInAToldOutageIsTold_data();
    void writeInAToldOutageIsTold();
    void settingsWriteInAToldOutageIsTold_data();
    void settingsWriteInAToldOutageIsTold();

private:
    void tick() { QMetaObject::invokeMethod(m_doctor->Timer1, "timeout", Qt::DirectConnection); }
    // The patients the search list shows.
    QStringList searchShows() const
    {
        QStringList numbers;
        db::Query *found = m_desk->listTab->ano;
        for (int row = 0; found->isOpen() && row < found->recordCount(); ++row)
            numbers << found->fieldAt(row, QStringLiteral("NUMBER")).asString();
        return numbers;
    }
    QString storedPhone()
    {
        return m_tdb->conn().scalar("select TEL from patience where NUMBER = 'HN-1'").toString();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<TestDatabase> m_tdb;
    std::unique_ptr<ServerRelay> m_relay;
    std::unique_ptr<db::Connection> m_conn;
    std::unique_ptr<TaFormPatience> m_desk;
    std::unique_ptr<TaFormDoctor> m_doctor;
};

void TestOutageBox::initTestCase()
{
    QVERIFY(QDir(m_dir.path()).mkpath("Items"));
    setProgramFolder(m_dir.path() + "/");
    m_tdb = std::make_unique<TestDatabase>();
    m_tdb->conn().exec("insert into patience (NUMBER, NAMEF, TEL) values ('HN-1', 'สมชาย', '01')");
    // One workstation: its windows share one connection, here through the relay.
    m_relay = std::make_unique<ServerRelay>();
    m_conn = std::make_unique<db::Connection>(QStringLiteral("relayed"));
    m_conn->setTarget(m_relay->target(*m_tdb));
    db::Timeouts quick;
    quick.connect = quick.reconnect = quick.read = quick.write = 3;
    m_conn->setTimeouts(quick);
    m_conn->connect();
    m_desk = std::make_unique<TaFormPatience>(nullptr, m_conn.get());
    m_desk->links.proDir = [this] { return m_dir.path() + "/"; };
    m_doctor = std::make_unique<TaFormDoctor>(nullptr, m_conn.get());
    m_doctor->links.fullName = [] { return QStringLiteral("นพ.ทดสอบ"); };
    m_doctor->links.reloadCashierQueue = [] {};
    m_desk->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_desk.get()));
}

void TestOutageBox::cleanupTestCase()
{
    m_doctor.reset();
    m_desk.reset();
    m_conn.reset();
    m_relay.reset();
    m_tdb.reset();
    setProgramFolder(QString());
}

void TestOutageBox::oneBoxForOneOutage_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("server stopped") << "refused";
    QTest::newRow("host hung") << "hung";
}

void TestOutageBox::oneBoxForOneOutage()
{
    QFETCH(QString, how);
    MessageSpy spy;
    m_desk->openPatient("HN-1");
    m_desk->Button18->click();
    m_desk->EdPhone->setText("02");
    tick();
    QVERIFY2(spy.shown().isEmpty(), qPrintable(spy.texts().join('|')));

    // The server goes away: the save says so, once, and stays in edit mode.
    m_relay->takeAway(how);
    m_desk->Button15->click();
    QCOMPARE(spy.shown().size(), 1);
    QCOMPARE(spy.shown().at(0).kind, MessageKind::Error);
    QCOMPARE(m_desk->La1->text(), QStringLiteral("0"));
    // The poll's refreshes meet the same outage: no box of their own.
    tick();
    tick();
    QCOMPARE(spy.shown().size(), 1);

    // The server is back: the poll works again, and so does the save.
    QVERIFY(m_relay->bringBack(*m_conn));
    tick();
    QCOMPARE(spy.shown().size(), 1);
    m_desk->Button15->click();
    QCOMPARE(spy.shown().size(), 1);
    QCOMPARE(storedPhone(), QStringLiteral("02"));

    // Another outage, met first by the poll of the window not shown: it
    // neither asks the server nor tells; the desk's next step does, once.
    m_relay->takeAway(how);
    const qint64 outages = m_conn->outageCount();
    tick();
    QCOMPARE(m_conn->outageCount(), outages);
    QVERIFY2(spy.shown().size() == 1, qPrintable(spy.texts().join('|')));
    m_desk->listTab->EdFind->setText(QStringLiteral("ส"));
    QCOMPARE(spy.shown().size(), 2);
    QCOMPARE(spy.shown().at(1).kind, MessageKind::Error);
    QVERIFY(m_relay->bringBack(*m_conn));
    m_desk->listTab->EdFind->setText(QStringLiteral("สม"));
    tick();
    QCOMPARE(spy.shown().size(), 2);
    m_desk->listTab->EdFind->clear();
}

void TestOutageBox::oneBoxInTheWindowInUse_data()
{
    oneBoxForOneOutage_data();
}

// The list's search catches its own failure, and tells it by the same rule
// as every other step: one box for the outage, however many searches meet it.
void TestOutageBox::oneBoxInTheWindowInUse()
{
    QFETCH(QString, how);
    MessageSpy spy;
    m_desk->openPatient("HN-1");
    m_relay->takeAway(how);
    // The doctor's window, not shown, asks the server nothing: the outage
    // is met first, and told, by the window in use.
    const qint64 outages = m_conn->outageCount();
    tick();
    QCOMPARE(m_conn->outageCount(), outages);
    QLineEdit *find = m_desk->listTab->EdFind;
    find->setText(QStringLiteral("H"));
    find->setText(QStringLiteral("HN"));
    tick();
    find->setText(QStringLiteral("HN-"));
    QCOMPARE(spy.shown().size(), 1);
    QVERIFY(spy.texts().at(0).contains(QStringLiteral("ติดต่อฐานข้อมูลไม่ได้"))
            || spy.texts().at(0).contains(QStringLiteral("ฐานข้อมูลไม่ตอบสนอง")));
    QVERIFY(m_relay->bringBack(*m_conn));
    find->setText(QStringLiteral("HN-1"));
    QCOMPARE(spy.shown().size(), 1);
    QCOMPARE(m_desk->listTab->ano->field("NUMBER").asString(), QStringLiteral("HN-1"));
}

// Reception does not poll: each outage it meets is its own and is told,
// once, although no step of the user's reached the server between them (the
// desk finds it back by itself). A search that did not run keeps the last
// result, says so, and runs once the server answers; a save that did not
// run stays to be made.
void TestOutageBox::everyOutageIsTold()
{
    m_tdb->conn().exec("insert into patience (NUMBER, NAMEF) values ('HN-21', 'สมศรี')");
    MessageSpy spy;
    PatientListTab *list = m_desk->listTab;
    m_desk->PageControl1->setCurrentWidget(m_desk->TabSheet1);
    list->EdFind->setText(QStringLiteral("HN-1"));
    QCOMPARE(searchShows(), QStringList{"HN-1"});
    m_desk->openPatient("HN-1");
    m_desk->Button18->click();
    const QStringList ways{"hung", "refused", "hung", "refused"};
    for (int outage = 1; outage <= ways.size(); ++outage) {
        const bool search = outage % 2 == 1;
        const QString wanted = outage == 1 ? QStringLiteral("HN-21") : QStringLiteral("HN-1");
        const QString before = searchShows().join(',');
        m_relay->takeAway(ways.at(outage - 1));
        if (search) {
            list->EdFind->setText(wanted);
            QCOMPARE(searchShows().join(','), before);
            QVERIFY(list->LaSearchNotRun->isVisible());
            QVERIFY(list->LaSearchNotRun->text().contains(wanted));
        } else {
            m_desk->EdPhone->setText(QString::number(outage));
            m_desk->Button15->click();
            QCOMPARE(m_desk->La1->text(), QStringLiteral("0"));
        }
        QVERIFY2(spy.shown().size() == outage, qPrintable(QString::number(outage) + ": " + spy.texts().join('|')));
        QCOMPARE(spy.shown().last().kind, MessageKind::Error);
        QVERIFY(m_relay->bringBack(*m_conn));
        if (search) {
            QTRY_COMPARE_WITH_TIMEOUT(searchShows(), QStringList{wanted}, 15000);
            QVERIFY(!list->LaSearchNotRun->isVisible());
        }
        QTRY_VERIFY_WITH_TIMEOUT(!m_conn->isUnreachable(), 15000);
        QCOMPARE(spy.shown().size(), outage);
    }
    m_desk->Button15->click();
    QCOMPARE(storedPhone(), QStringLiteral("4"));
    QCOMPARE(spy.shown().size(), ways.size());
    list->EdFind->clear();
    m_tdb->conn().exec("delete from patience where NUMBER = 'HN-21'");
    m_tdb->conn().exec("update patience set TEL = '01' where NUMBER = 'HN-1'");
}

// A write asked for in an outage the window has told already is told as not
// made, also when its step reads before it writes; nothing of it is stored,
// then or once the server is back.
void TestOutageBox::writeInAToldOutageIsTold_data()
{
    QTest::addColumn<QString>("write");
    QTest::addColumn<QString>("how");
    for (const char *write : {"new patient", "saved as new", "sent to the doctor"})
        for (const char *how : {"refused", "hung"})
            QTest::addRow("%s, %s", write, how) << QString::fromLatin1(write) << QString::fromLatin1(how);
}

void TestOutageBox::writeInAToldOutageIsTold()
{
    QFETCH(QString, write);
    QFETCH(QString, how);
    const auto stored = [this] {
        return m_tdb->conn().scalar("select count(*) from patience where NUMBER = 'HN-9'").toInt()
               + m_tdb->conn().scalar("select count(*) from patience1").toInt();
    };
    MessageSpy spy;
    m_desk->openPatient("HN-1");
    if (write == "new patient") {
        m_desk->SpeedButton32Click();
        m_desk->EdNum->setText("HN-9");
        m_desk->EdNF->setText(QStringLiteral("สมหญิง"));
    } else if (write == "saved as new") {
        m_desk->EdNum->setText("HN-9");
    } else {
        m_desk->SpWaitClick();
        QVERIFY(aFormType && aFormType->isVisible());
    }
    const auto doIt = [&] {
        if (write == "new patient")
            m_desk->Button15Click();
        else if (write == "saved as new")
            m_desk->Button5Click();
        else {
            // The dialog in use: its boxes come at once.
            QApplication::setActiveWindow(aFormType);
            aFormType->Button1Click();
        }
    };
    m_relay->takeAway(how);
    const auto back = qScopeGuard([this] { m_relay->setUp(true); });   // also after a failed check
    // The outage told first in the window the write is asked in.
    if (write == "sent to the doctor")
        doIt();
    else
        m_desk->listTab->EdFind->setText(QStringLiteral("ส"));
    QCOMPARE(spy.shown().size(), 1);
    doIt();
    QVERIFY2(spy.shown().size() == 2, qPrintable(spy.texts().join('|')));
    QCOMPARE(spy.shown().last().kind, MessageKind::Error);
    QVERIFY(m_relay->bringBack(*m_conn));
    QTRY_VERIFY_WITH_TIMEOUT(!m_conn->isUnreachable(), 15000);
    QCOMPARE(stored(), 0);

    if (aFormType)
        aFormType->hide();
    m_desk->Button17Click();
    m_desk->listTab->EdFind->clear();
}

// The same for the settings window: each write is asked twice in one outage,
// the first telling it; the second, which reads first, is told all the same.
void TestOutageBox::settingsWriteInAToldOutageIsTold_data()
{
    QTest::addColumn<QString>("write");
    QTest::addColumn<QString>("how");
    for (const char *write : {"staff added", "staff changed", "staff deleted", "phrase added"})
        for (const char *how : {"refused", "hung"})
            QTest::addRow("%s, %s", write, how) << QString::fromLatin1(write) << QString::fromLatin1(how);
}

void TestOutageBox::settingsWriteInAToldOutageIsTold()
{
    QFETCH(QString, write);
    QFETCH(QString, how);
    db::Connection &server = m_tdb->conn();
    const qint64 admin = server.exec("insert into usr (NAME, PASS, FULLNAME, ADMIN) "
                                     "values ('boss', 'x', 'ผู้ดูแล', '1111111111111111')").lastInsertId;
    const qint64 clerk = server.exec("insert into usr (NAME, PASS, FULLNAME, ADMIN) "
                                     "values ('clerk', 'y', 'เสมียน', '0000000000000000')").lastInsertId;
    const auto removeRows = qScopeGuard([&] {
        server.exec("delete from usr where USRID in (:a, :c) or NAME = 'nurse'", {{":a", admin}, {":c", clerk}});
        server.exec("delete from state");
    });
    const auto stored = [&] {
        return server.scalar("select group_concat(concat(NAME, '/', PASS) order by USRID) from usr").toString()
               + '|' + server.scalar("select count(*) from state").toString();
    };
    TaFormSetting w(*m_conn);
    w.loggedInUser = [admin] { return admin; };
    w.resize(1366, 740);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    if (write.startsWith("staff")) {
        w.PageControl17->setCurrentWidget(w.TabSheet34);
        QVERIFY(w.Query45->locateExact("USRID", clerk));
    } else {
        w.PageControl17->setCurrentWidget(w.TabSheet33);
        w.PageControl12->setCurrentIndex(0);
        w.Edit57->setText(QStringLiteral("ไข้"));
    }
    if (write == "staff added") {
        w.SpNewClick();
        w.User->setText("nurse");
        w.Password1->setText("pw");
        w.Password2->setText("pw");
        w.Fullname->setText(QStringLiteral("พยาบาล"));
    } else if (write == "staff changed") {
        w.ChangeClick();
        w.User->setText("clerk");
        w.Password1->setText("y");
        w.Password2->setText("y");
        w.Fullname->setText(QStringLiteral("เสมียน"));
        w.Edit15->setText("new");
        w.Edit16->setText("new");
    }
    const auto doIt = [&] {
        if (write == "staff deleted")
            w.Delete->click();
        else if (write.startsWith("staff"))
            w.Add->click();
        else
            w.Button33->click();
    };
    const QString before = stored();
    MessageSpy spy;
    m_relay->takeAway(how);
    const auto back = qScopeGuard([this] { m_relay->setUp(true); });   // also after a failed check
    doIt();
    QVERIFY2(spy.shown().size() == 1, qPrintable(spy.texts().join('|')));
    doIt();
    QVERIFY2(spy.shown().size() == 2, qPrintable(spy.texts().join('|')));
    QCOMPARE(spy.shown().last().kind, MessageKind::Error);
    QVERIFY(m_relay->bringBack(*m_conn));
    QTRY_VERIFY_WITH_TIMEOUT(!m_conn->isUnreachable(), 15000);
    QCOMPARE(stored(), before);
}

QTEST_MAIN(TestOutageBox)
#include "tst_outagebox.moc"
