// The shell's windows together: log-in to the main menu, the rights on every
// toolbar, switching between module windows and the session end.
#include "app/form0.h"
#include "app/formcontact.h"
#include "app/formmain.h"
#include "app/formpwd.h"
#include "app/formsplash.h"
#include "app/formconnect.h"
#include "session/password.h"
#include "app/windows.h"
#include "cashier/formcashier.h"
#include "common/itemsfile.h"
#include "db/query.h"
#include "db/schemaupgrade.h"
#include "db/serversettings.h"
#include "db/statementwatch.h"
#include "examination/certificateeditor.h"
#include "examination/drugpage.h"
#include "examination/formdoctor.h"
#include "income/formlogin.h"
#include "income/incomeprints.h"
#include "platform/desktop.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/timer.h"
#include "reception/formpatience.h"
#include "session/practiceprofile.h"
#include "settings/formsetting.h"
#include "stock/formdrug.h"
#include "stock/drugeditorpage.h"
#include "stock/formdrugstore.h"
#include "support/programwindows.h"
#include "support/testdb.h"
#include "ui/moduletoolbar.h"
#include "ui/readingorder.h"

#include <QAbstractItemView>
#include <QHash>
#include <QAccessible>
#include <QTabBar>
#include <QRegularExpression>
#include <QDialog>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTabBar>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <QElapsedTimer>
#include <functional>
#include <QFileInfo>

#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QThread>
#include <memory>
#include <thread>
#include <future>
#include <atomic>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kPrompt = QStringLiteral("กรุณาใส่ชื่อและรหัสผ่านก่อนเข้าใช้โปรแกรม");
const QString kUpgrading = QStringLiteral("กำลังปรับปรุงฐานข้อมูล กรุณารอสักครู่...");
const QString kUpgradeRefused = QStringLiteral("ยังปรับปรุงฐานข้อมูลไม่ได้ เพราะเครื่องอื่นกำลังใช้ข้อมูลอยู่ "
                                               "จึงยังเข้าสู่ระบบที่เครื่องนี้ไม่ได้ กรุณาให้เครื่องอื่นทำรายการที่ค้างอยู่ให้เสร็จ "
                                               "แล้วเข้าสู่ระบบอีกครั้ง");

// A program folder of its own (its name is 11 characters, so the image
// program is looked for in its parent), a fresh database and every window.
struct Shell
{
    QTemporaryDir base;
    QString programDir;
    TestDatabase tdb;
    MessageSpy messages;

    // `allWindows` false: only the windows of the start-up and the log-in, as
    // the program starts.
    explicit Shell(const QString &rights = QStringLiteral("1111111111"), qint64 imageRight = 0,
                   bool allWindows = true)
    {
        programDir = installProgramFolder(base.path());
        writeItemsFile(programDir + "Items/auto_number.txt", "HN-0100\r\n");

        tdb.conn().exec("insert into usr (NAME, PASS, ADMIN, EDIT, REINDEX, FULLNAME) "
                        "values ('admin', :p, :r, 1234, :i, 'ผู้ดูแล ระบบ')",
                        {{":p", password::hash("pw")}, {":r", rights}, {":i", imageRight}});

        if (allWindows)
            createAllWindows();
        else
            createStartupWindows();
        // The built-in target is the live database; the tests use their own.
        db::Connection &c = db::Connection::main();
        c.disconnect();
        c.setTarget(tdb.target());
        c.connect();
    }
    ~Shell()
    {
        destroyProgramWindows();
    }
    bool logIn(const QString &name = "admin", const QString &pass = "pw")
    {
        aFormPwd->show();
        aFormPwd->EdName->setText(name);
        aFormPwd->EdPass->setText(pass);
        aFormPwd->SpeedButton1->click();
        return aFormMain->isVisible();
    }
    int loginRows() { return tdb.conn().scalar("select count(*) from login").toInt(); }
};

QList<ModuleWindow *> allModules()
{
    return {aFormMain, aFormPatience, aFormDoctor, aFormCashier, aFormDrugstore, aFormDrug,
            aFormLogin, aFormSetting};
}

} // namespace

class TestShell : public QObject
{
    Q_OBJECT
private slots:
    void logInShowsMainMenu();
    void labelPrinterNotInstalled();
    void logInTransactionHoldsOnlyDatabaseWork();
    void oldCommitMarksGoAtLogIn();
    void desksReadTheSettingsWindow();
    void wrongPasswordThenRetry();
    void missingSettingsFileWritesNothing();
    void unwritableProgramFolderWritesNothing();
    void logInUpgradesTheDatabaseItUses();
    void upgradeTheAccountMayNotMakeKeepsTheDeskOut();
    void startWhileAnotherDeskHoldsUsr_data();
    void startWhileAnotherDeskHoldsUsr();
    void pressesDuringTheUpgradeAreNotTaken();
    void busyTableIsWaitedForAtTheLogIn_data();
    void busyTableIsWaitedForAtTheLogIn();
    void rightsOnEveryToolbar_data();
    void rightsOnEveryToolbar();
    void imageCaptureButton();
    void toolbarSwitching();
    void sessionEnd();
    void sessionEndWithDatabaseGone();
    void helpAndAbout();
    void startupSkinWithoutFile();
    void skinChooserWritesName_data();
    void skinChooserWritesName();
    void failingPollShowsOneBox();
    void moduleWindowsFollowLogInWindow_data();
    void moduleWindowsFollowLogInWindow();
    void skinChoiceLeftAlone();
    void settingsAndAboutFit();
    void everyMemoLeftByTab();
    void everyGridLeftByTab();
    void tabFollowsReadingOrder();
    void controlsNamedAndApart();
    void boxesToldByWhatTheyHold_data();
    void aboutToldByItsOwnTitle();
    void boxesToldByWhatTheyHold();
    void modulesOpenByKeys();
    void modulesOpenOnTheirWork_data();
    void modulesOpenOnTheirWork();
    void toolbarFillsTheWindow_data();
    void toolbarFillsTheWindow();
};

void TestShell::logInShowsMainMenu()
{
    Shell s;
    QVERIFY(s.logIn());
    QVERIFY(!aFormPwd->isVisible());
    QVERIFY2(s.messages.shown().isEmpty(), qPrintable(s.messages.texts().join('|')));
    QCOMPARE(aForm0->LaLoginName->text(), "admin");
    QCOMPARE(aForm0->LaFullName->text(), "ผู้ดูแล ระบบ");
    QCOMPARE(aForm0->LaNumber->text(), "1234");
    QCOMPARE(aForm0->LaLoginID->text(), "99");
    QCOMPARE(currentSession().usrId, s.tdb.conn().scalar("select USRID from usr").toLongLong());
    QCOMPARE(aFormPwd->Query0->field("FULLNAME").asString(), "ผู้ดูแล ระบบ");
    QCOMPARE(aFormPwd->ProDir->text(), db::proDirFor(TestDatabase::serverTarget().host, s.programDir));
    QCOMPARE(s.loginRows(), 1);
    QVERIFY(aFormPwd->EdPass->text().isEmpty());   // not kept once checked
    QCOMPARE(s.tdb.conn().scalar("select LOGINNAME from login").toString(), "ผู้ดูแล ระบบ");
    QVERIFY(!s.tdb.conn().scalar("select LOGINDATE from usr").isNull());

    // The settings files, in the settings window.
    QCOMPARE(aFormSetting->Edit63->text(), "HN-0100");
    QVERIFY(aFormSetting->RaIdCustom->isChecked());
    QVERIFY(aFormSetting->RaA4->isChecked());
    QCOMPARE(aFormSetting->Rf->text(), "10");
    QVERIFY(aFormDoctor->Timer1->isEnabled());
    QCOMPARE(aFormDoctor->Timer1->interval(), 10000);

    // The main menu's first showing opened the shared datasets.
    QVERIFY(aFormCashier->Query9->isOpen());
    QVERIFY(aFormSetting->Query1->isOpen());
    QVERIFY(aFormSetting->Query2->isOpen());
    QVERIFY(aFormSetting->QOther->isOpen());
    QVERIFY(aFormSetting->QState->isOpen());
    QVERIFY(aFormDoctor->Query2->isOpen());
    QVERIFY(aFormMain->isMaximized());
}

// A stored label printer that this workstation does not have is shown, but
// the label reports keep their own printer instead of failing at print.
void TestShell::labelPrinterNotInstalled()
{
    Shell s;
    writeItemsFile(s.programDir + "Items/printerlabel.txt", "NoSuchPrinter-7");
    QVERIFY(s.logIn());
    QCOMPARE(aFormSetting->Edit111->text(), "NoSuchPrinter-7");
    QCOMPARE(aFormPatience->links.labelPrinter(), QString());
}

