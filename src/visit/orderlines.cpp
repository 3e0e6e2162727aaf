/*
 * Keeps the order lines of a visit in the sell table. It adds, changes, copies and removes drug
 * lines together with the stock they take, adds lab and other price-list lines, and writes the
 * register rows (bj8) that follow psychotropic lines. Each change that spans several rows runs in
 * a db::Transaction. The adding functions first lock the visit row through lockVisit, then take
 * stock with takeStock's single conditional update, insert the line, and only then write its
 * register row. Amounts are worked in whole satang and turned into baht only as they are written.
 * Small text helpers parse typed quantities and build the register's texts.
 */
#include "visit/orderlines.h"

#include "common/fieldcheck.h"
#include "common/numbers.h"
#include "common/thaidate.h"
#include "db/connection.h"
#include "db/query.h"

#include <cmath>
#include <optional>

namespace orders {

namespace {

// The doctor recorded on the locked visit; every new line copies it into DOCTORID and DOCTORNAME.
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
    // A non-positive id returns before any query, so no lock is taken.
    if (treatId <= 0)
        return false;
    db::Query q(c);
    // The lock only holds while a transaction is open, so each caller opens its db::Transaction
    // before calling this.
    q.setSql(QStringLiteral("select DOCTORID, DOCTORNAME from treat where TREATID = :t for update"));
    q.bind(QStringLiteral(":t"), treatId);
    q.open();
    if (q.isEmpty())
        return false;
    out.doctorId = q.field(QStringLiteral("DOCTORID")).asInt64();
    out.doctorName = q.field(QStringLiteral("DOCTORNAME")).asString();
    return true;
}

// The drug row an order takes its values from.
struct DrugRow
{
    qint64 key = 0;
    QString code, generic, trade, unit, bj;
    QDate made;
    double price = 0, priceBuy = 0;
    QStringList use;
};

// The first drug (by key) matching `where` (one ":k" placeholder).
bool readDrug(db::Connection &c, const QString &where, const QVariant &value, DrugRow &out)
{
    db::Query q(c);
    q.setSql(QStringLiteral("select I, CODE, NAMETRADE, NAMECHEM, UNIT, PRICE, PRICEBUY, USE1, USE2, USE3, USE4, "
                            "BJ, BJCODE from drug where %1 order by I limit 1").arg(where));
    q.bind(QStringLiteral(":k"), value);
    q.open();
    if (q.isEmpty())
        return false;
    const auto f = [&q](const char *name) { return q.field(QLatin1String(name)); };
    out.key = f("I").asInt64();
    out.code = f("CODE").asString();
    // generic is read from NAMETRADE and trade from NAMECHEM. Lines are named from trade, and
    // lineDrugKey and giveBack match a line's NAME against NAMECHEM, so those lookups find the
    // column the name came from.
    out.generic = f("NAMETRADE").asString();
    out.trade = f("NAMECHEM").asString();
    out.unit = f("UNIT").asString();
    out.bj = f("BJ").asString();
    // A null BJCODE stays an invalid QDate, which registerBatchText turns into empty text.
    out.made = f("BJCODE").isNull() ? QDate() : f("BJCODE").asDate();
    out.price = f("PRICE").asDouble();
    out.priceBuy = f("PRICEBUY").asDouble();
    // Always four entries, in the order of USE1 to USE4.
    out.use = {f("USE1").asString(), f("USE2").asString(), f("USE3").asString(), f("USE4").asString()};
    return true;
}

// One statement checks and takes: another workstation taking the last units
// at the same moment can never drive the stock below zero. Returns the stock
// left, read under the row lock the statement took.
qint64 takeStock(db::Connection &c, qint64 drugKey, qint64 quantity)
{
    // The NUM >= :q2 condition makes the update touch no row when stock is short. For example, NUM
    // 3 and quantity 5 give rowsAffected 0 and StockShort. A missing drug, or a null NUM, also
    // affects no row and throws the same way.
    const qint64 taken = c.exec(QStringLiteral("update drug set NUM = NUM - :q where I = :i and NUM >= :q2"),
                                {{QStringLiteral(":q"), quantity},
                                 {QStringLiteral(":i"), drugKey},
                                 {QStringLiteral(":q2"), quantity}})
                             .rowsAffected;
    if (taken != 1)
        throw StockShort();
    // Read after the update in the same transaction, so the figure already has this take
    // subtracted.
    return c.scalar(QStringLiteral("select NUM from drug where I = :i"), {{QStringLiteral(":i"), drugKey}})
        .toLongLong();
}

// The values of a new drug line apart from visit and author.
struct LineValues
{
    // Amounts are held as whole satang so that totals are integer products.
    QString generic, code, name, unit;
    qint64 quantity = 0;
    qint64 priceSatang = 0, totalSatang = 0;
    qint64 priceBuySatang = 0;
    QStringList use;
};

// TYPE is written as 1, the code lineSums counts as drug. The returned lastInsertId is the new
// SELLID, and writeRegisterRow stores it as BJ8COVERER.
qint64 insertDrugLine(db::Connection &c, qint64 treatId, const VisitDoctor &visit, const LineAuthor &author,
                      const LineValues &l, qint64 drugKey)
{
    return c.exec(QStringLiteral(
                      "insert into sell (GNAME, PRICETOTAL, CODE, NAME, QUANTITY, UNIT, PRICEBUY, PRICE, "
                      "LOGINID, LOGINNAME, TREATID, DOCTORID, DOCTORNAME, USE1, USE2, USE3, USE4, TYPE, DRUGI) "
                      "values (:gname, :total, :code, :name, :qty, :unit, :buy, :price, "
                      ":loginid, :loginname, :treat, :docid, :docname, :u1, :u2, :u3, :u4, 1, :drug)"),
                  {{QStringLiteral(":gname"), db::nonNullText(l.generic)},
                   {QStringLiteral(":total"), bahtFromSatang(l.totalSatang)},
                   {QStringLiteral(":code"), db::nonNullText(l.code)},
                   {QStringLiteral(":name"), db::nonNullText(l.name)},
                   {QStringLiteral(":qty"), l.quantity},
                   {QStringLiteral(":unit"), db::nonNullText(l.unit)},
                   // Exact text for the two-decimal column, no detour through a double.
                   {QStringLiteral(":buy"), formatSatang(l.priceBuySatang, AmountFormat::Plain)},
                   {QStringLiteral(":price"), bahtFromSatang(l.priceSatang)},
                   {QStringLiteral(":loginid"), author.loginId},
                   {QStringLiteral(":loginname"), db::nonNullText(author.fullName)},
                   {QStringLiteral(":treat"), treatId},
                   {QStringLiteral(":docid"), visit.doctorId},
                   {QStringLiteral(":docname"), db::nonNullText(visit.doctorName)},
                   {QStringLiteral(":u1"), db::nonNullText(l.use.value(0))},
                   {QStringLiteral(":u2"), db::nonNullText(l.use.value(1))},
                   {QStringLiteral(":u3"), db::nonNullText(l.use.value(2))},
                   {QStringLiteral(":u4"), db::nonNullText(l.use.value(3))},
                   {QStringLiteral(":drug"), drugKey}})
        .lastInsertId;
}

// The register row of a new line of a psychotropic drug (none for others).
void writeRegisterRow(db::Connection &c, qint64 sellId, const DrugRow &drug, qint64 quantity, qint64 before,
                      qint64 after, const RegisterPatient &p)
{
    // Any other drug returns here, so no register row is written for it.
    if (!isPsychotropicFlag(drug.bj))
        return;
    // BJ8IN and BJ8REMAIN are the stock before and after the take. BJ8OUT is the quantity. Date
    // and time come from the database server.
    c.exec(QStringLiteral("insert into bj8 (BJ8COVERER, BJ8IN, BJ8DATE, BJ8TIME, CODE, BJ8DRUG, BJ8CODE, BJ8FROM, "
                          "BJ8NAME, BJ8AGE, BJ8ADDRESS, BJ8PEOPLEID, UNIT, BJ8OUT, BJ8REMAIN) "
                          "values (:s, :in, CURDATE(), CURTIME(), :code, :drug, :batch, :from, "
                          ":name, :age, :address, :id, :unit, :out, :remain)"),
           {{QStringLiteral(":s"), sellId},
            {QStringLiteral(":in"), before},
            {QStringLiteral(":code"), db::nonNullText(drug.code)},
            {QStringLiteral(":drug"), db::nonNullText(drug.trade)},
            {QStringLiteral(":batch"), db::nonNullText(registerBatchText(drug.made))},
            {QStringLiteral(":from"), QStringLiteral("อย.")},
            {QStringLiteral(":name"), registerNameText(p.namet, p.namef, p.namel)},
            {QStringLiteral(":age"), registerAgeText(p.age)},
            {QStringLiteral(":address"), db::nonNullText(p.address)},
            {QStringLiteral(":id"), db::nonNullText(p.idCard)},
            {QStringLiteral(":unit"), db::nonNullText(drug.unit)},
            {QStringLiteral(":out"), quantity},
            {QStringLiteral(":remain"), after}});
}

// The drug a line took its units from: its recorded key, else (lines written
// before the key was kept) the first drug of its trade name; 0 when gone.
qint64 lineDrugKey(db::Connection &c, const QVariant &drugKey, const QString &name)
{
    // A recorded key that no longer exists gives 0 and does not fall back to the name. Key 12 with
    // drug 12 deleted gives 0 even when another drug has the same name.
    if (!drugKey.isNull()) {
        const QVariant there = c.scalar(QStringLiteral("select I from drug where I = :i"),
                                        {{QStringLiteral(":i"), drugKey.toLongLong()}});
        return there.isValid() && !there.isNull() ? there.toLongLong() : 0;
    }
    // Only lines without a recorded key are matched by name, taking the lowest key.
    const QVariant key = c.scalar(QStringLiteral("select I from drug where NAMECHEM = :n order by I limit 1"),
                                  {{QStringLiteral(":n"), name}});
    return key.isValid() && !key.isNull() ? key.toLongLong() : 0;
}

// Puts a drug line's quantity back on its drug. Lines written before the
// drug key was recorded fall back to the first drug of the line's name.
void giveBack(db::Connection &c, const QVariant &drugKey, const QString &name, qint64 quantity)
{
    // Unlike lineDrugKey, a recorded key is used unchecked; if that drug is gone, the update
    // matches no row.
    QVariant key = drugKey;
    if (key.isNull()) {
        key = c.scalar(QStringLiteral("select I from drug where NAMECHEM = :n order by I limit 1"),
                       {{QStringLiteral(":n"), name}});
        if (!key.isValid() || key.isNull())
            return;   // the drug is gone: nothing to give back to
    }
    // COALESCE counts a null NUM as 0, so units given back are never lost to a null.
    c.exec(QStringLiteral("update drug set NUM = COALESCE(NUM, 0) + :q where I = :i"),
           {{QStringLiteral(":q"), quantity}, {QStringLiteral(":i"), key.toLongLong()}});
}

} // namespace

