/*
 * Checks the patient rule functions directly, with no window or database. It covers how the next
 * patient number is made and which number is recorded, how the numbering file is read and written,
 * and how thirteen-digit numbers and card dates are split. It also covers which birth days and
 * dates are accepted, which titles set a sex, how ages are shown and how card numbers are masked.
 * Most checks are data-driven; input the rules cannot read must throw ConversionError, and a
 * missing numbering file must throw AppError.
 */
#include "common/error.h"
#include "common/itemsfile.h"
#include "visit/patientfields.h"
#include "reception/patientnumbering.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestPatientRules : public QObject
{
    Q_OBJECT
private slots:
    void next_data();
    void next();
    void nextRejectsSecondDashAfterDigit();
    void record_data();
    void record();
    void numberingFile();
    void splitThirteen_data();
    void splitThirteen();
    void dayRange();
    void cardDateSplit_data();
    void cardDateSplit();
    void titleSetsSex();
    void birthDates_data();
    void birthDates();
    void agesNeverOverflow_data();
    void agesNeverOverflow();
    void cardNumberMasked_data();
    void cardNumberMasked();
};

void TestPatientRules::next_data()
{
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("next");
    QTest::newRow("keeps width") << "HN-0001" << "HN-0002";
    // A carry stays inside the zero padding, so 0099 becomes 0100 at the same width, while an
    // all-nines number such as 99 grows a digit.
    QTest::newRow("carry keeps width") << "HN-0099" << "HN-0100";
    QTest::newRow("grows") << "HN-99" << "HN-100";
    QTest::newRow("bare dash") << "HN-" << "HN-1";
    QTest::newRow("no dash zeros") << "0009" << "0010";
    QTest::newRow("no dash") << "9" << "10";
    QTest::newRow("no dash grows") << "99" << "100";
    QTest::newRow("letter prefix") << "A12" << "A13";
    QTest::newRow("letter suffix overwritten") << "12A" << "113";
    // Only the part after the first dash is counted up: 2550-0123 gives 2550-0124, and the prefix
    // is left alone.
    QTest::newRow("first dash only") << "2550-0123" << "2550-0124";
    QTest::newRow("empty") << "" << "";
    // Twenty nines carry into 1 followed by twenty zeros, more than the 19 digits a 64-bit integer
    // holds, so the count is done on the digits as text.
    QTest::newRow("beyond 64 bits") << "HN-99999999999999999999" << "HN-100000000000000000000";
    QTest::newRow("long, keeps width") << "HN-000000000000000000000001" << "HN-000000000000000000000002";
    QTest::newRow("long without dash") << "123456789012345678901234" << "123456789012345678901235";
}

void TestPatientRules::next()
{
    QFETCH(QString, last);
    QFETCH(QString, next);
    QCOMPARE(nextPatientNumber(last), next);
}

void TestPatientRules::nextRejectsSecondDashAfterDigit()
{
    // Digits, a dash and more digits after the first dash cannot be counted and must throw rather
    // than yield a number.
    QVERIFY_THROWS_EXCEPTION(ConversionError, nextPatientNumber(QStringLiteral("HN-12-3")));
}

void TestPatientRules::record_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("issued");
    QTest::addColumn<QString>("kept");
    // With a dash the issued number always replaces the stored one, even when lower: HN-0005 over
    // HN-0050. Plain numbers are compared by value and the larger is kept.
    QTest::newRow("dash always, even lower") << "HN-0050" << "HN-0005" << "HN-0005";
    QTest::newRow("plain lower kept") << "50" << "5" << "50";
    QTest::newRow("plain higher") << "50" << "51" << "51";
    // Equal values keep the stored text, so 050 never replaces 50, and an empty issued number also
    // leaves the stored one.
    QTest::newRow("plain equal kept") << "50" << "050" << "50";
    QTest::newRow("empty issued") << "50" << "" << "50";
    // The value comparison holds past 64 bits in both directions: the 21-digit number wins whether
    // it is stored or issued.
    QTest::newRow("plain beyond 64 bits higher") << "99999999999999999999" << "100000000000000000000"
                                                 << "100000000000000000000";
    QTest::newRow("plain beyond 64 bits lower") << "100000000000000000000" << "99999999999999999999"
                                                << "100000000000000000000";
}

void TestPatientRules::record()
{
    QFETCH(QString, stored);
    QFETCH(QString, issued);
    QFETCH(QString, kept);
    QCOMPARE(recordedPatientNumber(stored, issued), kept);
}

