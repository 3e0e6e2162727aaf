#pragma once
#include "common/error.h"

#include <QString>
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

// The drug has fewer units in stock than asked for (or no longer exists);
// nothing was written.
class StockShort : public AppError
{
public:
    StockShort() : AppError(kStockShortMessage) {}
};

// The visit already has a line of that name and kind; nothing was written.
class AlreadyListed : public AppError
{
public:
    AlreadyListed() : AppError(kAlreadyListedMessage) {}
};

// Adds `quantity` (a whole number above 0) of the drug with key `drugKey` to
// the visit: the line takes code, names, unit, prices and default usage
// lines from the drug row, the doctor from the visit, and the stock is
// lowered in the same transaction by one statement that refuses a short
// stock (StockShort). Returns the new SELLID.
qint64 addDrugLine(db::Connection &c, qint64 treatId, qint64 drugKey, qint64 quantity,
                   const LineAuthor &author);

// Adds a laboratory test (Lab, from table lab) or a procedure or other
// charge (Other, from table other) by its exact name, quantity 1 at the list
// price (0 when the list has no such name). A name the visit already has in
// that kind is refused (AlreadyListed). Returns the new SELLID.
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

// Purchase price per unit for sell.PRICEBUY, a whole-number column: baht
// rounded half away from zero.
qint64 wholeBahtFromSatang(qint64 satang);

} // namespace orders