// The log-in's rows are written in a transaction that waits on nothing
// outside the database: the printer list (a print server that does not
// answer keeps it waiting) and the settings files come before it.
void TestShell::logInTransactionHoldsOnlyDatabaseWork()
{
    Shell s;
    writeItemsFile(s.programDir + "Items/printerlabel.txt", "Label-7");
    QList<int> printerDepths, fileDepths;
    aFormSetting->installedPrinters = [&] {
        printerDepths << db::Connection::main().transactionDepth();
        return QStringList{"Label-7"};
    };
    setItemsFileWriteObserver([&](const QString &) { fileDepths << db::Connection::main().transactionDepth(); });
    const bool loggedIn = s.logIn();
    setItemsFileWriteObserver({});
    QVERIFY(loggedIn);
    QCOMPARE(printerDepths, QList<int>{0});
    QVERIFY(!fileDepths.isEmpty());   // refresh.txt is written back
    QCOMPARE(fileDepths, QList<int>(fileDepths.size(), 0));
    QCOMPARE(aFormPatience->links.labelPrinter(), "Label-7");
    QCOMPARE(s.loginRows(), 1);
}

// A log-in removes the commit marks of programs gone long since.
void TestShell::oldCommitMarksGoAtLogIn()
{
    Shell s;
    s.tdb.conn().exec("insert into commitmark (TOKEN, SEQ, SESSION, STAMPED) "
                      "values (7, 1, 2000000001, NOW() - INTERVAL 2 DAY)");
    QVERIFY(s.logIn());
    QCOMPARE(s.tdb.conn().scalar("select count(*) from commitmark where TOKEN = 7").toInt(), 0);
}

// Every desk reads the practice profile and the options as the settings
// window shows them at that moment, and the doctor's certificate button opens
// the editor on the doctor's side.
void TestShell::desksReadTheSettingsWindow()
{
    Shell s;
    QVERIFY(s.logIn());
    aFormSetting->Edit44->setText("คลินิกหมอใหม่");
    aFormSetting->Edit43->setText("New Clinic");
    aFormSetting->Edit41->setText("02-000-1111");
    aFormSetting->Edit39->setText("0105550000000");
    const QList<std::function<session::PracticeProfile()>> practices{
        aFormPatience->links.practiceHeader, aFormDoctor->links.practice,
        aFormCashier->links.practice,        aFormDrug->links.practice,         aFormDrugstore->links.practice,
        aFormLogin->prints->links.practice,  aFormLogin->claimLinks.practice,   aForm21->links.practice};
    for (const auto &practice : practices) {
        const session::PracticeProfile p = practice();
        QCOMPARE(p.thaiName, "คลินิกหมอใหม่");
        QCOMPARE(p.englishName, "New Clinic");
        QCOMPARE(p.phone, "02-000-1111");
        QCOMPARE(p.taxNumber, "0105550000000");
    }

    const QList<std::function<std::optional<report::Paper>()>> papers{
        aFormPatience->links.paper, aFormDoctor->links.paper,          aFormCashier->links.paper,
        aFormDrug->links.paper,     aFormDrugstore->links.paper,       aFormLogin->prints->links.paper,
        aForm21->links.paper};
    for (const report::Paper paper : {report::Paper::Continuous, report::Paper::A4}) {
        (paper == report::Paper::A4 ? aFormSetting->RaA4 : aFormSetting->RaCon)->setChecked(true);
        for (const auto &p : papers)
            QCOMPARE(p(), std::optional(paper));
    }

    aFormSetting->RaIdAuto->setChecked(true);
    aFormSetting->Edit63->setText("HN-0200");
    aFormSetting->cbHisPatient1->setChecked(false);
    QVERIFY(aFormPatience->links.automaticNumbering());
    QVERIFY(!aFormPatience->links.typedNumbering());
    QCOMPARE(aFormPatience->links.startNumber(), "HN-0200");
    QVERIFY(!aFormPatience->links.showHistoryTab());

    aFormDoctor->SpeedButton10Click();
    QVERIFY(aForm21->isVisible());
    QVERIFY(aForm21->doctorPatient);
    QVERIFY(aForm21->SpeedButton4->isVisibleTo(aForm21));
    QVERIFY(!aForm21->SpeedButton2->isVisibleTo(aForm21));
    aForm21->hide();
}

void TestShell::wrongPasswordThenRetry()
{
    Shell s;
    QVERIFY(!s.logIn("admin", "PW"));
    QCOMPARE(s.messages.texts(), QStringList{"ชื่อและรหัสผ่านไม่ถูกต้อง "});
    QVERIFY(aFormPwd->EdName->text().isEmpty());
    QVERIFY(aFormPwd->EdPass->text().isEmpty());
    QCOMPARE(TaFormPwd::failedLogin, 1);
    QCOMPARE(s.loginRows(), 0);
    // The retry checks only: a broken settings file no longer matters.
    writeItemsFile(s.programDir + "Items/serverdb.txt", "HostName:nowhere.invalid\r\n");
    aFormPwd->EdName->setText("admin");
    aFormPwd->EdPass->setText("pw");
    aFormPwd->EdPass->setFocus();
    QTest::keyClick(aFormPwd->EdPass, Qt::Key_Return);
    QVERIFY(aFormMain->isVisible());
    QCOMPARE(s.loginRows(), 1);
}

void TestShell::missingSettingsFileWritesNothing()
{
    Shell s;
    QVERIFY(QFile::remove(s.programDir + "Items/paper.txt"));
    QVERIFY(!s.logIn());
    QCOMPARE(s.messages.shown().size(), 1);
    QCOMPARE(s.messages.shown().first().kind, MessageKind::Error);
    QVERIFY(aFormPwd->isVisible());
    QCOMPARE(s.loginRows(), 0);
    QVERIFY(s.tdb.conn().scalar("select LOGINDATE from usr").isNull());
    // The password is not kept after the check, whatever followed it.
    QVERIFY(aFormPwd->EdPass->text().isEmpty());
    // Put back, the next OK logs in with exactly one session row.
    writeItemsFile(s.programDir + "Items/paper.txt", "A4");
    aFormPwd->EdPass->setText("pw");
    aFormPwd->SpeedButton1->click();
    QVERIFY(aFormMain->isVisible());
    QCOMPARE(s.loginRows(), 1);
}

