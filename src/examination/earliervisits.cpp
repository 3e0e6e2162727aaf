#include "examination/earliervisits.h"

#include "common/numbers.h"
#include "db/query.h"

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

    db::Query sums(c);
    sums.reopen(QStringLiteral("select TYPE, sum(QUANTITY * PRICE) as AMOUNT from sell "
                               "where TREATID = :t group by TYPE"),
                {{QStringLiteral(":t"), treatId}});
    for (int i = 0; i < sums.recordCount(); ++i) {
        const qint64 amount = satangFromDouble(sums.fieldAt(i, QStringLiteral("AMOUNT")).asDouble());
        switch (sums.fieldAt(i, QStringLiteral("TYPE")).asInt64()) {
        case 1: v.drugSatang = amount; break;
        case 0: v.labSatang = amount; break;
        case 2: v.otherSatang = amount; break;
        default: break;
        }
    }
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
