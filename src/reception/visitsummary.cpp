/*
 * Fills the scratch table temp_ts with a patient's visits laid out side by side. For each visit,
 * the code reads its sell lines in three groups by TYPE (1, 0 and 2, kept as drugs, labs and
 * others). It writes as many rows as the longest group, the i-th row pairing the i-th line of each
 * group. Every insert runs in one transaction that commits after the last visit. openSummary then
 * reads one workstation's rows back in ID order.
 */
#include "reception/visitsummary.h"

#include "common/thaidate.h"
#include "db/query.h"
#include "visit/examqueue.h"
#include "reception/historyprint.h"

#include <cmath>

namespace visitsummary {

QString vitalSignsText(const QStringList &day)
{
    QStringList parts;
    // Always six parts, so an empty value leaves ", , " in place. Each non-empty value is prefixed
    // by the caption at its position.
    for (int i = 0; i < 6; ++i) {
        const QString v = day.value(i);
        parts << (v.isEmpty() ? QString() : measurementCaptions().at(i) + QLatin1Char(' ') + v);
    }
    return parts.join(QStringLiteral(", "));
}

QString drugUseText(const QStringList &use)
{
    QStringList parts;
    // Fewer than four entries are padded with empty parts.
    for (int i = 0; i < 4; ++i)
        parts << use.value(i);
    return parts.join(QStringLiteral(", "));
}

namespace {

struct Line
{
    QString name, use, labDetail;
    qint64 price = 0;
    qint64 quantity = 0;
};

QList<Line> linesOf(db::Connection &c, qint64 treatId, int type)
{
    db::Query q(c);
    // Lines keep their insertion order through SELLID.
    q.setSql(QStringLiteral("select * from sell where TREATID = :t and TYPE = :y order by SELLID"));
    q.bind(QStringLiteral(":t"), treatId);
    q.bind(QStringLiteral(":y"), type);
    q.open();
    QList<Line> out;
    for (int r = 0; r < q.recordCount(); ++r) {
        Line l;
        l.name = q.fieldAt(r, QStringLiteral("NAME")).asString();
        l.labDetail = q.fieldAt(r, QStringLiteral("LABDETAIL")).asString();
        l.use = drugUseText({q.fieldAt(r, QStringLiteral("USE1")).asString(), q.fieldAt(r, QStringLiteral("USE2")).asString(),
                             q.fieldAt(r, QStringLiteral("USE3")).asString(), q.fieldAt(r, QStringLiteral("USE4")).asString()});
        // The price is a whole-baht column here: rounded half away from zero.
        l.price = std::llround(q.fieldAt(r, QStringLiteral("PRICETOTAL")).asDouble());
        l.quantity = q.fieldAt(r, QStringLiteral("QUANTITY")).asInt64();
        out << l;
    }
    return out;
}

// A list that has run out keeps giving its last line; an empty one gives
// empty texts and 0.
Line lineAt(const QList<Line> &lines, int i)
{
    // With three drug lines and one lab line, rows 1 and 2 repeat the lab line's name, detail,
    // price and quantity.
    return lines.isEmpty() ? Line{} : lines.at(std::min<qsizetype>(i, lines.size() - 1));
}

} // namespace

int writeSummary(db::Connection &c, const QString &number, const QString &workstation)
{
    // The visits are read before the transaction opens, oldest first with ties broken by key.
    db::Query visits(c);
    visits.setSql(QStringLiteral("select * from treat where NUMBER = :n order by TREATDATE, TREATID"));
    visits.bind(QStringLiteral(":n"), number);
    visits.open();

    int written = 0;
    db::Transaction tx(c);
    for (int r = 0; r < visits.recordCount(); ++r) {
        auto f = [&](const char *name) { return visits.fieldAt(r, QString::fromLatin1(name)).asString(); };
        const qint64 treatId = visits.fieldAt(r, QStringLiteral("TREATID")).asInt64();
        const QList<Line> drugs = linesOf(c, treatId, 1);
        const QList<Line> labs = linesOf(c, treatId, 0);
        const QList<Line> others = linesOf(c, treatId, 2);
        // A visit with no lines in any group writes no row, so its notes and vital signs do not
        // appear.
        const int rows = std::max({drugs.size(), labs.size(), others.size()});
        if (rows == 0)
            continue;
        // Time and vital signs are worked out once per visit and repeated on each of its rows.
        const QTime time = historyprint::visitTime(f("RECEIPTTIME"));
        const QString basic = vitalSignsText({f("DAY1"), f("DAY2"), f("DAY3"), f("DAY4"), f("DAY5"), f("DAY6")});
        for (int i = 0; i < rows; ++i) {
            const Line d = lineAt(drugs, i), l = lineAt(labs, i), o = lineAt(others, i);
            c.exec(QStringLiteral(
                       "insert into temp_ts (TREATDATE, RECEIPTTIME, NAMEDRUG, DRUGUSE, NAMELAB, LABDETAIL,"
                       " NAMEOTHER, SALEDRUG, SALELAB, SALEOTHER, QUANTITY_DRUG, QUANTITY_LAB, QUANTITY_OTHER,"
                       " DETAIL1, DETAIL2, DETAIL3, DETAIL4, BASIC, WORKSTATION) values (:d, :t, :nd, :du, :nl,"
                       " :ld, :no, :sd, :sl, :so, :qd, :ql, :qo, :d1, :d2, :d3, :d4, :b, :w)"),
                   {{QStringLiteral(":d"), visits.fieldAt(r, QStringLiteral("TREATDATE")).asDate()},
                    {QStringLiteral(":t"), sqlTime(time)},
                    {QStringLiteral(":nd"), d.name}, {QStringLiteral(":du"), d.use},
                    {QStringLiteral(":nl"), l.name}, {QStringLiteral(":ld"), l.labDetail},
                    {QStringLiteral(":no"), o.name},
                    {QStringLiteral(":sd"), d.price}, {QStringLiteral(":sl"), l.price}, {QStringLiteral(":so"), o.price},
                    {QStringLiteral(":qd"), d.quantity}, {QStringLiteral(":ql"), l.quantity},
                    {QStringLiteral(":qo"), o.quantity},
                    {QStringLiteral(":d1"), f("TREATDETAIL")}, {QStringLiteral(":d2"), f("TREATDETAIL1")},
                    {QStringLiteral(":d3"), f("TREATDETAIL2")}, {QStringLiteral(":d4"), f("TREATDETAIL3")},
                    {QStringLiteral(":b"), basic}, {QStringLiteral(":w"), workstation}});
            ++written;
        }
    }
    // Rows are committed only after every visit is written, and written counts only rows inside
    // that commit.
    tx.commit();
    return written;
}

void openSummary(db::Query &q, const QString &workstation)
{
    // Only this workstation's rows are returned, in the order of ID.
    q.reopen(QStringLiteral("select * from temp_ts where WORKSTATION = :w order by ID"),
             {{QStringLiteral(":w"), workstation}});
}

} // namespace visitsummary
