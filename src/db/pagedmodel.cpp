/*
 * Shows the rows of a select as a Qt table without reading them all. Rows are read a page at a
 * time, a few pages are kept with the least recently used dropped first, and every cell comes
 * through page(). A plain select is paged by limit and offset. An ordered list starts each page
 * from whichever is nearest: its start, its end or a kept page's edge, using a condition on that
 * edge row's sort values. A list with a rising key is held to the rows up to a key limit, so rows
 * added later do not shift its pages. openCountingLater shows the first page at once and counts on
 * a thread with a connection of its own; countArrived, waitForCount or stopCounting joins that
 * thread before its result is read or the model goes.
 */
#include "db/pagedmodel.h"

#include "common/error.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <atomic>
#include <chrono>
#include <optional>
#include <utility>

namespace db {
namespace {
// The page size and offset are bound as values rather than written into the text, so every page of
// a list runs the same text and reuses one prepared statement.
const QString kRows = QStringLiteral(":pagedRows");
const QString kFrom = QStringLiteral(":pagedFrom");
} // namespace

PagedModel::PagedModel(Connection &conn, QObject *parent)
    : QAbstractTableModel(parent), m_conn(conn)
{
}

PagedModel::~PagedModel()
{
    // The count thread captures this model, so it must have ended and been joined before the model
    // is destroyed.
    stopCounting();
}

void PagedModel::setColumns(const QList<QueryModel::Column> &columns)
{
    beginResetModel();
    m_columns = columns;
    mapColumns();
    endResetModel();
}

void PagedModel::mapColumns()
{
    // Without described columns, each result column shows as itself. With them, each shown column
    // maps to its field's place in the result, or to -1 when the result lacks that field; value()
    // answers -1 with an empty QVariant.
    m_map.clear();
    if (m_columns.isEmpty()) {
        for (int i = 0; i < m_names.size(); ++i)
            m_map.append(i);
    } else {
        for (const QueryModel::Column &c : m_columns)
            m_map.append(fieldIndex(c.field));
    }
}

QString PagedModel::countStatement(bool withKeyLimit, bool limited, Params &params) const
{
    // The count and the totals over the same rows, in one statement.
    QStringList exprs = {QStringLiteral("count(*)")};
    exprs += m_totalExpressions;
    if (withKeyLimit)
        exprs << QStringLiteral("max(%1)").arg(m_list->order.last().expression);
    // The caller's params are replaced by the list's own, and whereWith then adds :pagedLimit when
    // it bounds the rows.
    params = m_list->params;
    const QString where = whereWith(QString(), params, limited);
    return QStringLiteral("select %1 from %2%3").arg(exprs.join(QStringLiteral(", ")), m_list->from, where);
}

int PagedModel::readCount(QVariantList *totals, QVariant *keyLimit) const
{
    if (!m_list) {
        // A plain select is counted as a derived table; it has no totals and no key limit, and no
        // row gives 0.
        const QVariant n =
            m_conn.scalar(QStringLiteral("select count(*) from (%1) as counted").arg(m_select), m_params);
        return n.isValid() ? n.toInt() : 0;
    }
    // Asked for a new key limit, the count takes every row there is now;
    // else it keeps to the limit the pages are read with.
    const bool withKeyLimit = keyLimit && m_list->risingKey;
    Params params;
    // Asked for a key limit, the count is run unlimited (!keyLimit is false), so the count and the
    // new limit describe the same set of rows.
    QSqlQuery q = m_conn.run(countStatement(withKeyLimit, !keyLimit, params), params);
    // count(*) always yields a row, so none means the read itself failed.
    if (!q.next())
        throw DbError(QStringLiteral("อ่านข้อมูลจากฐานข้อมูลไม่ครบ (%1)").arg(q.lastError().text()),
                      q.lastError().nativeErrorCode().toInt());
    if (totals) {
        totals->clear();
        for (int i = 1; i <= m_totalExpressions.size(); ++i)
            totals->append(q.value(i));
    }
    if (withKeyLimit)
        *keyLimit = q.value(int(m_totalExpressions.size()) + 1);
    return q.value(0).toInt();
}

QString PagedModel::whereWith(const QString &condition, Params &params, bool limited) const
{
    QStringList parts;
    if (!m_list->where.isEmpty())
        parts << QLatin1Char('(') + m_list->where + QLatin1Char(')');
    // Bounds the rows only when asked to, when the list has a rising key and a limit has been
    // read. Rows added after that, with larger keys, stay out of both pages and count.
    if (limited && m_list->risingKey && !m_keyLimit.isNull()) {
        parts << m_list->order.last().expression + QStringLiteral(" <= :pagedLimit");
        params.append({QStringLiteral(":pagedLimit"), m_keyLimit});
    }
    if (!condition.isEmpty())
        parts << condition;
    // Example: where "a = 1", a limit and the condition "x > :e0" give " where (a = 1) and k <=
    // :pagedLimit and x > :e0". With no parts the result is empty, so no bare "where" is written.
    return parts.isEmpty() ? QString() : QStringLiteral(" where ") + parts.join(QStringLiteral(" and "));
}

namespace {

enum class Side { Before, After };

// The rows on one side of `row` in the list's order, as a condition with
// its values bound under names starting with `prefix`. A NULL sorts before
// every value, as the server sorts it.
QString beyond(const QList<SortKey> &order, const QVariantList &row, Side side, const QString &prefix, Params &params)
{
    // Each value gets a placeholder of its own at each place it is used.
    int used = 0;
    auto bound = [&](const QVariant &v) {
        const QString name = prefix + QString::number(used++);
        params.append({name, v});
        return name;
    };
    QStringList alternatives;
    // Each key is taken as ascending, as orderBy writes it when not reversed. Example: order (a,
    // b), row (1, 2), After gives "((a > :p0) or (a = :p2 and b > :p1))"; b's strict part binds
    // its value before the equalities of the keys ahead of it.
    for (int i = 0; i < order.size(); ++i) {
        const QString &e = order[i].expression;
        const QVariant &v = row.value(i);
        QString strict;
        // Going After, every non-null value follows a NULL. Going Before, nothing precedes a NULL,
        // so that key adds no alternative.
        if (v.isNull())
            strict = side == Side::After ? e + QStringLiteral(" is not null") : QString();
        else
            strict = side == Side::After ? e + QStringLiteral(" > ") + bound(v)
                                         : QStringLiteral("(%1 < %2 or %1 is null)").arg(e, bound(v));
        if (strict.isEmpty())
            continue;
        QStringList all;
        for (int j = 0; j < i; ++j) {
            const QVariant &w = row.value(j);
            all << (w.isNull() ? order[j].expression + QStringLiteral(" is null")
                               : order[j].expression + QStringLiteral(" = ") + bound(w));
        }
        all << strict;
        alternatives << QLatin1Char('(') + all.join(QStringLiteral(" and ")) + QLatin1Char(')');
    }
    // With no alternative, for example going Before a row whose keys are all NULL, the condition
    // matches no row.
    if (alternatives.isEmpty())
        return QStringLiteral("1 = 0");
    return QLatin1Char('(') + alternatives.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// Reversed, every key is sorted descending. This serves to read from the list's end or backwards
// from a kept page; readRows then flips the rows back.
QString orderBy(const QList<SortKey> &order, bool descending)
{
    QStringList parts;
    for (const SortKey &k : order)
        parts << k.expression + (descending ? QStringLiteral(" desc") : QString());
    return QStringLiteral(" order by ") + parts.join(QStringLiteral(", "));
}

// The values of the order's keys in one kept row, in the order's own sequence, for beyond().
QVariantList sortValues(const RowStore &rows, int row, const QList<int> &columns)
{
    QVariantList values;
    for (int c : columns)
        values << rows.value(row, c);
    return values;
}

} // namespace

RowStore PagedModel::readRows(const QString &sql, const Params &params, bool reversed, QStringList *names) const
{
    // Run reuses the prepared statement of this text, so every row is read here before the text
    // can run again.
    QSqlQuery q = m_conn.run(sql, params);
    const QSqlRecord rec = q.record();
    QList<QMetaType> types;
    for (int i = 0; i < rec.count(); ++i)
        types.append(rec.field(i).metaType());
    if (names) {
        names->clear();
        for (int i = 0; i < rec.count(); ++i) {
            const QString base = rec.fieldName(i);
            QString name = base;
            // A repeated name gets "_1", "_2" and so on, checked without case as fieldIndex looks
            // names up. Example: two "name" columns become "name" and "name_1".
            for (int k = 1; names->contains(name, Qt::CaseInsensitive); ++k)
                name = base + QLatin1Char('_') + QString::number(k);
            names->append(name);
        }
    }
    RowStore rows;
    rows.reset(types);
    rows.reserveRows(m_pageRows);
    // Rows read in reverse are each put in front, so they are stored in the list's order.
    QList<QList<QVariant>> backwards;
    while (q.next()) {
        if (!reversed) {
            rows.appendRow(q);
            continue;
        }
        QList<QVariant> values;
        for (int i = 0; i < rec.count(); ++i)
            values << q.value(i);
        backwards.prepend(values);
    }
    // Checked after the loop, so a read broken part way throws instead of showing a short page.
    if (q.lastError().isValid())
        throw DbError(QStringLiteral("อ่านข้อมูลจากฐานข้อมูลไม่ครบ (%1)").arg(q.lastError().text()),
                      q.lastError().nativeErrorCode().toInt());
    for (const QList<QVariant> &values : backwards)
        rows.appendRow(values);
    // The counters are mutable because reads happen in const lookups; showFirst resets them.
    ++m_pagesRead;
    m_rowsRead += rows.rowCount();
    return rows;
}

RowStore PagedModel::readKeyedPage(int pageNo, int count, const std::map<int, RowStore> &kept,
                                   QStringList *names) const
{
    const OrderedSelect &l = *m_list;
    const qint64 first = qint64(pageNo) * m_pageRows;
    // Example: 100 rows a page, count 250, page 2 gives first 200 and rows 50; a page past the end
    // gets 0 rows.
    const int rows = int(qMin<qint64>(m_pageRows, qMax<qint64>(0, count - first)));
    // Where to start: the list's start, its end, or the edge of a kept page;
    // whichever leaves the fewest rows to pass over.
    qint64 skip = first;
    bool descending = false;
    const RowStore *edgePage = nullptr;
    int edgeRow = 0;
    // This is the number of rows after this page. With count 250 and page 2 it is 0, so the page
    // is read descending with no offset and then reversed.
    const qint64 fromEnd = count - first - rows;
    if (fromEnd < skip) {
        skip = fromEnd;
        descending = true;
    }
    QList<int> sortColumns;
    for (const SortKey &k : l.order)
        sortColumns << fieldIndex(k.field);
    // A kept page can serve as an edge only when every sort key is a column of the result, so that
    // its values can be read back.
    const bool keyed = !m_names.isEmpty() && !sortColumns.contains(-1);
    for (const auto &[p, store] : kept) {
        if (!keyed || store.rowCount() == 0)
            continue;
        // The rows between a kept earlier page's last row and this page's first row. Example: page
        // 5 with page 3 kept means 100 rows to pass over, instead of 500 from the start.
        if (p < pageNo && qint64(pageNo - p - 1) * m_pageRows < skip) {
            skip = qint64(pageNo - p - 1) * m_pageRows;
            descending = false;
            edgePage = &store;
            edgeRow = store.rowCount() - 1;
        } else if (p > pageNo && qint64(p - pageNo - 1) * m_pageRows < skip) {
            skip = qint64(p - pageNo - 1) * m_pageRows;
            descending = true;
            edgePage = &store;
            edgeRow = 0;
        }
    }
    Params params = l.params;
    QString condition;
    if (edgePage)
        condition = beyond(l.order, sortValues(*edgePage, edgeRow, sortColumns),
                           descending ? Side::Before : Side::After, QStringLiteral(":pagedEdge"), params);
    params.append({kRows, qMax(1, rows)});
    params.append({kFrom, skip});
    // The condition from the edge and the key limit join the list's own where.
    const QString where = whereWith(condition, params);
    const QString sql = QStringLiteral("select %1 from %2%3%4 limit %5 offset %6")
                            .arg(l.columns, l.from, where, orderBy(l.order, descending), kRows, kFrom);
    return readRows(sql, params, descending, names);
}

int PagedModel::rowOfKey(const QString &keyExpression, const QVariant &key) const
{
    // Answers -1 without an ordered list, for a NULL key, or when no row has that key.
    if (!m_list || key.isNull())
        return -1;
    const OrderedSelect &l = *m_list;
    QStringList exprs;
    for (const SortKey &k : l.order)
        exprs << k.expression;
    Params params = l.params;
    params.append({QStringLiteral(":pagedKey"), key});
    const QString where = whereWith(keyExpression + QStringLiteral(" = :pagedKey"), params);
    QSqlQuery q = m_conn.run(
        QStringLiteral("select %1 from %2%3 limit 1").arg(exprs.join(QStringLiteral(", ")), l.from, where), params);
    if (!q.next())
        return -1;
    QVariantList values;
    for (int i = 0; i < exprs.size(); ++i)
        values << q.value(i);
    // Ends this result before the next statement runs on the same connection.
    q.finish();
    params = l.params;
    const QString before = whereWith(beyond(l.order, values, Side::Before, QStringLiteral(":pagedRow"), params), params);
    // The rows before the found row, by the list's order, give its 0-based place.
    const QVariant n = m_conn.scalar(QStringLiteral("select count(*) from %1%2").arg(l.from, before), params);
    keepPageAround(n.toInt(), values, keyExpression, key);
    return n.toInt();
}

void PagedModel::keepPageAround(int row, const QVariantList &values, const QString &keyExpression,
                                const QVariant &key) const
{
    // A list sorted by one column reads the page holding the row from the
    // row's own value: the rows before it backwards, the row, the rest
    // forwards; by its place the server would pass over every row before it.
    // Sorted by several columns, the conditions on either side are an "or"
    // the server reads as a whole range, which gains nothing.
    if (!m_open || !m_list || m_list->order.size() != 1 || row < 0 || row >= m_count || m_names.isEmpty())
        return;
    // Example: row 250 with 100 rows a page is on page 2, with 50 rows before it on that page;
    // those 50 are read backwards, then the row, then the 49 after it.
    const int pageNo = row / m_pageRows;
    if (m_pages.count(pageNo))
        return;
    const OrderedSelect &l = *m_list;
    const int before = row - pageNo * m_pageRows;
    // The page's size, shorter for the last page of the list.
    const int rows = int(qMin<qint64>(m_pageRows, m_count - qint64(pageNo) * m_pageRows));
    const auto readSide = [&](Side side, int limit) {
        Params params = l.params;
        const QString where = whereWith(beyond(l.order, values, side, QStringLiteral(":pagedRow"), params), params);
        params.append({kRows, limit});
        const bool backwards = side == Side::Before;
        return readRows(QStringLiteral("select %1 from %2%3%4 limit %5")
                            .arg(l.columns, l.from, where, orderBy(l.order, backwards), kRows),
                        params, backwards, nullptr);
    };
    RowStore page;
    if (before > 0) {
        page = readSide(Side::Before, before);
        if (page.rowCount() != before)
            return;   // the list changed since it was counted: read by places
    }
    Params params = l.params;
    params.append({QStringLiteral(":pagedKey"), key});
    const QString where = whereWith(keyExpression + QStringLiteral(" = :pagedKey"), params);
    RowStore at = readRows(QStringLiteral("select %1 from %2%3 limit 1").arg(l.columns, l.from, where), params,
                           false, nullptr);
    const RowStore after = rows - before > 1 ? readSide(Side::After, rows - before - 1) : RowStore();
    // If any part came back with another size, the rows changed between the reads; nothing is
    // kept, and page() reads the page by its place later.
    if (at.rowCount() != 1 || after.rowCount() != rows - before - 1 || at.columnCount() != m_names.size())
        return;
    // The rows are gathered into whichever store holds the page's first rows.
    RowStore *into = before > 0 ? &page : &at;
    if (before > 0)
        into->appendRows(at);
    into->appendRows(after);
    keepPage(pageNo, std::move(*into));
}

RowStore PagedModel::readPage(int pageNo, QStringList *names) const
{
    return readPageOf(pageNo, m_count, m_pages, names);
}

// The count and kept pages are given rather than taken from the model, so refresh can read pages
// for the new count before anything shown changes.
RowStore PagedModel::readPageOf(int pageNo, int count, const std::map<int, RowStore> &kept, QStringList *names) const
{
    if (m_list)
        return readKeyedPage(pageNo, count, kept, names);
    Params params = m_params;
    params.append({kRows, m_pageRows});
    params.append({kFrom, qint64(pageNo) * m_pageRows});
    // A plain select is paged by offset only.
    return readRows(m_select + QStringLiteral(" limit %1 offset %2").arg(kRows, kFrom), params, false, names);
}

void PagedModel::open(const QString &select, const Params &params)
{
    // Any count still running belongs to the previous list and is stopped first.
    stopCounting();
    m_list.reset();
    m_totalExpressions.clear();
    m_totals.clear();
    m_select = select;
    m_params = params;
    const int count = readCount();
    QStringList names;
    RowStore first = readPage(0, &names);
    showFirst(count, names, std::move(first), {});
}

void PagedModel::showFirst(int count, const QStringList &names, RowStore first, const QVariantList &totals)
{
    // Page 0 becomes the only kept page, and the counts of reads start over with it.
    beginResetModel();
    m_pages.clear();
    m_recent.clear();
    m_pagesRead = 1;
    m_rowsRead = first.rowCount();
    m_names = names;
    m_count = count;
    m_totals = totals;
    m_open = true;
    m_pages.emplace(0, std::move(first));
    m_recent.append(0);
    mapColumns();
    endResetModel();
}

void PagedModel::open(const OrderedSelect &list, const QStringList &totals)
{
    stopCounting();
    try {
        m_list = list;
        m_totalExpressions = totals;
        QVariantList values;
        m_keyLimit = QVariant();
        // The count also reads the new key limit, so the first page below keeps to the same rows
        // as the count.
        const int count = readCount(&values, &m_keyLimit);
        QStringList names;
        RowStore first = readKeyedPage(0, count, {}, &names);
        showFirst(count, names, std::move(first), values);
    } catch (...) {
        close();   // a list half switched to the new statement would show the wrong rows
        throw;
    }
}

void PagedModel::close()
{
    stopCounting();
    beginResetModel();
    m_open = false;
    m_count = 0;
    m_pages.clear();
    m_recent.clear();
    m_names.clear();
    mapColumns();
    endResetModel();
}

int PagedModel::refresh(const QString &keyField, int row)
{
    // A closed model has no row to find, and -1 says so.
    if (!m_open)
        return -1;
    // A pending count is taken first, so that it cannot arrive later and overwrite the count read
    // here.
    waitForCount();
    const int col = fieldIndex(keyField);
    if (col < 0)
        throw DbError(QStringLiteral("ไม่พบฟิลด์ '%1'").arg(keyField));
    const QVariant key = row >= 0 && row < m_count ? value(row, col) : QVariant();
    // Keys are compared through their text form.
    const QString wanted = Field(key).asString();

    // Read before changing anything: a failure keeps the list as it was.
    QVariantList totals;
    QVariant keyLimit;
    const int count = readCount(&totals, &keyLimit);
    // The pages read now are held to the new count's rows.
    const QVariant oldLimit = std::exchange(m_keyLimit, keyLimit);
    const int home = row >= 0 ? row / m_pageRows : 0;
    std::map<int, RowStore> fresh;
    QStringList names;
    try {
        // Page 0 is read first, for the names, and then the pages around the row. fresh is passed
        // as the kept pages, so each later read can start from the edge of one already read.
        // Example: row 250 reads pages 0, 1, 2 and 3 when the count exceeds 300.
        fresh.emplace(0, readPageOf(0, count, fresh, &names));
        for (int p = qMax(0, home - 1); p <= home + 1 && qint64(p) * m_pageRows < count; ++p)
            if (!fresh.count(p))
                fresh.emplace(p, readPageOf(p, count, fresh, nullptr));
    } catch (...) {
        m_keyLimit = oldLimit;
        throw;
    }

    int found = -1;
    if (key.isValid() && !key.isNull()) {
        // The key is looked for on the row's own page first, then on its neighbours, then on page
        // 0; pages not read are skipped.
        QList<int> order = {home, home - 1, home + 1, 0};
        for (int p : order) {
            auto it = fresh.find(p);
            if (it == fresh.end())
                continue;
            // The key column is found by name in the new result, since its place may have changed.
            const int c = names.indexOf(m_names.value(col));
            for (int r = 0; c >= 0 && r < it->second.rowCount(); ++r)
                if (Field(it->second.value(r, c)).asString() == wanted) {
                    found = p * m_pageRows + r;
                    break;
                }
            if (found >= 0)
                break;
        }
    }
    beginResetModel();
    m_pages = std::move(fresh);
    m_recent.clear();
    for (const auto &kv : m_pages)
        m_recent.append(kv.first);
    m_names = names;
    m_count = count;
    m_totals = totals;
    mapColumns();
    endResetModel();
    // When the row is gone, the first row is chosen, or -1 for an empty list.
    if (found < 0)
        found = m_count > 0 ? 0 : -1;
    return found;
}

const RowStore &PagedModel::page(int pageNo) const
{
    auto it = m_pages.find(pageNo);
    if (it != m_pages.end()) {
        // A hit moves the page to the recent end, so it is the last to be dropped.
        m_recent.removeOne(pageNo);
        m_recent.append(pageNo);
        return it->second;
    }
    return keepPage(pageNo, readPage(pageNo));
}

const RowStore &PagedModel::keepPage(int pageNo, RowStore rows) const
{
    // The least recently used pages go first.
    while (int(m_pages.size()) >= m_pagesKept && !m_recent.isEmpty())
        m_pages.erase(m_recent.takeFirst());
    m_recent.append(pageNo);
    return m_pages.emplace(pageNo, std::move(rows)).first->second;
}

int PagedModel::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant PagedModel::value(int row, int column) const
{
    if (!m_open || row < 0 || row >= m_count || column < 0 || column >= m_names.size())
        return {};
    // Example: row 250 with 100 rows a page is row 50 of page 2; that page is read if it is not
    // kept.
    return page(row / m_pageRows).value(row % m_pageRows, column);
}

QVariant PagedModel::value(int row, const QString &field) const
{
    return value(row, fieldIndex(field));
}

int PagedModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

int PagedModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_map.size());
}

