/*
 * Text helpers for the patient form: splitting a card number into its groups, taking apart and
 * checking dates typed as day, Thai month name and Buddhist-era year, deriving age and sex,
 * masking a card number, and sizing the patient grid's columns. The functions are independent and
 * keep no state; age and date checks take the current year or the typed parts as arguments.
 */
#include "visit/patientfields.h"

#include "common/error.h"
#include "common/numbers.h"

#include <QDate>
#include <QFontMetrics>
#include <QTableView>

#include <algorithm>
#include <cmath>

QStringList splitThirteenDigits(const QString &text)
{
    QStringList parts;
    qsizetype at = 0;
    // Each part takes its length from kSplitPartLengths; mid() past the end gives empty parts, and
    // the last part holds whatever text is left.
    for (int len : kSplitPartLengths) {
        parts << text.mid(at, len);
        at += len;
    }
    parts << text.mid(at);
    return parts;
}

bool birthDayOutOfRange(const QString &dayText)
{
    // Only the whole part counts, so "31.9" passes and "32" is out of range.
    return std::trunc(NumberFromText(dayText)) > 31;
}

QString cardDateText(const QString &day, const QString &month, const QString &year)
{
    return day + u'/' + month + u'/' + year;
}

namespace {

bool allDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

PatientDateParts splitCardDate(const QString &text)
{
    PatientDateParts p;
    const qsizetype n = text.size();
    int d = 0;
    // The day is the first two characters when both are digits, else the first one; toLongLong
    // drops leading zeros, so "05" becomes "5".
    for (int w : {2, 1}) {
        if (n >= w && allDigits(text.left(w))) {
            p.day = QString::number(text.left(w).toLongLong());
            d = w;
            break;
        }
    }
    int y = 0;
    for (int w : {4, 3, 2, 1}) {
        if (n >= w && allDigits(text.right(w))) {
            p.year = QString::number(text.right(w).toLongLong());
            y = w;
            break;
        }
    }
    // The month is what lies between day and year with one separator skipped on each side: for
    // "5/มกราคม/2530" d is 1, y is 4 and the month is the six letters from position 2.
    const qsizetype len = n - y - d - 2;
    if (len > 0 && d + 1 < n)
        p.month = text.mid(d + 1, len);
    return p;
}

QString sexForTitle(const QString &title)
{
    static const QStringList male = {QStringLiteral("ด.ช."), QStringLiteral("นาย"), QStringLiteral("นพ."),
                                     QStringLiteral("ภช."), QStringLiteral("Mr.")};
    static const QStringList female = {QStringLiteral("ด.ญ."), QStringLiteral("นาง"), QStringLiteral("นางสาว"),
                                       QStringLiteral("พญ."), QStringLiteral("ทญ."), QStringLiteral("ภญ."),
                                       QStringLiteral("Miss"), QStringLiteral("Mrs.")};
    if (male.contains(title))
        return QStringLiteral("ชาย");
    if (female.contains(title))
        return QStringLiteral("หญิง");
    // A title in neither list gives an empty sex.
    return {};
}

QString maskedCardNumber(const QString &typed)
{
    QString digits;
    for (QChar c : typed)
        if (c >= u'0' && c <= u'9')
            digits += c;
    if (digits.isEmpty())
        return {};
    // Only the last four digits are kept; with fewer than four digits all of them show.
    return QStringLiteral("XXXX-XXXX-XXXX-") + digits.right(4);
}

QString shownPatientAge(const QString &birthday, const QString &storedAge, int thisYear)
{
    if (birthday.isEmpty())
        return storedAge;
    // Wide enough that no stored year, however odd, overflows the age.
    bool ok = false;
    const qint64 year = splitPatientDate(birthday).year.toLongLong(&ok);
    if (!ok || year < -kYearLimit || year > kYearLimit)
        return storedAge;
    // For example birthday year 2530 with thisYear 2567 gives "37".
    return QString::number(qint64(thisYear) - year);
}

QString ageFromBirthYearText(const QString &yearText, int thisYear)
{
    if (yearText.trimmed().isEmpty())
        return {};
    bool ok = false;
    const qint64 year = yearText.toLongLong(&ok);
    // Empty or blank text gives no age, but text that is not an integer within kYearLimit is an
    // error rather than a fallback.
    if (!ok || year < -kYearLimit || year > kYearLimit)
        throw ConversionError(QStringLiteral("'%1' ไม่ใช่จำนวนเต็มที่ถูกต้อง").arg(yearText));
    return QString::number(qint64(thisYear) - year);
}

bool birthDateExists(const QString &day, const QString &month, const QString &year)
{
    const auto whole = [](const QString &t, int &v) {
        // One to four ASCII digits only, so signs, blanks and longer numbers are rejected before
        // toInt.
        if (t.isEmpty() || t.size() > 4)
            return false;
        for (const QChar c : t)
            if (c < u'0' || c > u'9')
                return false;
        v = t.toInt();
        return true;
    };
    int d = 0, y = 0;
    const int m = monthFromThaiName(month);
    // A Buddhist-era year of the common era, so QDate can judge the day.
    return whole(day, d) && whole(year, y) && m != 0 && y > 543 && QDate(y - 543, m, d).isValid();
}

int patientNumberColumnWidth(const QFontMetrics &fm, int designWidth)
{
    // At least the design width, widened to fit "HN-00000" plus 16 pixels when the font needs
    // more.
    return std::max(designWidth, fm.horizontalAdvance(QStringLiteral("HN-00000")) + 16);
}

void setPatientColumnWidths(QTableView *grid)
{
    // Only the first four columns are sized; the first follows the font, the rest are fixed pixel
    // widths.
    const int widths[] = {patientNumberColumnWidth(grid->fontMetrics()), 50, 100, 110};
    for (int c = 0; c < 4; ++c)
        grid->setColumnWidth(c, widths[c]);
}
