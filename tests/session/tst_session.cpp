// The log-in rules that need no window: the user check, the session rows,
// the rights string and the settings files read at log-in.
#include "session/password.h"
#include "session/session.h"
#include "common/error.h"
#include "common/itemsfile.h"
#include "db/query.h"
#include "support/testdb.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using session::Rights;

class TestSession : public QObject
{
    Q_OBJECT

private:
    // Inserts a user with all ten rights ('1111111111') and EDIT 42, which userCheck reads back as
    // licence, and returns the new USRID. When hashed is false the password is stored exactly as
    // given, like an old plain-text row.
    qint64 addUser(db::Connection &c, const QString &name, const QString &pass,
                   const QVariant &fullName, bool hashed = true)
    {
        return c.exec(QStringLiteral("insert into usr (NAME, PASS, ADMIN, EDIT, REINDEX, FULLNAME) "
                                     "values (:n, :p, '1111111111', 42, 0, :f)"),
                      {{":n", name}, {":p", hashed ? password::hash(pass) : pass}, {":f", fullName}})
            .lastInsertId;
    }

private slots:
    void userCheck_data();
    void userCheck();
    void plainTextPasswordIsUpgraded();
    void sessionRows();
    void failedSessionStartLeavesNoRows();
    void sessionEndStampsOwnRow();
    void plainTextPasswordKeptWhenHashDoesNotFit();
    void sessionEndWithoutLoginRow();
    void rights_data();
    void rights();
    void rightsOfUserReadAfresh();
    void loginSettings();
    void loginSettingsFaults_data();
    void loginSettingsFaults();
    void pollingInterval_data();
    void pollingInterval();
    void imageProgramBesideProgramFolder();
};

void TestSession::userCheck_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pass");
    QTest::addColumn<QString>("expectFullName");   // empty: refused
    QTest::newRow("right") << "nurse" << "s3cret" << "พยาบาล หนึ่ง";
    QTest::newRow("wrong password") << "nurse" << "s3cret!" << "";
    QTest::newRow("wrong name") << "nurse2" << "s3cret" << "";
    // Names are compared case-sensitively, and 607 shows that a trailing blank is not trimmed.
    QTest::newRow("name case") << "Nurse" << "s3cret" << "";
    QTest::newRow("password case") << "nurse" << "S3cret" << "";
    QTest::newRow("trailing blank") << "nurse " << "s3cret" << "";
    QTest::newRow("empty") << "" << "" << "";
    // The quoted name belongs to a real stored user; it matches only that row, so its own password
    // logs in.
    QTest::newRow("sql in name") << "x' or '1'='1" << "pw" << "ผู้ใช้ แปลก";
    // The same quoting put in the password does not get past the check.
    QTest::newRow("sql guessed") << "x' or '1'='1" << "' or '1'='1" << "";
}

void TestSession::userCheck()
{
    QFETCH(QString, name);
    QFETCH(QString, pass);
    QFETCH(QString, expectFullName);
    TestDatabase tdb;
    addUser(tdb.conn(), "nurse", "s3cret", QStringLiteral("พยาบาล หนึ่ง"));
    addUser(tdb.conn(), "x' or '1'='1", "pw", QStringLiteral("ผู้ใช้ แปลก"));
    const auto u = session::checkUser(tdb.conn(), name, pass);
    // A user comes back exactly when the row expects a full name.
    QCOMPARE(u.has_value(), !expectFullName.isEmpty());
    if (u) {
        QCOMPARE(u->fullName, expectFullName);
        QCOMPARE(u->name, name);   // stored and compared as typed
        QCOMPARE(u->licence, 42);
    }
}

void TestSession::plainTextPasswordIsUpgraded()
{
    TestDatabase tdb;
    auto &c = tdb.conn();
    const qint64 id = addUser(c, "old", "plain1", "ผู้ใช้ เก่า", false);
    // A wrong password leaves the old row as it was.
    QVERIFY(!session::checkUser(c, "old", "plain"));
    QCOMPARE(c.scalar("select PASS from usr where USRID = :id", {{":id", id}}).toString(), "plain1");
    // A right plain-text login rewrites PASS as a hash, and the next login is checked against that
    // hash.
    QVERIFY(session::checkUser(c, "old", "plain1"));
    const QString stored = c.scalar("select PASS from usr where USRID = :id", {{":id", id}}).toString();
    QVERIFY(password::isHash(stored));
    QVERIFY(session::checkUser(c, "old", "plain1"));
    // Typing the stored hash as the password is refused.
    QVERIFY(!session::checkUser(c, "old", stored));   // the hash itself is no password
}

