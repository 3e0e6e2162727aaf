/*
 * Runs the backup and restore routines against a scratch MariaDB database and checks how they
 * behave. Before each test function or data row, init builds a fresh seeded database and an empty
 * temporary folder. After each one, cleanup fails the test if any extra database sharing the test
 * database's name prefix is left. Tests cover file naming, the dump progress estimate, the
 * write-behind follower, refusals by host or folder, snapshot consistency, round trips, rejected
 * files, waiting for other connections, the restore lock, staging names and clean-up, and failure
 * message wording. Live data is compared through CHECKSUM TABLE over every base table, taken
 * before and after the step under test.
 */
#include "session/restorelock.h"
#include "session/session.h"
#include "settings/backupdetail.h"
#include "settings/backuprestore.h"
#include "db/schemaupgrade.h"
#include "support/testdb.h"

#include <QtTest>

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <memory>
#include <vector>

using namespace backup;

// Qt Test object: each private slot runs as a test function, with init before and cleanup after
// each one, and initTestCase once before all of them.
class TestBackupRestore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fileNames();
    void dumpProgress();
    void writeBehindFollowsTheFile();
    // A slot ending in _data fills the rows for the slot of the same name, which runs once per row
    // and reads its row with QFETCH.
    void placeRefused_data();
    void placeRefused();
    void backupIsOneSnapshot();
    void backupNeverReplacesAFile();
    void restoreGivesIdenticalTables();
    void olderBackupBroughtUpToDate();
    void badFileLeavesLiveTables_data();
    void badFileLeavesLiveTables();
    void restoreRefusedOffHost();
    void restoreWaitsForOtherDesks();
    void noLogInWhileRestoring();
    void deskArrivingDuringLoadStopsTheSwap();
    void stagingNames_data();
    void stagingNames();
    void deadStagingDropped_data();
    void deadStagingDropped();
    void failureMessages_data();
    void failureMessages();

private:
    void seed();
    QString checksums();
    int leftoverDatabases();
    QString readAll(const QString &path);
    QString writeVariant(const QString &text);
    QString writeVariant(const QByteArray &bytes);
    void createDatabase(const QString &name);
    QStringList databasesLike(const QString &prefix);

    // Made in init and dropped in cleanup, after the leftover-database check has run against it.
    std::unique_ptr<TestDatabase> m_db;
    // Folder the tests write backups and altered files to; QTemporaryDir removes it with its
    // contents when reset in cleanup.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_goodDump;   // a backup of the seeded database
};

void TestBackupRestore::initTestCase()
{
    // QSKIP in initTestCase skips every test in the object when either client program cannot be
    // found.
    if (clientProgram(QStringLiteral("mariadb-dump")).isEmpty() || clientProgram(QStringLiteral("mariadb")).isEmpty())
        QSKIP("the database client programs are not installed");
}

void TestBackupRestore::init()
{
    // Each test function, and each data row, starts from a new database and an empty folder seeded
    // with the same rows.
    m_db = std::make_unique<TestDatabase>();
    m_dir = std::make_unique<QTemporaryDir>();
    seed();
}

void TestBackupRestore::cleanup()
{
    // Runs before the database is dropped, so any staging copy or extra database a test left
    // behind still shows in the count.
    QCOMPARE(leftoverDatabases(), 0);
    m_db.reset();
    m_dir.reset();
}

void TestBackupRestore::seed()
{
    db::Connection &c = m_db->conn();
    // The first address holds a semicolon, doubled quotes, a backslash written as a pair and a
    // real newline, so a dump must quote and escape all of them to load back the same bytes.
    c.exec(QStringLiteral("insert into patience (NUMBER, NAMEF, NAMEL, ADDRESS) values "
                          "('HN1', 'สมชาย', 'ใจดี', 'บ้าน; 1 ''ซอย'' \\\\ ก\nบรรทัดสอง'), ('HN2', 'มานี', 'มีนา', NULL)"));
    c.exec(QStringLiteral("insert into usr (NAME, PASS, ADMIN, FULLNAME, LOGINDATE) values "
                          "('admin', '$argon2id$x', '1111111111', 'ผู้ดูแล', '2026-12-01')"));
    c.exec(QStringLiteral("insert into appointment (NUMBER, DOCTORNAME, APPOINTMENTDATE, PROCEDURE_) "
                          "values ('HN1', 'หมอ', '2026-12-20', 'ตรวจ')"));
    c.exec(QStringLiteral("update my set ADDRESS = 'ถนนสุขุมวิท'"));
}

// CHECKSUM TABLE of every table, in name order.
QString TestBackupRestore::checksums()
{
    QStringList names;
    // The table-type filter leaves out views, so only tables that hold rows are checksummed.
    QSqlQuery q = m_db->conn().run(QStringLiteral("show full tables where Table_type = 'BASE TABLE'"));
    while (q.next())
        names << q.value(0).toString();
    // The desks' commit marks are not the practice's data: they go on.
    names.removeAll(QStringLiteral("commitmark"));
    // Sorting makes two calls comparable whatever order SHOW returns the tables in.
    names.sort();
    QString out;
    for (const QString &n : names) {
        QSqlQuery cs = m_db->conn().run(QStringLiteral("checksum table `%1`").arg(n));
        cs.next();
        // Column 1 of the CHECKSUM TABLE result is the checksum, so each line reads as the table
        // name, an equals sign and its checksum.
        out += n + u'=' + cs.value(1).toString() + u'\n';
    }
    return out;
}

