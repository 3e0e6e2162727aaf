/*
 * Checks the doctor's desk rules that need no window against a fresh database: the queue query and
 * its search, re-reading the queue while keeping the selected row, loading the current visit with
 * its money labels, parsing typed amounts, the visit writes, the change tracker, the phrase and
 * ICD pickers and the hand-over files. Qt Test calls init before and cleanup after every slot and
 * every data row, so no slot sees another's rows. The helper methods insert patients (patience),
 * queue rows (patience1), visits (treat) and order lines (sell) with fixed values that the
 * comparisons later read back. Each data-driven slot takes its rows from the matching _data slot
 * through QFETCH or QTEST.
 */
#include "common/fieldcheck.h"
#include "common/itemsfile.h"
#include "db/query.h"
#include "examination/currentvisit.h"
#include "examination/doctorqueue.h"
#include "platform/paths.h"
#include "session/session.h"
#include "visit/examqueue.h"
#include "support/doctordesk.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include <memory>

using namespace visitpage;

// The doctor's desk rules that need no window: queue statement, search,
// re-read keeping the row, the visit loader, amounts, writes, pickers and
// the hand-over files.
class TestDoctorRules : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    // Valid only between init and cleanup; outside them tdb is null.
    db::Connection &conn() { return tdb->conn(); }

    // Fixes ADD5 and ADD6 (read back as the allergy and chronic warnings) and the address; the age
    // goes into SOCSEC, and a null QVariant leaves the patient without an age.
    void patient(const QString &hn, const QString &namef, const QString &namel, const QVariant &age = 45)
    {
        conn().exec("insert into patience (NUMBER, NAMET, NAMEF, NAMEL, SOCSEC, ADD5, ADD6, ADDRESS, IDENCARDNO) "
                    "values (:n, 'นาย', :f, :l, :a, 'เพนิซิลลิน', 'เบาหวาน', 'กรุงเทพ', '1234567890123')",
                    {{":n", hn}, {":f", namef}, {":l", namel}, {":a", age}});
    }
    // TH and STEP both take th, which orders the queue; TimeIn is fixed so the loader's timeIn can
    // be compared.
    void queue(const QString &hn, const QString &namef, const QString &namel, const QString &doctor, int th)
    {
        conn().exec("insert into patience1 (NUMBER, NAMET, NAMEF, NAMEL, DOCTORNAME, TH, STEP, TimeIn) "
                    "values (:n, 'นาย', :f, :l, :d, :th, :th, '09:15 น.')",
                    {{":n", hn}, {":f", namef}, {":l", namel}, {":d", doctor}, {":th", th}});
    }
    // Unset columns default to CREDIT 1, TOTAL2 0 and DISCOUNT 0; DAY1 '170', DAY2 '65' and
    // TREATDETAIL are fixed for the loader and writes slots to read back.
    qint64 visit(const QString &hn, const QVariantMap &cols = {})
    {
        conn().exec("insert into treat (NUMBER, NAMET, NAMEF, NAMEL, CREDIT, TOTAL2, DISCOUNT, DAY1, DAY2, "
                    "TREATDETAIL) values (:n, 'นาย', 'ชื่อ', 'สกุล', :c, :fee, :disc, '170', '65', 'ไข้')",
                    {{":n", hn}, {":c", cols.value("CREDIT", 1)}, {":fee", cols.value("TOTAL2", 0)},
                     {":disc", cols.value("DISCOUNT", 0)}});
        // The newest visit key is taken as max(TREATID), so two calls in a row give increasing
        // ids.
        return conn().scalar("select max(TREATID) from treat").toLongLong();
    }
    // PRICETOTAL is qty times price, e.g. 3 × 333.5 = 1000.5.
    void line(qint64 treatId, int type, qint64 qty, double price)
    {
        conn().exec("insert into sell (TYPE, NAME, QUANTITY, PRICE, PRICETOTAL, TREATID) "
                    "values (:t, 'x', :q, :p, :pt, :id)",
                    {{":t", type}, {":q", qty}, {":p", price}, {":pt", qty * price}, {":id", treatId}});
    }
    // Gives the whole treat row, so a load can be proven to change nothing in it.
    QVariantList treatRow(qint64 id) { return ::treatRow(conn(), id); }

