/*
 * Loads a statement's whole result into a RowStore and keeps a current row over it, with bof/eof
 * flags and signals for each change. setSql and bind set the text and parameters, open() reads
 * through the connection, and take() puts in the names, the name index and the rows, then emits
 * opened and currentRowChanged. refresh() and reopenWhenRead() read first and swap only on
 * success, while close() empties everything. Field turns a cell's value into text, numbers, dates
 * or times for callers.
 */
#include "db/query.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace db {

// Null gives an empty string. Dates and times get fixed ISO-style forms. Doubles use 15
// significant digits, so 1234567.891 prints whole rather than as 1.23457e+06.
QString Field::asString() const
{
    if (m_value.isNull())
        return QString();
    switch (m_value.typeId()) {
    case QMetaType::QDate:
        return m_value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return m_value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QDateTime:
        return m_value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(m_value.toDouble(), 'g', 15);
    default:
        return m_value.toString();
    }
}

// Null gives 0. An integer reading is tried first, then a double truncated toward zero, so "12.7"
// gives 12 and "-3.9" gives -3. Anything else throws ConversionError.
qint64 Field::asInt64() const
{
    if (m_value.isNull())
        return 0;
    bool ok = false;
    const qint64 v = m_value.toLongLong(&ok);
    if (ok)
        return v;
    const double d = m_value.toDouble(&ok);
    if (ok)
        return static_cast<qint64>(d);
    throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(m_value.toString()));
}

double Field::asDouble() const
{
    if (m_value.isNull())
        return 0.0;
    bool ok = false;
    const double d = m_value.toDouble(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(m_value.toString()));
    return d;
}

// Slashes become dashes and only the first ten characters are parsed, so text such as "yyyy/MM/dd
// hh:mm" yields its date part. Unparsable text gives an invalid QDate rather than an exception.
QDate Field::asDate() const
{
    if (m_value.isNull())
        return {};
    if (m_value.typeId() == QMetaType::QDate)
        return m_value.toDate();
    if (m_value.typeId() == QMetaType::QDateTime)
        return m_value.toDateTime().date();
    QString s = m_value.toString();
    s.replace(QLatin1Char('/'), QLatin1Char('-'));
    return QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
}

// Text must be exactly hh:mm:ss; any other form gives an invalid QTime.
QTime Field::asTime() const
{
    if (m_value.isNull())
        return {};
    if (m_value.typeId() == QMetaType::QTime)
        return m_value.toTime();
    return QTime::fromString(m_value.toString(), QStringLiteral("hh:mm:ss"));
}

namespace {
// Prefers the server's own text and falls back to the driver's. A native code that is not numeric
// becomes 0.
DbError fetchError(const QSqlError &err)
{
    QString detail = err.databaseText();
    if (detail.isEmpty())
        detail = err.text();
    return DbError(QStringLiteral("อ่านข้อมูลจากฐานข้อมูลไม่ครบ (%1)").arg(detail),
                   err.nativeErrorCode().toInt());
}
} // namespace

Query::Query(QObject *parent) : QObject(parent), m_conn(&Connection::main())
{
}

Query::Query(Connection &conn, QObject *parent) : QObject(parent), m_conn(&conn)
{
}

void Query::setSql(const QString &text)
{
    // New text means new rows: the next open() must run it.
    close();
    m_sql = text;
    m_params.clear();
}

// "id" and ":id" name the same parameter. Binding it again replaces the value in place and keeps
// the order; a new name is appended.
void Query::bind(const QString &name, const QVariant &value)
{
    const QString key = name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name;
    for (auto &p : m_params) {
        if (p.first == key) {
            p.second = value;
            return;
        }
    }
    m_params.append({key, value});
}

void Query::bind(const Params &params)
{
    for (const auto &p : params)
        bind(p.first, p.second);
}

// Buttons 0 to 3 map to first, prior, next and last, and any other number is ignored. Unlike those
// methods, this does nothing on a closed query instead of throwing.
void Query::navigate(int button)
{
    if (!m_open)
        return;
    switch (button) {
    case 0: first(); break;
    case 1: prior(); break;
    case 2: next(); break;
    case 3: last(); break;
    default: break;
    }
}

