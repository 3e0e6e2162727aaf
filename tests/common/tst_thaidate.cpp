/*
 * Checks the Thai date helpers against fixed dates. Buddhist-era years are the Gregorian year plus
 * 543, and month names come from fixed Thai tables whatever the default locale. Pattern letters d,
 * m, y, e, h, n and s give day, month, common-era year, Buddhist year, hour, minute and second,
 * while quoted text passes through. Each *_data table feeds the slot of the same name one row at a
 * time. Patient dates are day, month-name and year texts joined and split on slashes, and a bad
 * birth year throws ConversionError.
 */
#include "common/error.h"
#include "common/thaidate.h"

#include <QtTest>

class TestThaiDate : public QObject
{
    Q_OBJECT
private slots:
    void monthTables();
    void pattern_data();
    void pattern();
    void yearBoundary_data();
    void yearBoundary();
    void sqlTexts();
    void composePatientDate_data();
    void composePatientDate();
    void splitPatientDate_data();
    void splitPatientDate();
    void age_data();
    void age();
};

void TestThaiDate::monthTables()
{
    QCOMPARE(thaiMonthNames().size(), 12);
    QCOMPARE(thaiShortMonthNames().size(), 12);
    QCOMPARE(thaiMonthName(1), QStringLiteral("มกราคม"));
    QCOMPARE(thaiMonthName(12), QStringLiteral("ธันวาคม"));
    // Months run 1 to 12; outside that range thaiMonthName gives an empty string rather than
    // failing.
    QCOMPARE(thaiMonthName(0), QString());
    QCOMPARE(thaiMonthName(13), QString());
    // Only full month names map back: the short form of July gives 0, as does an empty string.
    QCOMPARE(monthFromThaiName(QStringLiteral("กรกฎาคม")), 7);
    QCOMPARE(monthFromThaiName(QStringLiteral("ก.ค.")), 0);
    QCOMPARE(monthFromThaiName(QString()), 0);
    // The machine's locale plays no part.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(formatThaiDate("mmmm", QDate(2024, 2, 1)), QStringLiteral("กุมภาพันธ์"));
    // Restored so later slots see the system locale again.
    QLocale::setDefault(QLocale::system());
}

void TestThaiDate::pattern_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("text");
    const QDateTime morning(QDate(2024, 3, 5), QTime(8, 4, 9));
    const QDateTime evening(QDate(2026, 12, 9), QTime(17, 30, 0));
    // 2024 + 543 = 2567 for eeee. d and m drop leading zeros while dd and mm keep two digits, and
    // mmmm and MMMM give the same full Thai name.
    QTest::newRow("certificate") << "d mmmm eeee" << morning << QStringLiteral("5 มีนาคม 2567");
    QTest::newRow("capital month") << "d MMMM eeee" << morning << QStringLiteral("5 มีนาคม 2567");
    QTest::newRow("leading zeros") << "dd/mm/eeee" << morning << "05/03/2567";
    QTest::newRow("no leading zeros") << "d/m/yyyy" << morning << "5/3/2024";
    // ee gives the last two digits of the Buddhist year (2567 → 67), as yy does for the common-era
    // year.
    QTest::newRow("short month two-digit era") << "d mmm ee" << morning << QStringLiteral("5 มี.ค. 67");
    QTest::newRow("common era year") << "yyyy" << morning << "2024";
    QTest::newRow("two-digit common era") << "yy" << morning << "24";
    // Fields packed with no separator still split into their runs: dd, mm, eeee.
    QTest::newRow("packed") << "ddmmeeee" << morning << "05032567";
    QTest::newRow("time") << "hh:nn:ss" << morning << "08:04:09";
    QTest::newRow("short time") << "h:n:s" << morning << "8:4:9";
    QTest::newRow("csv filter") << "yyyy-mm-dd" << evening << "2026-12-09";
    // Text in single quotes is copied as is, so its letters are not read as pattern letters.
    QTest::newRow("file stamp, name quoted") << "'Kavrin4_'yyyy-mm-dd(hh-nn-ss)" << evening
                                << "Kavrin4_2026-12-09(17-30-00)";
    QTest::newRow("first of month") << "yyyy/mm/01" << evening << "2026/12/01";
    // Thai text is not a pattern letter, so it passes through without quotes.
    QTest::newRow("thai literal text") << QStringLiteral("วันที่ d เดือน MMMM พ.ศ.eeee") << evening
                                       << QStringLiteral("วันที่ 9 เดือน ธันวาคม พ.ศ.2569");
    // Only known letters are fields: K stays as written, and n is the minute, 30.
    QTest::newRow("unquoted letters are letters") << "Kn" << evening << "K30";
    // Double quotes quote text just as single quotes do.
    QTest::newRow("quoted letters") << "'day' d \"of\" mm" << evening << "day 9 of 12";
    QTest::newRow("month heading") << QStringLiteral("ข้อมูลประจำเดือน  mmmm eeee") << evening
                                   << QStringLiteral("ข้อมูลประจำเดือน  ธันวาคม 2569");
}

void TestThaiDate::pattern()
{
    QFETCH(QString, pattern);
    QFETCH(QDateTime, when);
    QFETCH(QString, text);
    QCOMPARE(formatThaiDateTime(pattern, when), text);
}

