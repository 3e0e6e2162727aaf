/*
 * Builds Thai date texts from fixed tables rather than the machine's locale, and turns
 * Buddhist-era years into common-era ones by adding 543. formatThaiDateTime walks the pattern
 * once, copying quoted runs, expanding each run of one pattern letter and copying other characters
 * as they are. formatThaiDate uses it with midnight. Patient dates are kept as day/month/year text
 * that is split and joined without checking the parts.
 */
#include "common/thaidate.h"

#include "common/error.h"
#include "common/numbers.h"

namespace {

QString padded(int value, int width)
{
    // Zero-fills to at least `width` digits without cutting wider values: padded(5, 2) gives "05",
    // padded(12345, 4) gives "12345".
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// The two-digit form keeps the last two digits, as a two-digit year does.
QString twoDigits(int year)
{
    // Adding 100 before the second modulo keeps negative years in 0..99: -5 % 100 is -5, which
    // becomes 95. For 2024 the result is "24".
    return padded(((year % 100) + 100) % 100, 2);
}

} // namespace

const QStringList &thaiMonthNames()
{
    static const QStringList names = {
        QStringLiteral("มกราคม"), QStringLiteral("กุมภาพันธ์"), QStringLiteral("มีนาคม"),
        QStringLiteral("เมษายน"), QStringLiteral("พฤษภาคม"), QStringLiteral("มิถุนายน"),
        QStringLiteral("กรกฎาคม"), QStringLiteral("สิงหาคม"), QStringLiteral("กันยายน"),
        QStringLiteral("ตุลาคม"), QStringLiteral("พฤศจิกายน"), QStringLiteral("ธันวาคม"),
    };
    return names;
}

const QStringList &thaiShortMonthNames()
{
    static const QStringList names = {
        QStringLiteral("ม.ค."), QStringLiteral("ก.พ."), QStringLiteral("มี.ค."),
        QStringLiteral("เม.ย."), QStringLiteral("พ.ค."), QStringLiteral("มิ.ย."),
        QStringLiteral("ก.ค."), QStringLiteral("ส.ค."), QStringLiteral("ก.ย."),
        QStringLiteral("ต.ค."), QStringLiteral("พ.ย."), QStringLiteral("ธ.ค."),
    };
    return names;
}

QString thaiMonthName(int month)
{
    // A month outside 1..12, such as the 0 an invalid date gives, yields empty text instead of an
    // out-of-range access.
    return month >= 1 && month <= 12 ? thaiMonthNames().at(month - 1) : QString();
}

int monthFromThaiName(const QString &name)
{
    // indexOf gives -1 for no match, so an unknown name becomes 0. Only full names match; "ม.ค."
    // gives 0.
    return int(thaiMonthNames().indexOf(name)) + 1;
}

int currentBuddhistYear()
{
    return buddhistYear(QDate::currentDate().year());
}

QStringList buddhistYearsDown(int from, int to)
{
    QStringList years;
    // Both ends are included, so (2569, 2567) gives "2569", "2568", "2567". A `from` below `to`
    // gives an empty list.
    for (int y = from; y >= to; --y)
        years << QString::number(y);
    return years;
}

QString formatThaiDateTime(const QString &pattern, const QDateTime &when)
{
    const QDate date = when.date();
    const QTime time = when.time();
    QString out;
    const qsizetype n = pattern.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = pattern.at(i);
        // An unclosed quote copies the rest of the pattern. "''" adds nothing, and "'at' hh" at 9
        // o'clock gives "at 09".
        if (c == u'\'' || c == u'"') {
            const qsizetype end = pattern.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        const QChar letter = c.toLower();
        if (!QStringLiteral("dmyehns").contains(letter)) {
            out += c;
            ++i;
            continue;
        }
        // The run ignores case, so "Mm" counts as one run of two.
        qsizetype run = 1;
        while (i + run < n && pattern.at(i + run).toLower() == letter)
            ++run;
        switch (letter.unicode()) {
        case 'd':
            if (run > 2)  // day names were never used; refuse rather than guess
                throw AppError(QStringLiteral("Unsupported date pattern: %1").arg(pattern));
            out += run == 1 ? QString::number(date.day()) : padded(date.day(), 2);
            break;
        case 'm':
            if (run == 1)
                out += QString::number(date.month());
            else if (run == 2)
                out += padded(date.month(), 2);
            else if (run == 3)
                out += thaiShortMonthNames().value(date.month() - 1);
            else
                out += thaiMonthName(date.month());
            break;
        case 'y':
            // Any run of three or more gives four digits, so "yyy" reads like "yyyy".
            out += run <= 2 ? twoDigits(date.year()) : padded(date.year(), 4);
            break;
        case 'e':
            // The year is converted before it is cut: 2024 becomes 2567, and "ee" gives "67".
            out += run <= 2 ? twoDigits(buddhistYear(date.year())) : padded(buddhistYear(date.year()), 4);
            break;
        case 'h':
            out += run == 1 ? QString::number(time.hour()) : padded(time.hour(), 2);
            break;
        case 'n':
            out += run == 1 ? QString::number(time.minute()) : padded(time.minute(), 2);
            break;
        case 's':
            out += run == 1 ? QString::number(time.second()) : padded(time.second(), 2);
            break;
        }
        // Skips the whole run so that its letters are not read again.
        i += run;
    }
    return out;
}

QString formatThaiDate(const QString &pattern, const QDate &date)
{
    // The time is midnight, so h, n and s give 0.
    return formatThaiDateTime(pattern, QDateTime(date, QTime(0, 0)));
}

QString sqlDate(const QDate &date)
{
    // Always uses the common era, with "/" between parts: 5 March 2024 gives "2024/03/05".
    return QStringLiteral("%1/%2/%3").arg(padded(date.year(), 4), padded(date.month(), 2), padded(date.day(), 2));
}

QString sqlTime(const QTime &time)
{
    return QStringLiteral("%1:%2:%3").arg(padded(time.hour(), 2), padded(time.minute(), 2), padded(time.second(), 2));
}

QString composePatientDate(const PatientDateParts &parts)
{
    // A partly filled date gives empty text instead of a joined text with gaps.
    if (parts.day.isEmpty() || parts.month.isEmpty() || parts.year.isEmpty())
        return QString();
    return parts.day + u'/' + parts.month + u'/' + parts.year;
}

PatientDateParts splitPatientDate(const QString &text)
{
    PatientDateParts parts;
    const qsizetype first = text.indexOf(u'/');
    if (first < 0)
        return parts;
    parts.day = text.left(first);
    const QString rest = text.mid(first + 1);
    const qsizetype second = rest.indexOf(u'/');
    if (second < 0) {
        parts.year = rest;
    } else {
        parts.month = rest.left(second);
        // Later slashes stay in the year: "1/2/3/4" gives the year "3/4".
        parts.year = rest.mid(second + 1);
    }
    return parts;
}

int ageFromBirthYear(const QString &birthYearText, int currentBuddhistYear)
{
    // Bad text throws instead of giving an age. "2520" with 2567 gives 47.
    return currentBuddhistYear - wholeNumberFromText(birthYearText);
}
