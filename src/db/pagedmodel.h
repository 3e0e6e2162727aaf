#pragma once
#include "db/connection.h"
#include "db/querymodel.h"
#include "db/rowstore.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <thread>

namespace db {

// A grid's list that reads only the rows it shows. The number of rows comes
// from the server ("select count(*)" over the statement); the rows are read a
// page at a time ("limit/offset" over the statement) as the grid asks for
// them, and only a bounded number of pages is kept, so a list of a million
// rows costs its count and the pages on screen.
//
// The statement is a whole select without LIMIT whose ORDER BY gives every
// row one place (end it with the key). Columns are shown as QueryModel's are.
//
// A list opened in parts (OrderedSelect) is read by key instead: a page next
// to a kept page is read from that page's edge row ("after"/"before" its
// sort values), the last page from the end in reverse, and any other from
// the nearest of those, so reaching a row never reads or skips the rows
// between the start and it.
// One column of a list's order: the expression sorted by, and the name of
// the selected column that holds the same value.
struct SortKey
{
    QString expression;
    QString field;
};

// A list in parts: "select <columns> from <from> where <where>", sorted
// ascending by `order`, whose last key is unique, so every row has one
// place. `where` may be empty; `params` holds its values. With
// `risingKey` the last key grows with every row added: rows added after
// the count stay out of the pages, so the list keeps the rows it counted.
struct OrderedSelect
{
    QString columns;
    QString from;
    QString where;
    Params params;
    QList<SortKey> order;
    bool risingKey = false;
};

class PagedModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kDefaultPageRows = 200;
    static constexpr int kDefaultPagesKept = 20;

    explicit PagedModel(Connection &conn, QObject *parent = nullptr);
    ~PagedModel() override;

    void setPageRows(int rows) { m_pageRows = qMax(1, rows); }
    void setPagesKept(int pages) { m_pagesKept = qMax(1, pages); }
    // The columns to show; none shows every column of the statement.
    void setColumns(const QList<QueryModel::Column> &columns);

    // Counts the rows and reads the first page. Throws DbError.
    void open(const QString &select, const Params &params = {});
    // Counts the rows, works out `totals` (aggregate expressions over the
    // same rows, e.g. "sum(NET)") in the same statement, and reads the first
    // page. Throws DbError.
    void open(const OrderedSelect &list, const QStringList &totals = {});
    // The value of totals[i] at the last open or refresh.
    QVariant total(int i) const { return m_totals.value(i); }

    // Where a list counted later shows its first page: at its start or at
    // its end.
    enum class Anchor { Start, End };
    // Opens a list whose count may take seconds (a whole history): reads
    // the page at `anchor` at once and, when that page is full, counts and
    // works out the totals on a connection of its own meanwhile. Until then
    // the list holds that page only (at End, its rows stand for the list's
    // last rows); when the count comes, the other rows join around it,
    // total() holds the totals and counted() is emitted. A page that holds
    // the whole list, and a list without a rising key, are counted at once.
    // Throws DbError.
    void openCountingLater(const OrderedSelect &list, const QStringList &totals, Anchor anchor);
    bool isCounted() const { return !m_counting; }
    // Waits for a count running meanwhile and puts its rows in. Throws
    // DbError when the list cannot be counted.
    void waitForCount();
    // The row of the list whose `keyExpression` equals `key`, found by the
    // server from its sort values; -1 when the list has no such row. Only
    // for lists opened in parts. Throws DbError.
    int rowOfKey(const QString &keyExpression, const QVariant &key) const;
    void close();
    bool isOpen() const { return m_open; }
    int count() const { return m_count; }

    // Counts and reads again; returns the row whose `keyField` equals the
    // value `row` held (looked for on the pages around its old place), else
    // 0 (-1 when the list is empty). Throws DbError; on failure the list
    // stays as it was.
    int refresh(const QString &keyField, int row);

    QStringList fieldNames() const { return m_names; }
    int fieldIndex(const QString &name) const;      // -1 when absent
    // A cell, read with its page when that page is not kept. Throws DbError.
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &field) const;
    int pagesRead() const { return m_pagesRead; }   // since the last open
    qint64 rowsRead() const { return m_rowsRead; }  // rows fetched since the last open
    int pagesKept() const { return int(m_pages.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
signals:
    void counted();
    // The count meanwhile failed; waitForCount() tries again and says why.
    void countFailed(const QString &message);

public:
    int columnCount(const QModelIndex &parent = {}) const override;
    // A page that cannot be read shows blank cells (an exception never
    // reaches painting); value() reports the failure.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

private:
    const RowStore &page(int pageNo) const;
    void showFirst(int count, const QStringList &names, RowStore first, const QVariantList &totals);
    RowStore readPage(int pageNo, QStringList *names = nullptr) const;
    RowStore readPageOf(int pageNo, int count, const std::map<int, RowStore> &kept, QStringList *names) const;
    RowStore readKeyedPage(int pageNo, int count, const std::map<int, RowStore> &kept,
                           QStringList *names) const;
    RowStore readRows(const QString &sql, const Params &params, bool reversed, QStringList *names) const;
    int readCount(QVariantList *totals = nullptr, QVariant *keyLimit = nullptr) const;
    QString countStatement(bool withKeyLimit, bool limited, Params &params) const;
    void countArrived(int generation);
    void takeCount(int count, const QVariantList &totals);
    void stopCounting();
    struct Counting;
    static void runCount(Counting &job);
    const RowStore &keepPage(int pageNo, RowStore rows) const;
    void keepPageAround(int row, const QVariantList &values, const QString &keyExpression, const QVariant &key) const;
    QString whereWith(const QString &condition, Params &params, bool limited = true) const;
    void mapColumns();

    Connection &m_conn;
    QString m_select;
    Params m_params;
    std::optional<OrderedSelect> m_list;
    QStringList m_totalExpressions;
    QVariantList m_totals;
    QVariant m_keyLimit;   // the largest key at the count (risingKey)
    bool m_open = false;
    int m_count = 0;
    int m_pageRows = kDefaultPageRows;
    int m_pagesKept = kDefaultPagesKept;
    QStringList m_names;
    QList<QueryModel::Column> m_columns;
    QVector<int> m_map;
    mutable std::map<int, RowStore> m_pages;
    mutable QList<int> m_recent;   // page numbers, most recently used last
    mutable int m_pagesRead = 0;
    mutable qint64 m_rowsRead = 0;
    std::shared_ptr<Counting> m_counting;   // a count running meanwhile
    std::thread m_countThread;
    Anchor m_anchor = Anchor::Start;
    int m_generation = 0;
};

} // namespace db