void TestThaiDate::yearBoundary_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");
    QTest::newRow("last day of 2567") << QDate(2024, 12, 31) << QStringLiteral("31 ธ.ค. 67 2567");
    QTest::newRow("first day of 2568") << QDate(2025, 1, 1) << QStringLiteral("1 ม.ค. 68 2568");
    // 2057 + 543 = 2600, so ee must show 00 and not 0. The rows before it check that ee rolls over
    // with the Buddhist year at the year change.
    QTest::newRow("century in era") << QDate(2057, 1, 1) << QStringLiteral("1 ม.ค. 00 2600");
    QTest::newRow("leap day") << QDate(2024, 2, 29) << QStringLiteral("29 ก.พ. 67 2567");
}

void TestThaiDate::yearBoundary()
{
    QFETCH(QDate, date);
    QFETCH(QString, text);
    QCOMPARE(formatThaiDate("d mmm ee eeee", date), text);
    // buddhistYear is a plain offset of 543 for any year in the table.
    QCOMPARE(buddhistYear(date.year()), date.year() + 543);
}

void TestThaiDate::sqlTexts()
{
    // sqlDate and sqlTime pad every field to two digits, with slash and colon separators.
    QCOMPARE(sqlDate(QDate(2026, 1, 5)), "2026/01/05");
    QCOMPARE(sqlTime(QTime(7, 5, 3)), "07:05:03");
    QCOMPARE(currentBuddhistYear(), QDate::currentDate().year() + 543);
    // dddd is not an accepted field; an unknown field throws AppError instead of producing text.
    QVERIFY_THROWS_EXCEPTION(AppError, formatThaiDate("dddd", QDate(2026, 1, 5)));
}

void TestThaiDate::composePatientDate_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("text");
    // The day is kept as typed, so 05 stays 05. Any empty part makes the whole result empty rather
    // than a partial date.
    QTest::newRow("whole") << "5" << QStringLiteral("มีนาคม") << "2520" << QStringLiteral("5/มีนาคม/2520");
    QTest::newRow("as typed") << "05" << QStringLiteral("มีนาคม") << "2520" << QStringLiteral("05/มีนาคม/2520");
    QTest::newRow("no day") << "" << QStringLiteral("มีนาคม") << "2520" << "";
    QTest::newRow("no month") << "5" << "" << "2520" << "";
    QTest::newRow("no year") << "5" << QStringLiteral("มีนาคม") << "" << "";
}

void TestThaiDate::composePatientDate()
{
    QFETCH(QString, day);
    QFETCH(QString, month);
    QFETCH(QString, year);
    QFETCH(QString, text);
    // The global qualifier selects the free function over this slot of the same name.
    QCOMPARE(::composePatientDate({day, month, year}), text);
}

void TestThaiDate::splitPatientDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("year");
    // Splitting uses the first two slashes. With none, all three parts are empty; with one, day
    // and year are filled and month stays empty; anything past the second slash stays in the year.
    QTest::newRow("whole") << QStringLiteral("5/มีนาคม/2520") << "5" << QStringLiteral("มีนาคม") << "2520";
    QTest::newRow("empty") << "" << "" << "" << "";
    QTest::newRow("no slash") << "2520" << "" << "" << "";
    QTest::newRow("one slash") << "5/2520" << "5" << "" << "2520";
    QTest::newRow("empty parts") << "//" << "" << "" << "";
    QTest::newRow("extra slash to year") << "1/2/3/4" << "1" << "2" << "3/4";
}

void TestThaiDate::splitPatientDate()
{
    QFETCH(QString, text);
    QFETCH(QString, day);
    QFETCH(QString, month);
    QFETCH(QString, year);
    const PatientDateParts parts = ::splitPatientDate(text);
    QCOMPARE(parts.day, day);
    QCOMPARE(parts.month, month);
    QCOMPARE(parts.year, year);
}

void TestThaiDate::age_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("age");
    QTest::addColumn<bool>("valid");
    // Age is current Buddhist year minus birth year: 2567 − 2520 = 47. Only whole numbers are
    // accepted, so an empty, decimal or lettered year throws.
    QTest::newRow("plain") << "2520" << 2567 << 47 << true;
    QTest::newRow("born this year") << "2567" << 2567 << 0 << true;
    QTest::newRow("empty") << "" << 2567 << 0 << false;
    QTest::newRow("decimal") << "25.1" << 2567 << 0 << false;
    QTest::newRow("letters") << "abc" << 2567 << 0 << false;
}

void TestThaiDate::age()
{
    QFETCH(QString, year);
    QFETCH(int, current);
    QFETCH(int, age);
    QFETCH(bool, valid);
    // Rows marked invalid carry age 0 only to fill the column; for them the throw is checked
    // instead.
    if (valid)
        QCOMPARE(ageFromBirthYear(year, current), age);
    else
        QVERIFY_THROWS_EXCEPTION(ConversionError, ageFromBirthYear(year, current));
}

// No QApplication is built, since nothing here needs widgets or an event loop.
QTEST_APPLESS_MAIN(TestThaiDate)
#include "tst_thaidate.moc"
