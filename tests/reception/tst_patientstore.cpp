#include "db/query.h"
#include "reception/patientstore.h"
#include "support/testdb.h"

#include <QtTest>

namespace {

PatientRecord patient(const QString &number, const QString &namef, const QString &namel = QString())
{
    PatientRecord r;
    r.number = number;
    r.namet = QStringLiteral("นาง");
    r.namef = namef;
    r.namel = namel;
    r.birthday = QStringLiteral("5/มีนาคม/2520");
    r.age = QStringLiteral("47");
    r.socsecmoney = QStringLiteral("0.00");
    return r;
}

QString column(db::Connection &c, const QString &sql, const QString &number)
{
    return c.scalar(sql, {{QStringLiteral(":n"), number}}).toString();
}

} // namespace

class TestPatientStore : public QObject
{
    Q_OBJECT
private slots:
    void insertKeepsTextAsTyped();
    void clashOrder();
    void raceBetweenWorkstations();
    void failedRecordingWritesNothing();
    void updateIsKeyedByLoadedNumber();
    void renumberMovesRowsAndRefusesTaken();
    void cardMaskedAndStripDigitsNeverKept();
    void removeTakesCardAndVisits();
    void search_data();
    void search();
};

void TestPatientStore::insertKeepsTextAsTyped()
{
    TestDatabase tdb;
    PatientStore store(tdb.conn());
    PatientRecord r = patient(QStringLiteral("HN-0001"), QStringLiteral("สมศรี"), QStringLiteral("O'Neil"));
    r.address = QStringLiteral("12 ถ.สุขุมวิท\r\nกรุงเทพ \\ 'x'");
    r.socsecmoney = QStringLiteral("1500");
    store.insert(r, std::nullopt);
    db::Query q(tdb.conn());
    q.setSql(QStringLiteral("select * from patience where NUMBER = :n"));
    q.bind(QStringLiteral(":n"), r.number);
    q.open();
    QCOMPARE(q.field("NAMEL").asString(), r.namel);
    QCOMPARE(q.field("ADDRESS").asString(), r.address);
    QCOMPARE(q.field("SOCSECMONEY").asInt64(), 1500);
    QCOMPARE(q.field("SOCSEC").asInt64(), 47);
    QCOMPARE(PatientStore::recordFromQuery(q).namef, r.namef);
    QCOMPARE(store.count(), 1);
}

void TestPatientStore::clashOrder()
{
    TestDatabase tdb;
    PatientStore store(tdb.conn());
    store.insert(patient(QStringLiteral("A1"), QStringLiteral("มานี"), QStringLiteral("ใจดี")), std::nullopt);
    store.insert(patient(QStringLiteral("B2"), QStringLiteral("ชูใจ")), std::nullopt);

    // A number taken wins over a name clash on a later row.
    auto c = store.findClash(QStringLiteral("A1"), QStringLiteral("ชูใจ"), QString());
    QVERIFY(c && c->numberTaken);
    // An empty surname matches a stored empty surname.
    c = store.findClash(QStringLiteral("C3"), QStringLiteral("ชูใจ"), QString());
    QVERIFY(c && !c->numberTaken);
    QCOMPARE(c->number, QStringLiteral("B2"));
    // Same first name, other surname: no clash.
    QVERIFY(!store.findClash(QStringLiteral("C3"), QStringLiteral("มานี"), QStringLiteral("ใจร้าย")));
    // Exact text: another case is no clash by the scan.
    QVERIFY(!store.findClash(QStringLiteral("a1"), QStringLiteral("x"), QString()));
}

