#include "cashier/cashierstore.h"

#include "common/numbers.h"
#include "common/thaidate.h"
#include "db/connection.h"

#include <QSqlQuery>

namespace cashier {

namespace {

QString timeText(const QVariant &v)
{
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QTime)
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    return v.toString();
}

BillSums sumsOf(QSqlQuery &q)
{
    QList<LineAmounts> lines;
    while (q.next())
        lines.append({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toDouble(),
                      q.value(3).toDouble()});
    return sumLines(lines);
}

double baht(qint64 satang)
{
    return double(satang) / 100.0;
}

// An amount for a two-decimal column, to the satang, as exact text.
QString amount(qint64 satang)
{
    return formatSatang(satang, AmountFormat::Plain);
}

} // namespace

std::optional<Visit> currentVisit(db::Connection &c, const QString &hn)
{
    QSqlQuery q = c.run(QStringLiteral(
        "select TREATID, TOTAL2, DISCOUNT, CREDIT, DOCTORNAME, FINISH from treat "
        "where NUMBER = :hn order by TREATID desc limit 1"), {{":hn", hn}});
    if (!q.next())
        return std::nullopt;
    Visit v;
    v.treatId = q.value(0).toLongLong();
    v.fee = satangFromValue(q.value(1));
    v.discount = satangFromValue(q.value(2));
    v.credit = q.value(3);
    v.doctor = q.value(4).toString();
    v.finished = q.value(5).toLongLong() == 1;
    return v;
}

QString patientAgeText(db::Connection &c, const QString &hn)
{
    const QVariant v = c.scalar(QStringLiteral("select SOCSEC from patience where NUMBER = :hn"),
                                {{":hn", hn}});
    return v.isNull() ? QString() : v.toString();
}

std::optional<Appointment> nextAppointment(db::Connection &c, const QString &hn)
{
    // The earliest row itself, so date and times belong together.
    QSqlQuery q = c.run(QStringLiteral(
        "select APPOINTMENTDATE, TIMEBEGIN, TIMELATER from appointment "
        "where NUMBER = :hn and APPOINTMENTDATE >= CURDATE() "
        "order by APPOINTMENTDATE, TIMEBEGIN, APPOINTMENTID limit 1"), {{":hn", hn}});
    if (!q.next())
        return std::nullopt;
    return Appointment{q.value(0).toDate(), timeText(q.value(1)), timeText(q.value(2))};
}

BillSums visitSums(db::Connection &c, qint64 treatId)
{
    QSqlQuery q = c.run(QStringLiteral(
        "select TYPE, QUANTITY, PRICE, PRICEBUY from sell where TREATID = :id"), {{":id", treatId}});
    return sumsOf(q);
}

bool storeFee(db::Connection &c, qint64 treatId, qint64 feeBaht, qint64 knownSatang)
{
    db::Transaction tx(c);
    QSqlQuery visit = c.run(QStringLiteral("select TOTAL2, FINISH from treat where TREATID = :id for update"),
                            {{":id", treatId}});
    // A fee another desk set since is not typed over unseen.
    if (!visit.next() || satangFromValue(visit.value(0)) != knownSatang)
        return false;
    // A visit paid meanwhile keeps the fee it was booked with.
    if (visit.value(1).toLongLong() != 1)
        c.exec(QStringLiteral("update treat set TOTAL2 = :fee where TREATID = :id"),
               {{":fee", feeBaht}, {":id", treatId}});
    tx.commit();
    return true;
}

std::optional<BillBasis> readBillBasis(db::Connection &c, qint64 treatId, bool lock)
{
    const QString forUpdate = lock ? QStringLiteral(" for update") : QString();
    QSqlQuery visit = c.run(QStringLiteral("select CREDIT, TOTAL2, DISCOUNT from treat where TREATID = :id")
                                + forUpdate, {{":id", treatId}});
    if (!visit.next())
        return std::nullopt;
    BillBasis b;
    b.credit = visit.value(0);
    b.fee = satangFromValue(visit.value(1));
    b.discount = satangFromValue(visit.value(2));
    // Locking the lines keeps another desk from adding one until we are done.
    QSqlQuery lines = c.run(QStringLiteral("select TYPE, QUANTITY, PRICE, PRICEBUY from sell where TREATID = :id")
                                + forUpdate, {{":id", treatId}});
    b.sums = sumsOf(lines);
    return b;
}

bool sameBill(const BillBasis &shown, const BillBasis &now)
{
    return shown.sums == now.sums && payerOf(shown.credit) == payerOf(now.credit) && shown.fee == now.fee
           && shown.discount == now.discount;
}

