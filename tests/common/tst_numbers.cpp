/*
 * Tests the number helpers. NumberFromText picks a number out of free text and throws
 * ConversionError when the characters it keeps cannot form one. MoneyText and formatAmount round
 * half away from zero to two places and group thousands according to the format. generalFloatText
 * gives a short general form with at most fifteen significant digits. The satang functions hold
 * amounts as qint64 hundredths, and checkAmountField filters what is typed into an amount field.
 */
#include "common/error.h"
#include "common/numbers.h"

#include <QtTest>

#include <cmath>
#include <limits>

class TestNumbers : public QObject
{
    Q_OBJECT
private slots:
    void numberFromText_data();
    void numberFromText();
    void numberFromTextRefuses_data();
    void numberFromTextRefuses();
    void moneyText_data();
    void moneyText();
    void otherFormats_data();
    void otherFormats();
    void moneyTextReadsBack_data();
    void moneyTextReadsBack();
    void generalFloatText_data();
    void generalFloatText();
    void satang_data();
    void satang();
    void satangFormats_data();
    void satangFormats();
    void satangRefuses();
    void amountField_data();
    void amountField();
};

void TestNumbers::numberFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("empty") << "" << 0.0;
    // Text with no digits reads as zero rather than throwing; refusals come only from misplaced
    // signs, extra points or overflow.
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("blanks") << "   " << 0.0;
    QTest::newRow("thousands comma") << "1,234.50" << 1234.5;
    QTest::newRow("baht sign") << QStringLiteral("฿ 99") << 99.0;
    QTest::newRow("unit after") << "-12.5 kg" << -12.5;
    QTest::newRow("parentheses") << "(12)" << 12.0;
    // Other characters are dropped and the digits on either side join up, so "1e3" gives 13, not
    // 1000.
    QTest::newRow("no exponent") << "1e3" << 13.0;
    QTest::newRow("plus dropped") << "+5" << 5.0;
    // Thai digits are not read as digits: alone they give zero, and next to an ASCII digit they
    // are dropped like letters.
    QTest::newRow("thai digits only") << QStringLiteral("๑๒๓") << 0.0;
    QTest::newRow("thai digits next to ascii") << QStringLiteral("๑2") << 2.0;
    QTest::newRow("negative") << "-7.25" << -7.25;
    QTest::newRow("point first") << ".5" << 0.5;
    QTest::newRow("point last") << "5." << 5.0;
    QTest::newRow("minus point") << "-.5" << -0.5;
    QTest::newRow("minus zero") << "-0" << 0.0;
    QTest::newRow("leading zeros") << "007" << 7.0;
    QTest::newRow("thai words around") << QStringLiteral("ราคา 150 บาท") << 150.0;
    // A value too small for a double reads as zero with no error, while one too large (the 400
    // nines row) throws.
    QTest::newRow("underflow reads as zero") << "0." + QString(400, u'0') + "1" << 0.0;
    QTest::newRow("negative underflow") << "-." + QString(400, u'0') + "5" << 0.0;
    QTest::newRow("smallest normal kept") << "0." + QString(307, u'0') + "22250738585072014" << 2.2250738585072014e-308;
}

void TestNumbers::numberFromText()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    const double got = NumberFromText(text);
    QCOMPARE(got, value);
    // QCOMPARE treats 0.0 and -0.0 as equal, so the sign bit is checked on its own: a negative
    // result is allowed only when the expected value is negative.
    QVERIFY(!std::signbit(got) || value < 0);
}

void TestNumbers::numberFromTextRefuses_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("two points") << "12.3.4";
    // A minus anywhere but before the number is refused, so a date or a range is never read as a
    // negative value.
    QTest::newRow("minus inside") << "5-3";
    QTest::newRow("date") << "2024-01-05";
    QTest::newRow("minus only") << "-";
    QTest::newRow("point only") << ".";
    QTest::newRow("minus in words") << QStringLiteral("ก-ข");
    QTest::newRow("double minus") << "--5";
    QTest::newRow("too large") << QString(400, u'9');
}

void TestNumbers::numberFromTextRefuses()
{
    QFETCH(QString, text);
    QVERIFY_THROWS_EXCEPTION(ConversionError, NumberFromText(text));
}

