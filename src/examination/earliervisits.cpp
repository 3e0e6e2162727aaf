/*
 * Reads one visit for the earlier-visits page: the treat row's date, fee and discount, the notes
 * through pastvisits and the sums of the order lines through orders. It also turns a fee into its
 * label text. loadEarlierVisit returns a default EarlierVisit when the key is not positive or no
 * row matches. That default has treatId 0 and every sum at 0, which the page reads as no visit.
 */
#include "examination/earliervisits.h"

#include "common/numbers.h"
#include "db/query.h"
#include "visit/orderlines.h"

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
    v.feeSatang = satangFromValue(q.field(QStringLiteral("TOTAL2")).value());
    v.discountSatang = satangFromValue(q.field(QStringLiteral("DISCOUNT")).value());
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

QString feeLabel(qint64 feeSatang)
{
    // Satang become baht before MoneyText: 12550 satang gives MoneyText(125.5).
    return QStringLiteral("ค่ารักษา  ") + MoneyText(double(feeSatang) / 100.0) + QStringLiteral("  บาท");
}

qint64 totalSatang(const EarlierVisit &v)
{
    // Example: drug 5000, lab 3000, other 0 and fee 20000 give 28000 satang; discountSatang plays
    // no part.
    return v.orderSatang() + v.feeSatang;
}

} // namespace earliervisits