int TestBackupRestore::leftoverDatabases()
{
    // Returns 0 when no database was made, so cleanup does not fail on a missing connection.
    if (!m_db)
        return 0;
    // Counts schemas whose names start with the first 40 characters of the test database's name,
    // then subtracts one for that database itself; 0 means nothing extra, while a leftover staging
    // copy makes it 1.
    return m_db->conn().scalar(QStringLiteral("select count(*) from information_schema.SCHEMATA "
                                              "where SCHEMA_NAME like :p"),
                               {{QStringLiteral(":p"), m_db->name().left(40) + QStringLiteral("%")}}).toInt() - 1;
}

QString TestBackupRestore::readAll(const QString &path)
{
    QFile f(path);
    // Gives an empty string when the file cannot be opened, so content checks fail instead of
    // throwing.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString TestBackupRestore::writeVariant(const QString &text)
{
    return writeVariant(text.toUtf8());
}

QString TestBackupRestore::writeVariant(const QByteArray &bytes)
{
    // The counter lives across all tests, so each call writes a new file: the first gets seconds
    // 01, giving ...(10-00-01).sql, and the second gets 02.
    static int n = 0;
    const QString path = m_dir->filePath(QStringLiteral("Kavrin4_2026-12-09(10-00-%1).sql").arg(++n, 2, 10, QLatin1Char('0')));
    QFile f(path);
    // A failed open is not reported; the path is returned either way.
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

void TestBackupRestore::createDatabase(const QString &name)
{
    // The name goes between backquotes as given, so callers pass plain names without backquotes.
    m_db->conn().exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET tis620").arg(name));
}

// The databases whose names start with `prefix`, in name order.
QStringList TestBackupRestore::databasesLike(const QString &prefix)
{
    QStringList out;
    // Compares the first prefix.size() characters for equality rather than using LIKE, so an
    // underscore in the prefix matches only an underscore.
    QSqlQuery q = m_db->conn().run(QStringLiteral("select SCHEMA_NAME from information_schema.SCHEMATA "
                                                  "where left(SCHEMA_NAME, :n) = :p order by 1"),
                                   {{QStringLiteral(":n"), prefix.size()}, {QStringLiteral(":p"), prefix}});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

void TestBackupRestore::fileNames()
{
    const QDateTime at(QDate(2026, 12, 9), QTime(14, 5, 3));
    // The moment is written with seconds as hh-mm-ss inside parentheses.
    QCOMPARE(backupFileName(at), QStringLiteral("Kavrin4_2026-12-09(14-05-03).sql"));
    // backupFileMoment reads the moment back from a full path as well as from a bare name.
    QCOMPARE(backupFileMoment(QStringLiteral("/x/Kavrin4_2026-12-09(14-05-03).sql")), std::optional<QDateTime>(at));
    // A _2 suffix before .sql still yields the same moment.
    QCOMPARE(backupFileMoment(QStringLiteral("Kavrin4_2026-12-09(14-05-03)_2.sql")), std::optional<QDateTime>(at));
    // Month 13 cannot form a valid date, so no moment is returned.
    QVERIFY(!backupFileMoment(QStringLiteral("Kavrin4_2026-13-09(14-05-03).sql")));
    QVERIFY(!backupFileMoment(QStringLiteral("other.sql")));
}

void TestBackupRestore::dumpProgress()
{
    // Stored sizes 100, 300 and an empty table (counted as 1): 401 in all.
    DumpProgress d({{QStringLiteral("a"), 100}, {QStringLiteral("b"), 300}, {QStringLiteral("c"), 0}});
    // Until the first table heading is fed, bytes count toward no table, so the estimate stays at
    // 0.
    QCOMPARE(d.percent(50), 0);   // the file's head, before any table
    d.feed("-- Connecting to 127.0.0.1...\n-- Retrieving table structure for table a...\n");
    // The whole run is scaled so all 401 counted bytes give 95; here table a's 100 counts, and
    // 9500/401 rounds down to 23.
    QCOMPARE(d.percent(150), 100 * 95 / 401);   // a done at one byte a stored byte
    d.feed("-- Sending SELECT query...\n-- Retrieving table structure for table b...\n");
    // a came out at 1.5 bytes a stored byte: b is judged the same.
    QCOMPARE(d.percent(450), (100 + 200) * 95 / 401);
    // Table b's 300 stored bytes are reached, so a and b give 400 of 401; 38000/401 rounds down to
    // 94.
    QCOMPARE(d.percent(600), 400 * 95 / 401);
    QCOMPARE(d.percent(5000), 400 * 95 / 401);   // no further than its table
    // A line cut between two reads; the empty table.
    d.feed("-- Retrieving table struc");
    d.feed("ture for table c...\nmariadb-dump: Got error: 2013: Lost connection\n");
    // Once c's heading arrives, its single counted byte is covered and the full 401 gives 95, the
    // ceiling of the estimate.
    QCOMPARE(d.percent(5100), 95);
    QCOMPARE(d.percent(10), 95);   // never back
    // Of all the lines fed, only the one not starting with "--" comes back as other output,
    // without its newline.
    QCOMPARE(d.otherOutput(), QStringLiteral("mariadb-dump: Got error: 2013: Lost connection"));
}

void TestBackupRestore::writeBehindFollowsTheFile()
{
    // The dump program appends; each look hands what came since to the disk.
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("growing.sql")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Follows the file by name while this test still has it open for writing.
    detail::WriteBehind disk(f.fileName());
    disk.advance();
    // started() counts the bytes handed on so far; an empty file gives 0.
    QCOMPARE(disk.started(), 0);
    // Three megabytes plus 17 bytes, so the steps are not round block sizes; after step i,
    // started() must be i × 3145745.
    const QByteArray block(3 * 1024 * 1024 + 17, 'x');
    for (int i = 1; i <= 3; ++i) {
        QCOMPARE(f.write(block), block.size());
        QVERIFY(f.flush());
        disk.advance();
        QCOMPARE(disk.started(), i * block.size());
    }
    disk.advance();   // nothing new
    QCOMPARE(disk.started(), 3 * block.size());
    // finish succeeds for a file that exists and has been followed.
    QVERIFY(disk.finish());

    // A file that is not there cannot be on the disk: the backup must not
    // take it as whole.
    detail::WriteBehind none(dir.filePath(QStringLiteral("missing.sql")));
    none.advance();
    QCOMPARE(none.started(), 0);
    QVERIFY(!none.finish());
}

void TestBackupRestore::placeRefused_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("folder");   // "@tmp", "@data", "@datadb", "@link" or a path
    QTest::addColumn<QString>("backupSays");
    QTest::addColumn<QString>("restoreSays");
    // The refusal, then why.
    const QString inData = QStringLiteral("อยู่ในโฟลเดอร์ข้อมูลของโปรแกรมฐานข้อมูล");
    const QString backupFolder = QStringLiteral("กรุณาเลือกโหลเดอร์ให้ถูกต้อง\n") + inData;
    const QString restoreFolder = QStringLiteral("กรุณาเลือกโฟลเดอร์ให้ถูกต้อง\n") + inData;
    const QString missing = QStringLiteral("\nไม่พบโฟลเดอร์ /nonexistent/x");
    // Empty expected texts mean no refusal: localhost with an ordinary folder is accepted for both
    // backup and restore.
    QTest::newRow("database host, own folder") << "localhost" << "@tmp" << "" << "";
    QTest::newRow("another workstation") << "127.0.0.1" << "@tmp"
        << "กรุณาสำรองข้อมูลที่เครื่อง Server" << "กรุณากู้คืนข้อมูลที่เครื่อง Server";
    QTest::newRow("the data directory") << "localhost" << "@data" << backupFolder << restoreFolder;
    QTest::newRow("inside the data directory") << "localhost" << "@datadb" << backupFolder << restoreFolder;
    QTest::newRow("the data directory by a link") << "localhost" << "@link" << backupFolder << restoreFolder;
    // A missing folder has no data-directory reason; its second line names the folder instead.
    QTest::newRow("missing folder") << "localhost" << "/nonexistent/x"
        << "กรุณาเลือกโหลเดอร์ให้ถูกต้อง" + missing << "กรุณาเลือกโฟลเดอร์ให้ถูกต้อง" + missing;
}

void TestBackupRestore::placeRefused()
{
    QFETCH(QString, host);
    QFETCH(QString, folder);
    QFETCH(QString, backupSays);
    QFETCH(QString, restoreSays);
    // Read from the server, so the data directory is found wherever the server keeps it.
    const QString data = m_db->conn().scalar(QStringLiteral("select @@datadir")).toString();
    // The markers in the data rows become real paths here, because the temporary folder and the
    // data directory are only known at run time.
    if (folder == QLatin1String("@tmp"))
        folder = m_dir->path();
    else if (folder == QLatin1String("@data"))
        folder = data;
    else if (folder == QLatin1String("@datadb"))
        folder = QDir(data).filePath(m_db->name());
    else if (folder == QLatin1String("@link")) {
        const QString link = m_dir->filePath(QStringLiteral("to-data"));
        // A symbolic link in the temporary folder points at the test database's folder inside the
        // data directory, and the refusal must see through it.
        QVERIFY(QFile::link(QDir(data).filePath(m_db->name()), link));
        folder = link;   // another spelling of a folder inside
    }
    // A separate connection for each row, named after the data tag, with only the host changed
    // from the test database's target.
    db::Connection c(QStringLiteral("place_%1").arg(QTest::currentDataTag()));
    db::Target t = m_db->target();
    t.host = host;
    c.setTarget(t);
    c.connect();
    // The first line is the refusal itself; a second says why, naming the folder.
    const auto says = [&](const QString &refusal, const QString &expected) {
        if (expected.isEmpty())
            return refusal.isEmpty();
        // A row passes when the first lines are equal, the rest of the refusal contains the
        // expected reason, and, when a reason is expected, the folder appears in native
        // separators.
        const QString first = expected.section(u'\n', 0, 0), why = expected.section(u'\n', 1);
        return refusal.section(u'\n', 0, 0) == first && refusal.section(u'\n', 1).contains(why)
            && (why.isEmpty() || refusal.contains(QDir::toNativeSeparators(folder)));
    };
    // The refusal is computed again for the failure text, because says returns only a bool.
    QVERIFY2(says(backupPlaceRefusal(c, folder), backupSays), qPrintable(backupPlaceRefusal(c, folder)));
    QVERIFY2(says(restorePlaceRefusal(c, folder), restoreSays), qPrintable(restorePlaceRefusal(c, folder)));
    // A refused place must also stop backupDatabase itself, with exactly the refusal text, and no
    // file may appear in the temporary folder.
    if (!backupSays.isEmpty()) {
        const QStringList before = QDir(m_dir->path()).entryList(QDir::Files);
        try {
            backupDatabase(c, folder, QDateTime::currentDateTime());
            QFAIL("backed up");
        } catch (const BackupFailed &e) {
            QCOMPARE(e.message(), backupPlaceRefusal(c, folder));
        }
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), before);
    }
}

