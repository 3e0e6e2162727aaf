/*
 * Keeps this workstation's purchase order in the buy_ table. buildOrder replaces the workstation's
 * lines with every drug whose NUM is below NUMMIN. addLine, updateLine and deleteLine change one
 * line at a time, and each statement is limited to the workstation's own lines. Text fields are
 * checked against their column widths, and the quantity is read as a number before any SQL runs; a
 * refusal throws. printLines reads the lines through linesSql, in key order.
 */
#include "stock/purchaseorder.h"

#include "common/columnwidths.h"
#include "common/fieldcheck.h"
#include "common/numbers.h"

#include <QSqlQuery>

namespace purchase {

QStringList unitChoices()
{
    return {QStringLiteral("กล่อง"), QStringLiteral("ขวด"), QStringLiteral("ซอง"), QStringLiteral("แผง"),
            QStringLiteral("เม็ด"), QStringLiteral("หลอด")};
}

QString linesSql()
{
    return QStringLiteral("select I, CODE, NAME, NAME_, QUANTITY, UNIT from buy_ where WORKSTATION = :ws order by I");
}

int buildOrder(db::Connection &c, const QString &workstation, stock::DrugSort sort)
{
    const QString order = sort == stock::DrugSort::Stored
                              ? QStringLiteral("I")
                              : stock::sortColumn(sort) + QStringLiteral(", I");
    // The delete and the insert share one transaction, which is committed only after both have
    // run.
    db::Transaction tx(c);
    c.exec(QStringLiteral("delete from buy_ where WORKSTATION = :ws"), {{QStringLiteral(":ws"), workstation}});
    // Inserted in the list's order, so the keys keep that order.
    const db::ExecResult r = c.exec(
        QStringLiteral("insert into buy_ (CODE, NAME, NAME_, WORKSTATION) "
                       "select CODE, NAMETRADE, NAMECHEM, :ws from drug where NUM < NUMMIN order by ")
            + order,
        {{QStringLiteral(":ws"), workstation}});
    tx.commit();
    // The number of drugs below their minimum; 0 when none are.
    return int(r.rowsAffected);
}

QVariant quantityValue(const QString &text)
{
    const stock::NumberRead n = stock::readNumber(text, stock::NumberBox::OrderQuantity);
    // A malformed quantity throws NumberRefused under the quantity caption, so the line is not
    // written.
    if (n.problem != stock::NumberProblem::None)
        throw stock::NumberRefused(stock::numberRefusal(kQuantityCaption, n.problem, stock::NumberBox::OrderQuantity));
    // An empty box gives a null of type LongLong, not zero.
    if (n.empty)
        return QVariant(QMetaType(QMetaType::LongLong));
    return n.value;
}

namespace {

db::Params fieldParams(const LineFields &f)
{
    requireStorableField(QStringLiteral("ชื่อสามัญทางยา"), f.name, columnWidth("buy_", "NAME"));
    requireStorableField(QStringLiteral("ชื่อทางการค้า"), f.tradeName, columnWidth("buy_", "NAME_"));
    requireStorableField(QStringLiteral("หน่วย"), f.unit, columnWidth("buy_", "UNIT"));
    return {{QStringLiteral(":name"), db::nonNullText(f.name)},
            {QStringLiteral(":trade"), db::nonNullText(f.tradeName)},
            {QStringLiteral(":q"), quantityValue(f.quantity)},
            {QStringLiteral(":unit"), db::nonNullText(f.unit)}};
}

} // namespace

qint64 addLine(db::Connection &c, const QString &workstation, const QString &code, const LineFields &f)
{
    requireStorableField(QStringLiteral("รหัส"), code, columnWidth("buy_", "CODE"));
    db::Params p = fieldParams(f);
    p.append({QStringLiteral(":code"), db::nonNullText(code)});
    p.append({QStringLiteral(":ws"), workstation});
    // The new line's key I.
    return c.exec(QStringLiteral("insert into buy_ (CODE, NAME, NAME_, QUANTITY, UNIT, WORKSTATION) "
                                 "values (:code, :name, :trade, :q, :unit, :ws)"),
                  p)
        .lastInsertId;
}

bool updateLine(db::Connection &c, const QString &workstation, qint64 id, const LineFields &f)
{
    // The fields are checked before the id, so bad input throws even for an id of 0.
    db::Params p = fieldParams(f);
    // A key of 0 or less names no line, so nothing is run.
    if (id <= 0)
        return false;
    p.append({QStringLiteral(":i"), id});
    p.append({QStringLiteral(":ws"), workstation});
    // True only when the key names a line of this workstation.
    return c.exec(QStringLiteral("update buy_ set NAME = :name, NAME_ = :trade, QUANTITY = :q, UNIT = :unit "
                                 "where I = :i and WORKSTATION = :ws"),
                  p)
               .rowsAffected
           > 0;
}

void deleteLine(db::Connection &c, const QString &workstation, qint64 id)
{
    if (id <= 0)
        return;
    c.exec(QStringLiteral("delete from buy_ where I = :i and WORKSTATION = :ws"),
           {{QStringLiteral(":i"), id}, {QStringLiteral(":ws"), workstation}});
}

QVector<PrintLine> printLines(db::Connection &c, const QString &workstation)
{
    QSqlQuery q = c.run(linesSql(), {{QStringLiteral(":ws"), workstation}});
    QVector<PrintLine> out;
    // Columns by position in linesSql, skipping the key I. QUANTITY stays a QVariant, so a null
    // quantity stays null.
    while (q.next())
        out.append({q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4),
                    q.value(5).toString()});
    return out;
}

} // namespace purchase
