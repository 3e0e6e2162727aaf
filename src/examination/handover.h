#pragma once
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace db { class Connection; }

// The hand-over between the examination queue (patience1) and the queue of
// patients waiting for their drugs and the bill (patience2), without a window.
namespace handover {

inline const QString kNoPatientMessage = QStringLiteral("ไม่มีคนไข้ที่รอตรวจรักษา");
inline const QString kFinishQuestion = QStringLiteral("ส่งคนไข้ไปห้องค่ารักษา");
// The notes typed during an outage are not stored yet: the patient stays.
inline const QString kFinishHeldMessage = QStringLiteral(
    "ติดต่อฐานข้อมูลไม่ได้ ข้อมูลการตรวจที่พิมพ์ไว้ยังไม่ได้บันทึก จึงยังไม่ส่งคนไข้ไปห้องค่ารักษา "
    "กรุณาลองอีกครั้งเมื่อติดต่อฐานข้อมูลได้");
inline const QString kNoCashierPatientMessage = QStringLiteral("ไม่มีรายชื่อคนไข้ที่รอรับยา");
inline const QString kPaidMessage = QStringLiteral("คนไข้ชำระเงินแล้ว ส่งกลับห้องตรวจไม่ได้");
inline const QString kCashierCountCaption = QStringLiteral("รายชื่อคนไข้ที่รอรับยา");

// The waiting list of the cashier, in examination-queue order.
QString cashierQueueSql();
// "รายชื่อคนไข้ที่รอรับยา" + " " + count + " รายชื่อ".
QString cashierCountText(int count);

// What the doctor's finish writes: the loaded patient and visit, never the
// row the queue's cursor stands on.
struct FinishInput
{
    QString hn;
    qint64 treatId = 0;         // the loaded visit; 0: none
    qint64 th = 0;              // the loaded queue row's TH (of several rows of one patient)
    QString doctorName;         // the user's full name
    QStringList columns;        // treat text columns this desk changed (notes, vital signs)
    QStringList values;
    qint64 usageSellId = 0;     // the selected drug line when its usage edits changed
    QStringList usage;
    // The visit's stamp as the page knows it: another stamp refuses the
    // finish (Changed). None: any stamp will do.
    std::optional<qint64> stamp;
};

enum class FinishResult {
    Finished,
    NotWaiting,   // the patient has left the examination room, or waits with a newer visit
    Paid,         // the cashier has taken the payment for the visit
    Gone,         // reception removed the visit
    Changed,      // the visit is no longer as the page knows it (its stamp)
};

// The message the doctor's page gives for a finish that was refused: the
// words of the page's other writes (visitpage::visitStateMessage).
QString finishRefusal(FinishResult r);

// One transaction: the loaded visit is checked as every write of the page
// checks it (this patient's newest visit, waiting, unpaid; nothing written
// otherwise; a patient queued with no visit row is only checked for being
// queued; a stamp given must be the visit's), the patient's patience1 rows go, past appointments go, the visit
// gets the doctor's name, the given texts and a new stamp, the drug line
// its usage lines, STEP2 is drawn and one patience2 row is written from the queue row
// (its TH and STEP kept). Texts a column cannot hold are refused
// (FieldRefused) before anything is written.
FinishResult finishVisit(db::Connection &c, const FinishInput &in);

enum class SendBackResult { SentBack, NotWaiting, Paid };

// One transaction: the patient's patience2 rows go (none left: NotWaiting),
// a patient whose newest visit is paid stays where the cashier has them
// (Paid), else a patience1 row for `doctorName` takes the old TH and STEP
// and the newest visit a new stamp.
SendBackResult sendBack(db::Connection &c, const QString &hn, const QString &doctorName);

} // namespace handover