// The session start writes refresh.txt back: when the program folder cannot
// be written, the log-in fails as a whole and leaves no session row.
void TestShell::unwritableProgramFolderWritesNothing()
{
    Shell s;
    const QString items = s.programDir + "Items";
    // Root writes anywhere: the step runs as an ordinary user who owns the
    // files but may not change the folder.
    const uid_t nobody = 65534;
    const bool root = geteuid() == 0;
    if (root) {
        QVERIFY(chmod(qPrintable(s.base.path()), 0755) == 0);
        QVERIFY(chown(qPrintable(s.programDir), nobody, nobody) == 0);
        QVERIFY(chown(qPrintable(items), nobody, nobody) == 0);
        for (const QString &f : QDir(items).entryList(QDir::Files))
            QVERIFY(chown(qPrintable(items + "/" + f), nobody, nobody) == 0);
    }
    QVERIFY(QFile::setPermissions(items, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    if (root)
        QVERIFY(seteuid(nobody) == 0);
    const bool loggedIn = s.logIn();
    if (root)
        QVERIFY(seteuid(0) == 0);
    QFile::setPermissions(items, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!loggedIn);
    QVERIFY(aFormPwd->isVisible());
    QVERIFY(!s.messages.shown().isEmpty());
    QCOMPARE(s.messages.shown().first().kind, MessageKind::Error);
    QCOMPARE(s.loginRows(), 0);
    QVERIFY(s.tdb.conn().scalar("select LOGINDATE from usr").isNull());
    // Writable again, the next OK logs in with exactly one row.
    aFormPwd->EdPass->setText("pw");
    aFormPwd->SpeedButton1->click();
    QVERIFY(aFormMain->isVisible());
    QCOMPARE(s.loginRows(), 1);
}

// The built-in target is unreachable and the database is an older one whose
// PASS cannot hold a hash: the log-in upgrades the database that the settings
// file points at, then the plain-text user logs in and is stored hashed.
void TestShell::logInUpgradesTheDatabaseItUses()
{
    Shell s;
    auto &c = s.tdb.conn();
    c.exec("delete from usr");   // hashes do not fit the old column
    c.exec("alter table usr modify PASS varchar(40)");
    c.exec("alter table patience drop column AddressAumper");
    c.exec("insert into usr (NAME, PASS, ADMIN, FULLNAME) values ('old', 'plain1', '1111111111', 'ผู้ใช้ เก่า')");
    db::Connection &conn = db::Connection::main();
    db::Target builtIn = conn.target();
    builtIn.password = "not the password";   // another workstation's account
    conn.disconnect();
    conn.setTarget(builtIn);
    QVERIFY2(s.logIn("old", "plain1"), qPrintable(s.messages.texts().join('|')));
    QVERIFY2(s.messages.shown().isEmpty(), qPrintable(s.messages.texts().join('|')));
    QCOMPARE(c.scalar("select CHARACTER_MAXIMUM_LENGTH from information_schema.COLUMNS where TABLE_SCHEMA = "
                      "database() and TABLE_NAME = 'usr' and COLUMN_NAME = 'PASS'").toInt(), 128);
    QVERIFY(password::isHash(c.scalar("select PASS from usr where NAME = 'old'").toString()));
    QVERIFY(db::pendingSchemaChanges(c).isEmpty());
}

// The workstation's account may not add a visit's stamp, so the desk's
// writes would find it missing: the log-in is refused with the server's
// reason and no session starts; with the right given, the next log-in
// makes it and starts.
void TestShell::upgradeTheAccountMayNotMakeKeepsTheDeskOut()
{
    Shell s;
    auto &c = s.tdb.conn();
    db::applyStartupColumnAdditions(c);
    c.exec("alter table treat drop column STAMP");
    const QString user = QStringLiteral("narrow_%1").arg(QCoreApplication::applicationPid());
    c.exec(QStringLiteral("create user '%1'@'127.0.0.1' identified by 'pw'").arg(user));
    const auto dropUser = qScopeGuard([&] { c.tryExec(QStringLiteral("drop user if exists '%1'@'127.0.0.1'").arg(user)); });
    c.exec(QStringLiteral("grant select, insert, update, delete, create, index, trigger on `%1`.* to '%2'@'127.0.0.1'")
               .arg(s.tdb.name(), user));
    const db::Target t = TestDatabase::serverTarget();
    db::saveServerDb(s.programDir, {t.host, QStringLiteral("pw"), user, t.protocol});

    QVERIFY(!s.logIn());
    QCOMPARE(s.messages.texts().size(), 1);
    QVERIFY2(s.messages.texts().first().startsWith(QStringLiteral("ปรับปรุงฐานข้อมูลไม่สำเร็จ")),
             qPrintable(s.messages.texts().first()));
    QVERIFY2(s.messages.texts().first().contains(user), qPrintable(s.messages.texts().first()));
    QCOMPARE(s.loginRows(), 0);
    QVERIFY(!aFormMain->isVisible());
    QVERIFY(aFormPwd->SpeedButton1->isEnabled());
    QCOMPARE(aFormPwd->Label1->text(), kPrompt);

    c.exec(QStringLiteral("grant alter on `%1`.* to '%2'@'127.0.0.1'").arg(s.tdb.name(), user));
    s.messages.clear();
    QVERIFY2(s.logIn(), qPrintable(s.messages.texts().join('|')));
    QCOMPARE(db::pendingSchemaChanges(c), QStringList());
    QCOMPARE(s.loginRows(), 1);
}

// Another desk (or a consistent backup) holds a transaction that read `usr`:
// the start and the log-in go through at once, and the session is recorded.
void TestShell::startWhileAnotherDeskHoldsUsr_data()
{
    QTest::addColumn<bool>("olderSchema");
    QTest::addColumn<int>("limitMs");
    QTest::newRow("current schema") << false << 1500;
    // The missing change waits for the table as long as the log-in may,
    // here one try, and the desk is not let in.
    QTest::newRow("older schema") << true << (db::kSchemaLockWaitSeconds * 3 + 2) * 1000;
}

void TestShell::startWhileAnotherDeskHoldsUsr()
{
    QFETCH(bool, olderSchema);
    QFETCH(int, limitMs);
    Shell s;
    auto &c = s.tdb.conn();
    db::applyStartupColumnAdditions(c);   // the installation as a first start leaves it
    if (olderSchema) {
        c.exec("delete from usr");
        c.exec("alter table usr modify PASS varchar(40)");
        c.exec("insert into usr (NAME, PASS, ADMIN, FULLNAME) values ('old', 'plain1', '1111111111', 'ผู้ใช้ เก่า')");
    }
    auto other = s.tdb.newConnection();
    other->exec("SET SESSION lock_wait_timeout = 60");
    other->begin();
    QVERIFY(other->scalar("select count(*) from usr").toInt() >= 1);
    // The server's own wait is a day; a blocked change on the program's
    // connection would show here as a 5 s wait.
    db::Connection::main().exec("SET SESSION lock_wait_timeout = 5");
    const QScopedValueRollback oneTry(TaFormPwd::upgradeWaitSeconds, 0);
    QElapsedTimer t;
    t.start();
    aFormSplash->FormShow();
    aFormSplash->Timer1Timer();
    QVERIFY(aFormPwd->isVisible());
    const bool ok = olderSchema ? s.logIn("old", "plain1") : s.logIn();
    const qint64 took = t.elapsed();
    other->rollback();
    QVERIFY2(took < limitMs, qPrintable(QString::number(took)));
    if (olderSchema) {
        // Told once, with nothing else; no session, the password not read.
        QVERIFY(!ok);
        QCOMPARE(s.messages.texts(), QStringList{kUpgradeRefused});
        QCOMPARE(s.loginRows(), 0);
        QCOMPARE(c.scalar("select PASS from usr where NAME = 'old'").toString(), "plain1");
        return;
    }
    QVERIFY2(ok, qPrintable(s.messages.texts().join('|')));
    QCOMPARE(s.loginRows(), 1);
    QCOMPARE(s.messages.texts(), QStringList());
}

// The first log-in after an upgrade rebuilds the order-line table, a while
// on a large database: the window says so meanwhile, and a press of OK or an
// Enter the user gives before it is done reaches the window afterwards and
// starts no second log-in (which would find the password field emptied).
void TestShell::pressesDuringTheUpgradeAreNotTaken()
{
    Shell s;
    auto &c = s.tdb.conn();
    db::applyStartupColumnAdditions(c);
    c.exec("alter table sell modify PRICEBUY bigint");
    QStringList shownMeanwhile;
    db::watchStatements([&](const db::RanStatement &r) {
        if (!r.sql.startsWith(QLatin1String("ALTER TABLE sell ")))
            return;
        shownMeanwhile << aFormPwd->Label1->text();
        // What the user gives while the window does not answer waits in the queue.
        QToolButton *ok = aFormPwd->SpeedButton1;
        const QPointF at = QRectF(ok->rect()).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(ok, new QMouseEvent(type, at, ok->mapToGlobal(at), Qt::LeftButton,
                                                            type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                                             : Qt::NoButton,
                                                            Qt::NoModifier));
        QCoreApplication::postEvent(aFormPwd->EdPass,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
    });
    const bool in = s.logIn();
    db::watchStatements({});
    // The queue reaches the window once the log-in has returned.
    QCoreApplication::sendPostedEvents(aFormPwd->SpeedButton1);
    QCoreApplication::sendPostedEvents(aFormPwd->EdPass);

    QVERIFY(in);
    QVERIFY2(s.messages.shown().isEmpty(), qPrintable(s.messages.texts().join('|')));
    QCOMPARE(s.loginRows(), 1);
    QCOMPARE(TaFormPwd::failedLogin, 0);
    QCOMPARE(shownMeanwhile, QStringList{kUpgrading});
    QVERIFY(aFormMain->isVisible());
    QCOMPARE(aFormPwd->Label1->text(), kPrompt);
    QVERIFY(db::pendingSchemaChanges(c).isEmpty());
}

// The first log-in of this release while another desk keeps a visit row in
// its transaction: the log-in waits for the visit table, saying so, and the
// desk starts once every change is made; kept past the log-in's limit, the
// desk does not start on a database its writes cannot use, and says why.
void TestShell::busyTableIsWaitedForAtTheLogIn_data()
{
    QTest::addColumn<bool>("letGo");
    QTest::newRow("let go during the wait") << true;
    QTest::newRow("kept past the limit") << false;
}

void TestShell::busyTableIsWaitedForAtTheLogIn()
{
    QFETCH(bool, letGo);
    Shell s;
    auto &c = s.tdb.conn();
    db::applyStartupColumnAdditions(c);
    for (const QString &drop : db::visitStampTriggerDrops())
        c.exec(drop);
    c.exec("alter table treat drop column STAMP");
    c.exec("drop table commitmark");
    c.exec("insert into treat (NUMBER, TREATDETAIL) values ('HN-1', 'ไข้')");
    // The other desk, on a thread of its own: it lets go 3 s after taking
    // the row, or when the log-in is over.
    std::promise<void> taken;
    std::atomic<bool> over{false};
    std::thread desk([&, target = s.tdb.target()] {
        db::Connection holder(QStringLiteral("holder"));
        holder.setTarget(target);
        holder.connect();
        holder.begin();
        holder.scalar("select TREATID from treat where NUMBER = 'HN-1' for update");
        taken.set_value();
        QElapsedTimer held;
        held.start();
        while (!over && !(letGo && held.elapsed() >= 3000))
            QThread::msleep(20);
        holder.rollback();
    });
    taken.get_future().wait();
    const QScopedValueRollback limit(TaFormPwd::upgradeWaitSeconds, letGo ? 30 : 4);
    QString shownWhenMade;
    bool shownWhole = true;
    db::watchStatements([&](const db::RanStatement &r) {
        if (!r.sql.startsWith(QLatin1String("ALTER TABLE treat ")))
            return;
        const QLabel *l = aFormPwd->Label1;
        shownWhenMade = l->text();
        const QRect room = l->contentsRect();
        const int flags = int(l->alignment()) | (l->wordWrap() ? int(Qt::TextWordWrap) : 0);
        shownWhole = shownWhole && room.contains(l->fontMetrics().boundingRect(room, flags, l->text()));
    });
    QElapsedTimer t;
    t.start();
    const bool in = s.logIn();
    const qint64 took = t.elapsed();
    db::watchStatements({});
    over = true;
    desk.join();

    QCOMPARE(aFormPwd->Label1->text(), kPrompt);
    if (letGo) {
        QVERIFY2(in, qPrintable(s.messages.texts().join('|')));
        QVERIFY2(took >= 2500, qPrintable(QString::number(took)));
        // What the log-in waited for was on the window.
        QVERIFY2(shownWhenMade.contains(QStringLiteral("treat")), qPrintable(shownWhenMade));
        // Whole, the seconds too: not cut at the label's edges.
        QVERIFY2(shownWhole, qPrintable(shownWhenMade));
        QVERIFY2(s.messages.shown().isEmpty(), qPrintable(s.messages.texts().join('|')));
        QCOMPARE(s.loginRows(), 1);
        QCOMPARE(db::pendingSchemaChanges(c), QStringList());
        return;
    }
    QVERIFY(!in);
    QVERIFY2(took >= 4000, qPrintable(QString::number(took)));
    QCOMPARE(s.messages.texts(), QStringList{kUpgradeRefused});
    QCOMPARE(s.loginRows(), 0);
    QVERIFY(!aFormMain->isVisible());
    QVERIFY(aFormPwd->SpeedButton1->isEnabled());
    // The rest is made; what the visit table kept back waits for the next log-in.
    QCOMPARE(c.scalar("select count(*) from information_schema.TABLES where TABLE_SCHEMA = database() "
                      "and TABLE_NAME = 'commitmark'").toInt(), 1);
    QVERIFY(!db::pendingSchemaChanges(c).isEmpty());
    // Free again: the next log-in makes them and starts.
    s.messages.clear();
    QVERIFY2(s.logIn(), qPrintable(s.messages.texts().join('|')));
    QCOMPARE(db::pendingSchemaChanges(c), QStringList());
}

void TestShell::toolbarFillsTheWindow_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("1366") << 1366;
    QTest::newRow("1920") << 1920;
}

// The strip spans the whole window and every button shows its picture at
// one size.
void TestShell::toolbarFillsTheWindow()
{
    QFETCH(int, width);
    Shell s;
    QVERIFY(s.logIn());
    for (ModuleWindow *w : allModules()) {
        w->showNormal();
        w->resize(width, 700);
        QCoreApplication::processEvents();
        ModuleToolbar *t = w->moduleToolbar();
        const QString where = w->objectName();
        QVERIFY2(t->width() == w->width(), qPrintable(where));
        QVERIFY2(t->Image4->geometry() == t->rect(), qPrintable(where));
        QVERIFY2(t->Image1->geometry().right() < t->width(), qPrintable(where));
        QVERIFY2(t->Image1->x() >= t->Sp11->geometry().right(), qPrintable(where));
        for (QToolButton *b : t->findChildren<QToolButton *>()) {
            const QSize side(ModuleToolbar::kIconSide, ModuleToolbar::kIconSide);
            QVERIFY2(b->iconSize() == side, qPrintable(where + " " + b->objectName()));
            QVERIFY2(b->icon().actualSize(side) == side, qPrintable(where + " " + b->objectName()));
            // The drawn picture fills its square in at least one direction.
            const QImage img = b->icon().pixmap(side).toImage();
            int left = side.width(), right = -1, top = side.height(), bottom = -1;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (qAlpha(img.pixel(x, y)) > 0) {
                        left = std::min(left, x); right = std::max(right, x);
                        top = std::min(top, y); bottom = std::max(bottom, y);
                    }
            const int extent = std::max(right - left + 1, bottom - top + 1);
            QVERIFY2(extent >= side.width() - 4,
                     qPrintable(where + " " + b->objectName() + " " + QString::number(extent)));
        }
        w->hide();
    }
}

void TestShell::rightsOnEveryToolbar_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("active");   // Sp01 Sp02 Sp03 Sp04 Sp12 Sp07 Sp09: 1 usable
    QTest::addColumn<int>("settingsLeft");
    QTest::addColumn<bool>("staffTab");
    QTest::addColumn<bool>("amounts");
    QTest::newRow("full") << "1111111111" << "1111111" << 507 << true << true;
    QTest::newRow("none") << "1000000000" << "0000000" << 426 << false << false;
    QTest::newRow("empty") << "" << "0000000" << 426 << false << false;
    QTest::newRow("short") << "11" << "1000000" << 426 << false << false;
    QTest::newRow("no income") << "1111101111" << "1111101" << 426 << true << true;
    QTest::newRow("no drug reference") << "1111111110" << "1111011" << 507 << true << true;
    QTest::newRow("no staff, no amounts") << "1111111001" << "1111111" << 507 << false << false;
    QTest::newRow("2 is no right") << "1211111111" << "0111111" << 507 << true << true;
}

void TestShell::rightsOnEveryToolbar()
{
    QFETCH(QString, rights);
    QFETCH(QString, active);
    QFETCH(int, settingsLeft);
    QFETCH(bool, staffTab);
    QFETCH(bool, amounts);
    Shell s(rights);
    QVERIFY(s.logIn());
    const Module order[] = {Module::Patients, Module::Examination, Module::Charges, Module::DrugStock,
                            Module::DrugReference, Module::Income, Module::Settings};
    for (ModuleWindow *w : allModules()) {
        ModuleToolbar *t = w->moduleToolbar();
        for (int i = 0; i < 7; ++i) {
            const bool usable = active.at(i) == QLatin1Char('1');
            const QString where = w->objectName() + " " + t->button(order[i])->objectName();
            QVERIFY2(t->button(order[i])->isVisibleTo(w) == usable, qPrintable(where));
            // Income without the right: no twin either (the gap is closed).
            const bool twin = !usable && order[i] != Module::Income;
            QVERIFY2(t->twin(order[i])->isVisibleTo(w) == twin, qPrintable(where + "T"));
        }
        QCOMPARE(t->Sp09->x(), settingsLeft);
        QCOMPARE(t->Sp09T->x(), settingsLeft);
        QCOMPARE(t->Sp10->x(), settingsLeft + 81);
        QCOMPARE(t->Sp11->x(), settingsLeft + 162);
        QVERIFY(t->Sp10->isVisibleTo(w) && t->Sp11->isVisibleTo(w));
    }
    QCOMPARE(aFormSetting->PageControl17->isTabVisible(
                 aFormSetting->PageControl17->indexOf(aFormSetting->TabSheet34)), staffTab);
    for (QWidget *w : {static_cast<QWidget *>(aFormCashier->Panel54), static_cast<QWidget *>(aFormCashier->Panel87),
                       static_cast<QWidget *>(aFormCashier->Panel88), static_cast<QWidget *>(aFormCashier->Panel90),
                       static_cast<QWidget *>(aFormCashier->EdDiscount), static_cast<QWidget *>(aFormCashier->CoDiscount)})
        QCOMPARE(w->isEnabled(), amounts);
    // A twin does nothing.
    if (!aFormMain->moduleToolbar()->Sp01->isVisibleTo(aFormMain)) {
        aFormMain->moduleToolbar()->Sp01T->click();
        QVERIFY(aFormMain->isVisible());
    }
}

void TestShell::imageCaptureButton()
{
    {
        Shell s("1111101111", 1);
        QDir().mkpath(s.base.path() + "/Quillet");
        QFile exe(s.base.path() + "/Quillet/Quillet.exe");
        QVERIFY(exe.open(QIODevice::WriteOnly));
        exe.close();
        QVERIFY(s.logIn());
        QVERIFY(aFormDoctor->Sp13->isVisibleTo(aFormDoctor));
        QCOMPARE(aFormDoctor->Sp13->x(), 669);
    }
    {
        Shell s("1111111111", 0);   // no right
        QDir().mkpath(s.base.path() + "/Quillet");
        QFile exe(s.base.path() + "/Quillet/Quillet.exe");
        QVERIFY(exe.open(QIODevice::WriteOnly));
        exe.close();
        QVERIFY(s.logIn());
        QVERIFY(!aFormDoctor->Sp13->isVisibleTo(aFormDoctor));
    }
    {
        Shell s("1111111111", 1);   // no program
        QVERIFY(s.logIn());
        QVERIFY(!aFormDoctor->Sp13->isVisibleTo(aFormDoctor));
    }
}

void TestShell::toolbarSwitching()
{
    Shell s;
    QVERIFY(s.logIn());
    auto visible = [] {
        QList<ModuleWindow *> v;
        for (ModuleWindow *w : allModules())
            if (w->isVisible())
                v.append(w);
        return v;
    };
    aFormMain->moduleToolbar()->Sp02->click();
    QCOMPARE(visible(), QList<ModuleWindow *>{aFormDoctor});
    QVERIFY(aFormDoctor->isMaximized());
    // The examination window's own button does nothing, even when restored.
    aFormDoctor->showNormal();
    aFormDoctor->moduleToolbar()->Sp02->click();
    QVERIFY(!aFormDoctor->isMaximized());
    aFormDoctor->moduleToolbar()->Sp03->click();
    QCOMPARE(visible(), QList<ModuleWindow *>{aFormCashier});
    // The cashier's own button maximises it again.
    aFormCashier->showNormal();
    aFormCashier->moduleToolbar()->Sp03->click();
    QVERIFY(aFormCashier->isMaximized());
    const QList<std::pair<QToolButton *ModuleToolbar::*, ModuleWindow *>> route = {
        {&ModuleToolbar::Sp04, aFormDrugstore}, {&ModuleToolbar::Sp12, aFormDrug},
        {&ModuleToolbar::Sp07, aFormLogin}, {&ModuleToolbar::Sp09, aFormSetting},
        {&ModuleToolbar::Sp01, aFormPatience}, {&ModuleToolbar::Sp02, aFormDoctor},
    };
    ModuleWindow *from = aFormCashier;
    for (const auto &[button, target] : route) {
        (from->moduleToolbar()->*button)->click();
        QCOMPARE(visible(), QList<ModuleWindow *>{target});
        from = target;
    }
    // The patient register's own button does nothing; about stays open through switching.
    aFormPatience->show();
    aFormDoctor->hide();
    aFormPatience->moduleToolbar()->Sp11->click();
    aFormPatience->moduleToolbar()->Sp01->click();
    QCOMPARE(visible(), QList<ModuleWindow *>{aFormPatience});
    aFormPatience->moduleToolbar()->Sp09->click();
    QVERIFY(aFormContact->isVisible());
    QVERIFY(!aFormMain->isVisible());
}

void TestShell::sessionEnd()
{
    Shell s;
    QVERIFY(s.logIn());
    aFormMain->moduleToolbar()->Sp09->click();
    QVERIFY(aFormSetting->close());
    auto &c = s.tdb.conn();
    QVERIFY(!c.scalar("select LOGOUTDATE from login").isNull());
    QVERIFY(!c.scalar("select LOGOUTTIME from usr").isNull());
    QCOMPARE(c.scalar("select LOGOUTDATE from usr").toDate(), QDate::currentDate());
    QVERIFY(!aFormPwd->isVisible());
    QVERIFY(s.messages.shown().isEmpty());
    // The windows closing with the program stamp nothing again.
    c.exec("update usr set LOGOUTDATE = NULL");
    QVERIFY(aFormMain->close());
    QVERIFY(c.scalar("select LOGOUTDATE from usr").isNull());
}

void TestShell::sessionEndWithDatabaseGone()
{
    Shell s;
    QVERIFY(s.logIn());
    aFormMain->moduleToolbar()->Sp04->click();
    db::Connection &conn = db::Connection::main();
    db::Target t = conn.target();
    t.port = 1;   // nothing listens there
    conn.disconnect();
    conn.setTarget(t);
    // The window still closes and the program ends; the user is told that
    // the log-out was not recorded.
    QVERIFY(aFormDrugstore->close());
    QVERIFY(!aFormDrugstore->isVisible());
    QVERIFY(!aFormPwd->isVisible());
    QCOMPARE(s.messages.shown().size(), 1);
    QCOMPARE(s.messages.shown().first().kind, MessageKind::Error);
    QVERIFY(s.messages.shown().first().text.startsWith("บันทึกเวลาออกจากระบบไม่ได้"));
    QVERIFY(s.tdb.conn().scalar("select LOGOUTDATE from login").isNull());
    // The session is over: closing another window writes nothing more.
    conn.setTarget(s.tdb.target());
    conn.connect();
    QVERIFY(aFormMain->close());
    QVERIFY(s.tdb.conn().scalar("select LOGOUTDATE from login").isNull());
}

void TestShell::helpAndAbout()
{
    Shell s;
    QList<QUrl> opened;
    writeItemsFile(s.programDir + "Items/Tolvaro.chm", "help");
    const DesktopHooks old = setDesktopHooks({[&](const QUrl &u) { opened.append(u); return true; }, {}});
    aFormPwd->ProDir->setText("\\\\server\\Brondel\\Tolvaro");
    aFormCashier->moduleToolbar()->Sp10->click();
    aFormSetting->moduleToolbar()->Sp10->click();
    setDesktopHooks(old);
    QCOMPARE(opened.size(), 2);
    for (const QUrl &u : opened)
        QCOMPARE(u.toLocalFile(), s.programDir + "Items/Tolvaro.chm");

    // About: one window, the credits climb and start again from below.
    aFormMain->moduleToolbar()->Sp11->click();
    aFormDoctor->moduleToolbar()->Sp11->click();
    QVERIFY(aFormContact->isVisible());
    QVERIFY(aFormContact->Timer3->isActive());
    aFormContact->Memo1->move(0, -899);
    aFormContact->Timer3Timer();
    QCOMPARE(aFormContact->Memo1->y(), -900);
    aFormContact->Timer3Timer();
    QCOMPARE(aFormContact->Memo1->y(), 100);
    aFormContact->Image1Click();
    QVERIFY(!aFormContact->isVisible());
    QVERIFY(!aFormContact->Timer3->isActive());
}

void TestShell::startupSkinWithoutFile()
{
    Shell s;
    QCOMPARE(TaFormSplash::applyStartupSkin(), "ไม่ใช้ Skins");
    QCOMPARE(aFormSetting->ComboBox2->currentText(), "ไม่ใช้ Skins");
    writeItemsFile(s.programDir + "Items/skin.txt", "Sky.qss\r\n");
    QDir().mkpath(s.programDir + "Skins");
    QFile::copy(TestDatabase::sourcePath("install/Skins/Sky.qss"), s.programDir + "Skins/Sky.qss");
    QCOMPARE(TaFormSplash::applyStartupSkin(), "Sky.qss");
    QVERIFY(!qApp->styleSheet().isEmpty());
    QFile::remove(s.programDir + "Items/skin.txt");
    QCOMPARE(TaFormSplash::applyStartupSkin(), "ไม่ใช้ Skins");   // missing: plain, and on
    QVERIFY(qApp->styleSheet().isEmpty());
    // The start-up hands over to the log-in window after its timer.
    aFormSplash->Timer1Timer();
    QVERIFY(aFormPwd->isVisible());
    QVERIFY(!aFormSplash->isVisible());
}

void TestShell::skinChooserWritesName_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("skinned");
    QTest::addColumn<QString>("nextStart");   // what the next start puts in the chooser
    // The name alone, no line break; no skin leaves the file empty.
    QTest::newRow("skin") << "Sky.qss" << QByteArray("Sky.qss") << true << "Sky.qss";
    QTest::newRow("no skin") << "ไม่ใช้ Skins" << QByteArray() << false << "";
}

