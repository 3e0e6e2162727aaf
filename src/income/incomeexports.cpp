/*
 * Builds and runs the income window's CSV exports. Each export is a Plan: its SQL and parameters,
 * the proposed file name, a title line, the headings, and the columns to write. Plans read either
 * by day windows over a date range or by keyed pieces that continue after the last row's key with
 * a row limit. run reads through a PieceReader on a ui::Meanwhile work thread and asks for the
 * file between the first read and the writing. It then writes the title, the headings and one line
 * per row. ExportDatePicker is the date edit used on the export tab; it shows and parses the
 * Buddhist-era year.
 */
#include "income/incomeexports.h"

#include "common/csv.h"
#include "common/error.h"
#include "common/numbers.h"
#include "common/thaidate.h"
#include "ui/meanwhile.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <atomic>
#include <cmath>
#include <limits>
#include <optional>

namespace incomeexports {

namespace {

// The dated statements read the visits of the period first and reach the
// lines by the visit's key (STRAIGHT_JOIN: left to itself the server may scan
// every patient first). Rows come by date, then as they were entered.
const QString kLow = QStringLiteral(":low");
const QString kHigh = QStringLiteral(":high");

// Bound to the piece's row bound plus one by runKeyed, so an extra row shows that another piece
// follows.
const QString kPieceRows = QStringLiteral(":pieceRows");

// Both bounds are whole days. PieceReader later replaces them per window.
db::Params rangeParams(const DateRange &range)
{
    return {{kLow, range.low}, {kHigh, range.high}};
}

// The dated statements are ordered by the visit date first: window after
// window of days gives the lines in the same order, and a window lets the
// server reach the visits by their date index.
Pieces dayWindows(const DateRange &range)
{
    // Holds only the full range. PieceReader cuts it into windows of PieceSize::days days.
    Pieces p;
    p.kind = Pieces::Kind::Days;
    p.range = range;
    return p;
}

// The rows of one piece, and the next piece when these run out.
class PieceReader
{
public:
    // Keeps references to the connection and the plan, so both must outlive the reader. The days
    // are raised to at least 1. The rows are kept below the int maximum so that rows + 1 in
    // runKeyed cannot overflow. The first piece's query runs here.
    PieceReader(db::Connection &conn, const Plan &plan, const PieceSize &size)
        : m_conn(conn), m_plan(plan), m_pieces(plan.pieces), m_days(qMax(1, size.days)),
          m_rows(qBound(1, size.rows, std::numeric_limits<int>::max() - 1))
    {
        if (m_pieces.kind == Pieces::Kind::Days) {
            // The day before the range, so nextWindow begins at the range's first day.
            m_windowHigh = m_pieces.range.low.addDays(-1);
            nextWindow();
        } else {
            m_keys = m_pieces.start;
            runKeyed();
        }
    }

    QSqlQuery &query() { return m_query; }

    // Returns false once every piece is read, and throws DbError if a read fails. A keyed piece
    // that comes back short ends the reading. A day window that comes back empty just moves on to
    // the next window.
    bool next()
    {
        for (;;) {
            if (m_query.next()) {
                // A keyed piece asks one row past its bound, only to know
                // that another piece follows: that row comes again first.
                if (m_pieces.kind == Pieces::Kind::Keys && m_inPiece == m_rows) {
                    nextKeyed();
                    continue;
                }
                ++m_inPiece;
                // Kept for every row, so nextKeyed can bind the last row that was given out.
                for (const auto &key : m_pieces.keys)
                    m_lastKey[key.first] = m_query.value(key.first);
                return true;
            }
            if (m_query.lastError().isValid())
                throw db::DbError(QStringLiteral("อ่านข้อมูลจากฐานข้อมูลไม่ครบ"),
                                  m_query.lastError().nativeErrorCode().toInt(), m_query.lastError().text());
            if (m_pieces.kind == Pieces::Kind::Keys || m_windowHigh >= m_pieces.range.high)
                return false;
            nextWindow();
        }
    }

private:
    void nextWindow()
    {
        const QDate low = m_windowHigh.addDays(1);
        // For example, a range of 1 to 10 January with 7 days gives 1–7 January first. Then low is
        // 8 January, daysTo is 2, which is less than 7, so the window ends at the range end, 10
        // January.
        m_windowHigh = low.daysTo(m_pieces.range.high) < m_days ? m_pieces.range.high : low.addDays(m_days - 1);
        // Works on a copy, so other parameters such as :type stay and the plan itself is never
        // changed.
        db::Params params = m_plan.params;
        for (auto &p : params) {
            if (p.first == kLow)
                p.second = low;
            else if (p.first == kHigh)
                p.second = m_windowHigh;
        }
        start(m_plan.sql, params);
    }