void TestBackupRestore::backupIsOneSnapshot()
{
    // Another desk holds rows it has not committed: they are not in the backup.
    auto other = m_db->newConnection();
    // The other connection's transaction stays open through the whole backup and is rolled back
    // only afterwards.
    other->begin();
    other->exec(QStringLiteral("insert into patience (NUMBER, NAMEF) values ('HN3', 'ยังไม่บันทึก')"));
    other->exec(QStringLiteral("update usr set FULLNAME = 'ไม่ควรเห็น'"));
    // The returned file name comes from the given moment, not from the clock.
    const QString path = backupDatabase(m_db->conn(), m_dir->path(), QDateTime(QDate(2026, 12, 9), QTime(8, 1, 2)));
    other->rollback();
    QCOMPARE(path, m_dir->filePath(QStringLiteral("Kavrin4_2026-12-09(08-01-02).sql")));
    const QString dump = readAll(path);
    QVERIFY(dump.contains(QStringLiteral("สมชาย")));
    QVERIFY(dump.contains(QStringLiteral("ผู้ดูแล")));
    QVERIFY(!dump.contains(QStringLiteral("ยังไม่บันทึก")));
    QVERIFY(!dump.contains(QStringLiteral("ไม่ควรเห็น")));
    QVERIFY(!dump.contains(QStringLiteral("qzvk")));
    // Every table of the database is in it.
    for (const QString &t : installationTables())
        QVERIFY2(dump.contains(QStringLiteral("CREATE TABLE `%1`").arg(t)), qPrintable(t));
    struct stat st {};
    // Reads the mode through stat; group and other bits must be clear, leaving owner read and
    // write only.
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, 0600u);
    // Only the finished file is left in the folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Kavrin4_2026-12-09(08-01-02).sql")});
}

