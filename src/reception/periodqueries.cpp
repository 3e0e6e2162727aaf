/*
 * Builds the date periods of the day, month and year tabs and the statements that list a period's
 * visits joined to their patients. PeriodRows counts the period's visits when opened, then reads
 * 100-row pages by offset only when a grid or a caller asks for a row, keeping the most recently
 * used pages. writePeriodExport reads the same period in keyed chunks of 2000 and writes them
 * through a save file in the Thai code page. openPeriodList instead buffers the whole list on a
 * caller's query. The remaining helpers read the month and year boxes and build captions and
 * export file names.
 */
#include "reception/periodqueries.h"

#include "common/codepage.h"
#include "common/error.h"
#include "common/fileerror.h"
#include "common/thaidate.h"
#include "db/connection.h"
#include "db/query.h"
#include "reception/patientexport.h"

#include <QSaveFile>


namespace periodlists {

namespace {
// Years outside 1..9999 make the month and year periods invalid, which lists nothing.
bool usableYear(int y) { return y >= 1 && y <= 9999; }
}

Period dayPeriod(const QDate &day)
{
    return {day, day};
}

Period monthPeriod(int commonEraYear, int month)
{
    // Returns a Period with null dates, so isValid() is false.
    if (!usableYear(commonEraYear) || month < 1 || month > 12)
        return {};
    const QDate first(commonEraYear, month, 1);
    // The last day is the day before next month's first: for February 2024, 2024-03-01 less one
    // day gives 2024-02-29.
    return {first, first.addMonths(1).addDays(-1)};
}

Period yearPeriod(int commonEraYear)
{
    if (!usableYear(commonEraYear))
        return {};
    return {QDate(commonEraYear, 1, 1), QDate(commonEraYear, 12, 31)};
}

namespace {

// The patient columns a visit lists with: the patient's own, or for a visit
// whose patient row is gone, the copy the visit keeps where it has one.
QString listedColumn(const QString &c)
{
    static const QStringList copied = {QStringLiteral("NUMBER"), QStringLiteral("NAMET"), QStringLiteral("NAMEF"),
                                       QStringLiteral("NAMEL")};
    // "NAMET" becomes "coalesce(patience.NAMET, treat.NAMET) as NAMET". Any other column is read
    // from patience alone, so it is null when the left join finds no patient.
    if (copied.contains(c))
        return QStringLiteral("coalesce(patience.%1, treat.%1) as %1").arg(c);
    return QStringLiteral("patience.") + c;
}

// The visits of the period in visit order, found through the date index
// alone (its entries carry the visit key), then each joined to its row and
// its patient. `page` picks the visit keys.
QString rowsFromPage(const QStringList &columns, const QString &page)
{
    QStringList cols;
    for (const QString &c : columns)
        cols << listedColumn(c);
    // TREATID and TREATDATE always follow the asked columns, so their positions are columns.size()
    // and columns.size() + 1.
    cols << QStringLiteral("treat.TREATID") << QStringLiteral("treat.TREATDATE");
    // straight_join joins in the written order: the page's keys first, then each treat row by its
    // key. The outer order repeats the inner one so a page's rows keep the order the keys were
    // chosen in.
    return QStringLiteral("select ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" from (") + page
        + QStringLiteral(") page straight_join treat on treat.TREATID = page.TREATID"
                         " left join patience on patience.NUMBER = treat.NUMBER"
                         " order by treat.TREATDATE, treat.TREATID");
}

// Shared by the count, page and chunk statements, so the count and the pages cover the same rows.
const char *const kInPeriod = "TREATDATE >= :first and TREATDATE <= :last";

db::Params periodParams(const Period &p)
{
    return {{QStringLiteral(":first"), p.first}, {QStringLiteral(":last"), p.last}};
}

} // namespace

QString periodListSql()
{
    // The register's columns that the grids, the exports and the printouts
    // read, then the visit's key, date and time. A year can hold a few
    // hundred thousand visits: no column nobody reads.
    static const QString sql = [] {
        QStringList cols;
        for (const QString &c : patientexport::columns())
            cols << listedColumn(c);
        cols << QStringLiteral("patience.SOCSEC") << QStringLiteral("treat.TREATID")
             << QStringLiteral("treat.TREATDATE") << QStringLiteral("treat.RECEIPTTIME");
        // The dates pick the rows, so the visits lead and each finds its
        // patient by key.
        return QStringLiteral("select ") + cols.join(QStringLiteral(", "))
            + QStringLiteral(" from treat left join patience on patience.NUMBER = treat.NUMBER"
                             " where treat.TREATDATE >= :first and treat.TREATDATE <= :last"
                             " order by treat.TREATDATE, treat.TREATID");
    }();
    return sql;
}

QString periodCountSql()
{
    return QStringLiteral("select count(*) from treat where ") + QLatin1String(kInPeriod);
}

QString periodPageSql()
{
    // Page k of size n is rows k..k+n-1 in (TREATDATE, TREATID) order.
    static const QString sql = rowsFromPage(
        {QStringLiteral("NUMBER"), QStringLiteral("NAMET"), QStringLiteral("NAMEF"), QStringLiteral("NAMEL")},
        QStringLiteral("select TREATID from treat where ") + QLatin1String(kInPeriod)
            + QStringLiteral(" order by TREATDATE, TREATID limit :n offset :k"));
    return sql;
}

QString periodExportChunkSql()
{
    // Keyset chunk: after the last written visit dated 2024-03-05 with key 812, the next chunk is
    // visits on later dates, or on 2024-03-05 with a key above 812. ":after" and ":afterDay" are
    // two names for the same date, each used once.
    static const QString sql = rowsFromPage(
        patientexport::columns(),
        QStringLiteral("select TREATID from treat where ") + QLatin1String(kInPeriod)
            + QStringLiteral(" and (TREATDATE > :after or (TREATDATE = :afterDay and TREATID > :afterId))"
                             " order by TREATDATE, TREATID limit :n"));
    return sql;
}

PeriodRows::PeriodRows(db::Connection &conn, QObject *parent)
    : QAbstractTableModel(parent), m_conn(conn)
{
}

void PeriodRows::open(const Period &period)
{
    // Between the reset calls the cached pages, count and period are replaced together. An invalid
    // period leaves the model open with no rows.
    beginResetModel();
    m_pages.clear();
    m_recent.clear();
    m_pagesRead = 0;
    m_period = period;
    m_open = true;
    m_count = 0;
    try {
        if (period.isValid()) {
            m_count = int(m_conn.scalar(periodCountSql(), periodParams(period)).toLongLong());
            // The first page is read at once, so a failing read shows up here rather than while
            // painting.
            if (m_count > 0)
                page(0);
        }
    } catch (...) {
        // A failed count or first page leaves the model closed and empty. The reset is ended
        // before rethrowing so begin/end stay paired.
        m_open = false;
        m_count = 0;
        endResetModel();
        throw;
    }
    endResetModel();
}

void PeriodRows::close()
{
    beginResetModel();
    m_open = false;
    m_count = 0;
    m_pages.clear();
    m_recent.clear();
    endResetModel();
}

// Pages are kept least recently used first in m_recent. The returned reference points into m_pages
// and may not outlast the next page() call, which can evict or insert.
const QVector<PeriodRows::Row> &PeriodRows::page(int pageNo) const
{
    auto it = m_pages.constFind(pageNo);
    if (it != m_pages.constEnd()) {
        // A hit moves the page to the end of m_recent, making it the last to be evicted.
        m_recent.removeOne(pageNo);
        m_recent.append(pageNo);
        return *it;
    }
    const QString sql = periodPageSql();
    db::Params params = periodParams(m_period);
    params.append({QStringLiteral(":n"), kPageRows});
    // Page 3 reads offset 300 with 100 rows; the last page may come back shorter.
    params.append({QStringLiteral(":k"), pageNo * kPageRows});
    db::Query q(m_conn);
    q.reopen(sql, params);
    QVector<Row> rows;
    rows.reserve(q.recordCount());
    // Six columns: the four names, then TREATID and TREATDATE. value() indexes them in the same
    // order.
    const int columns = q.fieldNames().size();
    for (int r = 0; r < q.recordCount(); ++r) {
        Row row(columns);
        for (int c = 0; c < columns; ++c)
            row[c] = q.value(r, c);
        rows.append(std::move(row));
    }
    ++m_pagesRead;
    // Evicts until fewer than kPagesKept remain, so after inserting at most 40 pages are kept.
    while (m_recent.size() >= kPagesKept)
        m_pages.remove(m_recent.takeFirst());
    m_recent.append(pageNo);
    return *m_pages.insert(pageNo, std::move(rows));
}

QVariant PeriodRows::value(int row, const QString &column) const
{
    static const QStringList names = {QStringLiteral("NUMBER"), QStringLiteral("NAMET"), QStringLiteral("NAMEF"),
                                      QStringLiteral("NAMEL"), QStringLiteral("TREATID"), QStringLiteral("TREATDATE")};
    // Case-insensitive lookup; an unknown column, a closed model or a row outside 0..count-1 gives
    // a null value without reading.
    const int c = names.indexOf(column.toUpper());
    if (!m_open || row < 0 || row >= m_count || c < 0)
        return {};
    // Row 250 is page 2, position 50.
    const QVector<Row> &rows = page(row / kPageRows);
    const int at = row % kPageRows;
    // The period may have lost visits since it was counted.
    return at < rows.size() ? rows.at(at).value(c) : QVariant();
}

int PeriodRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

int PeriodRows::columnCount(const QModelIndex &parent) const
{
    // Only the first four row values are grid columns; TREATID and TREATDATE are read through
    // value().
    return parent.isValid() ? 0 : 4;
}

QVariant PeriodRows::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    try {
        return value(index.row(), QStringList{QStringLiteral("NUMBER"), QStringLiteral("NAMET"),
                                              QStringLiteral("NAMEF"), QStringLiteral("NAMEL")}
                                      .value(index.column()));
    } catch (...) {
        // A query that throws while painting leaves the page uncached, so the next look reads it
        // again.
        return {};   // painting goes on; the next look tries the page again
    }
}

QVariant PeriodRows::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, o, role);
    static const QStringList titles = {QStringLiteral("รหัส"), QStringLiteral("   "), QStringLiteral("ชื่อ"),
                                       QStringLiteral("นามสกุล")};
    return titles.value(section);
}