QVariant PagedModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_map.size())
        return {};
    const bool described = !m_columns.isEmpty();
    if (role == Qt::TextAlignmentRole)
        return described ? QueryModel::alignment(m_columns[index.column()]) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    QVariant v;
    try {
        v = value(index.row(), m_map[index.column()]);
    } catch (const AppError &) {
        return {};
    }
    return QueryModel::cellText(described ? &m_columns[index.column()] : nullptr, v);
}

QVariant PagedModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Row headers count from 1.
    if (o == Qt::Vertical)
        return section + 1;
    return QueryModel::headerTitle(m_columns, m_names, section);
}

// A count running on a connection of its own. The thread writes the result
// before it posts its arrival; the model reads it only after joining.
struct PagedModel::Counting
{
    Target target;
    QString sql;
    Params params;
    int totals = 0;
    // stopped, serverThread and ended are read by stopCounting while the thread runs, so they are
    // atomic. The rest is read only after the join.
    std::atomic<bool> stopped{false};
    std::atomic<qint64> serverThread{0};
    std::atomic<bool> ended{false};
    bool ok = false;
    int count = 0;
    QVariantList values;
    QString error;
    std::optional<DbError> dbError;   // why the count failed, as the server said
};

void PagedModel::runCount(Counting &job)
{
    static std::atomic<int> serial{0};
    // Each count gets a Qt connection name of its own, since names must not be shared.
    const QString name = QStringLiteral("tolvaro-count-%1").arg(++serial);
    try {
        Connection conn(name);
        conn.setTarget(job.target);
        conn.connect();
        // The session is read first, so that stopCounting can ask the server to end the count.
        job.serverThread = conn.scalar(QStringLiteral("select connection_id()")).toLongLong();
        // A stop asked before the statement is sent leaves the job unfinished, with ok false.
        if (job.stopped)
            return;
        QSqlQuery q = conn.run(job.sql, job.params);
        if (!q.next())
            throw DbError(QStringLiteral("อ่านข้อมูลจากฐานข้อมูลไม่ครบ (%1)").arg(q.lastError().text()),
                          q.lastError().nativeErrorCode().toInt());
        job.count = q.value(0).toInt();
        for (int i = 1; i <= job.totals; ++i)
            job.values.append(q.value(i));
        job.ok = true;
    } catch (const DbError &e) {
        job.error = e.message();
        // The DbError is kept whole, so waitForCount throws it again with its kind and code.
        job.dbError = e;
    } catch (const AppError &e) {
        job.error = e.message();
    } catch (const std::exception &e) {
        job.error = QString::fromLocal8Bit(e.what());
    }
}

