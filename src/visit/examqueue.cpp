/*
 * Covers the patient's path into the doctor's queue: queue-state lookups, payer codes, the newest
 * visit's prefill, the register's names, the send itself and the doctor choices, all over a
 * db::Connection. Every patient-number filter is built from kExactNumber and bound through
 * numberParams. sendToDoctor refuses bad input before touching the database, then runs sendOnce
 * under db::withRetry. sendOnce locks the patient row, checks both queues, writes the queue and
 * visit rows, draws the queue number last and commits. prepareSend folds the queue-state, names
 * and prefill reads into one statement.
 */
#include "visit/examqueue.h"

#include "platform/fields.h"

#include <QComboBox>
#include <QRandomGenerator>
#include <QSignalBlocker>

#include "common/fieldcheck.h"
#include "common/thaidate.h"
#include "db/connection.h"
#include "db/query.h"

namespace {

// Patient numbers match by their exact text: the columns' collation alone
// would let "a1" find "A1" and "12 " find "12".
const char *const kExactNumber =
    "NUMBER = :hn and NUMBER collate tis620_nopad_bin = :hnExact";

// Binds the same number to both placeholders of kExactNumber, so any statement built on that
// filter, however many times it repeats it, needs only these two bindings.
db::Params numberParams(const QString &hn)
{
    return {{QStringLiteral(":hn"), hn}, {QStringLiteral(":hnExact"), hn}};
}

// Both queues in one statement: 1 waits for the doctor, 2 at the cashier,
// 0 in neither. The examination queue is looked at first.
QString queueStateExpression()
{
    // Both subqueries fill %1 with the same filter and so share one pair of bindings. A number
    // found in patience1 yields 1 without patience2 deciding anything, even when the number is in
    // both tables.
    return QStringLiteral(
               "case when exists (select 1 from patience1 where %1) then 1"
               " when exists (select 1 from patience2 where %1) then 2 else 0 end")
        .arg(QLatin1String(kExactNumber));
}

QueueState queueStateFromCode(qint64 code)
{
    // Any code other than 1 or 2 reads as Free.
    return code == 1 ? QueueState::InExamination : code == 2 ? QueueState::AtCashier : QueueState::Free;
}

// Declared here so sendToDoctor, defined above it, can call it; the definition sits in the second
// anonymous namespace further down.
SentVisit sendOnce(db::Connection &c, const VisitEntry &entry, const QStringList &days, const QDateTime &now);

const QString kDoctorCaption = QStringLiteral("แพทย์ผู้ตรวจ");

} // namespace

const QStringList &measurementCaptions()
{
    // The order is DAY1..DAY6: sendToDoctor names a refused measurement by the caption at the same
    // index as the value.
    static const QStringList captions = {
        QStringLiteral("ส่วนสูง"), QStringLiteral("น้ำหนัก"), QStringLiteral("ชีพจร"),
        QStringLiteral("การหายใจ"), QStringLiteral("อุณหภูมิ"), QStringLiteral("ความดัน"),
    };
    return captions;
}

void requireStorable(const QString &caption, const QString &text, int width)
{
    // An empty refusal means the text fits; any other text becomes the exception's message
    // unchanged.
    const QString refusal = fieldRefusal(caption, text, width);
    if (!refusal.isEmpty())
        throw VisitInputRefused(refusal);
}

QueueState queueStateOf(db::Connection &c, const QString &hn)
{
    // Turns the case expression into a one-row select, so scalar gives the code directly.
    return queueStateFromCode(
        c.scalar(QStringLiteral("select ") + queueStateExpression(), numberParams(hn)).toLongLong());
}

QString queueRefusal(QueueState state)
{
    switch (state) {
    case QueueState::InExamination: return kInExaminationRoomMessage;
    case QueueState::AtCashier: return kAtCashierMessage;
    case QueueState::Free: break;
    }
    return {};
}

const QStringList &payerTexts()
{
    static const QStringList texts = {
        QStringLiteral("คนไข้ชำระเงินสด"),
        QStringLiteral("คนไข้ประกันสังคม"),
        QStringLiteral("คนไข้ประกันสุขภาพ 30 บาท"),
        QStringLiteral("คนไข้บัตรเครดิต"),
    };
    return texts;
}

int payerCode(const QString &text)
{
    // Matches the exact text only. The second text gives index 1 and code 2; an empty or unknown
    // text gives -1 and so 1, cash.
    const int i = payerTexts().indexOf(text);
    return i < 0 ? 1 : i + 1;
}