void TestShell::skinChooserWritesName()
{
    QFETCH(QString, choice);
    QFETCH(QByteArray, file);
    QFETCH(bool, skinned);
    QFETCH(QString, nextStart);
    Shell s;
    QDir().mkpath(s.programDir + "Skins");
    QFile::copy(TestDatabase::sourcePath("install/Skins/Sky.qss"), s.programDir + "Skins/Sky.qss");
    aFormSetting->ComboBox2->clear();
    aFormSetting->ComboBox2->addItems({"ไม่ใช้ Skins", "Sky.qss"});
    aFormSetting->ComboBox2->setCurrentText(choice);
    aFormSetting->ComboBox2Change();
    QFile f(s.programDir + "Items/skin.txt");
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), file);
    QCOMPARE(!qApp->styleSheet().isEmpty(), skinned);
    // The next start reads the same choice back.
    QCOMPARE(TaFormSplash::applyStartupSkin(), nextStart);
    QCOMPARE(!qApp->styleSheet().isEmpty(), skinned);
    qApp->setStyleSheet(QString());
}

// The cashier's desk in use, the doctor's window (which holds the program's
// timer) not shown: the poll reads the cashier's queue for the cashier, and
// the outage is told once, in the cashier's window, whatever meets it next.
void TestShell::failingPollShowsOneBox()
{
    Shell s;
    QVERIFY(s.logIn());
    ModuleWindow::switchTo(Module::Charges);
    QVERIFY(aFormCashier->isVisible());
    QVERIFY(!aFormDoctor->isVisible());
    db::Connection &conn = db::Connection::main();
    db::Target gone = conn.target();
    gone.port = 1;   // nothing listens there
    conn.setTarget(gone);
    // The server goes away: the open session ends, and it does not come back.
    const qint64 session = conn.scalar("select CONNECTION_ID()").toLongLong();
    s.tdb.conn().exec(QStringLiteral("KILL CONNECTION %1").arg(session));
    const auto tick = [] { QMetaObject::invokeMethod(aFormDoctor->Timer1, "timeout", Qt::DirectConnection); };
    // While the error box of one tick waits for the user, more ticks come.
    QList<ShownMessage> shown;
    const MessageHook old = setMessageHook([&](const ShownMessage &m) {
        shown << m;
        if (shown.size() < 4)
            tick();
        return true;
    });
    tick();
    const auto texts = [&shown] {
        QStringList t;
        for (const ShownMessage &m : std::as_const(shown))
            t << m.text;
        return t.join('|');
    };
    QVERIFY2(shown.size() == 1, qPrintable(texts()));
    QCOMPARE(shown.at(0).kind, MessageKind::Error);
    // Once the box is answered, the next tick and the cashier's own steps
    // meet the same outage: nothing more.
    tick();
    aFormCashier->SpeedButton186->click();
    setMessageHook(old);
    QVERIFY2(shown.size() == 1, qPrintable(texts()));
    conn.setTarget(s.tdb.target());
    conn.connect();
}

