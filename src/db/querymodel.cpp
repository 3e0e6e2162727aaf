/*
 * Shows a Query's buffered rows as a read-only Qt table and ties item views and text widgets to
 * the query's current row. The model keeps a map from shown columns to query columns, rebuilt
 * inside a model reset whenever the query opens or closes or the column list changes. data() reads
 * each cell through that map and formats it by its Column. linkCurrentRow keeps a view's selection
 * and a list's row in step both ways; linkView feeds it the query's recNo() (-2 while closed) and
 * moveTo(). bindWith writes the current row's field text into a widget on every currentRowChanged.
 */
#include "db/querymodel.h"

#include "db/rowlink.h"

#include "common/numbers.h"
#include "common/thaidate.h"
#include "platform/fields.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace db {

QueryModel::QueryModel(Query *query, QObject *parent)
    : QAbstractTableModel(parent), m_query(query)
{
    // The map is rebuilt between beginResetModel and endResetModel so views drop their cached
    // indexes before the column map and row count change. A refresh emits opened() without
    // closed(), so a re-read also resets the model.
    auto rebuild = [this] {
        beginResetModel();
        mapColumns();
        endResetModel();
    };
    connect(query, &Query::opened, this, rebuild);
    connect(query, &Query::closed, this, rebuild);
    // Builds the map once at once, so a query that is already open when the model is made shows
    // its columns.
    rebuild();
}

void QueryModel::setColumns(const QList<Column> &columns)
{
    beginResetModel();
    m_columns = columns;
    mapColumns();
    endResetModel();
}

void QueryModel::mapColumns()
{
    m_map.clear();
    // With no columns given, every query column is shown in its own order: three fields give the
    // map 0, 1, 2.
    if (m_columns.isEmpty()) {
        for (int i = 0; i < m_query->fieldNames().size(); ++i)
            m_map.append(i);
    } else {
        // A described column whose field the query lacks maps to -1: it still counts in
        // columnCount(), but data() returns nothing for it.
        for (const Column &c : m_columns)
            m_map.append(m_query->fieldIndex(c.field));
    }
}

int QueryModel::sourceColumn(int column) const
{
    // Out-of-range columns give -1, the same as a missing field, so callers need only one check.
    return column >= 0 && column < m_map.size() ? m_map[column] : -1;
}

int QueryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_query->recordCount();
}

int QueryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_map.size();
}

QString QueryModel::displayText(const Column &column, const QVariant &value)
{
    // NULL is blank under every format, so a NULL money cell shows nothing rather than a zero
    // amount.
    if (value.isNull())
        return QString();
    const Field f(value);
    switch (column.format) {
    case Format::Money:
        return column.picture.isEmpty() ? formatAmount(f.asDouble(), AmountFormat::Money)
                                        : formatFloat(column.picture, f.asDouble());
    case Format::Number:
        return column.picture.isEmpty() ? f.asString() : formatFloat(column.picture, f.asDouble());
    case Format::Date: {
        const QDate d = f.asDate();
        // A value that does not read as a date is shown as stored rather than blank.
        if (!d.isValid())
            return f.asString();
        return formatThaiDate(column.picture.isEmpty() ? QStringLiteral("dd/mm/eeee") : column.picture, d);
    }
    case Format::Text:
        break;
    }
    return f.asString();
}

QVariant QueryModel::alignment(const Column &c)
{
    if (c.alignment)
        return QVariant::fromValue(c.alignment);
    if (c.format == Format::Money || c.format == Format::Number)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    return {};
}

QVariant QueryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int col = sourceColumn(index.column());
    if (col < 0)
        return {};
    const bool described = !m_columns.isEmpty() && index.column() < m_columns.size();
    // Only described columns carry an alignment; raw columns return an invalid QVariant, so the
    // view keeps its own.
    if (role == Qt::TextAlignmentRole)
        return described ? alignment(m_columns[index.column()]) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    return cellText(described ? &m_columns[index.column()] : nullptr, m_query->value(index.row(), col));
}

