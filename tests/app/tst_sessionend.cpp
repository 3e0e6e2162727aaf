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
#include "support/testdb.h"
#include "support/thaitext.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

template <typename T>
void destroy(T *&w)
{
    delete w;
    w = nullptr;
}

// A program folder and a fresh database, every window, a user logged in and
// patient HN-1 with one visit on the patient window's history tab.
struct Session
{
    QTemporaryDir base;
    TestDatabase tdb;
    qint64 visit = 0;

    Session()
    {
        const QString programDir = base.path() + QStringLiteral("/TolvaroProg/");
        QDir().mkpath(programDir + "Items");
        const QDir install(TestDatabase::sourcePath("install/Items"));
        for (const QString &f : install.entryList(QDir::Files))
            QFile::copy(install.filePath(f), programDir + "Items/" + f);
        setProgramFolder(programDir);
        const db::Target t = TestDatabase::serverTarget();
        db::saveServerDb(programDir, {t.host, t.password, t.user, t.protocol});
        writeItemsFile(programDir + "Items/number.txt", "0");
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
        main.setTarget(tdb.target());
        main.connect();

        aFormPwd->show();
        aFormPwd->EdName->setText("nurse");
        aFormPwd->EdPass->setText("pw");
        aFormPwd->SpeedButton1->click();
    }
    ~Session()
    {
        ModuleWindow::setSessionEnd({});
        destroy(aFormConnect); destroy(aFormLogin); destroy(aFormDrug); destroy(aFormDrugstore);
        destroy(aFormCashier); destroy(aFormDoctor); destroy(aFormSetting); destroy(aFormPatience);
        destroy(aFormMain); destroy(aForm0); destroy(aFormPwd); destroy(aFormContact); destroy(aFormSplash);
        db::Connection::main().disconnect();
        setProgramFolder(QString());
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
};

QTEST_MAIN(TestSessionEnd)
#include "tst_sessionend.moc"
