#pragma once
#include "visit/pastvisitstore.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace db { class Connection; }

// The earlier-visits page of the doctor's window without a window: what it
// shows of one chosen visit and its labels.
namespace earliervisits {

// One visit as the page shows it.
struct EarlierVisit
{
    qint64 treatId = 0;                 // 0: no visit chosen
    QDate date;
    pastvisits::VisitNotes notes;       // notes, vital signs, doctor, eye values
    // TOTAL2 and DISCOUNT as the cashier booked them, to the satang.
    qint64 feeSatang = 0;
    qint64 discountSatang = 0;          // not shown, not counted
    qint64 drugSatang = 0, labSatang = 0, otherSatang = 0;

    qint64 orderSatang() const { return drugSatang + labSatang + otherSatang; }
};

// Reads the visit with key `treatId` and the sums of its lines (what the
// cashier bills: quantity times price). All empty when there is none.
EarlierVisit loadEarlierVisit(db::Connection &c, qint64 treatId);

// Title, first name and surname of the patient with exactly that number;
// three empty texts when there is none.
QStringList patientNames(db::Connection &c, const QString &hn);

// "ค่ารักษา  " + the fee + "  บาท".
QString feeLabel(qint64 feeSatang);
// The page's total: orders and fee; the discount is left out.
qint64 totalSatang(const EarlierVisit &v);

} // namespace earliervisits
