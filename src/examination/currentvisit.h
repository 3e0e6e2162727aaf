#pragma once

#include "common/columnwidths.h"
#include "db/connection.h"
#include "visit/pastvisitstore.h"

#include "common/error.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

// The visit page of the doctor's window without a window: what a load shows,
// the amounts and payer line, and every write of the page. A write addresses
// the visit and the patient that were loaded, never the queue's cursor.
namespace visitpage {

// treat columns the page writes, in the order of their fields.
inline const QStringList kNoteColumns = {QStringLiteral("TREATDETAIL"), QStringLiteral("TREATDETAIL1"),
                                         QStringLiteral("TREATDETAIL2"), QStringLiteral("TREATDETAIL3")};
inline const QStringList kDayColumns = {QStringLiteral("DAY1"), QStringLiteral("DAY2"), QStringLiteral("DAY3"),
                                        QStringLiteral("DAY4"), QStringLiteral("DAY5"), QStringLiteral("DAY6")};
// PD, then the right eye, then the left eye; the same names in treat and patience1.
inline const QStringList kEyeColumns = {
    QStringLiteral("PD"),     QStringLiteral("OD_sph"), QStringLiteral("OD_cyl"), QStringLiteral("OD_ang"),
    QStringLiteral("OD_pri"), QStringLiteral("OD_bas"), QStringLiteral("OD_add"), QStringLiteral("OS_sph"),
    QStringLiteral("OS_cyl"), QStringLiteral("OS_ang"), QStringLiteral("OS_pri"), QStringLiteral("OS_bas"),
    QStringLiteral("OS_add")};
inline constexpr int kEyeWidth = columnWidth("treat", "OD_sph");   // every eye value
inline constexpr int kWarningWidth = columnWidth("patience", "ADD5");   // ADD5, ADD6

// The caption a refusal names for a column of the page.
QString captionOf(const QString &column);
// The width of a text column the page writes.
int widthOf(const QString &column);

// The patient and visit a load picked: every write and printout of the page
// uses these, whatever row the queue's cursor has moved to since.
struct LoadedVisit
{
    QString hn;
    qint64 treatId = 0;                 // 0: the patient has no visit row
    QString namet, namef, namel;
    QString ageText;                    // patience.SOCSEC as text
    QString address, idCard;
    qint64 th = 0, step = 0;            // the queue row's
    QString queueDoctor;                // the queue row's DOCTORNAME
    QString timeIn;                     // the queue row's TimeIn

    QStringList days;                   // DAY1..DAY6
    QStringList notes;                  // TREATDETAIL..TREATDETAIL3
    QStringList eye;                    // kEyeColumns
    QString allergy, chronic;           // patience.ADD5, ADD6
    qint64 credit = 0;
    qint64 feeBaht = 0, discountBaht = 0;   // as stored
    qint64 drugSatang = 0, labSatang = 0, otherSatang = 0;
    qint64 stamp = 0;                   // treat.STAMP as read, then as this page's writes left it

