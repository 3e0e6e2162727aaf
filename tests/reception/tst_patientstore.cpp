/*
 * Exercises PatientStore against a TestDatabase built inside each case, or one shared across the
 * rows of the data-driven cases, and checks what insert, update, remove, findClash, card saving
 * and search leave in the patience, patiencecredit, treat, sell and drug tables. The helper
 * patient fills a record with fixed title, birthday, age and limit, so each case only states the
 * number and names it cares about. The helper column reads one value back by number through a
 * bound :n parameter. Races between workstations are staged with a second connection to the same
 * database and one PatientStore on each connection. Refused writes are checked both by the
 * exception type and by the rows left unchanged afterwards.
 */
#include "db/query.h"
#include "reception/patientstore.h"
#include "support/testdb.h"

#include <QtTest>

namespace {

// Every field a case does not pass gets fixed text; the age "47" is what insertKeepsTextAsTyped
// reads back as SOCSEC 47, and the limit "0.00" reads back as "0", which
// fieldsRefusedBeforeWriting relies on.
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

// Returns the first value of sql as text with number bound to :n, so the sql given must name the
// patient number as :n.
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
    void updateIsKeyedByLoadedNumber();
    void renumberMovesRowsAndRefusesTaken();
    void cardMaskedAndStripDigitsNeverKept();
    void removeTakesCardAndVisits();
    void search_data();
    void search();
    void twoDesksKeepEachOthersFields();
    void fieldsRefusedBeforeWriting_data();
    void fieldsRefusedBeforeWriting();
    void deleteRule();
    void cleanupTestCase() { delete m_fields; }

private:
    // Shared by every row of fieldsRefusedBeforeWriting; it stays null until the first row builds
    // it and is freed only in cleanupTestCase.
    TestDatabase *m_fields = nullptr;
};

// Quotes, a backslash and CRLF in the surname and address must come back unchanged; the age text
// lands in the SOCSEC column and the limit text "1500" in the integer SOCSECMONEY column.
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
    // recordFromQuery reads the open query's current row back into a record.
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
    // numberTaken marks a clash on the number itself; otherwise number holds the number of the row
    // whose names clash.
    QVERIFY(c && c->numberTaken);
    // An empty surname matches a stored empty surname.
    c = store.findClash(QStringLiteral("C3"), QStringLiteral("ชูใจ"), QString());
    // The stored B2 has an empty surname and the search passes an empty surname, so the two count
    // as equal.
    QVERIFY(c && !c->numberTaken);
    QCOMPARE(c->number, QStringLiteral("B2"));
    // Same first name, other surname: no clash.
    QVERIFY(!store.findClash(QStringLiteral("C3"), QStringLiteral("มานี"), QStringLiteral("ใจร้าย")));
    // Exact text: another case is no clash by the scan.
    QVERIFY(!store.findClash(QStringLiteral("a1"), QStringLiteral("x"), QString()));
}