LastVisitPrefill lastVisitPrefill(db::Connection &c, const QString &hn)
{
    db::Query q(c);
    // The newest visit is the one with the highest TREATID; limit 1 keeps only that row.
    q.reopen(QStringLiteral("select CREDIT, DAY1 from treat where %1 order by TREATID desc limit 1")
                 .arg(QLatin1String(kExactNumber)),
             numberParams(hn));
    LastVisitPrefill r;
    // With no visit the defaults stand: payer index 0, cash, and an empty height.
    if (q.isEmpty())
        return r;
    const db::Field credit = q.field(QStringLiteral("CREDIT"));
    // A null credit counts as code 1, giving index 0. Code 3 gives index 2, and code 7 gives -1,
    // so nothing is selected.
    const qint64 code = credit.isNull() ? 1 : credit.asInt64();
    r.payerIndex = (code >= 1 && code <= 4) ? int(code - 1) : -1;
    r.height = q.field(QStringLiteral("DAY1")).asString();
    return r;
}

QString visitNameLine(const QString &namet, const QString &namef, const QString &namel,
                      const QString &ageText)
{
    // Title and first name are joined with no space between them; three blanks separate them from
    // the surname.
    QString line = namet + namef + QStringLiteral("   ") + namel;
    bool ok = false;
    // The age is trimmed only for the check and is appended as typed. "", "abc" and "0" add no age
    // part.
    const qint64 age = ageText.trimmed().toLongLong(&ok);
    if (ok && age != 0)
        line += QStringLiteral(" : อายุ ") + ageText + QStringLiteral(" ปี");
    return line;
}

PatientNames patientNames(db::Connection &c, const QString &hn)
{
    db::Query q(c);
    q.reopen(QStringLiteral("select NAMET, NAMEF, NAMEL from patience where %1").arg(QLatin1String(kExactNumber)),
             numberParams(hn));
    PatientNames n;
    // With no such patient all three names stay empty.
    if (!q.isEmpty()) {
        n.namet = q.field(QStringLiteral("NAMET")).asString();
        n.namef = q.field(QStringLiteral("NAMEF")).asString();
        n.namel = q.field(QStringLiteral("NAMEL")).asString();
    }
    return n;
}

SendPreparation prepareSend(db::Connection &c, const QString &hn)
{
    // One row whatever exists: the queue state, then the patient's names
    // and the newest visit's payer and height when there are such rows.
    db::Query q(c);
    // Selecting from the one-row derived table with a left join gives a row even when the register
    // has no such patient. LASTID is null when the patient has no visit, and CREDIT and DAY1 each
    // repeat the newest-visit ordering of lastVisitPrefill.
    q.reopen(QStringLiteral(
                 "select %1 as QSTATE, p.NAMET, p.NAMEF, p.NAMEL,"
                 " (select max(TREATID) from treat where %2) as LASTID,"
                 " (select CREDIT from treat where %2 order by TREATID desc limit 1) as CREDIT,"
                 " (select DAY1 from treat where %2 order by TREATID desc limit 1) as DAY1"
                 " from (select 1) as one left join patience p on p.%2")
                 .arg(queueStateExpression(), QLatin1String(kExactNumber)),
             numberParams(hn));
    SendPreparation r;
    // Without a row the defaults stand: Free, the cash prefill and empty names.
    if (q.isEmpty())
        return r;
    r.state = queueStateFromCode(q.field(QStringLiteral("QSTATE")).asInt64());
    r.names.namet = q.field(QStringLiteral("NAMET")).asString();
    r.names.namef = q.field(QStringLiteral("NAMEF")).asString();
    r.names.namel = q.field(QStringLiteral("NAMEL")).asString();
    // A null LASTID means no visit, so the prefill keeps lastVisitPrefill's no-visit result. The
    // credit mapping below repeats lastVisitPrefill's and must stay in step with it.
    if (!q.field(QStringLiteral("LASTID")).isNull()) {
        const db::Field credit = q.field(QStringLiteral("CREDIT"));
        const qint64 code = credit.isNull() ? 1 : credit.asInt64();
        r.last.payerIndex = (code >= 1 && code <= 4) ? int(code - 1) : -1;
        r.last.height = q.field(QStringLiteral("DAY1")).asString();
    }
    return r;
}

qint64 newVisitStamp()
{
    // 63 bits, so a BIGINT holds it; 0 is the stamp of a visit made before
    // stamps were given.
    qint64 stamp = 0;
    // Shifting right by one clears the top bit, so the stamp is 0..2^63-1 and never negative as a
    // qint64. A draw of 0 is taken again, because 0 marks an unstamped visit.
    while (stamp == 0)
        stamp = qint64(QRandomGenerator::system()->generate64() >> 1);
    return stamp;
}

