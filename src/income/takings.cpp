/*
 * Turns a takings tab's option and date pickers into a Period, builds each list's ordered,
 * parameterised select with its server-side total, and flattens a list into SQL text plus bound
 * values. periodOf gives the days. The list builders fill a List whose where clause grows by
 * appending conditions, with addDateCondition adding the date bounds last. statementOf writes a
 * List out, and each *Statement function is statementOf applied to one builder. The subtitle
 * helpers word the same option and period for printed reports, and the satang helpers scale and
 * format totals.
 */
#include "income/takings.h"

#include "common/error.h"
#include "common/numbers.h"
#include "common/thaidate.h"
#include "db/query.h"
#include "visit/patientfields.h"

namespace takings {

namespace {

// The text before the first "/" (else the first ".") and the text after it;
// both empty when there is neither.
std::pair<QString, QString> splitAtSeparator(const QString &text)
{
    // The slash wins over the dot: for "1.2/3" the day part is "1.2", which digitsValue then
    // rejects.
    int at = text.indexOf(QLatin1Char('/'));
    if (at < 0)
        at = text.indexOf(QLatin1Char('.'));
    // With no separator, both halves come back empty, and digitsValue turns them into -1.
    if (at < 0)
        return {};
    return {text.left(at), text.mid(at + 1)};
}

// A strict whole number of digits only; -1 when the text is anything else.
int digitsValue(const QString &text)
{
    // Nine digits at most keeps toInt inside int range, since 999,999,999 is below 2^31, so no
    // overflow can come out as a wrong number. Empty text is rejected rather than read as 0.
    if (text.isEmpty() || text.size() > 9)
        return -1;
    // Signs, spaces and any other character fail here, so only plain ASCII digits reach toInt.
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return -1;
    return text.toInt();
}

const QString kRangeCaption = QStringLiteral("แสดงรายรับของวันที่");
const QString kAllCaption = QStringLiteral("แสดงรายรับทั้งหมด");

// The Range case dereferences both period ends, so it needs the Period that periodOf gave for
// Option::Range. The Today and month cases word today or picked, not the period.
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
    // This is reached only with a value outside the enum, and it gives an empty caption.
    return {};
}

// "<column> >= :low and <column> <= :high" added to the list's filter, or
// nothing for "all".
void addDateCondition(List &l, const QString &column, const Period &period)
{
    // An "all" period adds neither the condition nor the :low and :high values, so the statement
    // binds only what its where clause uses.
    if (period.isAll())
        return;
    QString &where = l.select.where;
    // The date condition is joined with " and " so that earlier conditions stay in force. A
    // builder must therefore set its own where before this call; assigning where afterwards would
    // drop the dates while their bound values stayed.
    if (!where.isEmpty())
        where += QStringLiteral(" and ");
    where += column + QStringLiteral(" >= :low and ") + column + QStringLiteral(" <= :high");
    // periodOf sets both ends or neither, and isAll and these two dereferences rely on that.
    l.select.params.append({QStringLiteral(":low"), *period.low});
    l.select.params.append({QStringLiteral(":high"), *period.high});
}

// Rows of a visit table joined to their patient, by the row's date and key.
// The visit table is read first, so its date index gives the order and a
// page never sorts the period's rows.
List visitList(const QString &table, const QString &dateColumn, const QString &keyField)
{
    List l;
    l.select.columns = QStringLiteral("patience.*, %1.*").arg(table);
    l.select.from = QStringLiteral("%1 straight_join patience on patience.NUMBER = %1.NUMBER").arg(table);
    // Each sort key pairs a qualified expression for the SQL with a bare field name. Date then key
    // gives the rows of one day a fixed order, and locateExact later searches by this last key.
    l.select.order = {{table + QLatin1Char('.') + dateColumn, dateColumn},
                      {table + QLatin1Char('.') + keyField, keyField}};
    l.select.risingKey = true;
    l.keyField = keyField;
    return l;
}

} // namespace

// Example: "7/3/Y", with Y four digits, splits into "7" and "3/Y", then into "3" and Y. Day 31
// with month 4 passes every digit check but yields an invalid QDate. A year below 1 is refused
// here; a day or month of 0 reaches QDate, which makes the date invalid.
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
        // The pickers may come in either order: a From later than To gives the same period as the
        // two swapped.
        return {std::min(from, to), std::max(from, to)};
    case Option::ThisMonth:
        // This period ends at today, not at the month's end, so no future days are covered.
        return {QDate(today.year(), today.month(), 1), today};
    case Option::PickedMonth: {
        const QDate first(picked.year(), picked.month(), 1);
        // daysInMonth of the first day gives the last day, so a day picked in February of a leap
        // year covers the 1st to the 29th.
        return {first, QDate(picked.year(), picked.month(), first.daysInMonth())};
    }
    case Option::All:
        // Both ends stay empty, so isAll holds and addDateCondition adds nothing.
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
    // The staff suffix follows the period wording only while a staff filter is on.
    return periodText(option, period, today, picked) + (staffName ? staffSuffix(*staffName) : QString());
}

QString paidVisitSubtitle(Option option, const Period &period, const QDate &today, const QDate &picked)
{
    // For "all" this adds a trailing space that the sessions subtitle's "all" caption does not
    // have.
    if (option == Option::All)
        return kAllCaption + QStringLiteral(" ");
    return periodText(option, period, today, picked);
}

