#pragma once
#include "common/error.h"
#include "db/connection.h"
#include "stock/drugrules.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

// The purchase order: lines of `buy_` kept per workstation, built from the
// drugs to order and edited by hand before printing.
namespace purchase {

inline const QString kNoLinesMessage = QStringLiteral("ไม่มีรายการยาที่จะสั่งซื้อ");
inline const QString kQuantityCaption = QStringLiteral("จำนวนที่จะสั่งซื้อ");
inline const QString kWholeQuantityMessage = QStringLiteral("จำนวนที่จะสั่งซื้อ: ต้องเป็นจำนวนเต็ม");

// The units offered for a line; "เม็ด" is shown at start.
QStringList unitChoices();

// This workstation's lines, in the order they were made.
QString linesSql();   // binds :ws

// Replaces this workstation's lines by the drugs to order (NUM < NUMMIN) in
// `sort` order, code, generic and trade name, no quantity or unit: one
// transaction. Returns the number of lines.
int buildOrder(db::Connection &c, const QString &workstation, stock::DrugSort sort);

struct LineFields
{
    QString name, tradeName, quantity, unit;
};

// A quantity as typed: empty is NULL, a whole number within the order
// quantity's bound is that number; anything else is refused with a message
// saying why (stock::NumberRefused, nothing written).
QVariant quantityValue(const QString &text);

// Adds a line (the code of a line added by hand is empty); returns its key.
// The fields are checked for their widths and the Thai code page first.
qint64 addLine(db::Connection &c, const QString &workstation, const QString &code, const LineFields &f);
// Rewrites this workstation's line `id`; false when there is no such line.
bool updateLine(db::Connection &c, const QString &workstation, qint64 id, const LineFields &f);
void deleteLine(db::Connection &c, const QString &workstation, qint64 id);

// One line of the printed order.
struct PrintLine
{
    QString code, name, tradeName;
    QVariant quantity;
    QString unit;
};
QVector<PrintLine> printLines(db::Connection &c, const QString &workstation);

} // namespace purchase