void TestSession::sessionRows()
{
    TestDatabase tdb;
    auto &c = tdb.conn();
    const qint64 id = addUser(c, "doc", "pw", QStringLiteral("หมอ ใจดี"));
    const qint64 other = addUser(c, "doc2", "pw", QStringLiteral("หมอ สอง"));
    // Every user is first stamped as logged out, so the test can see that starting a session
    // clears the logout fields of this user only.
    c.exec("update usr set LOGOUTDATE = '2020-01-01', LOGOUTTIME = '08:00:00'");
    // The login time 23:59:58 is paired with a usr date of the 4th and a login-row date of the
    // 5th. The checks below show that usr gets the first date, the login row gets the last date,
    // and both rows keep the captured time.
    const qint64 loginId = session::startSessionRows(c, id, QStringLiteral("หมอ ใจดี"), QDate(2026, 3, 4),
                                                     QTime(23, 59, 58), QDate(2026, 3, 5));
    QVERIFY(loginId > 0);
    db::Query q(c);
    q.setSql("select * from usr where USRID = :id");
    q.bind(":id", id);
    q.open();
    QCOMPARE(q.field("LOGINDATE").asDate(), QDate(2026, 3, 4));
    QCOMPARE(q.field("LOGINTIME").asTime(), QTime(23, 59, 58));
    QVERIFY(q.field("LOGOUTDATE").isNull());
    QVERIFY(q.field("LOGOUTTIME").isNull());
    QCOMPARE(c.scalar("select LOGOUTDATE from usr where USRID = :id", {{":id", other}}).toDate(),
             QDate(2020, 1, 1));

    db::Query l(c);
    l.setSql("select * from login");
    l.open();
    // One start writes exactly one login row, and its LOGINID is the returned id.
    QCOMPARE(l.recordCount(), 1);
    QCOMPARE(l.field("LOGINID").asInt64(), loginId);
    QCOMPARE(l.field("LOGINNAME").asString(), QStringLiteral("หมอ ใจดี"));
    QCOMPARE(l.field("LOGINDATE").asDate(), QDate(2026, 3, 5));   // the date afresh
    QCOMPARE(l.field("LOGINTIME").asTime(), QTime(23, 59, 58));   // the captured time
    QCOMPARE(l.field("OTHERIN").asDouble(), 0.0);
    QCOMPARE(l.field("OTHEROUT").asDouble(), 0.0);
    QVERIFY(l.field("LOGOUTDATE").isNull());

    // A user without a full name gets an empty LOGINNAME.
    const qint64 anon = addUser(c, "anon", "pw", QVariant());
    // The null full name given to addUser is passed on as an empty QString.
    session::startSessionRows(c, anon, QString(), QDate(2026, 3, 5), QTime(9, 0), QDate(2026, 3, 5));
    QCOMPARE(c.scalar("select count(*) from login where LOGINNAME = ''").toInt(), 1);
}

void TestSession::failedSessionStartLeavesNoRows()
{
    TestDatabase tdb;
    auto &c = tdb.conn();
    const qint64 id = addUser(c, "doc", "pw", "หมอ");
    // A name longer than the column makes the insert fail after the stamp.
    QVERIFY_THROWS_EXCEPTION(db::DbError,
        session::startSessionRows(c, id, QString(40, QLatin1Char('x')), QDate(2026, 3, 5),
                                  QTime(9, 0), QDate(2026, 3, 5)));
    // Nothing of the failed start remains: no login row, the usr LOGINDATE stamp is undone, and no
    // transaction is left open on the connection.
    QCOMPARE(c.scalar("select count(*) from login").toInt(), 0);
    QVERIFY(c.scalar("select LOGINDATE from usr where USRID = :id", {{":id", id}}).isNull());
    QCOMPARE(c.transactionDepth(), 0);
}

