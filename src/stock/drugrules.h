#pragma once
#include "common/error.h"
#include "db/connection.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>

// The drug master and stock book: what the drug-stock window writes into
// `drug` and the statements of its list tabs. NAMETRADE holds the generic
// name and NAMECHEM the trade name; BJCODE holds the manufacturing date.
namespace stock {

// The editor's boxes as typed. Dates are empty when the display box is empty.
struct DrugForm
{
    QString code, nameTrade, nameChem, type;
    QString priceBuy, unit, price, num, numMin, numMax;
    QString maker, dealer, dealerAddr, dealerTel, dealerFax, dealerConn;
    QString use1, use2, use3, use4;
    bool psychotropic = false;
    QString storedFlag;          // BJ as read; any text but "1" shows no tick
    std::optional<QDate> exp;    // EXP
    std::optional<QDate> made;   // BJCODE

    bool operator==(const DrugForm &) const = default;
};

inline const QString kRequiredMessage = QStringLiteral(
    "กรุณากรอกข้อมูลที่มีเครื่องหมาย * ข้างหน้าให้ครบก่อนจะทำการบันทึกข้อมูล");
inline const QString kNotEnoughStockMessage = QStringLiteral("จำนวนยาที่มีในสต๊อกยามีไม่พอ");
inline const QString kSaveAsNewQuestion = QStringLiteral("บันทึกเป็นรายชื่อยาใหม่");
inline const QString kReceivedCaption = QStringLiteral("จำนวนยาที่เพิ่ม");
inline const QString kDeleteQuestion = QStringLiteral("ท่านต้องการลบข้อมูล ใช่หรือไม่?");

// Whether the seven starred boxes (code, generic, trade, buying price,
// selling price, unit, quantity) all hold text.
bool requiredFilled(const DrugForm &f);

// A number box holding no number; nothing was written.
class NumberRefused : public AppError
{
public:
    using AppError::AppError;
};

// The number boxes of the stock window, each with one bound: the column's
// range cut down to what a clinic can hold.
enum class NumberBox {
    Stock,          // stock, reorder level, maximum: 0 .. kMaxUnits
    Received,       // an amount received, negative to correct: -kMaxUnits .. kMaxUnits
    Price,          // baht per unit, to the satang: 0 .. kMaxPriceSatang
    OrderQuantity,  // a purchase-order line: 0 .. kMaxOrderQuantity
};
inline constexpr qint64 kMaxUnits = 9'999'999;
// Four digits are what the printed order's quantity column holds.
inline constexpr qint64 kMaxOrderQuantity = 9'999;
inline constexpr qint64 kMaxPriceSatang = 99'999'999;   // 999,999.99 baht

enum class NumberProblem { None, NotANumber, NotWhole, TooManyDecimals, BelowZero, TooLarge };

struct NumberRead
{
    NumberProblem problem = NumberProblem::None;
    bool empty = false;   // nothing typed (only blanks)
    qint64 value = 0;     // units, or satang for a price
};

// Reads a typed number for `box`: digits with an optional sign ("-" or the
// typographic minus) and an optional decimal point; no rounding and no
// cutting: what does not fit the box is a problem, never a changed value.
NumberRead readNumber(const QString &text, NumberBox box);

// The Thai refusal naming the box ("ราคาขายต่อหน่วย: ต้องไม่ติดลบ"),
// empty when the text can be stored (an empty text too).
QString numberRefusal(const QString &caption, const QString &text, NumberBox box);
// The same for a text already read.
QString numberRefusal(const QString &caption, NumberProblem problem, NumberBox box);

// Checks every box before a write: widths and the Thai code page (the shared
// field message), then the number boxes by their rule (numberRefusal; an
// empty box is stored NULL). Throws FieldRefused or NumberRefused.
// `withStock` false leaves the quantity box unchecked (it is not written).
void checkForm(const DrugForm &f, bool withStock = true);
// The box of `f` that a refusal of those checks is about, found by its
// message; nullptr when none is.
QString DrugForm::*refusedBox(const DrugForm &f, const QString &refusal);

// The row's values as the editor shows them (the list query's current row or
// any row read by I).
DrugForm formFromRow(const QVariantMap &row);
// One row of `drug` by I, every column; empty when it is gone.
std::optional<QVariantMap> readDrug(db::Connection &c, qint64 id);

// Inserts a new drug in one statement with both dates (NULL when not set)
// and returns its I. `startStockAtZero` is the save-as-new form: the figure
// shown belongs to the other drug, so the new one starts with none.
qint64 insertDrug(db::Connection &c, const DrugForm &f, bool startStockAtZero);

// Writes the boxes the user changed since `loaded` was shown, by I, each
// checked as checkForm does. Never writes NUM: stock moves only by receiving
// and dispensing. Throws AppError when the drug is gone; returns whether
// anything was written.
bool updateDrug(db::Connection &c, qint64 id, const DrugForm &loaded, const DrugForm &edited);

// Receives (or, negative, corrects) stock by I in one statement. An empty
// amount does nothing and returns false. The amount must pass the received
// amount's rule (NumberRefused otherwise); a correction taking the stock
// below 0 is refused with kNotEnoughStockMessage (AppError) and writes
// nothing.
bool receiveStock(db::Connection &c, qint64 id, const QString &amountText);

// The stock now stored for the drug; empty when it is gone, 0 for NULL.
std::optional<qint64> storedStock(db::Connection &c, qint64 id);

// Deletes one drug by I; an id of 0 or less does nothing.
void deleteDrug(db::Connection &c, qint64 id);

// The drug lines of visits (`sell`, TYPE 1) that name the drug: by its key,
// and lines written before the key was kept by the drug's code. They stay
// when the drug is deleted, so the delete question tells how many there are.
qint64 dispensedLineCount(db::Connection &c, qint64 id);
// The delete question for the drug `which` (code and generic name).
QString deleteQuestion(const QString &which, qint64 dispensedLines);

// The five list tabs and their sort choices.
enum class DrugTab { All, ToOrder, NearExpiry, Expired, Psychotropic };
enum class DrugSort { Stored, Code, Generic, Trade };

// The near-expiry window: today to today + 90 calendar days, both included.
struct DateWindow { QDate first, last; };
DateWindow nearExpiryWindow(const QDate &today);

// A tab's list statement with its bound values.
struct ListStatement
{
    QString sql;
    db::Params params;
};
ListStatement listStatement(DrugTab tab, DrugSort sort, const QDate &today);

// The column a sort choice searches in.
QString sortColumn(DrugSort sort);

// Count captions: the prefix form ("ยาทั้งหมด 3 รายการ") of the all-drugs tab
// and of the to-order sort; the show form ("ยาทั้งหมด  3  รายการ") of the
// other tabs' show steps.
inline const QString kCountPrefix = QStringLiteral("ยาทั้งหมด");
QString prefixCountCaption(const QString &prefix, int count);
QString showCountCaption(int count);

// The five pick-list files in the order of the combos CB01 .. CB05: drug type,
// then usage files 1, 2, 3, 4 (file 2 feeds usage line 3 in CB03, file 3
// usage line 2 in CB04).
std::array<QString, 5> pickListFileNames();

struct PickLists
{
    std::array<std::optional<QStringList>, 5> lists;  // empty: file not read
    QStringList errors;                               // one per unread file, naming it
};
// Reads the five files from `itemsFolder` (a local path); a missing or
// unreadable file is named in `errors` and the others still load.
PickLists readPickLists(const QString &itemsFolder);

// The display text of a date in the editor: "d mmmm eeee", the Buddhist year.
QString displayDate(const QDate &d);

} // namespace stock
