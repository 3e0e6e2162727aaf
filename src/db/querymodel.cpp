#include "db/querymodel.h"

#include "platform/fields.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace db {

QueryModel::QueryModel(Query *query, QObject *parent)
    : QAbstractTableModel(parent), m_query(query)
{
    auto rebuild = [this] {
        beginResetModel();
        mapColumns();
        endResetModel();
    };
    connect(query, &Query::opened, this, rebuild);
    connect(query, &Query::closed, this, rebuild);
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
    if (m_columns.isEmpty()) {
        for (int i = 0; i < m_query->fieldNames().size(); ++i)
            m_map.append(i);
    } else {
        for (const Column &c : m_columns)
            m_map.append(m_query->fieldIndex(c.field));
    }
}

int QueryModel::sourceColumn(int column) const
{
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

QVariant QueryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    const int col = sourceColumn(index.column());
    if (col < 0)
        return {};
    return Field(m_query->value(index.row(), col)).asString();
}

QVariant QueryModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (o == Qt::Vertical)
        return section + 1;
    if (!m_columns.isEmpty())
        return section < m_columns.size() ? QVariant(m_columns[section].title) : QVariant();
    return section < m_query->fieldNames().size() ? QVariant(m_query->fieldNames()[section]) : QVariant();
}

void linkView(QAbstractItemView *view, QueryModel *model)
{
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Query *q = model->query();
    QPointer<QAbstractItemView> guard(view);
    auto follow = [guard, model](int row) {
        if (!guard)
            return;
        QItemSelectionModel *sel = guard->selectionModel();
        if (row < 0) {
            sel->clearSelection();
            return;
        }
        const QModelIndex idx = model->index(row, 0);
        if (sel->currentIndex().row() != row) {
            sel->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            guard->scrollTo(idx);
        }
    };
    QObject::connect(q, &Query::currentRowChanged, view, follow);
    QObject::connect(model, &QAbstractItemModel::modelReset, view, [q, follow] {
        if (q->isOpen())
            follow(q->recNo());
    });
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, q,
                     [q](const QModelIndex &cur) {
                         if (cur.isValid() && q->isOpen() && cur.row() != q->recNo())
                             q->moveTo(cur.row());
                     });
}

namespace {
template <typename W, typename Setter>
void bindWith(W *w, Query *query, const QString &field, Setter set)
{
    QPointer<W> guard(w);
    auto refresh = [guard, query, field, set](int) {
        if (!guard)
            return;
        QString text;
        if (query->isOpen() && query->hasField(field))
            text = query->field(field).asString();
        set(guard.data(), text);
    };
    QObject::connect(query, &Query::currentRowChanged, w, refresh);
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