void TestShell::moduleWindowsFollowLogInWindow_data()
{
    QTest::addColumn<bool>("pictureShown");
    QTest::newRow("made while the picture is shown") << true;
    QTest::newRow("made by the log-in's OK") << false;
}

void TestShell::moduleWindowsFollowLogInWindow()
{
    QFETCH(bool, pictureShown);
    Shell s("1111111111", 0, false);
    QVERIFY(aFormPwd && aFormConnect && aForm0 && !aFormMain && !aFormSetting);
    if (pictureShown) {
        writeItemsFile(s.programDir + "Items/skin.txt", "Sky.qss");
        aFormSplash->FormShow();
        QVERIFY(aFormSplash->Timer1->isActive());
        QCOMPARE(ModuleWindow::modules().size(), 8);
        // The skin chooser shows the start-up's choice.
        QCOMPARE(aFormSetting->ComboBox2->currentText(), "Sky.qss");
        qApp->setStyleSheet(QString());
    }
    aFormSplash->Timer1Timer();
    QVERIFY(aFormPwd->isVisible());
    QVERIFY(s.logIn());
    QCOMPARE(s.loginRows(), 1);
    QCOMPARE(aFormSetting->Rf->text(), "10");
    QVERIFY(aFormDoctor->Query2->isOpen());
}