void TestBackupRestore::backupNeverReplacesAFile()
{
    const QDateTime at(QDate(2026, 12, 9), QTime(8, 1, 2));
    // A file already sits at the name that this moment gives.
    const QString first = m_dir->filePath(backupFileName(at));
    QFile f(first);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("earlier");
    f.close();
    const QString path = backupDatabase(m_db->conn(), m_dir->path(), at);
    // The new backup takes the _2 name, which backupFileMoment still reads as the same moment.
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("Kavrin4_2026-12-09(08-01-02)_2.sql"));
    // The earlier file's content is left unchanged.
    QCOMPARE(readAll(first), QStringLiteral("earlier"));
}

void TestBackupRestore::restoreGivesIdenticalTables()
{
    // Checksums of the seeded state, which the restore must bring back exactly.
    const QString before = checksums();
    const QString path = backupDatabase(m_db->conn(), m_dir->path(), QDateTime::currentDateTime());
    // The practice goes on: patients and the profile change, a row is added.
    auto other = m_db->newConnection();
    other->exec(QStringLiteral("update patience set NAMEF = 'เปลี่ยน' where NUMBER = 'HN1'"));
    other->exec(QStringLiteral("delete from patience where NUMBER = 'HN2'"));
    other->exec(QStringLiteral("update my set ADDRESS = 'ย้ายแล้ว'"));
    other->exec(QStringLiteral("insert into appointment (NUMBER) values ('HN9')"));
    // The changes must show in the checksums; otherwise matching them after the restore would
    // prove nothing.
    QVERIFY(checksums() != before);
    // The other desk leaves before the restore and comes back after it.
    other->disconnect();
    // QTRY_COMPARE polls until its timeout because the server may notice the disconnect late, and
    // restore refuses while another connection is counted.
    QTRY_COMPARE(otherConnections(m_db->conn()), 0);
    // group_concat over all tokens in order gives one string to compare before and after.
    const QString marks = QStringLiteral("select group_concat(TOKEN order by TOKEN) from commitmark");
    const QString marksBefore = m_db->conn().scalar(marks).toString();
    QList<int> seen;
    // The callback collects each progress value; the last one must be 100.
    restoreDatabase(m_db->conn(), path, [&](int p) { seen << p; });
    QCOMPARE(checksums(), before);
    // The live commit marks stay, the other desk's among them.
    QCOMPARE(m_db->conn().scalar(marks).toString(), marksBefore);
    QVERIFY(!seen.isEmpty() && seen.last() == 100);
    other->connect();
    // The other desk reads the restored rows, and numbering goes on from them.
    QCOMPARE(other->scalar(QStringLiteral("select NAMEF from patience where NUMBER = 'HN1'")).toString(),
             QStringLiteral("สมชาย"));
    other->exec(QStringLiteral("insert into appointment (NUMBER) values ('HN7')"));
    // The restored appointment table holds only the seeded row, and the HN9 row added before the
    // restore is gone; the next id is 2, not the 3 that the replaced table's counter would give.
    QCOMPARE(other->lastInsertId(), 2);
}

