#pragma once
#include "db/connection.h"
#include "db/pagedmodel.h"

#include <QDate>
#include <QString>

#include <optional>

namespace db { class Query; }

// The rules of the income window's takings tabs, without the window: the
// period options, the statements of the five lists and their totals.
namespace takings {

// A day/month/four-digit-year text ("30/04/2026", "30.04.2026") as a date;
// an invalid date when it is none. The first "/" (else the first ".")
// ends the day, the next one the month; read by its own parts, never by the
// machine's date settings.
QDate DateFromDmyText(const QString &text);

// The five period options of every takings tab.
enum class Option { Today, Range, ThisMonth, PickedMonth, All };

// The days a list covers, both ends included; no days at all for "all".
struct Period
{
    std::optional<QDate> low;
    std::optional<QDate> high;
    bool isAll() const { return !low && !high; }
};

// What a tab's option and pickers give on `today`. A range runs from the
// earlier to the later picker; a picked month from its first to its last
// calendar day; this month from its first day to today.
Period periodOf(Option option, const QDate &today, const QDate &from, const QDate &to,
                const QDate &picked);

// The option and days a tab's last search ran with.
struct PeriodChoice
{
    Option option = Option::All;
    Period period;
};

// The period line printed under the staff-session and paid-visit reports.
// `staffName` is the staff filter's name, or nullopt when the filter is off.
QString sessionSubtitle(Option option, const Period &period, const QDate &today, const QDate &picked,
                        const std::optional<QString> &staffName);
QString paidVisitSubtitle(Option option, const Period &period, const QDate &today, const QDate &picked);
QString staffSuffix(const QString &name);   // " (เฉพาะพนักงาน " + name + ")"

// One list's statement with its bound values.
struct Statement
{
    QString sql;
    db::Params params;
    bool operator==(const Statement &o) const { return sql == o.sql && params == o.params; }
};

// A list as its grid reads it, a page at a time: its parts (one filter for
// its rows, its count and its total), the key's column and the total's
// aggregate over the same rows (empty: none).
struct List
{
    db::OrderedSelect select;
    QString keyField;
    QString total;
    bool operator==(const List &o) const;
};

// The lists, ordered by date and then by key. Every value is bound.
List sessionsList(const Period &period, const std::optional<QString> &staffName);
List paidVisitsList(const Period &period);
List schemeVisitsList(int credit, const Period &period);
List cardVisitsList(const Period &period);
// The whole select of a list.
Statement statementOf(const List &list);

// The statements, ordered by date and then by key. Every value is bound.
Statement sessionsStatement(const Period &period, const std::optional<QString> &staffName); // login
Statement paidVisitsStatement(const Period &period);                                         // patience + sell_person
// Visits of one payer type (2 social security, 3 the 30-baht scheme).
Statement schemeVisitsStatement(int credit, const Period &period);                           // patience + treat
// Credit-card visits with the net amount TT; a patient without a card row
// is listed with empty card fields.
Statement cardVisitsStatement(const Period &period);                                        // + patiencecredit

// A list's total as the server gave it, in satang (nothing: 0).
qint64 totalSatang(const QVariant &total);
qint64 thirtyBahtSatang(int visits);
// A total as the tabs show it: "#,###,##0.#0".
QString totalText(qint64 satang);

// A card number as the list shows it: masked as maskedCardNumber keeps it;
// a stored text without a digit shows as it stands.
QString shownCardNumber(const QString &stored);

// The flat rate of the 30-baht scheme per visit, in satang.
inline constexpr qint64 kThirtyBahtSatang = 3000;

} // namespace takings