// Rounds half away from zero: 150 gives 2, 149 gives 1, -150 gives -2.
qint64 wholeBahtFromSatang(qint64 satang)
{
    return satang >= 0 ? (satang + 50) / 100 : -((-satang + 50) / 100);
}

qint64 addDrugLine(db::Connection &c, qint64 treatId, qint64 drugKey, qint64 quantity,
                   const LineAuthor &author, const RegisterPatient *registerFor)
{
    // Checked before the transaction opens, so no lock is taken for a refused quantity.
    if (quantity <= 0)
        throw AppError(kNoQuantityMessage);

    db::Transaction tx(c);
    VisitDoctor visit;
    // 0 means the visit no longer exists; nothing has been written and no commit follows.
    if (!lockVisit(c, treatId, visit))
        return 0;

    DrugRow drug;
    if (!readDrug(c, QStringLiteral("I = :k"), drugKey, drug))
        throw DrugGone();
    // Stock is taken before the insert, so a StockShort leaves the function before any line
    // exists.
    const qint64 after = takeStock(c, drug.key, quantity);

    LineValues line;
    line.generic = drug.generic;
    line.code = drug.code;
    line.name = drug.trade;
    line.unit = drug.unit;
    line.quantity = quantity;
    line.priceSatang = satangFromDouble(drug.price);
    // The total is price times quantity in satang. A price of 12.50 is 1250 satang; times 3 that
    // is 3750, written as 37.50.
    line.totalSatang = line.priceSatang * quantity;
    line.priceBuySatang = satangFromDouble(drug.priceBuy);
    line.use = drug.use;
    const qint64 sellId = insertDrugLine(c, treatId, visit, author, line, drug.key);
    // The register row is written only when the caller passes the patient. The stock before is
    // after plus quantity: 7 left after taking 3 is recorded as 10 in.
    if (registerFor)
        writeRegisterRow(c, sellId, drug, quantity, after + quantity, after, *registerFor);
    tx.commit();
    return sellId;
}

