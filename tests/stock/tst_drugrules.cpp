/*
 * Checks stock::drugrules against a live test database. It covers inserting, reading back,
 * updating and deleting drug rows, and receiving stock. It also covers the number-box parser with
 * its Thai refusal messages, the list-tab SQL with its filters and sorts, the captions, and the
 * pick-list files. TestDatabase is built once per run, and init empties the drug table before each
 * slot, so every test starts with no drugs. Several tests pass updateDrug a loaded and an edited
 * form; as the checks show, it writes only the boxes that differ and returns false when none do.
 */
#include "common/fieldcheck.h"
#include "common/itemsfile.h"
#include "stock/drugrules.h"
#include "support/testdb.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include <memory>

using namespace stock;

namespace {

// A form that passes requiredFilled, with stock 100, price 2 and buying price 0.5. Dates, type and
// reorder level are left empty.
DrugForm sampleForm(const QString &code = QStringLiteral("P500"))
{
    DrugForm f;
    f.code = code;
    f.nameTrade = QStringLiteral("พาราเซตามอล");
    f.nameChem = QStringLiteral("Tylenol");
    f.priceBuy = QStringLiteral("0.5");
    f.price = QStringLiteral("2");
    f.unit = QStringLiteral("เม็ด");
    f.num = QStringLiteral("100");
    return f;
}

// The column name is concatenated into the SQL, so only fixed names from this test may be passed.
// When no row has key id the result is an invalid QVariant; a NULL column also reads as null.
QVariant column(db::Connection &c, qint64 id, const QString &name)
{
    QSqlQuery q = c.run(QStringLiteral("select ") + name + QStringLiteral(" from drug where I = :i"),
                        {{QStringLiteral(":i"), id}});
    return q.next() ? q.value(0) : QVariant();
}

QList<qint64> listedIds(db::Connection &c, const ListStatement &s)
{
    QList<qint64> ids;
    QSqlQuery q = c.run(s.sql, s.params);
    while (q.next())
        ids << q.value(QStringLiteral("I")).toLongLong();
    return ids;
}

} // namespace

// The drug master's writes and the list tabs' statements, against the server.
class TestDrugRules : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    // Valid only between initTestCase and cleanupTestCase, while tdb holds the database.
    db::Connection &conn() { return tdb->conn(); }

