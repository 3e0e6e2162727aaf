#pragma once
#include "db/connection.h"
#include "db/querymodel.h"
#include "db/rowstore.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>

#include <map>

namespace db {

// A grid's list that reads only the rows it shows. The number of rows comes
// from the server ("select count(*)" over the statement); the rows are read a
// page at a time ("limit/offset" over the statement) as the grid asks for
// them, and only a bounded number of pages is kept, so a list of a million
// rows costs its count and the pages on screen.
//
// The statement is a whole select without LIMIT whose ORDER BY gives every
// row one place (end it with the key). Columns are shown as QueryModel's are.
class PagedModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kDefaultPageRows = 200;
    static constexpr int kDefaultPagesKept = 20;

    explicit PagedModel(Connection &conn, QObject *parent = nullptr);

    void setPageRows(int rows) { m_pageRows = qMax(1, rows); }
    void setPagesKept(int pages) { m_pagesKept = qMax(1, pages); }
    // The columns to show; none shows every column of the statement.
    void setColumns(const QList<QueryModel::Column> &columns);

    // Counts the rows and reads the first page. Throws DbError.
    void open(const QString &select, const Params &params = {});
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
    int pagesKept() const { return int(m_pages.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // A page that cannot be read shows blank cells (an exception never
    // reaches painting); value() reports the failure.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

private:
    const RowStore &page(int pageNo) const;
    RowStore readPage(int pageNo, QStringList *names = nullptr) const;
    int readCount() const;
    void mapColumns();

    Connection &m_conn;
    QString m_select;
    Params m_params;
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
};

} // namespace db