QuantityChange changeDrugQuantity(db::Connection &c, qint64 sellId, qint64 quantity)
{
    if (quantity <= 0)
        throw AppError(kNoQuantityMessage);

    db::Transaction tx(c);
    db::Query line(c);
    // Only drug lines (TYPE 1) are found. The row lock keeps a second change of the same line
    // waiting until this one commits.
    line.setSql(QStringLiteral("select QUANTITY, PRICE, NAME, DRUGI from sell "
                               "where SELLID = :s and TYPE = 1 for update"));
    line.bind(QStringLiteral(":s"), sellId);
    line.open();
    if (line.isEmpty())
        return QuantityChange::LineGone;
    const qint64 old = line.field(QStringLiteral("QUANTITY")).asInt64();
    // The same quantity returns before any write, so stock and register are left untouched.
    if (old == quantity)
        return QuantityChange::Unchanged;

    const qint64 key = lineDrugKey(c, line.field(QStringLiteral("DRUGI")).value(),
                                   line.field(QStringLiteral("NAME")).asString());
    std::optional<qint64> after;
    // Only the increase is taken. Going from 4 to 6 takes 2, and a short stock throws before the
    // line changes.
    if (quantity > old) {
        // The line's own units are available again; only the rest is taken.
        if (key == 0)
            throw DrugGone();
        after = takeStock(c, key, quantity - old);
    } else if (key != 0) {
        c.exec(QStringLiteral("update drug set NUM = COALESCE(NUM, 0) + :q where I = :i"),
               {{QStringLiteral(":q"), old - quantity}, {QStringLiteral(":i"), key}});
        after = c.scalar(QStringLiteral("select NUM from drug where I = :i"), {{QStringLiteral(":i"), key}})
                    .toLongLong();
    }

    // The new total uses the price stored on the line, not the drug's present price.
    const qint64 price = satangFromDouble(line.field(QStringLiteral("PRICE")).asDouble());
    c.exec(QStringLiteral("update sell set QUANTITY = :q, PRICETOTAL = :total where SELLID = :s"),
           {{QStringLiteral(":q"), quantity},
            {QStringLiteral(":total"), bahtFromSatang(price * quantity)},
            {QStringLiteral(":s"), sellId}});
    // BJ8OUT takes the line's new whole quantity while BJ8IN is left as it was. A line without a
    // register row matches nothing here.
    if (after) {
        c.exec(QStringLiteral("update bj8 set BJ8OUT = :out, BJ8REMAIN = :remain where BJ8COVERER = :s"),
               {{QStringLiteral(":out"), quantity}, {QStringLiteral(":remain"), *after}, {QStringLiteral(":s"), sellId}});
    } else {
        // No drug to count: the register keeps its last stock figure.
        c.exec(QStringLiteral("update bj8 set BJ8OUT = :out where BJ8COVERER = :s"),
               {{QStringLiteral(":out"), quantity}, {QStringLiteral(":s"), sellId}});
    }
    tx.commit();
    return QuantityChange::Changed;
}