// Puts '!' before each '!', '%' and '_', then appends '%', so "50%_a" becomes "50!%!_a%". The
// marks act as escapes only where the LIKE names '!' as its escape character.
QString likeStartsWith(const QString &prefix)
{
    QString p;
    for (const QChar ch : prefix) {
        if (ch == QLatin1Char('!') || ch == QLatin1Char('%') || ch == QLatin1Char('_'))
            p += QLatin1Char('!');
        p += ch;
    }
    return p + QLatin1Char('%');
}

// A failed open() leaves the query closed but meant open, because open() sets m_meantOpen before
// it reads.
void Query::reopen(const QString &sql, const Params &params)
{
    close();
    setSql(sql);
    bind(params);
    open();
}

// Reading before close() means a failed read throws with the current statement, parameters and
// rows untouched.
void Query::reopenWhenRead(const QString &sql, const Params &params)
{
    QStringList names;
    RowStore rows;
    fetch(sql, params, names, rows);
    close();
    setSql(sql);
    bind(params);
    take(std::move(names), std::move(rows));
}

void Query::fetch(const QString &sql, const Params &params, QStringList &names, RowStore &rows)
{
    // Any failure of the read throws from here, before names or rows are touched.
    QSqlQuery q = m_conn->run(sql, params, Connection::Retry::Read);
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    names.clear();
    names.reserve(n);
    QList<QMetaType> types;
    types.reserve(n);
    for (int i = 0; i < n; ++i) {
        const QString base = rec.fieldName(i);
        QString name = base;
        // A repeated name gets the first free suffix, as NUMBER, NUMBER_1, ...
        for (int k = 1; names.contains(name, Qt::CaseInsensitive); ++k)
            name = base + QLatin1Char('_') + QString::number(k);
        // The types are collected in column order so that rows.reset() lays out one typed column
        // per name.
        names.append(name);
        types.append(rec.field(i).metaType());
    }
    rows.reset(types);
    rows.reserveRows(q.size());
    while (q.next())
        rows.appendRow(q);
    // next() also ends on a failed fetch: a part of the rows is no list.
    if (q.lastError().isValid())
        throw fetchError(q.lastError());
}

// Must follow every change of m_names, or fieldIndex() answers for the old columns.
void Query::indexNames()
{
    m_index.clear();
    m_index.reserve(m_names.size());
    for (int i = 0; i < m_names.size(); ++i)
        m_index.insert(NameKey{m_names[i]}, i);
}

void Query::open()
{
    if (m_open)
        return;
    // Meant open from here on: when the read fails (the server away), the
    // next refresh opens it.
    m_meantOpen = true;
    QStringList names;
    RowStore rows;
    fetch(m_sql, m_params, names, rows);
    take(std::move(names), std::move(rows));
}

// The position always restarts at the first row, or at -1 when there are no rows. eof is set only
// when the list is empty, and currentRowChanged is emitted even if the row number is unchanged.
void Query::take(QStringList names, RowStore rows)
{
    m_names = std::move(names);
    indexNames();
    m_rows = std::move(rows);
    m_open = true;
    m_meantOpen = true;
    m_bof = true;
    m_eof = (m_rows.rowCount() == 0);
    m_row = (m_rows.rowCount() == 0) ? -1 : 0;
    emit opened();
    emit currentRowChanged(m_row);
}