void TestShell::skinChoiceLeftAlone()
{
    // The editable skin box reports its text as the list opens (its edit loses
    // the focus); that must not switch the skin under the opening list.
    Shell s;
    QDir().mkpath(s.programDir + "Skins");
    QFile::copy(TestDatabase::sourcePath("install/Skins/Sky.qss"), s.programDir + "Skins/Sky.qss");
    writeItemsFile(s.programDir + "Items/skin.txt", "Sky.qss");
    QCOMPARE(TaFormSplash::applyStartupSkin(), "Sky.qss");
    QVERIFY(s.logIn());
    aFormMain->moduleToolbar()->Sp09->click();
    QComboBox *skins = aFormSetting->ComboBox2;
    QCOMPARE(skins->currentText(), "Sky.qss");
    QCOMPARE(skins->currentIndex(), skins->findText("Sky.qss"));   // the list opens on it
    QStyle *style = qApp->style();
    emit skins->activated(skins->findText("Sky.qss"));
    QCoreApplication::processEvents();
    QCOMPARE(qApp->style(), style);   // same skin: nothing rebuilt

    // A real choice is applied once the event that reported it is over.
    skins->setCurrentIndex(0);
    emit skins->activated(0);
    QVERIFY(!qApp->styleSheet().isEmpty());
    QTRY_VERIFY(qApp->styleSheet().isEmpty());
    QFile f(s.programDir + "Items/skin.txt");
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray());
}

void TestShell::everyMemoLeftByTab()
{
    // Every multi-line box the program builds, in every window: Tab and
    // Shift+Tab never write a tab into it (they move the focus instead).
    Shell s;
    int memos = 0;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        for (QPlainTextEdit *m : top->findChildren<QPlainTextEdit *>()) {
            if (m->isReadOnly())
                continue;
            ++memos;
            const QString before = m->toPlainText();
            QTest::keyClick(m, Qt::Key_Tab);
            QTest::keyClick(m, Qt::Key_Backtab, Qt::ShiftModifier);
            QVERIFY2(m->toPlainText() == before, qPrintable(top->objectName() + "/" + m->objectName()));
        }
    }
    QVERIFY(memos > 10);
}

// Shows `w` in its window: each page of a tab set that holds it brought
// to the front.
static void bringForward(QWidget *w)
{
    for (QWidget *p = w; p && !p->isWindow(); p = p->parentWidget())
        if (auto *pages = qobject_cast<QTabWidget *>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr);
            pages && pages->indexOf(p) >= 0)
            pages->setCurrentWidget(p);
}

void TestShell::everyGridLeftByTab()
{
    // Every grid and list the program builds, in every window and dialog:
    // Tab and Shift+Tab are not taken for stepping through its cells.
    Shell s;
    QVERIFY(s.logIn());
    int grids = 0;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        for (QAbstractItemView *v : top->findChildren<QAbstractItemView *>()) {
            ++grids;
            QTest::keyClick(v, Qt::Key_Tab);
            QTest::keyClick(v, Qt::Key_Backtab, Qt::ShiftModifier);
            QVERIFY2(!v->tabKeyNavigation(), qPrintable(top->objectName() + "/" + v->objectName()));
        }
    }
    QVERIFY(grids > 30);

    // The settings window's list of staff, holding the administrator: Tab
    // goes on to the next control and back, the highlighted row stays.
    ModuleWindow::switchTo(Module::Settings);
    QVERIFY(QTest::qWaitForWindowActive(aFormSetting));
    QTableView *staff = aFormSetting->DBGrid0;
    bringForward(staff);
    QVERIFY(staff->isVisible());
    QVERIFY(staff->model()->rowCount() > 0);
    for (const bool back : {false, true}) {
        staff->setFocus();
        staff->setCurrentIndex(staff->model()->index(0, 0));
        QCOMPARE(QApplication::focusWidget(), staff);
        QTest::keyClick(staff, Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        QVERIFY(QApplication::focusWidget() != staff);
        QVERIFY(QApplication::focusWidget()->isVisible());
        QCOMPARE(staff->currentIndex(), staff->model()->index(0, 0));
    }
}

// The window's controls Tab reaches, walked by the keys from the first one
// until the walk comes round: each control once, in the order reached.
static QRect rectIn(QWidget *top, QWidget *w)
{
    return QRect(w->mapTo(top, QPoint(0, 0)), w->size());
}

// Where each step of a walk went from and to, both as the window showed them
// once the step was taken (a page scrolls to show the control taking the focus).
using Steps = QList<QPair<QRect, QRect>>;

