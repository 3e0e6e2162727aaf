#include "db/pagedmodel.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace db {
namespace {
const QString kRows = QStringLiteral(":pagedRows");
const QString kFrom = QStringLiteral(":pagedFrom");
} // namespace

PagedModel::PagedModel(Connection &conn, QObject *parent)
    : QAbstractTableModel(parent), m_conn(conn)
{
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
    m_map.clear();
    if (m_columns.isEmpty()) {
        for (int i = 0; i < m_names.size(); ++i)
            m_map.append(i);
    } else {
        for (const QueryModel::Column &c : m_columns)
            m_map.append(fieldIndex(c.field));
    }
}

int PagedModel::readCount() const
{
    const QVariant n = m_conn.scalar(QStringLiteral("select count(*) from (%1) as counted").arg(m_select), m_params);
    return n.isValid() ? n.toInt() : 0;
}

RowStore PagedModel::readPage(int pageNo, QStringList *names) const
{
    Params params = m_params;
    params.append({kRows, m_pageRows});
    params.append({kFrom, qint64(pageNo) * m_pageRows});
    QSqlQuery q = m_conn.run(m_select + QStringLiteral(" limit %1 offset %2").arg(kRows, kFrom), params);
    const QSqlRecord rec = q.record();
    QList<QMetaType> types;
    for (int i = 0; i < rec.count(); ++i)
        types.append(rec.field(i).metaType());
    if (names) {
        names->clear();
        for (int i = 0; i < rec.count(); ++i) {
            const QString base = rec.fieldName(i);
            QString name = base;
            for (int k = 1; names->contains(name, Qt::CaseInsensitive); ++k)
                name = base + QLatin1Char('_') + QString::number(k);
            names->append(name);
        }
    }
    RowStore rows;
    rows.reset(types);
    rows.reserveRows(m_pageRows);
    while (q.next())
        rows.appendRow(q);
    if (q.lastError().isValid())
        throw DbError(QStringLiteral("อ่านข้อมูลจากฐานข้อมูลไม่ครบ (%1)").arg(q.lastError().text()),
                      q.lastError().nativeErrorCode().toInt());
    ++m_pagesRead;
    return rows;
}

void PagedModel::open(const QString &select, const Params &params)
{
    m_select = select;
    m_params = params;
    const int count = readCount();
    QStringList names;
    RowStore first = readPage(0, &names);
    beginResetModel();
    m_pages.clear();
    m_recent.clear();
    m_pagesRead = 1;
    m_names = names;
    m_count = count;
    m_open = true;
    m_pages.emplace(0, std::move(first));
    m_recent.append(0);
    mapColumns();
    endResetModel();
}

void PagedModel::close()
{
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
    if (!m_open)
        return -1;
    const int col = fieldIndex(keyField);
    if (col < 0)
        throw DbError(QStringLiteral("ไม่พบฟิลด์ '%1'").arg(keyField));
    const QVariant key = row >= 0 && row < m_count ? value(row, col) : QVariant();
    const QString wanted = Field(key).asString();

    // Read before changing anything: a failure keeps the list as it was.
    const int count = readCount();
    const int home = row >= 0 ? row / m_pageRows : 0;
    std::map<int, RowStore> fresh;
    QStringList names;
    fresh.emplace(0, readPage(0, &names));
    for (int p = qMax(0, home - 1); p <= home + 1 && qint64(p) * m_pageRows < count; ++p)
        if (!fresh.count(p))
            fresh.emplace(p, readPage(p));

    int found = -1;
    if (key.isValid() && !key.isNull()) {
        QList<int> order = {home, home - 1, home + 1, 0};
        for (int p : order) {
            auto it = fresh.find(p);
            if (it == fresh.end())
                continue;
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
    mapColumns();
    endResetModel();
    if (found < 0)
        found = m_count > 0 ? 0 : -1;
    return found;
}

const RowStore &PagedModel::page(int pageNo) const
{
    auto it = m_pages.find(pageNo);
    if (it != m_pages.end()) {
        m_recent.removeOne(pageNo);
        m_recent.append(pageNo);
        return it->second;
    }
    RowStore rows = readPage(pageNo);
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
    if (o == Qt::Vertical)
        return section + 1;
    return QueryModel::headerTitle(m_columns, m_names, section);
}

} // namespace db