void TestPatientRules::numberingFile()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Items")));
    // The Items folder exists but the numbering file does not yet, so the first read must fail.
    PatientNumbering numbering(dir.path() + QLatin1Char('/'));
    // Missing file: an error, not a silent restart.
    QVERIFY_THROWS_EXCEPTION(AppError, numbering.storedNumber());

    writeItemsFile(numbering.filePath(), QStringLiteral("HN-0009\r\n"));
    QCOMPARE(numbering.storedNumber(), QStringLiteral("HN-0009"));
    numbering.record(QStringLiteral("HN-0010"));
    QFile f(numbering.filePath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // record writes the number back with a CRLF line ending, checked here as raw bytes.
    QCOMPARE(f.readAll(), QByteArray("HN-0010\r\n"));
    f.close();

    writeItemsFile(numbering.filePath(), QStringLiteral("50\r\n"));
    // record follows recordedPatientNumber: 5 is below the stored 50 and leaves it, while 51
    // replaces it.
    numbering.record(QStringLiteral("5"));
    QCOMPARE(numbering.storedNumber(), QStringLiteral("50"));
    numbering.record(QStringLiteral("51"));
    QCOMPARE(numbering.storedNumber(), QStringLiteral("51"));

    // A year-serial number stored, a plain number saved: the numbers cannot
    // be compared and the save must stop before writing.
    writeItemsFile(numbering.filePath(), QStringLiteral("2567-0001\r\n"));
    QVERIFY_THROWS_EXCEPTION(ConversionError, numbering.record(QStringLiteral("12")));
}

void TestPatientRules::splitThirteen_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("parts");
    // Thirteen digits fall into parts of 1, 4, 5, 2 and 1. A shorter text leaves the trailing
    // parts empty, and a longer one puts its surplus into the last part, as 345 shows.
    QTest::newRow("13 digits") << "1234567890123" << QStringList{"1", "2345", "67890", "12", "3"};
    QTest::newRow("10 characters") << "1234567890" << QStringList{"1", "2345", "67890", "", ""};
    QTest::newRow("15 characters") << "123456789012345" << QStringList{"1", "2345", "67890", "12", "345"};
    QTest::newRow("empty") << "" << QStringList{"", "", "", "", ""};
}

void TestPatientRules::splitThirteen()
{
    QFETCH(QString, text);
    QFETCH(QStringList, parts);
    QCOMPARE(splitThirteenDigits(text), parts);
}

void TestPatientRules::dayRange()
{
    // The range check passes 31, flags 32, and does not flag 31.9 or an empty day. Yet
    // birthDateExists rejects a fractional day, so the two checks differ on 1.5-style input.
    QVERIFY(!birthDayOutOfRange(QStringLiteral("31")));
    QVERIFY(birthDayOutOfRange(QStringLiteral("32")));
    QVERIFY(!birthDayOutOfRange(QStringLiteral("31.9")));
    QVERIFY(!birthDayOutOfRange(QString()));
    // A text with two points cannot be read as a number and throws instead of counting as out of
    // range.
    QVERIFY_THROWS_EXCEPTION(ConversionError, birthDayOutOfRange(QStringLiteral("1.2.")));
}

void TestPatientRules::cardDateSplit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("year");
    // The date splits on slashes into day, month name and year. A leading zero is dropped from the
    // day, so 05 gives 5, and missing parts stay empty.
    QTest::newRow("two-digit day") << "12/ธันวาคม/2549" << "12" << "ธันวาคม" << "2549";
    QTest::newRow("one-digit day") << "5/มีนาคม/2550" << "5" << "มีนาคม" << "2550";
    QTest::newRow("leading zero") << "05/มกราคม/2550" << "5" << "มกราคม" << "2550";
    QTest::newRow("day only") << "5//" << "5" << "" << "";
    QTest::newRow("empty parts") << "//" << "" << "" << "";
}

void TestPatientRules::cardDateSplit()
{
    QFETCH(QString, text);
    const PatientDateParts p = splitCardDate(text);
    QTEST(p.day, "day");
    QTEST(p.month, "month");
    QTEST(p.year, "year");
}