    // Binds each key placeholder to that field's value in the last row given out.
    void nextKeyed()
    {
        m_keys.clear();
        for (const auto &[field, placeholder] : m_pieces.keys)
            m_keys.append({placeholder, m_lastKey.value(field)});
        runKeyed();
    }

    void runKeyed()
    {
        // Plan parameters, then the current keys, then the row bound. The piece statement, not
        // plan.sql, is the one that runs.
        db::Params params = m_plan.params + m_keys;
        params.append({kPieceRows, m_rows + 1});
        start(m_pieces.sql, params);
    }

    void start(const QString &sql, const db::Params &params)
    {
        // The finished piece's rows go before the next piece arrives.
        m_query = QSqlQuery();
        m_query = m_conn.run(sql, params);
        m_inPiece = 0;
    }

    db::Connection &m_conn;
    const Plan &m_plan;
    const Pieces &m_pieces;
    const int m_days;
    const int m_rows;
    QSqlQuery m_query;
    // Rows given out from the current piece; compared with m_rows to spot the extra row.
    int m_inPiece = 0;
    // Last day of the current window; the reading ends once it reaches the range's high day.
    QDate m_windowHigh;
    db::Params m_keys;
    QHash<QString, QVariant> m_lastKey;
};

// Prefix and the date, or the earlier date, "_to_" and the later one.
QString rangeName(const QString &prefix, const DateRange &range)
{
    // For example, a prefix with a range of 3 to 10 January gives prefix, the low date, "_to_",
    // then the high date. A one-day range gives only the low date.
    QString name = prefix + fileNameDate(range.low);
    if (!range.oneDay())
        name += QStringLiteral("_to_") + fileNameDate(range.high);
    return name;
}

QString rangeTitle(const QString &oneDayWords, const QString &rangeWords, const DateRange &range)
{
    if (range.oneDay())
        return oneDayWords + titleDate(range.low);
    return rangeWords + titleDate(range.low) + QStringLiteral(" ถึงวันที่ ") + titleDate(range.high);
}

// The one drug row a drug line stands for: the row its stock came from when
// that row still carries the line's code, else the first row of the code.
// A code shared by two rows so never counts a line twice.
const QString kDrugOfLine = QStringLiteral(
    "COALESCE((SELECT d1.I FROM drug d1 WHERE d1.I = sell.DRUGI AND d1.CODE = sell.CODE),"
    " (SELECT MIN(d2.I) FROM drug d2 WHERE d2.CODE = sell.CODE))");

// Shared by procedures (sell TYPE 2) and laboratoryTests (sell TYPE 0). The same words head the
// title for one day and for a range.
Plan orderLines(int type, const QString &prefix, const QString &titleWords, const QString &itemHeading,
                const DateRange &range)
{
    Plan p;
    p.proposedName = rangeName(prefix, range);
    p.title = rangeTitle(titleWords, titleWords, range);
    p.headings = {QStringLiteral("วันที่สั่งทำรายการ"), itemHeading, QStringLiteral("ราคา"),
                  QStringLiteral("รหัสคนไข้"), QStringLiteral("ชื่อคนไข้")};
    p.sql = QStringLiteral(
        "SELECT STRAIGHT_JOIN sell.TYPE AS type, sell.NAME AS name, sell.PRICETOTAL AS pricetotal,"
        " treat.TREATDATE AS treatdate, patience.NUMBER AS number, patience.NAMET AS namet,"
        " patience.NAMEF AS namef, patience.NAMEL AS namel"
        " FROM treat INNER JOIN sell ON treat.TREATID = sell.TREATID"
        " INNER JOIN patience ON patience.NUMBER = treat.NUMBER"
        " WHERE sell.TYPE = :type AND treat.TREATDATE BETWEEN :low AND :high"
        " ORDER BY treat.TREATDATE, sell.SELLID");
    p.params = rangeParams(range);
    p.params.append({QStringLiteral(":type"), type});
    p.pieces = dayWindows(range);
    // The last column joins title, first and last name into one CSV field.
    p.columns = {Column::value(QStringLiteral("treatdate")), Column::value(QStringLiteral("name")),
                 Column::value(QStringLiteral("pricetotal")), Column::value(QStringLiteral("number")),
                 Column::name(QStringLiteral("namet"), QStringLiteral("namef"), QStringLiteral("namel"))};
    return p;
}

QString nameText(const QVariant &title, const QVariant &first, const QVariant &last)
{
    // Title and first name run together, with two spaces before the last name. Null parts become
    // empty text.
    return title.toString() + first.toString() + QStringLiteral("  ") + last.toString();
}

} // namespace

DateRange dateRange(const QDate &start, const QDate &end)
{
    // For example, (10 Jan, 3 Jan) gives low 3 Jan and high 10 Jan. Equal days give a one-day
    // range.
    return start <= end ? DateRange{start, end} : DateRange{end, start};
}

QString fileNameDate(const QDate &day)
{
    return formatThaiDate(QStringLiteral("ddmmeeee"), day);
}

QString titleDate(const QDate &day)
{
    return formatThaiDate(QStringLiteral("d mmmm eeee"), day);
}

// The All type has no WHERE and no :bj parameter. The other two compare BJ with the text "1" or
// "0".
Plan currentStock(StockType type, const QDate &today)
{
    Plan p;
    QString words;
    QString where;
    switch (type) {
    case StockType::All:
        words = QStringLiteral("ข้อมูลยาคงเหลือ ณ ปัจจุบันทั้งหมด");
        break;
    case StockType::Psychotropic:
        words = QStringLiteral("ข้อมูลยาที่เป็นวัตถุออกฤทธิ์ที่คงเหลือ ณ ปัจจุบัน");
        where = QStringLiteral(" WHERE BJ = :bj");
        p.params = {{QStringLiteral(":bj"), QStringLiteral("1")}};
        break;
    case StockType::NonPsychotropic:
        words = QStringLiteral("ข้อมูลยาที่เป็นวัตถุไม่ออกฤทธิ์ที่คงเหลือ ณ ปัจจุบัน");
        where = QStringLiteral(" WHERE BJ = :bj");
        p.params = {{QStringLiteral(":bj"), QStringLiteral("0")}};
        break;
    }
    p.proposedName = words + QLatin1Char('_') + fileNameDate(today);
    p.title = words;
    p.headings = {QStringLiteral("รหัสยา"), QStringLiteral("ชื่อสามัญทางยา"), QStringLiteral("ชื่อทางการค้า"),
                  QStringLiteral("ประเภทยา"), QStringLiteral("หน่วยยา"), QStringLiteral("ราคาซื้อต่อหน่วย"),
                  QStringLiteral("ราคาขายต่อหน่วย"), QStringLiteral("จำนวนที่เหลือ"),
                  QStringLiteral("ต้นทุนรวมปัจจุบัน"), QStringLiteral("มูลค่ารวมเมื่อขายหมด"),
                  QStringLiteral("กำไรที่จะเกิดขึ้นในอนาคต")};
    const QString select = QStringLiteral(
        "SELECT CODE AS code, NAMETRADE AS nametrade, NAMECHEM AS namechem, TYPE AS type, UNIT AS unit,"
        " PRICEBUY AS pricebuy, PRICE AS price, NUM AS num, NUM * PRICEBUY AS Tcapacity,"
        " NUM * PRICE AS TsalePrice, (NUM * PRICE) - (NUM * PRICEBUY) AS FutureProfit, BJ, I AS drugrow"
        " FROM drug");
    p.sql = select + where + QStringLiteral(" ORDER BY CODE, I");
    // A piece goes on after the last row's code and row in the same order;
    // rows without a code come first.
    const QString after = QStringLiteral(
        "(CODE > :afterCode OR (CODE <=> :afterCode AND I > :afterRow)"
        " OR (:afterCode IS NULL AND CODE IS NOT NULL))");
    // Keyed by (CODE, I) in the full statement's order, so the pieces join up into the same rows.
    p.pieces.kind = Pieces::Kind::Keys;
    p.pieces.sql = select + (where.isEmpty() ? QStringLiteral(" WHERE ") : where + QStringLiteral(" AND ")) + after
                   + QStringLiteral(" ORDER BY CODE, I LIMIT :pieceRows");
    p.pieces.keys = {{QStringLiteral("code"), QStringLiteral(":afterCode")},
                     {QStringLiteral("drugrow"), QStringLiteral(":afterRow")}};
    // For the first piece, CODE > NULL never holds. <=> matches only null codes, and every row is
    // above the int64 minimum, while the last term takes every coded row, so the first piece
    // covers everything. After a row with code A and row 7, only CODE > A or (CODE = A and I > 7)
    // remain.
    p.pieces.start = {{QStringLiteral(":afterCode"), QVariant(QMetaType::fromType<QString>())},
                      {QStringLiteral(":afterRow"), std::numeric_limits<qint64>::min()}};
    for (const char *f : {"code", "nametrade", "namechem", "type", "unit", "pricebuy", "price", "num", "Tcapacity",
                          "TsalePrice", "FutureProfit"})
        p.columns << Column::value(QLatin1String(f));
    return p;
}

// Sums the quantity per drug code over the range and names each code from its lowest drug row.
Plan dispensedPerDrug(const DateRange &range)
{
    Plan p;
    p.proposedName = rangeName(QStringLiteral("ข้อมูลการจ่ายยาให้คนไข้_"), range);
    const QString words = QStringLiteral("ข้อมูลการจ่ายยาให้คนไข้วันที่ ");
    p.title = rangeTitle(words, words, range);
    p.headings = {QStringLiteral("รหัสยา"), QStringLiteral("ชื่อสามัญทางยา"), QStringLiteral("ชื่อทางการค้า"),
                  QStringLiteral("รวมจำนวนที่จ่ายยานี้ออกไป")};
    // Summed per code first; the names come from the code's first drug row,
    // so every selected column is grouped or aggregated.
    // A piece takes the codes after the last one written (no code is
    // empty, so the first piece goes on after '').
    const QString sql = QStringLiteral(
        "SELECT g.code, drug.NAMETRADE AS nametrade, drug.NAMECHEM AS namechem, g.TQR"
        " FROM (SELECT sell.CODE AS code, SUM(sell.QUANTITY) AS TQR"
        " FROM treat STRAIGHT_JOIN sell ON sell.TREATID = treat.TREATID"
        " WHERE sell.CODE <> '' AND treat.TREATDATE BETWEEN :low AND :high%1"
        " GROUP BY sell.CODE) AS g"
        " INNER JOIN drug ON drug.I = (SELECT MIN(d.I) FROM drug d WHERE d.CODE = g.code)"
        " ORDER BY g.code%2");
    // The full statement gets both gaps empty; the piece statement fills them next.
    p.sql = sql.arg(QString(), QString());
    p.params = rangeParams(range);
    p.pieces.kind = Pieces::Kind::Keys;
    // The key condition sits inside the grouped subquery, so a piece holds whole codes and each
    // code's sum is complete in one piece.
    p.pieces.sql = sql.arg(QStringLiteral(" AND sell.CODE > :afterCode"), QStringLiteral(" LIMIT :pieceRows"));
    p.pieces.keys = {{QStringLiteral("code"), QStringLiteral(":afterCode")}};
    p.pieces.start = {{QStringLiteral(":afterCode"), QStringLiteral("")}};   // a null text binds NULL
    p.columns = {Column::value(QStringLiteral("code")), Column::value(QStringLiteral("nametrade")),
                 Column::value(QStringLiteral("namechem")), Column::value(QStringLiteral("TQR"))};
    return p;
}

Plan procedures(const DateRange &range)
{
    return orderLines(2, QStringLiteral("การสั่งทำรายการหัถการ_"), QStringLiteral("การสั่งทำรายการหัถการวันที่ "),
                      QStringLiteral("รายการหัตถการ"), range);
}

Plan laboratoryTests(const DateRange &range)
{
    return orderLines(0, QStringLiteral("การสั่งรายการแล็บ_"), QStringLiteral("การสั่งรายการแล็บวันที่ "),
                      QStringLiteral("รายการแล็บ"), range);
}

// Writes one line per dispensed sell line. The drug names come from kDrugOfLine's row, but the
// prices are the line's own, so later drug price changes do not alter old lines. Lines with an
// empty code are left out.
Plan itemisedDispensing(const DateRange &range)
{
    Plan p;
    p.proposedName = rangeName(QStringLiteral("ข้อมูลการจ่ายยาให้คนไข้แบบแจกแจง_"), range);
    const QString words = QStringLiteral("ข้อมูลการจ่ายยาให้คนไข้แบบแจกแจงของวันที่ ");
    p.title = rangeTitle(words, words, range);
    p.headings = {QStringLiteral("วันที่สั่งจ่ายยา"), QStringLiteral("รหัสยา"), QStringLiteral("ชื่อสามัญทางยา"),
                  QStringLiteral("ชื่อทางการค้า"), QStringLiteral("จำนวนที่จ่าย"), QStringLiteral("ราคาขายต่อหน่วย"),
                  QStringLiteral("รวมราคาขาย"), QStringLiteral("ราคาซื้อต่อหน่วย"), QStringLiteral("รวมต้นทุน"),
                  QStringLiteral("รวมกำไร"), QStringLiteral("รหัสคนไข้ที่รับยา"), QStringLiteral("ชื่อคนไข้ที่รับยา")};
    p.sql = QStringLiteral(
                "SELECT STRAIGHT_JOIN treat.TREATDATE AS treatdate, drug.CODE AS code, drug.NAMETRADE AS nametrade,"
                " drug.NAMECHEM AS namechem, sell.QUANTITY AS quantity, sell.PRICE AS price,"
                " sell.PRICETOTAL AS pricetotal, sell.PRICEBUY AS pricebuy,"
                " sell.QUANTITY * sell.PRICEBUY AS total_capacity,"
                " (sell.QUANTITY * sell.PRICE) - (sell.QUANTITY * sell.PRICEBUY) AS profit,"
                " patience.NUMBER AS number, patience.NAMET AS namet, patience.NAMEF AS namef,"
                " patience.NAMEL AS namel"
                " FROM treat INNER JOIN sell ON sell.TREATID = treat.TREATID"
                " INNER JOIN patience ON treat.NUMBER = patience.NUMBER"
                " INNER JOIN drug ON drug.I = %1"
                " WHERE sell.CODE <> '' AND treat.TREATDATE BETWEEN :low AND :high"
                " ORDER BY treat.TREATDATE, sell.SELLID")
                .arg(kDrugOfLine);
    p.params = rangeParams(range);
    p.pieces = dayWindows(range);
    for (const char *f : {"treatdate", "code", "nametrade", "namechem", "quantity", "price", "pricetotal", "pricebuy",
                          "total_capacity", "profit", "number"})
        p.columns << Column::value(QLatin1String(f));
    p.columns << Column::name(QStringLiteral("namet"), QStringLiteral("namef"), QStringLiteral("namel"));
    return p;
}

// The patient name comes from the visit's own name fields. Rows are ordered by date, visit, then
// sell_person row.
Plan examinations(const DateRange &range)
{
    Plan p;
    p.proposedName = rangeName(QStringLiteral("ข้อมูลการรับตรวจไข้ของแพทย์ทุกท่าน_"), range);
    p.title = rangeTitle(QStringLiteral("ข้อมูลการรับตรวจไข้ของแพทย์ทุกท่านในวันที่ "),
                         QStringLiteral("ข้อมูลการรับตรวจไข้ของแพทย์ทุกท่านระหว่างวันที่ "), range);
    p.headings = {QStringLiteral("วันที่รักษา"), QStringLiteral("ชื่อแพทย์ผู้รักษา"), QStringLiteral("ชื่อผู้ป่วย"),
                  QStringLiteral("ค่ายา"), QStringLiteral("ค่าแล็บ"), QStringLiteral("ค่าหัตถการ"),
                  QStringLiteral("ค่า DF"), QStringLiteral("ส่วนลด"), QStringLiteral("รวมสุทธิ")};
    p.sql = QStringLiteral(
        "SELECT STRAIGHT_JOIN `treat`.`TREATDATE` AS treatdate, `treat`.`DOCTORNAME` AS doctorname, `treat`.`NAMET` AS namet,"
        " `treat`.`NAMEF` AS namef, `treat`.`NAMEL` AS namel, `sell_person`.`COSTDRUG` AS costdrug,"
        " `sell_person`.`COSTLAB` AS costlab, `sell_person`.`COSTOTHER` AS costother,"
        " `sell_person`.`COSTDF` AS costdf, `sell_person`.`DISCOUNT` AS discount, `sell_person`.`NET` AS net"
        " FROM `treat` INNER JOIN `sell_person` ON (`treat`.`TREATID` = `sell_person`.`TREATID`)"
        " WHERE `treat`.`TREATDATE` BETWEEN :low AND :high"
        " ORDER BY `treat`.`TREATDATE`, `treat`.`TREATID`, `sell_person`.`ID`");
    p.params = rangeParams(range);
    p.pieces = dayWindows(range);
    p.columns = {Column::value(QStringLiteral("treatdate")), Column::value(QStringLiteral("doctorname")),
                 Column::name(QStringLiteral("namet"), QStringLiteral("namef"), QStringLiteral("namel"))};
    for (const char *f : {"costdrug", "costlab", "costother", "costdf", "discount", "net"})
        p.columns << Column::value(QLatin1String(f));
    return p;
}

// Only values whose magnitude lies in [1e-5, 1e-4) are rewritten. Their exponent is always -5, so
// "0.0000" and the mantissa's digits give the value. If the general text is "-1.5E-05", the result
// is "-0.000015".
QString floatText(double value)
{
    const QString general = generalFloatText(value);
    // The general form turns to the exponent from 0.0001 down; plain digits
    // are kept down to 0.00001 itself.
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e-5 && magnitude < 1e-4 && general.contains(QLatin1Char('E'))) {
        QString mantissa = general.section(QLatin1Char('E'), 0, 0);
        const bool negative = mantissa.startsWith(QLatin1Char('-'));
        mantissa.remove(QLatin1Char('-')).remove(QLatin1Char('.'));
        return (negative ? QStringLiteral("-") : QString()) + QStringLiteral("0.0000") + mantissa;
    }
    return general;
}

