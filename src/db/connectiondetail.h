#pragma once
// The pieces of db::Connection that its source files share: the messages a
// failed step shows, the reading of server errors, and the checks of a
// statement's text. Not for use outside the connection.
#include "db/connection.h"
#include "db/clientlib.h"
#include "db/statementwatch.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace db::detail {

// What the user reads; the server's own text follows as a detail line.
inline constexpr char16_t kNotConnected[] = u"ยังไม่ได้ติดต่อฐานข้อมูล";
inline constexpr char16_t kCannotConnect[] =
    u"ติดต่อฐานข้อมูลไม่ได้ กรุณาตรวจสอบว่าเครื่องแม่ข่ายเปิดอยู่และเครือข่ายใช้งานได้ แล้วลองใหม่อีกครั้ง";
inline constexpr char16_t kBadAccount[] = u"ติดต่อฐานข้อมูลไม่ได้: ชื่อผู้ใช้หรือรหัสผ่านของฐานข้อมูลไม่ถูกต้อง";
inline constexpr char16_t kNoDatabase[] = u"ติดต่อฐานข้อมูลไม่ได้: ไม่พบฐานข้อมูลบนเครื่องแม่ข่าย";
inline constexpr char16_t kNotAnswering[] = u"ฐานข้อมูลไม่ตอบสนอง กรุณาลองใหม่อีกครั้ง";
inline constexpr char16_t kNotAnsweringWrite[] =
    u"ฐานข้อมูลไม่ตอบสนอง รายการนี้อาจยังไม่ได้บันทึก กรุณาตรวจสอบแล้วลองใหม่อีกครั้ง";
inline constexpr char16_t kNotAnsweringInTransaction[] =
    u"ฐานข้อมูลไม่ตอบสนอง รายการนี้ไม่ได้บันทึก กรุณาลองใหม่อีกครั้ง";
inline constexpr char16_t kLostMaybeSaved[] =
    u"การติดต่อฐานข้อมูลขาดหายระหว่างบันทึก กรุณาตรวจสอบว่ารายการนี้ถูกบันทึกแล้วหรือไม่";
// A commit cut off on its way: told at once, and settled once the server
// answers again.
inline constexpr char16_t kCommitUnknown[] =
    u"ฐานข้อมูลไม่ตอบสนองขณะบันทึก ยังไม่ทราบว่ารายการนี้ถูกบันทึกแล้วหรือไม่ "
    u"โปรแกรมจะแจ้งเมื่อติดต่อฐานข้อมูลได้อีกครั้ง กรุณาอย่าเพิ่งทำรายการนี้ซ้ำ";
inline constexpr char16_t kCommitStored[] =
    u"รายการที่บันทึกค้างไว้เมื่อฐานข้อมูลไม่ตอบสนอง ถูกบันทึกแล้ว ไม่ต้องทำซ้ำ";
inline constexpr char16_t kCommitNotStored[] =
    u"รายการที่บันทึกค้างไว้เมื่อฐานข้อมูลไม่ตอบสนอง ไม่ได้บันทึก กรุณาทำรายการนั้นใหม่อีกครั้ง";
// The mark that would tell may have been removed meanwhile as the mark of a
// program gone long since: the user checks what is stored.
inline constexpr char16_t kCommitMayBeStored[] =
    u"รายการที่บันทึกค้างไว้เมื่อฐานข้อมูลไม่ตอบสนองเป็นเวลานาน โปรแกรมไม่สามารถทราบได้ว่าบันทึกไว้หรือไม่ "
    u"กรุณาตรวจดูข้อมูลว่ามีรายการนั้นอยู่แล้วหรือยัง ก่อนทำรายการนั้นใหม่";
inline constexpr char16_t kTransactionLost[] =
    u"การติดต่อฐานข้อมูลขาดหายระหว่างทำรายการ รายการนี้ไม่ได้บันทึก กรุณาทำใหม่อีกครั้ง";
// Follows the "not answering" sentence when a step waited on a server that
// had stopped: the window did not take what was typed meanwhile.
inline constexpr char16_t kInputNotTaken[] =
    u"แป้นที่กดและการคลิกระหว่างรอไม่ได้รับ กรุณาทำรายการนั้นใหม่เมื่อติดต่อฐานข้อมูลได้";
inline constexpr char16_t kBadStatement[] = u"คำสั่งฐานข้อมูลของโปรแกรมไม่ถูกต้อง รายการนี้ไม่ได้ทำ";


inline QString tr16(const char16_t *s)
{
    return QString::fromUtf16(s);
}

// Tells the statement watcher, if one is set, of a statement that ran.
void told(const QString &connection, const QString &sql, const Params &params = {}, qint64 insertId = 0,
          bool sessionSetup = false);

// The outage of any connection of this program that began last; one more
// each time a connection finds the server out of reach after reaching it.
qint64 outageUnderWay();
void outageBegins();
// A transaction of this thread is begun or open: what fails now is a write
// given up.
bool writeUnderWay();
void writeBegins();
void writeEnds();

// The server's own text of an error, and its error number.
QString describe(const QSqlError &err);
int codeOf(const QSqlError &err);
// The Thai refusal for a server error, with the server's text as detail.
DbError serverError(const QSqlError &err);
// The connection broke or stopped answering: `kind` says what the user is told.
DbError lostError(DbError::Kind kind, const QSqlError &err);
// The program's statement is wrong; `detail` says how.
DbError badStatement(const QString &detail);

// The connection itself broke. Otherwise the server may already have carried
// the statement out, so only a statement that changes nothing may be run
// again; unless it cannot have reached the server (the connection was found
// gone before sending it).
bool isConnectionLost(int code);
bool cannotHaveReachedServer(int code);

// Whether `session` is still this program's to end (kStillOwnSessionSql),
// asked through `q`; false when it is not, or the server did not say.
bool stillOwnSession(QSqlQuery &q, const OwnSession &session);

// A statement that changes rows (insert, update, delete, replace).
bool changesRows(const QString &sql);
// A statement the server would answer by ending the open transaction first
// (schema changes, table locks, transaction control): it must never run
// inside one, or the caller's later statements would run outside it.
bool endsTransaction(const QString &sql);
// A read that locks the rows it reads (FOR UPDATE, FOR SHARE, LOCK IN SHARE MODE).
bool locksRows(const QString &sql);
// The bound values in the order of the text's positions; throws when the
// placeholders and the bound names differ.
QVariantList valuesInOrder(const QString &sql, const PositionalSql &pos, const Params &params);

} // namespace db::detail