// One user logged in at two desks: each program stamps the session row it
// wrote, never the other desk's newer one.
void TestSession::sessionEndStampsOwnRow()
{
    TestDatabase tdb;
    auto &c = tdb.conn();
    // A second connection to the same database plays the other desk.
    auto desk2 = tdb.newConnection();
    const qint64 id = addUser(c, "doc", "pw", "หมอ ใจดี");
    const qint64 first = session::startSessionRows(c, id, "หมอ ใจดี", QDate(2026, 3, 5), QTime(8, 0), QDate(2026, 3, 5));
    const qint64 second = session::startSessionRows(*desk2, id, "หมอ ใจดี", QDate(2026, 3, 5), QTime(13, 0), QDate(2026, 3, 5));
    const qint64 someoneElse = session::startSessionRows(c, addUser(c, "b", "pw", "คนอื่น"), "คนอื่น",
                                                         QDate(2026, 3, 5), QTime(14, 0), QDate(2026, 3, 5));
    // LOGINIDs grow with each start, so the other desk's row is the newer one.
    QVERIFY(first < second && second < someoneElse);
    // Reads a login row's logout stamp as one text; the checks below expect null while the row is
    // not yet stamped.
    auto logout = [&](qint64 loginId) {
        return c.scalar("select concat(LOGOUTDATE, ' ', LOGOUTTIME) from login where LOGINID = :id",
                        {{":id", loginId}});
    };
    // The first desk closes: its own, older row is stamped.
    session::endSessionRows(c, id, first, QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)));
    QCOMPARE(logout(first).toString(), "2026-03-05 14:07:09");
    QVERIFY(logout(second).isNull());
    QVERIFY(logout(someoneElse).isNull());
    // Ending a session also stamps the user's own usr row.
    QCOMPARE(c.scalar("select concat(LOGOUTDATE, ' ', LOGOUTTIME) from usr where USRID = :id",
                      {{":id", id}}).toString(), "2026-03-05 14:07:09");
    session::endSessionRows(*desk2, id, second, QDateTime(QDate(2026, 3, 5), QTime(17, 0, 1)));
    QCOMPARE(logout(first).toString(), "2026-03-05 14:07:09");
    QCOMPARE(logout(second).toString(), "2026-03-05 17:00:01");
    QVERIFY(logout(someoneElse).isNull());
}

void TestSession::sessionEndWithoutLoginRow()
{
    TestDatabase tdb;
    auto &c = tdb.conn();
    const qint64 id = addUser(c, "doc", "pw", "หมอ");
    session::startSessionRows(c, id, "หมอ", QDate(2026, 3, 5), QTime(8, 0), QDate(2026, 3, 5));
    // A login id of 0 names no login row, so only the usr row gets the logout stamp.
    session::endSessionRows(c, id, 0, QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)));
    QCOMPARE(c.scalar("select LOGOUTDATE from usr where USRID = :id", {{":id", id}}).toDate(),
             QDate(2026, 3, 5));
    QVERIFY(c.scalar("select LOGOUTDATE from login").isNull());
}

// A database whose PASS is still too narrow for a hash: the plain-text user
// logs in all the same and keeps the old value until the column is widened.
void TestSession::plainTextPasswordKeptWhenHashDoesNotFit()
{
    TestDatabase tdb;
    auto &c = tdb.conn();
    // Narrowing PASS to 40 characters makes the hash too long to store.
    c.exec("alter table usr modify PASS varchar(40)");
    const qint64 id = addUser(c, "old", "plain1", "ผู้ใช้ เก่า", false);
    // Two rounds show that a first login under the narrow column neither fails nor changes the
    // stored value for the next one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto u = session::checkUser(c, "old", "plain1");
        QVERIFY(u.has_value());
        QCOMPARE(u->usrId, id);
        QCOMPARE(c.scalar("select PASS from usr where USRID = :id", {{":id", id}}).toString(), "plain1");
    }
    QVERIFY(!session::checkUser(c, "old", "plain2"));
    // Once the column is widened, the next right login stores the hash.
    c.exec("alter table usr modify PASS varchar(128)");
    QVERIFY(session::checkUser(c, "old", "plain1"));
    QVERIFY(password::isHash(c.scalar("select PASS from usr where USRID = :id", {{":id", id}}).toString()));
}

