/*
 * Tests the cashier's money rules as plain functions, with no window, database or QApplication.
 * Amounts are qint64 satang, hundredths of a baht. The tests cover line amounts and sums by kind,
 * the patient and appointment lines, fee and typed-amount parsing, and the discount and net per
 * payer. They also cover change, booking values and printed totals. Each *_data function builds
 * rows and its paired test fetches and compares them.
 */
#include "cashier/cashierrules.h"
#include "cashier/printrules.h"
#include "common/error.h"
#include "common/numbers.h"

#include <QtTest/QtTest>

#include <limits>

using namespace cashier;

// Needed so DiscountUnit can be a QTest data column and be fetched.
Q_DECLARE_METATYPE(cashier::DiscountUnit)

// The bill, net, cash and booking rules, without a window or a database.
class TestCashierRules : public QObject
{
    Q_OBJECT
private slots:
    // Satang = quantity × price × 100, rounded half away from zero: 3 × 0.335 = 1.005 baht gives
    // 101, and −3 × 0.125 = −0.375 gives −38.
    void lineAmounts_data()
    {
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<double>("price");
        QTest::addColumn<qint64>("satang");
        QTest::newRow("satang price") << qint64(3) << 12.25 << qint64(3675);
        QTest::newRow("binary noise: 3 x 0.1") << qint64(3) << 0.1 << qint64(30);
        QTest::newRow("3 x 33.33") << qint64(3) << 33.33 << qint64(9999);
        QTest::newRow("half a satang rounds up") << qint64(3) << 0.125 << qint64(38);
        QTest::newRow("3 x 0.335 is 1.005: up") << qint64(3) << 0.335 << qint64(101);
        QTest::newRow("negative rounds away from zero") << qint64(-3) << 0.125 << qint64(-38);
        QTest::newRow("zero quantity") << qint64(0) << 99.99 << qint64(0);
        QTest::newRow("large") << qint64(1000) << 123456.78 << qint64(12345678000);
    }
    void lineAmounts()
    {
        QFETCH(qint64, quantity);
        QFETCH(double, price);
        QFETCH(qint64, satang);
        QCOMPARE(lineSatang(quantity, price), satang);
    }

    void sumsByKind()
    {
        // Each entry is {kind, quantity, price, cost per unit}: kind 1 adds to drugs (2 × 10.25 +
        // 3 × 0.1 = 20.80), kind 0 to lab, kind 2 to other. Kind 7 only adds to items.
        const BillSums s = sumLines({{1, 2, 10.25, 4}, {0, 1, 150.5, 100}, {2, 1, 300, 0},
                                     {1, 3, 0.1, 0}, {7, 1, 5, 1}});
        QCOMPARE(s.drugs, qint64(2050 + 30));
        QCOMPARE(s.lab, qint64(15050));
        QCOMPARE(s.other, qint64(30000));
        QCOMPARE(s.items, qint64(2080 + 15050 + 30000 + 500));   // an unknown kind counts in the total only
        // Cost is quantity × unit cost over every line, kind 7 included: 2 × 4, 1 × 100 and 1 × 1
        // baht.
        QCOMPARE(s.cost, qint64(800 + 10000 + 100));
        // No lines give a default BillSums.
        QCOMPARE(sumLines({}), BillSums{});
    }

    void patientLine_data()
    {
        QTest::addColumn<QString>("age");
        QTest::addColumn<QVariant>("credit");
        QTest::addColumn<QString>("line");
        // The name part keeps the spacing between first and last name.
        const QString name = QStringLiteral("นายสมชาย   ใจดี");
        const QString age45 = QStringLiteral("   : อายุ 45 ปี :");
        const QStringList payers = {QStringLiteral("   คนไข้ชำระเงินสด"), QStringLiteral("   คนไข้ประกันสังคม"),
                                    QStringLiteral("   คนไข้ประกันสุขภาพ"), QStringLiteral("   คนไข้บัตรเครดิต")};
        // Only "45" shows an age part; "0", an empty age and a non-number all leave it out.
        const QStringList ages = {"0", "", "abc", "45"};
        for (const QString &a : ages) {
            const QString agePart = a == "45" ? age45 : QString();
            // Credits 1 to 4 each pick one payer suffix; 5 and empty give an empty line, whatever
            // the age.
            for (int c = 1; c <= 4; ++c)
                QTest::addRow("age '%s' credit %d", qPrintable(a), c)
                    << a << QVariant(c) << name + agePart + payers[c - 1];
            QTest::addRow("age '%s' credit 5", qPrintable(a)) << a << QVariant(5) << QString();
            QTest::addRow("age '%s' credit empty", qPrintable(a)) << a << QVariant() << QString();
        }
        // A credit given as text is read as the same number.
        QTest::newRow("credit as text") << "45" << QVariant("2") << name + age45 + payers[1];
    }
    void patientLine()
    {
        QFETCH(QString, age);
        QFETCH(QVariant, credit);
        QFETCH(QString, line);
        QCOMPARE(cashier::patientLine(QStringLiteral("นาย"), QStringLiteral("สมชาย"), QStringLiteral("ใจดี"),
                                      age, credit),
                 line);
    }