void TestPatientStore::raceBetweenWorkstations()
{
    TestDatabase tdb;
    auto second = tdb.newConnection();
    PatientStore first(tdb.conn()), other(*second);
    // Both workstations passed the scan; the second insert loses the race.
    QVERIFY(!first.findClash(QStringLiteral("HN-0007"), QStringLiteral("ก"), QString()));
    QVERIFY(!other.findClash(QStringLiteral("HN-0007"), QStringLiteral("ข"), QString()));
    first.insert(patient(QStringLiteral("HN-0007"), QStringLiteral("ก")), CreditCard{"VISA", "1111-2222-3333-4444", "01", "2570"});
    QVERIFY_THROWS_EXCEPTION(DuplicatePatientNumber,
                             other.insert(patient(QStringLiteral("HN-0007"), QStringLiteral("ข")),
                                          CreditCard{"MC", "5555-6666-7777-8888", "02", "2571"}));
    QCOMPARE(first.count(), 1);
    QCOMPARE(column(tdb.conn(), "select NAMEF from patience where NUMBER = :n", "HN-0007"), QStringLiteral("ก"));
    QCOMPARE(column(tdb.conn(), "select CardNumber from patiencecredit where Number = :n", "HN-0007"),
             QStringLiteral("XXXX-XXXX-XXXX-4444"));
    // A number differing only in case is the same key to the database.
    QVERIFY_THROWS_EXCEPTION(DuplicatePatientNumber,
                             other.insert(patient(QStringLiteral("hn-0007"), QStringLiteral("ค")), std::nullopt));
}

void TestPatientStore::failedRecordingWritesNothing()
{
    TestDatabase tdb;
    PatientStore store(tdb.conn());
    QVERIFY_THROWS_EXCEPTION(AppError,
                             store.insert(patient(QStringLiteral("9"), QStringLiteral("ก")), CreditCard{},
                                          [] { throw AppError(QStringLiteral("t_num.txt")); }));
    QCOMPARE(store.count(), 0);
    QCOMPARE(tdb.conn().scalar("select count(*) from patiencecredit").toInt(), 0);
}

void TestPatientStore::updateIsKeyedByLoadedNumber()
{
    TestDatabase tdb;
    PatientStore store(tdb.conn());
    store.insert(patient(QStringLiteral("12"), QStringLiteral("หนึ่ง")), std::nullopt);
    store.insert(patient(QStringLiteral("123"), QStringLiteral("สอง")), std::nullopt);
    PatientRecord r = patient(QStringLiteral("12"), QStringLiteral("หนึ่งแก้"));
    store.update(QStringLiteral("12"), r, CreditCard{"VISA", "1234-5678-9012-3456", "03", "2569"});
    QCOMPARE(column(tdb.conn(), "select NAMEF from patience where NUMBER = :n", "12"), QStringLiteral("หนึ่งแก้"));
    QCOMPARE(column(tdb.conn(), "select NAMEF from patience where NUMBER = :n", "123"), QStringLiteral("สอง"));

    // The other patient's number typed in: refused, neither row touched.
    r.number = QStringLiteral("123");
    r.namef = QStringLiteral("ผิด");
    QVERIFY_THROWS_EXCEPTION(DuplicatePatientNumber, store.update(QStringLiteral("12"), r, std::nullopt));
    QCOMPARE(column(tdb.conn(), "select NAMEF from patience where NUMBER = :n", "123"), QStringLiteral("สอง"));
    QCOMPARE(column(tdb.conn(), "select NAMEF from patience where NUMBER = :n", "12"), QStringLiteral("หนึ่งแก้"));
}

void TestPatientStore::renumberMovesRowsAndRefusesTaken()
{
    TestDatabase tdb;
    PatientStore store(tdb.conn());
    store.insert(patient(QStringLiteral("OLD"), QStringLiteral("ก")), CreditCard{"VISA", "1234", "01", "2570"});
    tdb.conn().exec("insert into treat (TREATID, NUMBER) values (1, 'OLD')");
    store.update(QStringLiteral("OLD"), patient(QStringLiteral("NEW"), QStringLiteral("ก")), std::nullopt);
    QCOMPARE(tdb.conn().scalar("select count(*) from patience where NUMBER = 'OLD'").toInt(), 0);
    QCOMPARE(column(tdb.conn(), "select NUMBER from treat where TREATID = 1 and NUMBER = :n", "NEW"), QStringLiteral("NEW"));
    QCOMPARE(column(tdb.conn(), "select CardType from patiencecredit where Number = :n", "NEW"), QStringLiteral("VISA"));
}

