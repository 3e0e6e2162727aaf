// The shared field check agrees with the server: what it lets through, a
// tis620 column of that width stores exactly; what it refuses, the server
// would refuse (or bend) too.
#include "common/fieldcheck.h"
#include "support/testdb.h"

#include <QtTest>

class TestFieldCheck : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void agreesWithServer_data();
    void agreesWithServer();
    void refusalNamesField();

private:
    // Created in initTestCase and deleted in cleanupTestCase, so one database and its table serve
    // every row of the data-driven test.
    TestDatabase *m_tdb = nullptr;
};

void TestFieldCheck::initTestCase()
{
    m_tdb = new TestDatabase;
    // A tis620 varchar(5) is the server side of the comparison; each row checks fieldRefusal with
    // width 5 against it.
    m_tdb->conn().exec(QStringLiteral("create table fieldcheck (c varchar(5)) character set tis620"));
}

void TestFieldCheck::cleanupTestCase()
{
    delete m_tdb;
}

void TestFieldCheck::agreesWithServer_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("storable");
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("thai at width") << QStringLiteral("สมศรี") << true;
    // Width counts each code point, stacked marks included: "น้ำใจดี" is seven characters, over
    // five, though it looks shorter on screen.
    QTest::newRow("stacked marks count each") << QStringLiteral("น้ำใจดี") << false;
    QTest::newRow("one over") << QStringLiteral("abcdef") << false;
    QTest::newRow("quote and backslash") << QStringLiteral("O'N\\l") << true;
    QTest::newRow("chinese") << QStringLiteral("王") << false;
    QTest::newRow("emoji") << QStringLiteral("a\U0001F600") << false;
    QTest::newRow("curly quote") << QStringLiteral("O’N") << false;
    QTest::newRow("en dash") << QStringLiteral("1–2") << false;
    QTest::newRow("no-break space") << QStringLiteral("a\u00A0b") << false;
    QTest::newRow("euro") << QStringLiteral("5€") << false;
    QTest::newRow("baht and thai digits") << QStringLiteral("๑๒฿") << true;
}

void TestFieldCheck::agreesWithServer()
{
    QFETCH(QString, text);
    QFETCH(bool, storable);
    QCOMPARE(fieldRefusal(QStringLiteral("ชื่อ"), text, 5).isEmpty(), storable);
    db::Connection &c = m_tdb->conn();
    // Empties the table first so the scalar select reads back only this row's value.
    c.exec(QStringLiteral("delete from fieldcheck"));
    bool stored = true;
    try {
        c.exec(QStringLiteral("insert into fieldcheck (c) values (:c)"), {{QStringLiteral(":c"), text}});
        // A value the server stores but changes counts as not stored, the same as one it rejects
        // with DbError.
        stored = c.scalar(QStringLiteral("select c from fieldcheck")).toString() == text;
    } catch (const db::DbError &) {
        stored = false;
    }
    QCOMPARE(stored, storable);
}

void TestFieldCheck::refusalNamesField()
{
    QCOMPARE(fieldRefusal(QStringLiteral("ที่อยู่"), QStringLiteral("a–b’"), 120),
             QStringLiteral("ที่อยู่ มีตัวอักษรที่บันทึกไม่ได้: –’"));
    QCOMPARE(fieldRefusal(QStringLiteral("ชื่อ"), QString(31, QLatin1Char('a')), 30),
             QStringLiteral("ชื่อ ยาวเกินไป (ไม่เกิน 30 ตัวอักษร)"));
    try {
        requireStorableField(QStringLiteral("ชื่อ"), QStringLiteral("王"), 30);
        QFAIL("not refused");
    } catch (const FieldRefused &e) {
        QVERIFY(e.message().startsWith(QStringLiteral("ชื่อ ")));
    }
    // A storable value must return without throwing; an exception here fails the test.
    requireStorableField(QStringLiteral("ชื่อ"), QStringLiteral("สมศรี"), 30);
    // The search side asks only about the letters, not the width.
    QVERIFY(storableText(QString(300, QLatin1Char('a'))));
    QVERIFY(!storableText(QStringLiteral("1–2")));
}

QTEST_MAIN(TestFieldCheck)
#include "tst_fieldcheck.moc"