void TestNumbers::moneyText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "0.00";
    QTest::newRow("grouped") << 1234.5 << "1,234.50";
    QTest::newRow("millions") << 1234567.891 << "1,234,567.89";
    QTest::newRow("negative") << -1500.0 << "-1,500.00";
    QTest::newRow("carry into thousands") << 999.999 << "1,000.00";
    QTest::newRow("tiny") << 0.004 << "0.00";
    // A result that rounds to zero loses its minus sign.
    QTest::newRow("tiny negative has no sign") << -0.004 << "0.00";
    // The decimal value as written is rounded, not the binary double: 1.005 is stored just below
    // 1.005 yet gives 1.01, and -2.675 gives -2.68.
    QTest::newRow("half up as written") << 1.005 << "1.01";
    QTest::newRow("half away from zero") << -2.675 << "-2.68";
    QTest::newRow("just below half") << 0.0049999 << "0.00";
    QTest::newRow("below one") << 0.5 << "0.50";
    QTest::newRow("exact hundreds") << 100.0 << "100.00";
    QTest::newRow("six digits") << 123456.0 << "123,456.00";
    QTest::newRow("large") << 12345678901.0 << "12,345,678,901.00";
}

void TestNumbers::moneyText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(MoneyText(value), text);
    QCOMPARE(formatAmount(value, AmountFormat::Money), text);
}

void TestNumbers::otherFormats_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("grouped");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("fixed2");
    QTest::newRow("zero") << 0.0 << "0.00" << "0.00" << "0.00";
    QTest::newRow("thousands") << 1234.5 << "1,234.50" << "1234.50" << "1234.50";
    QTest::newRow("ten millions") << 12345678.0 << "12,345,678.00" << "12345678.00" << "12345678.00";
    QTest::newRow("negative") << -0.5 << "-0.50" << "-0.50" << "-0.50";
    QTest::newRow("rounding") << 2.345 << "2.35" << "2.35" << "2.35";
}

void TestNumbers::otherFormats()
{
    QFETCH(double, value);
    QFETCH(QString, grouped);
    QFETCH(QString, plain);
    QFETCH(QString, fixed2);
    QCOMPARE(formatAmount(value, AmountFormat::Grouped), grouped);
    QCOMPARE(formatAmount(value, AmountFormat::Plain), plain);
    QCOMPARE(formatAmount(value, AmountFormat::Fixed2), fixed2);
    // Each AmountFormat matches one pattern string given to formatFloat, so both routes must
    // produce the same text.
    QCOMPARE(formatFloat("#,###,##0.#0", value), grouped);
    QCOMPARE(formatFloat("######0.#0", value), plain);
    QCOMPARE(formatFloat("0.00", value), fixed2);
}

void TestNumbers::moneyTextReadsBack_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("back");
    QTest::newRow("rounded") << 1234567.891 << 1234567.89;
    QTest::newRow("negative") << -1500.456 << -1500.46;
    QTest::newRow("small") << 0.125 << 0.13;
}

void TestNumbers::moneyTextReadsBack()
{
    QFETCH(double, value);
    QFETCH(double, back);
    // MoneyText output, commas included, must read back through NumberFromText as the value
    // rounded to two places.
    QCOMPARE(NumberFromText(MoneyText(value)), back);
}

void TestNumbers::generalFloatText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("fraction") << 1.5 << "1.5";
    QTest::newRow("whole") << 100.0 << "100";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("negative") << -12.25 << "-12.25";
    QTest::newRow("binary noise hidden") << 0.1 + 0.2 << "0.3";
    // A float widened to double shows its binary error, cut to fifteen significant digits.
    QTest::newRow("single precision amount") << double(float(12.3f)) << "12.3000001907349";
    QTest::newRow("fifteen digits") << 123456789012345.0 << "123456789012345";
    // Past fifteen significant digits, and below 0.0001, the form switches to an exponent written
    // "E" with no plus sign or padding.
    QTest::newRow("sixteen digits") << 1234567890123456.0 << "1.23456789012346E15";
    QTest::newRow("small fixed") << 0.0001 << "0.0001";
    QTest::newRow("smaller exponent") << 0.00001 << "1E-5";
    // Rounding to fifteen digits can carry into the next power of ten: 0.9999999999999999 prints
    // as 1.
    QTest::newRow("rounds up to one") << 0.9999999999999999 << "1";
    QTest::newRow("large") << 1e20 << "1E20";
}

void TestNumbers::generalFloatText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(::generalFloatText(value), text);
}