    bool hasVisit() const { return treatId > 0; }
    qint64 orderSatang() const { return drugSatang + labSatang + otherSatang; }
};

// Reads the patient's newest visit (highest TREATID) with the patient, the
// queue row and the order sums. Writes nothing.
LoadedVisit loadCurrentVisit(db::Connection &c, const QString &hn);

// The fee and discount boxes: the fee empty when it is 0, the discount
// empty when both are 0; otherwise each as a whole number.
QString shownFee(const LoadedVisit &v);
QString shownDiscount(const LoadedVisit &v);

// "   : อายุ " + age + " ปี :" for a whole number other than 0, else "".
QString agePart(const QString &ageText);
// The payer text of a stored code, with three leading blanks; cash for a
// code outside 1..4.
QString payerSuffix(qint64 credit);
// Name, age part and payer text; empty for a code outside 1..4.
QString payerLine(const QString &namet, const QString &namef, const QString &namel,
                  const QString &ageText, qint64 credit);
// The same line in two: the name, which gives way when the line is too long,
// and the age part with the payer text, which always show.
std::pair<QString, QString> payerLineParts(const QString &namet, const QString &namef, const QString &namel,
                                           const QString &ageText, qint64 credit);
// The payer box's item for a stored code (cash for any other code).
int payerIndex(qint64 credit);

// Labels of the sums and the total ("#,###,##0.#0").
QString drugLabel(qint64 satang);
QString labLabel(qint64 satang);
QString otherLabel(qint64 satang);
QString totalLabel(qint64 satang);
// Orders + fee − discount, all in satang.
qint64 totalSatang(qint64 orderSatang, qint64 feeBaht, qint64 discountBaht);

// A typed fee or discount: the text with every character other than a digit
// or "." removed (`refused` when any was), and the whole baht to store,
// rounded once half away from zero; empty text is 0. No value when the kept
// text is no number ("1.2.3") or above the most a desk takes (`tooLarge`,
// the cashier's rule: typedamounts::kMaxTypedSatang).
struct AmountEntry
{
    QString text;
    bool refused = false;
    bool tooLarge = false;
    std::optional<qint64> baht;
};
AmountEntry amountEntry(const QString &typed);

// Writes the given treat text columns of the visit. Each value is checked
// for its column's width and the Thai code page first (FieldRefused
// naming the field); nothing is written when one fails.
void saveVisitTexts(db::Connection &c, qint64 treatId, const QStringList &columns, const QStringList &values);
// Refuses (FieldRefused) a text a column cannot hold.
void checkColumnText(const QString &column, const QString &text);
void saveFee(db::Connection &c, qint64 treatId, qint64 baht);
void saveDiscount(db::Connection &c, qint64 treatId, qint64 baht);
void saveCredit(db::Connection &c, qint64 treatId, int code);
// ADD5 (allergy) or ADD6 (chronic disease) of the patient.
enum class Warning { Allergy, Chronic };
void saveWarning(db::Connection &c, const QString &hn, Warning which, const QString &text);
// The eye columns given, to the visit and to the patient's queue row (none
// when the patient has left the queue), in one transaction.
void saveEyeValues(db::Connection &c, qint64 treatId, const QString &hn, const QStringList &columns,
                   const QStringList &values);

// The columns of the visit the user changed since the page last read it or
// last wrote them. A write sends these alone: a column the page has not
// changed since is never put back with the page's copy, whatever wrote it
// meanwhile. A write that fails or is held leaves its columns here, so the
// next write carries them again.
class ChangedColumns
{
public:
    // What a write sends: the columns, and which change of each it carries.
    struct Pending
    {
        QStringList columns;
        QList<quint64> marks;
    };

    void change(const QString &column);
    // In the order they were first changed.
    QStringList columns() const { return pending().columns; }
    Pending pending() const;
    // The write of `sent` was committed: its columns are the visit's, except
    // those changed again since it was taken.
    void written(const Pending &sent);
    // The visit was read again.
    void clear() { m_changed.clear(); }
    bool isEmpty() const { return m_changed.isEmpty(); }

private:
    struct Change
    {
        QString column;
        quint64 mark;
    };
    QList<Change> m_changed;
    // Never reused, so a write taken before a clear() cannot settle a
    // change made after it.
    quint64 m_nextMark = 1;
};

// Where the loaded visit stands when the page is about to write to it.
enum class VisitState {
    Waiting,         // unpaid, and its patient waits in the examination queue
    SentToCashier,   // the patient has left the examination queue
    Paid,            // the cashier has taken the payment
    Gone,            // reception removed the visit
    FinishedSince,   // a write held through an outage: the visit was finished
                     // at another desk after it was typed, and may wait again
    Changed,         // another desk wrote, finished or sent back the visit since
                     // the page read it, or it is another visit under its number
};

inline const QString kSentToCashierMessage = QStringLiteral("คนไข้รายนี้ส่งไปห้องค่ารักษาแล้ว");
inline const QString kVisitPaidMessage = QStringLiteral("คนไข้รายนี้ชำระเงินแล้ว");
inline const QString kFinishedSinceMessage = QStringLiteral(
    "คนไข้รายนี้ส่งไปห้องค่ารักษาแล้ว ข้อมูลการตรวจที่พิมพ์ไว้ขณะติดต่อฐานข้อมูลไม่ได้จึงไม่ได้บันทึก");
inline const QString kVisitChangedMessage = pastvisits::kVisitChangedMessage;

// What the user is told when a write finds the visit in `state`; empty for
// a waiting visit.
QString visitStateMessage(VisitState state);

// Locks the visit row, then the patient's examination-queue rows (the lock
// order of every write to a visit), and says where the visit stands. Run it
// first in the transaction of the write, so the answer holds until the commit.
VisitState lockVisitState(db::Connection &c, const QString &hn, qint64 treatId);

// The loaded visit is no longer one the page may write to; nothing was written.
class VisitClosed : public AppError
{
public:
    explicit VisitClosed(VisitState state) : AppError(visitStateMessage(state)), m_state(state) {}
    VisitState state() const { return m_state; }

private:
    VisitState m_state;
};

// Throws VisitClosed unless the visit is still waiting (lockVisitState).
void requireWaitingVisit(db::Connection &c, const QString &hn, qint64 treatId);

// The visit's stamp (0 for none), read under the lock lockVisitState took.
qint64 visitStamp(db::Connection &c, qint64 treatId);

// The check every write of the current-visit page runs first, in the write's
// transaction, and what the page does when it refuses. Empty parts are
// skipped.
struct VisitGuard
{
    std::function<void(db::Connection &)> check;     // throws VisitClosed
    std::function<void(const VisitClosed &)> closed;
    // After the write, in its transaction: the visit's new stamp; then, once
    // committed, the page takes it as the one it knows.
    std::function<void(db::Connection &)> advance;
    std::function<void()> committed;

