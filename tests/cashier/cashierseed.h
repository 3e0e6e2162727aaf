/*
 * Inserts the rows the cashier's desk reads into a test database through a db::Connection: a
 * register row, a queue row, a visit, its billed lines, a doctor's session and an appointment. A
 * patient must be seeded before it is queued, because the queue row is copied from the register
 * row. Lines and checks refer to the TREATID that visit() returns, and takings are checked against
 * the LOGINID that session() returns.
 */
#pragma once
#include "db/connection.h"

#include <QDate>
#include <QString>
#include <QVariant>

// Rows the cashier reads, written as the reception and the doctor's finish
// leave them.
namespace seed {

inline void patient(db::Connection &c, const QString &hn, const QString &first, const QString &last,
                    const QVariant &age = 40, const QString &title = QStringLiteral("นาย"))
{
    c.exec("insert into patience (NUMBER, NAMET, NAMEF, NAMEL, SOCSEC) values (:n, :t, :f, :l, :a)",
           {{":n", hn}, {":t", title}, {":f", first}, {":l", last}, {":a", age}});
}

// A patient handed to the cashier: the queue row copies the register row.
inline void queue(db::Connection &c, const QString &hn, qint64 th, const QString &doctor = QString())
{
    c.exec("insert into patience2 (NUMBER, NAMET, NAMEF, NAMEL, SOCSEC, TH, DOCTORNAME) "
           "select NUMBER, NAMET, NAMEF, NAMEL, SOCSEC, :th, :d from patience where NUMBER = :n",
           {{":n", hn}, {":th", th}, {":d", doctor}});
}

// Opens an unfinished visit dated today, with FINISH 0. The fee goes to TOTAL2 and credit picks
// the payer kind. Returns the new TREATID.
inline qint64 visit(db::Connection &c, const QString &hn, const QString &doctor, const QVariant &credit,
                    qint64 fee, qint64 discount = 0)
{
    return c.exec("insert into treat (NUMBER, TREATDATE, DOCTORNAME, CREDIT, TOTAL2, DISCOUNT, FINISH) "
                  "values (:n, CURDATE(), :d, :c, :f, :dis, 0)",
                  {{":n", hn}, {":d", doctor}, {":c", credit}, {":f", fee}, {":dis", discount}})
        .lastInsertId;
}

// PRICETOTAL is stored as quantity times price, so 2 x 12.25 gives 24.50. The tests seed type 1 as
// drugs, 0 as lab and 2 as other, and the desk sums each kind separately.
inline void line(db::Connection &c, qint64 treatId, int type, qint64 quantity, double price,
                 qint64 priceBuy, const QString &name, const QString &use1 = QString())
{
    c.exec("insert into sell (TREATID, TYPE, CODE, NAME, QUANTITY, UNIT, PRICE, PRICEBUY, PRICETOTAL, USE1) "
           "values (:t, :ty, 'C1', :name, :q, 'เม็ด', :p, :pb, :pt, :u)",
           {{":t", treatId}, {":ty", type}, {":name", name}, {":q", quantity}, {":p", price},
            {":pb", priceBuy}, {":pt", quantity * price}, {":u", use1}});
}

// Opens a session row for the doctor with OTHERIN and OTHEROUT at 0 and the takings columns left
// empty, and returns its LOGINID.
inline qint64 session(db::Connection &c, const QString &doctor)
{
    return c.exec("insert into login (LOGINNAME, LOGINDATE, LOGINTIME, OTHERIN, OTHEROUT) "
                  "values (:n, CURDATE(), CURTIME(), 0, 0)", {{":n", doctor}}).lastInsertId;
}

// The doctor column is always 'x' here; only the patient, day and times matter to the desk.
inline void appointment(db::Connection &c, const QString &hn, const QDate &date, const QString &begin,
                        const QString &end)
{
    c.exec("insert into appointment (NUMBER, DOCTORNAME, APPOINTMENTDATE, TIMEBEGIN, TIMELATER) "
           "values (:n, 'x', :d, :b, :e)", {{":n", hn}, {":d", date}, {":b", begin}, {":e", end}});
}

} // namespace seed