void TestSession::rights_data()
{
    QTest::addColumn<QString>("admin");
    QTest::addColumn<QString>("granted");   // one letter per right 2..10: 1 granted
    QTest::newRow("full") << "1111111111" << "111111111";
    QTest::newRow("none") << "1000000000" << "000000000";
    // An empty string grants nothing, and "11" grants only right 2.
    QTest::newRow("empty") << "" << "000000000";
    QTest::newRow("short") << "11" << "100000000";
    // A nine-letter string lacks position 10, so the last right is not granted.
    QTest::newRow("nine long") << "111111111" << "111111110";
    // Only '1' grants: the '2' at position 2 and the blank at position 3 both count as not
    // granted.
    QTest::newRow("two and blank") << "12 1111111" << "001111111";
    QTest::newRow("position 1 unread") << "0111111111" << "111111111";
    // Clears each of positions 2..10 in turn; granted starts at right 2, hence index p-2. For p =
    // 2, admin "1011111111" expects "011111111".
    for (int p = 2; p <= 10; ++p) {
        QString admin(10, QLatin1Char('1'));
        admin[p - 1] = QLatin1Char('0');
        QString granted(9, QLatin1Char('1'));
        granted[p - 2] = QLatin1Char('0');
        QTest::newRow(qPrintable(QStringLiteral("position %1").arg(p))) << admin << granted;
    }
}

void TestSession::rights()
{
    QFETCH(QString, admin);
    QFETCH(QString, granted);
    const Rights r = session::parseRights(admin);
    // This order maps the rights to string positions 2..10: patients is position 2 and
    // drugReference is position 10.
    const bool got[] = {r.patients, r.examination, r.charges, r.drugStock, r.income,
                        r.settings, r.staff, r.cashierAmounts, r.drugReference};
    QString text;
    for (bool b : got)
        text += b ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(text, granted);
}

// Another desk that withdraws a right is seen at the next read; an unknown
// user, or none, holds no right.
void TestSession::rightsOfUserReadAfresh()
{
    TestDatabase tdb;
    auto other = tdb.newConnection();
    const qint64 id = addUser(tdb.conn(), "admin", "pw", QStringLiteral("ผู้ดูแล"));
    QCOMPARE(session::rightsOfUser(tdb.conn(), id), session::parseRights("1111111111"));
    // '1111111011' clears position 8, which is staff in the order used by rights(); the other
    // rights stay granted.
    other->exec("update usr set ADMIN = '1111111011' where USRID = :id", {{":id", id}});
    const Rights r = session::rightsOfUser(tdb.conn(), id);
    QVERIFY(!r.staff);
    QVERIFY(r.settings && r.cashierAmounts);
    // A user id with no row, and id 0, both give a default Rights.
    QCOMPARE(session::rightsOfUser(tdb.conn(), id + 1), Rights{});
    QCOMPARE(session::rightsOfUser(tdb.conn(), 0), Rights{});
}

namespace {
// Two temporary folders standing for the program folder and the shared folder, each with an Items
// subfolder holding the settings files read at log-in; both folders are removed when a Folders
// object goes out of scope.
struct Folders
{
    QTemporaryDir program;
    QTemporaryDir shared;
    // The trailing slash lets file names be appended directly.
    QString programDir() const { return program.path() + QLatin1Char('/'); }
    QString proDir() const { return shared.path() + QLatin1Char('/'); }
    Folders()
    {
        QDir(program.path()).mkdir("Items");
        QDir(shared.path()).mkdir("Items");
        write(programDir(), "printerlabel.txt", "Label-1");
        // The trailing CRLF checks that the line break is dropped from the number.
        write(proDir(), "auto_number.txt", "HN-0100\r\n");
        write(programDir(), "refresh.txt", "15");
        write(proDir(), "number.txt", "0");
        write(programDir(), "paper.txt", "CUSTOM");
        // A path from another machine: only its file name is used, and the picture is found under
        // the shared folder, as the size check in loginSettings shows.
        write(proDir(), "logo.txt", "C:\\old\\place\\logo.png");
        // A 4 x 3 picture lets the load be confirmed by its size.
        QImage img(4, 3, QImage::Format_RGB32);
        img.fill(Qt::red);
        img.save(proDir() + "logo.png");
    }
    static void write(const QString &base, const QString &name, const QString &text)
    {
        writeItemsFile(base + "Items/" + name, text);
    }
};
}