qint64 writePeriodExport(db::Connection &conn, const Period &period, const QString &path, QChar separator)
{
    using namespace patientexport;   // the file's field quoting
    // QSaveFile writes to a temporary and replaces the target only on commit(). An exception
    // before commit leaves any existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(fileNotSavedMessage(path, file));
    // A short write counts as a failure, not only a negative return.
    auto write = [&](const QByteArray &bytes) {
        if (file.write(bytes) != bytes.size())
            throw AppError(fileNotSavedMessage(path, file));
    };
    const QString crlf = QStringLiteral("\r\n");
    write(encodeWindows874(patientexport::headings().join(separator) + crlf).bytes);

    constexpr int kChunk = 2000;
    const QString sql = periodExportChunkSql();
    // A null money value is written as 0; any other null column is left as an empty field.
    constexpr int kMoneyColumn = 19;   // SOCSECMONEY, written as a whole number
    const int columns = int(patientexport::columns().size());
    qint64 written = 0;
    // The first chunk starts at the period's first day, taking that day's visits with a key above
    // 0 and every later day.
    QDate afterDay = period.first;
    qint64 afterId = 0;
    db::Query q(conn);
    // An invalid period writes only the heading line, commits and returns 0.
    while (period.isValid()) {
        db::Params params = periodParams(period);
        params.append({QStringLiteral(":after"), afterDay});
        params.append({QStringLiteral(":afterDay"), afterDay});
        params.append({QStringLiteral(":afterId"), afterId});
        params.append({QStringLiteral(":n"), kChunk});
        q.reopen(sql, params);
        const int n = q.recordCount();
        QByteArray bytes;
        QString line;
        for (int r = 0; r < n; ++r) {
            line.clear();
            for (int c = 0; c < columns; ++c) {
                if (c)
                    line += separator;
                const QVariant v = q.value(r, c);
                if (c == kMoneyColumn)
                    line += QString::number(v.isNull() ? 0 : v.toLongLong());
                else if (!v.isNull())
                    line += csvField(v.toString(), separator);
            }
            line += crlf;
            const Windows874Encoded enc = encodeWindows874(line);
            // The whole line is checked before it is added. The message names the row's first
            // column with the characters that could not be encoded, and nothing is committed.
            if (!enc.ok()) {
                throw AppError(
                    QStringLiteral("บันทึกไฟล์ไม่ได้: ข้อมูลของคนไข้รหัส %1 มีอักขระที่ไม่ใช่ภาษาไทยหรืออังกฤษ (%2)")
                        .arg(q.value(r, 0).toString(), enc.unmappable));
            }
            bytes += enc.bytes;
        }
        // Each chunk is written in one call, so memory holds at most one chunk's bytes.
        write(bytes);
        written += n;
        // A chunk shorter than kChunk is the last. If the final chunk is exactly full, one more
        // query returns 0 rows and stops the loop.
        if (n < kChunk)
            break;
        // The key and date appended after the export columns carry the chunk's end on to the next
        // query.
        afterId = q.value(n - 1, columns).toLongLong();
        afterDay = q.value(n - 1, columns + 1).toDate();
    }
    if (!file.commit())
        throw AppError(fileNotSavedMessage(path, file));
    return written;
}