qint64 restampVisit(db::Connection &c, qint64 treatId)
{
    const qint64 stamp = newVisitStamp();
    // The rows affected are not checked: for a TREATID with no row, the new stamp is still
    // returned.
    c.exec(QStringLiteral("update treat set STAMP = :s where TREATID = :t"),
           {{QStringLiteral(":s"), stamp}, {QStringLiteral(":t"), treatId}});
    return stamp;
}

QString timeInText(const QTime &time)
{
    // A time of 14:05 gives "14:05 น.".
    return time.toString(QStringLiteral("HH:mm")) + QStringLiteral(" น.");
}

SentVisit sendToDoctor(db::Connection &c, const VisitEntry &entry, const QDateTime &now)
{
    // Refuse before anything is written or drawn.
    if (entry.hn.trimmed().isEmpty())
        throw VisitInputRefused(kNoPatientNumberMessage);
    // Refusals are checked in order: the number, the doctor, the six measurements, then the
    // symptoms. The first that fails throws, and the rest are not checked.
    requireStorable(kDoctorCaption, entry.doctorName, kDoctorNameWidth);
    // Extra measurements are dropped and a short list is padded with empty texts, so days.at(0..5)
    // is always valid. Four measurements leave DAY5 and DAY6 empty.
    QStringList days = entry.measurements.mid(0, 6);
    while (days.size() < 6)
        days << QString();
    for (int i = 0; i < 6; ++i)
        requireStorable(measurementCaptions().at(i), days.at(i), kMeasurementWidth);
    requireStorable(QStringLiteral("อาการ"), entry.symptoms, kSymptomsWidth);

    // A deadlock victim is sent again from the start: nothing of it was kept.
    return db::withRetry(c, [&] { return sendOnce(c, entry, days, now); });
}

