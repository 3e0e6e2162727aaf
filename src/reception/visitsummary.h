#pragma once
#include <QString>
#include <QStringList>

namespace db { class Connection; class Query; }

// The flat statement of a patient's visits in the scratch table temp_ts:
// per visit one row per order-line position, its drug, lab and other line
// side by side, with the visit's notes and vital signs. Rows are kept apart
// by workstation.
namespace visitsummary {

// "ส่วนสูง 170, น้ำหนัก 60, ..." from DAY1..DAY6; an empty value leaves its
// part empty but keeps the separators.
QString vitalSignsText(const QStringList &day1to6);
// A drug line's four usage lines joined by ", " (empty ones keep theirs).
QString drugUseText(const QStringList &use1to4);

// Writes the rows of every visit of the patient, oldest first, each visit
// with its own lines; all or nothing (a visit without a time stops it with
// ConversionError). Returns the rows written.
int writeSummary(db::Connection &c, const QString &number, const QString &workstation);

void openSummary(db::Query &q, const QString &workstation);

} // namespace visitsummary