    // Runs `write` in one transaction after the check, again as a whole when
    // the server picks it as a deadlock victim. False when the check refused
    // (nothing written, `closed` told); other errors pass through.
    template <typename F>
    bool run(db::Connection &c, F &&write) const
    {
        try {
            db::withRetry(c, [&] {
                db::Transaction tx(c);
                if (check)
                    check(c);
                std::invoke(write);
                if (advance)
                    advance(c);
                tx.commit();
            });
            if (committed)
                committed();
        } catch (const VisitClosed &e) {
            if (closed)
                closed(e);
            return false;
        }
        return true;
    }
};

// The page's writes as the user types. What a box shows is the page's at
// once; a write that cannot reach the server is held and made again at the
// next chance (the next write, a poll that reached the server, the finish,
// loading another visit), and an outage is told once however many writes it
// stops.
class HeldWrites
{
public:
    // One write of the page: false when the visit refused it and the page
    // has left the visit (VisitGuard::run).
    using Write = std::function<bool()>;
    enum class Outage { Tell, Quiet };
    enum class Result {
        Stored,      // nothing is held any more
        Held,        // the server is out of reach: the writes wait
        VisitLeft,   // the visit refused a write; nothing more goes to it
    };

    HeldWrites(db::Connection &c, db::OutageNotice &notice) : m_conn(c), m_notice(notice) {}

    // `write` takes the place of the one held under `key`, then every held
    // write is made, oldest first.
    Result put(const QString &key, Write write);
    // Makes the held writes. A write the server refuses is dropped and its
    // error thrown. An outage keeps them all held: with Tell its error is
    // thrown unless the notice has told it already; with Quiet the caller
    // tells it in its own words, and the notice counts it told.
    Result retry(Outage outage = Outage::Tell);
    bool isEmpty() const { return m_held.isEmpty(); }
    // The visit is left without writing.
    void drop() { m_held.clear(); }

private:
    struct Held
    {
        QString key;
        Write write;
    };
    db::Connection &m_conn;
    db::OutageNotice &m_notice;
    QList<Held> m_held;
};

inline const QString kHeldWritesMessage = QStringLiteral(
    "ติดต่อฐานข้อมูลไม่ได้ ข้อมูลการตรวจที่พิมพ์ไว้ยังไม่ได้บันทึก กรุณาลองอีกครั้งเมื่อติดต่อฐานข้อมูลได้");

// A picked phrase added to a note: the phrase alone, or note + "," + phrase.
QString appendPhrase(const QString &note, const QString &phrase);
// A picked code: code + " " + name into an empty note, else
// note + "," + code + "  " + name.
QString appendIcd(const QString &note, const QString &code, const QString &name);

// The phrase list `status` ("1".."4") filtered by a prefix in any case.
QString phraseSql();
db::Params phraseParams(const QString &status, const QString &prefix);
// An ICD table ("icd9" or "icd10") by code prefix or by upper-case name prefix.
enum class IcdSearch { Code, Name };
QString icdSql(const QString &table, IcdSearch by);
db::Params icdParams(IcdSearch by, const QString &prefix);

} // namespace visitpage
