#include "reception/examroom.h"

#include "db/query.h"
#include "visit/orderlines.h"

namespace {

void removeOnce(db::Connection &c, const QString &hn)
{
    db::Transaction tx(c);
    // The visit first, then the queue rows, as every write to a visit locks
    // them.
    db::Query visit(c);
    visit.reopen(QStringLiteral("select TREATID, FINISH from treat where NUMBER = :hn "
                                "order by TREATID desc limit 1 for update"),
                 {{QStringLiteral(":hn"), hn}});
    // Only a patient still waiting for the doctor is taken out: a list read a
    // while ago may show one whom the doctor has already sent to the cashier,
    // and that visit must stay.
    const int queued = c.scalar(QStringLiteral("select count(*) from patience1 where NUMBER = :hn for update"),
                                {{QStringLiteral(":hn"), hn}})
                           .toInt();
    if (queued == 0)
        return;

    // A paid visit is a booked takings record: it is never undone here.
    if (!visit.isEmpty() && visit.field(QStringLiteral("FINISH")).asInt64() != 1) {
        const qint64 treatId = visit.field(QStringLiteral("TREATID")).asInt64();
        orders::removeAllLinesOfVisit(c, treatId);
        c.exec(QStringLiteral("delete from treat where TREATID = :t"), {{QStringLiteral(":t"), treatId}});
    }
    c.exec(QStringLiteral("delete from patience1 where NUMBER = :hn"), {{QStringLiteral(":hn"), hn}});
    tx.commit();
}

} // namespace

void removeFromExaminationRoom(db::Connection &c, const QString &hn)
{
    if (hn.isEmpty())
        return;   // no patient picked in the waiting list
    // A deadlock victim is taken out again from the start: nothing of it was kept.
    db::withRetry(c, [&] { removeOnce(c, hn); });
}