// The copy keeps the source line's stored names, prices, total and usage. Only the stock drug is
// looked up afresh, by CODE and the lowest key. Returns 0 when the target visit or the source drug
// line is gone.
qint64 copyDrugLine(db::Connection &c, qint64 sourceSellId, qint64 treatId, const LineAuthor &author,
                    const RegisterPatient *registerFor)
{
    db::Transaction tx(c);
    VisitDoctor visit;
    if (!lockVisit(c, treatId, visit))
        return 0;

    db::Query src(c);
    src.setSql(QStringLiteral("select * from sell where SELLID = :s and TYPE = 1"));
    src.bind(QStringLiteral(":s"), sourceSellId);
    src.open();
    if (src.isEmpty())
        return 0;
    const auto f = [&src](const char *name) { return src.field(QLatin1String(name)); };
    LineValues line;
    line.generic = f("GNAME").asString();
    line.code = f("CODE").asString();
    line.name = f("NAME").asString();
    line.unit = f("UNIT").asString();
    line.quantity = f("QUANTITY").asInt64();
    line.priceSatang = satangFromDouble(f("PRICE").asDouble());
    // The total is copied as stored, not recomputed from price and quantity.
    line.totalSatang = satangFromDouble(f("PRICETOTAL").asDouble());
    line.priceBuySatang = satangFromValue(f("PRICEBUY").value());
    line.use = {f("USE1").asString(), f("USE2").asString(), f("USE3").asString(), f("USE4").asString()};
    // A stored quantity of 0 or less refuses the copy before any stock is taken.
    if (line.quantity <= 0)
        throw DrugRefused(QStringLiteral("จำนวนยาไม่ถูกต้อง: ") + line.name);

    DrugRow drug;
    if (!readDrug(c, QStringLiteral("CODE = :k"), line.code, drug))
        throw DrugRefused(QStringLiteral("ไม่พบยาในรายการยา: ") + line.name);
    const qint64 after = takeStock(c, drug.key, line.quantity);

    const qint64 sellId = insertDrugLine(c, treatId, visit, author, line, drug.key);
    if (registerFor)
        writeRegisterRow(c, sellId, drug, line.quantity, after + line.quantity, after, *registerFor);
    tx.commit();
    return sellId;
}

