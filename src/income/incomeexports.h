#pragma once
#include "db/connection.h"

#include <QDate>
#include "common/thaidateedit.h"

#include <QDateEdit>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

class QWidget;

// The six CSV extracts of the income window's export tab, without the
// window: what each export proposes as its name, its title and heading
// lines, its statement, and how a row becomes a line. The file is
// Windows-874 text, every line ended by CR LF.
namespace incomeexports {

// The days a dated export covers, both ends included: the earlier picker
// first, whichever picker holds it.
struct DateRange
{
    QDate low;
    QDate high;
    bool oneDay() const { return low == high; }
};
DateRange dateRange(const QDate &start, const QDate &end);

// The stock types of the current-stock export, as the type box lists them.
enum class StockType { All, Psychotropic, NonPsychotropic };
inline const QStringList &stockTypeNames()
{
    static const QStringList names = {QStringLiteral("ทั้งหมด"), QStringLiteral("วัตถุออกฤทธิ์"),
                                      QStringLiteral("วัตถุไม่ออกฤทธิ์")};
    return names;
}

// One column of a row line: the text of one field, or a person's name made
// of three fields (title and first name joined, two blanks, last name).
struct Column
{
    QString field;
    QString firstName;   // set for a name column; `field` is then its title
    QString lastName;
    static Column value(const QString &f) { return {f, {}, {}}; }
    static Column name(const QString &t, const QString &f, const QString &l) { return {t, f, l}; }
    bool isName() const { return !firstName.isEmpty(); }
};

// How a run reads the rows in bounded pieces whose lines, one piece after
// the other, come in the order of the whole statement.
struct Pieces
{
    // Days: `Plan::sql` over consecutive windows of days of `range` (the
    // statement is ordered by the visit date first). Keys: `sql` returns
    // the rows after the key values bound to the placeholders of `keys`, at
    // most :pieceRows of them, in the statement's own order; `start` binds
    // the keys before the first row. A piece asks one row more than its
    // bound to know whether another follows.
    enum class Kind { Days, Keys };
    Kind kind = Kind::Days;
    DateRange range;
    QString sql;
    QList<std::pair<QString, QString>> keys;   // result field, placeholder
    db::Params start;
};

// The bound of one piece: days of a dated window, rows of a keyed piece.
struct PieceSize
{
    int days = 31;
    int rows = 5000;
};

// Everything one run of an export needs.
struct Plan
{
    QString proposedName;   // no folder, no extension
    QString title;          // line 1
    QStringList headings;   // line 2
    QString sql;            // the whole export in one statement
    db::Params params;
    QList<Column> columns;  // one per heading
    Pieces pieces;
};

Plan currentStock(StockType type, const QDate &today);
Plan dispensedPerDrug(const DateRange &range);
Plan procedures(const DateRange &range);
Plan laboratoryTests(const DateRange &range);
Plan itemisedDispensing(const DateRange &range);
Plan examinations(const DateRange &range);

// The date texts of names and titles: "09122569" and "9 ธันวาคม 2569".
QString fileNameDate(const QDate &day);
QString titleDate(const QDate &day);

// A value as the file writes it, by the column's type in the result: text
// as stored, whole numbers as digits, floating-point numbers in the general
// 15-digit form (1250, 12.5, 36.9; exponent form only below 0.00001 or past
// 15 digits), dates as "dd/mm/yyyy" with the common-era year, NULL empty.
QString valueText(const QVariant &value, QMetaType columnType);
QString floatText(double value);

// The file a confirmed save writes to: ".csv" is added unless the chosen
// name already ends so (any case).
QString withCsvExtension(const QString &path);

// Runs the export: the first piece of rows first (a failure throws before
// any dialog), then the save dialog with the proposed name, then the file,
// written whole or not at all, piece by piece so that neither the program
// nor the client library holds more than one piece. The rows are read on
// a thread and connection of their own while the window shows the progress
// and keeps answering; a second run meanwhile starts nothing. Returns the
// rows written, or -1 when the dialog was cancelled (or another run is under
// way). Throws AppError / db::DbError; the server out of reach as the
// window's own connection meets it.
qint64 run(db::Connection &conn, const Plan &plan, QWidget *parent, const PieceSize &size = {});

// A date picker of the export tab: shows "วันที่ 9 ธันวาคม พ.ศ.2569".
class ExportDatePicker : public ThaiDateEdit
{
public:
    explicit ExportDatePicker(const QDate &date, QWidget *parent = nullptr);
    static QDate parse(const QString &text);

protected:
    QString textFromDateTime(const QDateTime &dt) const override;
    QDateTime dateTimeFromText(const QString &text) const override;
    QValidator::State validate(QString &input, int &pos) const override;
};

} // namespace incomeexports