static QList<QWidget *> walkByTab(QWidget *top, bool back, Steps *steps = nullptr)
{
    QWidget *first = nullptr;
    for (QWidget *w = top->nextInFocusChain(); w && w != top; w = w->nextInFocusChain())
        if (w->window() == top && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
            && !w->focusProxy()) {
            first = w;
            break;
        }
    if (!first)
        return {};
    first->setFocus(Qt::TabFocusReason);
    QList<QWidget *> walked;
    for (int i = 0; i < 400; ++i) {
        QWidget *now = QApplication::focusWidget();
        if (!now || walked.contains(now))
            break;
        walked.append(now);
        // A date box takes Tab from section to section before it lets go.
        for (int k = 0; k < 4 && QApplication::focusWidget() == now; ++k)
            QTest::keyClick(now, Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget *next = QApplication::focusWidget();
        if (steps && next && next != now && !walked.contains(next))
            steps->append({rectIn(top, now), rectIn(top, next)});
    }
    return walked;
}

// Every state of pages the window can show: for each page of each tab set,
// that page brought to the front.
static QList<QWidget *> everyPage(QWidget *top)
{
    QList<QWidget *> pages{top};
    for (QTabWidget *t : top->findChildren<QTabWidget *>())
        for (int i = 0; i < t->count(); ++i)
            if (t->isTabVisible(i))
                pages.append(t->widget(i));
    return pages;
}

static QString where(QWidget *w)
{
    QStringList path;
    for (QWidget *p = w; p && !p->isWindow(); p = p->parentWidget())
        if (!p->objectName().isEmpty()) {
            path.prepend(p->objectName());
            if (path.size() == 2)
                break;
        }
    const QRect r(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    return QStringLiteral("%1 %2 \"%3\" (%4,%5 %6x%7)")
        .arg(path.join('/'), QLatin1String(w->metaObject()->className()), w->accessibleName())
        .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A maximised window's room on a 1366 x 768 screen.
static void showAt1366(QWidget *top)
{
    top->setWindowState(Qt::WindowNoState);
    top->resize(1366, 740);
    top->show();
    top->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(top));
}

// Every state of the windows and dialogs a user works in, shown on a 1366 x
// 768 screen: each page of each window brought forward in turn, and the
// certificate as the doctor opens it in both its styles. `look` runs on each.
static void forEachView(const std::function<void(QWidget *top, QWidget *page)> &look)
{
    QList<QWidget *> tops;
    for (ModuleWindow *w : allModules())
        tops.append(w);
    for (QWidget *top : QApplication::topLevelWidgets())
        if (!tops.contains(top) && top != aForm21 && top->windowType() != Qt::Popup
            && top->findChildren<QLineEdit *>().size() > 0)
            tops.append(top);
    for (QWidget *top : tops) {
        showAt1366(top);
        for (QWidget *page : everyPage(top)) {
            bringForward(page);
            QCoreApplication::processEvents();
            look(top, page);
        }
        top->hide();
    }
    aFormDoctor->SpeedButton10Click();
    showAt1366(aForm21);
    for (QToolButton *style : {aForm21->SpeedButton4, aForm21->SpeedButton5}) {
        style->click();
        QCoreApplication::processEvents();
        look(aForm21, style);
    }
    aForm21->hide();
}


// What a control a user works tells as its role (a bare panel or scroll area
// tells none).
static bool hasControlRole(QWidget *w)
{
    static const QList<QAccessible::Role> roles = {
        QAccessible::EditableText, QAccessible::ComboBox, QAccessible::SpinBox, QAccessible::CheckBox,
        QAccessible::RadioButton, QAccessible::Button, QAccessible::ButtonMenu, QAccessible::ButtonDropDown,
        QAccessible::Slider, QAccessible::PageTabList, QAccessible::Table, QAccessible::List, QAccessible::Tree};
    return roles.contains(QAccessible::queryAccessibleInterface(w)->role());
}

static void reportFaults(QStringList faults)
{
    faults.removeDuplicates();
    for (const QString &f : faults)
        qWarning().noquote() << f;
    QVERIFY2(faults.isEmpty(), qPrintable(faults.value(0)));
}

void TestShell::tabFollowsReadingOrder()
{
    // Every window and dialog in each of its states: Tab goes on as the
    // window reads (never back up within a column, never back left within a
    // line), and Shift+Tab walks the same way back.
    Shell s;
    QVERIFY(s.logIn());
    QStringList faults;
    int walks = 0;
    forEachView([&](QWidget *top, QWidget *page) {
        const QString window = QLatin1String(top->metaObject()->className()) + ": ";
        Steps steps;
        const QList<QWidget *> forth = walkByTab(top, false, &steps);
        if (forth.size() < 2)
            return;
        ++walks;
        // Each stop is a control, not the area that holds some.
        for (QWidget *w : forth)
            if (!hasControlRole(w))
                faults << window + "a stop that is no control: " + where(w);
        for (qsizetype i = 1; i < forth.size() && i - 1 < steps.size(); ++i) {
            const QRect a = steps[i - 1].first, b = steps[i - 1].second;
            // On one line: the middle of each lies within the other.
            const bool oneLine = a.top() <= b.center().y() && b.center().y() <= a.bottom()
                                 && b.top() <= a.center().y() && a.center().y() <= b.bottom();
            const bool upInColumn = b.bottom() <= a.top() && b.left() < a.right();
            const bool leftInLine = oneLine && b.right() <= a.left();
            if (upInColumn || leftInLine)
                faults << window + where(forth[i - 1]) + " -> " + where(forth[i]);
        }
        // The walk back, from the same first control, meets them in turn.
        QList<QWidget *> back = walkByTab(top, true);
        if (!back.isEmpty()) {
            back.append(back.takeFirst());
            std::reverse(back.begin(), back.end());
            if (back != forth)
                faults << window + "Shift+Tab does not walk back the way Tab came, on " + where(page);
        }
    });
    QVERIFY(walks > 40);
    reportFaults(faults);
}

void TestShell::controlsNamedAndApart()
{
    // In the program's own face, whose stacked marks make every line taller.
    const QFont oldFont = qApp->font();
    qApp->setFont(QFont(QStringLiteral("Garuda"), 10));
    Shell s;
    QVERIFY(s.logIn());
    QStringList faults;
    static const QRegularExpression word(QStringLiteral("\\w"), QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression markup(QStringLiteral("<[a-zA-Z/][^>]*>"));
    static const QRegularExpression digit(QStringLiteral("\\d")), digits(QStringLiteral("[\\d,]+"));
    static const QRegularExpression placeOnly(QStringLiteral("ช่องที่ \\d+$"));
    forEachView([&](QWidget *top, QWidget *) {
        // Told as a window or a dialog, by its own title (a bare page kept
        // aside for a tab that is not in use is no window).
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(top);
        if (top->inherits("QDialog") || !QByteArray(top->metaObject()->className()).startsWith('Q')) {
            if (window->role() != QAccessible::Dialog && window->role() != QAccessible::Window)
                faults << "a window told as no window: " + QLatin1String(top->metaObject()->className());
            if (window->text(QAccessible::Name) != top->windowTitle() || top->windowTitle().isEmpty()
                || (!qobject_cast<ModuleWindow *>(top) && top->windowTitle() == aFormMain->windowTitle()))
                faults << "a window not told by its own title: " + QLatin1String(top->metaObject()->className())
                              + " \"" + window->text(QAccessible::Name) + "\"";
        }
        QList<QWidget *> shown;
        QHash<QString, QWidget *> boxNames;   // what the boxes, lists and drop-downs are called
        QList<QWidget *> buttons;
        QHash<QString, QWidget *> named;   // every control by what it is called
        QStringList captions;              // what the window's labels read now
        for (QLabel *l : top->findChildren<QLabel *>())
            if (l->window() == top && l->isVisible())
                captions << plainCaption(l->text());
        for (QWidget *w : top->findChildren<QWidget *>()) {
            if (w->window() != top || !w->isVisible())
                continue;
            // A box's own edit is where the focus lands in a drop-down one
            // types in: it tells its box's caption.
            QWidget *parent = w->parentWidget();
            if (qobject_cast<QComboBox *>(parent) || (parent && parent->inherits("QAbstractSpinBox"))) {
                const QString name = QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
                if (qobject_cast<QLineEdit *>(w) && (name.isEmpty() || name != parent->accessibleName()))
                    faults << "typing part not told as its box: " + where(w) + " in " + where(parent);
                continue;
            }
            // The module toolbar's buttons are reached by F6.
            auto *module = qobject_cast<ModuleWindow *>(top);
            const bool onStrip = module && qobject_cast<QAbstractButton *>(w)
                                 && module->moduleToolbar()->isAncestorOf(w);
            const bool control = ((w->focusPolicy() & Qt::TabFocus) || onStrip) && !w->inherits("QTabWidget")
                                 && !w->inherits("QScrollArea");
            if (control) {
                QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
                const QString name = a->text(QAccessible::Name);
                // Told by its caption in words: no markup, signs or code
                // name; a drop-down by its caption, its value as the value.
                if (!name.contains(word) || name.contains(markup) || name == w->objectName())
                    faults << "no caption: " + where(w) + " in " + top->metaObject()->className();
                // Told by what it holds: a place in a row ("ช่องที่ 2") says
                // nothing of what goes in it.
                if (name.contains(placeOnly))
                    faults << "told only by its place \"" + name + "\": " + where(w) + " in "
                                  + top->metaObject()->className();
                if (qobject_cast<QComboBox *>(w) && name != w->accessibleName())
                    faults << "named by its value \"" + name + "\": " + where(w) + " in "
                                  + top->metaObject()->className();
                if (!qobject_cast<QAbstractButton *>(w))
                    boxNames.insert(name, w);
                // No two controls of a window share a name.
                if (QWidget *other = named.value(name); other && other != w)
                    faults << "one name for two controls: " + where(other) + " / " + where(w) + " in "
                                  + top->metaObject()->className();
                named.insert(name, w);
                // A name carrying a count reads what its heading reads now.
                if (name.contains(digit) && !captions.contains(name)) {
                    const QString bare = QString(name).remove(digits).simplified();
                    for (const QString &c : captions)
                        if (QString(c).remove(digits).simplified() == bare)
                            faults << "a count out of date: " + where(w) + " while the heading reads \"" + c + "\"";
                }
                // What it is, and a tick whether it is set.
                if (!hasControlRole(w))
                    faults << "no role of a control: " + where(w);
                if (a->role() == QAccessible::CheckBox && !a->state().checkable)
                    faults << "no checked state: " + where(w);
                // A tab strip's tabs are told by their captions, the open one selected.
                if (auto *bar = qobject_cast<QTabBar *>(w))
                    for (int i = 0; i < bar->count(); ++i) {
                        QAccessibleInterface *tab = a->child(i);
                        if (!tab || tab->role() != QAccessible::PageTab
                            || tab->text(QAccessible::Name) != plainCaption(bar->tabText(i))
                            || !tab->state().selectable || bool(tab->state().selected) != (i == bar->currentIndex()))
                            faults << "a tab not told as a tab: \"" + bar->tabText(i) + "\" of " + where(w);
                    }
            }
            // A button of signs ("+"), whether Tab reaches it or not.
            const auto *button = qobject_cast<QAbstractButton *>(w);
            if (button && !w->inherits("QCheckBox") && !w->inherits("QRadioButton") && !button->text().contains(word))
                buttons << w;
            if (control || (qobject_cast<QLabel *>(w) && !static_cast<QLabel *>(w)->text().isEmpty()))
                shown.append(w);
        }
        // A button says what it does, not the caption of the box beside it.
        for (QWidget *b : buttons)
            if (QWidget *box = boxNames.value(QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name)))
                faults << "a button named as a box: " + where(b) + " / " + where(box);
        // No control drawn over another: what shows of each (clipped by the
        // areas it lies in) shares no pixel with another.
        const auto visiblePart = [top](QWidget *w) {
            QRect r = rectIn(top, w);
            for (QWidget *p = w->parentWidget(); p && p != top; p = p->parentWidget())
                r &= rectIn(top, p);
            return r;
        };
        for (qsizetype i = 0; i < shown.size(); ++i)
            for (qsizetype j = i + 1; j < shown.size(); ++j) {
                QWidget *a = shown[i], *b = shown[j];
                if (a->isAncestorOf(b) || b->isAncestorOf(a))
                    continue;
                const QRect both = visiblePart(a) & visiblePart(b);
                if (both.width() > 1 && both.height() > 1)
                    faults << "drawn over each other: " + where(a) + " / " + where(b);
            }
    });
    qApp->setFont(oldFont);
    reportFaults(faults);
}

// A worker on the keyboard alone opens every module: in the main menu the
// keys are on the module strip and Tab goes along it; in a module window F6
// brings them onto the strip (on the window's own button) and Escape back to
// where the user works; Space and Enter press a button, the arrows move along
// the strip, Alt and its place press it from anywhere. A click on the strip
// leaves the focus where the user works.
// Boxes that share one caption are told by what each holds, not by their
// place alone: a listener cannot see which part of a number or which line
// of a usage a box is.
void TestShell::boxesToldByWhatTheyHold_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QStringList>("names");
    const auto parts = [](const QString &number) {
        QStringList names;
        const int digits[] = {1, 4, 5, 2, 1};
        for (int i = 0; i < 5; ++i)
            names << number + QStringLiteral(" ชุดที่ %1 จาก 5 (%2 หลัก)").arg(i + 1).arg(digits[i]);
        return names;
    };
    QTest::newRow("identity card") << "identity" << parts("เลขบัตรประชาชน");
    QTest::newRow("social security card") << "social security" << parts("เลขบัตรประกันสังคม");
    // The frame behind them too, read by a screen reader's review.
    QTest::newRow("doctor's usage lines")
        << "usage" << QStringList{"วิธีใช้ ขนาดยาต่อครั้ง", "วิธีใช้ จำนวนครั้งต่อวัน", "วิธีใช้ ก่อนหรือหลังอาหาร",
                                  "วิธีใช้ เวลาที่ใช้ยา", "วิธีใช้ของรายการยาที่เลือก"};
    QTest::newRow("drug's usage lines")
        << "drug usage" << QStringList{"การใช้ยา ขนาดยาต่อครั้ง", "การใช้ยา จำนวนครั้งต่อวัน",
                                       "การใช้ยา ก่อนหรือหลังอาหาร", "การใช้ยา เวลาที่ใช้ยา"};
    QTest::newRow("certificate, style 1") << "certificate 1" << QStringList{"วันที่ออกใบรับรอง", "วันที่รับใบรับรอง"};
    QTest::newRow("certificate, style 2") << "certificate 2" << QStringList{"วันที่ออกใบรับรอง"};
}

void TestShell::boxesToldByWhatTheyHold()
{
    QFETCH(QString, view);
    QFETCH(QStringList, names);
    Shell s;
    QVERIFY(s.logIn());
    // The boxes as they show, the window's names given and kept apart.
    const auto shownOn = [](QWidget *top, QWidget *page, const QList<QWidget *> &boxes) {
        showAt1366(top);
        bringForward(page);
        QCoreApplication::processEvents();
        return boxes;
    };
    const auto certificate = [](QToolButton *style, const QStringList &sources) {
        aFormDoctor->SpeedButton10Click();
        showAt1366(aForm21);
        style->click();
        QCoreApplication::processEvents();
        QList<QWidget *> boxes;
        for (const QString &source : sources)
            boxes << aForm21->pageControl(source);
        return boxes;
    };
    QList<QWidget *> boxes;
    if (view == "identity")
        boxes = shownOn(aFormPatience, aFormPatience->Edit11,
                        {aFormPatience->Edit11, aFormPatience->Edit18, aFormPatience->Edit19, aFormPatience->Edit22,
                         aFormPatience->Edit23});
    else if (view == "social security")
        boxes = shownOn(aFormPatience, aFormPatience->TabSheet43,
                        {aFormPatience->Edit20, aFormPatience->Edit21, aFormPatience->Edit26, aFormPatience->Edit27,
                         aFormPatience->Edit28});
    else if (view == "usage")
        boxes = shownOn(aFormDoctor, aFormDoctor->drugs->Eduse[0],
                        {aFormDoctor->drugs->Eduse[0], aFormDoctor->drugs->Eduse[1], aFormDoctor->drugs->Eduse[2],
                         aFormDoctor->drugs->Eduse[3], aFormDoctor->drugs->Memo10});
    else if (view == "drug usage")
        boxes = shownOn(aFormDrugstore, aFormDrugstore->editor->CB02,
                        {aFormDrugstore->editor->CB02, aFormDrugstore->editor->CB04, aFormDrugstore->editor->CB03,
                         aFormDrugstore->editor->CB05});
    else if (view == "certificate 1")
        boxes = certificate(aForm21->SpeedButton4, {"Edit1", "Edit19"});
    else if (view == "certificate 2")
        boxes = certificate(aForm21->SpeedButton5, {"Edit23"});
    QStringList told;
    for (QWidget *box : std::as_const(boxes)) {
        QVERIFY(box && box->isVisible());
        told << QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name);
    }
    QCOMPARE(told, names);
    aForm21->hide();
}

