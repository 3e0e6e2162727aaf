// Closing the patient window ends the session: what its history tab shows is
// saved first, and the log-out is stamped only when the program does end.
#include "app/form0.h"
#include "app/formconnect.h"
#include "app/formcontact.h"
#include "app/formmain.h"
#include "app/formpwd.h"
#include "app/formsplash.h"
#include "app/windows.h"
#include "cashier/formcashier.h"
#include "common/itemsfile.h"
#include "db/serversettings.h"
#include "examination/formdoctor.h"
#include "income/formlogin.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "reception/formpatience.h"
#include "reception/pastvisits.h"
#include "session/password.h"
#include "settings/formsetting.h"
#include "stock/formdrug.h"
#include "stock/formdrugstore.h"
#include "support/serverrelay.h"
#include "support/programwindows.h"
#include "support/testdb.h"
#include "visit/examqueue.h"
#include "support/thaitext.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// A program folder and a fresh database, every window, a user logged in and
// patient HN-1 with one visit on the patient window's history tab.
struct Session
{
    QTemporaryDir base;
    TestDatabase tdb;
    qint64 visit = 0;

    // Through `relay`, when given, the program's connection reaches the server.
    explicit Session(const ServerRelay *relay = nullptr)
    {
        installProgramFolder(base.path());
        db::Connection &c = tdb.conn();
        c.exec("insert into usr (NAME, PASS, ADMIN, EDIT, REINDEX, FULLNAME) "
               "values ('nurse', :p, '1111111111', 0, 0, 'พยาบาล ใจดี')",
               {{":p", password::hash("pw")}});
        c.exec("insert into patience (NUMBER, NAMET, NAMEF, NAMEL) values ('HN-1', 'นาย', 'สมชาย', 'ใจดี')");
        visit = c.exec("insert into treat (NUMBER, TREATDATE, TREATDETAIL3) "
                       "values ('HN-1', '2026-03-05', 'พักผ่อน')").lastInsertId;

        createAllWindows();
        db::Connection &main = db::Connection::main();
        main.disconnect();
        main.setTarget(relay ? relay->target(tdb) : tdb.target());
        main.connect();

        aFormPwd->show();
        aFormPwd->EdName->setText("nurse");
        aFormPwd->EdPass->setText("pw");
        aFormPwd->SpeedButton1->click();
    }
    ~Session()
    {
        destroyProgramWindows();
    }
    // Whether the session's row and the user's row hold a log-out.
    bool loginStamped() { return !tdb.conn().scalar("select LOGOUTTIME from login").isNull(); }
    bool userStamped() { return !tdb.conn().scalar("select LOGOUTTIME from usr").isNull(); }
    QString treatment()
    {
        return tdb.conn().scalar("select TREATDETAIL3 from treat where TREATID = :t", {{":t", visit}}).toString();
    }
};

} // namespace

