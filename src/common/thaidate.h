#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

// Thai dates from the program's own tables, never from the machine's locale.

const QStringList &thaiMonthNames();       // "มกราคม" .. "ธันวาคม"
const QStringList &thaiShortMonthNames();  // "ม.ค." .. "ธ.ค."
QString thaiMonthName(int month);          // 1..12; empty outside
int monthFromThaiName(const QString &name); // 1..12; 0 when no full month name

inline int buddhistYear(int commonEraYear) { return commonEraYear + 543; }
int currentBuddhistYear();  // the machine's year + 543
// The years from `from` down to `to` as text, for a year box.
QStringList buddhistYearsDown(int from, int to);

// Formats with the pattern letters (case does not matter):
//   d dd        day without / with leading zero
//   m mm        month number without / with leading zero
//   mmm mmmm    short / full Thai month name
//   yy yyyy     common-era year, two / four digits
//   ee eeee     Buddhist-era year, two / four digits
//   h hh, n nn, s ss   hours, minutes, seconds without / with leading zero
// Text in single or double quotes is copied without the quotes; every other
// character is copied as it stands ("/", ":", "-", blanks, Thai text).
// "m" is always the month, even after "h": minutes are "n" or "nn".
QString formatThaiDateTime(const QString &pattern, const QDateTime &when);
QString formatThaiDate(const QString &pattern, const QDate &date);

// The fixed texts of dates and times in statements and shared files.
QString sqlDate(const QDate &date);  // "yyyy/mm/dd", common era
QString sqlTime(const QTime &time);  // "hh:nn:ss"

// The patient's own dates are text: day, "/", Thai month name, "/",
// Buddhist-era year, e.g. "5/มีนาคม/2520".
struct PatientDateParts
{
    QString day;
    QString month;
    QString year;
};

// The three texts joined as they stand; empty unless all three are non-empty.
QString composePatientDate(const PatientDateParts &parts);
// Before the first "/" is the day; of the rest, before its first "/" the
// month and after it the year. With no second "/" the whole rest is the year
// and the month is empty; with no "/" at all every part is empty.
PatientDateParts splitPatientDate(const QString &text);

// Age in years from a Buddhist-era birth year typed as text, without regard to
// day and month. Throws ConversionError when the text is no whole number.
int ageFromBirthYear(const QString &birthYearText, int currentBuddhistYear);