// Copies the source visit's drug lines in SELLID order under one outer transaction. Ids for which
// copyDrugLine returns 0 are left out of the result.
QList<qint64> copyVisitDrugLines(db::Connection &c, qint64 sourceTreatId, qint64 treatId,
                                 const LineAuthor &author, const RegisterPatient *registerFor)
{
    QList<qint64> made;
    db::Transaction tx(c);
    VisitDoctor visit;
    // An empty list means the target visit no longer exists.
    if (!lockVisit(c, treatId, visit))
        return made;
    db::Query lines(c);
    lines.setSql(QStringLiteral("select SELLID, NAME from sell where TREATID = :t and TYPE = 1 order by SELLID"));
    lines.bind(QStringLiteral(":t"), sourceTreatId);
    lines.open();
    for (int row = 0; row < lines.recordCount(); ++row) {
        try {
            const qint64 id = copyDrugLine(c, lines.fieldAt(row, QStringLiteral("SELLID")).asInt64(), treatId,
                                           author, registerFor);
            if (id > 0)
                made << id;
        } catch (const StockShort &) {
            // A short stock on any line leaves the loop before the outer commit, and the refusal
            // names that line.
            throw DrugRefused(kStockShortMessage + QStringLiteral(": ")
                              + lines.fieldAt(row, QStringLiteral("NAME")).asString());
        }
    }
    tx.commit();
    return made;
}

QString usageLineMeaning(int line)
{
    static const QString meanings[] = {QStringLiteral("ขนาดยาต่อครั้ง"), QStringLiteral("จำนวนครั้งต่อวัน"),
                                       QStringLiteral("ก่อนหรือหลังอาหาร"), QStringLiteral("เวลาที่ใช้ยา")};
    // Indexes 0 to 3 give the meaning of USE1 to USE4; any other index gives an empty string.
    return line >= 0 && line < 4 ? meanings[line] : QString();
}