namespace {

SentVisit sendOnce(db::Connection &c, const VisitEntry &entry, const QStringList &days, const QDateTime &now)
{
    // Every write below runs inside this transaction, and only the commit at the end keeps it;
    // each refusal throws before that commit.
    db::Transaction tx(c);

    // The patient's row is the lock that makes check-then-insert safe between
    // workstations: a second send of the same patient waits here until the
    // first has committed, and then finds the patient queued.
    db::Query patient(c);
    patient.reopen(QStringLiteral(
                       "select NUMBER, NAMET, NAMEF, NAMEL, ADD1, ADD5, ADD6, ADDRESS, IDENCARDNO, "
                       "SOCSEC, SOCSECMONEY from patience where %1 for update").arg(QLatin1String(kExactNumber)),
                   numberParams(entry.hn));
    // A number missing from the register is refused as input, not as AlreadyQueued.
    if (patient.isEmpty())
        throw VisitInputRefused(kPatientNotFoundMessage);

    // Checked only after the lock, so a send from another desk that has just committed is seen
    // here.
    const QueueState state = queueStateOf(c, entry.hn);
    if (state != QueueState::Free)
        throw AlreadyQueued(state);

    SentVisit sent;
    // TimeIn in both rows comes from the server's clock. RECEIPTDATE and RECEIPTTIME in the visit
    // row come from the workstation's `now`.
    sent.timeIn = timeInText(c.scalar(QStringLiteral("select now()")).toDateTime().time());

    // Reads a column of the locked patient row as text; SOCSECMONEY and SOCSEC are read as numbers
    // instead.
    auto text = [&](const char *column) { return patient.field(QLatin1String(column)).asString(); };
    const QString namet = text("NAMET"), namef = text("NAMEF"), namel = text("NAMEL");

    // TH is written NULL here; the queue number fills it just before the commit.
    c.exec(QStringLiteral(
               "insert into patience1 (DOCTORNAME, NUMBER, NAMET, NAMEF, NAMEL, TH, ADD5, ADD6, "
               "SOCSECMONEY, ADDRESS, IDENCARDNO, ADD1, SOCSEC, TimeIn) "
               "values (:doctor, :hn, :namet, :namef, :namel, NULL, :add5, :add6, "
               ":socsecmoney, :address, :iden, :add1, :socsec, :timeIn)"),
           {{":doctor", entry.doctorName},
            {":hn", entry.hn},
            {":namet", namet},
            {":namef", namef},
            {":namel", namel},
            {":add5", text("ADD5")},
            {":add6", text("ADD6")},
            {":socsecmoney", patient.field(QStringLiteral("SOCSECMONEY")).asInt()},
            {":address", text("ADDRESS")},
            {":iden", text("IDENCARDNO")},
            {":add1", text("ADD1")},
            {":socsec", patient.field(QStringLiteral("SOCSEC")).asInt64()},
            {":timeIn", sent.timeIn}});

    // Until payment the receipt date and time hold the moment of sending.
    const db::ExecResult visit = c.exec(
        QStringLiteral(
            "insert into treat (NUMBER, NAMET, NAMEF, NAMEL, TREATDATE, RECEIPTDATE, RECEIPTTIME, "
            "TimeIn, CREDIT, DAY1, DAY2, DAY3, DAY4, DAY5, DAY6, TREATDETAIL, STAMP) "
            "values (:hn, :namet, :namef, :namel, :treatDate, :receiptDate, :receiptTime, "
            ":timeIn, :credit, :day1, :day2, :day3, :day4, :day5, :day6, :symptoms, :stamp)"),
        {{":hn", entry.hn},
         {":namet", namet},
         {":namef", namef},
         {":namel", namel},
         {":treatDate", entry.visitDate},
         {":receiptDate", sqlDate(now.date())},
         {":receiptTime", sqlTime(now.time())},
         {":timeIn", sent.timeIn},
         {":credit", payerCode(entry.payerText)},
         {":day1", days.at(0)},
         {":day2", days.at(1)},
         {":day3", days.at(2)},
         {":day4", days.at(3)},
         {":day5", days.at(4)},
         {":day6", days.at(5)},
         {":symptoms", entry.symptoms},
         {":stamp", newVisitStamp()}});
    // The statement's own insert id is preferred; the connection's last insert id is used when
    // that one is not above 0.
    sent.treatId = visit.lastInsertId;
    if (sent.treatId <= 0)
        sent.treatId = c.lastInsertId();

    // The queue number last, just before the commit (Connection::drawCounter),
    // into the queue row this transaction has just made; drawn inside the
    // transaction, a failed send gives its number back. Through the patient's
    // key, so that the update touches that row alone: scanning the queue, it
    // would wait on other desks' rows while holding the counter.
    sent.queueNumber = c.drawCounter(QStringLiteral("STEP1"));
    // The queue was Free when checked under the patient's lock, so the only patience1 row with
    // this number is the one inserted above.
    c.exec(QStringLiteral("update patience1 force index (ix_patience1_number) set TH = :th where NUMBER = :hn"),
           {{":th", sent.queueNumber}, {":hn", entry.hn}});

    // Nothing before this line keeps any row or the drawn number.
    tx.commit();
    return sent;
}

} // namespace

QStringList doctorChoices(db::Connection &c)
{
    db::Query users(c);
    // The choices follow USRID order. kNoDoctorName is appended last even when a user already has
    // that full name.
    users.setSql(QStringLiteral("select FULLNAME from usr order by USRID"));
    users.open();
    QStringList names;
    for (users.first(); !users.eof(); users.next())
        names << users.field(QStringLiteral("FULLNAME")).asString();
    names << kNoDoctorName;
    return names;
}

void requireListedDoctor(db::Connection &c, const QString &name)
{
    requireStorable(kDoctorCaption, name, kDoctorNameWidth);
    // The name must match a choice exactly: no trimming and no case folding, so "Dr A " is refused
    // where "Dr A" is listed.
    if (doctorChoices(c).contains(name))
        return;
    // A blank name is asked to choose from the list; any other name is told that no such doctor is
    // listed.
    throw VisitInputRefused(
        name.trimmed().isEmpty()
            ? QStringLiteral("กรุณาเลือกแพทย์ผู้ตรวจจากรายชื่อแพทย์ หรือ \"%1\"").arg(kNoDoctorName)
            : QStringLiteral("ไม่มีแพทย์ชื่อ \"%1\" ในรายชื่อแพทย์ กรุณาเลือกแพทย์ผู้ตรวจจากรายชื่อ หรือ \"%2\"")
                  .arg(name, kNoDoctorName));
}

void fillDoctorChoices(db::Connection &c, QComboBox *box)
{
    const QStringList names = doctorChoices(c);
    // The current text is saved before clearing. The blocker covers only clear and addItems;
    // setComboText runs after it is released.
    const QString text = box->currentText();
    {
        const QSignalBlocker blocker(box);
        box->clear();
        box->addItems(names);
    }
    setComboText(box, text);
}
