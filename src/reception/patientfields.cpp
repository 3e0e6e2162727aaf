/*
 * Helpers for the patient form: split ID and date text into parts, check and derive values from
 * typed fields, and size the patient grid's columns.
 */
#include "reception/patientfields.h"

#include "common/numbers.h"

#include <QFontMetrics>
#include <QTableView>

#include <algorithm>
#include <cmath>

QStringList splitThirteenDigits(const QString &text)
{
    QStringList parts;
    qsizetype at = 0;
    // Yields one part per entry of kSplitPartLengths plus a last part for the rest; parts past the
    // end of the text are empty.
    for (int len : kSplitPartLengths) {
        parts << text.mid(at, len);
        at += len;
    }
    parts << text.mid(at);
    return parts;
}

bool birthDayOutOfRange(const QString &dayText)
{
    // Checks only the upper bound, after cutting off any fraction; zero or negative days are not
    // flagged here.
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
    // Takes the month from between the day and year, skipping one character on each side. For
    // "12/03/2565": d = 2, y = 4, len = 10 - 4 - 2 - 2 = 2, giving "03". The day and year lose
    // leading zeros, but the month keeps them.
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
    // "1234 5678 9012 3456" becomes "XXXX-XXXX-XXXX-3456"; with fewer than four digits, all of
    // them are shown.
    return QStringLiteral("XXXX-XXXX-XXXX-") + digits.right(4);
}

QString shownPatientAge(const QString &birthday, const QString &storedAge, int thisYear)
{
    if (birthday.isEmpty())
        return storedAge;
    bool ok = false;
    const int year = splitPatientDate(birthday).year.toInt(&ok);
    // Subtracts year numbers only, ignoring month and day; an unreadable year falls back to the
    // stored age.
    return ok ? QString::number(thisYear - year) : storedAge;
}

int patientNumberColumnWidth(const QFontMetrics &fm, int designWidth)
{
    return std::max(designWidth, fm.horizontalAdvance(QStringLiteral("HN-00000")) + 16);
}

void setPatientColumnWidths(QTableView *grid)
{
    const int widths[] = {patientNumberColumnWidth(grid->fontMetrics()), 50, 100, 110};
    for (int c = 0; c < 4; ++c)
        grid->setColumnWidth(c, widths[c]);
}
