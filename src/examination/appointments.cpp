/*
 * Builds the statements that list appointments joined with their patients, does the inserts,
 * updates and deletes of table appointment, and provides the small texts and time parsing the
 * panel uses. Every list goes through listWhere, which returns both a whole select ordered by
 * APPOINTMENTID and an OrderedSelect with the same columns, join, condition and values, so the
 * paged model can read the same rows in parts. Each write first checks text widths with
 * checkEntry, so a refused entry touches no row. An update writes only the columns that differ
 * from what was loaded, then counts the row to tell whether it is still there.
 */
#include "examination/appointments.h"

#include "db/assignments.h"

#include "common/error.h"
#include "common/fieldcheck.h"
#include "common/thaidate.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace appointments {

namespace {

const QString kColumns = QStringLiteral(
    "appointment.*, patience.NAMET, patience.NAMEF, patience.NAMEL, patience.ADD1, patience.SOCSEC, "
    "patience.TEL, patience.ADDRESS");
const QString kFrom = QStringLiteral("appointment join patience on patience.NUMBER = appointment.NUMBER");
// kJoin ends with a blank and kOrder starts with one, so "where" or the order clause can follow
// directly without extra spacing.
const QString kJoin = QStringLiteral("select %1 from %2 ").arg(kColumns, kFrom);
const QString kOrder = QStringLiteral(" order by appointment.APPOINTMENTID");

// The list with its condition (none: every appointment).
ListStatement listWhere(const QString &where, const db::Params &params)
{
    // With an empty condition the select is just kJoin followed by kOrder, with no "where". The
    // OrderedSelect starts empty and is filled below from the same pieces.
    ListStatement s{kJoin + (where.isEmpty() ? QString() : QStringLiteral("where ") + where) + kOrder, params, {}};
    s.list.columns = kColumns;
    s.list.from = kFrom;
    s.list.where = where;
    s.list.params = params;
    s.list.order = {{QStringLiteral("appointment.APPOINTMENTID"), QStringLiteral("APPOINTMENTID")}};
    s.list.risingKey = true;   // a new appointment takes a larger number
    return s;
}

} // namespace

QString countText(int count)
{
    return QStringLiteral("รายชื่อคนไข้ที่นัดหมาย  %1  รายชื่อ").arg(count);
}

QString patientName(const QString &title, const QString &first, const QString &last)
{
    return title + first + QStringLiteral("   ") + last;
}

QString shownDate(const QDate &date)
{
    return date.isValid() ? formatThaiDate(QStringLiteral("dd mmmm eeee"), date) : QString();
}

QTime typedTime(const QString &text)
{
    static const QRegularExpression withColon(QStringLiteral("^([0-9]{1,2}):([0-9]{2})$"));
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,4}$"));
    const QString t = text.trimmed();
    int hour = -1, minute = -1;
    if (const QRegularExpressionMatch m = withColon.match(t); m.hasMatch()) {
        hour = m.captured(1).toInt();
        minute = m.captured(2).toInt();
    } else if (digits.match(t).hasMatch()) {
        // Up to two digits are the hour; more end with two of minutes.
        hour = t.size() <= 2 ? t.toInt() : t.left(t.size() - 2).toInt();
        minute = t.size() <= 2 ? 0 : t.right(2).toInt();
    }
    // This also catches text that matched neither pattern, since hour and minute stay -1 and an
    // invalid QTime is returned.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return {};
    return QTime(hour, minute);
}

QString timeRefusal(const QString &caption, const QString &typed)
{
    if (typed.trimmed().isEmpty())
        return QStringLiteral("กรุณาใส่%1 เช่น 09:00 หรือ 0900").arg(caption);
    return QStringLiteral("%1 \"%2\" ไม่ใช่เวลาที่ถูกต้อง กรุณาพิมพ์เวลา เช่น 09:00 หรือ 0900").arg(caption, typed);
}

ListStatement allList()
{
    return listWhere(QString(), {});
}

ListStatement dayList(const QDate &day, const QString &doctor)
{
    QString where = QStringLiteral("appointment.APPOINTMENTDATE = :day");
    db::Params params = {{QStringLiteral(":day"), day}};
    // With kAllDoctors no doctor condition is added, so the day's appointments of every doctor are
    // listed.
    if (doctor != kAllDoctors) {
        where += QStringLiteral(" and appointment.DOCTORNAME = :doctor");
        params.append({QStringLiteral(":doctor"), db::nonNullText(doctor)});
    }
    return listWhere(where, params);
}