void TestPatientRules::titleSetsSex()
{
    // Titles match exactly as written: Mr. sets a sex but mr. does not, and a title not in the
    // rule gives an empty string.
    QCOMPARE(sexForTitle(QStringLiteral("นาย")), QStringLiteral("ชาย"));
    QCOMPARE(sexForTitle(QStringLiteral("Mr.")), QStringLiteral("ชาย"));
    QCOMPARE(sexForTitle(QStringLiteral("นางสาว")), QStringLiteral("หญิง"));
    QCOMPARE(sexForTitle(QStringLiteral("Mrs.")), QStringLiteral("หญิง"));
    QCOMPARE(sexForTitle(QStringLiteral("คุณ")), QString());
    QCOMPARE(sexForTitle(QStringLiteral("mr.")), QString());
}

void TestPatientRules::birthDates_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("year");
    QTest::addColumn<bool>("exists");
    QTest::newRow("ordinary") << "5" << "มีนาคม" << "2520" << true;
    // 31 February, 31 April and 29 February in 2566 are rejected while 29 February 2567 is
    // accepted, so the day is checked against the month's length in that year.
    QTest::newRow("31 February") << "31" << "กุมภาพันธ์" << "2567" << false;
    QTest::newRow("29 February, leap year") << "29" << "กุมภาพันธ์" << "2567" << true;
    QTest::newRow("29 February, common year") << "29" << "กุมภาพันธ์" << "2566" << false;
    QTest::newRow("31 April") << "31" << "เมษายน" << "2520" << false;
    // Day 0, a fractional day, a year that is not whole, and a month given as 13 instead of a name
    // all give false rather than throwing.
    QTest::newRow("day 0") << "0" << "มกราคม" << "2520" << false;
    QTest::newRow("day with a point") << "1.5" << "มกราคม" << "2520" << false;
    QTest::newRow("year not whole") << "1" << "มกราคม" << "25.1" << false;
    QTest::newRow("no month name") << "1" << "13" << "2520" << false;
}

void TestPatientRules::birthDates()
{
    QFETCH(QString, day);
    QFETCH(QString, month);
    QFETCH(QString, year);
    QFETCH(bool, exists);
    QCOMPARE(birthDateExists(day, month, year), exists);
}

void TestPatientRules::agesNeverOverflow_data()
{
    QTest::addColumn<QString>("birthday");
    QTest::addColumn<QString>("shown");
    // With the current year 2567, a birth year of 2520 gives 2567 - 2520 = 47. Years at or beyond
    // the int limits, or no birthday at all, fall back to the stored age 33 passed in.
    QTest::newRow("ordinary") << "5/มีนาคม/2520" << "47";
    QTest::newRow("lowest int year keeps the stored age") << "1/มกราคม/-2147483648" << "33";
    QTest::newRow("highest int year keeps the stored age") << "1/มกราคม/2147483647" << "33";
    QTest::newRow("year beyond 64 bits") << "1/มกราคม/99999999999999999999" << "33";
    QTest::newRow("no birthday") << "" << "33";
}

void TestPatientRules::agesNeverOverflow()
{
    QFETCH(QString, birthday);
    QFETCH(QString, shown);
    QCOMPARE(shownPatientAge(birthday, QStringLiteral("33"), 2567), shown);
    QCOMPARE(ageFromBirthYearText(QStringLiteral("2520"), 2567), QStringLiteral("47"));
    // A birth year of the lowest int would overflow 2567 minus it, and 25.1 is not whole, so
    // ageFromBirthYearText throws for both instead of returning an age.
    QVERIFY_THROWS_EXCEPTION(ConversionError, ageFromBirthYearText(QStringLiteral("-2147483648"), 2567));
    QVERIFY_THROWS_EXCEPTION(ConversionError, ageFromBirthYearText(QStringLiteral("25.1"), 2567));
}

void TestPatientRules::cardNumberMasked_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // All but the last group are replaced by XXXX, and an already masked number passes through
    // unchanged. Separators alone give an empty string, and a short 12 still gets the three masked
    // groups in front.
    QTest::newRow("full") << "4111-1111-1111-1234" << "XXXX-XXXX-XXXX-1234";
    QTest::newRow("already masked") << "XXXX-XXXX-XXXX-1234" << "XXXX-XXXX-XXXX-1234";
    QTest::newRow("empty mask") << "---" << "";
    QTest::newRow("short") << "12" << "XXXX-XXXX-XXXX-12";
}

void TestPatientRules::cardNumberMasked()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QCOMPARE(maskedCardNumber(typed), kept);
}

// No QApplication with widgets is needed, because the checks call plain functions and a file.
QTEST_GUILESS_MAIN(TestPatientRules)
#include "tst_patientrules.moc"