void TestSession::loginSettings()
{
    Folders f;
    const session::LoginSettings s = session::readLoginSettings(f.programDir(), f.proDir());
    QCOMPARE(s.printerLabel, "Label-1");
    QCOMPARE(s.autoNumber, "HN-0100");   // one line: a stray line break is not part of the number
    QCOMPARE(s.refresh, "15");
    // The refresh text "15" becomes 15000 ms.
    QCOMPARE(s.pollingMs, 15000);
    QCOMPARE(s.numberMode, "0");
    QCOMPARE(s.paper, "CUSTOM");
    QCOMPARE(s.logoName, "logo.png");       // only the name of the stored path
    QCOMPARE(s.logo.size(), QSize(4, 3));

    // No logo configured: no picture, no error.
    Folders::write(f.proDir(), "logo.txt", "");
    QVERIFY(session::readLoginSettings(f.programDir(), f.proDir()).logo.isNull());
}

void TestSession::loginSettingsFaults_data()
{
    // True puts the file in the shared folder, false in the program folder.
    QTest::addColumn<bool>("shared");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("content");   // empty: the file is removed
    QTest::newRow("no printerlabel") << false << "printerlabel.txt" << "";
    QTest::newRow("no auto_number") << true << "auto_number.txt" << "";
    QTest::newRow("no refresh") << false << "refresh.txt" << "";
    QTest::newRow("no number") << true << "number.txt" << "";
    QTest::newRow("no paper") << false << "paper.txt" << "";
    QTest::newRow("no logo.txt") << true << "logo.txt" << "";
    // A logo.txt naming a picture that does not exist must fail.
    QTest::newRow("logo picture missing") << true << "logo.txt" << "gone.png";
    QTest::newRow("logo outside the folder") << true << "logo.txt" << "..\\..\\etc\\passwd";
    // A refresh text that is not a number makes readLoginSettings throw, although
    // pollingIntervalMs on its own turns letters into 0.
    QTest::newRow("refresh not a number") << false << "refresh.txt" << "5-3";
}

void TestSession::loginSettingsFaults()
{
    QFETCH(bool, shared);
    QFETCH(QString, file);
    QFETCH(QString, content);
    Folders f;
    const QString base = shared ? f.proDir() : f.programDir();
    // The removal is verified so that the case really runs without the file.
    if (content.isEmpty())
        QVERIFY(QFile::remove(base + "Items/" + file));
    else
        Folders::write(base, file, content);
    QVERIFY_THROWS_EXCEPTION(AppError, session::readLoginSettings(f.programDir(), f.proDir()));
}

void TestSession::pollingInterval_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("ms");
    QTest::newRow("seconds") << "10" << 10000;
    QTest::newRow("zero") << "0" << 0;
    // Fractions are truncated, not rounded: 1.2345 s gives 1234 ms.
    QTest::newRow("fraction truncated") << "1.2345" << 1234;
    QTest::newRow("letters") << "abc" << 0;
    QTest::newRow("line break") << "7\r\n" << 7000;
    // A value beyond the int range is clamped to the int maximum.
    QTest::newRow("huge") << "99999999999" << std::numeric_limits<int>::max();
}

void TestSession::pollingInterval()
{
    QFETCH(QString, text);
    QFETCH(int, ms);
    QCOMPARE(session::pollingIntervalMs(text), ms);
}

// The image-capture program lies in the folder above the program folder,
// whatever the program folder is called.
void TestSession::imageProgramBesideProgramFolder()
{
    // An empty Quillet.exe in Quillet under the base folder is enough for the path lookup.
    QTemporaryDir base;
    QDir(base.path()).mkpath("Quillet");
    QFile exe(base.path() + "/Quillet/Quillet.exe");
    QVERIFY(exe.open(QIODevice::WriteOnly));
    exe.close();
    // Plain, mixed-case and blank-containing folder names all resolve to the same sibling program.
    for (const QString &name : {QStringLiteral("bin"), QStringLiteral("TolvaroProg"),
                                QStringLiteral("Tolvaro Program 3.0")}) {
        const QString programDir = base.path() + "/" + name + "/";
        QDir().mkpath(programDir);
        QCOMPARE(session::imageProgramPath(programDir), base.path() + "/Quillet/Quillet.exe");
        // With the program present, the second argument decides: 1 allows it and 0 does not.
        QVERIFY(session::imageProgramAllowed(programDir, 1));
        QVERIFY(!session::imageProgramAllowed(programDir, 0));
    }
}

QTEST_MAIN(TestSession)
#include "tst_session.moc"