// A backup made before a column the program writes comes back with the
// column: desks still logged in go on writing without a log-in between.
void TestBackupRestore::olderBackupBroughtUpToDate()
{
    db::Connection &c = m_db->conn();
    // Dropping STAMP before the backup makes the file look like one made before that column
    // existed.
    c.exec(QStringLiteral("alter table treat drop column STAMP"));
    const QString path = backupDatabase(c, m_dir->path(), QDateTime::currentDateTime());
    // The live table has STAMP again, so the restore replaces a current table with an older one.
    c.exec(QStringLiteral("alter table treat add STAMP bigint"));

    restoreDatabase(c, path);

    // No schema changes remain pending after the restore, and an insert naming STAMP succeeds at
    // once.
    QCOMPARE(db::pendingSchemaChanges(c), QStringList());
    c.exec(QStringLiteral("insert into treat (NUMBER, STAMP) values ('HN1', 5)"));
}

void TestBackupRestore::badFileLeavesLiveTables_data()
{
    // Each row names a change to make to a good backup, and a piece of text the failure message
    // must contain.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("says");
    QTest::newRow("cut in the middle") << "cut" << "ไม่สมบูรณ์";
    QTest::newRow("cut between statements") << "cut-clean" << "ไม่สมบูรณ์";
    QTest::newRow("foreign statement") << "foreign" << "DROP DATABASE";
    QTest::newRow("setting the server") << "global" << "GLOBAL";
    QTest::newRow("a table it does not make") << "other-table" << "mysql";
    QTest::newRow("client command") << "client" << "ไม่ใช่ของไฟล์สำรองข้อมูล";
    QTest::newRow("table elsewhere on disk") << "directory" << "DIRECTORY";
    QTest::newRow("a function among the values") << "function" << "LOAD_FILE";
    QTest::newRow("a statement after an escaped backslash") << "escaped" << "DROP DATABASE";
    QTest::newRow("missing table") << "missing" << "patience1";
    QTest::newRow("fails while loading") << "load-fails" << "ไม่สำเร็จ";
    QTest::newRow("not a dump: binary bytes") << "binary" << "ไม่ใช่ของไฟล์สำรองข้อมูล";
    QTest::newRow("a table with a Thai name") << "thai-table" << "CREATE TABLE `ผู้ป่วย`";
    QTest::newRow("a bad value deep in a long row") << "long-row" << "LOAD_FILE";
}