// Builds the rows locally from source's rows whose field, read as an integer, equals value; a null
// cell never matches. Column types and names are copied from source, and nothing is read from the
// server. Both checks throw before this query is closed.
void Query::openFromRows(const QString &sql, const Params &params, const Query &source, const QString &field,
                         qint64 value)
{
    source.requireOpen();
    const int col = source.fieldIndex(field);
    if (col < 0)
        throw DbError(QStringLiteral("ไม่พบฟิลด์ '%1'").arg(field));
    close();
    setSql(sql);
    bind(params);
    const int columns = source.m_rows.columnCount();
    QList<QMetaType> types;
    for (int c = 0; c < columns; ++c)
        types.append(source.m_rows.columnType(c));
    RowStore rows;
    rows.reset(types);
    QList<QVariant> values;
    for (int r = 0; r < source.m_rows.rowCount(); ++r) {
        if (source.m_rows.isNull(r, col) || source.m_rows.value(r, col).toLongLong() != value)
            continue;
        values.clear();
        for (int c = 0; c < columns; ++c)
            values.append(source.m_rows.value(r, c));
        rows.appendRow(values);
    }
    take(source.m_names, std::move(rows));
}

void Query::refresh(const QString &keyField, const QVariant &key)
{
    refresh(keyField, m_sql, m_params, key);
}

void Query::refresh(const QString &keyField, const QString &sql, const Params &params, const QVariant &key)
{
    // The current row's key value wins over the given key; the given key serves only when the
    // query is closed or has no current row.
    QVariant kept = key;
    if (m_open) {
        const int keyCol = fieldIndex(keyField);
        if (keyCol < 0)
            throw DbError(QStringLiteral("ไม่พบฟิลด์ '%1'").arg(keyField));
        if (m_row >= 0 && m_row < m_rows.rowCount())
            kept = m_rows.value(m_row, keyCol);
    }
    // Decides what a failed read does. For the same statement, the shown rows stay; for a new one,
    // setSql() empties the list so it never shows another statement's rows under the new text.
    const bool sameList = sql == m_sql && params == m_params;

    // Read first: a failed re-read leaves the list as it was.
    QStringList names;
    RowStore rows;
    try {
        fetch(sql, params, names, rows);
    } catch (const DbError &) {
        if (!sameList) {
            // The rows shown are another statement's: the list empties, and
            // the next refresh opens it with the new one.
            setSql(sql);
            bind(params);
        }
        m_meantOpen = true;
        throw;
    }
    m_sql = sql;
    m_params = params;
    m_names = std::move(names);
    indexNames();
    m_rows = std::move(rows);
    m_open = true;
    m_meantOpen = true;
    int row = -1;
    if (kept.isValid()) {
        const int col = fieldIndex(keyField);
        // Matching is on text forms (Match::Exact), so a key read as 5 finds a cell holding "5".
        // When the key is not found, the position falls back to the first row.
        row = col >= 0 ? findRow(col, kept, Field(kept).asString(), Match::Exact) : -1;
    }
    if (row < 0)
        row = (m_rows.rowCount() == 0) ? -1 : 0;
    m_bof = row <= 0;
    m_eof = (m_rows.rowCount() == 0);
    m_row = row;
    emit opened();
    emit currentRowChanged(m_row);
}

void Query::close()
{
    // Cleared even when already closed, so a later refresh does not reopen a query the caller
    // closed.
    m_meantOpen = false;
    if (!m_open)
        return;
    m_open = false;
    m_bof = true;
    m_eof = true;
    m_rows.clear();
    m_names.clear();
    m_index.clear();
    emit closed();
    // force makes the signal fire even if the row was already -1.
    setRow(-1, true);
}

ExecResult Query::execSql()
{
    const ExecResult r = m_conn->exec(sqlText(), m_params);
    m_rowsAffected = r.rowsAffected;
    return r;
}

void Query::requireOpen() const
{
    if (!m_open)
        throw DbError(QStringLiteral("ไม่สามารถทำรายการได้: ชุดข้อมูลยังไม่ได้เปิด"));
}

// With force, currentRowChanged fires even when the row is unchanged.
void Query::setRow(int row, bool force)
{
    const bool changed = row != m_row;
    m_row = row;
    if (changed || force)
        emit currentRowChanged(m_row);
}

void Query::first()
{
    requireOpen();
    m_bof = true;
    m_eof = (m_rows.rowCount() == 0);
    setRow((m_rows.rowCount() == 0) ? -1 : 0);
}

