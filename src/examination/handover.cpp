#include "examination/handover.h"

#include "common/fieldcheck.h"
#include "db/assignments.h"
#include "db/connection.h"
#include "db/query.h"
#include "examination/currentvisit.h"
#include "visit/examqueue.h"
#include "visit/orderlines.h"

#include <QSqlQuery>

namespace handover {

namespace {

// The queue columns that move between the two queues.
const QStringList &queueColumns()
{
    static const QStringList c = {QStringLiteral("STEP"),    QStringLiteral("NUMBER"),     QStringLiteral("NAMET"),
                                  QStringLiteral("NAMEF"),   QStringLiteral("NAMEL"),      QStringLiteral("TH"),
                                  QStringLiteral("ADD5"),    QStringLiteral("ADD6"),       QStringLiteral("SOCSECMONEY"),
                                  QStringLiteral("ADDRESS"), QStringLiteral("IDENCARDNO"), QStringLiteral("ADD1"),
                                  QStringLiteral("SOCSEC")};
    return c;
}

// Inserts the queue columns of row `row` of `from` into `table`, with the
// extra column values given first.
void copyQueueRow(db::Connection &c, const db::Query &from, int row, const QString &table,
                  const db::Params &extra = {})
{
    QStringList names, marks;
    db::Params params;
    for (const auto &[name, value] : extra) {
        names << name.mid(1);
        marks << name;
        params.append({name, value});
    }
    for (const QString &col : queueColumns()) {
        names << col;
        marks << QStringLiteral(":") + col.toLower();
        params.append({marks.last(), from.fieldAt(row, col).value()});
    }
    c.exec(QStringLiteral("insert into %1 (%2) values (%3)")
               .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
           params);
}

FinishResult finishOnce(db::Connection &c, const FinishInput &in);
SendBackResult sendBackOnce(db::Connection &c, const QString &hn, const QString &doctorName);

} // namespace

QString finishRefusal(FinishResult r)
{
    switch (r) {
    case FinishResult::Finished: return QString();
    case FinishResult::NotWaiting: return visitpage::visitStateMessage(visitpage::VisitState::SentToCashier);
    case FinishResult::Paid: return visitpage::visitStateMessage(visitpage::VisitState::Paid);
    case FinishResult::Changed: return visitpage::visitStateMessage(visitpage::VisitState::Changed);
    case FinishResult::Gone: break;
    }
    return visitpage::visitStateMessage(visitpage::VisitState::Gone);
}

QString cashierQueueSql()
{
    return QStringLiteral("select * from patience2 order by TH");
}

QString cashierCountText(int count)
{
    return kCashierCountCaption + QStringLiteral(" ") + QString::number(count) + QStringLiteral(" รายชื่อ");
}

FinishResult finishVisit(db::Connection &c, const FinishInput &in)
{
    for (int i = 0; i < in.columns.size(); ++i)
        visitpage::checkColumnText(in.columns[i], in.values.value(i));
    if (in.usageSellId > 0)
        for (int i = 0; i < 4; ++i)
            requireStorableField(QStringLiteral("วิธีใช้ บรรทัดที่ %1").arg(i + 1), in.usage.value(i),
                                 orders::kUsageWidth);

    // A deadlock victim is finished again from the start: nothing of it was kept.
    return db::withRetry(c, [&] { return finishOnce(c, in); });
}

SendBackResult sendBack(db::Connection &c, const QString &hn, const QString &doctorName)
{
    return db::withRetry(c, [&] { return sendBackOnce(c, hn, doctorName); });
}

namespace {

FinishResult finishOnce(db::Connection &c, const FinishInput &in)
{
    db::Transaction tx(c);
    // The visit the page loaded, as every write of the page checks it: a
    // page left open on a visit that was finished, paid, and whose patient
    // came back with a new visit must not finish the new one.
    if (in.treatId > 0) {
        switch (visitpage::lockVisitState(c, in.hn, in.treatId)) {
        case visitpage::VisitState::Waiting: break;
        case visitpage::VisitState::Paid: return FinishResult::Paid;
        case visitpage::VisitState::Gone: return FinishResult::Gone;
        case visitpage::VisitState::SentToCashier:
        case visitpage::VisitState::FinishedSince: return FinishResult::NotWaiting;
        case visitpage::VisitState::Changed: return FinishResult::Changed;
        }
        if (in.stamp && visitpage::visitStamp(c, in.treatId) != *in.stamp)
            return FinishResult::Changed;
    }
    // Then the queue rows: a second desk finishing the same patient waits
    // for the first and then finds nothing left.
    db::Query queued(c);
    queued.setSql(QStringLiteral("select * from patience1 where NUMBER = :hn order by TH for update"));
    queued.bind(QStringLiteral(":hn"), in.hn);
    queued.open();
    if (queued.isEmpty() || in.hn.isEmpty())
        return FinishResult::NotWaiting;
    int row = 0;
    for (int i = 0; i < queued.recordCount(); ++i)
        if (queued.fieldAt(i, QStringLiteral("TH")).asInt64() == in.th) {
            row = i;
            break;
        }
    c.exec(QStringLiteral("delete from patience1 where NUMBER = :hn"), {{QStringLiteral(":hn"), in.hn}});

    c.exec(QStringLiteral("delete from appointment where NUMBER = :hn and APPOINTMENTDATE < CURDATE()"),
           {{QStringLiteral(":hn"), in.hn}});

    if (in.treatId > 0) {
        db::Assignments sets;
        sets.add(QStringLiteral("DOCTORNAME"), db::nonNullText(in.doctorName));
        for (int i = 0; i < in.columns.size(); ++i)
            sets.add(in.columns[i], db::nonNullText(in.values.value(i)));
        sets.add(QStringLiteral("STAMP"), newVisitStamp());
        c.exec(QStringLiteral("update treat set %1 where TREATID = :t and NUMBER = :hn").arg(sets.sql()),
               sets.params({{QStringLiteral(":t"), in.treatId}, {QStringLiteral(":hn"), in.hn}}));
        if (in.usageSellId > 0)
            c.exec(QStringLiteral("update sell set USE1 = :u1, USE2 = :u2, USE3 = :u3, USE4 = :u4 "
                                  "where SELLID = :s and TREATID = :t and TYPE = 1"),
                   {{QStringLiteral(":u1"), db::nonNullText(in.usage.value(0))},
                    {QStringLiteral(":u2"), db::nonNullText(in.usage.value(1))},
                    {QStringLiteral(":u3"), db::nonNullText(in.usage.value(2))},
                    {QStringLiteral(":u4"), db::nonNullText(in.usage.value(3))},
                    {QStringLiteral(":s"), in.usageSellId},
                    {QStringLiteral(":t"), in.treatId}});
    }

    // A patient never stands twice in the cashier's queue. Looked for first:
    // a delete that finds no row still locks the gap where it would be, and
    // two finishes holding one gap would each wait on the other's insert.
    if (c.scalar(QStringLiteral("select count(*) from patience2 where NUMBER = :hn"),
                 {{QStringLiteral(":hn"), in.hn}}).toLongLong() > 0)
        c.exec(QStringLiteral("delete from patience2 where NUMBER = :hn"), {{QStringLiteral(":hn"), in.hn}});
    copyQueueRow(c, queued, row, QStringLiteral("patience2"));
    // The counter last, just before the commit (Connection::drawCounter);
    // drawn inside the transaction, a finish that fails gives its number back.
    c.drawCounter(QStringLiteral("STEP2"));
    tx.commit();
    return FinishResult::Finished;
}

SendBackResult sendBackOnce(db::Connection &c, const QString &hn, const QString &doctorName)
{
    db::Transaction tx(c);
    // The visit first, as the cashier's payment locks it: the two take turns.
    QSqlQuery newest = c.run(QStringLiteral("select TREATID, COALESCE(FINISH, 0) from treat where NUMBER = :hn "
                                            "order by TREATID desc limit 1 for update"),
                             {{QStringLiteral(":hn"), hn}});
    const bool hasVisit = newest.next();
    const qint64 treatId = hasVisit ? newest.value(0).toLongLong() : 0;
    const QVariant finish = hasVisit ? newest.value(1) : QVariant();
    db::Query waiting(c);
    waiting.setSql(QStringLiteral("select * from patience2 where NUMBER = :hn order by TH for update"));
    waiting.bind(QStringLiteral(":hn"), hn);
    waiting.open();
    if (waiting.isEmpty() || hn.isEmpty())
        return SendBackResult::NotWaiting;
    if (finish.isValid() && finish.toLongLong() == 1)
        return SendBackResult::Paid;
    c.exec(QStringLiteral("delete from patience2 where NUMBER = :hn"), {{QStringLiteral(":hn"), hn}});
    copyQueueRow(c, waiting, 0, QStringLiteral("patience1"),
                 {{QStringLiteral(":DOCTORNAME"), db::nonNullText(doctorName)}});
    // A page still open on the visit from before the finish writes nothing more.
    if (treatId > 0)
        restampVisit(c, treatId);
    tx.commit();
    return SendBackResult::SentBack;
}

} // namespace

} // namespace handover