void TestBackupRestore::badFileLeavesLiveTables()
{
    QFETCH(QString, change);
    QFETCH(QString, says);
    // A fresh good backup at a fixed moment; its closing comment shows the dump finished.
    const QString good = readAll(backupDatabase(m_db->conn(), m_dir->path(), QDateTime(QDate(2026, 1, 1), QTime(1, 1, 1))));
    QVERIFY(good.contains(QStringLiteral("-- Dump completed")));
    // The live data now differs from the backup, so any partial load would show in the checksums.
    m_db->conn().exec(QStringLiteral("update my set ADDRESS = 'ปัจจุบัน'"));
    const QString before = checksums();
    QString text = good;
    // Statements inserted at this offset land before the closing comment, so the altered file
    // still looks finished.
    const qsizetype closing = text.lastIndexOf(QStringLiteral("-- Dump completed"));
    const auto beforeClosing = [&](const QString &stmt) { text.insert(closing, stmt + u'\n'); };
    if (change == QLatin1String("cut")) {
        // The INSERT text is 29 characters, so adding 40 keeps 11 characters of the values and
        // cuts mid-row, with no closing comment.
        text = text.left(text.indexOf(QStringLiteral("INSERT INTO `patience` VALUES")) + 40);
    } else if (change == QLatin1String("cut-clean")) {
        // UNLOCK TABLES; is 14 characters, so adding 15 keeps its newline: the file ends between
        // statements but lacks the closing comment.
        text = text.left(text.indexOf(QStringLiteral("UNLOCK TABLES;")) + 15);
    } else if (change == QLatin1String("foreign")) {
        beforeClosing(QStringLiteral("DROP DATABASE `mysql`;"));
    } else if (change == QLatin1String("global")) {
        beforeClosing(QStringLiteral("/*!40101 SET GLOBAL general_log = 1 */;"));
    } else if (change == QLatin1String("other-table")) {
        beforeClosing(QStringLiteral("INSERT INTO `mysql` VALUES (1);"));
    } else if (change == QLatin1String("function")) {
        beforeClosing(QStringLiteral("INSERT INTO `my` VALUES (1.5e-05,0x4142,NULL,LOAD_FILE('/etc/passwd'),'','');"));
    } else if (change == QLatin1String("escaped")) {
        // 'a\\' closes after the backslash: what follows is a statement.
        beforeClosing(QStringLiteral("INSERT INTO `my` VALUES ('a\\\\');DROP DATABASE `mysql`; -- ');"));
    } else if (change == QLatin1String("client")) {
        // A line starting with a backslash is a client command rather than SQL; a normal statement
        // follows it.
        beforeClosing(QStringLiteral("\\! touch /tmp/x\nSELECT 1;"));
    } else if (change == QLatin1String("directory")) {
        // The search for ENGINE starts from the lab table's CREATE statement, so DATA DIRECTORY is
        // added to that table alone.
        const qsizetype at = text.indexOf(QStringLiteral("ENGINE=InnoDB"), text.indexOf(QStringLiteral("CREATE TABLE `lab`")));
        text.insert(at, QStringLiteral("DATA DIRECTORY='/tmp' "));
    } else if (change == QLatin1String("missing")) {
        // Removes patience1's whole section, from its structure comment to the next table's, so
        // the file is complete apart from one table.
        const qsizetype from = text.indexOf(QStringLiteral("--\n-- Table structure for table `patience1`"));
        const qsizetype to = text.indexOf(QStringLiteral("--\n-- Table structure for table"), from + 10);
        // Guards the cut: both markers must be found, and in order.
        QVERIFY(from > 0 && to > from);
        text.remove(from, to - from);
    } else if (change == QLatin1String("load-fails")) {
        // A well-formed file that the server refuses half-way: a second row
        // with the key of the first user.
        const qsizetype at = text.indexOf(QStringLiteral("UNLOCK TABLES;"), text.indexOf(QStringLiteral("INSERT INTO `usr` VALUES")));
        text.insert(at, QStringLiteral("INSERT INTO `usr` VALUES (1,'again','','',NULL,NULL,NULL,NULL,'x',NULL,NULL,NULL,NULL,NULL,NULL);\n"));
    } else if (change == QLatin1String("thai-table")) {
        beforeClosing(QStringLiteral("CREATE TABLE `ผู้ป่วย` (`A` int) ENGINE=InnoDB;"));
    } else if (change == QLatin1String("long-row")) {
        // Two hundred ordinary rows come first, so the LOAD_FILE call sits far into one long
        // statement.
        beforeClosing(QStringLiteral("INSERT INTO `my` VALUES %1(1,LOAD_FILE('/etc/passwd'));")
                          .arg(QStringLiteral("(1,'x',2.5,NULL),").repeated(200)));
    }
    // Bytes that are no text, among them a terminal's escape and a lone
    // UTF-8 tail, then a statement's end.
    const QString path = change == QLatin1String("binary")
        ? writeVariant(QByteArray("\x89PNG\r\n\x1a\n\x00\x01IHDR\x1b[2J\xff\xfe\xb8", 21) + ";\n" + good.toUtf8())
        : writeVariant(text);
    // Any restore that returns normally fails the test.
    try {
        restoreDatabase(m_db->conn(), path);
        QFAIL("restored");
    } catch (const BackupFailed &e) {
        QVERIFY2(e.message().contains(says), qPrintable(e.message()));
        // load-fails is the only case whose message need not open with the rejected-file text,
        // since the server refuses that file only partway through loading.
        if (change != QLatin1String("load-fails"))
            QVERIFY2(e.message().startsWith(QStringLiteral("ไฟล์ที่เลือกใช้กู้คืนข้อมูลไม่ได้")), qPrintable(e.message()));
        // The reason, the file and one short line: nothing a screen cannot show.
        QVERIFY2(e.message().contains(QFileInfo(path).fileName()), qPrintable(e.message()));
        const QStringList lines = e.message().split(u'\n');
        // At most four lines of at most 140 characters each, all printable with no replacement
        // character, whatever bytes the file held.
        QVERIFY2(lines.size() <= 4, qPrintable(e.message()));
        for (const QString &line : lines) {
            QVERIFY2(line.size() <= 140, qPrintable(line));
            for (const QChar ch : line)
                QVERIFY2(ch.isPrint() && ch != QChar::ReplacementCharacter, qPrintable(line));
        }
    }
    // Every case, including the one that fails mid-load, must leave the live tables exactly as
    // they were.
    QCOMPARE(checksums(), before);
}

void TestBackupRestore::restoreRefusedOffHost()
{
    const QString path = backupDatabase(m_db->conn(), m_dir->path(), QDateTime::currentDateTime());
    m_db->conn().exec(QStringLiteral("update my set ADDRESS = 'ปัจจุบัน'"));
    const QString before = checksums();
    db::Connection c(QStringLiteral("offhost"));
    db::Target t = m_db->target();
    t.host = QStringLiteral("127.0.0.1");
    c.setTarget(t);
    c.connect();
    QVERIFY_THROWS_EXCEPTION(BackupFailed, restoreDatabase(c, path));
    QCOMPARE(checksums(), before);
}

namespace {
QString busyText(int n)
{
    // The refusal text, carrying the count of other connections to this database.
    return QStringLiteral("มีเครื่องอื่นเชื่อมต่อฐานข้อมูลอยู่ %1 เครื่อง กรุณาออกจากโปรแกรมที่เครื่องอื่นก่อน").arg(n);
}
} // namespace

void TestBackupRestore::restoreWaitsForOtherDesks()
{
    const QString path = backupDatabase(m_db->conn(), m_dir->path(), QDateTime::currentDateTime());
    m_db->conn().exec(QStringLiteral("update my set ADDRESS = 'ปัจจุบัน'"));
    const QString before = checksums();
    // A connection to no database or another one is no desk of this one.
    db::Connection elsewhere(QStringLiteral("elsewhere"));
    elsewhere.setTarget(TestDatabase::serverTarget());
    elsewhere.connect();
    // With only that unrelated connection open, there is no refusal.
    QCOMPARE(otherDesksRefusal(m_db->conn()), QString());
    std::vector<std::unique_ptr<db::Connection>> desks;
    // With one desk and then two, the count in the message follows, and each refusal leaves both
    // the data and the desk's view unchanged.
    for (int n = 1; n <= 2; ++n) {
        desks.push_back(m_db->newConnection());
        QCOMPARE(otherDesksRefusal(m_db->conn()), busyText(n));
        try {
            restoreDatabase(m_db->conn(), path);
            QFAIL("restored");
        } catch (const BackupFailed &e) {
            QCOMPARE(e.message(), busyText(n));
        }
        QCOMPARE(checksums(), before);
        QCOMPARE(desks.back()->scalar(QStringLiteral("select ADDRESS from my")).toString(),
                 QStringLiteral("ปัจจุบัน"));
    }
    // Once they have left, it goes ahead.
    desks.clear();
    QTRY_COMPARE(otherConnections(m_db->conn()), 0);
    // After the refusals, the same file restores and the current address is replaced.
    restoreDatabase(m_db->conn(), path);
    QVERIFY(checksums() != before);
}

