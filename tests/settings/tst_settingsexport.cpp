/*
 * Tests the settings file module directly against a test database. Export writes the my,
 * appointment and usr tables as sections of pipe-separated rows with CRLF line ends, encoded
 * through encodeWindows874; parse and importContents read such text back and replace the three
 * tables. init empties the tables and leaves one profile row, seed adds the rows most cases need,
 * and snapshot turns every row into text. With that text a case can show that an import restored
 * everything, or changed nothing. Refusal cases expect FileRefused from parse or import, or a
 * db::DbError from a refused insert, with the tables unchanged.
 */
#include "session/password.h"
#include "common/codepage.h"
#include "settings/settingsexport.h"
#include "support/testdb.h"

#include <QtTest>

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace settingsfile;

class TestSettingsExport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void proposedName();
    void exportBytes();
    void emptyTablesWriteNoRows();
    void roundTripKeepsEveryValue();
    void importTwiceIsImportOnce();
    void olderFileRead();
    void badFileChangesNothing_data();
    void badFileChangesNothing();
    void failingInsertChangesNothing();
    void unreadableFile();
    void staffRightReadAfresh();

private:
    void seed();
    QString snapshot();
    QString goodUserLine(int id, const QString &name, const QString &full, const QString &admin) const;

    // One database for the whole test; each case resets its rows in init.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Hash of a single password, shared by every seeded user and by goodUserLine, so the expected
    // export text can embed it.
    QString m_hash;
};

void TestSettingsExport::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    m_hash = password::hash(QStringLiteral("secret"));
}

