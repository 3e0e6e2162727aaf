/*
 * Reads past visits (treat rows) and their order lines (sell rows) for the history tab, and writes
 * the corrections made there. Each write can run inside writeVisitAsRead, which locks the treat
 * row, checks its STAMP against the one the page holds and renews it, so two desks cannot
 * overwrite each other unseen. Note corrections are reduced to the columns whose text actually
 * changed, and every text is checked against its column before any statement runs. The open*
 * functions fill a caller's db::Query with pick lists and line lists.
 */
#include "visit/pastvisitstore.h"

#include "db/assignments.h"
#include "db/connection.h"
#include "db/query.h"
#include "common/fieldcheck.h"
#include "visit/examqueue.h"

#include <QSqlQuery>

namespace pastvisits {

namespace {

// The eye-value columns of treat, in the order of VisitNotes::eyeValues.
const QStringList &eyeColumns()
{
    // Thirteen names, matching the thirteen slots of VisitNotes::eyeValues index by index;
    // reordering one without the other moves values into the wrong eye field.
    static const QStringList columns{
        QStringLiteral("PD"),
        QStringLiteral("OD_sph"), QStringLiteral("OD_cyl"), QStringLiteral("OD_ang"),
        QStringLiteral("OD_pri"), QStringLiteral("OD_bas"), QStringLiteral("OD_add"),
        QStringLiteral("OS_sph"), QStringLiteral("OS_cyl"), QStringLiteral("OS_ang"),
        QStringLiteral("OS_pri"), QStringLiteral("OS_bas"), QStringLiteral("OS_add"),
    };
    return columns;
}

} // namespace

VisitNotes loadVisit(db::Connection &c, qint64 treatId)
{
    db::Query q(c);
    // A missing visit leaves the query with no current row, which visitNotesOf turns into an
    // all-empty VisitNotes.
    q.reopen(QStringLiteral("select * from treat where TREATID = :t"), {{QStringLiteral(":t"), treatId}});
    return visitNotesOf(q);
}

VisitNotes visitNotesOf(const db::Query &q)
{
    VisitNotes v;
    // A closed query or one without a current row (recNo below 0) gives the defaults: empty texts
    // and stamp 0.
    if (!q.isOpen() || q.recNo() < 0)
        return v;
    v.doctorName = q.field(QStringLiteral("DOCTORNAME")).asString();
    for (int i = 0; i < 6; ++i)
        v.vitals[i] = q.field(QStringLiteral("DAY%1").arg(i + 1)).asString();
    v.symptoms = q.field(QStringLiteral("TREATDETAIL")).asString();
    v.examination = q.field(QStringLiteral("TREATDETAIL1")).asString();
    v.diagnosis = q.field(QStringLiteral("TREATDETAIL2")).asString();
    v.treatment = q.field(QStringLiteral("TREATDETAIL3")).asString();
    for (int i = 0; i < eyeColumns().size(); ++i) {
        // Eye columns are read only where the result set has them, so a treat table without them
        // still loads, leaving those values empty.
        if (q.hasField(eyeColumns().at(i)))
            v.eyeValues[i] = q.field(eyeColumns().at(i)).asString();
    }
    // Without a STAMP column the stamp stays 0, the same value COALESCE gives for a null stamp in
    // lockVisitStamp.
    if (q.hasField(QStringLiteral("STAMP")))
        v.stamp = q.field(QStringLiteral("STAMP")).asInt64();
    return v;
}

std::optional<qint64> lockVisitStamp(db::Connection &c, qint64 treatId)
{
    // "for update" holds the row lock until the caller's transaction ends, so no other desk can
    // change the stamp between this read and the write that follows.
    QSqlQuery q = c.run(QStringLiteral("select COALESCE(STAMP, 0) from treat where TREATID = :t for update"),
                        {{QStringLiteral(":t"), treatId}});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toLongLong();
}

// The check, the write and the restamp share one transaction, so a refusal or an exception from
// `write` rolls back everything; withRetry reruns the whole lambda, lock included.
qint64 writeVisitAsRead(db::Connection &c, qint64 treatId, qint64 known, const std::function<void()> &write)
{
    return db::withRetry(c, [&] {
        db::Transaction tx(c);
        // A key of 0 or below counts as gone without asking the server.
        const std::optional<qint64> stamp = treatId > 0 ? lockVisitStamp(c, treatId) : std::nullopt;
        if (!stamp)
            throw VisitRefused(VisitRefused::Gone);
        if (*stamp != known)
            throw VisitRefused(VisitRefused::Changed);
        write();
        // The returned stamp becomes the page's new `known`, so the page's own next write is
        // accepted while any other desk's write in between is refused as Changed.
        const qint64 renewed = restampVisit(c, treatId);
        tx.commit();
        return renewed;
    });
}

namespace {

// The notes and vital signs whose text differs from what the tab loaded,
// each refused first when its column cannot hold it.
db::Assignments corrections(const VisitNotes &shown, const VisitNotes &edited)
{
    // Parameters are taken by value so the CRLF-to-LF replacement works on copies; "a\r\nb" and
    // "a\nb" compare equal and are not written.
    const auto same = [](QString a, QString b) {
        a.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        b.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        return a == b;
    };
    struct Column { QString name, caption; int width; QString before, after; };
    QList<Column> columns{
        {QStringLiteral("TREATDETAIL"), QStringLiteral("อาการ"), kSymptomsWidth, shown.symptoms, edited.symptoms},
        {QStringLiteral("TREATDETAIL1"), QStringLiteral("ตรวจร่างกาย"), kNoteWidth, shown.examination,
         edited.examination},
        {QStringLiteral("TREATDETAIL2"), QStringLiteral("วินิจฉัยโรค"), kNoteWidth, shown.diagnosis, edited.diagnosis},
        {QStringLiteral("TREATDETAIL3"), QStringLiteral("รักษา"), kNoteWidth, shown.treatment, edited.treatment},
    };
    const QStringList &vitalCaptions = measurementCaptions();
    // value(i) yields an empty text when a vitals list has fewer than six entries, so a short list
    // reads as blanks rather than going out of range.
    for (int i = 0; i < 6; ++i)
        columns.append({QStringLiteral("DAY%1").arg(i + 1), vitalCaptions.at(i), kMeasurementWidth,
                        shown.vitals.value(i), edited.vitals.value(i)});

    db::Assignments sets;
    for (const Column &col : columns) {
        if (same(col.before, col.after))
            continue;
        // Checking inside the loop throws before the caller executes anything, because the update
        // is built only after every changed column passed.
        requireStorable(col.caption, col.after, col.width);
        sets.add(col.name, db::nonNullText(col.after));
    }
    return sets;
}

} // namespace

bool hasVisitCorrections(const VisitNotes &shown, const VisitNotes &edited)
{
    return !corrections(shown, edited).isEmpty();
}

void saveVisitCorrections(db::Connection &c, qint64 treatId, const VisitNotes &shown,
                          const VisitNotes &edited)
{
    const db::Assignments sets = corrections(shown, edited);
    // No changes or no valid key means no statement at all.
    if (sets.isEmpty() || treatId <= 0)
        return;
    c.exec(QStringLiteral("update treat set %1 where TREATID = :t").arg(sets.sql()),
           sets.params({{QStringLiteral(":t"), treatId}}));
}

QString usageMemoText(const QStringList &useLines)
{
    QStringList lines;
    // Exactly four entries are always produced: missing ones empty, extra ones dropped.
    for (int i = 0; i < 4; ++i)
        lines << useLines.value(i);
    return lines.join(QLatin1Char('\n'));
}

QStringList usageLinesFromMemo(const QString &memoText)
{
    QString text = memoText;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // An empty memo splits into one empty line; value() pads the rest, giving four empty lines.
    const QStringList memo = text.split(QLatin1Char('\n'));
    QStringList lines;
    for (int i = 0; i < 4; ++i)
        lines << memo.value(i);
    return lines;
}

void saveUsageLines(db::Connection &c, qint64 sellId, const QString &memoText)
{
    const QStringList u = usageLinesFromMemo(memoText);
    // All four lines are checked before the update, so one overlong line leaves every usage line
    // as it was; indexing u[0] to u[3] is in range because usageLinesFromMemo returns exactly
    // four.
    for (const QString &line : u)
        requireStorable(QStringLiteral("วิธีใช้"), line, kUsageLineWidth);
    c.exec(QStringLiteral("update sell set USE1 = :u1, USE2 = :u2, USE3 = :u3, USE4 = :u4 where SELLID = :s"),
           {{QStringLiteral(":u1"), db::nonNullText(u[0])},
            {QStringLiteral(":u2"), db::nonNullText(u[1])},
            {QStringLiteral(":u3"), db::nonNullText(u[2])},
            {QStringLiteral(":u4"), db::nonNullText(u[3])},
            {QStringLiteral(":s"), sellId}});
}

void saveLabResult(db::Connection &c, qint64 sellId, const QString &name, const QString &result)
{
    requireStorable(QStringLiteral("ผลแล็บ"), result, kLabResultWidth);
    // The row must match both id and name; when the name no longer matches, nothing is updated and
    // no error is raised.
    c.exec(QStringLiteral("update sell set LABDETAIL = :r where NAME = :n and SELLID = :s"),
           {{QStringLiteral(":r"), db::nonNullText(result)},
            {QStringLiteral(":n"), name},
            {QStringLiteral(":s"), sellId}});
}

void openVisitList(db::Query &q, const QString &hn)
{
    q.reopen(QStringLiteral("select * from treat where NUMBER = :hn order by TREATID"),
             {{QStringLiteral(":hn"), hn}});
}

namespace {
const QString kVisitLinesSql = QStringLiteral("select * from sell where TYPE = :ty and TREATID = :t order by SELLID");
db::Params visitLinesParams(qint64 treatId, orders::LineType type)
{
    return {{QStringLiteral(":ty"), static_cast<int>(type)}, {QStringLiteral(":t"), treatId}};
}
} // namespace

void openVisitLines(db::Query &q, qint64 treatId, orders::LineType type)
{
    q.reopen(kVisitLinesSql, visitLinesParams(treatId, type));
}

void openVisitLines(db::Connection &c, qint64 treatId, db::Query &lab, db::Query &drug, db::Query &other)
{
    db::Query all(c);
    all.reopen(QStringLiteral("select * from sell where TREATID = :t order by SELLID"),
               {{QStringLiteral(":t"), treatId}});
    // All lines are read once; each of the three queries is then given the rows of that one read,
    // its own per-kind statement and parameters, and the TYPE value of its kind.
    const std::pair<db::Query *, orders::LineType> lists[] = {
        {&lab, orders::LineType::Lab}, {&drug, orders::LineType::Drug}, {&other, orders::LineType::Other}};
    for (const auto &[q, type] : lists)
        q->openFromRows(kVisitLinesSql, visitLinesParams(treatId, type), all, QStringLiteral("TYPE"),
                        static_cast<int>(type));
}

// A typed text no name can hold lists nothing, quietly, without asking the
// server (it would refuse to compare it).
static bool listsNothing(db::Query &q, const QString &typed)
{
    if (storableText(typed))
        return false;
    // Closing empties the list, so a name that cannot be stored shows no rows instead of stale
    // ones.
    q.close();
    return true;
}

void openTradeNameList(db::Query &q, const QString &prefix)
{
    if (listsNothing(q, prefix))
        return;
    // likeStartsWith escapes the prefix with '!' as the escape character, so "%" and "_" typed by
    // the user match themselves.
    q.reopen(QStringLiteral("select * from drug where NAMECHEM like :p escape '!' order by I"),
             {{QStringLiteral(":p"), db::likeStartsWith(prefix)}});
}

void openGenericNameList(db::Query &q, const QString &prefix)
{
    if (listsNothing(q, prefix))
        return;
    q.reopen(QStringLiteral("select * from drug where NAMETRADE like :p escape '!' order by I"),
             {{QStringLiteral(":p"), db::likeStartsWith(prefix)}});
}

void openTradeNamesOfGeneric(db::Query &q, const QString &genericName)
{
    q.reopen(QStringLiteral("select * from drug where NAMETRADE = :g order by I"),
             {{QStringLiteral(":g"), genericName}});
}

void openPriceList(db::Query &q, orders::LineType type, const QString &prefix)
{
    if (listsNothing(q, prefix))
        return;
    // Any type other than Lab, Drug included, reads table other.
    const QString sql = type == orders::LineType::Lab
        ? QStringLiteral("select * from lab where NAME like :p escape '!' order by NAME")
        : QStringLiteral("select * from other where NAME like :p escape '!' order by NAME");
    q.reopen(sql, {{QStringLiteral(":p"), db::likeStartsWith(prefix)}});
}

} // namespace pastvisits