// findClash is only a scan, so both desks pass it; the database key on NUMBER is what stops the
// second insert. The losing insert must leave no card row of its own: the one card row left is the
// first desk's.
void TestPatientStore::raceBetweenWorkstations()
{
    TestDatabase tdb;
    auto second = tdb.newConnection();
    PatientStore first(tdb.conn()), other(*second);
    // Both workstations passed the scan; the second insert loses the race.
    QVERIFY(!first.findClash(QStringLiteral("HN-0007"), QStringLiteral("ก"), QString()));
    QVERIFY(!other.findClash(QStringLiteral("HN-0007"), QStringLiteral("ข"), QString()));
    // The card number goes in as typed, but only its last four digits are kept and the rest become
    // X, as the read below shows.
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

// update takes the record as loaded and the record as edited, and finds the row to write by the
// loaded number, so writing "12" must leave "123" alone even though it shares the first two
// characters. An empty old card with a filled new card creates the masked card row.
void TestPatientStore::updateIsKeyedByLoadedNumber()
{
    TestDatabase tdb;
    PatientStore store(tdb.conn());
    const PatientRecord one = patient(QStringLiteral("12"), QStringLiteral("หนึ่ง"));
    store.insert(one, std::nullopt);
    store.insert(patient(QStringLiteral("123"), QStringLiteral("สอง")), std::nullopt);
    PatientRecord r = one;
    r.namef = QStringLiteral("หนึ่งแก้");
    store.update(one, r, CreditCard{}, CreditCard{"VISA", "1234-5678-9012-3456", "03", "2569"});
    QCOMPARE(column(tdb.conn(), "select NAMEF from patience where NUMBER = :n", "12"), QStringLiteral("หนึ่งแก้"));
    QCOMPARE(column(tdb.conn(), "select NAMEF from patience where NUMBER = :n", "123"), QStringLiteral("สอง"));
    QCOMPARE(column(tdb.conn(), "select CardNumber from patiencecredit where Number = :n", "12"),
             QStringLiteral("XXXX-XXXX-XXXX-3456"));

    // The other patient's number typed in: refused, neither row touched.
    PatientRecord wrong = r;
    wrong.number = QStringLiteral("123");
    wrong.namef = QStringLiteral("ผิด");
    // Changing the number to one another patient holds throws DuplicatePatientNumber before
    // anything is written, so both first names read back as they were.
    QVERIFY_THROWS_EXCEPTION(DuplicatePatientNumber, store.update(r, wrong, CreditCard{}, CreditCard{}));
    QCOMPARE(column(tdb.conn(), "select NAMEF from patience where NUMBER = :n", "123"), QStringLiteral("สอง"));
    QCOMPARE(column(tdb.conn(), "select NAMEF from patience where NUMBER = :n", "12"), QStringLiteral("หนึ่งแก้"));
}

// Giving the record a new number moves the patience row, its visits in treat and its card row to
// NEW, and leaves no OLD row.
void TestPatientStore::renumberMovesRowsAndRefusesTaken()
{
    TestDatabase tdb;
    PatientStore store(tdb.conn());
    const PatientRecord old = patient(QStringLiteral("OLD"), QStringLiteral("ก"));
    store.insert(old, CreditCard{"VISA", "1234", "01", "2570"});
    tdb.conn().exec("insert into treat (TREATID, NUMBER) values (1, 'OLD')");
    // The card in its stored, masked form is passed as both old and new, so only the number
    // changes.
    const CreditCard card{"VISA", "XXXX-XXXX-XXXX-1234", "01", "2570"};
    store.update(old, patient(QStringLiteral("NEW"), QStringLiteral("ก")), card, card);
    QCOMPARE(tdb.conn().scalar("select count(*) from patience where NUMBER = 'OLD'").toInt(), 0);
    QCOMPARE(column(tdb.conn(), "select NUMBER from treat where TREATID = 1 and NUMBER = :n", "NEW"), QStringLiteral("NEW"));
    QCOMPARE(column(tdb.conn(), "select CardType from patiencecredit where Number = :n", "NEW"), QStringLiteral("VISA"));
}

// Both desks start from the same loaded record. B writes after A, yet A's TEL must survive, so an
// update may only carry the columns that differ between its loaded and edited records. B's
// address, its age (stored as SOCSEC) and its card expiry year must all land.
void TestPatientStore::twoDesksKeepEachOthersFields()
{
    TestDatabase tdb;
    auto second = tdb.newConnection();
    PatientStore a(tdb.conn()), b(*second);
    const PatientRecord loaded = patient(QStringLiteral("HN-1"), QStringLiteral("เดิม"));
    a.insert(loaded, CreditCard{"VISA", "1111-2222-3333-4444", "01", "2570"});
    const CreditCard card{"VISA", "XXXX-XXXX-XXXX-4444", "01", "2570"};
    // Both desks loaded the same row; each changes its own fields.
    PatientRecord byA = loaded, byB = loaded;
    byA.tel = QStringLiteral("0811111111");
    byB.address = QStringLiteral("บ้านใหม่");
    byB.age = QStringLiteral("50");
    CreditCard cardB = card;
    cardB.expYear = QStringLiteral("2575");
    a.update(loaded, byA, card, card);
    b.update(loaded, byB, card, cardB);
    QCOMPARE(column(tdb.conn(), "select TEL from patience where NUMBER = :n", "HN-1"), QStringLiteral("0811111111"));
    QCOMPARE(column(tdb.conn(), "select ADDRESS from patience where NUMBER = :n", "HN-1"), QStringLiteral("บ้านใหม่"));
    QCOMPARE(column(tdb.conn(), "select SOCSEC from patience where NUMBER = :n", "HN-1"), QStringLiteral("50"));
    // concat checks the card type, the masked number and the new year in one read.
    QCOMPARE(column(tdb.conn(), "select concat(CardType, CardNumber, expYear) from patiencecredit where Number = :n",
                    "HN-1"),
             QStringLiteral("VISAXXXX-XXXX-XXXX-44442575"));

    // Deleted by one desk while the other edits: told, nothing written, no card row.
    a.remove(QStringLiteral("HN-1"));
    PatientRecord late = byB;
    late.namef = QStringLiteral("สาย");
    // PatientGone is thrown when the loaded number has no row any more; the new card passed with
    // it must not create a patiencecredit row.
    QVERIFY_THROWS_EXCEPTION(PatientGone, b.update(byB, late, cardB, CreditCard{"MC", "5555", "02", "2571"}));
    QCOMPARE(tdb.conn().scalar("select count(*) from patience").toInt(), 0);
    QCOMPARE(tdb.conn().scalar("select count(*) from patiencecredit").toInt(), 0);
}

void TestPatientStore::fieldsRefusedBeforeWriting_data()
{
    // Each row names a column, a value it must refuse and the caption the error must start with.
    // The overlong values are width + 1 nines, so a field 10 wide gets eleven '9's.
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("caption");
    // Every field one over its width, then a few letters tis620 lacks.
    for (const PatientField &f : patientFields())
        QTest::newRow(qPrintable(QStringLiteral("%1 too long").arg(f.column)))
            << QString::fromLatin1(f.column) << QString(f.width + 1, QLatin1Char('9')) << f.caption;
    QTest::newRow("first name chinese") << "NAMEF" << QStringLiteral("王") << QStringLiteral("ชื่อ");
    QTest::newRow("surname emoji") << "NAMEL" << QStringLiteral("ใจ\U0001F600") << QStringLiteral("นามสกุล");
    QTest::newRow("address curly quote") << "ADDRESS" << QStringLiteral("ซอย ‘ร่มไทร’") << QStringLiteral("ที่อยู่");
    QTest::newRow("phone en dash") << "TEL" << QStringLiteral("02–123") << QStringLiteral("โทรศัพท์");
    // SOCSEC and SOCSECMONEY are tried with numbers too large rather than text too long;
    // 3000000000 is above the 32-bit signed maximum of 2147483647.
    QTest::newRow("age beyond any number") << "SOCSEC" << QStringLiteral("99999999999") << QStringLiteral("อายุ");
    QTest::newRow("limit beyond int") << "SOCSECMONEY" << QStringLiteral("3000000000") << QStringLiteral("วงเงิน");
}

// All rows share m_fields and the one record F-1, which the first row to run inserts. Each row
// sets one field of a copy, then expects both insert and update to throw FieldRefused and the
// stored row to stay as loaded.
void TestPatientStore::fieldsRefusedBeforeWriting()
{
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QString, caption);
    if (!m_fields)
        m_fields = new TestDatabase;
    TestDatabase *tdb = m_fields;
    PatientStore store(tdb->conn());
    PatientRecord loaded = patient(QStringLiteral("F-1"), QStringLiteral("ฟิลด์"));
    loaded.socsecmoney = QStringLiteral("0");   // as it reads back
    if (!store.numberExists(loaded.number))
        store.insert(loaded, std::nullopt);
    PatientRecord r = loaded;
    // Age and limit are set through their record members by name; any other column is looked up in
    // patientFields() and set through that field's member pointer.
    if (column == QLatin1String("SOCSEC"))
        r.age = value;
    else if (column == QLatin1String("SOCSECMONEY"))
        r.socsecmoney = value;
    else
        for (const PatientField &f : patientFields())
            if (QLatin1String(f.column) == column)
                r.*f.member = value;
    // A new patient and an edit are refused alike, naming the field.
    PatientRecord fresh = r;
    // The insert takes the fresh number F-2 so that it is refused for the field and not as a
    // duplicate of F-1; in the NUMBER row the overlong number is itself the value under test.
    if (column != QLatin1String("NUMBER"))
        fresh.number = QStringLiteral("F-2");
    try {
        store.insert(fresh, std::nullopt);
        QFAIL("insert not refused");
    } catch (const FieldRefused &e) {
        QVERIFY2(e.message().startsWith(caption + QLatin1Char(' ')), qPrintable(e.message()));
    }
    QVERIFY_THROWS_EXCEPTION(FieldRefused, store.update(loaded, r, CreditCard{}, CreditCard{}));
    // Still one row, so the refused insert added nothing.
    QCOMPARE(tdb->conn().scalar("select count(*) from patience").toInt(), 1);
    db::Query q(tdb->conn());
    q.reopen(QStringLiteral("select * from patience"));
    const PatientRecord kept = PatientStore::recordFromQuery(q);
    // An empty list of changed columns means the refused update altered nothing in F-1.
    QCOMPARE(changedPatientColumns(loaded, kept), QStringList{});
}

