#pragma once

#include "common/columnwidths.h"
#include "common/error.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace db { class Connection; }

// Order lines of a visit (table sell): the one place that writes them with
// their stock change. Every step is one transaction.
namespace orders {

// sell.TYPE
enum class LineType { Lab = 0, Drug = 1, Other = 2 };

// Who writes a line: sell.LOGINID and sell.LOGINNAME.
struct LineAuthor
{
    qint64 loginId = 0;
    QString fullName;
};

inline const QString kStockShortMessage = QStringLiteral("จำนวนยาที่มีในสต๊อกยามีไม่พอ");
inline const QString kAlreadyListedMessage = QStringLiteral("รายการแล็บมีอยู่ในรายการแล้ว");

inline const QString kNoQuantityMessage = QStringLiteral("กรุณาระบุจำนวน");
inline const QString kQuantityTooLargeMessage = QStringLiteral("จำนวนมากเกินไป กรุณาตรวจสอบจำนวนอีกครั้ง");
inline const QString kDrugGoneMessage =
    QStringLiteral("ไม่พบยานี้ในรายการยาแล้ว อาจถูกลบไปแล้ว กรุณาเลือกยาใหม่");

// The drug has fewer units in stock than asked for (or no longer exists);
// nothing was written.
class StockShort : public AppError
{
public:
    StockShort() : AppError(kStockShortMessage) {}

protected:
    explicit StockShort(const QString &message) : AppError(message) {}
};

// The drug row is gone (deleted at another desk after it was picked);
// nothing was written.
class DrugGone : public StockShort
{
public:
    DrugGone() : StockShort(kDrugGoneMessage) {}
};

// The visit already has a line of that name and kind; nothing was written.
class AlreadyListed : public AppError
{
public:
    AlreadyListed() : AppError(kAlreadyListedMessage) {}
};

// A drug named in a refusal that concerns one drug of several (copying all
// lines of a visit); nothing was written.
class DrugRefused : public AppError
{
public:
    using AppError::AppError;
};

// The patient a psychotropic-register row (table bj8) names: the patient of
// the visit the line is written for.
struct RegisterPatient
{
    QString namet, namef, namel;
    QString age;                // patience.SOCSEC as text
    QString address, idCard;
};

// Whether a drug's BJ flag puts its lines on the register: the text sorts
// after "0" character by character ("1", "00", a letter; not "", "0", " 1").
bool isPsychotropicFlag(const QString &bj);
// BJ8NAME: title and first name joined, two blanks, surname.
QString registerNameText(const QString &namet, const QString &namef, const QString &namel);
// BJ8AGE: the age as a whole number ("0" when there is none).
QString registerAgeText(const QString &age);
// BJ8CODE: the manufacture date as "d/m/yyyy" with the Buddhist-era year;
// empty for no date.
QString registerBatchText(const QDate &made);

// Adds `quantity` (a whole number above 0) of the drug with key `drugKey` to
// the visit: the line takes code, names, unit, prices and default usage
// lines from the drug row, the doctor from the visit, and the stock is
// lowered in the same transaction by one statement that refuses a short
// stock (StockShort). With `registerFor`, a drug on the psychotropic
// register also gets its register row in that transaction (stock before and
// after as the statement left them). Returns the new SELLID, 0 when the visit
// no longer exists (nothing written).
qint64 addDrugLine(db::Connection &c, qint64 treatId, qint64 drugKey, qint64 quantity,
                   const LineAuthor &author, const RegisterPatient *registerFor = nullptr);

// What a quantity change did.
enum class QuantityChange { Changed, Unchanged, LineGone };

// Sets a drug line's quantity: the stock the line holds counts as available,
// the difference moves by one statement on the drug the line took its units
// from (StockShort when too few remain), the amount becomes the new quantity
// times the line's own price, and the line's register row follows (BJ8OUT the
// new quantity, BJ8REMAIN the stock after). An equal quantity runs no write.
QuantityChange changeDrugQuantity(db::Connection &c, qint64 sellId, qint64 quantity);

// Copies an earlier drug line into the visit as a new order: prices, amount,
// quantity, names, unit and usage lines as the earlier line has them; visit,
// doctor and author as for a new line; key from the server; the stock taken
// from the drug of the line's code (StockShort when short, DrugRefused when no
// drug has that code any more) and the register row as for a new line.
// Returns the new SELLID, 0 when the visit no longer exists or the source is
// no drug line.
qint64 copyDrugLine(db::Connection &c, qint64 sourceSellId, qint64 treatId, const LineAuthor &author,
                    const RegisterPatient *registerFor = nullptr);
// Copies every drug line of visit `sourceTreatId` in the order written, all
// or nothing: a drug short or gone refuses the whole copy (DrugRefused naming
// it). Returns the new SELLIDs (empty when the visit no longer exists).
QList<qint64> copyVisitDrugLines(db::Connection &c, qint64 sourceTreatId, qint64 treatId,
                                 const LineAuthor &author, const RegisterPatient *registerFor = nullptr);

// The four usage lines of a drug line; a line longer than its column
// or with letters the code page lacks is refused (FieldRefused) before
// anything is written. False when no drug line has that id.
inline constexpr int kUsageWidth = columnWidth("sell", "USE1");
bool saveUsageLines(db::Connection &c, qint64 sellId, const QStringList &lines);

// What usage line `line` (0 to 3) says, as its box is told to a listener:
// the label prints lines 1 and 2 on one row ("รับประทานครั้งละ 1 เม็ด",
// "วันละ 3 ครั้ง") and lines 3 and 4 on the next ("หลังอาหาร",
// "เช้า กลางวัน เย็น").
QString usageLineMeaning(int line);

// Adds a laboratory test (Lab, from table lab) or a procedure or other
// charge (Other, from table other) by its exact name, quantity 1 at the list
// price (0 when the list has no such name). A name the visit already has in
// that kind is refused (AlreadyListed); a typed name longer than the line's
// column or with letters the code page lacks is refused (FieldRefused, naming
// the lab or charge name) before anything is written. Returns the new SELLID.
inline constexpr int kLineNameWidth = columnWidth("sell", "NAME");
qint64 addPriceListLine(db::Connection &c, qint64 treatId, LineType type, const QString &name,
                        const LineAuthor &author);

// Whether removing a drug line also removes its psychotropic-register rows.
enum class RegisterRows { Keep, Delete };

// Deletes one line; a drug line gives its quantity back to its drug's stock
// (by the recorded drug key; a line without one falls back to the first drug
// of its trade name). False when no line has that id.
bool removeLine(db::Connection &c, qint64 sellId, RegisterRows registerRows = RegisterRows::Delete);

// Gives back the stock of every drug line of the visit and deletes all its
// lines and their register rows. For callers that already run a transaction
// (undoing a whole visit).
void removeAllLinesOfVisit(db::Connection &c, qint64 treatId);

// What the cashier bills for a visit's lines of each kind: quantity times
// price, summed.
struct LineSums
{
    qint64 drugSatang = 0, labSatang = 0, otherSatang = 0;
};
LineSums lineSums(db::Connection &c, qint64 treatId);

// A typed quantity of whole units: a whole number above 0, else 0 (empty,
// "0", "2.5", ".", more than nine digits).
qint64 wholeQuantity(const QString &typed);
// Why a typed quantity was not taken: kQuantityTooLargeMessage for a number
// of ten or more digits, else kNoQuantityMessage.
QString quantityRefusal(const QString &typed);
// A quantity of whole stock units read as a number by the rules of
// NumberFromText ("2", "2.0", "1,000"): a whole number from 1 to 1e9; 0 for
// anything else (empty, "0", "1.5", no number).
qint64 wholeUnits(const QString &typed);

// Satang as whole baht, rounded half away from zero (an amount typed at the
// doctor's desk).
qint64 wholeBahtFromSatang(qint64 satang);

} // namespace orders