void TestBackupRestore::noLogInWhileRestoring()
{
    auto desk = m_db->newConnection();
    QCOMPARE(session::loginRefusal(*desk), QString());
    const QString refused = QStringLiteral("กำลังกู้คืนข้อมูลที่เครื่อง Server กรุณาเข้าใช้โปรแกรมเมื่อกู้คืนข้อมูลเสร็จแล้ว");
    {
        // While a RestoreLock is held on this connection, log-in from another connection is
        // refused.
        const RestoreLock lock(m_db->conn());
        QCOMPARE(session::loginRefusal(*desk), refused);
        QVERIFY(!session::restoreRunning(m_db->conn()));   // its own restore
        // A second connection cannot take the lock while it is held.
        QVERIFY_THROWS_EXCEPTION(BackupFailed, RestoreLock{*desk});
        { const RestoreLock nested(m_db->conn()); }
        QCOMPARE(session::loginRefusal(*desk), refused);
    }
    // The refusal ends when the outer lock goes out of scope.
    QCOMPARE(session::loginRefusal(*desk), QString());
    desk.reset();
    QTRY_COMPARE(otherConnections(m_db->conn()), 0);

    // A desk started while the restore runs cannot log in; afterwards it can.
    const QString path = backupDatabase(m_db->conn(), m_dir->path(), QDateTime::currentDateTime());
    QStringList during;
    // Only the first callback opens a late connection, records its refusal and waits until it is
    // gone, since a connection still counted would stop the restore.
    restoreDatabase(m_db->conn(), path, [&](int) {
        if (!during.isEmpty())
            return;
        auto late = m_db->newConnection();
        during << session::loginRefusal(*late);
        late.reset();
        QTRY_COMPARE(otherConnections(m_db->conn()), 0);
    });
    QCOMPARE(during, QStringList{refused});
    // After the restore, a new connection logs in without refusal.
    QCOMPARE(session::loginRefusal(*m_db->newConnection()), QString());
}

void TestBackupRestore::deskArrivingDuringLoadStopsTheSwap()
{
    const QString path = backupDatabase(m_db->conn(), m_dir->path(), QDateTime::currentDateTime());
    m_db->conn().exec(QStringLiteral("update my set ADDRESS = 'ปัจจุบัน'"));
    const QString before = checksums();
    // Past the first count: a desk that comes now stays connected.
    std::unique_ptr<db::Connection> late;
    try {
        restoreDatabase(m_db->conn(), path, [&](int p) {
            // The first progress call at 5 or more opens a connection kept to the end; the restore
            // then fails with the busy text for one desk, and the live tables stay.
            if (p >= 5 && !late)
                late = m_db->newConnection();
        });
        QFAIL("restored");
    } catch (const BackupFailed &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("กู้คืนข้อมูลไม่สำเร็จ")), qPrintable(e.message()));
        QVERIFY2(e.message().contains(busyText(1)), qPrintable(e.message()));
    }
    QVERIFY(late);
    QCOMPARE(checksums(), before);
}

void TestBackupRestore::stagingNames_data()
{
    QTest::addColumn<QString>("live");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("staging");
    // A staging name is the live name, then _rs or _ro, then one to six lower-case letters or
    // digits; a 60-character live name is cut so the whole is 64: 55 + 9 for _rsabcdef and 57 + 7
    // for _ro1a2b, while 56 + 9 = 65 is rejected.
    const QString l60(60, u'a');
    QTest::newRow("loaded tables") << "t_x" << "t_x_rs1a2b3c" << true;
    QTest::newRow("old tables") << "t_x" << "t_x_ro9" << true;
    QTest::newRow("the live database") << "t_x" << "t_x" << false;
    QTest::newRow("no suffix") << "t_x" << "t_x_rs" << false;
    QTest::newRow("capitals") << "t_x" << "t_x_rsABC" << false;
    QTest::newRow("suffix too long") << "t_x" << "t_x_rs1234567" << false;
    QTest::newRow("another database's") << "t_x" << "t_xy_rs1" << false;
    QTest::newRow("a staging name's staging") << "t_x" << "t_x_rs1_rs2" << false;
    QTest::newRow("a database beside it") << "t_x" << "t_x_keep" << false;
    QTest::newRow("long name, cut for six") << l60 << QString(55, u'a') + "_rsabcdef" << true;
    QTest::newRow("long name, cut for four") << l60 << QString(57, u'a') + "_ro1a2b" << true;
    QTest::newRow("long name, cut wrongly") << l60 << QString(56, u'a') + "_rsabcdef" << false;
}