bool saveUsageLines(db::Connection &c, qint64 sellId, const QStringList &lines)
{
    QStringList u;
    // All four lines are checked against kUsageWidth before anything is written. Missing entries
    // are stored as empty text.
    for (int i = 0; i < 4; ++i) {
        u << db::nonNullText(lines.value(i));
        requireStorableField(QStringLiteral("วิธีใช้ บรรทัดที่ %1").arg(i + 1), u[i], kUsageWidth);
    }
    // The count query makes the result true for an existing drug line even when the update reports
    // no affected row. False means no drug line has that id.
    return c.exec(QStringLiteral("update sell set USE1 = :u1, USE2 = :u2, USE3 = :u3, USE4 = :u4 "
                                 "where SELLID = :s and TYPE = 1"),
                  {{QStringLiteral(":u1"), u[0]},
                   {QStringLiteral(":u2"), u[1]},
                   {QStringLiteral(":u3"), u[2]},
                   {QStringLiteral(":u4"), u[3]},
                   {QStringLiteral(":s"), sellId}})
               .rowsAffected > 0
        || c.scalar(QStringLiteral("select count(*) from sell where SELLID = :s and TYPE = 1"),
                    {{QStringLiteral(":s"), sellId}})
                   .toInt() > 0;
}

bool isPsychotropicFlag(const QString &bj)
{
    // Compares by code point: "1" and "00" give true, while "0" and the empty string give false.
    return QString::compare(bj, QLatin1String("0"), Qt::CaseSensitive) > 0;
}

QString registerNameText(const QString &namet, const QString &namef, const QString &namel)
{
    // Title and first name are joined without a space, with two spaces before the last name.
    return namet + namef + QStringLiteral("  ") + namel;
}

QString registerAgeText(const QString &age)
{
    bool ok = false;
    const double value = age.trimmed().toDouble(&ok);
    // Age text that does not parse as a number, empty included, is written as "0".
    return ok ? formatFloat(QStringLiteral("######0"), value) : QStringLiteral("0");
}

QString registerBatchText(const QDate &made)
{
    // An invalid date, as from a null BJCODE, gives empty text.
    return made.isValid() ? formatThaiDate(QStringLiteral("d/m/eeee"), made) : QString();
}

