#pragma once
#include "visit/orderlines.h"
#include "common/error.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace db { class Connection; class Query; }

// The rules of the history tab: reading a past visit and writing the
// corrections reception makes to it.
namespace pastvisits {

// The parts of a visit (treat row) the history tab shows and corrects.
struct VisitNotes
{
    QString doctorName;                 // shown only, never written here
    QStringList vitals{6};              // DAY1..DAY6: height, weight, pulse, respiration, temperature, pressure
    QString symptoms;                   // TREATDETAIL
    QString examination;                // TREATDETAIL1
    QString diagnosis;                  // TREATDETAIL2
    QString treatment;                  // TREATDETAIL3
    QStringList eyeValues{13};          // PD, OD_sph..OD_add, OS_sph..OS_add
    qint64 stamp = 0;                   // treat.STAMP as read (0 for none), then as this page's writes left it
};

inline const QString kVisitGoneMessage = QStringLiteral("ไม่พบข้อมูลการตรวจรักษานี้ อาจถูกลบไปแล้ว");
inline const QString kVisitChangedMessage = QStringLiteral(
    "ข้อมูลการตรวจของคนไข้รายนี้ถูกแก้ไขจากเครื่องอื่นแล้ว รายการนี้จึงไม่ได้บันทึก "
    "หน้าจอแสดงข้อมูลล่าสุดให้แล้ว กรุณาตรวจสอบแล้วทำรายการอีกครั้ง");

// A write to a visit that is gone, or no longer as the page read it;
// nothing was written.
class VisitRefused : public AppError
{
public:
    enum Reason { Gone, Changed };
    explicit VisitRefused(Reason reason)
        : AppError(reason == Gone ? kVisitGoneMessage : kVisitChangedMessage), m_reason(reason)
    {
    }
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

// Locks the visit's row until the transaction ends and reads its stamp (0
// for none); none when there is no such visit.
std::optional<qint64> lockVisitStamp(db::Connection &c, qint64 treatId);

// Every write of a page of earlier visits: in one transaction, the visit's
// row locked and its stamp compared with `known` (the one the page read or
// last wrote), then `write`, then a new stamp, which it returns. Throws
// VisitRefused, nothing written, when the visit is gone or another desk (or
// another page) wrote it since. Run again as a whole as a deadlock victim.
qint64 writeVisitAsRead(db::Connection &c, qint64 treatId, qint64 known, const std::function<void()> &write);

// The visit with key `treatId`; all empty when there is none.
VisitNotes loadVisit(db::Connection &c, qint64 treatId);
// The same from the current row of a list of treat rows (all columns).
VisitNotes visitNotesOf(const db::Query &q);
// Writes only the notes and vital signs whose text differs from `shown`
// (what the tab loaded): a save never puts stale texts back over what the
// doctor has written meanwhile, and nothing is written when nothing was
// edited. Line breaks count as equal in either form. A corrected text its
// column cannot hold is refused (VisitInputRefused) before anything is written.
void saveVisitCorrections(db::Connection &c, qint64 treatId, const VisitNotes &shown,
                          const VisitNotes &edited);
// Whether saveVisitCorrections would write anything (a text its column
// cannot hold is refused here already).
bool hasVisitCorrections(const VisitNotes &shown, const VisitNotes &edited);

// A drug line's four usage lines as the memo shows them, and back: lines
// after the fourth are dropped, missing ones are empty. Saving refuses a
// line longer than its column (VisitInputRefused).
QString usageMemoText(const QStringList &useLines);
QStringList usageLinesFromMemo(const QString &memoText);
void saveUsageLines(db::Connection &c, qint64 sellId, const QString &memoText);

// Writes the result of one laboratory line (the line of that id and name);
// a result longer than its column is refused (VisitInputRefused).
void saveLabResult(db::Connection &c, qint64 sellId, const QString &name, const QString &result);

// The list statements of the tab, opened on `q` (closed first).
void openVisitList(db::Query &q, const QString &hn);                           // oldest first
void openVisitLines(db::Query &q, qint64 treatId, orders::LineType type);    // in the order written
// The three kinds at once, in one read.
void openVisitLines(db::Connection &c, qint64 treatId, db::Query &lab, db::Query &drug, db::Query &other);
// Pick lists: rows whose name starts with `prefix` as typed ("%" and "_"
// are plain characters); an empty prefix lists all.
void openTradeNameList(db::Query &q, const QString &prefix);                  // drug by NAMECHEM
void openGenericNameList(db::Query &q, const QString &prefix);                // drug by NAMETRADE
void openTradeNamesOfGeneric(db::Query &q, const QString &genericName);
void openPriceList(db::Query &q, orders::LineType type, const QString &prefix); // lab or other

} // namespace pastvisits
