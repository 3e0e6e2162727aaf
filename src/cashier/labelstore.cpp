/*
 * Keeps each workstation's drug-label list in the shared temp_label table. fill copies a visit's
 * drug lines from sell, and toggle flips a row's print mark. save writes edited names and uses,
 * marked reads the rows to print, and cancel deletes the list. Every statement filters on
 * WORKSTATION, so desks sharing the table keep separate lists.
 */
#include "cashier/labelstore.h"

#include "cashier/printrules.h"
#include "common/fieldcheck.h"
#include "platform/workstation.h"
#include "db/connection.h"

namespace cashier::labels {
namespace {

db::Params ws()
{
    return {{QStringLiteral(":ws"), workstationId()}};
}

// Maps each result row to a LabelRow by column name, including QUANTITY and UNIT, which the grid
// does not show.
QList<LabelRow> read(db::Connection &c, const QString &sql, const db::Params &p)
{
    QList<LabelRow> out;
    QSqlQuery q = c.run(sql, p);
    while (q.next()) {
        LabelRow r;
        r.id = q.value(QStringLiteral("ID")).toLongLong();
        r.name = q.value(QStringLiteral("GNAME")).toString();
        r.quantity = q.value(QStringLiteral("QUANTITY")).toLongLong();
        r.unit = q.value(QStringLiteral("UNIT")).toString();
        for (int i = 0; i < 4; ++i)
            r.uses[i] = q.value(QStringLiteral("USE%1").arg(i + 1)).toString();
        r.mark = q.value(QStringLiteral("PRINT")).toString();
        out << r;
    }
    return out;
}

} // namespace

int fill(db::Connection &c, qint64 treatId)
{
    // The delete and the insert commit together, so the old list is replaced in one step.
    db::Transaction tx(c);
    c.exec(QStringLiteral("delete from temp_label where WORKSTATION = :ws"), ws());
    // Only TYPE = 1 sell lines are copied, in SELLID order, and each starts marked to print.
    // rowsAffected is the count, so 0 means the visit has no drug lines.
    const db::ExecResult r = c.exec(
        QStringLiteral("insert into temp_label (PRINT, GNAME, QUANTITY, UNIT, USE1, USE2, USE3, USE4, WORKSTATION) "
                       "select :mark, NAME, QUANTITY, UNIT, USE1, USE2, USE3, USE4, :ws from sell "
                       "where TREATID = :t and TYPE = 1 order by SELLID"),
        {{QStringLiteral(":mark"), kPrintMark}, {QStringLiteral(":ws"), workstationId()},
         {QStringLiteral(":t"), treatId}});
    tx.commit();
    return int(r.rowsAffected);
}

QList<LabelRow> list(db::Connection &c)
{
    return read(c, kListSql, ws());
}

void toggle(db::Connection &c, qint64 id)
{
    // <=> is null-safe equality. A marked row becomes :off, and any other value, NULL included,
    // becomes :on.
    c.exec(QStringLiteral("update temp_label set PRINT = if(PRINT <=> :on, :off, :on) "
                          "where ID = :id and WORKSTATION = :ws"),
           {{QStringLiteral(":on"), kPrintMark}, {QStringLiteral(":off"), kNoPrintMark},
            {QStringLiteral(":id"), id}, {QStringLiteral(":ws"), workstationId()}});
}

void save(db::Connection &c, const LabelRow &loaded, const QString &name, const std::array<QString, 4> &uses)
{
    // All five values are checked against their widths before anything is written, so one value
    // that is too long stops the whole save.
    requireStorableField(QStringLiteral("ชื่อยา"), name, kNameWidth);
    for (int i = 0; i < 4; ++i)
        requireStorableField(QStringLiteral("วิธีใช้ บรรทัดที่ %1").arg(i + 1), uses[i], kUseWidth);

    QStringList sets;
    db::Params p;
    // Only changed columns are set. For example, if only the second use line differs, the
    // statement is "update temp_label set USE2 = :u2 where ID = :id and WORKSTATION = :ws".
    if (name != loaded.name) {
        sets << QStringLiteral("GNAME = :name");
        p.append({QStringLiteral(":name"), db::nonNullText(name)});
    }
    for (int i = 0; i < 4; ++i) {
        if (uses[i] == loaded.uses[i])
            continue;
        sets << QStringLiteral("USE%1 = :u%1").arg(i + 1);
        p.append({QStringLiteral(":u%1").arg(i + 1), db::nonNullText(uses[i])});
    }
    // When nothing changed, no statement runs.
    if (sets.isEmpty())
        return;
    p.append({QStringLiteral(":id"), loaded.id});
    p.append({QStringLiteral(":ws"), workstationId()});
    c.exec(QStringLiteral("update temp_label set %1 where ID = :id and WORKSTATION = :ws").arg(sets.join(", ")), p);
}

void cancel(db::Connection &c)
{
    c.exec(QStringLiteral("delete from temp_label where WORKSTATION = :ws"), ws());
}

QList<LabelRow> marked(db::Connection &c)
{
    return read(c, QStringLiteral("select * from temp_label where WORKSTATION = :ws and PRINT = :mark order by ID"),
                {{QStringLiteral(":ws"), workstationId()}, {QStringLiteral(":mark"), kPrintMark}});
}

} // namespace cashier::labels