void openPeriodList(db::Query &q, const Period &period)
{
    // A NULL bound date compares as unknown: no row, as a month with no
    // name or a year no date can have should list.
    const QVariant none(QMetaType::fromType<QDate>());
    // Even for an invalid period the statement runs, so the query opens with its columns and no
    // rows.
    q.reopen(periodListSql(), {{QStringLiteral(":first"), period.isValid() ? QVariant(period.first) : none},
                               {QStringLiteral(":last"), period.isValid() ? QVariant(period.last) : none}});
}

int monthFromBox(int currentIndex, const QString &text)
{
    const QStringList &names = thaiMonthNames();
    for (int i = 1; i <= 12; ++i) {
        // The index wins when both could match. Index 0 gives 1, and index -1 with the text of the
        // third name gives 3.
        if (currentIndex == i - 1 || text == names.at(i - 1))
            return i;
    }
    return 0;
}

std::optional<int> commonEraYearOfBox(const QString &yearText)
{
    const QString t = yearText.trimmed();
    if (t.size() != 4)
        return std::nullopt;
    int be = 0;
    for (const QChar ch : t) {
        // digitValue also reads non-ASCII decimal digits, so Thai digits count.
        const int digit = ch.digitValue();   // Thai digits read as well
        if (digit < 0)
            return std::nullopt;
        be = be * 10 + digit;
    }
    if (be < 1000)
        return std::nullopt;   // "0999" is no year anyone types for a visit
    // "2567" becomes 2567 - 543 = 2024.
    return be - 543;
}

