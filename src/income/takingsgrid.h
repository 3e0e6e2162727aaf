#pragma once
#include "db/pagedmodel.h"
#include "db/query.h"
#include "income/takings.h"

#include <QAbstractTableModel>

class QTableView;

// One takings list of the income window: its rows read a page at a time
// (the count and the total come from the server over the same filter), and
// the row the user stands on.
class TakingsRows : public QObject
{
    Q_OBJECT
public:
    explicit TakingsRows(db::Connection &conn, QObject *parent = nullptr);

    db::PagedModel &rows() { return m_rows; }
    const db::PagedModel &rows() const { return m_rows; }

    // Opens `list`. A re-run of the same list keeps the current row by its
    // key; a new search stands on its last row (or its first) and shows the
    // rows there at once, while a long list is counted and totalled
    // meanwhile (counted() tells when). A failed read leaves the list
    // closed. Throws DbError.
    void open(const takings::List &list, bool onLastRow);
    bool isCounted() const { return m_rows.isCounted(); }
    // Waits for the count and total of a long list (printing needs them).
    // Throws DbError.
    void waitForCount() { m_rows.waitForCount(); }
    void close();
    bool isOpen() const { return m_rows.isOpen(); }
    const takings::List &list() const { return m_list; }
    // The list's total in satang once counted.
    qint64 totalSatang() const { return takings::totalSatang(m_rows.total(0)); }

    // The rows the list holds: all of them once counted.
    int recordCount() const { return m_rows.count(); }
    int recNo() const { return m_row; }
    void moveTo(int row);
    void first() { waitForCount(); moveTo(0); }
    void last() { waitForCount(); moveTo(recordCount() - 1); }
    // A navigation button's move: 0 first, 1 prior, 2 next, 3 last.
    void navigate(int button);
    // Moves to the row whose key is `value` (only the list's key field);
    // stays put and returns false when the list has no such row.
    bool locateExact(const QString &field, const QVariant &value);

    bool hasField(const QString &name) const { return m_rows.fieldIndex(name) >= 0; }
    db::Field fieldAt(int row, const QString &name) const;   // throws when absent
    db::Field field(const QString &name) const { return fieldAt(m_row, name); }

signals:
    void currentRowChanged(int row);
    void counted();
    void countFailed(const QString &message);

private:
    void setRow(int row);
    void rowsCameIn(int first, int last);

    db::PagedModel m_rows;
    takings::List m_list;
    int m_row = -1;
};

// A takings list as the income window's grids show it: money with two
// decimals and thousands separators, right-aligned; dates with the
// Buddhist-era year; card numbers masked.
class TakingsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class Kind { Text, Money, Whole, Date, Time, Card };
    struct Column
    {
        QString field;
        QString title;
        Kind kind = Kind::Text;
        int width = 0;   // pixels; 0 leaves the grid's own width
    };

    TakingsModel(TakingsRows *rows, const QList<Column> &columns, QObject *parent = nullptr);
    const QList<Column> &takingsColumns() const { return m_columns; }
    TakingsRows *rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

    // One cell's text as shown.
    static QString shownText(const QVariant &value, Kind kind);

private:
    TakingsRows *m_rows;
    QList<Column> m_columns;
    QVector<int> m_sources;   // column -> field of the rows, rebuilt on reset
};

// Keeps a grid's selected row and its list's current row in step, both ways.
void linkGrid(QTableView *grid, TakingsModel *model);