void PagedModel::openCountingLater(const OrderedSelect &list, const QStringList &totals, Anchor anchor)
{
    if (!list.risingKey) {
        // No bound keeps the rows added meanwhile out of a later count.
        open(list, totals);
        return;
    }
    stopCounting();
    try {
        m_list = list;
        m_totalExpressions = totals;
        m_anchor = anchor;
        // The pages and the count keep to the rows there are now: every row
        // added later has a larger key.
        const QString key = list.order.last().expression;
        // The maximum is read from the key's table: the key's qualifier, or else the first word of
        // from. Example: key "id" with from "visit join ..." reads from "visit".
        const QString table = key.contains(QLatin1Char('.')) ? key.section(QLatin1Char('.'), 0, 0)
                                                             : list.from.section(QLatin1Char(' '), 0, 0);
        // Taken over the whole table, not the list's where; any row added later has a larger key,
        // so it stays beyond the limit.
        m_keyLimit = m_conn.scalar(QStringLiteral("select max(%1) from %2").arg(key, table));
        Params params = list.params;
        params.append({kRows, m_pageRows});
        const QString where = whereWith(QString(), params);
        const bool fromEnd = anchor == Anchor::End;
        const QString sql = QStringLiteral("select %1 from %2%3%4 limit %5")
                                .arg(list.columns, list.from, where, orderBy(list.order, fromEnd), kRows);
        QStringList names;
        RowStore page = readRows(sql, params, fromEnd, &names);
        // A short first page is the whole list, so it is counted now. A count that differs means
        // rows changed between the reads, and the page is read again for that count.
        if (page.rowCount() < m_pageRows) {
            // The page holds the whole list: count now, over the same rows.
            QVariantList values;
            const int count = readCount(&values);
            if (count != page.rowCount())
                page = readKeyedPage(0, count, {}, &names);
            showFirst(count, names, std::move(page), values);
            return;
        }
        const int shown = page.rowCount();
        // Until the count arrives, the model claims only the rows shown.
        showFirst(shown, names, std::move(page), {});
        auto job = std::make_shared<Counting>();
        job->target = m_conn.target();
        job->sql = countStatement(false, true, job->params);
        job->totals = int(m_totalExpressions.size());
        // A queued arrival whose generation is no longer current belongs to a stopped or replaced
        // count and is ignored.
        const int generation = ++m_generation;
        // The job is shared with the thread, so it outlives stopCounting's reset of m_counting.
        m_countThread = std::thread([this, job, generation] {
            runCount(*job);
            job->ended = true;
            // Posted to the model's thread; the model joins this thread before
            // it goes, and its pending calls go with it.
            QMetaObject::invokeMethod(this, [this, generation] { countArrived(generation); }, Qt::QueuedConnection);
        });
        m_counting = job;
    } catch (...) {
        close();   // a list half switched to the new statement would show the wrong rows
        throw;
    }
}