// Each case starts from the installation's rows of the three tables.
void TestSettingsExport::init()
{
    db::Connection &c = m_db->conn();
    // Drops the trigger left by failingInsertChangesNothing, even if that case failed before
    // cleaning up, so later cases can insert user 3.
    c.exec(QStringLiteral("drop trigger if exists refuse_three"));
    c.exec(QStringLiteral("delete from my"));
    c.exec(QStringLiteral("delete from appointment"));
    c.exec(QStringLiteral("delete from usr"));
    // The profile row has a name and empty strings everywhere else.
    c.exec(QStringLiteral("insert into my (NAME, NAME_ENG, ADDRESS, PHONE, PIC, TIME_) "
                          "values ('คลินิกตัวอย่าง', '', '', '', '', '')"));
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestSettingsExport::cleanup()
{
    m_dir.reset();
}

// One profile row, two appointments (one with every awkward character, one
// with empty dates and times), two users (one without stamps).
void TestSettingsExport::seed()
{
    db::Connection &c = m_db->conn();
    // The SQL literal stores C:\logo.jpg, and the export writes the backslash doubled.
    c.exec(QStringLiteral("update my set NAME_ENG = 'Sample Clinic', PIC = 'C:\\\\logo.jpg'"));
    c.exec(QStringLiteral("insert into appointment values (5, 'HN-1', 'หมอ ก', '2026-12-09', '09:30:00', "
                          "'10:00:00', :p)"),
           {{QStringLiteral(":p"), QStringLiteral("ฟัน|ขูด\r\nบรรทัด 2 \\ O'Brien'); drop table usr; --")}});
    // NULL and empty values alike export as empty fields: "7|||||||".
    c.exec(QStringLiteral("insert into appointment values (7, '', '', NULL, NULL, NULL, '')"));
    // User 1 has login stamps and no logout stamps; user 3 is the other way round.
    c.exec(QStringLiteral("insert into usr values (1, 'admin', :h, '1111111111', 123, 1, NULL, NULL, "
                          "'ผู้ดูแล', NULL, NULL, '2026-12-01', '08:00:00', NULL, NULL)"),
           {{QStringLiteral(":h"), m_hash}});
    c.exec(QStringLiteral("insert into usr values (3, 'nurse', :h, '1111111000', 0, 0, 2, 3, "
                          "'พยาบาล', 4, 5, NULL, NULL, '2026-12-02', '17:05:09')"),
           {{QStringLiteral(":h"), m_hash}});
}

// Every row of the three tables, every column as text (NULL marked).
QString TestSettingsExport::snapshot()
{
    // NULL is written as <null> so that an import cannot turn NULL into an empty string unnoticed;
    // each table ends with "--".
    QString out;
    for (const char *sql : {"select * from my order by NAME, NAME_ENG",
                            "select * from appointment order by APPOINTMENTID",
                            "select * from usr order by USRID"}) {
        QSqlQuery q = m_db->conn().run(QString::fromLatin1(sql));
        while (q.next()) {
            for (int i = 0; i < q.record().count(); ++i)
                out += (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString()) + u'|';
            out += u'\n';
        }
        out += QStringLiteral("--\n");
    }
    return out;
}

QString TestSettingsExport::goodUserLine(int id, const QString &name, const QString &full,
                                         const QString &admin) const
{
    // Fifteen values, one for each usr column in seed's inserts, each followed by a separator, so
    // a correct line ends in "|".
    return QStringLiteral("%1|%2|%3|%4|0|0|||%5|||||||").arg(id).arg(name, m_hash, admin, full);
}

void TestSettingsExport::proposedName()
{
    // Day unpadded, month padded to two digits: 9 December gives 9-12-2026 and 31 January gives
    // 31-01-2027.
    QCOMPARE(proposedFileName(QDate(2026, 12, 9)), QStringLiteral("Tolvaro 9-12-2026.Hwq"));
    QCOMPARE(proposedFileName(QDate(2027, 1, 31)), QStringLiteral("Tolvaro 31-01-2027.Hwq"));
}

void TestSettingsExport::exportBytes()
{
    seed();
    const QString path = m_dir->filePath(QStringLiteral("out.Hwq"));
    {   // an older file of that name is replaced whole
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(5000, 'x'));
    }
    exportToFile(m_db->conn(), path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QString expected = QStringLiteral(
        "(my)\r\n"
        "คลินิกตัวอย่าง|Sample Clinic|||C:\\\\logo.jpg||\r\n"
        "(appointment)\r\n"
        "5|HN-1|หมอ ก|2026-12-09|09:30:00|10:00:00|ฟัน\\|ขูด\\r\\nบรรทัด 2 \\\\ O'Brien'); drop table usr; --|\r\n"
        "7|||||||\r\n"
        "(usr)\r\n"
        "1|admin|%1|1111111111|123|1|||ผู้ดูแล|||2026-12-01|08:00:00|||\r\n"
        "3|nurse|%1|1111111000|0|0|2|3|พยาบาล|4|5|||2026-12-02|17:05:09|\r\n"
        "(END)\r\n").arg(m_hash);
    // Compares bytes, so encoding, escaping, CRLF line ends and field order are all fixed.
    QCOMPARE(bytes, encodeWindows874(expected).bytes);
    // Only the hash is exported, never the password itself.
    QVERIFY(!bytes.contains("secret"));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The written file may be read and written by its owner only.
    QCOMPARE(st.st_mode & 0777, 0600u);
}

void TestSettingsExport::emptyTablesWriteNoRows()
{
    m_db->conn().exec(QStringLiteral("delete from my"));
    // Empty tables give the section headers only, with no placeholder rows.
    QCOMPARE(exportText(m_db->conn()), QStringLiteral("(my)\r\n(appointment)\r\n(usr)\r\n(END)\r\n"));
}

void TestSettingsExport::roundTripKeepsEveryValue()
{
    seed();
    const QString before = snapshot();
    const QString path = m_dir->filePath(QStringLiteral("t.Hwq"));
    exportToFile(m_db->conn(), path);
    // Another desk changes the three tables meanwhile.
    auto other = m_db->newConnection();
    other->exec(QStringLiteral("delete from usr where USRID = 3"));
    other->exec(QStringLiteral("delete from appointment where APPOINTMENTID = 5"));
    other->exec(QStringLiteral("insert into appointment (NUMBER) values ('X')"));
    other->exec(QStringLiteral("update my set ADDRESS = 'changed'"));
    QVERIFY(snapshot() != before);
    importContents(m_db->conn(), readFile(path));
    QCOMPARE(snapshot(), before);
    // The user brought back logs in with the same password.
    QVERIFY(password::verify(QStringLiteral("secret"),
                             other->scalar(QStringLiteral("select PASS from usr where USRID = 3")).toString()));
}

void TestSettingsExport::importTwiceIsImportOnce()
{
    seed();
    // A profile row without a name survives the delete: it must not double.
    m_db->conn().exec(QStringLiteral("insert into my values ('', 'no name', '', '', '', '')"));
    const QString before = snapshot();
    // Parses the export text directly, without writing a file.
    const Contents contents = parse(exportText(m_db->conn()));
    importContents(m_db->conn(), contents);
    // A second import of the same contents must leave the same rows, with no duplicates.
    importContents(m_db->conn(), contents);
    QCOMPARE(snapshot(), before);
}

void TestSettingsExport::olderFileRead()
{
    // An older export: a dummy row for the empty profile and appointment
    // tables, d/m/yyyy dates (one Buddhist-era), the midnight time for an
    // empty date, a plain-text password, and a row after "(END)".
    const QString text = QStringLiteral(
        "(my)\r\n"
        "||||||\r\n"
        "(appointment)\r\n"
        "0|||0:00:00|0:00:00|0:00:00||\r\n"
        "(usr)\r\n"
        "4|boss|pw1|1111111111|0|0|0|0|หัวหน้า|0|0|9/12/2026|8:05:00|0:00:00|0:00:00|\r\n"
        "6|clerk|pw2|1100000000|0|0|0|0|เสมียน|0|0|1/2/2569|13:00:00|0:00:00|0:00:00|\r\n"
        "(END)\r\n"
        "whatever|\r\n");
    // Placeholder rows are dropped and text after "(END)" is ignored, leaving the two user rows.
    const Contents contents = parse(text);
    QCOMPARE(contents.my.size(), 0);
    QCOMPARE(contents.appointments.size(), 0);
    QCOMPARE(contents.users.size(), 2);
    importContents(m_db->conn(), contents);
    QSqlQuery q = m_db->conn().run(QStringLiteral(
        "select USRID, PASS, LOGINDATE, LOGINTIME, LOGOUTDATE from usr order by USRID"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 4);
    // A plain-text password from an older file is stored in a form that password::verify accepts.
    QVERIFY(password::verify(QStringLiteral("pw1"), q.value(1).toString()));
    QCOMPARE(q.value(2).toDate(), QDate(2026, 12, 9));
    // "8:05:00" with an unpadded hour is read as 08:05.
    QCOMPARE(q.value(3).toTime(), QTime(8, 5));
    // The midnight time paired with an empty date becomes NULL.
    QVERIFY(q.value(4).isNull());
    QVERIFY(q.next());
    // 1/2/2569 is day 1, month 2, and 2569 − 543 gives 2026.
    QCOMPARE(q.value(2).toDate(), QDate(2026, 2, 1));
    QCOMPARE(m_db->conn().scalar(QStringLiteral("select count(*) from appointment")).toInt(), 0);
    // The named profile row goes; the file's dummy row is not added.
    QCOMPARE(m_db->conn().scalar(QStringLiteral("select count(*) from my")).toInt(), 0);
}

void TestSettingsExport::badFileChangesNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("says");
    const QString admin = goodUserLine(1, QStringLiteral("admin"), QStringLiteral("ผู้ดูแล"),
                                       QStringLiteral("1111111111"));
    const auto file = [&](const QString &my, const QString &ap, const QString &usr) {
        // Builds a whole file from the three sections' rows; the line counts below start at 1 with
        // "(my)".
        return QStringLiteral("(my)\r\n%1(appointment)\r\n%2(usr)\r\n%3(END)\r\n").arg(my, ap, usr);
    };
    const QString okMy = QStringLiteral("คลินิก||||||\r\n");
    const QString okAp = QStringLiteral("1|HN|หมอ|2026-12-09|09:00:00|09:30:00|ตรวจ|\r\n");
    const QString okUsr = admin + QStringLiteral("\r\n");
    QTest::newRow("wrong section line")
        << file(okMy, okAp, okUsr).replace(QStringLiteral("(appointment)"), QStringLiteral("(appointments)"))
        << QStringLiteral("บรรทัดที่ 3");
    QTest::newRow("missing first section") << file(okMy, okAp, okUsr).mid(6) << QStringLiteral("บรรทัดที่ 1");
    QTest::newRow("too few values")
        << file(okMy, QStringLiteral("1|HN|หมอ|2026-12-09|09:00:00|\r\n"), okUsr) << QStringLiteral("บรรทัดที่ 4");
    QTest::newRow("text after the last separator")
        << file(okMy, okAp, admin + QStringLiteral("x\r\n")) << QStringLiteral("บรรทัดที่ 6");
    QTest::newRow("bad date")
        << file(okMy, QStringLiteral("1|HN|หมอ|2026-02-30|09:00:00|09:30:00|ตรวจ|\r\n"), okUsr)
        << QStringLiteral("2026-02-30");
    QTest::newRow("bad time")
        << file(okMy, QStringLiteral("1|HN|หมอ|2026-02-03|24:00:00|09:30:00|ตรวจ|\r\n"), okUsr)
        << QStringLiteral("24:00:00");
    QTest::newRow("id not a number")
        << file(okMy, QStringLiteral("1x|HN|หมอ|2026-02-03|09:00:00|09:30:00|ตรวจ|\r\n"), okUsr)
        << QStringLiteral("บรรทัดที่ 4");
    QTest::newRow("duplicate USRID")
        << file(okMy, okAp, okUsr + goodUserLine(1, QStringLiteral("b"), QStringLiteral("บี"),
                                                 QStringLiteral("1100000000")) + QStringLiteral("\r\n"))
        << QStringLiteral("บรรทัดที่ 7");
    // ADMIN clashes with admin: log-in names are compared without regard to case.
    QTest::newRow("duplicate log-in name, other case")
        << file(okMy, okAp, okUsr + goodUserLine(2, QStringLiteral("ADMIN"), QStringLiteral("บี"),
                                                 QStringLiteral("1100000000")) + QStringLiteral("\r\n"))
        << QStringLiteral("บรรทัดที่ 7");
    // The only user lacks the eighth rights character, so no user keeps the staff right.
    QTest::newRow("no user keeps the staff right")
        << file(okMy, okAp, goodUserLine(1, QStringLiteral("a"), QStringLiteral("เอ"),
                                         QStringLiteral("1111111011")) + QStringLiteral("\r\n"))
        << QStringLiteral("บุคลากร");
    // A 21-character log-in name is refused at its line.
    QTest::newRow("log-in name too long")
        << file(okMy, okAp, goodUserLine(1, QString(21, u'a'), QStringLiteral("เอ"),
                                         QStringLiteral("1111111111")) + QStringLiteral("\r\n"))
        << QStringLiteral("บรรทัดที่ 6");
    QTest::newRow("letter the columns cannot hold")
        << file(QStringLiteral("คลินิก\u20AC||||||\r\n"), okAp, okUsr) << QStringLiteral("บรรทัดที่ 2");
    // chopped(7) removes "(END)\r\n", and the refusal mentions the missing end marker.
    QTest::newRow("truncated") << file(okMy, okAp, okUsr).chopped(7) << QStringLiteral("(END)");
}

void TestSettingsExport::badFileChangesNothing()
{
    QFETCH(QString, text);
    QFETCH(QString, says);
    seed();
    const QString before = snapshot();
    try {
        // The refusal may come from parse or from importContents; both throw FileRefused.
        importContents(m_db->conn(), parse(text));
        QFAIL("the file was taken");
    } catch (const FileRefused &e) {
        QVERIFY2(e.message().contains(says), qPrintable(e.message()));
    }
    QCOMPARE(snapshot(), before);
}

void TestSettingsExport::failingInsertChangesNothing()
{
    seed();
    const QString before = snapshot();
    // Contents are taken before the trigger exists, so the import is the only thing the trigger
    // refuses.
    const Contents contents = parse(exportText(m_db->conn()));
    // The server refuses the last user row: the deletes and the rows before
    // it must not stay.
    m_db->conn().exec(QStringLiteral("create trigger refuse_three before insert on usr for each row "
                                     "begin if new.USRID = 3 then signal sqlstate '45000' "
                                     "set message_text = 'refused'; end if; end"));
    // The database error propagates; the deletes and the user row inserted before user 3 must be
    // rolled back.
    QVERIFY_THROWS_EXCEPTION(db::DbError, importContents(m_db->conn(), contents));
    QCOMPARE(snapshot(), before);
}

void TestSettingsExport::unreadableFile()
{
    try {
        readFile(m_dir->filePath(QStringLiteral("missing.Hwq")));
        QFAIL("read a missing file");
    } catch (const FileRefused &e) {
        // The exact message, including its leading space, is compared.
        QCOMPARE(e.message(), QStringLiteral(" ไม่สามารถเปิดไฟล์ได้ กรุณาตรวจสอบอีกครั้ง"));
    }
}

void TestSettingsExport::staffRightReadAfresh()
{
    seed();
    QVERIFY(userHasStaffRight(m_db->conn(), 1));
    QVERIFY(!userHasStaffRight(m_db->conn(), 3));
    // A user id with no row has no staff right.
    QVERIFY(!userHasStaffRight(m_db->conn(), 99));
    // The change goes through another connection, and user 1 loses the right: the check reads the
    // row afresh each time rather than keeping an earlier answer.
    m_db->newConnection()->exec(QStringLiteral("update usr set ADMIN = '1111111' where USRID = 1"));
    QVERIFY(!userHasStaffRight(m_db->conn(), 1));
}

QTEST_MAIN(TestSettingsExport)
#include "tst_settingsexport.moc"
