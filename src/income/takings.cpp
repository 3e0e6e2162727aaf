#include "income/takings.h"

#include "common/error.h"
#include "common/numbers.h"
#include "common/thaidate.h"
#include "db/query.h"

namespace takings {

namespace {

// The text before the first "/" (else the first ".") and the text after it;
// both empty when there is neither.
std::pair<QString, QString> splitAtSeparator(const QString &text)
{
    int at = text.indexOf(QLatin1Char('/'));
    if (at < 0)
        at = text.indexOf(QLatin1Char('.'));
    if (at < 0)
        return {};
    return {text.left(at), text.mid(at + 1)};
}

// A strict whole number of digits only; -1 when the text is anything else.
int digitsValue(const QString &text)
{
    if (text.isEmpty() || text.size() > 9)
        return -1;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return -1;
    return text.toInt();
}

const QString kRangeCaption = QStringLiteral("แสดงรายรับของวันที่");
const QString kAllCaption = QStringLiteral("แสดงรายรับทั้งหมด");

QString periodText(Option option, const Period &period, const QDate &today, const QDate &picked)
{
    switch (option) {
    case Option::Today:
        return QStringLiteral("แสดงรายรับวันที่ ") + formatThaiDate(QStringLiteral("d mmmm eeee"), today);
    case Option::Range:
        return kRangeCaption + QStringLiteral(" ") + formatThaiDate(QStringLiteral("d mmm ee"), *period.low)
            + QStringLiteral(" ถึงวันที่ ") + formatThaiDate(QStringLiteral("d mmm ee"), *period.high);
    case Option::ThisMonth:
        return QStringLiteral("แสดงรายรับเดือน  ") + formatThaiDate(QStringLiteral("mmmm eeee"), today);
    case Option::PickedMonth:
        return QStringLiteral("แสดงรายรับเดือน  ") + formatThaiDate(QStringLiteral("mmmm eeee"), picked);
    case Option::All:
        return kAllCaption;
    }
    return {};
}

// " and <column> >= :low and <column> <= :high", or nothing for "all".
void addDateCondition(Statement &s, const QString &column, const Period &period)
{
    if (period.isAll())
        return;
    s.sql += QStringLiteral(" and ") + column + QStringLiteral(" >= :low and ") + column
        + QStringLiteral(" <= :high");
    s.params.append({QStringLiteral(":low"), *period.low});
    s.params.append({QStringLiteral(":high"), *period.high});
}

} // namespace

QDate DateFromDmyText(const QString &text)
{
    const auto [day, rest] = splitAtSeparator(text);
    const auto [month, year] = splitAtSeparator(rest);
    const int d = digitsValue(day), m = digitsValue(month), y = digitsValue(year);
    if (d < 0 || m < 0 || y < 1)
        return {};
    return QDate(y, m, d);   // invalid when no such day
}

Period periodOf(Option option, const QDate &today, const QDate &from, const QDate &to, const QDate &picked)
{
    switch (option) {
    case Option::Today:
        return {today, today};
    case Option::Range:
        return {std::min(from, to), std::max(from, to)};
    case Option::ThisMonth:
        return {QDate(today.year(), today.month(), 1), today};
    case Option::PickedMonth: {
        const QDate first(picked.year(), picked.month(), 1);
        return {first, QDate(picked.year(), picked.month(), first.daysInMonth())};
    }
    case Option::All:
        return {};
    }
    return {};
}

QString staffSuffix(const QString &name)
{
    return QStringLiteral(" (เฉพาะพนักงาน ") + name + QStringLiteral(")");
}

QString sessionSubtitle(Option option, const Period &period, const QDate &today, const QDate &picked,
                        const std::optional<QString> &staffName)
{
    return periodText(option, period, today, picked) + (staffName ? staffSuffix(*staffName) : QString());
}

QString paidVisitSubtitle(Option option, const Period &period, const QDate &today, const QDate &picked)
{
    if (option == Option::All)
        return kAllCaption + QStringLiteral(" ");
    return periodText(option, period, today, picked);
}

Statement sessionsStatement(const Period &period, const std::optional<QString> &staffName)
{
    Statement s{QStringLiteral("select * from login where LOGINID > 0"), {}};
    if (staffName) {
        s.sql += QStringLiteral(" and LOGINNAME = :name");
        s.params.append({QStringLiteral(":name"), db::nonNullText(*staffName)});
    }
    addDateCondition(s, QStringLiteral("LOGINDATE"), period);
    s.sql += QStringLiteral(" order by LOGINDATE, LOGINID");
    return s;
}

Statement paidVisitsStatement(const Period &period)
{
    Statement s{QStringLiteral("select * from patience, sell_person"
                               " where sell_person.NUMBER = patience.NUMBER"),
                {}};
    addDateCondition(s, QStringLiteral("sell_person.LOGINDATE"), period);
    s.sql += QStringLiteral(" order by sell_person.LOGINDATE, sell_person.ID");
    return s;
}

Statement schemeVisitsStatement(int credit, const Period &period)
{
    Statement s{QStringLiteral("select * from patience, treat"
                               " where treat.NUMBER = patience.NUMBER and treat.CREDIT = :credit"),
                {{QStringLiteral(":credit"), credit}}};
    addDateCondition(s, QStringLiteral("treat.TREATDATE"), period);
    s.sql += QStringLiteral(" order by treat.TREATDATE, treat.TREATID");
    return s;
}

Statement cardVisitsStatement(const Period &period)
{
    // An amount never written counts as nothing, so a visit without items
    // still shows its fee less its discount.
    Statement s{QStringLiteral("select *, (coalesce(treat.TOTAL1, 0) + coalesce(treat.TOTAL2, 0))"
                               " - coalesce(treat.DISCOUNT, 0) as TT"
                               " from patience join treat on treat.NUMBER = patience.NUMBER"
                               " left join patiencecredit on patiencecredit.Number = patience.NUMBER"
                               " where treat.CREDIT = 4"),
                {}};
    addDateCondition(s, QStringLiteral("treat.TREATDATE"), period);
    s.sql += QStringLiteral(" order by treat.TREATDATE, treat.TREATID");
    return s;
}

qint64 sumSatang(const db::Query &q, const QString &field)
{
    qint64 sum = 0;
    if (q.recordCount() == 0)
        return 0;
    const int col = q.fieldIndex(field);
    if (col < 0)
        throw AppError(QStringLiteral("ไม่พบคอลัมน์ ") + field);
    for (int row = 0; row < q.recordCount(); ++row) {
        if (__builtin_add_overflow(sum, satangFromValue(q.value(row, col)), &sum))
            throw ConversionError(QStringLiteral("ยอดรวมมากเกินไป"));
    }
    return sum;
}

qint64 thirtyBahtSatang(int visits)
{
    return qint64(visits) * kThirtyBahtSatang;
}

QString totalText(qint64 satang)
{
    return formatSatang(satang, AmountFormat::Grouped);
}

QString shownCardNumber(const QString &stored)
{
    QString digits;
    for (QChar c : stored)
        if (c >= u'0' && c <= u'9')
            digits += c;
    if (digits.isEmpty())
        return stored;
    return QStringLiteral("XXXX-XXXX-XXXX-") + digits.right(4);
}

} // namespace takings