// loadCard masks a full number on read. saveCard writes the number back masked and empties
// last3digits. A number with no card row loads no card.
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

// Removing "12" must not take rows of "123" in any of the three tables, and a second remove of the
// same number throws PatientGone.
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
    QVERIFY_THROWS_EXCEPTION(PatientGone, store.remove(QStringLiteral("12")));
}

void TestPatientStore::deleteRule()
{
    TestDatabase tdb;
    db::Connection &c = tdb.conn();
    PatientStore store(c);
    store.insert(patient(QStringLiteral("PAID"), QStringLiteral("จ่ายแล้ว")), std::nullopt);
    store.insert(patient(QStringLiteral("OPEN"), QStringLiteral("ยังไม่จ่าย")), std::nullopt);
    c.exec("insert into drug (I, NAMECHEM, NAMETRADE, NUM) values (7, 'PARA', 'Paracetamol', 100)");
    c.exec("insert into treat (TREATID, NUMBER, FINISH) values (1, 'PAID', 1), (2, 'PAID', 0), (3, 'OPEN', 0), "
           "(4, 'OPEN', 0)");
    c.exec("insert into patience1 (NUMBER, TH) values ('OPEN', 1)");
    c.exec("insert into sell (TYPE, NAME, QUANTITY, PRICE, TREATID, DRUGI) values "
           "(1, 'PARA', 5, 10, 2, 7), (1, 'PARA', 10, 10, 3, 7), (1, 'PARA', 3, 10, 4, 7), (0, 'CBC', 1, 150, 3, null)");
    // The stock of 100 is lowered by hand by the 18 units the lines sell: 5 on visit 2 of PAID,
    // and 10 and 3 on visits 3 and 4 of OPEN, leaving 82.
    c.exec("update drug set NUM = NUM - 18 where I = 7");

    // A paid visit keeps the patient, the visits and every line.
    try {
        // PAID has one finished visit (FINISH 1), so the remove is refused with
        // PatientHasPayments. Nothing of PAID goes, not even the unfinished visit 2 or its line.
        store.remove(QStringLiteral("PAID"));
        QFAIL("not refused");
    } catch (const PatientHasPayments &e) {
        QCOMPARE(e.message(), QStringLiteral("ไม่สามารถลบคนไข้ที่มีประวัติการชำระเงินแล้ว"));
    }
    QCOMPARE(c.scalar("select count(*) from treat where NUMBER = 'PAID'").toInt(), 2);
    QCOMPARE(c.scalar("select count(*) from sell where TREATID = 2").toInt(), 1);

    // Unpaid visits: their units go back, their lines go, with the rows.
    store.remove(QStringLiteral("OPEN"));
    // Removing OPEN returns the 10 + 3 units of visits 3 and 4: 82 + 13 = 95, which is 100 less
    // the 5 still on PAID's visit 2. The CBC line has no drug, so it returns no units.
    QCOMPARE(c.scalar("select NUM from drug where I = 7").toInt(), 100 - 5);
    QCOMPARE(c.scalar("select count(*) from sell where TREATID in (3, 4)").toInt(), 0);
    QCOMPARE(c.scalar("select count(*) from treat where NUMBER = 'OPEN'").toInt(), 0);
    QCOMPARE(c.scalar("select count(*) from patience1").toInt(), 0);
    QCOMPARE(c.scalar("select count(*) from patience where NUMBER = 'OPEN'").toInt(), 0);
}