void PagedModel::countArrived(int generation)
{
    if (generation != m_generation || !m_counting)
        return;
    try {
        waitForCount();
    } catch (const AppError &e) {
        emit countFailed(e.message());
    }
}

void PagedModel::waitForCount()
{
    if (!m_counting)
        return;
    if (m_countThread.joinable())
        m_countThread.join();
    const std::shared_ptr<Counting> job = m_counting;
    // A failed count stays held, so every later call throws it again until open or close stops it.
    if (job->ok) {
        m_counting.reset();
        takeCount(job->count, job->values);
        return;
    }
    // Not counted again here: the count may take long, and the window
    // would wait on it. The list stays as shown until it is opened again.
    if (job->dbError)
        throw *job->dbError;
    throw DbError(job->error);
}

void PagedModel::takeCount(int count, const QVariantList &totals)
{
    const int shown = m_count;
    m_totals = totals;
    if (count == shown) {
        // The page was the whole list.
    } else if (count > shown && m_anchor == Anchor::Start) {
        // Example: 100 rows shown from the start and a count of 250 insert rows 100 to 249; the
        // kept page 0 stays valid.
        beginInsertRows({}, shown, count - 1);
        m_count = count;
        endInsertRows();
    } else if (count > shown) {
        // The page's rows were the last ones; the rows before them come in
        // above, so the row the user stands on stays under the cursor. The
        // pages are read again by their places in the whole list.
        beginInsertRows({}, 0, count - shown - 1);
        m_pages.clear();
        m_recent.clear();
        m_count = count;
        endInsertRows();
    } else {
        // Rows went meanwhile: the list is read again by places.
        beginResetModel();
        m_pages.clear();
        m_recent.clear();
        m_count = count;
        endResetModel();
    }
    emit counted();
}

void PagedModel::stopCounting()
{
    if (!m_counting)
        return;
    // Bumped so that the arrival already queued by the thread is ignored.
    ++m_generation;
    const std::shared_ptr<Counting> job = std::exchange(m_counting, nullptr);
    job->stopped = true;
    // The server ends the count at once rather than the program waiting for
    // it; asked again until the thread ends, since the count may only just
    // be starting when first asked.
    qint64 killed = 0;
    QElapsedTimer sinceKill;
    while (!job->ended) {
        const qint64 id = job->serverThread;
        // The kill is sent again for the same session only after 100 ms, and at once for a new
        // one; the loop polls every 5 ms until the thread says it has ended.
        if (id > 0 && (id != killed || sinceKill.elapsed() > 100)) {
            m_conn.tryExec(QStringLiteral("kill query %1").arg(id));
            killed = id;
            sinceKill.start();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (m_countThread.joinable())
        m_countThread.join();
}

} // namespace db