class TestSessionEnd : public QObject
{
    Q_OBJECT
private slots:
    // The treatment note is typed on and the window closed; the question after
    // a failed save is answered `answer` ("yes", "no", or as Enter answers it).
    void closingThePatientWindow_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<QString>("stored");
        QTest::newRow("not storable, stay") << "中" << "no" << false << "พักผ่อน";
        QTest::newRow("not storable, Enter stays") << "中" << "enter" << false << "พักผ่อน";
        QTest::newRow("not storable, leave without saving") << "中" << "yes" << true << "พักผ่อน";
        QTest::newRow("saved") << " ดื่มน้ำมาก ๆ" << "no" << true << "พักผ่อน ดื่มน้ำมาก ๆ";
    }
    void closingThePatientWindow()
    {
        QFETCH(QString, typed);
        QFETCH(QString, answer);
        QFETCH(bool, ended);
        QFETCH(QString, stored);
        Session s;
        QVERIFY(aFormMain->isVisible());
        aFormMain->moduleToolbar()->Sp01->click();
        QVERIFY(aFormPatience->isVisible());
        aFormPatience->openPatient("HN-1");
        aFormPatience->PageControl13->setCurrentWidget(aFormPatience->TabSheet27);
        QPlainTextEdit *note = aFormPatience->pastVisits->Memo47;   // "รักษา"
        QCOMPARE(note->toPlainText(), QStringLiteral("พักผ่อน"));
        note->setFocus();
        note->moveCursor(QTextCursor::End);
        typeText(note, typed);

        MessageSpy spy(answer == "yes");
        if (answer == "enter")
            spy.answerWithEnter();
        QCOMPARE(aFormPatience->close(), ended);

        QCOMPARE(aFormPatience->isVisible(), !ended);
        QCOMPARE(s.loginStamped(), ended);
        QCOMPARE(s.userStamped(), ended);
        QCOMPARE(s.treatment(), stored);
        const bool asked = typed == QStringLiteral("中");
        QCOMPARE(spy.texts().filter(QStringLiteral("ต้องการออกจากโปรแกรมโดยไม่บันทึกหรือไม่")).size(), asked ? 1 : 0);
        if (ended)
            return;
        // Still running: a later close that succeeds ends the session then.
        note->setPlainText(QStringLiteral("พักผ่อน"));
        spy.clear();
        QVERIFY(aFormPatience->close());
        QVERIFY2(spy.shown().isEmpty(), qPrintable(spy.texts().join('|')));
        QVERIFY(s.loginStamped());
        QVERIFY(s.userStamped());
    }

    // A note the doctor typed during an outage is written before the session
    // ends, whichever window closes; while the server is still away the
    // user is asked whether to leave without it (answered as `leave`).
    void closingWithAHeldNote_data()
    {
        QTest::addColumn<QString>("closing");
        QTest::addColumn<bool>("serverBack");
        QTest::addColumn<bool>("leave");
        QTest::addColumn<bool>("ended");
        QTest::newRow("doctor's window, server back") << "doctor" << true << false << true;
        QTest::newRow("patient window, server back") << "patient" << true << false << true;
        QTest::newRow("doctor's window, server away, stay") << "doctor" << false << false << false;
        QTest::newRow("doctor's window, server away, leave") << "doctor" << false << true << true;
    }
    void closingWithAHeldNote()
    {
        QFETCH(QString, closing);
        QFETCH(bool, serverBack);
        QFETCH(bool, leave);
        QFETCH(bool, ended);
        ServerRelay relay;
        db::Connection &main = db::Connection::main();
        db::Timeouts quick;
        quick.connect = quick.reconnect = quick.read = quick.write = 3;
        main.setTimeouts(quick);
        const auto slow = qScopeGuard([&main] { main.setTimeouts(db::Timeouts{}); });
        Session s(&relay);
        VisitEntry e;
        e.hn = "HN-1";
        e.visitDate = QDate::currentDate();
        e.payerText = payerTexts().at(0);
        const qint64 visit = sendToDoctor(s.tdb.conn(), e, QDateTime::currentDateTime()).treatId;
        const auto note = [&] {
            return s.tdb.conn().scalar("select TREATDETAIL from treat where TREATID = :t", {{":t", visit}}).toString();
        };
        ModuleWindow::switchTo(Module::Examination);
        QVERIFY(aFormDoctor->isVisible());
        QCOMPARE(aFormDoctor->loadedVisit()->treatId, visit);

        MessageSpy spy(leave);
        relay.setUp(false);
        typeText(aFormDoctor->Memo12, QStringLiteral("ไอมาก"));
        QCOMPARE(spy.shown().size(), 1);   // the outage's box
        spy.clear();
        if (serverBack)
            relay.setUp(true);
        if (closing == "patient")
            ModuleWindow::switchTo(Module::Patients);
        ModuleWindow *w = closing == "patient" ? static_cast<ModuleWindow *>(aFormPatience)
                                               : static_cast<ModuleWindow *>(aFormDoctor);
        QCOMPARE(w->close(), ended);

        const QStringList asked = spy.texts().filter(QStringLiteral("ต้องการออกจากโปรแกรมโดยไม่บันทึกหรือไม่"));
        QCOMPARE(asked.size(), serverBack ? 0 : 1);
        relay.setUp(true);
        QCOMPARE(note(), serverBack ? QStringLiteral("ไอมาก") : QString());
        QCOMPARE(s.loginStamped(), ended && serverBack);
        if (ended)
            return;
        // Still running, the note still on the page and held: once the
        // server is back the next close writes it and ends the session.
        QCOMPARE(aFormDoctor->Memo12->toPlainText(), QStringLiteral("ไอมาก"));
        spy.clear();
        QVERIFY(aFormDoctor->close());
        QVERIFY2(spy.shown().isEmpty(), qPrintable(spy.texts().join('|')));
        QCOMPARE(note(), QStringLiteral("ไอมาก"));
        QVERIFY(s.loginStamped());
    }
};

QTEST_MAIN(TestSessionEnd)
#include "tst_sessionend.moc"