namespace {

Booking bookOnce(db::Connection &c, const Payment &p)
{
    Booking b;
    db::Transaction tx(c);

    QSqlQuery visit = c.run(QStringLiteral(
        "select NUMBER, FINISH, CREDIT, DOCTORNAME from treat where TREATID = :id for update"),
        {{":id", p.treatId}});
    if (!visit.next() || visit.value(0).toString() != p.hn) {
        b.status = Booking::Status::BillChanged;
        return b;
    }
    if (visit.value(1).toLongLong() == 1) {
        b.status = Booking::Status::AlreadyPaid;
        return b;
    }
    const QString doctor = visit.value(3).toString();
    // The patient still waits at this desk for this visit: a send-back takes
    // them out of the queue (it locks the visit's row first too, so it
    // cannot happen now).
    const QVariant newest = c.scalar(QStringLiteral("select max(TREATID) from treat where NUMBER = :hn"),
                                     {{":hn", p.hn}});
    QSqlQuery waiting = c.run(QStringLiteral("select NUMBER from patience2 where NUMBER = :hn for update"),
                              {{":hn", p.hn}});
    if (newest.toLongLong() != p.treatId || !waiting.next()) {
        b.status = Booking::Status::NotWaiting;
        return b;
    }
    const std::optional<BillBasis> now = readBillBasis(c, p.treatId, true);
    if (!now || !sameBill({p.sums, p.credit, p.storedFee, p.storedDiscount}, *now)) {
        b.status = Booking::Status::BillChanged;
        return b;
    }

    b.values = bookingValues(p.sums, p.fee, p.net);
    const BookingValues &v = b.values;
    const QVariant session = c.scalar(
        QStringLiteral("select max(LOGINID) from login where LOGINNAME = :n"), {{":n", doctor}});
    b.sessionFound = !session.isNull();
    if (b.sessionFound) {
        // One addition by the server, so two desks never lose each other's sums.
        c.exec(QStringLiteral(
            "update login set COSTDRUG = ROUND(COALESCE(COSTDRUG, 0) + :i, 2), "
            "DISCOUNT = ROUND(COALESCE(DISCOUNT, 0) + :dis, 2), "
            "NET = ROUND(COALESCE(NET, 0) + :p, 2), "
            "COSTDF = ROUND(COALESCE(COSTDF, 0) + :f, 2) where LOGINID = :id"),
            {{":i", baht(v.items)}, {":dis", baht(v.discount)}, {":p", baht(v.net)},
             {":f", baht(v.fee)}, {":id", session.toLongLong()}});
    }

    c.exec(QStringLiteral(
        "insert into sell_person (TREATID, NUMBER, LOGINDATE, COSTDRUG, COSTLAB, COSTOTHER, "
        "COSTDF, DISCOUNT, NET) values (:id, :hn, :d, :drug, :lab, :other, :f, :dis, :p)"),
        {{":id", p.treatId}, {":hn", p.hn}, {":d", sqlDate(p.when.date())},
         {":drug", amount(v.drugs)}, {":lab", amount(v.lab)}, {":other", amount(v.other)},
         {":f", amount(v.fee)}, {":dis", amount(v.discount)}, {":p", amount(v.net)}});

    c.exec(QStringLiteral("delete from patience2 where NUMBER = :hn"), {{":hn", p.hn}});

    // The receipt number last, just before the commit (Connection::drawCounter),
    // into the visit row locked above; drawn inside the transaction, a
    // booking that fails gives its number back.
    b.receiptId = c.drawCounter(QStringLiteral("RECEIPTID"));

    c.exec(QStringLiteral(
        "update treat set RECEIPTID = :r, RECEIPTDATE = :d, RECEIPTTIME = :t, TOTAL1BUY = :b, "
        "TOTAL1 = :i, DISCOUNT = :dis, TOTAL2 = :f, FINISH = 1 where TREATID = :id"),
        {{":r", b.receiptId}, {":d", sqlDate(p.when.date())}, {":t", sqlTime(p.when.time())},
         {":b", amount(v.cost)}, {":i", amount(v.items)}, {":dis", amount(v.discount)},
         {":f", amount(v.fee)}, {":id", p.treatId}});
    tx.commit();
    return b;
}

} // namespace

Booking bookPayment(db::Connection &c, const Payment &p)
{
    // A deadlock victim is booked again from the start: nothing of it was kept.
    return db::withRetry(c, [&] { return bookOnce(c, p); });
}

} // namespace cashier