void TestNumbers::satang_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("satang");
    QTest::newRow("whole") << 150.0 << "150" << qint64(15000);
    // Satang rounding follows the same half-away-from-zero rule as MoneyText: 1.005 baht is 101
    // satang and -1.005 is -101.
    QTest::newRow("half up as written") << 1.005 << "1.005" << qint64(101);
    QTest::newRow("half away negative") << -1.005 << "-1.005" << qint64(-101);
    QTest::newRow("below half") << 0.004 << "0.004" << qint64(0);
    QTest::newRow("carry") << 999.999 << "999.999" << qint64(100000);
    QTest::newRow("typed with commas") << 1234.5 << "1,234.50 บาท" << qint64(123450);
    QTest::newRow("empty is zero") << 0.0 << "" << qint64(0);
    // 0.1 + 0.2 is slightly off 0.3 as a double, yet still gives 30 satang, the same as the text
    // "0.3".
    QTest::newRow("point one plus point two") << 0.1 + 0.2 << "0.3" << qint64(30);
}

void TestNumbers::satang()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QFETCH(qint64, satang);
    QCOMPARE(satangFromDouble(value), satang);
    QCOMPARE(satangFromText(text), satang);
    // bahtFromSatang must give a double that rounds back to the same satang count.
    QCOMPARE(satangFromDouble(bahtFromSatang(satang)), satang);
}

void TestNumbers::satangFormats_data()
{
    QTest::addColumn<qint64>("satang");
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("plain");
    QTest::newRow("zero") << qint64(0) << "0.00" << "0.00";
    QTest::newRow("one satang") << qint64(1) << "0.01" << "0.01";
    QTest::newRow("negative satang") << qint64(-5) << "-0.05" << "-0.05";
    QTest::newRow("thousands") << qint64(123450) << "1,234.50" << "1234.50";
    QTest::newRow("negative thousands") << qint64(-150000) << "-1,500.00" << "-1500.00";
    // The qint64 extremes must format exactly, including the minimum, whose magnitude no positive
    // qint64 can hold.
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "92,233,720,368,547,758.07"
                             << "92233720368547758.07";
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-92,233,720,368,547,758.08"
                              << "-92233720368547758.08";
}

void TestNumbers::satangFormats()
{
    QFETCH(qint64, satang);
    QFETCH(QString, money);
    QFETCH(QString, plain);
    QCOMPARE(formatSatang(satang, AmountFormat::Money), money);
    // For satang values Grouped gives the same text as Money, and Fixed2 the same as Plain.
    QCOMPARE(formatSatang(satang, AmountFormat::Grouped), money);
    QCOMPARE(formatSatang(satang, AmountFormat::Plain), plain);
    QCOMPARE(formatSatang(satang, AmountFormat::Fixed2), plain);
}

void TestNumbers::satangRefuses()
{
    QVERIFY_THROWS_EXCEPTION(ConversionError, satangFromDouble(std::nan("")));
    // NaN and amounts too large for qint64 satang throw instead of wrapping, and so does a
    // 30-digit text.
    QVERIFY_THROWS_EXCEPTION(ConversionError, satangFromDouble(1e30));
    QVERIFY_THROWS_EXCEPTION(ConversionError, satangFromText("1.2.3"));
    QVERIFY_THROWS_EXCEPTION(ConversionError, satangFromText(QString(30, u'9')));
}

void TestNumbers::amountField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("refused");
    QTest::newRow("digits") << "120" << "120" << false;
    QTest::newRow("decimal") << "12.50" << "12.50" << false;
    QTest::newRow("empty") << "" << "" << false;
    QTest::newRow("letter at end") << "12a" << "12" << true;
    // Each check removes only the first refused character: "1a2b" keeps "12b" with refused set.
    QTest::newRow("first bad only") << "1a2b" << "12b" << true;
    QTest::newRow("minus refused") << "-5" << "5" << true;
    // Minus signs and commas are refused in a typed amount, even though NumberFromText accepts
    // both.
    QTest::newRow("comma refused") << "1,000" << "1000" << true;
    QTest::newRow("thai digit") << QStringLiteral("1๒") << "1" << true;
    QTest::newRow("thai letter") << QStringLiteral("ก9") << "9" << true;
    // An emoji is removed whole, both of its UTF-16 units together.
    QTest::newRow("emoji whole") << QStringLiteral("5\U0001F600") << "5" << true;
}

void TestNumbers::amountField()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(bool, refused);
    const AmountFieldCheck check = checkAmountField(typed);
    QCOMPARE(check.text, kept);
    QCOMPARE(check.refused, refused);
    QCOMPARE(kNotANumberMessage, QStringLiteral("กรุณาใส่ค่าที่เป็นตัวเลข"));
}

QTEST_APPLESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