    void appointment()
    {
        // No appointment gives a fixed text.
        QCOMPARE(appointmentText(std::nullopt), QStringLiteral("ไม่มีการนัดผู้ป่วย"));
        // The year is shown in the Buddhist era, Gregorian + 543: 2026 becomes 2569.
        QCOMPARE(appointmentText(Appointment{QDate(2026, 3, 5), "09:00:00", "10:30:00"}),
                 QStringLiteral("5 มีนาคม พ.ศ.2569  เวลา  09:00:00 ถึง 10:30:00"));
        // Empty times keep the separators, leaving only spaces between them.
        QCOMPARE(appointmentText(Appointment{QDate(2027, 12, 31), "", ""}),
                 QStringLiteral("31 ธันวาคม พ.ศ.2570  เวลา   ถึง "));
    }

    void fee_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("baht");    // -1: not a number
        // The fee is whole baht: half rounds up and an empty box is 0; malformed text gives no
        // value.
        QTest::newRow("whole") << "150" << qint64(150);
        QTest::newRow("emptied") << "" << qint64(0);
        QTest::newRow("half rounds up") << "12.5" << qint64(13);
        QTest::newRow("below half") << "12.49" << qint64(12);
        QTest::newRow("two points") << "1.2.3" << qint64(-1);
        QTest::newRow("a lone point") << "." << qint64(-1);
    }
    void fee()
    {
        QFETCH(QString, text);
        QFETCH(qint64, baht);
        const std::optional<qint64> f = feeFromText(text);
        if (baht < 0)
            QVERIFY(!f);
        else
            QCOMPARE(f.value_or(-99), baht);
    }

    void net_data()
    {
        QTest::addColumn<qint64>("items");
        QTest::addColumn<qint64>("fee");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<DiscountUnit>("unit");
        QTest::addColumn<QVariant>("credit");
        QTest::addColumn<int>("status");     // Net::Status
        QTest::addColumn<qint64>("net");
        QTest::addColumn<QString>("text");
        // Net is checked only when the status is Ok.
        const int ok = int(Net::Status::Ok), above = int(Net::Status::DiscountAboveTotal),
                  nan = int(Net::Status::NotANumber);
        const DiscountUnit baht = DiscountUnit::Baht, pct = DiscountUnit::Percent;
        // Total 90000 + 10000 = 100000 satang; 10 % takes 10000, leaving 900.00.
        QTest::newRow("10 % of 1,000.00") << qint64(90000) << qint64(10000) << "10" << pct << QVariant(1) << ok << qint64(90000) << "900.00";
        QTest::newRow("10 baht of 1,000.00") << qint64(90000) << qint64(10000) << "10" << baht << QVariant(1) << ok << qint64(99000) << "990.00";
        QTest::newRow("empty discount") << qint64(90000) << qint64(10000) << "" << baht << QVariant(1) << ok << qint64(100000) << "1,000.00";
        // 12.5 % of 99900 is 12487.5, rounded once to 12488: 99900 − 12488 = 87412.
        QTest::newRow("12.5 % of 999.00 rounds once") << qint64(89900) << qint64(10000) << "12.5" << pct << QVariant(4) << ok << qint64(87412) << "874.12";
        // Payer 2 always nets 0, and payer 3 always nets 30.00, on 0 and on 5,000.00 alike.
        QTest::newRow("payer 2 nets 0") << qint64(90000) << qint64(10000) << "0" << baht << QVariant(2) << ok << qint64(0) << "0.00";
        QTest::newRow("payer 3 on 0") << qint64(0) << qint64(0) << "0" << baht << QVariant(3) << ok << qint64(3000) << "30.00";
        QTest::newRow("payer 3 on 5,000") << qint64(450000) << qint64(50000) << "100" << baht << QVariant(3) << ok << qint64(3000) << "30.00";
        QTest::newRow("discount above total refused") << qint64(90000) << qint64(10000) << "1000.01" << baht << QVariant(1) << above << qint64(0) << "";
        QTest::newRow("above 100 % refused") << qint64(90000) << qint64(10000) << "100.5" << pct << QVariant(1) << above << qint64(0) << "";
        QTest::newRow("whole total as discount") << qint64(90000) << qint64(10000) << "1000" << baht << QVariant(1) << ok << qint64(0) << "0.00";
        QTest::newRow("payer 2 ignores a big discount") << qint64(100) << qint64(0) << "50" << baht << QVariant(2) << ok << qint64(0) << "0.00";
        QTest::newRow("credit 5 counts as cash") << qint64(90000) << qint64(10000) << "10" << baht << QVariant(5) << ok << qint64(99000) << "990.00";
        QTest::newRow("empty credit counts as cash, never free") << qint64(90000) << qint64(10000) << "" << baht << QVariant() << ok << qint64(100000) << "1,000.00";
        QTest::newRow("two points") << qint64(90000) << qint64(10000) << "1.2.3" << baht << QVariant(1) << nan << qint64(0) << "";
        // 12345 + 5000 = 17345; the 0.45 baht discount takes 45, leaving 173.00.
        QTest::newRow("satang items") << qint64(12345) << qint64(5000) << "0.45" << baht << QVariant(1) << ok << qint64(17300) << "173.00";
    }
    void net()
    {
        QFETCH(qint64, items);
        QFETCH(qint64, fee);
        QFETCH(QString, discount);
        QFETCH(DiscountUnit, unit);
        QFETCH(QVariant, credit);
        QFETCH(int, status);
        QFETCH(qint64, net);
        QFETCH(QString, text);
        const Net n = netAmount(items, fee, discount, unit, credit);
        QCOMPARE(int(n.status), status);
        // The total is items plus fee even when the discount is refused.
        QCOMPARE(n.total, items + fee);
        if (n.ok()) {
            QCOMPARE(n.net, net);
            QCOMPARE(n.text, text);
        }
    }

    // The one rounding of a percent discount: to the satang, half away from
    // zero, on the exact product.
    void percentDiscount_data()
    {
        QTest::addColumn<qint64>("amount");
        // 750 stands for 7.5 %.
        QTest::addColumn<qint64>("percent");   // hundredths of a percent
        QTest::addColumn<qint64>("discount");
        QTest::newRow("5 % of 430.00") << qint64(43000) << qint64(500) << qint64(2150);
        // 22345 × 750 / 10000 = 1675.875, rounded to 1676; 30050 × 1250 / 10000 = 3756.25, rounded
        // to 3756.
        QTest::newRow("7.5 % of 223.45: 16.75875 up") << qint64(22345) << qint64(750) << qint64(1676);
        QTest::newRow("12.5 % of 300.50: 37.5625 down") << qint64(30050) << qint64(1250) << qint64(3756);
        QTest::newRow("half a satang up: 50 % of 0.01") << qint64(1) << qint64(5000) << qint64(1);
        QTest::newRow("half a satang away from zero") << qint64(-1) << qint64(5000) << qint64(-1);
        QTest::newRow("100 %") << qint64(99999) << qint64(10000) << qint64(99999);
        QTest::newRow("0 %") << qint64(99999) << qint64(0) << qint64(0);
    }
    void percentDiscount()
    {
        QFETCH(qint64, amount);
        QFETCH(qint64, percent);
        QFETCH(qint64, discount);
        // percentOf yields an optional; −99 marks a missing value.
        QCOMPARE(percentOf(amount, percent).value_or(-99), discount);
        // The net a percent discount gives is the total less that discount.
        if (amount >= 0 && percent <= 10000) {
            const Net n = netAmount(amount, 0, formatSatang(percent, AmountFormat::Plain), DiscountUnit::Percent,
                                    QVariant(1));
            QVERIFY(n.ok());
            QCOMPARE(n.discount, discount);
            QCOMPARE(n.net, amount - discount);
        }
    }

    // A percentage is held to 100 on its own digits, before any rounding:
    // 100.001 % is refused although its amount rounds to the whole total.
    void percentAbove100Refused_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<qint64>("net");
        // Five totals times six percents: 30 rows.
        const struct { const char *text; bool taken; } percents[] = {
            {"99.99", true}, {"100", true}, {"100.00", true}, {"100.001", false}, {"100.01", false},
            {"101", false}};
        // The net left by 99.99 %, worked by hand (the discount rounds half
        // away from zero): 12.50 less 12.49875 -> 12.50 leaves 0; 100.00 less
        // 99.99 leaves 0.01; 999,999.99 less 999,899.990001 -> 999,899.99
        // leaves 100.00.
        const struct { qint64 total; qint64 netAt9999; } totals[] = {
            {1250, 0}, {1, 0}, {0, 0}, {10000, 1}, {99999999, 10000}};
        for (const auto &t : totals) {
            for (const auto &p : percents) {
                QTest::addRow("%s %% of %lld", p.text, t.total)
                    << t.total << QString::fromLatin1(p.text) << p.taken
                    << (QByteArray(p.text) == "99.99" ? t.netAt9999 : qint64(0));
            }
        }
    }
    void percentAbove100Refused()
    {
        QFETCH(qint64, total);
        QFETCH(QString, percent);
        QFETCH(bool, taken);
        QFETCH(qint64, net);
        const Net n = netAmount(total, 0, percent, DiscountUnit::Percent, QVariant(1));
        if (taken) {
            QCOMPARE(int(n.status), int(Net::Status::Ok));
            QCOMPARE(n.net, net);
        } else {
            // Told as 101 % is told.
            QCOMPARE(int(n.status), int(Net::Status::DiscountAboveTotal));
            // Refused at 100.001 % with the same message as 101 %.
            QCOMPARE(netMessage(n.status), kDiscountAboveTotalMessage);
        }
    }

    // No amount typed at the desk overflows: a number above 9,999,999.99 is
    // refused for every payer, as 101 % is refused where it counts, and a
    // product that would not fit is refused, never wrapped.
    void refusedAmounts_data()
    {
        QTest::addColumn<qint64>("items");
        QTest::addColumn<qint64>("fee");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<DiscountUnit>("unit");
        QTest::addColumn<QVariant>("credit");
        QTest::addColumn<int>("status");     // Net::Status
        QTest::addColumn<qint64>("net");
        const int ok = int(Net::Status::Ok), above = int(Net::Status::DiscountAboveTotal),
                  large = int(Net::Status::TooLarge);
        const DiscountUnit baht = DiscountUnit::Baht, pct = DiscountUnit::Percent;
        // Used to build bills at and near the qint64 limit.
        const qint64 max = std::numeric_limits<qint64>::max();
        QTest::newRow("the overflowing percent") << qint64(43000) << qint64(0) << "6947926204787.03" << pct << QVariant(1) << large << qint64(0);
        // Payers 2 and 3 refuse the same text, though their net ignores the discount.
        QTest::newRow("the overflowing percent, payer 2") << qint64(43000) << qint64(0) << "6947926204787.03" << pct << QVariant(2) << large << qint64(0);
        QTest::newRow("the overflowing percent, payer 3") << qint64(43000) << qint64(0) << "6947926204787.03" << pct << QVariant(3) << large << qint64(0);
        QTest::newRow("101 %") << qint64(43000) << qint64(0) << "101" << pct << QVariant(1) << above << qint64(0);
        QTest::newRow("just above the bound, percent") << qint64(43000) << qint64(0) << "10000000" << pct << QVariant(1) << large << qint64(0);
        QTest::newRow("just above the bound, baht") << qint64(43000) << qint64(0) << "10000000" << baht << QVariant(1) << large << qint64(0);
        QTest::newRow("nineteen digits") << qint64(43000) << qint64(0) << "9223372036854775807" << baht << QVariant(1) << large << qint64(0);
        QTest::newRow("forty digits") << qint64(43000) << qint64(0) << QString(40, u'9') << pct << QVariant(1) << large << qint64(0);
        // A total of 9,999,999.99 less a discount of exactly the bound nets 0 and is taken.
        QTest::newRow("the bound itself") << qint64(999999999) << qint64(0) << "9999999.99" << baht << QVariant(1) << ok << qint64(0);
        QTest::newRow("100 % of the bound") << qint64(999999999) << qint64(0) << "100" << pct << QVariant(1) << ok << qint64(0);
        QTest::newRow("a huge bill, a huge percent, payer 2")
            << max / 2 << qint64(0) << "9999999.99" << pct << QVariant(2) << large << qint64(0);
        // max satang plus a fee of 100 cannot be added, so the total is refused as too large.
        QTest::newRow("a bill that does not fit") << max << qint64(100) << "0" << baht << QVariant(1) << large << qint64(0);
    }
    void refusedAmounts()
    {
        QFETCH(qint64, items);
        QFETCH(qint64, fee);
        QFETCH(QString, discount);
        QFETCH(DiscountUnit, unit);
        QFETCH(QVariant, credit);
        QFETCH(int, status);
        QFETCH(qint64, net);
        const Net n = netAmount(items, fee, discount, unit, credit);
        QCOMPARE(int(n.status), status);
        // Every refused status has a message to show.
        if (n.ok())
            QCOMPARE(n.net, net);
        else
            QVERIFY(!netMessage(n.status).isEmpty());
        // TooLarge has its own message, whatever the unit or payer.
        if (status == int(Net::Status::TooLarge))
            QCOMPARE(netMessage(n.status), kAmountTooLargeMessage);
    }

    // The other typed amounts keep the same bound; lines and sums too large
    // to hold are an error, not a wrapped number.
    void typedAmountsBounded()
    {
        // The fee bound is 9,999,999 whole baht; one more is refused.
        QCOMPARE(feeFromText("9999999").value_or(-1), qint64(9999999));
        QVERIFY(!feeFromText("10000000"));
        QVERIFY(!feeFromText("6947926204787.03"));
        // Change for 9,999,999.99 against a 1.00 net: 999999999 − 100 = 999999899.
        QCOMPARE(changeFor(100, "9999999.99").value_or(-1), qint64(999999899));
        QVERIFY(!changeFor(100, "10000000"));
        // typedAmount tells a malformed number apart from one too large.
        QCOMPARE(int(typedAmount("1.2.3").status), int(TypedAmount::Status::NotANumber));
        QCOMPARE(int(typedAmount(QString(40, u'9')).status), int(TypedAmount::Status::TooLarge));
        // A line too large to hold throws ConversionError instead of returning a wrapped number.
        QVERIFY_THROWS_EXCEPTION(ConversionError, lineSatang(std::numeric_limits<qint64>::max() / 1000, 1e9));
        QVERIFY_THROWS_EXCEPTION(ConversionError, lineSatang(2, 1e13));
        const qint64 max = std::numeric_limits<qint64>::max();
        // Each line at its largest, 10,001 of them: the sum no longer fits.
        const QList<LineAmounts> lines(10001, LineAmounts{1, max / 1000000, 1, 0});
        QVERIFY_THROWS_EXCEPTION(ConversionError, sumLines(lines));
        BillSums s;
        // Items at the limit plus a fee of 100 cannot be booked.
        s.items = max;
        QVERIFY_THROWS_EXCEPTION(ConversionError, bookingValues(s, 100, 0));
    }

    void cash_data()
    {
        QTest::addColumn<qint64>("net");
        QTest::addColumn<QString>("cash");
        QTest::addColumn<qint64>("change");   // -1: refused
        // Change is cash less net: 1000.00 − 990.50 = 9.50 (950); cash a satang short is refused.
        QTest::newRow("equal") << qint64(99000) << "990" << qint64(0);
        QTest::newRow("more") << qint64(99050) << "1000" << qint64(950);
        QTest::newRow("a satang short") << qint64(99001) << "990" << qint64(-1);
        QTest::newRow("payer 2: nothing taken") << qint64(0) << "0" << qint64(0);
        // Empty cash counts as 0, enough for a net of 0.
        QTest::newRow("empty is 0") << qint64(0) << "" << qint64(0);
        QTest::newRow("not a number") << qint64(0) << "1.2.3" << qint64(-1);
    }
    void cash()
    {
        QFETCH(qint64, net);
        QFETCH(QString, cash);
        QFETCH(qint64, change);
        const std::optional<qint64> c = changeFor(net, cash);
        if (change < 0)
            QVERIFY(!c);
        else
            QCOMPARE(c.value_or(-99), change);
    }

    void display()
    {
        // The net text is put between the fixed prefix and suffix as given: "0" is not
        // reformatted.
        QCOMPARE(displayText("1,250.00"), QByteArray("NET : 1,250.00 Bath"));
        QCOMPARE(displayText("0"), QByteArray("NET : 0 Bath"));
    }

    void booking_data()
    {
        QTest::addColumn<qint64>("items");
        QTest::addColumn<qint64>("fee");
        QTest::addColumn<qint64>("net");
        QTest::addColumn<qint64>("discount");
        // The booked discount is items + fee − net, so the payer's rule shows up as discount:
        // 50000 − 49000 = 1000.
        QTest::newRow("payer 1, 10 baht off 500.00") << qint64(40000) << qint64(10000) << qint64(49000) << qint64(1000);
        QTest::newRow("payer 2 on 500.00: all of it") << qint64(40000) << qint64(10000) << qint64(0) << qint64(50000);
        QTest::newRow("payer 3 on 500.00") << qint64(40000) << qint64(10000) << qint64(3000) << qint64(47000);
        // Payer 3 on 10.00 books a negative discount of −20.00.
        QTest::newRow("payer 3 on 10.00 takes 30") << qint64(1000) << qint64(0) << qint64(3000) << qint64(-2000);
    }
    void booking()
    {
        QFETCH(qint64, items);
        QFETCH(qint64, fee);
        QFETCH(qint64, net);
        QFETCH(qint64, discount);
        BillSums s;
        s.items = items;
        s.drugs = items;
        // Cost passes through unchanged.
        s.cost = 1234;
        const BookingValues v = bookingValues(s, fee, net);
        QCOMPARE(v.discount, discount);
        QCOMPARE(v.net, net);
        QCOMPARE(v.items + v.fee - v.discount, v.net);
        QCOMPARE(v.cost, qint64(1234));
        QCOMPARE(v.fee, fee);
    }

    // Every receipt prints the discount the payment books: all of the total
    // the patient does not pay, payer rule included, whatever unit it was
    // typed in; total - discount = net.
    void printedTotals_data()
    {
        QTest::addColumn<qint64>("items");
        QTest::addColumn<qint64>("fee");
        QTest::addColumn<qint64>("net");      // -1: no net standing
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("netText");
        QTest::newRow("10 baht off") << qint64(54500) << qint64(10000) << qint64(63500) << "645.00" << "10.00" << "635.00";
        // 64500 − 56437 = 8063, printed as 80.63.
        QTest::newRow("12.5 % off") << qint64(54500) << qint64(10000) << qint64(56437) << "645.00" << "80.63" << "564.37";
        QTest::newRow("social security") << qint64(26200) << qint64(10000) << qint64(0) << "362.00" << "362.00" << "0.00";
        QTest::newRow("30 baht") << qint64(44550) << qint64(0) << qint64(3000) << "445.50" << "415.50" << "30.00";
        QTest::newRow("30 baht on 10.00") << qint64(0) << qint64(1000) << qint64(3000) << "10.00" << "-20.00" << "30.00";
        // Thousands separators appear in every printed figure.
        QTest::newRow("thousands") << qint64(123456700) << qint64(0) << qint64(0) << "1,234,567.00" << "1,234,567.00"
                                   << "0.00";
        QTest::newRow("no net standing") << qint64(54500) << qint64(10000) << qint64(-1) << "645.00" << "" << "";
    }
    void printedTotals()
    {
        QFETCH(qint64, items);
        QFETCH(qint64, fee);
        QFETCH(qint64, net);
        QFETCH(QString, total);
        QFETCH(QString, discount);
        QFETCH(QString, netText);
        BillSums sums;
        sums.items = items;
        sums.drugs = items;
        // −1 becomes no net, which prints the total with empty discount and net.
        const std::optional<qint64> n = net < 0 ? std::nullopt : std::optional<qint64>(net);
        QCOMPARE(cashier::printedTotals(sums, fee, n), (PrintedTotals{total, discount, netText}));
        if (n)
            QCOMPARE(bookingValues(sums, fee, *n).discount, satangFromText(discount));
    }

    void wholeBahtRounding_data()
    {
        QTest::addColumn<qint64>("satang");
        QTest::addColumn<qint64>("baht");
        // Whole baht round half away from zero: 12350 gives 124, −12349 gives −123.
        QTest::newRow("49 down") << qint64(12349) << qint64(123);
        QTest::newRow("50 up") << qint64(12350) << qint64(124);
        QTest::newRow("-50 away from zero") << qint64(-12350) << qint64(-124);
        QTest::newRow("-49 toward zero") << qint64(-12349) << qint64(-123);
        QTest::newRow("zero") << qint64(0) << qint64(0);
    }
    void wholeBahtRounding()
    {
        QFETCH(qint64, satang);
        QFETCH(qint64, baht);
        QCOMPARE(wholeBaht(satang), baht);
    }
};

// No QApplication is created; these tests use no widgets.
QTEST_APPLESS_MAIN(TestCashierRules)
#include "tst_cashierrules.moc"