qint64 addPriceListLine(db::Connection &c, qint64 treatId, LineType type, const QString &name,
                        const LineAuthor &author)
{
    // Drug lines must go through addDrugLine so that their stock is taken.
    if (type == LineType::Drug)
        throw AppError(QStringLiteral("drug lines are added with their stock"));
    if (name.isEmpty())
        return 0;   // an empty pick is no charge
    // The name's width is checked before the transaction opens.
    requireStorableField(type == LineType::Lab ? QStringLiteral("ชื่อแล็บ") : QStringLiteral("ชื่อรายการ"), name,
                         kLineNameWidth);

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
    if (listed > 0)
        throw AlreadyListed();

    // A name missing from the price list leaves listPrice invalid, which gives a price of 0.
    const QString priceSql = type == LineType::Lab
        ? QStringLiteral("select PRICE from lab where NAME = :n limit 1")
        : QStringLiteral("select PRICE from other where NAME = :n order by ID limit 1");
    const QVariant listPrice = c.scalar(priceSql, {{QStringLiteral(":n"), name}});
    // Passing through satang keeps the stored price at the precision every other line uses.
    const double price = bahtFromSatang(satangFromDouble(listPrice.isValid() ? listPrice.toDouble() : 0.0));

    // A price-list line always has quantity 1, its total equals its price, and its CODE is two
    // spaces.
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

// Removes a line of any type. Drug lines first put their units back. Register rows are deleted
// only when asked and otherwise keep pointing at the removed SELLID. Returns false when the line
// is gone.
bool removeLine(db::Connection &c, qint64 sellId, RegisterRows registerRows)
{
    db::Transaction tx(c);
    db::Query line(c);
    line.setSql(QStringLiteral("select TYPE, QUANTITY, NAME, DRUGI from sell where SELLID = :s for update"));
    line.bind(QStringLiteral(":s"), sellId);
    line.open();
    if (line.isEmpty())
        return false;

    if (line.field(QStringLiteral("TYPE")).asInt() == static_cast<int>(LineType::Drug))
        giveBack(c, line.field(QStringLiteral("DRUGI")).value(), line.field(QStringLiteral("NAME")).asString(),
                 line.field(QStringLiteral("QUANTITY")).asInt64());
    c.exec(QStringLiteral("delete from sell where SELLID = :s"), {{QStringLiteral(":s"), sellId}});
    if (registerRows == RegisterRows::Delete)
        c.exec(QStringLiteral("delete from bj8 where BJ8COVERER = :s"), {{QStringLiteral(":s"), sellId}});
    tx.commit();
    return true;
}

void removeAllLinesOfVisit(db::Connection &c, qint64 treatId)
{
    db::Transaction tx(c);
    db::Query drugs(c);
    // Locks the visit's drug lines so their quantities cannot change between the read and the
    // give-back.
    drugs.setSql(QStringLiteral("select SELLID, QUANTITY, NAME, DRUGI from sell "
                                "where TREATID = :t and TYPE = 1 order by SELLID for update"));
    drugs.bind(QStringLiteral(":t"), treatId);
    drugs.open();
    for (int row = 0; row < drugs.recordCount(); ++row)
        giveBack(c, drugs.fieldAt(row, QStringLiteral("DRUGI")).value(),
                 drugs.fieldAt(row, QStringLiteral("NAME")).asString(),
                 drugs.fieldAt(row, QStringLiteral("QUANTITY")).asInt64());
    // From the visit's lines to their register rows by key, in that order
    // whatever the table sizes: a subquery or a scan of the register here
    // would read (and lock) rows other desks are dispensing.
    c.exec(QStringLiteral("delete bj8 from sell straight_join bj8 on bj8.BJ8COVERER = sell.SELLID "
                          "where sell.TREATID = :t"),
           {{QStringLiteral(":t"), treatId}});
    // The sell rows go last because the register delete above reaches bj8 through them.
    c.exec(QStringLiteral("delete from sell where TREATID = :t"), {{QStringLiteral(":t"), treatId}});
    tx.commit();
}

// Sums quantity times price per type rather than PRICETOTAL. Type 1 is counted as drug, 0 as lab
// and 2 as other. Other types are ignored, and a type with no lines keeps the value LineSums
// starts with.
LineSums lineSums(db::Connection &c, qint64 treatId)
{
    LineSums sums;
    db::Query q(c);
    q.reopen(QStringLiteral("select TYPE, sum(QUANTITY * PRICE) as AMOUNT from sell "
                            "where TREATID = :t group by TYPE"),
             {{QStringLiteral(":t"), treatId}});
    for (int i = 0; i < q.recordCount(); ++i) {
        const qint64 amount = satangFromDouble(q.fieldAt(i, QStringLiteral("AMOUNT")).asDouble());
        switch (q.fieldAt(i, QStringLiteral("TYPE")).asInt64()) {
        case 1: sums.drugSatang = amount; break;
        case 0: sums.labSatang = amount; break;
        case 2: sums.otherSatang = amount; break;
        default: break;
        }
    }
    return sums;
}

qint64 wholeQuantity(const QString &typed)
{
    const QString t = typed.trimmed();
    // At most nine digits, so the result never exceeds 999999999. " 12 " gives 12; "1.5", "-3" and
    // "" give 0.
    if (t.isEmpty() || t.size() > 9)
        return 0;
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return 0;
    return t.toLongLong();
}

QString quantityRefusal(const QString &typed)
{
    try {
        // Text that does not convert falls through to the no-quantity message, as does any number
        // up to 999999999.
        if (NumberFromText(typed) > 999999999)
            return kQuantityTooLargeMessage;
    } catch (const ConversionError &) {
    }
    return kNoQuantityMessage;
}

qint64 wholeUnits(const QString &typed)
{
    try {
        const double q = NumberFromText(typed);
        // Only whole numbers from 1 to 1e9 pass: 3 gives 3, while 2.5 and 0 give 0.
        if (q >= 1 && q <= 1e9 && std::floor(q) == q)
            return static_cast<qint64>(q);
    } catch (const ConversionError &) {
    }
    return 0;
}

} // namespace orders