private slots:
    void init() { tdb = std::make_unique<TestDatabase>(); }
    void cleanup() { tdb.reset(); }

    // A doctor's queue holds that doctor's rows plus the kNoDoctorName rows, ordered by TH: 10,
    // 20, 30 from TH 1, 2, 3 though inserted as 30, 10, 20. Row 50, whose doctor has a trailing
    // blank, matches no one, and a doctor name holding a quote still runs and finds only the
    // unassigned row.
    void queueFilterAndCount()
    {
        queue("30", "ค", "ค", "นพ.ปรีชา", 3);
        queue("10", "ก", "ก", "นพ.ปรีชา", 1);
        queue("20", "ข", "ข", kNoDoctorName, 2);
        queue("40", "ง", "ง", "พญ.วิไล", 4);
        queue("50", "จ", "จ", "นพ.ปรีชา ", 5);
        db::Query q(conn());
        for (const auto &[doctor, expected] :
             QList<QPair<QString, QStringList>>{{"นพ.ปรีชา", {"10", "20", "30"}},
                                               {"พญ.วิไล", {"20", "40"}},
                                               {"O'Neil", {"20"}}}) {
            q.reopen(doctorqueue::queueSql(), doctorqueue::queueParams(doctor));
            QStringList got;
            for (int i = 0; i < q.recordCount(); ++i)
                got << q.fieldAt(i, "NUMBER").asString();
            QCOMPARE(got, expected);
        }
        // The count is set into a fixed text, zero included.
        QCOMPARE(doctorqueue::countText(3), QStringLiteral("รายชื่อคนไข้ที่รอตรวจรักษา 3 รายชื่อ"));
        QCOMPARE(doctorqueue::countText(0), QStringLiteral("รายชื่อคนไข้ที่รอตรวจรักษา 0 รายชื่อ"));
    }

    // Selected key, change made to the table, and the key the cursor must land on afterwards.
    void reopenKeepsRowByExactKey_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("expected");
        QTest::newRow("still waiting, rows added before it") << "30" << "add-before" << "30";
        QTest::newRow("gone: first row") << "30" << "remove" << "05";
        // Key 12 is gone but 123 still starts with it: an exact match is required, so the cursor
        // falls back to the first row.
        QTest::newRow("12 gone, 123 waiting: first row, not 123") << "12" << "remove" << "05";
        QTest::newRow("nothing selected") << "" << "none" << "05";
    }
    void reopenKeepsRowByExactKey()
    {
        QFETCH(QString, selected);
        QFETCH(QString, change);
        QFETCH(QString, expected);
        // TH gives the order 10, 12, 123, 30; the rows 05 and 07 added later carry TH 1 and 2 and
        // so sort ahead of all of them.
        queue("10", "a", "a", "d", 10);
        queue("12", "b", "b", "d", 12);
        queue("123", "c", "c", "d", 13);
        queue("30", "e", "e", "d", 30);
        db::Query q(conn());
        q.reopen(doctorqueue::queueSql(), doctorqueue::queueParams("d"));
        // With nothing selected the query is reopened and the queue emptied, so after 05 is added
        // below it is the only row.
        if (selected.isEmpty())
            q.close(), q.open(), conn().exec("delete from patience1");
        else
            QVERIFY(q.locateExact("NUMBER", selected));
        if (change == "add-before" || selected.isEmpty())
            queue("05", "z", "z", "d", 1);
        if (change == "add-before")
            queue("07", "y", "y", "d", 2);
        if (change == "remove") {
            conn().exec("delete from patience1 where NUMBER = :n", {{":n", selected}});
            queue("05", "z", "z", "d", 1);
        }
        // reopenKeepingKey returns the key it ends on and leaves the cursor on that row; an old
        // key that is gone gives the first row.
        QCOMPARE(doctorqueue::reopenKeepingKey(q, "NUMBER"), expected);
        QCOMPARE(q.field("NUMBER").asString(), expected);
    }

    // Mode 0 searches the number, 1 the first name (a second word after blanks is a prefix of the
    // surname) and 2 the surname, all by prefix; 12 wins over 123 for "12" because it comes first
    // in the queue.
    void search_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");   // "" = stays on the first row
        QTest::newRow("number prefix") << 0 << "12" << "12";
        QTest::newRow("number longer prefix") << 0 << "123" << "123";
        QTest::newRow("number no match stays") << 0 << "9" << "";
        QTest::newRow("first name prefix") << 1 << "สม" << "12";
        QTest::newRow("first name, two blanks, part of surname") << 1 << "สม  ใจ" << "123";
        QTest::newRow("first name and trailing blank") << 1 << "สมหญิง " << "123";
        QTest::newRow("name mode is case-sensitive") << 1 << "john" << "";
        QTest::newRow("name mode exact case") << 1 << "John" << "30";
        QTest::newRow("surname prefix") << 2 << "ใจ" << "123";
        QTest::newRow("a % is a letter") << 2 << "%" << "";
    }
    void search()
    {
        QFETCH(int, mode);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        queue("10", "วิไล", "รักดี", "d", 1);
        queue("12", "สมชาย", "ดีมาก", "d", 2);
        queue("123", "สมหญิง", "ใจงาม", "d", 3);
        queue("30", "John", "Smith", "d", 4);
        db::Query q(conn());
        q.reopen(doctorqueue::queueSql(), doctorqueue::queueParams("d"));
        // A search without a match returns false and leaves the cursor on the first row, 10.
        const bool found = doctorqueue::locateSearch(q, doctorqueue::SearchMode(mode), text);
        QCOMPARE(found, !expected.isEmpty());
        QCOMPARE(q.field("NUMBER").asString(), expected.isEmpty() ? QStringLiteral("10") : expected);
        // An empty search text gives no search condition.
        QVERIFY(!doctorqueue::queueSearch(doctorqueue::SearchMode(mode), QString()));
    }

    // The order lines below sum to 1,000.50 + 200 + 34 = 1,234.50 baht; the total adds the fee and
    // subtracts the discount, e.g. 1,234.50 + 100 - 20 = 1,314.50. The age part shows only for a
    // positive age, and credit 7 gives an empty payer line.
    void loader_data()
    {
        QTest::addColumn<QVariant>("age");
        QTest::addColumn<int>("credit");
        QTest::addColumn<int>("fee");
        QTest::addColumn<int>("discount");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("feeShown");
        QTest::addColumn<QString>("discountShown");
        QTest::addColumn<QString>("total");
        const QString name = QStringLiteral("นายสมชาย   ดีมาก");
        QTest::newRow("age 45, cash") << QVariant(45) << 1 << 100 << 20 << name + "   : อายุ 45 ปี :   คนไข้ชำระเงินสด"
                                      << "100" << "20" << "รวมเงิน 1,314.50 บาท";
        QTest::newRow("age 0: no age part") << QVariant(0) << 2 << 0 << 0 << name + "   คนไข้ประกันสังคม"
                                            << "" << "" << "รวมเงิน 1,234.50 บาท";
        QTest::newRow("no age") << QVariant() << 4 << 0 << 0 << name + "   คนไข้บัตรเครดิต" << "" << ""
                                << "รวมเงิน 1,234.50 บาท";
        QTest::newRow("credit 3 without 30 baht") << QVariant(45) << 3 << 0 << 0
                                                  << name + "   : อายุ 45 ปี :   คนไข้ประกันสุขภาพ" << "" << ""
                                                  << "รวมเงิน 1,234.50 บาท";
        QTest::newRow("credit 7: empty line") << QVariant(45) << 7 << 0 << 0 << "" << "" << ""
                                              << "รวมเงิน 1,234.50 บาท";
        // A discount without a fee shows as stored; the total is what the
        // cashier bills, discount included.
        QTest::newRow("fee 0 with discount 50") << QVariant(45) << 1 << 0 << 50
                                                << name + "   : อายุ 45 ปี :   คนไข้ชำระเงินสด" << "" << "50"
                                                << "รวมเงิน 1,184.50 บาท";
    }
    void loader()
    {
        QFETCH(QVariant, age);
        QFETCH(int, credit);
        QFETCH(int, fee);
        QFETCH(int, discount);
        patient("12", "สมชาย", "ดีมาก", age);
        queue("12", "สมชาย", "ดีมาก", "นพ.ปรีชา", 7);
        // The older visit has CREDIT 2 and a fee of 999, so picking it instead of the newest visit
        // would change every compared value.
        const qint64 old = visit("12", {{"CREDIT", 2}, {"TOTAL2", 999}});
        const qint64 id = visit("12", {{"CREDIT", credit}, {"TOTAL2", fee}, {"DISCOUNT", discount}});
        QVERIFY(id > old);
        // Type 1 sums as drugs (3 × 333.5), type 0 as lab (200) and type 2 as other (2 × 17 = 34).
        line(id, 1, 3, 333.5);      // 1,000.50
        line(id, 0, 1, 200);
        line(id, 2, 2, 17);
        // A line of the older visit: its 5,000 must not reach any of the sums.
        line(old, 1, 1, 5000);      // another visit's line
        const QVariantList before = treatRow(id);
        const LoadedVisit v = loadCurrentVisit(conn(), "12");
        // Loading only reads; the visit row is unchanged.
        QCOMPARE(treatRow(id), before);
        QCOMPARE(v.treatId, id);
        QCOMPARE(v.th, 7);
        QCOMPARE(v.queueDoctor, QStringLiteral("นพ.ปรีชา"));
        QCOMPARE(v.timeIn, QStringLiteral("09:15 น."));
        QCOMPARE(v.address, QStringLiteral("กรุงเทพ"));
        QCOMPARE(v.allergy, QStringLiteral("เพนิซิลลิน"));
        QCOMPARE(v.days.value(0), QStringLiteral("170"));
        QCOMPARE(v.notes.value(0), QStringLiteral("ไข้"));
        QCOMPARE(drugLabel(v.drugSatang), QStringLiteral("ค่ายา 1,000.50 บาท"));
        QCOMPARE(labLabel(v.labSatang), QStringLiteral("ค่าแล็บ 200.00 บาท"));
        QCOMPARE(otherLabel(v.otherSatang), QStringLiteral("ค่าหัตถการและอื่นๆ 34.00 บาท"));
        QTEST(payerLine(v.namet, v.namef, v.namel, v.ageText, v.credit), "line");
        QTEST(shownFee(v), "feeShown");
        QTEST(shownDiscount(v), "discountShown");
        QTEST(totalLabel(totalSatang(v.orderSatang(), v.feeBaht, v.discountBaht)), "total");
        // Credit 1 to 4 maps to payer index 0 to 3; any other credit maps to 0.
        QCOMPARE(payerIndex(v.credit), credit >= 1 && credit <= 4 ? credit - 1 : 0);
    }

    // A patient without a visit loads as no visit, a zero order sum and an empty payer line; once
    // a visit exists but the queue row does not, the names come from the visit and th is 0.
    void loaderWithoutVisitOrQueueRow()
    {
        patient("12", "สมชาย", "ดีมาก");
        LoadedVisit v = loadCurrentVisit(conn(), "12");
        QVERIFY(!v.hasVisit());
        QCOMPARE(v.orderSatang(), 0);
        QCOMPARE(payerLine(v.namet, v.namef, v.namel, v.ageText, v.credit), QString());
        // Left the queue: the names come from the visit.
        visit("12");
        v = loadCurrentVisit(conn(), "12");
        QCOMPARE(v.namef, QStringLiteral("ชื่อ"));
        QCOMPARE(v.th, 0);
    }

    // typed is the text entered, kept what the field keeps, refused whether characters were
    // dropped, baht the whole baht to store.
    void amounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<qint64>("baht");   // -1: nothing to store
        QTest::newRow("whole") << "120" << "120" << false << qint64(120);
        // Half a baht rounds up: 120.50 stores 121, while 120.49 stores 120.
        QTest::newRow("half rounds away from zero") << "120.50" << "120.50" << false << qint64(121);
        QTest::newRow("below half") << "120.49" << "120.49" << false << qint64(120);
        QTest::newRow("empty is 0") << "" << "" << false << qint64(0);
        QTest::newRow("1a drops the letter") << "1a" << "1" << true << qint64(1);
        QTest::newRow("Thai and minus dropped") << "-1ก2" << "12" << true << qint64(12);
        // Two points make no number, so nothing is stored and the text is kept as typed.
        QTest::newRow("1.2.3 stores nothing") << "1.2.3" << "1.2.3" << false << qint64(-1);
        QTest::newRow("a lone point is 0") << "." << "." << false << qint64(0);
        QTest::newRow("seven digits") << "9999999.49" << "9999999.49" << false << qint64(9999999);
        // Seven whole digits are the most accepted: 9999999.49 stores 9999999, while 10000000
        // stores nothing.
        QTest::newRow("eight digits store nothing") << "10000000" << "10000000" << false << qint64(-1);
        QTest::newRow("seventeen digits store nothing")
            << "78457845784578457" << "78457845784578457" << false << qint64(-1);
    }
    void amounts()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, baht);
        const AmountEntry e = amountEntry(typed);
        QTEST(e.text, "kept");
        QTEST(e.refused, "refused");
        QCOMPARE(e.baht.has_value(), baht >= 0);
        // Digits alone are no amount only when there are too many of them.
        QCOMPARE(e.tooLarge, !e.baht && !e.text.contains(QLatin1Char('.')));
        if (baht >= 0)
            QCOMPARE(*e.baht, baht);
    }

    // totalSatang adds order satang and 100 × (fee - discount baht): 1000 + 100 × (10 - 50) =
    // -3000, shown as -30.00; a fee alone, 121, gives 12100.
    void totals()
    {
        QCOMPARE(totalLabel(totalSatang(123450, 0, 0)), QStringLiteral("รวมเงิน 1,234.50 บาท"));
        QCOMPARE(totalLabel(totalSatang(1000, 10, 50)), QStringLiteral("รวมเงิน -30.00 บาท"));
        QCOMPARE(totalLabel(totalSatang(0, 121, 0)), QStringLiteral("รวมเงิน 121.00 บาท"));
    }

    void writes()
    {
        patient("12", "สมชาย", "ดีมาก");
        queue("12", "สมชาย", "ดีมาก", "d", 1);
        const qint64 id = visit("12");
        // Quotes, a CRLF and SQL-like text must round-trip unchanged, so the values travel as
        // bound parameters.
        const QString note = QStringLiteral("ไข้ 'สูง' \"มาก\"\r\nบรรทัดสอง; drop table treat");
        saveVisitTexts(conn(), id, {"TREATDETAIL", "DAY6"}, {note, "120/80"});
        QCOMPARE(conn().scalar("select TREATDETAIL from treat where TREATID = :t", {{":t", id}}).toString(), note);
        QCOMPARE(conn().scalar("select DAY6 from treat where TREATID = :t", {{":t", id}}).toString(), "120/80");
        // Only the columns given are written.
        QCOMPARE(conn().scalar("select DAY1 from treat where TREATID = :t", {{":t", id}}).toString(), "170");

        // Too long, or a letter tis620 lacks: refused naming the field, nothing written.
        for (const auto &[col, text, caption] :
             QList<std::tuple<QString, QString, QString>>{{"DAY1", "12345678901", "ส่วนสูง"},
                                                         {"TREATDETAIL2", QString(256, 'x'), "วินิจฉัยโรค"},
                                                         {"TREATDETAIL", "ไข้ “สูง”", "อาการ"}}) {
            // DAY1 is refused at 11 characters, TREATDETAIL2 at 256, and curly quotes have no
            // tis620 code; each message carries the field's caption.
            try {
                saveVisitTexts(conn(), id, {"DAY2", col}, {"99", text});
                QFAIL("not refused");
            } catch (const FieldRefused &e) {
                QVERIFY2(e.message().contains(caption), qPrintable(e.message()));
            }
        }
        // DAY2 was sent in the same calls as the refused columns and still holds 65, so a refused
        // call writes none of its columns.
        QCOMPARE(conn().scalar("select DAY2 from treat where TREATID = :t", {{":t", id}}).toString(), "65");

        saveFee(conn(), id, 121);
        saveDiscount(conn(), id, 5);
        saveCredit(conn(), id, 3);
        db::Query t(conn());
        t.reopen("select TOTAL2, DISCOUNT, CREDIT from treat where TREATID = :t", {{":t", id}});
        QCOMPARE(t.field("TOTAL2").asInt64(), 121);
        QCOMPARE(t.field("DISCOUNT").asInt64(), 5);
        QCOMPARE(t.field("CREDIT").asInt64(), 3);

        saveWarning(conn(), "12", Warning::Allergy, "แพ้ 'ยา'");
        // An empty text stores an empty ADD6 rather than keeping the old value.
        saveWarning(conn(), "12", Warning::Chronic, QString());
        t.reopen("select ADD5, ADD6 from patience where NUMBER = '12'");
        QCOMPARE(t.field("ADD5").asString(), QStringLiteral("แพ้ 'ยา'"));
        QCOMPARE(t.field("ADD6").asString(), QString());

        // Eye values reach the visit and the queue row; after the patient
        // left the queue only the visit.
        saveEyeValues(conn(), id, "12", {"PD", "OD_sph"}, {"62", "-1.25"});
        QCOMPARE(conn().scalar("select OD_sph from patience1 where NUMBER = '12'").toString(), "-1.25");
        conn().exec("delete from patience1");
        // After the queue row is gone only the visit is written, and the earlier PD stays.
        saveEyeValues(conn(), id, "12", {"OS_add"}, {"+2.00"});
        QCOMPARE(conn().scalar("select OS_add from treat where TREATID = :t", {{":t", id}}).toString(), "+2.00");
        QCOMPARE(conn().scalar("select PD from treat where TREATID = :t", {{":t", id}}).toString(), "62");
    }

    // Which columns a write of the visit page sends, step by step: "+X" the
    // user changes X, "take" a write is made of what is changed then,
    // "stored" that write is committed, "read" the visit is read again. A
    // write not stored (failed, or held by an outage) keeps its columns.
    void changedColumns_data()
    {
        // Each step is "+X", "take", "stored" or "read", as the comment above describes.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("sent");   // what a write taken now sends
        QTest::newRow("nothing changed") << QStringList{} << QStringList{};
        QTest::newRow("each once, in order") << QStringList{"+B", "+A", "+B"} << QStringList{"B", "A"};
        QTest::newRow("stored: none left") << QStringList{"+A", "+B", "take", "stored"} << QStringList{};
        QTest::newRow("written, then another") << QStringList{"+A", "take", "stored", "+B"} << QStringList{"B"};
        QTest::newRow("not stored: carried again")
            << QStringList{"+A", "take", "+B"} << QStringList{"A", "B"};
        // A column changed again after the write was taken stays pending even when that write is
        // stored.
        QTest::newRow("changed again while written")
            << QStringList{"+A", "+B", "take", "+A", "stored"} << QStringList{"A"};
        QTest::newRow("read again") << QStringList{"+A", "+B", "read"} << QStringList{};
        // clear drops the pending columns, but A changed again after the clear is still pending
        // when the older write is stored.
        QTest::newRow("read again, then a write taken before it is stored")
            << QStringList{"+A", "take", "read", "+A", "stored"} << QStringList{"A"};
    }
    // change keeps each column once in first-change order, pending snapshots the current columns,
    // written removes those of the snapshot not changed since, and clear empties everything.
    void changedColumns()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, sent);
        ChangedColumns changed;
        ChangedColumns::Pending taken;
        for (const QString &step : steps) {
            if (step.startsWith('+'))
                changed.change(step.mid(1));
            else if (step == "take")
                taken = changed.pending();
            else if (step == "stored")
                changed.written(taken);
            else if (step == "read")
                changed.clear();
        }
        // pending(), columns() and isEmpty() must agree on what is left.
        QCOMPARE(changed.pending().columns, sent);
        QCOMPARE(changed.columns(), sent);
        QCOMPARE(changed.isEmpty(), sent.isEmpty());
    }

    void separators()
    {
        // A phrase joins with a comma, and no comma goes in front of an empty text.
        QCOMPARE(appendPhrase("", "ไข้"), QStringLiteral("ไข้"));
        QCOMPARE(appendPhrase("ไข้", "ไอ"), QStringLiteral("ไข้,ไอ"));
        QCOMPARE(appendIcd("", "J00", "Acute nasopharyngitis"), QStringLiteral("J00 Acute nasopharyngitis"));
        // An ICD code is followed by one blank when the text was empty but by two blanks when
        // appended after a comma.
        QCOMPARE(appendIcd("ไข้", "J00", "Acute nasopharyngitis"), QStringLiteral("ไข้,J00  Acute nasopharyngitis"));
    }

    // The phrase picker filters by STATUS and a NAME prefix; the ICD picker searches by name or by
    // code.
    void pickerQueries()
    {
        conn().exec("insert into state (NAME, STATUS) values ('ไข้สูง', '1'), ('ไอ', '1'), ('Fever', '1'), "
                    "('fatigue', '1'), ('ไข้ต่ำ', '4'), ('100%', '1'), ('1000', '1')");
        db::Query q(conn());
        const auto names = [&q] {
            QStringList r;
            for (int i = 0; i < q.recordCount(); ++i)
                r << q.fieldAt(i, "NAME").asString();
            return r;
        };
        q.reopen(phraseSql(), phraseParams("1", "ไข้"));
        QCOMPARE(names(), QStringList{"ไข้สูง"});
        q.reopen(phraseSql(), phraseParams("1", "F"));
        // "F" finds both fatigue and Fever, so the prefix ignores case.
        QCOMPARE(names(), (QStringList{"fatigue", "Fever"}));
        q.reopen(phraseSql(), phraseParams("1", "100%"));
        // "100%" finds only 100% and not 1000, so % is a plain character; likewise "_" below finds
        // no code.
        QCOMPARE(names(), QStringList{"100%"});
        q.reopen(phraseSql(), phraseParams("4", ""));
        QCOMPARE(names(), QStringList{"ไข้ต่ำ"});

        conn().exec("insert into icd10 (CODE, NAME, UPNAME) values "
                    "('J00', 'Acute nasopharyngitis', 'ACUTE NASOPHARYNGITIS'), "
                    "('J01', 'Acute sinusitis', 'ACUTE SINUSITIS'), ('A09', 'Diarrhoea', 'DIARRHOEA')");
        // "acute s" matches only J01, so case does not matter for the name search either.
        q.reopen(icdSql("icd10", IcdSearch::Name), icdParams(IcdSearch::Name, "acute s"));
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.field("CODE").asString(), "J01");
        q.reopen(icdSql("icd10", IcdSearch::Code), icdParams(IcdSearch::Code, "j0"));
        QCOMPARE(q.recordCount(), 2);
        q.reopen(icdSql("icd10", IcdSearch::Code), icdParams(IcdSearch::Code, "_"));
        QCOMPARE(q.recordCount(), 0);
        // The icd9 table starts empty, so even an empty prefix finds nothing.
        q.reopen(icdSql("icd9", IcdSearch::Code), icdParams(IcdSearch::Code, ""));
        QCOMPARE(q.recordCount(), 0);   // installed empty
    }

    // The image program lies in the folder above the program folder,
    // whatever length the program folder's name has; the hand-over files lie
    // in the program folder's Items.
    void handOverFiles_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("one letter") << "T";
        QTest::newRow("twelve letters") << "Tolvaro Desk";
        QTest::newRow("long, with spaces") << "Clinic programs of the front desk 2";
        QTest::newRow("Thai") << "โปรแกรมคลินิก";
    }
    // The program folder is set for the whole process, so the slot resets it at its end.
    void handOverFiles()
    {
        QFETCH(QString, program);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(program + "/Items"));
        setProgramFolder(dir.path() + "/" + program + "/");
        // The image program and its caller file are expected in a fixed folder beside the program
        // folder, whatever the program folder is called.
        QCOMPARE(session::imageProgramPath(programFolder()), dir.path() + "/Quillet/Quillet.exe");
        QCOMPARE(doctorqueue::imageCallerFile(), dir.path() + "/Quillet/Items/programe.txt");
        // The person file in the program's Items gets the text followed by CRLF.
        doctorqueue::writeHandOver(doctorqueue::personFile(), "HN-0012");
        QFile f(dir.path() + "/" + program + "/Items/person.txt");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("HN-0012\r\n"));
        f.close();
        // A second write replaces the whole file, and the Thai letter is written as one byte.
        doctorqueue::writeHandOver(doctorqueue::personFile(), "ก1");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("\xA1" "1\r\n"));   // Windows-874, whole file replaced
        // No Items folder beside the image program: the write fails loudly.
        QVERIFY_THROWS_EXCEPTION(AppError, doctorqueue::writeHandOver(doctorqueue::imageCallerFile(), "Kavrin"));
        // Clears the folder set above so no later slot inherits it.
        setProgramFolder(QString());
    }
};

// Builds the application object and runs every private slot in declaration order.
QTEST_MAIN(TestDoctorRules)
#include "tst_doctorrules.moc"
