#pragma once
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class QSqlQuery;

namespace db {

// The rows of one result held compactly: each row is one record in large
// shared blocks (a NULL bitmap, then only the cells that hold a value, each
// as a type tag and its bytes: integers as variable-length numbers, texts as
// Latin-1 when they fit, else UTF-16). A row costs its values and about 8
// bytes, never a QVariant per cell.
class RowStore
{
public:
    RowStore() = default;
    RowStore(RowStore &&) noexcept = default;
    RowStore &operator=(RowStore &&) noexcept = default;

    // Starts an empty store of columns of these types (their NULLs read
    // back as null values of the type).
    void reset(const QList<QMetaType> &columnTypes);
    void clear();
    void reserveRows(qsizetype rows);

    // Appends the current row of an active query.
    void appendRow(const QSqlQuery &q);
    // Appends a row of values (one per column).
    void appendRow(const QList<QVariant> &values);
    // Appends every row of `other`, whose columns are these.
    void appendRows(const RowStore &other);

    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return int(m_types.size()); }
    QMetaType columnType(int column) const { return m_types.at(column); }
    bool isNull(int row, int column) const;
    // The stored value, of the type it was read as; an invalid QVariant
    // outside the rows or columns.
    QVariant value(int row, int column) const;

private:
    struct Cursor;
    const char *record(int row) const;
    template <typename Get>
    void appendWith(int n, Get get);

    QList<QMetaType> m_types;
    qsizetype m_bitmapBytes = 0;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::vector<qsizetype> m_blockSizes;
    qsizetype m_used = 0;   // bytes used in the last block
    std::vector<quint64> m_rows;   // block << 40 | offset
    std::vector<QVariant> m_others; // values of rare types, kept as they are
};

} // namespace db