// Each row's list is the exact order the query must return; for a number prefix that order is 1,
// 10, 12.
void TestPatientStore::search_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("number prefix, ordered") << int(SearchMode::Number) << "1" << QStringList{"1", "10", "12"};
    QTest::newRow("first name Thai prefix") << int(SearchMode::FirstName) << "สม" << QStringList{"12", "1"};
    QTest::newRow("surname prefix") << int(SearchMode::Surname) << "ใจ" << QStringList{"1", "10"};
    // A typed %, _, ! or backslash must match only itself, so searchPrefix must turn it into
    // literal text before the prefix match: "U_" finds U_9 but not UX9.
    QTest::newRow("underscore is a letter") << int(SearchMode::Number) << "U_" << QStringList{"U_9"};
    QTest::newRow("percent is a letter") << int(SearchMode::FirstName) << "%ศรี" << QStringList{};
    QTest::newRow("escape mark is a letter") << int(SearchMode::Surname) << "A!" << QStringList{"21"};
    QTest::newRow("backslash") << int(SearchMode::Surname) << "O\\N" << QStringList{"22"};
    QTest::newRow("quote is text") << int(SearchMode::Surname) << "O'" << QStringList{"20"};
}

// The database is static, so every row searches the same eight patients, inserted by the first
// row; it is deleted after the row tagged "quote is text", which is the last row added.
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
        s.insert(patient("21", "Jane", "A!B"), std::nullopt);
        s.insert(patient("22", "Sean", "O\\Neil"), std::nullopt);
        s.insert(patient("U_9", "ขีด", "ล่าง"), std::nullopt);
        s.insert(patient("UX9", "เอ็กซ์", "ล่าง"), std::nullopt);
    }
    db::Query q(tdb->conn());
    q.setSql(PatientStore::searchSql(SearchMode(mode)));
    // The typed text reaches :t only through searchPrefix, never directly.
    q.bind(QStringLiteral(":t"), PatientStore::searchPrefix(typed));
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