QString QueryModel::cellText(const Column *column, const QVariant &value)
{
    if (!column)
        return Field(value).asString();
    // An AppError from a formatter falls back to the stored text, so one unreadable cell does not
    // stop the grid from painting.
    try {
        return displayText(*column, value);
    } catch (const AppError &) {
        return Field(value).asString();
    }
}

QVariant QueryModel::headerTitle(const QList<Column> &columns, const QStringList &names, int section)
{
    if (!columns.isEmpty())
        return section < columns.size() ? QVariant(columns[section].title) : QVariant();
    return section < names.size() ? QVariant(names[section]) : QVariant();
}

QVariant QueryModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Row headers are 1-based: the row at recNo() 0 is headed 1.
    if (o == Qt::Vertical)
        return section + 1;
    return headerTitle(m_columns, m_query->fieldNames(), section);
}

std::function<void(int)> linkCurrentRow(QAbstractItemView *view, QAbstractItemModel *model, QObject *list,
                                        std::function<int()> current, std::function<void(int)> moveTo)
{
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // follow is returned and connected by the caller, so it can outlive the view; the QPointer
    // makes it do nothing once the view is gone.
    QPointer<QAbstractItemView> guard(view);
    std::function<void(int)> follow = [guard, model](int row) {
        if (!guard)
            return;
        QItemSelectionModel *sel = guard->selectionModel();
        if (row < 0) {
            sel->clearSelection();
            return;
        }
        const QModelIndex idx = model->index(row, 0);
        // The current index is set only when the row differs, so the selection signal below does
        // not call moveTo back for a row the list is already on, and a clicked row does not
        // scroll.
        if (sel->currentIndex().row() != row) {
            sel->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            guard->scrollTo(idx);
        }
    };
    // A re-read replaces the rows without closing: the view keeps its
    // scroll position and the selection follows the kept row.
    QObject::connect(model, &QAbstractItemModel::modelReset, view, [current, follow] {
        // current() below -1 means the list is closed; the reset then leaves the selection alone.
        if (current() >= -1)
            follow(current());
    });
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, list,
                     [current, moveTo](const QModelIndex &cur) {
                         // Moving only when the row differs from the list's breaks the loop with
                         // follow, which set this same row.
                         if (cur.isValid() && current() >= -1 && cur.row() != current())
                             moveTo(cur.row());
                     });
    return follow;
}

void linkView(QAbstractItemView *view, QueryModel *model)
{
    Query *q = model->query();
    const auto follow = linkCurrentRow(
        view, model, q, [q] { return q->isOpen() ? q->recNo() : -2; }, [q](int row) { q->moveTo(row); });
    QObject::connect(q, &Query::currentRowChanged, view, follow);
}

namespace {
template <typename W, typename Setter>
void bindWith(W *w, Query *query, const QString &field, Setter set)
{
    QPointer<W> guard(w);
    // The row argument is ignored; the text is read from the query's current row.
    auto refresh = [guard, query, field, set](int) {
        if (!guard)
            return;
        QString text;
        // A closed query or an absent field gives empty text, which also keeps field() from
        // throwing on a missing name.
        if (query->isOpen() && query->hasField(field))
            text = query->field(field).asString();
        set(guard.data(), text);
    };
    QObject::connect(query, &Query::currentRowChanged, w, refresh);
    // Fills the widget at once with the current row, without waiting for the next row change.
    refresh(query->recNo());
}
} // namespace

void bindField(QLineEdit *edit, Query *query, const QString &field)
{
    bindWith(edit, query, field, setEditText);
}

void bindField(QPlainTextEdit *memo, Query *query, const QString &field)
{
    // The memo gives its text back with line breaks of its own: compare the
    // way it does, so an unchanged note fires nothing.
    bindWith(memo, query, field, setMemoText);
}

} // namespace db
