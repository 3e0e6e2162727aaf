#pragma once
#include <QDate>
#include <QString>

#include <optional>

namespace db { class Query; }

// The visit lists of the day, month and year tabs: one row per visit (a
// patient seen twice is listed twice), the patient's columns first, then the
// visit's. Rows come in visit order (date, then the visit's key).
namespace periodlists {

// A period of visit dates, both ends included. An invalid period (a year
// that no date can have) lists nothing.
struct Period
{
    QDate first;
    QDate last;
    bool isValid() const { return first.isValid() && last.isValid(); }
};

Period dayPeriod(const QDate &day);
// `month` 1..12; any other month, or a year outside 1..9999, gives an
// invalid period.
Period monthPeriod(int commonEraYear, int month);
Period yearPeriod(int commonEraYear);

// Opens the visit list of the period on `q` (closed first).
void openPeriodList(db::Query &q, const Period &period);
// The statement, with ":first" and ":last" for the two dates.
QString periodListSql();

// Reading the period boxes.
// The month of the month box: the first month whose list position is the
// box's index or whose name is its text; 0 when none.
int monthFromBox(int currentIndex, const QString &text);
// A year box (month tab or year tab) as a common-era year: only a whole
// Buddhist-era year of four digits, as the box's list holds them, less 543;
// nothing for any other text (empty, a year typed only in part, letters,
// a fraction), so the list is not run while a year is being typed.
std::optional<int> commonEraYearOfBox(const QString &yearText);

// The count lines above the lists.
QString dayCaption(const QDate &day, int visits);          // Label241
QString monthCaption(int visits);                          // Label3
QString yearCaption(const QString &yearText, int visits);  // Label16

// The file names the exports propose (no folder, no extension).
QString dayExportName(const QDate &day);
QString monthExportName(const QString &monthText, const QString &yearText);
QString yearExportName(const QString &yearText);

} // namespace periodlists
