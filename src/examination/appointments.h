#pragma once
#include "db/pagedmodel.h"
#include "common/columnwidths.h"
#include "common/fieldcheck.h"
#include "db/connection.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>


// Follow-up appointments (table appointment) without a window: the list
// statements of the appointment panel and its due tab, and the writes.
namespace appointments {

// The doctor box's last item: the day's appointments of every doctor.
inline const QString kAllDoctors = QStringLiteral("ทั้งหมด");
inline const QString kSavedMessage = QStringLiteral("บันทึกข้อมูลเรียบร้อยแล้ว");
inline const QString kNoPatientMessage = QStringLiteral("กรุณาเลือกคนไข้ที่จะนัดหมายก่อนบันทึก");

// Column widths of the texts written.
inline constexpr int kNumberWidth = columnWidth("appointment", "NUMBER");
inline constexpr int kDoctorWidth = columnWidth("appointment", "DOCTORNAME");
inline constexpr int kDetailsWidth = columnWidth("appointment", "PROCEDURE_");

// "รายชื่อคนไข้ที่นัดหมาย  N  รายชื่อ"
QString countText(int count);
// Title and first name together, three blanks, then the surname.
QString patientName(const QString &title, const QString &first, const QString &last);
// The chosen date as the panel shows it: "dd mmmm eeee".
QString shownDate(const QDate &date);

// The lists: appointments joined with their patients (an appointment whose
// patient is gone is never listed), ordered by APPOINTMENTID, so the newest
// is the last. A whole select for db::PagedModel, with its bound values.
struct ListStatement
{
    QString sql;
    db::Params params;
    db::OrderedSelect list;   // the same rows in parts, read by key
};
// Every appointment.
ListStatement allList();
// One day's appointments of one doctor, or of all with kAllDoctors.
ListStatement dayList(const QDate &day, const QString &doctor);
// Due: dated `today` or earlier.
ListStatement dueList(const QDate &today);

// The doctor box: every user's full name in the table's order, then kAllDoctors.
QStringList doctorItems(db::Connection &c);

// A time as it is typed into the panel, with or without the colon: "9:00",
// "09:00", "900", "0900"; an hour alone ("9", "13") is that hour on the dot.
// Hours 0 to 23, minutes 00 to 59. Invalid when the text is no such time
// ("25:00", "0961", "9.00", empty).
QTime typedTime(const QString &text);
// What the user is told when the box captioned `caption` holds `typed`,
// which is no time.
QString timeRefusal(const QString &caption, const QString &typed);

// What the entry holds when it is saved.
struct Entry
{
    QString number;     // the patient
    QString doctor;
    QDate date;
    QTime begin, end;
    QString details;

    bool operator==(const Entry &) const = default;
};

// A text of the entry that its column cannot hold, and which of the
// entry's texts it is, so that the panel can put the keys there.
class EntryRefused : public FieldRefused
{
public:
    enum class Field { Number, Doctor, Details };
    EntryRefused(const QString &message, Field field) : FieldRefused(message), m_field(field) {}
    Field field() const { return m_field; }

private:
    Field m_field;
};

// Refuses (EntryRefused, naming the field) a text a column cannot hold.
void checkEntry(const Entry &e);

// Inserts the appointment; returns its APPOINTMENTID. Refuses an entry
// without a patient number (AppError with kNoPatientMessage).
qint64 insertAppointment(db::Connection &c, const Entry &e);
// Writes the doctor, date, times and details of appointment `id` that differ
// from `loaded` (what the desk loaded); the patient never changes. Returns
// whether the row is still there.
bool updateAppointment(db::Connection &c, qint64 id, const Entry &loaded, const Entry &now);
// Deletes appointment `id`; false when there was none.
bool deleteAppointment(db::Connection &c, qint64 id);

} // namespace appointments