ListStatement dueList(const QDate &today)
{
    return listWhere(QStringLiteral("appointment.APPOINTMENTDATE <= :today"), {{QStringLiteral(":today"), today}});
}

QStringList doctorItems(db::Connection &c)
{
    QStringList items;
    // There is no order clause, so names come in whatever order the server returns them.
    QSqlQuery q = c.run(QStringLiteral("select FULLNAME from usr"));
    while (q.next())
        items << q.value(0).toString();
    // kAllDoctors is appended even when the table has no users, so the box is never empty.
    items << kAllDoctors;
    return items;
}

void checkEntry(const Entry &e)
{
    using Field = EntryRefused::Field;
    // Checked in the order number, doctor, details. Only the first refusal is thrown, so the
    // message names one field at a time.
    const struct
    {
        QString refusal;
        Field field;
    } texts[] = {{fieldRefusal(QStringLiteral("รหัสคนไข้"), e.number, kNumberWidth), Field::Number},
                 {fieldRefusal(QStringLiteral("ชื่อแพทย์"), e.doctor, kDoctorWidth), Field::Doctor},
                 {fieldRefusal(QStringLiteral("รายละเอียด"), e.details, kDetailsWidth), Field::Details}};
    for (const auto &t : texts)
        if (!t.refusal.isEmpty())
            throw EntryRefused(t.refusal, t.field);
}

qint64 insertAppointment(db::Connection &c, const Entry &e)
{
    // A number of blanks only counts as no patient, and this is refused before any width check.
    if (e.number.trimmed().isEmpty())
        throw AppError(kNoPatientMessage);
    checkEntry(e);
    return c.exec(QStringLiteral("insert into appointment (NUMBER, DOCTORNAME, APPOINTMENTDATE, TIMEBEGIN, "
                                 "TIMELATER, PROCEDURE_) values (:n, :d, :day, :b, :e, :p)"),
                  {{QStringLiteral(":n"), e.number},
                   {QStringLiteral(":d"), db::nonNullText(e.doctor)},
                   {QStringLiteral(":day"), e.date},
                   {QStringLiteral(":b"), e.begin},
                   {QStringLiteral(":e"), e.end},
                   {QStringLiteral(":p"), db::nonNullText(e.details)}})
        .lastInsertId;
}

bool updateAppointment(db::Connection &c, qint64 id, const Entry &loaded, const Entry &now)
{
    checkEntry(now);
    db::Assignments sets;
    // Each column is written only when it differs from the loaded entry; the number is never
    // compared, so the patient is never changed.
    if (now.doctor != loaded.doctor)
        sets.add(QStringLiteral("DOCTORNAME"), db::nonNullText(now.doctor));
    if (now.date != loaded.date)
        sets.add(QStringLiteral("APPOINTMENTDATE"), now.date);
    if (now.begin != loaded.begin)
        sets.add(QStringLiteral("TIMEBEGIN"), now.begin);
    if (now.end != loaded.end)
        sets.add(QStringLiteral("TIMELATER"), now.end);
    if (now.details != loaded.details)
        sets.add(QStringLiteral("PROCEDURE_"), db::nonNullText(now.details));
    // When nothing changed, no update is sent, but the existence count below still runs.
    if (!sets.isEmpty())
        c.exec(QStringLiteral("update appointment set %1 where APPOINTMENTID = :id").arg(sets.sql()),
               sets.params({{QStringLiteral(":id"), id}}));
    // Whether the appointment is still there, changed or not.
    return c.scalar(QStringLiteral("select count(*) from appointment where APPOINTMENTID = :id"),
                    {{QStringLiteral(":id"), id}}).toLongLong() > 0;
}

bool deleteAppointment(db::Connection &c, qint64 id)
{
    // Zero rows affected means no appointment had this id, so the call returns false.
    return c.exec(QStringLiteral("delete from appointment where APPOINTMENTID = :id"), {{QStringLiteral(":id"), id}})
               .rowsAffected > 0;
}

} // namespace appointments