void TestBackupRestore::stagingNames()
{
    QFETCH(QString, live);
    QFETCH(QString, name);
    QFETCH(bool, staging);
    QCOMPARE(isStagingName(live, name), staging);
}

void TestBackupRestore::deadStagingDropped_data()
{
    QTest::addColumn<bool>("restore");
    QTest::newRow("backup") << false;
    QTest::newRow("restore") << true;
}

void TestBackupRestore::deadStagingDropped()
{
    QFETCH(bool, restore);
    const QString path = backupDatabase(m_db->conn(), m_dir->path(), QDateTime(QDate(2026, 1, 1), QTime(1, 1, 1)));
    const QString live = m_db->name();
    // Left by restores that died, one still used by a connection, and one
    // that is not the program's.
    const QStringList made{live + "_keep", live + "_ro9", live + "_rs1a2b3c", live + "_rsq1"};
    // Drops the made databases on every exit from this function, even after a failed check, so
    // cleanup's leftover count reflects only what backup or restore left behind.
    const auto dropMade = qScopeGuard([&] {
        for (const QString &d : made)
            m_db->conn().tryExec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(d));
    });
    for (const QString &d : made)
        createDatabase(d);
    // The _ro9 copy holds a table, so it has to be dropped with its contents.
    m_db->conn().exec(QStringLiteral("CREATE TABLE `%1`.patience (ID int)").arg(live + "_ro9"));
    // A connection using the _rsq1 database keeps that database in use.
    db::Connection user(QStringLiteral("staging_user"));
    db::Target t = m_db->target();
    t.database = live + "_rsq1";
    user.setTarget(t);
    user.connect();
    if (restore)
        restoreDatabase(m_db->conn(), path);
    else
        backupDatabase(m_db->conn(), m_dir->path(), QDateTime::currentDateTime());
    // _keep does not fit the staging pattern and _rsq1 is in use, so both survive while _ro9 and
    // _rs1a2b3c are dropped.
    QCOMPARE(databasesLike(live + "_"), (QStringList{live + "_keep", live + "_rsq1"}));
    user.disconnect();
}

void TestBackupRestore::failureMessages_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("expected");   // after the reason
    const QString file = QStringLiteral("/x/Kavrin4_2026-12-09(14-05-03).sql");
    const QString fileLine = QStringLiteral("\nไฟล์ Kavrin4_2026-12-09(14-05-03).sql");
    const QString syntax = QStringLiteral(
        "ERROR 1064 (42000) at line 57: You have an error in your SQL syntax; check the manual that "
        "corresponds to your MariaDB server version for the right syntax to use");
    // Only the detail's first line is shown, cut to 117 characters plus three dots.
    QTest::newRow("long SQL error")
        << file << syntax + " near 'INSERT INTO `patience` VALUES " + QStringLiteral("(1,'สมชาย'),").repeated(300)
                       + "' at line 1\nmore"
        << fileLine + "\nรายละเอียด: " + syntax.left(117) + "...";
    // Leading blank lines are skipped; the first non-empty line is the one shown, and the lines
    // after it are dropped.
    QTest::newRow("several lines")
        << file << "\n\nERROR 2013 (HY000) at line 3: Lost connection\nmariadb: second\nthird"
        << fileLine + "\nรายละเอียด: ERROR 2013 (HY000) at line 3: Lost connection";
    // Each run of control bytes or invalid UTF-8 becomes one ?, the tab becomes a space, and the
    // trailing carriage return is dropped.
    QTest::newRow("binary bytes")
        << file << QString::fromUtf8(QByteArray("\0\1abc", 5) + "\x1b[2J\xff\xfe\t" + "ตาราง\r")
        << fileLine + "\nรายละเอียด: ?abc?[2J? ตาราง";
    // The direction override and the zero-width character are also shown as ?.
    QTest::newRow("direction marks") << file << QStringLiteral("abc\u202Edef\u200B")
        << fileLine + "\nรายละเอียด: abc?def?";
    QTest::newRow("Thai") << file << QStringLiteral("ตาราง patience ไม่ได้ถูกโหลด")
        << fileLine + "\nรายละเอียด: ตาราง patience ไม่ได้ถูกโหลด";
    // Without a detail, or with whitespace only, the message ends at the file line.
    QTest::newRow("no detail") << file << QString() << fileLine;
    QTest::newRow("blank detail") << file << QStringLiteral(" \n\t") << fileLine;
    // The file line shows only the last part of the path, with the newline and the escape each
    // replaced by ?.
    QTest::newRow("file name with control bytes") << QStringLiteral("/x/Kav\nrin\x1b") + QStringLiteral("4.sql") << QString()
        << QStringLiteral("\nไฟล์ Kav?rin?4.sql");
}

void TestBackupRestore::failureMessages()
{
    QFETCH(QString, fileName);
    QFETCH(QString, detail);
    QFETCH(QString, expected);
    const QString reason = QStringLiteral("กู้คืนข้อมูลไม่สำเร็จ ข้อมูลปัจจุบันยังอยู่ครบ ไม่มีการเปลี่ยนแปลง");
    // The reason comes first, then the file line, then the detail line when there is one.
    QCOMPARE(failureMessage(reason, fileName, detail), reason + expected);
}

// QTEST_MAIN builds a main that runs this test object; the moc include supplies the meta-object
// code for its Q_OBJECT class.
QTEST_MAIN(TestBackupRestore)
#include "tst_backuprestore.moc"
