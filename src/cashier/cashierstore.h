#pragma once
#include "cashier/cashierrules.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace db { class Connection; }

// What the cashier reads and writes in the database.
namespace cashier {

// The statements of the payment queue: stored order on show, queue order
// after a refresh or a payment.
inline const QString kQueueSql = QStringLiteral("select * from patience2");
inline const QString kQueueByThSql = QStringLiteral("select * from patience2 order by TH");

// The order lines of a visit, as the bill grid shows them.
inline const QString kLinesSql = QStringLiteral("select * from sell where TREATID = :id order by SELLID");

// A patient's current visit: the treat row with the highest TREATID.
struct Visit
{
    qint64 treatId = 0;
    qint64 fee = 0;         // TOTAL2, satang
    qint64 discount = 0;    // DISCOUNT, satang
    QVariant credit;        // CREDIT as stored
    QString doctor;         // DOCTORNAME
    bool finished = false;  // FINISH = 1
};
std::optional<Visit> currentVisit(db::Connection &c, const QString &hn);

// The patient's age column (SOCSEC) as text; empty when the patient is gone.
QString patientAgeText(db::Connection &c, const QString &hn);

// The earliest appointment of the patient from the server's today on (ties:
// the earliest start), the row's own values.
std::optional<Appointment> nextAppointment(db::Connection &c, const QString &hn);

// The sums of a visit's lines, read now.
BillSums visitSums(db::Connection &c, qint64 treatId);

// Writes the doctor's fee (whole baht) of a visit not yet paid, over the fee
// this desk knows (`knownSatang`, TOTAL2 as it last read or wrote it). False,
// writing nothing, when the stored fee is another by now or the visit is gone.
bool storeFee(db::Connection &c, qint64 treatId, qint64 feeBaht, qint64 knownSatang);

// What a bill is worked out from and other desks can change: the visit's
// lines, its payer, and its fee and discount as stored (satang).
struct BillBasis
{
    BillSums sums;
    QVariant credit;
    qint64 fee = 0;
    qint64 discount = 0;
};

// The visit's basis read now; empty when its row is gone. With `lock`, inside
// a transaction, the visit row and its lines stay locked until it ends.
std::optional<BillBasis> readBillBasis(db::Connection &c, qint64 treatId, bool lock = false);

// Whether the basis read now is still the one the bill shown was worked out
// from. The booking and every printout ask this before they go on.
bool sameBill(const BillBasis &shown, const BillBasis &now);

// A payment as the desk shows it.
struct Payment
{
    QString hn;
    qint64 treatId = 0;
    BillSums sums;          // the lines' sums shown
    QVariant credit;        // the payer the net was worked out for
    qint64 storedFee = 0;       // satang, TOTAL2 as the desk last read or wrote it
    qint64 storedDiscount = 0;  // satang, DISCOUNT as the desk read it
    qint64 fee = 0;         // satang, the fee shown
    qint64 net = 0;         // satang, the net shown
    QDateTime when;         // receipt date and time
};

struct Booking
{
    enum class Status { Booked, AlreadyPaid, BillChanged, NotWaiting };
    Status status = Status::Booked;
    qint64 receiptId = 0;
    bool sessionFound = true;   // a login row of the visit's doctor took the takings
    BookingValues values;
};

inline const QString kAlreadyPaidMessage = QStringLiteral("คนไข้รายนี้ชำระเงินแล้ว");
inline const QString kBillChangedMessage =
    QStringLiteral("รายการค่ารักษามีการเปลี่ยนแปลง กรุณาตรวจสอบยอดเงินอีกครั้ง");
inline const QString kNotWaitingMessage =
    QStringLiteral("คนไข้รายนี้ไม่ได้รอชำระเงินที่ห้องค่ารักษาแล้ว (อาจถูกส่งกลับห้องตรวจ) การชำระเงินนี้ไม่ได้บันทึก");
inline const QString kNoSessionMessage =
    QStringLiteral("ไม่พบข้อมูลการเข้าใช้งานของแพทย์ผู้ตรวจ ยอดเงินนี้ไม่ถูกรวมในรายได้ของแพทย์");

// Books a payment in one transaction with the visit row locked: the visit
// (receipt number drawn here, date, time, amounts, fee, paid), the takings of
// the doctor's latest session, the per-visit takings row and the patient's
// removal from the payment queue. Writes nothing when the visit is paid
// already, when the patient no longer waits in the payment queue with it as
// their newest visit (sent back to the doctor meanwhile), or when it no
// longer matches the bill shown. Throws DbError on failure, with nothing
// written.
Booking bookPayment(db::Connection &c, const Payment &p);

} // namespace cashier
