#pragma once
#include <QAbstractTableModel>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

#include <optional>

namespace db { class Connection; class Query; }

// The visit lists of the day, month and year tabs: one row per visit (a
// patient seen twice is listed twice), the patient's columns first, then the
// visit's. Rows come in visit order (date, then the visit's key).
namespace periodlists {

// A period of visit dates, both ends included. An invalid period (a year
// that no date can have) lists nothing.
struct Period
{
    QDate first;
    QDate last;
    bool isValid() const { return first.isValid() && last.isValid(); }
};

Period dayPeriod(const QDate &day);
// `month` 1..12; any other month, or a year outside 1..9999, gives an
// invalid period.
Period monthPeriod(int commonEraYear, int month);
Period yearPeriod(int commonEraYear);

// Opens the visit list of the period on `q` (closed first), every row
// buffered: for short lists and for looking at the rows whole.
void openPeriodList(db::Query &q, const Period &period);
// The statement, with ":first" and ":last" for the two dates.
QString periodListSql();

// The statements PeriodRows and writePeriodExport run (":first", ":last";
// a page: ":n" rows from position ":k"; an export chunk: ":n" rows after the
// visit ":afterDay"/":after" (the same date), ":afterId").
QString periodCountSql();
QString periodPageSql();
QString periodExportChunkSql();

// The visits of a period as the grids show them. A year holds hundreds of
// thousands of visits, so only their number is read at once (from the
// server); the rows are read a page at a time as the grid asks for them,
// and only a bounded number of pages is kept. Pages are found by their
// position in visit order through the date index alone.
//
// A visit lists with its patient's own number and names; a visit whose
// patient row is gone lists with the copies the visit keeps, so the number
// shown always matches the rows that can be read.
class PeriodRows : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kPageRows = 100;
    static constexpr int kPagesKept = 40;

    explicit PeriodRows(db::Connection &conn, QObject *parent = nullptr);

    // Counts the period's visits and reads the first page; an invalid
    // period lists nothing and asks the server nothing.
    void open(const Period &period);
    void close();
    bool isOpen() const { return m_open; }
    const Period &period() const { return m_period; }
    int count() const { return m_count; }

    // A column of a row (NUMBER, NAMET, NAMEF, NAMEL, TREATID, TREATDATE),
    // read with its page when that page is not kept. Throws db::DbError.
    QVariant value(int row, const QString &column) const;
    QString number(int row) const { return row < 0 || row >= m_count ? QString() : value(row, QStringLiteral("NUMBER")).toString(); }
    int pagesKept() const { return int(m_pages.size()); }
    int pagesRead() const { return m_pagesRead; }   // since the last open

    // Grid: number, title, first name, surname. A page that cannot be read
    // shows blank cells (never an exception into painting).
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

private:
    using Row = QVector<QVariant>;
    const QVector<Row> &page(int pageNo) const;

    db::Connection &m_conn;
    Period m_period;
    bool m_open = false;
    int m_count = 0;
    mutable QHash<int, QVector<Row>> m_pages;
    mutable QList<int> m_recent;   // page numbers, most recently used last
    mutable int m_pagesRead = 0;
};

// Writes the export file of a period's visits (one line per visit, the
// patient's 24 columns), reading the rows a chunk at a time so the memory
// used does not grow with the period. The file is written whole or not at
// all; a value the Thai code page cannot keep stops it with an AppError
// naming the patient. Returns the number of rows written.
qint64 writePeriodExport(db::Connection &conn, const Period &period, const QString &path, QChar separator);

// Reading the period boxes.
// The month of the month box: the first month whose list position is the
// box's index or whose name is its text; 0 when none.
int monthFromBox(int currentIndex, const QString &text);
// A year box (month tab or year tab) as a common-era year: only a whole
// Buddhist-era year of four digits, as the box's list holds them, less 543;
// nothing for any other text (empty, a year typed only in part, letters,
// a fraction), so the list is not run while a year is being typed.
std::optional<int> commonEraYearOfBox(const QString &yearText);

// The count lines above the lists.
QString dayCaption(const QDate &day, int visits);          // Label241
QString monthCaption(int visits);                          // Label3
QString yearCaption(const QString &yearText, int visits);  // Label16

// The file names the exports propose (no folder, no extension).
QString dayExportName(const QDate &day);
QString monthExportName(const QString &monthText, const QString &yearText);
QString yearExportName(const QString &yearText);

} // namespace periodlists