// The about window, opened over every module window, is told as a dialog
// by its own title, and its notice line by a name.
void TestShell::aboutToldByItsOwnTitle()
{
    Shell s;
    QVERIFY(s.logIn());
    aFormMain->moduleToolbar()->Sp11->click();
    QVERIFY(aFormContact->isVisible());
    QAccessibleInterface *about = QAccessible::queryAccessibleInterface(aFormContact);
    QCOMPARE(about->role(), QAccessible::Dialog);
    QCOMPARE(about->text(QAccessible::Name), aFormContact->windowTitle());
    QVERIFY(aFormContact->windowTitle() != aFormMain->windowTitle());
    QVERIFY(!QAccessible::queryAccessibleInterface(aFormContact->Memo2)->text(QAccessible::Name).isEmpty());
    aFormContact->hide();
}

void TestShell::modulesOpenByKeys()
{
    Shell s;
    QVERIFY(s.logIn());
    QVERIFY(QTest::qWaitForWindowActive(aFormMain));
    ModuleToolbar *strip = aFormMain->moduleToolbar();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(strip->Sp01));
    QTest::keyClick(strip->Sp01, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(strip->Sp02));
    QTest::keyClick(strip->Sp02, Qt::Key_Space);
    ModuleWindow *doctor = ModuleWindow::module(Module::Examination);
    QTRY_VERIFY(doctor->isVisible());
    QVERIFY(!aFormMain->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(doctor));

    QWidget *working = QApplication::focusWidget();
    QVERIFY(working && working->window() == doctor);
    QVERIFY(working->parentWidget() != doctor->moduleToolbar());
    QTest::keyClick(working, Qt::Key_F6);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(doctor->moduleToolbar()->Sp02));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), working);
    QTest::mouseClick(doctor->moduleToolbar()->Sp02, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), working);

    QTest::keyClick(working, Qt::Key_F6);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(doctor->moduleToolbar()->Sp03));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ModuleWindow *cashier = ModuleWindow::module(Module::Charges);
    QTRY_VERIFY(cashier->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(cashier));
    QVERIFY(QApplication::focusWidget());

    // Alt and the place on the strip: the fourth, the stock desk.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_4, Qt::AltModifier);
    QTRY_VERIFY(ModuleWindow::module(Module::DrugStock)->isVisible());
    QVERIFY(!cashier->isVisible());
}

// A window opened by its key has the keys on the first control of the page
// it shows, where the user works, not on the row of tabs above it.
void TestShell::modulesOpenOnTheirWork_data()
{
    QTest::addColumn<int>("place");   // on the strip, pressed with Alt
    QTest::addColumn<QString>("first");
    QTest::newRow("stock desk: the drug search") << 4 << "EdFinda";
    QTest::newRow("drug reference: the name search") << 5 << "EdFindName";
    QTest::newRow("income: the first choice of takings") << 6 << "RaCondition01";
    QTest::newRow("settings: the first choice of numbering") << 7 << "RaIdAuto";
}

void TestShell::modulesOpenOnTheirWork()
{
    QFETCH(int, place);
    QFETCH(QString, first);
    Shell s;
    QVERIFY(s.logIn());
    QVERIFY(QTest::qWaitForWindowActive(aFormMain));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(Qt::Key_0 + place), Qt::AltModifier);
    QWidget *window = nullptr;
    QTRY_VERIFY((window = QApplication::activeWindow()) && window != aFormMain);
    QWidget *at = QApplication::focusWidget();
    QVERIFY(at);
    const QString told = at->objectName() + " " + at->metaObject()->className() + " "
                         + QAccessible::queryAccessibleInterface(at)->text(QAccessible::Name);
    QVERIFY2(!qobject_cast<QTabBar *>(at) && at->window() == window && at->isVisible(), qPrintable(told));
    QVERIFY2(at->objectName() == first, qPrintable(told));
}

void TestShell::settingsAndAboutFit()
{
    // The program's own face: its stacked marks make every line taller.
    const QFont oldFont = qApp->font();
    qApp->setFont(QFont(QStringLiteral("Garuda"), 10));
    Shell s;
    QVERIFY(s.logIn());
    aFormMain->moduleToolbar()->Sp09->click();
    // Every control of the general tab gets at least the height it asks for.
    const auto controls = aFormSetting->TabSheet31->findChildren<QWidget *>();
    for (QWidget *w : controls) {
        if (!w->isVisibleTo(aFormSetting->TabSheet31) || w->inherits("QGroupBox")
            || qobject_cast<QComboBox *>(w->parentWidget()))
            continue;
        QVERIFY2(w->height() >= w->sizeHint().height(),
                 qPrintable(w->objectName() + " " + w->metaObject()->className()));
    }
    // The about window's one-line notice has no scroll arrows.
    aFormMain->moduleToolbar()->Sp11->click();
    QVERIFY(!aFormContact->Memo2->verticalScrollBar()->isVisible());
    QVERIFY(!aFormContact->Memo2->horizontalScrollBar()->isVisible());
    aFormContact->Image1Click();
    qApp->setFont(oldFont);
}

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
