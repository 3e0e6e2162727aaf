#include "examination/earliervisits.h"

#include "common/numbers.h"
#include "db/query.h"
#include "examination/orderlines.h"

namespace earliervisits {

EarlierVisit loadEarlierVisit(db::Connection &c, qint64 treatId)
{
    EarlierVisit v;
    if (treatId <= 0)
        return v;
    db::Query q(c);
    q.reopen(QStringLiteral("select TREATID, TREATDATE, TOTAL2, DISCOUNT from treat where TREATID = :t"),
             {{QStringLiteral(":t"), treatId}});
    if (q.isEmpty())
        return v;
    v.treatId = treatId;
    v.date = q.field(QStringLiteral("TREATDATE")).asDate();
    v.feeBaht = q.field(QStringLiteral("TOTAL2")).asInt64();
    v.discountBaht = q.field(QStringLiteral("DISCOUNT")).asInt64();
    v.notes = pastvisits::loadVisit(c, treatId);

    const orders::LineSums sums = orders::lineSums(c, treatId);
    v.drugSatang = sums.drugSatang;
    v.labSatang = sums.labSatang;
    v.otherSatang = sums.otherSatang;
    return v;
}

QStringList patientNames(db::Connection &c, const QString &hn)
{
    db::Query q(c);
    q.reopen(QStringLiteral("select NAMET, NAMEF, NAMEL from patience where NUMBER = :n"), {{QStringLiteral(":n"), hn}});
    if (q.isEmpty())
        return {QString(), QString(), QString()};
    return {q.field(QStringLiteral("NAMET")).asString(), q.field(QStringLiteral("NAMEF")).asString(),
            q.field(QStringLiteral("NAMEL")).asString()};
}

QString feeLabel(qint64 feeBaht)
{
    return QStringLiteral("ค่ารักษา  ") + MoneyText(double(feeBaht)) + QStringLiteral("  บาท");
}

qint64 totalSatang(const EarlierVisit &v)
{
    return v.orderSatang() + v.feeBaht * 100;
}

} // namespace earliervisits
