#pragma once
#include "common/thaidate.h"

#include <QString>
#include <QStringList>

class QFontMetrics;
class QTableView;

// The rules of the patient form's fields that need no window.

// A 13-character number kept in five boxes of 1, 4, 5, 2 and the rest.
inline constexpr int kSplitPartLengths[4] = {1, 4, 5, 2};
inline constexpr int kSplitPartMaxLength[5] = {1, 4, 5, 2, 1};
// Taken from the front: a shorter text leaves the later parts empty, a longer
// one puts all the excess into the last part.
QStringList splitThirteenDigits(const QString &text);

// A birth day above 31, read the way a typed amount is read. Throws
// ConversionError when the text is no number ("1.2.").
bool birthDayOutOfRange(const QString &dayText);
inline const QString kBadDayMessage = QStringLiteral("กรุณาใส่ค่าวันให้ถูกต้อง");

// A card date joined as it stands, also when parts are empty ("5//").
QString cardDateText(const QString &day, const QString &month, const QString &year);
// A stored card date back into its boxes, lenient: the day is the leading
// one or two digits, the year the trailing four to one digits, the month
// what lies between.
PatientDateParts splitCardDate(const QString &text);

// The sex that a title implies: "ชาย", "หญิง", or empty when it implies none.
QString sexForTitle(const QString &title);

// A card number as it is kept: only its last four digits, the rest masked
// ("XXXX-XXXX-XXXX-1234"). Empty when the text holds no digit.
QString maskedCardNumber(const QString &typed);

// The age a patient's record shows: the stored age goes stale, the birth
// year does not. `thisYear` less the Buddhist-era year of the stored birthday
// (as splitPatientDate reads it); `storedAge` when there is no birthday or
// its year is no number.
QString shownPatientAge(const QString &birthday, const QString &storedAge, int thisYear);

// The age for a typed birth year, `thisYear` less it; a year out of any
// sensible range reads as no number. An empty year gives an empty age.
// Throws ConversionError when the text is no whole number.
inline constexpr qint64 kYearLimit = 1000000;
QString ageFromBirthYearText(const QString &yearText, int thisYear);

// Whether day (a whole number), Thai month name and Buddhist-era year make a
// date the calendar has: not 31 กุมภาพันธ์, not 29 กุมภาพันธ์ outside a leap year.
bool birthDateExists(const QString &day, const QString &month, const QString &year);
inline const QString kBadBirthDateMessage = QStringLiteral("วันเกิดไม่ถูกต้อง");

// Width of a list's patient-number column: the design width, widened to hold a
// whole number of the usual form ("HN-00000") in the given font.
int patientNumberColumnWidth(const QFontMetrics &fm, int designWidth = 50);
// The widths of a patient list's number, title, first-name and surname
// columns, the number's from patientNumberColumnWidth in the grid's font.
void setPatientColumnWidths(QTableView *grid);