bool List::operator==(const List &o) const
{
    // Lists compare by their written statement, bound values and total only; keyField and anything
    // not written into the SQL are ignored. TakingsRows::open uses this comparison to recognise a
    // re-run of the same search.
    return statementOf(*this) == statementOf(o) && total == o.total;
}

Statement statementOf(const List &list)
{
    const db::OrderedSelect &l = list.select;
    QStringList order;
    // Only each sort key's expression goes into the order by clause.
    for (const db::SortKey &k : l.order)
        order << k.expression;
    // Example: a staff name and a range give "select * from login where LOGINID > 0 and LOGINNAME
    // = :name and LOGINDATE >= :low and LOGINDATE <= :high order by LOGINDATE, LOGINID", with
    // three bound values.
    return {QStringLiteral("select %1 from %2%3 order by %4")
                .arg(l.columns, l.from, l.where.isEmpty() ? QString() : QStringLiteral(" where ") + l.where,
                     order.join(QStringLiteral(", "))),
            l.params};
}

List sessionsList(const Period &period, const std::optional<QString> &staffName)
{
    List l;
    l.select.columns = QStringLiteral("*");
    l.select.from = QStringLiteral("login");
    // Because this base condition is always present, the staff and date parts always join with "
    // and ".
    l.select.where = QStringLiteral("LOGINID > 0");
    if (staffName) {
        l.select.where += QStringLiteral(" and LOGINNAME = :name");
        l.select.params.append({QStringLiteral(":name"), db::nonNullText(*staffName)});
    }
    addDateCondition(l, QStringLiteral("LOGINDATE"), period);
    l.select.order = {{QStringLiteral("LOGINDATE"), QStringLiteral("LOGINDATE")},
                      {QStringLiteral("LOGINID"), QStringLiteral("LOGINID")}};
    l.select.risingKey = true;
    l.keyField = QStringLiteral("LOGINID");
    // Kept as floating point: summed as two-decimal amounts, so cents do
    // not drift.
    l.total = QStringLiteral("sum(cast(NET as decimal(21,2)))");
    return l;
}

List paidVisitsList(const Period &period)
{
    List l = visitList(QStringLiteral("sell_person"), QStringLiteral("LOGINDATE"), QStringLiteral("ID"));
    // This list has no base condition, so the date bounds are its whole where clause, or there is
    // none for "all".
    addDateCondition(l, QStringLiteral("sell_person.LOGINDATE"), period);
    l.total = QStringLiteral("sum(sell_person.NET)");
    return l;
}

List schemeVisitsList(int credit, const Period &period)
{
    List l = visitList(QStringLiteral("treat"), QStringLiteral("TREATDATE"), QStringLiteral("TREATID"));
    // The credit condition and its value are assigned rather than appended, so they must come
    // before addDateCondition.
    l.select.where = QStringLiteral("treat.CREDIT = :credit");
    l.select.params = {{QStringLiteral(":credit"), credit}};
    addDateCondition(l, QStringLiteral("treat.TREATDATE"), period);
    // Only credit 2 gets a server total. For any other credit, total stays empty and open asks the
    // server for no aggregate.
    if (credit == 2)
        l.total = QStringLiteral("sum(patience.SOCSECMONEY)");
    return l;
}

List cardVisitsList(const Period &period)
{
    // An amount never written counts as nothing, so a visit without items
    // still shows its fee less its discount.
    const QString net = QStringLiteral("(coalesce(treat.TOTAL1, 0) + coalesce(treat.TOTAL2, 0))"
                                       " - coalesce(treat.DISCOUNT, 0)");
    List l = visitList(QStringLiteral("treat"), QStringLiteral("TREATDATE"), QStringLiteral("TREATID"));
    l.select.from += QStringLiteral(" left join patiencecredit on patiencecredit.Number = patience.NUMBER");
    // TT uses the same net expression as the total, so each row's shown amount and the list's sum
    // always agree.
    l.select.columns += QStringLiteral(", patiencecredit.*, ") + net + QStringLiteral(" as TT");
    // Credit 4 marks the card visits this list is for.
    l.select.where = QStringLiteral("treat.CREDIT = 4");
    addDateCondition(l, QStringLiteral("treat.TREATDATE"), period);
    l.total = QStringLiteral("sum(") + net + QLatin1Char(')');
    return l;
}

Statement sessionsStatement(const Period &period, const std::optional<QString> &staffName)
{
    return statementOf(sessionsList(period, staffName));
}

Statement paidVisitsStatement(const Period &period)
{
    return statementOf(paidVisitsList(period));
}

Statement schemeVisitsStatement(int credit, const Period &period)
{
    return statementOf(schemeVisitsList(credit, period));
}

Statement cardVisitsStatement(const Period &period)
{
    return statementOf(cardVisitsList(period));
}

qint64 totalSatang(const QVariant &total)
{
    return satangFromValue(total);
}

qint64 thirtyBahtSatang(int visits)
{
    // The count is widened to qint64 before multiplying: 1,000,000 visits give 3,000,000,000
    // satang, which is past the int range.
    return qint64(visits) * kThirtyBahtSatang;
}

QString totalText(qint64 satang)
{
    return formatSatang(satang, AmountFormat::Grouped);
}

QString shownCardNumber(const QString &stored)
{
    const QString masked = maskedCardNumber(stored);
    // An empty mask result falls back to the stored text unchanged.
    return masked.isEmpty() ? stored : masked;
}

} // namespace takings