private slots:
    void initTestCase() { tdb = std::make_unique<TestDatabase>(); }
    void cleanupTestCase() { tdb.reset(); }
    // Only drug is emptied here; the sell table is cleared by the one test that writes to it.
    void init() { conn().exec(QStringLiteral("delete from drug")); }

    void insertDates_data()
    {
        QTest::addColumn<bool>("withExp");
        QTest::addColumn<bool>("withMade");
        QTest::newRow("expiry only") << true << false;
        QTest::newRow("manufacturing only") << false << true;
        QTest::newRow("neither") << false << false;
        QTest::newRow("both") << true << true;
    }
    void insertDates()
    {
        QFETCH(bool, withExp);
        QFETCH(bool, withMade);
        DrugForm f = sampleForm();
        if (withExp)
            f.exp = QDate(2027, 3, 9);
        if (withMade)
            f.made = QDate(2025, 1, 2);
        // The false third argument is the plain save; saveAsNewStartsAtZero passes true for the
        // save-as-new path.
        const qint64 id = insertDrug(conn(), f, false);
        QVERIFY(id > 0);
        // Per these checks, the expiry date goes to EXP and the manufacturing date to BJCODE; each
        // stays NULL when its date is unset.
        QCOMPARE(column(conn(), id, "EXP").isNull(), !withExp);
        QCOMPARE(column(conn(), id, "BJCODE").isNull(), !withMade);
        if (withExp)
            QCOMPARE(column(conn(), id, "EXP").toDate(), QDate(2027, 3, 9));
        if (withMade)
            QCOMPARE(column(conn(), id, "BJCODE").toDate(), QDate(2025, 1, 2));
        QCOMPARE(column(conn(), id, "NUM").toLongLong(), 100);
        // Reading the row back through readDrug and formFromRow must give the same optional dates,
        // including unset ones.
        const DrugForm back = formFromRow(*readDrug(conn(), id));
        QCOMPARE(back.nameTrade, f.nameTrade);
        QCOMPARE(back.exp, f.exp);
        QCOMPARE(back.made, f.made);
    }

    void saveAsNewStartsAtZero()
    {
        // Every box empty still makes a row; numbers NULL, texts "", no dates.
        const qint64 empty = insertDrug(conn(), DrugForm{}, true);
        QCOMPARE(column(conn(), empty, "NUM").toLongLong(), 0);
        QVERIFY(column(conn(), empty, "PRICE").isNull());
        QVERIFY(column(conn(), empty, "NUMMIN").isNull());
        QCOMPARE(column(conn(), empty, "CODE").toString(), QString(""));
        QVERIFY(!column(conn(), empty, "CODE").isNull());
        QVERIFY(column(conn(), empty, "EXP").isNull());
        QCOMPARE(column(conn(), empty, "BJ").toString(), QStringLiteral("0"));
        // The figure shown belongs to the other drug: never copied.
        DrugForm f = sampleForm();
        f.num = QStringLiteral("5000");
        // On save-as-new the stock shown, 5000, belongs to the drug copied from and is stored as
        // 0, while the price (2) is copied.
        const qint64 copy = insertDrug(conn(), f, true);
        QCOMPARE(column(conn(), copy, "NUM").toLongLong(), 0);
        QCOMPARE(column(conn(), copy, "PRICE").toDouble(), 2.0);
    }

    void requiredBoxes()
    {
        // Price and stock are required, while type and reorder level may be empty; other boxes are
        // not probed here.
        QVERIFY(requiredFilled(sampleForm()));
        DrugForm f = sampleForm();
        f.price.clear();
        QVERIFY(!requiredFilled(f));
        f = sampleForm();
        f.num.clear();
        QVERIFY(!requiredFilled(f));
        f = sampleForm();
        f.type.clear();
        f.numMin.clear();
        QVERIFY(requiredFilled(f));
    }

    void refusedBoxes_data()
    {
        // numberRefusal true means the row expects NumberRefused; false means it expects
        // FieldRefused, for text that is too wide or not encodable.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numberRefusal");
        QTest::newRow("price with letters") << "price" << "12 บาท" << true;
        QTest::newRow("stock with comma") << "num" << "1,200" << true;
        QTest::newRow("price negative") << "price" << "-3" << true;
        QTest::newRow("stock fraction") << "num" << "1.5" << true;
        QTest::newRow("reorder letters") << "numMin" << "abc" << true;
        QTest::newRow("code too wide") << "code" << QString(21, QLatin1Char('A')) << false;
        // The euro sign has no TIS-620 code, so the name cannot be stored.
        QTest::newRow("name outside tis620") << "nameTrade" << QStringLiteral("ยา€") << false;
        QTest::newRow("unit too wide") << "unit" << QStringLiteral("กระป๋องใหญ่มาก") << false;
        QTest::newRow("unit too wide, cut in a syllable") << "unit" << QStringLiteral("กระป๋องใหญ่มากมาก") << false;
        QTest::newRow("code of 26") << "code" << QString(26, QLatin1Char('C')) << false;
        QTest::newRow("price to the tenth of a satang") << "price" << "12.345" << true;
        QTest::newRow("stock past the bound") << "num" << "2147483648" << true;
    }
    void refusedBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(bool, numberRefusal);
        DrugForm f = sampleForm();
        if (box == "price") f.price = text;
        else if (box == "num") f.num = text;
        else if (box == "numMin") f.numMin = text;
        else if (box == "code") f.code = text;
        else if (box == "nameTrade") f.nameTrade = text;
        else if (box == "unit") f.unit = text;
        // refused becomes true only when the exception caught is of the kind the row expects; no
        // throw, or the other kind, fails the test.
        bool refused = false;
        try {
            insertDrug(conn(), f, false);
        } catch (const NumberRefused &e) {
            refused = numberRefusal;
            // A NumberRefused message starts with the caption of one of the three number boxes,
            // followed by a colon.
            QVERIFY(e.message().startsWith(QStringLiteral("ราคาขายต่อหน่วย: "))
                    || e.message().startsWith(QStringLiteral("จำนวนที่มีอยู่: "))
                    || e.message().startsWith(QStringLiteral("จะสั่งซื้อเมื่อเหลือ: ")));
        } catch (const FieldRefused &) {
            refused = !numberRefusal;
        }
        QVERIFY(refused);
        // A refusal leaves no row behind.
        QCOMPARE(conn().scalar(QStringLiteral("select count(*) from drug")).toInt(), 0);
    }

    void quotesAndThaiAsTyped()
    {
        // Quotes, a backslash, a semicolon and the spaces around the address are all stored
        // exactly as given; a price with two decimals reads back as 12.34.
        DrugForm f = sampleForm(QStringLiteral("O'1"));
        f.nameChem = QStringLiteral("Dr. \"Best\" 'Tab' \\ ;");
        f.dealerAddr = QStringLiteral("  12/3 ถ.สุขุมวิท  ");
        f.price = QStringLiteral("12.34");
        const qint64 id = insertDrug(conn(), f, false);
        QCOMPARE(column(conn(), id, "CODE").toString(), f.code);
        QCOMPARE(column(conn(), id, "NAMECHEM").toString(), f.nameChem);
        QCOMPARE(column(conn(), id, "DEALERADDR").toString(), f.dealerAddr);
        QCOMPARE(column(conn(), id, "PRICE").toDouble(), 12.34);
    }

    // Every number box of the stock window by its one rule: what is wrong
    // is said in Thai, and what passes is stored exactly as typed.
    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("problem");
        QTest::addColumn<qint64>("value");
        // The enums go through the test data as int and are cast back in numbers().
        const int stockBox = int(NumberBox::Stock), received = int(NumberBox::Received),
                  price = int(NumberBox::Price), order = int(NumberBox::OrderQuantity);
        const int none = int(NumberProblem::None), nan = int(NumberProblem::NotANumber),
                  notWhole = int(NumberProblem::NotWhole), decimals = int(NumberProblem::TooManyDecimals),
                  below = int(NumberProblem::BelowZero), large = int(NumberProblem::TooLarge);
        // Twenty digits exceed even qint64. The nineteen-digit 1234567890123456789 fits in qint64
        // but is still past the order bound.
        const QString twenty = QStringLiteral("12345678901234567890"), nineteen = twenty.left(19);
        // A received amount is bounded to -9,999,999..9,999,999, so 2^31, the qint64 maximum and
        // longer numbers are all TooLarge.
        QTest::newRow("received 2147483648") << "2147483648" << received << large << qint64(0);
        QTest::newRow("received bigint max") << "9223372036854775807" << received << large << qint64(0);
        QTest::newRow("received past bigint") << "99999999999999999999999" << received << large << qint64(0);
        QTest::newRow("received fraction") << "1.5" << received << notWhole << qint64(0);
        // Received amounts may be negative, as corrections; U+2212 reads like an ASCII minus.
        QTest::newRow("received correction") << "-5" << received << none << qint64(-5);
        QTest::newRow("received typographic minus") << QStringLiteral("\u22125") << received << none << qint64(-5);
        QTest::newRow("received bound") << "9999999" << received << none << qint64(9999999);
        QTest::newRow("received past the bound") << "10000000" << received << large << qint64(0);
        QTest::newRow("received correction past the bound") << "-10000000" << received << large << qint64(0);
        QTest::newRow("received with a plus") << "+12" << received << none << qint64(12);
        // Blank text is no problem and reads as 0; the empty flag tells it apart from a typed 0.
        QTest::newRow("received empty") << "  " << received << none << qint64(0);
        QTest::newRow("received letters") << "abc" << received << nan << qint64(0);
        QTest::newRow("received exponent") << "1e5" << received << nan << qint64(0);
        QTest::newRow("received Thai digits") << QStringLiteral("๑๒") << received << nan << qint64(0);
        // Prices are held in hundredths: 12.340 gives 1234, .5 gives 50, 5. gives 500, and
        // 999999.99 gives 99999999. A third decimal is refused unless it is zero.
        QTest::newRow("price 12.345") << "12.345" << price << decimals << qint64(0);
        QTest::newRow("price 12.340") << "12.340" << price << none << qint64(1234);
        QTest::newRow("price -5") << "-5" << price << below << qint64(0);
        QTest::newRow("price typographic -5") << QStringLiteral("\u22125") << price << below << qint64(0);
        // Minus zero is not below zero, so the price reads as 0.
        QTest::newRow("price -0") << "-0" << price << none << qint64(0);
        QTest::newRow("price .5") << ".5" << price << none << qint64(50);
        QTest::newRow("price 5.") << "5." << price << none << qint64(500);
        QTest::newRow("price bound") << "999999.99" << price << none << qint64(99999999);
        QTest::newRow("price past the bound") << "1000000" << price << large << qint64(0);
        QTest::newRow("price 20 digits") << twenty << price << large << qint64(0);
        // A price reads as the record shows it; a count keeps digits only.
        QTest::newRow("price grouped") << "1,118.50" << price << none << qint64(111850);
        QTest::newRow("stock comma") << "1,200" << stockBox << nan << qint64(0);
        QTest::newRow("price lone point") << "." << price << nan << qint64(0);
        QTest::newRow("price lone minus") << "-" << price << nan << qint64(0);
        QTest::newRow("stock 1.5") << "1.5" << stockBox << notWhole << qint64(0);
        // A whole number written with a zero fraction, such as 1.0, reads as 1 in a count.
        QTest::newRow("stock 1.0") << "1.0" << stockBox << none << qint64(1);
        QTest::newRow("stock -1") << "-1" << stockBox << below << qint64(0);
        QTest::newRow("stock 2147483648") << "2147483648" << stockBox << large << qint64(0);
        // Leading zeros do not count toward the size limit; the value is 12.
        QTest::newRow("stock leading zeros") << "000000000000000000000012" << stockBox << none << qint64(12);
        QTest::newRow("order 20 digits") << twenty << order << large << qint64(0);
        QTest::newRow("order 19 digits") << nineteen << order << large << qint64(0);
        QTest::newRow("order 1.5") << "1.5" << order << notWhole << qint64(0);
        QTest::newRow("order 0") << "0" << order << none << qint64(0);
        QTest::newRow("order bound") << "9999" << order << none << qint64(9999);
        QTest::newRow("order past the bound") << "10000" << order << large << qint64(0);
        QTest::newRow("order empty") << "" << order << none << qint64(0);
    }
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(int, box);
        QFETCH(int, problem);
        QFETCH(qint64, value);
        const NumberRead r = readNumber(text, NumberBox(box));
        QCOMPARE(int(r.problem), problem);
        QCOMPARE(r.value, value);
        // The empty flag is set exactly when the text is blank after trimming.
        QCOMPARE(r.empty, text.trimmed().isEmpty());
        const QString refusal = numberRefusal(QStringLiteral("ช่อง"), text, NumberBox(box));
        // numberRefusal gives an empty string exactly when readNumber finds no problem.
        QCOMPARE(refusal.isEmpty(), problem == int(NumberProblem::None));
    }

    // The messages say what is wrong, naming the box.
    void numberMessages_data()
    {
        // Each message is the box caption, a colon and the problem. Bounds are written with
        // thousands separators, and a received amount states its signed range.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a number") << "abc" << int(NumberBox::Price) << "ช่อง: กรุณาใส่ค่าที่เป็นตัวเลข";
        QTest::newRow("not whole") << "1.5" << int(NumberBox::OrderQuantity) << "ช่อง: ต้องเป็นจำนวนเต็ม";
        QTest::newRow("decimals") << "12.345" << int(NumberBox::Price) << "ช่อง: ใส่ทศนิยมได้ไม่เกิน 2 ตำแหน่ง";
        QTest::newRow("below zero") << QStringLiteral("\u22125") << int(NumberBox::Price) << "ช่อง: ต้องไม่ติดลบ";
        QTest::newRow("too large") << "2147483648" << int(NumberBox::Stock) << "ช่อง: ต้องไม่เกิน 9,999,999";
        QTest::newRow("price too large") << "1000000" << int(NumberBox::Price) << "ช่อง: ต้องไม่เกิน 999,999.99";
        QTest::newRow("received too large")
            << "9223372036854775807" << int(NumberBox::Received)
            << "ช่อง: ต้องอยู่ระหว่าง -9,999,999 ถึง 9,999,999";
    }
    void numberMessages()
    {
        QFETCH(QString, text);
        QFETCH(int, box);
        QFETCH(QString, message);
        QCOMPARE(numberRefusal(QStringLiteral("ช่อง"), text, NumberBox(box)), message);
    }

    // A figure stored past a bound elsewhere does not block a change of
    // another box; typed into a box, it is refused.
    void updateChecksWhatItWrites()
    {
        const qint64 id = insertDrug(conn(), sampleForm(), false);
        // Writes a price with three decimals and a reorder level past 2^31 straight to the table,
        // bypassing the number rules.
        conn().exec(QStringLiteral("update drug set PRICE = 12.345, NUMMIN = 2147483648 where I = :i"),
                    {{":i", id}});
        const DrugForm loaded = formFromRow(*readDrug(conn(), id));
        DrugForm edited = loaded;
        edited.nameChem = QStringLiteral("Tylenol 500");
        // Changing only the generic name succeeds, because the out-of-range price and reorder
        // level are not among the boxes that differ.
        QVERIFY(updateDrug(conn(), id, loaded, edited));
        QCOMPARE(column(conn(), id, "NAMECHEM").toString(), edited.nameChem);
        QCOMPARE(column(conn(), id, "PRICE").toDouble(), 12.345);
        edited = loaded;
        edited.price = QStringLiteral("12.346");
        // Changing the price itself puts it under the rule, so 12.346 is refused and the stored
        // 12.345 stays.
        QVERIFY_THROWS_EXCEPTION(NumberRefused, updateDrug(conn(), id, loaded, edited));
        QCOMPARE(column(conn(), id, "PRICE").toDouble(), 12.345);
    }

    // The delete question counts the drug lines that name the drug: by its
    // key, and older lines without a key by its code; nothing else.
    void deleteQuestionCountsDispensedLines()
    {
        const qint64 id = insertDrug(conn(), sampleForm(QStringLiteral("P500")), false);
        const qint64 other = insertDrug(conn(), sampleForm(QStringLiteral("Q1")), false);
        conn().exec(QStringLiteral("delete from sell"));
        // Inserts one sell line with the given TYPE, CODE and DRUGI key.
        auto line = [&](int type, const QString &code, const QVariant &drugKey) {
            conn().exec(QStringLiteral("insert into sell (TYPE, CODE, NAME, QUANTITY, DRUGI) "
                                       "values (:t, :c, 'x', 1, :d)"),
                        {{":t", type}, {":c", code}, {":d", drugKey}});
        };
        // A null QVariant of type LongLong binds NULL to DRUGI, standing for a line without a key.
        const QVariant noKey{QMetaType(QMetaType::LongLong)};
        line(1, "P500", id);
        line(1, "P500", id);
        line(1, "P500", noKey);     // written before the key was kept
        line(0, "P500", noKey);     // a lab line with the same text
        line(1, "Q1", other);
        line(1, "P500", other);     // the key says another drug
        // id counts 3: two lines keyed to it and the keyless TYPE 1 line with code P500. The TYPE
        // 0 line and the P500 line keyed to other are excluded, so other counts 2.
        QCOMPARE(dispensedLineCount(conn(), id), qint64(3));
        QCOMPARE(dispensedLineCount(conn(), other), qint64(2));
        // Key 0 matches no line.
        QCOMPARE(dispensedLineCount(conn(), 0), qint64(0));
        // With no lines the question is kDeleteQuestion, a newline, then the drug label; with
        // lines it also states their count.
        QCOMPARE(deleteQuestion(QStringLiteral("P500 พาราเซตามอล"), 0),
                 kDeleteQuestion + QStringLiteral("\nP500 พาราเซตามอล"));
        QVERIFY(deleteQuestion(QStringLiteral("P500 พาราเซตามอล"), 3)
                    .contains(QStringLiteral("มีรายการจ่ายยา 3 รายการ")));
        // Removes the sell lines so no other test sees them.
        conn().exec(QStringLiteral("delete from sell"));
    }

    void receiving_data()
    {
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<qint64>("stock");
        QTest::addColumn<QString>("refusal");
        // Stock starts at 100 from sampleForm, and each amount in the list is received in turn.
        QTest::newRow("100 + 12") << QStringList{"12"} << qint64(112) << QString();
        QTest::newRow("then -5") << QStringList{"12", "-5"} << qint64(107) << QString();
        // An empty amount changes nothing and raises no message.
        QTest::newRow("then empty") << QStringList{"12", "-5", ""} << qint64(107) << QString();
        QTest::newRow("blanks around") << QStringList{" 12 "} << qint64(112) << QString();
        // -101 would take the stock below zero and is refused, leaving 100; exactly -100 is
        // allowed and leaves 0.
        QTest::newRow("below zero") << QStringList{"-101"} << qint64(100) << QStringLiteral("จำนวนยาที่มีในสต๊อกยามีไม่พอ");
        QTest::newRow("down to zero") << QStringList{"-100"} << qint64(0) << QString();
        QTest::newRow("fraction") << QStringList{"1.5"} << qint64(100) << QStringLiteral("จำนวนยาที่เพิ่ม: ต้องเป็นจำนวนเต็ม");
        QTest::newRow("past the int range") << QStringList{"2147483648"} << qint64(100)
                                            << QStringLiteral("จำนวนยาที่เพิ่ม: ต้องอยู่ระหว่าง");
        QTest::newRow("the bigint maximum") << QStringList{"9223372036854775807"} << qint64(100)
                                            << QStringLiteral("จำนวนยาที่เพิ่ม: ต้องอยู่ระหว่าง");
        QTest::newRow("typographic minus") << QStringList{QStringLiteral("\u22125")} << qint64(95) << QString();
        QTest::newRow("letters") << QStringList{"12x"} << qint64(100) << QStringLiteral("กรุณาใส่ค่าที่เป็นตัวเลข");
    }
    void receiving()
    {
        QFETCH(QStringList, amounts);
        QFETCH(qint64, stock);
        QFETCH(QString, refusal);
        const qint64 id = insertDrug(conn(), sampleForm(), false);
        // Another drug with the same code is never touched.
        const qint64 twin = insertDrug(conn(), sampleForm(), false);
        QString message;
        for (const QString &a : amounts) {
            try {
                // Only the last message is kept, and amounts after a refused one are still
                // applied.
                receiveStock(conn(), id, a);
            } catch (const AppError &e) {
                message = e.message();
            }
        }
        QCOMPARE(*storedStock(conn(), id), stock);
        QCOMPARE(*storedStock(conn(), twin), qint64(100));
        if (refusal.isEmpty())
            QVERIFY2(message.isEmpty(), qPrintable(message));
        else
            QVERIFY2(message.contains(refusal), qPrintable(message));
    }

    void receivingIntoNullStock()
    {
        DrugForm f = sampleForm();
        f.num.clear();
        const qint64 id = insertDrug(conn(), f, false);
        // A cleared stock box inserts a NULL NUM, and receiving 12 into it yields 12.
        QVERIFY(column(conn(), id, "NUM").isNull());
        QVERIFY(receiveStock(conn(), id, "12"));
        QCOMPARE(*storedStock(conn(), id), qint64(12));
    }

    void updateWhileAnotherDeskDispenses()
    {
        const qint64 id = insertDrug(conn(), sampleForm(), false);
        const qint64 other = insertDrug(conn(), sampleForm(QStringLiteral("X1")), false);
        const DrugForm loaded = formFromRow(*readDrug(conn(), id));
        // A second connection acting as another desk, changing the same row between the first
        // desk's load and save.
        auto desk2 = tdb->newConnection();
        QVERIFY(receiveStock(conn(), id, "12"));
        desk2->exec(QStringLiteral("update drug set NUM = NUM - 10, PRICE = 3 where I = :i"), {{":i", id}});
        DrugForm edited = loaded;
        edited.nameTrade = QStringLiteral("พาราเซตามอล 500");
        edited.num = QStringLiteral("999");  // the box may show an old figure
        QVERIFY(updateDrug(conn(), id, loaded, edited));
        // The stock is 100 + 12 - 10 = 102. The 999 in the edited form is not written, since
        // updateDrug does not take the stock from the form.
        QCOMPARE(*storedStock(conn(), id), qint64(102));
        QCOMPARE(column(conn(), id, "NAMETRADE").toString(), edited.nameTrade);
        // Only the changed box was written: the other desk's price stays.
        QCOMPARE(column(conn(), id, "PRICE").toDouble(), 3.0);
        // The other drug shares the original name and must not be renamed.
        QCOMPARE(column(conn(), other, "NAMETRADE").toString(), loaded.nameTrade);
        // Identical loaded and edited forms mean nothing to write, so updateDrug returns false.
        QVERIFY(!updateDrug(conn(), id, edited, edited));
    }

    void updateDatesAndFlag()
    {
        DrugForm f = sampleForm();
        f.exp = QDate(2027, 1, 1);
        f.made = QDate(2025, 1, 1);
        const qint64 id = insertDrug(conn(), f, false);
        // A BJ value other than '1' loads as not psychotropic.
        conn().exec(QStringLiteral("update drug set BJ = 'x' where I = :i"), {{":i", id}});
        const DrugForm loaded = formFromRow(*readDrug(conn(), id));
        QVERIFY(!loaded.psychotropic);
        DrugForm edited = loaded;
        // Emptying the expiry writes NULL, while the unchanged manufacturing date keeps its value.
        edited.exp.reset();   // display box emptied: no date, not a left-over one
        QVERIFY(updateDrug(conn(), id, loaded, edited));
        QVERIFY(column(conn(), id, "EXP").isNull());
        QCOMPARE(column(conn(), id, "BJCODE").toDate(), QDate(2025, 1, 1));
        // The save also rewrites BJ from 'x' to '0', the stored form of an unticked flag.
        QCOMPARE(column(conn(), id, "BJ").toString(), QStringLiteral("0"));
        edited = formFromRow(*readDrug(conn(), id));
        DrugForm ticked = edited;
        ticked.psychotropic = true;
        // Ticking the flag stores '1'.
        QVERIFY(updateDrug(conn(), id, edited, ticked));
        QCOMPARE(column(conn(), id, "BJ").toString(), QStringLiteral("1"));
    }

    void updateOfGoneDrug()
    {
        const qint64 id = insertDrug(conn(), sampleForm(), false);
        const DrugForm loaded = formFromRow(*readDrug(conn(), id));
        deleteDrug(conn(), id);
        DrugForm edited = loaded;
        edited.nameChem = QStringLiteral("B");
        // Updating or receiving into a deleted row throws AppError, and storedStock then gives an
        // empty result.
        QVERIFY_THROWS_EXCEPTION(AppError, updateDrug(conn(), id, loaded, edited));
        QVERIFY_THROWS_EXCEPTION(AppError, receiveStock(conn(), id, "5"));
        QVERIFY(!storedStock(conn(), id));
    }

    void insertAfterDeletesHasItsOwnKey()
    {
        const qint64 a = insertDrug(conn(), sampleForm(QStringLiteral("A")), false);
        const qint64 b = insertDrug(conn(), sampleForm(QStringLiteral("B")), false);
        const qint64 c = insertDrug(conn(), sampleForm(QStringLiteral("C")), false);
        deleteDrug(conn(), c);
        // Key 0, as from an empty list, deletes nothing, so three rows remain.
        deleteDrug(conn(), 0);  // an empty list's delete does nothing
        const qint64 d = insertDrug(conn(), sampleForm(QStringLiteral("D")), false);
        // The new key must differ from the keys of the rows still present.
        QVERIFY(d != a && d != b);
        QCOMPARE(column(conn(), d, "CODE").toString(), QStringLiteral("D"));
        QCOMPARE(conn().scalar(QStringLiteral("select count(*) from drug")).toInt(), 3);
    }

    void filters_data()
    {
        QTest::addColumn<QString>("num");
        QTest::addColumn<QString>("numMin");
        QTest::addColumn<int>("expDays");   // from today; 9999 = none
        QTest::addColumn<QString>("bj");
        // Each row lists the tabs, by letter, that must show the drug.
        QTest::addColumn<QString>("tabs");  // O to order, N near, E expired, P psychotropic
        // To order means stock strictly below the reorder level: equal is not listed, and a NULL
        // on either side is not listed.
        QTest::newRow("num = nummin") << "10" << "10" << 9999 << "0" << "";
        QTest::newRow("num = nummin - 1") << "9" << "10" << 9999 << "0" << "O";
        QTest::newRow("nummin null") << "0" << "" << 9999 << "0" << "";
        QTest::newRow("num null") << "" << "10" << 9999 << "0" << "";
        // Near expiry runs from today through today + 90 days inclusive; day 91 is outside, and
        // yesterday is expired.
        QTest::newRow("exp today") << "1" << "" << 0 << "0" << "N";
        QTest::newRow("exp +90") << "1" << "" << 90 << "0" << "N";
        QTest::newRow("exp +91") << "1" << "" << 91 << "0" << "";
        QTest::newRow("exp yesterday") << "1" << "" << -1 << "0" << "E";
        // Only BJ '1' is psychotropic; an empty BJ is not.
        QTest::newRow("bj 1") << "1" << "" << 9999 << "1" << "P";
        QTest::newRow("bj empty") << "1" << "" << 9999 << "" << "";
    }
    void filters()
    {
        QFETCH(QString, num);
        QFETCH(QString, numMin);
        QFETCH(int, expDays);
        QFETCH(QString, bj);
        QFETCH(QString, tabs);
        // Across a year end: the window runs 15 Nov 2026 .. 13 Feb 2027.
        const QDate today(2026, 11, 15);
        DrugForm f = sampleForm();
        f.num = num;
        f.numMin = numMin;
        if (expDays != 9999)
            f.exp = today.addDays(expDays);
        const qint64 id = insertDrug(conn(), f, false);
        // BJ is set straight in the table so that values like '' can be tried.
        conn().exec(QStringLiteral("update drug set BJ = :b where I = :i"), {{":b", bj}, {":i", id}});
        const QList<QPair<DrugTab, QChar>> all = {{DrugTab::ToOrder, 'O'}, {DrugTab::NearExpiry, 'N'},
                                                  {DrugTab::Expired, 'E'}, {DrugTab::Psychotropic, 'P'}};
        for (const auto &[tab, letter] : all) {
            // Membership must be the same under every sort, since sorting only reorders rows.
            for (DrugSort sort : {DrugSort::Stored, DrugSort::Code, DrugSort::Generic, DrugSort::Trade}) {
                const bool listed = listedIds(conn(), listStatement(tab, sort, today)).contains(id);
                QVERIFY2(listed == tabs.contains(letter), qPrintable(QString(letter)));
            }
        }
        // The All tab lists the drug whatever its figures.
        QVERIFY(listedIds(conn(), listStatement(DrugTab::All, DrugSort::Stored, today)).contains(id));
    }

    void dateWindowAcrossYearEnd()
    {
        const DateWindow w = nearExpiryWindow(QDate(2026, 11, 15));
        // The window runs from today to today + 90: 15 Nov 2026 plus 90 days is 13 Feb 2027, and 9
        // Dec 2026 gives 9 Mar 2027.
        QCOMPARE(w.first, QDate(2026, 11, 15));
        QCOMPARE(w.last, QDate(2027, 2, 13));
        QCOMPARE(nearExpiryWindow(QDate(2026, 12, 9)).last, QDate(2027, 3, 9));
    }

    void sorts()
    {
        const qint64 b = insertDrug(conn(), [] { auto f = sampleForm("B"); f.nameTrade = "ข"; f.nameChem = "Alpha"; return f; }(), false);
        const qint64 a = insertDrug(conn(), [] { auto f = sampleForm("A"); f.nameTrade = "ค"; f.nameChem = "Beta"; return f; }(), false);
        const qint64 c = insertDrug(conn(), [] { auto f = sampleForm("C"); f.nameTrade = "ก"; f.nameChem = "Gamma"; return f; }(), false);
        const QDate today = QDate::currentDate();
        // Stored keeps insertion order (B, A, C), and Code sorts by code (A, B, C).
        QCOMPARE(listedIds(conn(), listStatement(DrugTab::All, DrugSort::Stored, today)), (QList<qint64>{b, a, c}));
        QCOMPARE(listedIds(conn(), listStatement(DrugTab::All, DrugSort::Code, today)), (QList<qint64>{a, b, c}));
        // Per these checks, the Generic sort orders by NAMETRADE, so the Thai names ก, ข, ค give
        // c, b, a. The Trade sort orders by NAMECHEM, so Alpha, Beta, Gamma give b, a, c.
        QCOMPARE(listedIds(conn(), listStatement(DrugTab::All, DrugSort::Generic, today)), (QList<qint64>{c, b, a}));
        QCOMPARE(listedIds(conn(), listStatement(DrugTab::All, DrugSort::Trade, today)), (QList<qint64>{b, a, c}));
        QCOMPARE(sortColumn(DrugSort::Trade), QStringLiteral("NAMECHEM"));
    }

    void captions()
    {
        // prefixCountCaption uses single spaces around the count, while showCountCaption uses two
        // on each side.
        QCOMPARE(prefixCountCaption(kCountPrefix, 0), QStringLiteral("ยาทั้งหมด 0 รายการ"));
        QCOMPARE(prefixCountCaption(kCountPrefix, 25), QStringLiteral("ยาทั้งหมด 25 รายการ"));
        QCOMPARE(showCountCaption(3), QStringLiteral("ยาทั้งหมด  3  รายการ"));
        // The date shows the Thai month name and the Buddhist-era year, 2026 + 543 = 2569.
        QCOMPARE(displayDate(QDate(2026, 12, 9)), QStringLiteral("9 ธันวาคม 2569"));
    }

    void pickLists()
    {
        const auto names = pickListFileNames();
        QCOMPARE(names[0], QStringLiteral("ประเภทของยา.txt"));
        // Index 2 and index 3 map to the usage-line files numbered 2 and 3, as the trailing notes
        // record.
        QCOMPARE(names[2], QStringLiteral("การใช้ยา2.txt"));  // CB03, usage line 3
        QCOMPARE(names[3], QStringLiteral("การใช้ยา3.txt"));  // CB04, usage line 2
        QTemporaryDir dir;
        for (int i = 0; i < 5; ++i) {
            if (i == 2)
                continue;  // one missing
            // Each file written holds two lines, the second the same in every file; file 2 is
            // skipped.
            writeItemsFile(dir.filePath(names[i]), linesText({QStringLiteral("รายการ %1").arg(i), QStringLiteral("ก่อนนอน")}));
        }
        const PickLists p = readPickLists(dir.path());
        // A missing file gives exactly one error naming it and an empty entry, while the other
        // lists still load.
        QCOMPARE(p.errors.size(), 1);
        QVERIFY(p.errors.first().contains(names[2]));
        QVERIFY(!p.lists[2]);
        QCOMPARE(*p.lists[3], (QStringList{QStringLiteral("รายการ 3"), QStringLiteral("ก่อนนอน")}));
        QCOMPARE(p.lists[4]->size(), 2);
        // The installation's own files all load.
        const PickLists installed = readPickLists(TestDatabase::sourcePath(QStringLiteral("install/Items")));
        QVERIFY2(installed.errors.isEmpty(), qPrintable(installed.errors.join('\n')));
        for (const auto &l : installed.lists)
            QVERIFY(l && !l->isEmpty() && !l->first().isEmpty());
    }
};

// QTEST_GUILESS_MAIN runs these database-only tests without a widget application.
QTEST_GUILESS_MAIN(TestDrugRules)
#include "tst_drugrules.moc"