QString dayCaption(const QDate &day, int visits)
{
    // The day is formatted by formatThaiDate with its own format letters.
    return QStringLiteral("รายชื่อคนไข้วันที่ ") + formatThaiDate(QStringLiteral("dd mmmm eeee"), day)
        + QStringLiteral(" เป็นจำนวน ") + QString::number(visits) + QStringLiteral(" รายชื่อ");
}

QString monthCaption(int visits)
{
    return QStringLiteral("รายชื่อคนไข้ทั้งหมด ") + QString::number(visits) + QStringLiteral(" รายชื่อ");
}

QString yearCaption(const QString &yearText, int visits)
{
    return QStringLiteral("รายชื่อคนไข้ พ.ศ.") + yearText + QStringLiteral(" เป็นจำนวน ")
        + QString::number(visits) + QStringLiteral(" รายชื่อ");
}

QString dayExportName(const QDate &day)
{
    return QStringLiteral("patience_") + formatThaiDate(QStringLiteral("dd-mm-eeee"), day);
}

QString monthExportName(const QString &monthText, const QString &yearText)
{
    return QStringLiteral("patience_") + monthText + QLatin1Char('_') + yearText;
}

QString yearExportName(const QString &yearText)
{
    return QStringLiteral("patience_") + yearText;
}

} // namespace periodlists
