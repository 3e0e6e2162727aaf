/*
 * Wraps a paged server list as one takings tab's list and current row, and presents it to a grid.
 * TakingsRows owns the paged reader. It shifts m_row when earlier rows are inserted above the rows
 * already shown, and emits currentRowChanged whenever the row changes. TakingsModel passes the
 * reader's reset and insert signals on, so the view changes together with the reader, and it maps
 * its columns to the reader's fields on each reset. linkGrid keeps the grid's selection and the
 * current row in step both ways. moveTo on a closed list does nothing.
 */
#include "income/takingsgrid.h"

#include "common/error.h"
#include "common/numbers.h"
#include "common/thaidate.h"
#include "db/rowlink.h"

#include <QTableView>

TakingsRows::TakingsRows(db::Connection &conn, QObject *parent) : QObject(parent), m_rows(conn)
{
    // Of the signal's arguments, only the first and last row numbers are needed.
    connect(&m_rows, &db::PagedModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { rowsCameIn(first, last); });
    connect(&m_rows, &db::PagedModel::counted, this, &TakingsRows::counted);
    connect(&m_rows, &db::PagedModel::countFailed, this, &TakingsRows::countFailed);
}

// Example: standing on row 0 of a last page, 500 rows inserted at 0 to 499 move the current row to
// 500.
void TakingsRows::rowsCameIn(int first, int last)
{
    // The rows before a list's last page came in above it: the current row
    // is the same row, further down.
    if (m_row >= first)
        setRow(m_row + (last - first + 1));
}

void TakingsRows::open(const takings::List &list, bool onLastRow)
{
    // The key is read before opening, because opening replaces the rows that field reads from.
    QVariant kept;
    if (isOpen() && m_list == list && m_row >= 0)
        kept = field(list.keyField).value();
    // An empty total expression becomes an empty list, so no aggregate is requested.
    const QStringList totals = list.total.isEmpty() ? QStringList() : QStringList{list.total};
    try {
        m_rows.openCountingLater(list.select, totals,
                                 onLastRow ? db::PagedModel::Anchor::End : db::PagedModel::Anchor::Start);
    } catch (...) {
        // A failed open closes the reader and sets the row to -1; m_list still holds the previous
        // list, and the error goes on to the caller.
        close();
        throw;
    }
    m_list = list;
    // m_row is reset without a signal, so the move below emits currentRowChanged even when it
    // lands on the old row number.
    m_row = -1;
    if (!kept.isNull()) {
        // The same search again stands on the same row: among the rows shown
        // first, else found by key once counted.
        const int col = m_rows.fieldIndex(list.keyField);
        // When the key column is missing (col < 0), the scan is skipped and the search falls
        // through to locateExact.
        for (int r = 0; col >= 0 && r < recordCount(); ++r)
            if (m_rows.value(r, col) == kept) {
                moveTo(r);
                return;
            }
        // locateExact blocks until the whole list is counted.
        if (locateExact(list.keyField, kept))
            return;
    }
    // The rows shown first are those at that end.
    moveTo(onLastRow ? recordCount() - 1 : 0);
}

void TakingsRows::close()
{
    m_rows.close();
    setRow(-1);
}

void TakingsRows::setRow(int row)
{
    // No signal is sent for an unchanged row, so linked grids are not re-selected.
    if (row == m_row)
        return;
    m_row = row;
    emit currentRowChanged(row);
}

void TakingsRows::moveTo(int row)
{
    if (!isOpen())
        return;
    const int n = recordCount();
    // Rows are clamped: moveTo(-1) from row 0 stays on 0, and moveTo(n) lands on n-1. The only -1
    // is for an empty list.
    setRow(n == 0 ? -1 : qBound(0, row, n - 1));
}

void TakingsRows::navigate(int button)
{
    // Past the rows shown while the list is counted, wait for the rest.
    const bool beyond = (button == 1 && m_row <= 0) || (button == 2 && m_row >= recordCount() - 1);
    if (beyond && !isCounted())
        waitForCount();
    switch (button) {
    case 0:
        first();
        break;
    case 1:
        moveTo(m_row - 1);
        break;
    case 2:
        moveTo(m_row + 1);
        break;
    case 3:
        last();
        break;
    // Any other button number does nothing.
    default:
        break;
    }
}