void TestPatientStore::cardMaskedAndStripDigitsNeverKept()
{
    TestDatabase tdb;
    PatientStore store(tdb.conn());
    store.insert(patient(QStringLiteral("P1"), QStringLiteral("ก")), CreditCard{"VISA", "4111-1111-1111-1234", "12", "2570"});
    // A row left from older data with the strip digits: the next save clears them.
    tdb.conn().exec("update patiencecredit set last3digits = '999', CardNumber = '4111-1111-1111-1234'");
    QCOMPARE(store.loadCard(QStringLiteral("P1"))->cardNumber, QStringLiteral("XXXX-XXXX-XXXX-1234"));
    store.saveCard(QStringLiteral("P1"), *store.loadCard(QStringLiteral("P1")));
    QCOMPARE(column(tdb.conn(), "select CardNumber from patiencecredit where Number = :n", "P1"),
             QStringLiteral("XXXX-XXXX-XXXX-1234"));
    QCOMPARE(column(tdb.conn(), "select last3digits from patiencecredit where Number = :n", "P1"), QString());
    QVERIFY(!store.loadCard(QStringLiteral("P2")));
}

void TestPatientStore::removeTakesCardAndVisits()
{
    TestDatabase tdb;
    PatientStore store(tdb.conn());
    store.insert(patient(QStringLiteral("12"), QStringLiteral("ก")), CreditCard{"VISA", "1234", "01", "2570"});
    store.insert(patient(QStringLiteral("123"), QStringLiteral("ข")), CreditCard{"MC", "5678", "02", "2570"});
    tdb.conn().exec("insert into treat (TREATID, NUMBER) values (1, '12'), (2, '123')");
    store.remove(QStringLiteral("12"));
    QCOMPARE(tdb.conn().scalar("select group_concat(NUMBER) from patience").toString(), QStringLiteral("123"));
    QCOMPARE(tdb.conn().scalar("select group_concat(Number) from patiencecredit").toString(), QStringLiteral("123"));
    QCOMPARE(tdb.conn().scalar("select group_concat(NUMBER) from treat").toString(), QStringLiteral("123"));
}

void TestPatientStore::search_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("number prefix, ordered") << int(SearchMode::Number) << "1" << QStringList{"1", "10", "12"};
    QTest::newRow("first name Thai prefix") << int(SearchMode::FirstName) << "สม" << QStringList{"12", "1"};
    QTest::newRow("surname prefix") << int(SearchMode::Surname) << "ใจ" << QStringList{"1", "10"};
    QTest::newRow("underscore is a wildcard") << int(SearchMode::Number) << "1_" << QStringList{"10", "12"};
    QTest::newRow("percent is a wildcard") << int(SearchMode::FirstName) << "%ศรี" << QStringList{"1"};
    QTest::newRow("quote is text") << int(SearchMode::Surname) << "O'" << QStringList{"20"};
}

void TestPatientStore::search()
{
    QFETCH(int, mode);
    QFETCH(QString, typed);
    QFETCH(QStringList, numbers);
    static TestDatabase *tdb = nullptr;
    if (!tdb) {
        tdb = new TestDatabase;
        PatientStore s(tdb->conn());
        s.insert(patient("1", "สมศรี", "ใจดี"), std::nullopt);
        s.insert(patient("10", "มานะ", "ใจงาม"), std::nullopt);
        s.insert(patient("12", "สมชาย", "รักไทย"), std::nullopt);
        s.insert(patient("20", "John", "O'Neil"), std::nullopt);
    }
    db::Query q(tdb->conn());
    q.setSql(PatientStore::searchSql(SearchMode(mode)));
    q.bind(QStringLiteral(":t"), PatientStore::searchPattern(typed));
    q.open();
    QStringList got;
    for (q.first(); !q.eof(); q.next())
        got << q.field("number").asString();
    QCOMPARE(got, numbers);
    if (QTest::currentDataTag() == QByteArray("quote is text")) {
        delete tdb;
        tdb = nullptr;
    }
}

QTEST_GUILESS_MAIN(TestPatientStore)
#include "tst_patientstore.moc"
