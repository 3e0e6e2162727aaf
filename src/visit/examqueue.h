#pragma once

#include "common/columnwidths.h"
#include "common/error.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

class QComboBox;

namespace db { class Connection; }

// Sending a patient to the doctor: the queue checks, the last visit's payer
// and height, and the queue and visit rows written. No window here.

// The longest values a queue list (number, title, first name, surname)
// usually shows: its columns are made this wide.
inline const QStringList kQueueColumnSamples = {QStringLiteral("HN-0001234"), QStringLiteral("นางสาว"),
                                                QStringLiteral("ปริญญาภรณ์ศรีสุวรรณ"),
                                                QStringLiteral("เจริญรุ่งเรืองศักดิ์")};

// How much wider than its fixed width a queue page is at 1366 pixels, where
// the window leaves the room.
inline constexpr int kQueuePageExtra = 160;

// A queue row without a chosen doctor; every doctor sees it.
inline const QString kNoDoctorName = QStringLiteral("ไม่ระบุชื่อแพทย์");

inline const QString kInExaminationRoomMessage =
    QStringLiteral("ไม่สามารถส่งตรวจรักษาได้ รายชื่อคนไข้อยู่ห้องตรวจรักษาแล้ว");
inline const QString kAtCashierMessage =
    QStringLiteral("ไม่สามารถส่งตรวจรักษาได้ รายชื่อคนไข้อยู่ห้องค่ารักษาแล้ว");
inline const QString kNoPatientNumberMessage = QStringLiteral("กรุณาใส่รหัสคนไข้");
inline const QString kPatientNotFoundMessage =
    QStringLiteral("ไม่พบข้อมูลคนไข้ กรุณาเลือกคนไข้ก่อนส่งตรวจรักษา");

// Where a patient number stands; the examination queue is looked at first,
// so a number in both queues reads as InExamination.
enum class QueueState { Free, InExamination, AtCashier };

QueueState queueStateOf(db::Connection &c, const QString &hn);
// The refusal for a state, empty for Free.
QString queueRefusal(QueueState state);

// A send refused because the patient already waits in a queue (another
// workstation may have sent the patient while the dialog was open).
class AlreadyQueued : public AppError
{
public:
    AlreadyQueued(QueueState state) : AppError(queueRefusal(state)), m_state(state) {}
    QueueState state() const { return m_state; }

private:
    QueueState m_state;
};

// A send refused for its input: a typed value the visit cannot hold (too
// long for its column, or a letter the Thai code page has no byte for), or a
// patient number not in the register. Nothing was written.
class VisitInputRefused : public AppError
{
public:
    using AppError::AppError;
};

// Refuses (VisitInputRefused) a typed text its column cannot hold, naming
// the field: longer than `width`, or a letter the Thai code page has no
// byte for.
void requireStorable(const QString &caption, const QString &text, int width);

// The payer texts of the visit dialog, in the order of their codes 1..4.
const QStringList &payerTexts();
// A payer text's code; any other text is cash (1).
int payerCode(const QString &text);

// What the send command prefills from the patient's newest visit (highest
// TREATID): the payer item (credit - 1; no visit or an empty credit is cash,
// index 0; a code outside 1..4 selects nothing, -1) and the height text.
struct LastVisitPrefill
{
    int payerIndex = 0;
    QString height;
};
LastVisitPrefill lastVisitPrefill(db::Connection &c, const QString &hn);

// The dialog's name line: title and first name joined, three blanks, the
// surname, and " : อายุ <age> ปี" when the age text is a whole number other
// than 0.
QString visitNameLine(const QString &namet, const QString &namef, const QString &namel,
                      const QString &ageText);

// The patient's title and names as the register holds them; all empty when
// there is no such patient.
struct PatientNames
{
    QString namet, namef, namel;
};
PatientNames patientNames(db::Connection &c, const QString &hn);

// What the send command reads before it opens the visit dialog, in one
// statement: where the patient stands in the queues, the last visit's
// prefill and the names.
struct SendPreparation
{
    QueueState state = QueueState::Free;
    LastVisitPrefill last;
    PatientNames names;
};
SendPreparation prepareSend(db::Connection &c, const QString &hn);

// The column widths of the texts a visit stores.
inline constexpr int kDoctorNameWidth = columnWidth("patience1", "DOCTORNAME");
inline constexpr int kMeasurementWidth = columnWidth("treat", "DAY1");   // DAY1..DAY6
inline constexpr int kSymptomsWidth = columnWidth("treat", "TREATDETAIL");
inline constexpr int kNoteWidth = columnWidth("treat", "TREATDETAIL1");   // ..TREATDETAIL3
inline constexpr int kUsageLineWidth = columnWidth("sell", "USE1");   // USE1..USE4
inline constexpr int kLabResultWidth = columnWidth("sell", "LABDETAIL");

// The captions of the six measurements DAY1..DAY6: height, weight, pulse,
// respiration, temperature, pressure.
const QStringList &measurementCaptions();

// Everything the visit dialog sends.
struct VisitEntry
{
    QString hn;
    QString doctorName = kNoDoctorName;
    QDate visitDate;
    QString payerText;
    QStringList measurements;   // DAY1..DAY6: height, weight, pulse, respiration, temperature, pressure
    QString symptoms;
};

// What the send gave out.
struct SentVisit
{
    qint64 queueNumber = 0;     // patience1.TH, drawn from maxid.STEP1
    qint64 treatId = 0;         // given by the server
    QString timeIn;             // "HH:NN น." from the server's clock
};

// Puts the patient into the examination queue and opens the visit, in one
// transaction: a failure leaves neither row and no queue number used. An
// empty patient number is refused (kNoPatientNumberMessage). The
// patient's row is locked while the queues are checked, so two workstations
// sending the same patient at once cannot both succeed: the later one gets
// AlreadyQueued. Throws VisitInputRefused for a value the columns cannot
// hold or when the patient is not in the register (kPatientNotFoundMessage),
// db::DbError for a database failure.
// `now` is the workstation's clock: its time is the visit's RECEIPTTIME and
// its date the RECEIPTDATE kept until payment.
SentVisit sendToDoctor(db::Connection &c, const VisitEntry &entry, const QDateTime &now);

// A visit's stamp (treat.STAMP): a random number given when the visit is
// made and again at every write of the doctor's page, never 0. A page writes
// only to the visit whose stamp it last read or wrote: another desk's write,
// finish or send-back, and a restore that gave the visit's number to a new
// visit, all leave another stamp.
qint64 newVisitStamp();
// Gives the visit a new stamp and returns it; run inside the write's
// transaction, so the stamp and the write are stored together.
qint64 restampVisit(db::Connection &c, qint64 treatId);

// "HH:NN น." of a time.
QString timeInText(const QTime &time);

// The doctor choices: every user's full name, then the no-doctor text. The
// box keeps the text it had, and no change handler fires.
QStringList doctorChoices(db::Connection &c);
void fillDoctorChoices(db::Connection &c, QComboBox *box);

// Refuses (VisitInputRefused) a doctor name that no doctor's queue would
// list: neither a user's full name, letter for letter, nor kNoDoctorName. A
// name its column cannot hold is refused as such first.
void requireListedDoctor(db::Connection &c, const QString &name);
