/*
 * Holds the window-free logic of the current-visit page: loading a visit, building the amount and
 * payer texts, checking and writing the columns the page owns, and guarding writes against a visit
 * that has moved on. loadCurrentVisit fills a LoadedVisit from the treat, patience and patience1
 * rows and the order sums, and every later write uses its hn and treatId. Text writes pass through
 * checkColumnText, whose column lists also bound which columns can appear in the generated SQL.
 * ChangedColumns and HeldWrites keep track of which edits still need writing and replay them after
 * an outage. lockVisitState is run first in a write's transaction to lock the rows and classify
 * the visit.
 */
#include "examination/currentvisit.h"

#include "common/fieldcheck.h"
#include "common/numbers.h"
#include "db/assignments.h"
#include "db/query.h"
#include "visit/amounts.h"
#include "visit/orderlines.h"
#include "visit/examqueue.h"
#include "visit/patientprints.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <utility>

namespace visitpage {

namespace {

const QStringList &noteCaptions()
{
    // The order must match kNoteColumns, because captionOf looks captions up by the column's
    // index.
    static const QStringList c = {QStringLiteral("อาการ"), QStringLiteral("ตรวจร่างกาย"),
                                  QStringLiteral("วินิจฉัยโรค"), QStringLiteral("การรักษา")};
    return c;
}

const QStringList &eyeCaptions()
{
    // Thirteen captions, one for each of the thirteen kEyeColumns, in the same order.
    static const QStringList c = {
        QStringLiteral("PD"),     QStringLiteral("OD Sph"), QStringLiteral("OD Cyl"), QStringLiteral("OD Axis"),
        QStringLiteral("OD Prism"), QStringLiteral("OD Base"), QStringLiteral("OD Add"), QStringLiteral("OS Sph"),
        QStringLiteral("OS Cyl"), QStringLiteral("OS Axis"), QStringLiteral("OS Prism"), QStringLiteral("OS Base"),
        QStringLiteral("OS Add")};
    return c;
}

QString rowText(const db::Query &q, const QString &field)
{
    // With no current row (recNo below 0) or no such column, the result is empty text. A patient
    // without a visit therefore loads blank fields instead of failing.
    return q.recNo() >= 0 && q.hasField(field) ? q.field(field).asString() : QString();
}

qint64 whole(const db::Query &q, const QString &field)
{
    // The numeric twin of rowText: 0 when there is no row or no such column.
    return q.recNo() >= 0 && q.hasField(field) ? q.field(field).asInt64() : 0;
}

} // namespace

QString captionOf(const QString &column)
{
    // Matching ignores case and the lists are searched in order: notes, days, eye. An unknown
    // column falls through and is returned as its own caption.
    for (int i = 0; i < kNoteColumns.size(); ++i)
        if (kNoteColumns[i].compare(column, Qt::CaseInsensitive) == 0)
            return noteCaptions()[i];
    for (int i = 0; i < kDayColumns.size(); ++i)
        if (kDayColumns[i].compare(column, Qt::CaseInsensitive) == 0)
            return measurementCaptions()[i];
    for (int i = 0; i < kEyeColumns.size(); ++i)
        if (kEyeColumns[i].compare(column, Qt::CaseInsensitive) == 0)
            return eyeCaptions()[i];
    if (column.compare(QLatin1String("ADD5"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("แพ้ยา");
    if (column.compare(QLatin1String("ADD6"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("โรคประจำตัว");
    return column;
}

int widthOf(const QString &column)
{
    for (const QString &c : kNoteColumns)
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            return kNoteWidth;
    for (const QString &c : kDayColumns)
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            return kMeasurementWidth;
    for (const QString &c : kEyeColumns)
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            return kEyeWidth;
    if (column.compare(QLatin1String("ADD5"), Qt::CaseInsensitive) == 0
        || column.compare(QLatin1String("ADD6"), Qt::CaseInsensitive) == 0)
        return kWarningWidth;
    // An unknown column is refused here. checkColumnText therefore also rejects any column outside
    // the page's lists.
    throw AppError(QStringLiteral("ไม่รู้จักคอลัมน์ %1").arg(column));
}

LoadedVisit loadCurrentVisit(db::Connection &c, const QString &hn)
{
    LoadedVisit v;
    v.hn = hn;

    db::Query treat(c);
    // Only the visit with the highest TREATID is read. With no visit at all, treatId stays 0.
    treat.reopen(QStringLiteral("select * from treat where NUMBER = :hn order by TREATID desc limit 1"),
                 {{QStringLiteral(":hn"), hn}});
    v.treatId = whole(treat, QStringLiteral("TREATID"));
    // One entry per column is appended even when there is no row, so days, notes and eye always
    // hold 6, 4 and 13 entries.
    for (const QString &col : kDayColumns)
        v.days << rowText(treat, col);
    for (const QString &col : kNoteColumns)
        v.notes << rowText(treat, col);
    for (const QString &col : kEyeColumns)
        v.eye << rowText(treat, col);
    v.credit = whole(treat, QStringLiteral("CREDIT"));
    v.feeBaht = whole(treat, QStringLiteral("TOTAL2"));
    v.discountBaht = whole(treat, QStringLiteral("DISCOUNT"));

    db::Query patient(c);
    patient.reopen(QStringLiteral("select * from patience where NUMBER = :hn"), {{QStringLiteral(":hn"), hn}});
    v.allergy = rowText(patient, QStringLiteral("ADD5"));
    v.chronic = rowText(patient, QStringLiteral("ADD6"));
    v.ageText = rowText(patient, QStringLiteral("SOCSEC"));
    v.address = rowText(patient, QStringLiteral("ADDRESS"));
    v.idCard = rowText(patient, QStringLiteral("IDENCARDNO"));

    db::Query queue(c);
    queue.reopen(QStringLiteral("select * from patience1 where NUMBER = :hn"), {{QStringLiteral(":hn"), hn}});
    // recNo() is at least 0 only when the patient has a patience1 row.
    const bool queued = queue.recNo() >= 0;
    // The names as queued; a patient who has left the queue keeps the
    // visit's copy.
    const db::Query &names = queued ? queue : treat;
    v.namet = rowText(names, QStringLiteral("NAMET"));
    v.namef = rowText(names, QStringLiteral("NAMEF"));
    v.namel = rowText(names, QStringLiteral("NAMEL"));
    // These come from the queue row even when there is none, and then fall back to 0 or empty
    // text.
    v.th = whole(queue, QStringLiteral("TH"));
    v.step = whole(queue, QStringLiteral("STEP"));
    v.queueDoctor = rowText(queue, QStringLiteral("DOCTORNAME"));
    v.timeIn = rowText(queue, QStringLiteral("TimeIn"));

    // The order sums need a visit id; without a visit the three sums stay 0.
    if (v.hasVisit()) {
        const orders::LineSums sums = orders::lineSums(c, v.treatId);
        v.drugSatang = sums.drugSatang;
        v.labSatang = sums.labSatang;
        v.otherSatang = sums.otherSatang;
    }
    v.stamp = whole(treat, QStringLiteral("STAMP"));
    return v;
}

QString shownFee(const LoadedVisit &v)
{
    // A fee of 0 shows as an empty box; 250 shows as "250".
    return v.feeBaht == 0 ? QString() : QString::number(v.feeBaht);
}

QString shownDiscount(const LoadedVisit &v)
{
    // A stored discount always shows, fee or none: the total and the finish
    // count it.
    return v.feeBaht == 0 && v.discountBaht == 0 ? QString() : QString::number(v.discountBaht);
}

QString agePart(const QString &ageText)
{
    bool ok = false;
    const qint64 age = ageText.toLongLong(&ok);
    // Text that does not parse as a number, such as "abc", and the value 0 both yield no age part.
    if (!ok || age == 0)
        return QString();
    return QStringLiteral("   : อายุ ") + ageText + QStringLiteral(" ปี :");
}

QString payerSuffix(qint64 credit)
{
    // Only codes 2, 3 and 4 have their own wording; 1 and every other code fall to the cash text.
    switch (credit) {
    case 2: return QStringLiteral("   คนไข้ประกันสังคม");
    case 3: return QStringLiteral("   คนไข้ประกันสุขภาพ");
    case 4: return QStringLiteral("   คนไข้บัตรเครดิต");
    default: return QStringLiteral("   คนไข้ชำระเงินสด");
    }
}

QString payerLine(const QString &namet, const QString &namef, const QString &namel, const QString &ageText,
                  qint64 credit)
{
    const auto [name, rest] = payerLineParts(namet, namef, namel, ageText, credit);
    return name + rest;
}

std::pair<QString, QString> payerLineParts(const QString &namet, const QString &namef, const QString &namel,
                                           const QString &ageText, qint64 credit)
{
    // Outside 1..4 both parts are empty, so payerLine returns "" as well.
    if (credit < 1 || credit > 4)
        return {};
    // The name is title, first name, three blanks and last name; the second part always carries
    // the payer text.
    return {namet + namef + QStringLiteral("   ") + namel, agePart(ageText) + payerSuffix(credit)};
}

int payerIndex(qint64 credit)
{
    // 1 maps to item 0 and 4 to item 3; 0 or 7 fall back to item 0.
    return credit >= 1 && credit <= 4 ? int(credit - 1) : 0;
}

QString drugLabel(qint64 satang)
{
    return QStringLiteral("ค่ายา ") + formatSatang(satang, AmountFormat::Grouped) + QStringLiteral(" บาท");
}

QString labLabel(qint64 satang)
{
    return QStringLiteral("ค่าแล็บ ") + formatSatang(satang, AmountFormat::Grouped) + QStringLiteral(" บาท");
}

QString otherLabel(qint64 satang)
{
    return QStringLiteral("ค่าหัตถการและอื่นๆ ") + formatSatang(satang, AmountFormat::Grouped)
           + QStringLiteral(" บาท");
}

QString totalLabel(qint64 satang)
{
    return QStringLiteral("รวมเงิน ") + formatSatang(satang, AmountFormat::Grouped) + QStringLiteral(" บาท");
}

qint64 totalSatang(qint64 orderSatang, qint64 feeBaht, qint64 discountBaht)
{
    // Fee and discount are whole baht, so each is multiplied by 100. For example, orders of 12550
    // satang with fee 200 and discount 50 give 12550 + 20000 − 5000 = 27550. Nothing keeps the
    // total from going below zero.
    return orderSatang + feeBaht * 100 - discountBaht * 100;
}

AmountEntry amountEntry(const QString &typed)
{
    AmountEntry e;
    e.text = typed;
    // Repeats the check on the text it returned until it refuses nothing more. Any pass that
    // refuses sets refused.
    for (;;) {
        const AmountFieldCheck check = checkAmountField(e.text);
        if (!check.refused)
            break;
        e.text = check.text;
        e.refused = true;
    }
    // A point typed first (".5") is a number being typed, as empty is 0.
    const QString number = e.text == QLatin1String(".") ? QString() : e.text;
    const typedamounts::TypedAmount a = typedamounts::typedAmount(number);
    e.tooLarge = a.status == typedamounts::TypedAmount::Status::TooLarge;
    // baht stays unset when the text is no number or too large; the text and the flags are still
    // returned.
    if (a.ok())
        e.baht = orders::wholeBahtFromSatang(a.satang);
    return e;
}

void checkColumnText(const QString &column, const QString &text)
{
    // If widthOf throws for an unknown column, AppError comes out instead of FieldRefused.
    requireStorableField(captionOf(column), text, widthOf(column));
}

void saveVisitTexts(db::Connection &c, qint64 treatId, const QStringList &columns, const QStringList &values)
{
    // An empty or mismatched pair of lists writes nothing and reports nothing.
    if (columns.isEmpty() || columns.size() != values.size())
        return;
    db::Assignments sets;
    // Every value is checked before the single update runs, so one refused value leaves the row
    // untouched.
    for (int i = 0; i < columns.size(); ++i) {
        checkColumnText(columns[i], values[i]);   // also refuses a column not of this page
        sets.add(columns[i], values[i]);
    }
    // Column names are put into the SQL text; only those widthOf recognises get this far.
    c.exec(QStringLiteral("update treat set %1 where TREATID = :t").arg(sets.sql()),
           sets.params({{QStringLiteral(":t"), treatId}}));
}

void saveFee(db::Connection &c, qint64 treatId, qint64 baht)
{
    // No width check and no visit guard here; the value is written as given.
    c.exec(QStringLiteral("update treat set TOTAL2 = :v where TREATID = :t"),
           {{QStringLiteral(":v"), baht}, {QStringLiteral(":t"), treatId}});
}

void saveDiscount(db::Connection &c, qint64 treatId, qint64 baht)
{
    c.exec(QStringLiteral("update treat set DISCOUNT = :v where TREATID = :t"),
           {{QStringLiteral(":v"), baht}, {QStringLiteral(":t"), treatId}});
}

void saveCredit(db::Connection &c, qint64 treatId, int code)
{
    c.exec(QStringLiteral("update treat set CREDIT = :v where TREATID = :t"),
           {{QStringLiteral(":v"), code}, {QStringLiteral(":t"), treatId}});
}

void saveWarning(db::Connection &c, const QString &hn, Warning which, const QString &text)
{
    // The column comes from the enum, so only ADD5 or ADD6 can be written.
    const QString column = which == Warning::Allergy ? QStringLiteral("ADD5") : QStringLiteral("ADD6");
    checkColumnText(column, text);
    c.exec(QStringLiteral("update patience set %1 = :v where NUMBER = :hn").arg(column),
           {{QStringLiteral(":v"), text}, {QStringLiteral(":hn"), hn}});
}

void saveEyeValues(db::Connection &c, qint64 treatId, const QString &hn, const QStringList &columns,
                   const QStringList &values)
{
    if (columns.isEmpty() || columns.size() != values.size())
        return;
    db::Assignments sets;
    for (int i = 0; i < columns.size(); ++i) {
        // QStringList::contains is case-sensitive by default, so "od_sph" is refused here even
        // though checkColumnText would accept it.
        if (!kEyeColumns.contains(columns[i]))
            throw AppError(QStringLiteral("ไม่รู้จักคอลัมน์ %1").arg(columns[i]));
        checkColumnText(columns[i], values[i]);
        sets.add(columns[i], values[i]);
    }
    // It writes the examination queue too, so it is run again as a deadlock victim.
    db::withRetry(c, [&] {
        db::Transaction tx(c);
        c.exec(QStringLiteral("update treat set %1 where TREATID = :k").arg(sets.sql()),
               sets.params({{QStringLiteral(":k"), treatId}}));
        c.exec(QStringLiteral("update patience1 set %1 where NUMBER = :k").arg(sets.sql()),
               sets.params({{QStringLiteral(":k"), hn}}));
        tx.commit();
    });
}

void ChangedColumns::change(const QString &column)
{
    // Every call takes a new mark, even for a column already listed.
    const quint64 mark = m_nextMark++;
    // A column already listed keeps its place but takes the new mark. Changing A, then B, then A
    // gives [A:3, B:2].
    for (Change &c : m_changed)
        if (c.column == column) {
            c.mark = mark;
            return;
        }
    m_changed.append({column, mark});
}

ChangedColumns::Pending ChangedColumns::pending() const
{
    Pending p;
    // The two lists run in parallel: marks[i] is the mark of columns[i] at the time of the
    // snapshot.
    for (const Change &c : m_changed) {
        p.columns << c.column;
        p.marks << c.mark;
    }
    return p;
}

void ChangedColumns::written(const Pending &sent)
{
    // An entry is dropped only if it was sent with the same mark. From [A:3, B:2] sent, then A
    // changed again to mark 4, written() removes B and keeps A:4.
    m_changed.removeIf([&sent](const Change &c) {
        const qsizetype i = sent.columns.indexOf(c.column);
        return i >= 0 && sent.marks.value(i) == c.mark;
    });
}

QString visitStateMessage(VisitState state)
{
    switch (state) {
    case VisitState::Waiting: return QString();
    case VisitState::SentToCashier: return kSentToCashierMessage;
    case VisitState::Paid: return kVisitPaidMessage;
    case VisitState::FinishedSince: return kFinishedSinceMessage;
    case VisitState::Changed: return kVisitChangedMessage;
    // Gone breaks out of the switch, as would a value outside the enum, and gets the no-treatment
    // message.
    case VisitState::Gone: break;
    }
    return kNoTreatmentMessage;
}

VisitState lockVisitState(db::Connection &c, const QString &hn, qint64 treatId)
{
    // The visit row, then the queue rows, as every write to a visit takes
    // them: one at another desk waits for this write, or this write sees
    // what it did. Waiting on the visit, it holds nothing another visit's
    // write needs.
    if (treatId <= 0)
        return VisitState::Gone;
    db::Query visit(c);
    visit.setSql(QStringLiteral("select NUMBER, COALESCE(FINISH, 0) as PAID from treat where TREATID = :t for update"));
    visit.bind(QStringLiteral(":t"), treatId);
    visit.open();
    // The queue rows are locked even when the visit row turns out to be missing, because this
    // count runs before the isEmpty check.
    const bool queued = !hn.isEmpty()
        && c.scalar(QStringLiteral("select count(*) from patience1 where NUMBER = :hn for update"),
                    {{QStringLiteral(":hn"), hn}})
                   .toLongLong()
               > 0;
    if (visit.isEmpty())
        return VisitState::Gone;
    // A null FINISH is read as 0 by the COALESCE, so only a stored 1 counts as paid.
    if (visit.field(QStringLiteral("PAID")).asInt64() == 1)
        return VisitState::Paid;
    // A visit whose NUMBER is not hn counts as sent to the cashier, just like an unqueued patient.
    if (!queued || visit.field(QStringLiteral("NUMBER")).asString() != hn)
        return VisitState::SentToCashier;
    // Queued again with a newer visit: the loaded one has left the room.
    const qint64 newest = c.scalar(QStringLiteral("select max(TREATID) from treat where NUMBER = :hn"),
                                   {{QStringLiteral(":hn"), hn}})
                              .toLongLong();
    return newest == treatId ? VisitState::Waiting : VisitState::SentToCashier;
}

void requireWaitingVisit(db::Connection &c, const QString &hn, qint64 treatId)
{
    const VisitState state = lockVisitState(c, hn, treatId);
    // The state travels with the exception, so the catcher can choose the message.
    if (state != VisitState::Waiting)
        throw VisitClosed(state);
}

qint64 visitStamp(db::Connection &c, qint64 treatId)
{
    // A null STAMP reads as 0.
    return c.scalar(QStringLiteral("select COALESCE(STAMP, 0) from treat where TREATID = :t"),
                    {{QStringLiteral(":t"), treatId}})
        .toLongLong();
}

HeldWrites::Result HeldWrites::put(const QString &key, Write write)
{
    // A new write with the same key replaces the old one and moves to the end of the queue.
    // retry() is then run with the default Tell.
    m_held.removeIf([&key](const Held &h) { return h.key == key; });
    m_held.append({key, std::move(write)});
    return retry();
}

HeldWrites::Result HeldWrites::retry(Outage outage)
{
    QList<Held> todo = std::exchange(m_held, {});
    // What is not made goes back in front of anything held meanwhile.
    const auto keep = [this, &todo] {
        for (auto h = todo.crbegin(); h != todo.crend(); ++h)
            if (std::none_of(m_held.cbegin(), m_held.cend(), [&h](const Held &o) { return o.key == h->key; }))
                m_held.prepend(*h);
    };
    while (!todo.isEmpty()) {
        try {
            if (!todo.first().write())
                return Result::VisitLeft;
        } catch (const db::DbError &) {
            // A write the reachable server refused is dropped. During an outage the failing write
            // stays at the front of what is kept.
            if (!m_conn.isUnreachable())
                todo.removeFirst();
            keep();
            if (!m_conn.isUnreachable())
                throw;
            // shouldTell() is called first, so with Quiet it still runs and the notice counts the
            // outage as told.
            if (m_notice.shouldTell() && outage == Outage::Tell)
                throw;
            return Result::Held;
        } catch (...) {
            todo.removeFirst();
            keep();
            throw;
        }
        todo.removeFirst();
    }
    return Result::Stored;
}

QString appendPhrase(const QString &note, const QString &phrase)
{
    return note.isEmpty() ? phrase : note + QLatin1Char(',') + phrase;
}

QString appendIcd(const QString &note, const QString &code, const QString &name)
{
    // An empty note separates code and name with one blank; an appended one uses a comma and two
    // blanks.
    return note.isEmpty() ? code + QLatin1Char(' ') + name : note + QLatin1Char(',') + code + QStringLiteral("  ") + name;
}

QString phraseSql()
{
    // The prefix pattern comes from likeStartsWith and uses '!' as the escape character, and the
    // results are sorted by name.
    return QStringLiteral("select NAME from state where STATUS = :s and NAME like :p escape '!' order by NAME");
}

db::Params phraseParams(const QString &status, const QString &prefix)
{
    return {{QStringLiteral(":s"), status}, {QStringLiteral(":p"), db::likeStartsWith(prefix)}};
}

QString icdSql(const QString &table, IcdSearch by)
{
    // Any table name other than "icd9" becomes icd10, so only those two tables ever reach the SQL.
    const QString t = table == QLatin1String("icd9") ? QStringLiteral("icd9") : QStringLiteral("icd10");
    const QString column = by == IcdSearch::Code ? QStringLiteral("CODE") : QStringLiteral("UPNAME");
    return QStringLiteral("select CODE, NAME, UPNAME from %1 where %2 like :p escape '!' order by CODE").arg(t, column);
}

db::Params icdParams(IcdSearch by, const QString &prefix)
{
    // A name search matches UPNAME, so its prefix is upper-cased; a code prefix is used as typed.
    return {{QStringLiteral(":p"), db::likeStartsWith(by == IcdSearch::Name ? prefix.toUpper() : prefix)}};
}

} // namespace visitpage
