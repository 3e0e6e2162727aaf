/*
 * Writes and removes the charge lines of a visit in the sell table, each call in its own
 * transaction. Adding a line first locks the visit's treat row, which also supplies the doctor
 * copied onto the line. A drug line takes its quantity off the drug's stock in the same
 * transaction, and removing drug lines puts it back through giveBack. Lab and other lines are
 * priced from their list by name and refused when the same name is already on the visit.
 */
#include "examination/orderlines.h"

#include "common/numbers.h"
#include "db/connection.h"
#include "db/query.h"

namespace orders {

namespace {

// The doctor read from the locked visit row and copied onto each new line.
struct VisitDoctor
{
    qint64 doctorId = 0;
    QString doctorName;
};

// Locks the visit row for the rest of the transaction: two workstations
// writing lines of one visit take turns, so a duplicate check stays true
// until the insert. False when the visit no longer exists.
bool lockVisit(db::Connection &c, qint64 treatId, VisitDoctor &out)
{
    // A non-positive id is treated as a missing visit without a query, so callers return 0 either
    // way.
    if (treatId <= 0)
        return false;
    db::Query q(c);
    q.setSql(QStringLiteral("select DOCTORID, DOCTORNAME from treat where TREATID = :t for update"));
    q.bind(QStringLiteral(":t"), treatId);
    q.open();
    if (q.isEmpty())
        return false;
    out.doctorId = q.field(QStringLiteral("DOCTORID")).asInt64();
    out.doctorName = q.field(QStringLiteral("DOCTORNAME")).asString();
    return true;
}

// Puts a drug line's quantity back on its drug. Lines written before the
// drug key was recorded fall back to the first drug of the line's name.
void giveBack(db::Connection &c, const QVariant &drugKey, const QString &name, qint64 quantity)
{
    // With no recorded key the line is matched by name to the drug with the lowest I; no such
    // drug, or a null key, means nothing is given back.
    QVariant key = drugKey;
    if (key.isNull()) {
        key = c.scalar(QStringLiteral("select I from drug where NAMECHEM = :n order by I limit 1"),
                       {{QStringLiteral(":n"), name}});
        if (!key.isValid() || key.isNull())
            return;   // the drug is gone: nothing to give back to
    }
    // COALESCE makes a null stock count as 0, so it becomes the quantity given back rather than
    // staying null.
    c.exec(QStringLiteral("update drug set NUM = COALESCE(NUM, 0) + :q where I = :i"),
           {{QStringLiteral(":q"), quantity}, {QStringLiteral(":i"), key.toLongLong()}});
}

} // namespace

qint64 wholeBahtFromSatang(qint64 satang)
{
    // Rounds half away from zero: 150 gives 2, 149 gives 1, -150 gives -2. The negative side is
    // mirrored because integer division truncates toward zero, so (-150+50)/100 would give -1.
    return satang >= 0 ? (satang + 50) / 100 : -((-satang + 50) / 100);
}

qint64 addDrugLine(db::Connection &c, qint64 treatId, qint64 drugKey, qint64 quantity,
                   const LineAuthor &author)
{
    // Checked before any transaction opens.
    if (quantity <= 0)
        throw AppError(QStringLiteral("กรุณาระบุจำนวน"));

    db::Transaction tx(c);
    VisitDoctor visit;
    // A missing visit returns 0 without committing anything.
    if (!lockVisit(c, treatId, visit))
        return 0;

    db::Query drug(c);
    drug.setSql(QStringLiteral("select CODE, NAMETRADE, NAMECHEM, UNIT, PRICE, PRICEBUY, "
                               "USE1, USE2, USE3, USE4 from drug where I = :i"));
    drug.bind(QStringLiteral(":i"), drugKey);
    drug.open();
    // A drug key with no row is reported as StockShort, the same as too little stock.
    if (drug.isEmpty())
        throw StockShort();

    // One statement checks and takes: another workstation taking the last
    // units at the same moment can never drive the stock below zero.
    const qint64 taken = c.exec(QStringLiteral("update drug set NUM = NUM - :q "
                                               "where I = :i and NUM >= :q2"),
                                {{QStringLiteral(":q"), quantity},
                                 {QStringLiteral(":i"), drugKey},
                                 {QStringLiteral(":q2"), quantity}})
                            .rowsAffected;
    // Fewer than the quantity left means no row is updated; the throw leaves the transaction
    // uncommitted, so no stock is taken and no line written.
    if (taken != 1)
        throw StockShort();

    const auto f = [&drug](const char *name) { return drug.field(QLatin1String(name)); };
    // Prices are kept in satang so the total is price times quantity in integers, turned back into
    // baht once.
    const qint64 price = satangFromDouble(f("PRICE").asDouble());
    const qint64 priceBuy = satangFromDouble(f("PRICEBUY").asDouble());

    // TYPE 1 is what removeAllLinesOfVisit selects as drug lines, and DRUGI records the key so
    // giveBack need not match by name.
    const qint64 sellId =
        c.exec(QStringLiteral(
                   "insert into sell (GNAME, PRICETOTAL, CODE, NAME, QUANTITY, UNIT, PRICEBUY, PRICE, "
                   "LOGINID, LOGINNAME, TREATID, DOCTORID, DOCTORNAME, USE1, USE2, USE3, USE4, TYPE, DRUGI) "
                   "values (:gname, :total, :code, :name, :qty, :unit, :buy, :price, "
                   ":loginid, :loginname, :treat, :docid, :docname, :u1, :u2, :u3, :u4, 1, :drug)"),
               {{QStringLiteral(":gname"), f("NAMETRADE").asString()},
                {QStringLiteral(":total"), bahtFromSatang(price * quantity)},
                {QStringLiteral(":code"), f("CODE").asString()},
                {QStringLiteral(":name"), f("NAMECHEM").asString()},
                {QStringLiteral(":qty"), quantity},
                {QStringLiteral(":unit"), f("UNIT").asString()},
                {QStringLiteral(":buy"), wholeBahtFromSatang(priceBuy)},
                {QStringLiteral(":price"), bahtFromSatang(price)},
                {QStringLiteral(":loginid"), author.loginId},
                {QStringLiteral(":loginname"), author.fullName},
                {QStringLiteral(":treat"), treatId},
                {QStringLiteral(":docid"), visit.doctorId},
                {QStringLiteral(":docname"), visit.doctorName},
                {QStringLiteral(":u1"), f("USE1").asString()},
                {QStringLiteral(":u2"), f("USE2").asString()},
                {QStringLiteral(":u3"), f("USE3").asString()},
                {QStringLiteral(":u4"), f("USE4").asString()},
                {QStringLiteral(":drug"), drugKey}})
            .lastInsertId;
    tx.commit();
    return sellId;
}

qint64 addPriceListLine(db::Connection &c, qint64 treatId, LineType type, const QString &name,
                        const LineAuthor &author)
{
    // Drug lines need their stock taken, which only addDrugLine does.
    if (type == LineType::Drug)
        throw AppError(QStringLiteral("drug lines are added with their stock"));
    // Returns 0 before any transaction or lock.
    if (name.isEmpty())
        return 0;   // an empty pick is no charge

    db::Transaction tx(c);
    VisitDoctor visit;
    if (!lockVisit(c, treatId, visit))
        return 0;

    const int typeCode = static_cast<int>(type);
    // The same name twice is refused as typed, not by the case-blind collation.
    const int listed = c.scalar(QStringLiteral("select count(*) from sell where TREATID = :t and TYPE = :ty "
                                               "and NAME collate tis620_bin = :n"),
                                {{QStringLiteral(":t"), treatId},
                                 {QStringLiteral(":ty"), typeCode},
                                 {QStringLiteral(":n"), name}})
                           .toInt();
    // The visit row stays locked until commit, so no other workstation can insert the same name
    // between this count and the insert.
    if (listed > 0)
        throw AlreadyListed();

    // A lab price is taken from any row of that name; an other price from the row of that name
    // with the lowest ID.
    const QString priceSql = type == LineType::Lab
        ? QStringLiteral("select PRICE from lab where NAME = :n limit 1")
        : QStringLiteral("select PRICE from other where NAME = :n order by ID limit 1");
    const QVariant listPrice = c.scalar(priceSql, {{QStringLiteral(":n"), name}});
    // A name not on its list is still charged, at a price of 0.
    const double price = bahtFromSatang(satangFromDouble(listPrice.isValid() ? listPrice.toDouble() : 0.0));

    // The quantity is 1, so the total equals the price.
    const qint64 sellId =
        c.exec(QStringLiteral("insert into sell (CODE, NAME, QUANTITY, PRICE, PRICETOTAL, LOGINID, LOGINNAME, "
                              "TREATID, DOCTORID, DOCTORNAME, TYPE) "
                              "values ('  ', :name, 1, :price, :total, :loginid, :loginname, "
                              ":treat, :docid, :docname, :type)"),
               {{QStringLiteral(":name"), name},
                {QStringLiteral(":price"), price},
                {QStringLiteral(":total"), price},
                {QStringLiteral(":loginid"), author.loginId},
                {QStringLiteral(":loginname"), author.fullName},
                {QStringLiteral(":treat"), treatId},
                {QStringLiteral(":docid"), visit.doctorId},
                {QStringLiteral(":docname"), visit.doctorName},
                {QStringLiteral(":type"), typeCode}})
            .lastInsertId;
    tx.commit();
    return sellId;
}

bool removeLine(db::Connection &c, qint64 sellId, RegisterRows registerRows)
{
    db::Transaction tx(c);
    db::Query line(c);
    line.setSql(QStringLiteral("select TYPE, QUANTITY, NAME, DRUGI from sell where SELLID = :s for update"));
    line.bind(QStringLiteral(":s"), sellId);
    line.open();
    // A line that no longer exists returns false and deletes nothing.
    if (line.isEmpty())
        return false;

    // Only drug lines give their quantity back to stock.
    if (line.field(QStringLiteral("TYPE")).asInt() == static_cast<int>(LineType::Drug))
        giveBack(c, line.field(QStringLiteral("DRUGI")).value(), line.field(QStringLiteral("NAME")).asString(),
                 line.field(QStringLiteral("QUANTITY")).asInt64());
    c.exec(QStringLiteral("delete from sell where SELLID = :s"), {{QStringLiteral(":s"), sellId}});
    // The bj8 rows pointing at this line are deleted only when the caller asks; otherwise they are
    // left in place.
    if (registerRows == RegisterRows::Delete)
        c.exec(QStringLiteral("delete from bj8 where BJ8COVERER = :s"), {{QStringLiteral(":s"), sellId}});
    tx.commit();
    return true;
}

void removeAllLinesOfVisit(db::Connection &c, qint64 treatId)
{
    db::Transaction tx(c);
    db::Query drugs(c);
    drugs.setSql(QStringLiteral("select SELLID, QUANTITY, NAME, DRUGI from sell "
                                "where TREATID = :t and TYPE = 1 order by SELLID for update"));
    drugs.bind(QStringLiteral(":t"), treatId);
    drugs.open();
    // Each drug line is given back one by one, each falling back to its name when it has no drug
    // key.
    for (int row = 0; row < drugs.recordCount(); ++row)
        giveBack(c, drugs.fieldAt(row, QStringLiteral("DRUGI")).value(),
                 drugs.fieldAt(row, QStringLiteral("NAME")).asString(),
                 drugs.fieldAt(row, QStringLiteral("QUANTITY")).asInt64());
    // The bj8 rows go first because the subquery finds them through the visit's sell lines, which
    // the next statement deletes.
    c.exec(QStringLiteral("delete from bj8 where BJ8COVERER in (select SELLID from sell where TREATID = :t)"),
           {{QStringLiteral(":t"), treatId}});
    c.exec(QStringLiteral("delete from sell where TREATID = :t"), {{QStringLiteral(":t"), treatId}});
    // Unlike the add functions this does not lock the visit row; a visit with no lines commits
    // nothing.
    tx.commit();
}

} // namespace orders
