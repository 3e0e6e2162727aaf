#pragma once
#include "db/connection.h"
#include "db/rowstore.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVector>

namespace db {

// One column of one row, read the way handlers read fields: NULL reads as
// "" or 0.
class Field
{
public:
    Field() = default;
    explicit Field(QVariant value) : m_value(std::move(value)) {}

    const QVariant &value() const { return m_value; }
    bool isNull() const { return m_value.isNull(); }

    QString asString() const;   // dates as "yyyy-MM-dd", times as "hh:mm:ss"
    qint64 asInt64() const;
    int asInt() const { return static_cast<int>(asInt64()); }
    double asDouble() const;
    QDate asDate() const;
    QTime asTime() const;

private:
    QVariant m_value;
};

// The dataset that windows use: SQL text, bound values, all rows buffered and
// a current row, with moves between rows and lookups by field values.
class Query : public QObject
{
    Q_OBJECT
public:
    enum class Match { Exact, Prefix };

    explicit Query(QObject *parent = nullptr);                    // the program's connection
    explicit Query(Connection &conn, QObject *parent = nullptr);

    // SQL text. Setting the text closes the query and drops the bound values.
    void setSql(const QString &text);
    QString sqlText() const { return m_sql; }

    // A value for a ":name" placeholder; every value goes in this way.
    void bind(const QString &name, const QVariant &value);
    void bind(const Params &params);
    // Closes, takes new SQL and values, and opens again.
    void reopen(const QString &sql, const Params &params = {});
    // The same, but only once the read has succeeded: when it fails, the
    // statement and the rows shown stay as they were (a search that did not
    // run leaves the last result).
    void reopenWhenRead(const QString &sql, const Params &params);

    // Runs the statement and buffers its rows; does nothing when already open.
    void open();
    void close();
    // Runs the same statement again and stays on the row whose `keyField`
    // equals the current row's exactly (with no current row, a closed or
    // empty list, `key`'s when given), else on the first row; opens a closed
    // query. When the read fails the rows stay as they were. Listeners see
    // opened() and currentRowChanged(), never closed().
    void refresh(const QString &keyField, const QVariant &key = {});
    // The same with a new statement and values, taken only when the read
    // succeeds. A failed read of another statement empties the list (its
    // rows were the old statement's) and leaves it meant open with the new.
    void refresh(const QString &keyField, const QString &sql, const Params &params, const QVariant &key = {});
    bool isOpen() const { return m_open; }
    // Open, or an open or re-read failed since it was last closed (the
    // server was away): a list a timer keeps current is read again.
    bool isMeantOpen() const { return m_meantOpen; }
    // Opens with `sql` and `params` as its statement, its rows taken from the
    // open `source` (those whose integer `field` equals `value`, in their
    // order) without asking the server: several lists one read serves. A
    // later open or refresh reads its own statement.
    void openFromRows(const QString &sql, const Params &params, const Query &source, const QString &field,
                      qint64 value);
    // Runs a statement that returns no rows.
    ExecResult execSql();
    qint64 rowsAffected() const { return m_rowsAffected; }

    // Navigation. recNo() is the 0-based current row, -1 when there is none.
    void first();
    void prior();
    void next();
    void last();
    void moveTo(int row);
    // A navigation button's move: 0 first, 1 prior, 2 next, 3 last; nothing
    // while the query is closed.
    void navigate(int button);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int recordCount() const { return m_rows.rowCount(); }
    bool isEmpty() const { return m_rows.rowCount() == 0; }
    int recNo() const { return m_row; }

    // Columns. Names are matched without regard to case; a repeated column
    // name of a join is renamed NAME_1, NAME_2, so every column keeps a
    // name of its own.
    QStringList fieldNames() const { return m_names; }
    int fieldIndex(const QString &name) const;          // -1 when absent
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    Field field(const QString &name) const;             // current row; throws when absent
    Field fieldAt(int row, const QString &name) const;
    QVariant value(int row, int column) const;

    // Moves to the first row whose field equals the value (Exact) or starts
    // with the text (Prefix), case-sensitive; stays put and returns false
    // when none does.
    bool locate(const QString &fieldName, const QVariant &value, Match match = Match::Exact);
    bool locateExact(const QString &fieldName, const QVariant &value)
    { return locate(fieldName, value, Match::Exact); }
    // The same on several fields at once: a row matches when every field
    // matches its value ("NAMEF;NAMEL" with a first name and a surname).
    bool locate(const QStringList &fieldNames, const QVariantList &values, Match match = Match::Exact);

signals:
    void opened();
    void closed();
    // The current row changed (also on open and close); -1 when none.
    void currentRowChanged(int row);

private:
    void requireOpen() const;
    void fetch(const QString &sql, const Params &params, QStringList &names, RowStore &rows);
    void take(QStringList names, RowStore rows);
    void indexNames();
    int findRow(int col, const QVariant &value, const QString &wanted, Match match) const;
    void setRow(int row, bool force = false);

    Connection *m_conn;
    QString m_sql;
    Params m_params;
    bool m_open = false;
    bool m_meantOpen = false;
    QStringList m_names;
    // Column names without regard to case, for lookups without a scan.
    struct NameKey
    {
        QString name;
        bool operator==(const NameKey &o) const { return name.compare(o.name, Qt::CaseInsensitive) == 0; }
        friend size_t qHash(const NameKey &k, size_t seed = 0)
        {
            size_t h = seed;
            for (const QChar c : k.name)
                h = h * 31 + c.toCaseFolded().unicode();
            return h;
        }
    };
    QHash<NameKey, int> m_index;
    RowStore m_rows;
    int m_row = -1;
    bool m_eof = true;
    bool m_bof = true;
    qint64 m_rowsAffected = 0;
};

// A LIKE pattern for "starts with `prefix`", its own "!", "%" and "_" taken
// literally; use it as `like :p escape '!'`.
QString likeStartsWith(const QString &prefix);

} // namespace db