// On an empty list this sets row -1 with both bof and eof true.
void Query::last()
{
    requireOpen();
    m_eof = true;
    m_bof = (m_rows.rowCount() == 0);
    setRow(m_rows.rowCount() - 1);
}

// At the last row the position stays and only eof is set; prior() mirrors this with bof at row 0.
void Query::next()
{
    requireOpen();
    if (m_row + 1 < m_rows.rowCount()) {
        m_bof = false;
        m_eof = false;
        setRow(m_row + 1);
    } else {
        m_eof = true;
    }
}

void Query::prior()
{
    requireOpen();
    if (m_row > 0) {
        m_eof = false;
        m_bof = false;
        setRow(m_row - 1);
    } else {
        m_bof = true;
    }
}

// Clamps the row, so 500 on a 120-row list moves to 119. eof stays false even at the last row.
void Query::moveTo(int row)
{
    requireOpen();
    if ((m_rows.rowCount() == 0))
        return;
    row = qBound(0, row, m_rows.rowCount() - 1);
    m_bof = row == 0;
    m_eof = false;
    setRow(row);
}

int Query::fieldIndex(const QString &name) const
{
    return m_index.value(NameKey{name}, -1);
}

Field Query::fieldAt(int row, const QString &name) const
{
    requireOpen();
    const int col = fieldIndex(name);
    if (col < 0)
        throw DbError(QStringLiteral("ไม่พบฟิลด์ '%1'").arg(name));
    if (row < 0 || row >= m_rows.rowCount())
        return Field();
    return Field(m_rows.value(row, col));
}

Field Query::field(const QString &name) const
{
    return fieldAt(m_row, name);
}

QVariant Query::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.rowCount() || column < 0 || column >= m_names.size())
        return {};
    return m_rows.value(row, column);
}

// value is used only for the null test; wanted carries the text compared. A null matches only a
// null, and a prefix search never matches a null cell.
int Query::findRow(int col, const QVariant &value, const QString &wanted, Match match) const
{
    for (int i = 0; i < m_rows.rowCount(); ++i) {
        const QVariant v = m_rows.value(i, col);
        bool hit;
        if (match == Match::Exact) {
            if (v.isNull() || value.isNull())
                hit = v.isNull() && value.isNull();
            else
                hit = Field(v).asString() == wanted;
        } else {
            hit = !v.isNull() && Field(v).asString().startsWith(wanted);
        }
        if (hit)
            return i;
    }
    return -1;
}

bool Query::locate(const QString &fieldName, const QVariant &value, Match match)
{
    return locate(QStringList{fieldName}, QVariantList{value}, match);
}

// Every named field must match. The first such row becomes current, and a miss returns false with
// the position unchanged.
bool Query::locate(const QStringList &fieldNames, const QVariantList &values, Match match)
{
    requireOpen();
    if (fieldNames.size() != values.size() || fieldNames.isEmpty())
        throw DbError(QStringLiteral("ค้นหาไม่ได้: จำนวนฟิลด์ไม่ตรงกับค่าที่ค้นหา"));
    QVector<int> cols;
    for (const QString &name : fieldNames) {
        const int col = fieldIndex(name);
        if (col < 0)
            throw DbError(QStringLiteral("ไม่พบฟิลด์ '%1'").arg(name));
        cols << col;
    }
    const auto matches = [match](const QVariant &v, const QVariant &value) {
        if (match == Match::Exact) {
            if (v.isNull() || value.isNull())
                return v.isNull() && value.isNull();
            return Field(v).asString() == value.toString();
        }
        return !v.isNull() && Field(v).asString().startsWith(value.toString());
    };
    for (int i = 0; i < m_rows.rowCount(); ++i) {
        bool hit = true;
        for (int k = 0; k < cols.size() && hit; ++k)
            hit = matches(m_rows.value(i, cols[k]), values[k]);
        if (hit) {
            m_bof = i == 0;
            m_eof = false;
            setRow(i);
            return true;
        }
    }
    return false;
}

} // namespace db
