/*
 * Builds the doctor's waiting-queue statement and its parameters, the count caption, and the field
 * prefixes that a search-box mode and text turn into, which locateSearch passes to
 * db::Query::locate. reopenKeepingKey re-reads a query and returns the key of the row it lands on.
 * One process-wide counter, raised and lowered by BusyScope, decides pollingBlocked together with
 * the thread's event-loop level and any modal or pop-up widget. The remaining functions name the
 * image hand-over files and write a single CR LF line into one of them.
 */
#include "examination/doctorqueue.h"

#include "common/itemsfile.h"
#include "db/query.h"
#include "platform/paths.h"
#include "visit/examqueue.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace doctorqueue {

// Rows of this doctor and rows carrying the no-doctor name come back together, sorted by TH and
// then NUMBER.
QString queueSql()
{
    // The doctor's own name exactly: blanks at its end and case count.
    return QStringLiteral("select * from patience1 where (DOCTORNAME = :me "
                          "and DOCTORNAME collate tis620_nopad_bin = :meExact) "
                          "or DOCTORNAME collate tis620_nopad_bin = :nobody order by TH, NUMBER");
}

db::Params queueParams(const QString &fullName)
{
    // The statement compares the doctor's name twice, so ":me" and ":meExact" both take fullName,
    // and ":nobody" takes kNoDoctorName to bring in unassigned rows.
    return {{QStringLiteral(":me"), fullName}, {QStringLiteral(":meExact"), fullName},
            {QStringLiteral(":nobody"), kNoDoctorName}};
}

QString countText(int count)
{
    // For example, countText(3) gives the caption, one space, "3" and then the suffix.
    return kCountCaption + QLatin1Char(' ') + QString::number(count) + QStringLiteral(" รายชื่อ");
}

namespace {

// An empty string stands for no current row: a closed query, recNo below zero (an empty list) or a
// result without the key field.
QString currentKey(const db::Query &q, const QString &keyField)
{
    if (!q.isOpen() || q.recNo() < 0 || !q.hasField(keyField))
        return QString();
    return q.field(keyField).asString();
}

} // namespace

QString reopenKeepingKey(db::Query &q, const QString &keyField)
{
    // Exact: when "12" has left, "123" is another patient.
    q.refresh(keyField);
    return currentKey(q, keyField);
}

QString reopenKeepingKey(db::Query &q, const QString &keyField, const QString &sql,
                         const db::Params &params, const QString &orKey)
{
    // An empty orKey goes to refresh as a null QVariant, which means no fallback key.
    q.refresh(keyField, sql, params, orKey.isEmpty() ? QVariant() : QVariant(orKey));
    return currentKey(q, keyField);
}

std::optional<QueueLocate> queueSearch(SearchMode mode, const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    switch (mode) {
    case SearchMode::Number:
        return QueueLocate{{QStringLiteral("NUMBER")}, {text}};
    case SearchMode::Surname:
        return QueueLocate{{QStringLiteral("NAMEL")}, {text}};
    case SearchMode::Name: {
        const qsizetype blank = text.indexOf(QLatin1Char(' '));
        if (blank < 0)
            return QueueLocate{{QStringLiteral("NAMEF")}, {text}};
        const QString first = text.left(blank);
        // Runs of blanks between the two names are skipped, so "Ann  Lee" finds a blank at 3,
        // moves rest to 5 and searches NAMEF "Ann" together with NAMEL "Lee".
        qsizetype rest = blank;
        while (rest < text.size() && text.at(rest) == QLatin1Char(' '))
            ++rest;
        const QString surname = text.mid(rest);
        // A first name with only blanks after it searches the first name alone.
        if (surname.isEmpty())
            return QueueLocate{{QStringLiteral("NAMEF")}, {first}};
        return QueueLocate{{QStringLiteral("NAMEF"), QStringLiteral("NAMEL")}, {first, surname}};
    }
    }
    // Reached only for a mode value outside the three enumerators.
    return std::nullopt;
}

bool locateSearch(db::Query &q, SearchMode mode, const QString &text)
{
    // Fields and prefixes pair by position; the prefixes are copied into QVariantList because
    // locate takes variants.
    const std::optional<QueueLocate> l = queueSearch(mode, text);
    if (!l || !q.isOpen())
        return false;
    QVariantList values;
    for (const QString &p : l->prefixes)
        values << p;
    return q.locate(l->fields, values, db::Query::Match::Prefix);
}

namespace {
// One counter shared by every BusyScope; nested scopes keep it above zero until the outermost one
// is destroyed.
int &busyDepth()
{
    static int depth = 0;
    return depth;
}
} // namespace

BusyScope::BusyScope() { ++busyDepth(); }
BusyScope::~BusyScope() { --busyDepth(); }

bool pollingBlocked()
{
    if (busyDepth() > 0)
        return true;
    // A box or dialog waiting for the user runs its own event loop inside
    // the handler that opened it.
    if (QThread::currentThread()->loopLevel() > 1)
        return true;
    // A modal dialog or an open pop-up menu also blocks polling, even when it runs without a
    // nested loop.
    return QApplication::activeModalWidget() || QApplication::activePopupWidget();
}

QString imageCallerFile()
{
    return besideProgramFolder(programFolder(), QStringLiteral("Quillet/Items/programe.txt"));
}

QString personFile()
{
    return itemsFile(programFolder(), QStringLiteral("person.txt"));
}

QString handOverText(const QString &line)
{
    // The line gets CR LF appended and nothing more, so the file holds exactly one line.
    return line + QStringLiteral("\r\n");
}

void writeHandOver(const QString &path, const QString &line)
{
    writeItemsFile(path, handOverText(line));
}

} // namespace doctorqueue