// The format follows the column's type from the record, not the value's own type. Null values give
// an empty field. Date-times lose their time.
QString valueText(const QVariant &value, QMetaType columnType)
{
    if (value.isNull())
        return QString();
    switch (columnType.id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return floatText(value.toDouble());
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    default:
        return value.toString();
    }
}

QString withCsvExtension(const QString &path)
{
    // The check ignores case, so "a.CSV" is kept, while "a.txt" becomes "a.txt.csv".
    if (path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        return path;
    return path + QStringLiteral(".csv");
}

// Returns -1 when another export is under way or no path is chosen, and otherwise the number of
// rows written. The first work step opens the first piece and maps the columns. The file is asked
// for only after that, and the second step writes.
qint64 run(db::Connection &conn, const Plan &plan, QWidget *parent, const PieceSize &size)
{
    // One at a time: a click that reaches the window meanwhile starts nothing.
    if (ui::Meanwhile::underWay())
        return -1;
    // The client library holds a prepared statement's whole result: the
    // rows come piece by piece and are written as they come. The reader
    // lives on the work's thread, with its connection; declared before the
    // work, it outlives the work's last step, which lets it go.
    std::optional<PieceReader> reader;
    ui::Meanwhile work(parent, conn);
    work.atEnd([&](db::Connection &) { reader.reset(); });
    // Record indexes of one written column. second and third are set only for name columns, and
    // second >= 0 marks one.
    struct Source
    {
        int first = -1, second = -1, third = -1;
        QMetaType type;
    };
    QList<Source> sources;
    work.run(QStringLiteral("กำลังอ่านข้อมูลจากฐานข้อมูล กรุณารอสักครู่..."), [&](db::Connection &own) {
        reader.emplace(own, plan, size);
        const QSqlRecord rec = reader->query().record();
        auto indexOf = [&](const QString &field) {
            const int i = rec.indexOf(field);
            // A plan column missing from the result stops the export before the path is asked.
            if (i < 0)
                throw db::DbError(QStringLiteral("ไม่พบฟิลด์ '%1'").arg(field));
            return i;
        };
        for (const Column &c : plan.columns) {
            Source s;
            s.first = indexOf(c.field);
            s.type = rec.field(s.first).metaType();
            if (c.isName()) {
                s.second = indexOf(c.firstName);
                s.third = indexOf(c.lastName);
            }
            sources << s;
        }
    });

    work.pause();
    // The first piece's query has already run when the user picks the path.
    QString path = askExportPath(parent, plan.proposedName, QString(), QStringLiteral("CSV (Comma delimited) (*.csv)"));
    if (path.isEmpty())
        return -1;
    path = withCsvExtension(path);

    // Atomic because the work thread counts while the label callback reads it.
    std::atomic<qint64> rows{0};
    const QString writing = QStringLiteral("กำลังบันทึกข้อมูลลงไฟล์ %1 รายการ กรุณารอสักครู่...");
    // English grouping, so 12345 shows as "12,345".
    const QLocale digits(QLocale::English);
    work.run(writing.arg(0), [&](db::Connection &) {
        CsvFileWriter out(path, QLatin1Char(','));
        out.writeLine({plan.title});
        out.writeLine(plan.headings);
        QStringList fields;
        while (reader->next()) {
            const QSqlQuery &q = reader->query();
            fields.clear();
            for (const Source &s : sources) {
                if (s.second >= 0)
                    fields << nameText(q.value(s.first), q.value(s.second), q.value(s.third));
                else
                    fields << valueText(q.value(s.first), s.type);
            }
            out.writeLine(fields);
            ++rows;
        }
        // Reached only after next() returns false. A DbError thrown mid-way skips it.
        out.commit();
    }, [&] { work.setLabel(writing.arg(digits.toString(rows.load()))); });
    return rows;
}

ExportDatePicker::ExportDatePicker(const QDate &date, QWidget *parent) : ThaiDateEdit(date, parent)
{
    // The sections (day, month name, year) lie where our own text has them.
    setLocale(QLocale(QLocale::Thai, QLocale::Thailand));
    setDisplayFormat(QStringLiteral("'วันที่ 'd MMMM 'พ.ศ.'yyyy"));
}

QString ExportDatePicker::textFromDateTime(const QDateTime &dt) const
{
    // Shown text comes from formatThaiDate, so the year is in the Buddhist era, unlike the plain
    // yyyy of the display format.
    return formatThaiDate(QStringLiteral("'วันที่ 'd mmmm 'พ.ศ.'eeee"), dt.date());
}

QDateTime ExportDatePicker::dateTimeFromText(const QString &text) const
{
    const QDate d = parse(text);
    // Text that does not parse keeps the current date rather than clearing it.
    return d.isValid() ? QDateTime(d, QTime()) : dateTime();
}

QValidator::State ExportDatePicker::validate(QString &input, int &) const
{
    // Unparsed text is Intermediate, not Invalid, so a half-typed date can still be edited.
    return parse(input).isValid() ? QValidator::Acceptable : QValidator::Intermediate;
}

// Accepts an optional leading word, a day of one or two digits, a month name, an optional era mark
// and a four-digit year. A month name that monthFromThaiName does not know gives an invalid date.
QDate ExportDatePicker::parse(const QString &text)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(?:วันที่)?\\s*(\\d{1,2})\\s+(\\S+)\\s+(?:พ\\.ศ\\.)?\\s*(\\d{4})\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return {};
    const int month = monthFromThaiName(m.captured(2));
    if (month == 0)
        return {};
    // Buddhist-era year minus 543: 2567 gives 2024. A day beyond the month's length gives an
    // invalid QDate.
    return QDate(m.captured(3).toInt() - 543, month, m.captured(1).toInt());
}

} // namespace incomeexports