bool TakingsRows::locateExact(const QString &field, const QVariant &value)
{
    // Only the list's key field is searched, compared without case; any other field returns false
    // without waiting.
    if (!isOpen() || field.compare(m_list.keyField, Qt::CaseInsensitive) != 0)
        return false;
    waitForCount();
    // The last sort key is the key field in every list builder, so its expression is the one to
    // search by.
    const db::SortKey &key = m_list.select.order.last();
    const int row = m_rows.rowOfKey(key.expression, value);
    // A -1 from rowOfKey, or a row past the count, means not found, and the current row stays put.
    if (row < 0 || row >= recordCount())
        return false;
    setRow(row);
    return true;
}

db::Field TakingsRows::fieldAt(int row, const QString &name) const
{
    const int col = m_rows.fieldIndex(name);
    // An unknown field name throws AppError rather than reading some other column.
    if (col < 0)
        throw AppError(QStringLiteral("ไม่พบฟิลด์ '%1'").arg(name));
    return db::Field(m_rows.value(row, col));
}

TakingsModel::TakingsModel(TakingsRows *rows, const QList<Column> &columns, QObject *parent)
    : QAbstractTableModel(parent), m_rows(rows), m_columns(columns)
{
    db::PagedModel *paged = &rows->rows();
    // Each begin/end pair mirrors the reader's own calls, so the view and the reader change rows
    // together.
    connect(paged, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(paged, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &, int first, int last) { beginInsertRows({}, first, last); });
    connect(paged, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
    // m_sources is rebuilt only after the reader's reset, once the new list's field names are
    // known. A column whose field is absent gets -1 and shows blank.
    connect(paged, &QAbstractItemModel::modelReset, this, [this] {
        m_sources.clear();
        for (const Column &c : m_columns)
            m_sources.append(m_rows->rows().fieldIndex(c.field));
        endResetModel();
    });
}

int TakingsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows->recordCount();
}

int TakingsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString TakingsModel::shownText(const QVariant &value, Kind kind)
{
    if (value.isNull())
        return {};
    const db::Field f(value);
    switch (kind) {
    case Kind::Money: {
        const auto type = static_cast<QMetaType::Type>(value.typeId());
        if (type == QMetaType::Double || type == QMetaType::Float)
            return formatSatang(satangFromDouble(f.asDouble()), AmountFormat::Money);
        if (type == QMetaType::QString || type == QMetaType::QByteArray)
            return formatSatang(satangFromText(f.asString()), AmountFormat::Money);
        // Any other type counts as whole baht: 125 becomes 12500 satang.
        return formatSatang(f.asInt64() * 100, AmountFormat::Money);
    }
    case Kind::Whole:
        return QString::number(f.asInt64());
    case Kind::Date: {
        const QDate d = f.asDate();
        // A value that cannot be read as a date shows as its text.
        return d.isValid() ? formatThaiDate(QStringLiteral("dd/mm/eeee"), d) : f.asString();
    }
    case Kind::Time:
        return f.asString();
    case Kind::Card:
        return takings::shownCardNumber(f.asString());
    case Kind::Text:
        break;
    }
    return f.asString();
}

QVariant TakingsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return {};
    const Kind kind = m_columns[index.column()].kind;
    if (role == Qt::TextAlignmentRole) {
        switch (kind) {
        case Kind::Money:
        case Kind::Whole:
            // AlignAbsolute keeps amounts on the right even in a right-to-left layout.
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
        case Kind::Date:
        case Kind::Time:
        case Kind::Card:
            return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignVCenter);
        case Kind::Text:
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    if (role != Qt::DisplayRole)
        return {};
    // The -1 default covers a column that has no entry in m_sources yet, such as before the first
    // reset.
    const int col = m_sources.value(index.column(), -1);
    if (col < 0)
        return {};
    // A page that cannot be read shows blank cells: painting never throws.
    try {
        return shownText(m_rows->rows().value(index.row(), col), kind);
    } catch (const AppError &) {
        return {};
    }
}

QVariant TakingsModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role == Qt::TextAlignmentRole && o == Qt::Horizontal)
        return QVariant::fromValue(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    // Row headers are numbered from 1.
    if (o == Qt::Vertical)
        return section + 1;
    return section < m_columns.size() ? QVariant(m_columns[section].title) : QVariant();
}

void linkGrid(QTableView *grid, TakingsModel *model)
{
    TakingsRows *rows = model->rows();
    // A closed list reports -2, which keeps it apart from the -1 of an open list that has no
    // current row.
    const auto follow = db::linkCurrentRow(
        grid, model, rows, [rows] { return rows->isOpen() ? rows->recNo() : -2; },
        [rows](int row) { rows->moveTo(row); });
    // Every change of the current row, whether from open, navigate or incoming rows, moves the
    // grid's selection through follow.
    QObject::connect(rows, &TakingsRows::currentRowChanged, grid, follow);
}
