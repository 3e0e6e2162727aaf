/*
 * Counts the server's statement prepares for a session to show that bound statements are prepared
 * once per connection and SQL text and then reused. sessionStatus reads one counter from the
 * server's session status table, and prepares picks the prepare counter. Each test takes a count
 * after a first pass and compares it after repeating the same work. The tests also check that a
 * reused statement returns only its own run's rows, keeps working after another connection changes
 * column types, and that a second booked payment prepares nothing new.
 */
#include "cashier/cashierstore.h"
#include "db/connection.h"
#include "db/query.h"
#include "examination/doctorqueue.h"
#include "support/testdb.h"
#include "visit/pastvisitstore.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest/QtTest>

#include <functional>

namespace {

// What the server counted for this session.
qint64 sessionStatus(db::Connection &c, const char *name)
{
    // The counter is per session, so only statements run on this connection are counted.
    return c.scalar(QStringLiteral("select VARIABLE_VALUE from information_schema.SESSION_STATUS "
                                   "where VARIABLE_NAME = '%1'").arg(QLatin1String(name)))
        .toLongLong();
}

qint64 prepares(db::Connection &c)
{
    return sessionStatus(c, "COM_STMT_PREPARE");
}

} // namespace

// A bound statement is prepared once per connection and text, whatever its
// reader did with the rows of its last run: the server counts the prepares.
class TestStatementReuse : public QObject
{
    Q_OBJECT

private slots:
    // The periodic and per-keystroke reads of the desks, each run several
    // times: empty answers, answers read in part and answers read whole.
    void desksPrepareEachStatementOnce_data()
    {
        // One row of data makes every read come back empty, the other makes the queue, visit and
        // drug reads return rows. Reuse must not depend on how a statement's last result was left.
        QTest::addColumn<QString>("hn");
        QTest::addColumn<QString>("typed");
        QTest::newRow("nobody waiting, nothing found") << "HN-9" << "zz";
        QTest::newRow("patients waiting, drugs found") << "HN-1" << "Par";
    }
    void desksPrepareEachStatementOnce()
    {
        QFETCH(QString, hn);
        QFETCH(QString, typed);
        TestDatabase tdb;
        db::Connection &c = tdb.conn();
        c.exec("insert into patience (NUMBER, NAMEF) values ('HN-1', 'สมชาย')");
        // Three treat rows for HN-1, so the cashier's look-ups choose among several visits.
        for (int i = 0; i < 3; ++i)
            c.exec("insert into treat (NUMBER, TOTAL2) values ('HN-1', 100)");
        c.exec("insert into drug (NAMECHEM, NUM) values ('Paracetamol', 5), ('Parafon', 5)");
        // Queue rows are added only for the HN-1 variant, so the other variant polls an empty
        // queue.
        if (hn == QLatin1String("HN-1"))
            c.exec("insert into patience1 (NUMBER, DOCTORNAME, TH) values ('HN-1', 'หมอวิภา', 1), "
                   "('HN-2', 'ไม่ระบุชื่อแพทย์', 2)");

        // The queue and drug Query objects are kept across rounds, as a desk keeps them between
        // polls.
        db::Query queue(c);
        db::Query drugs(c);
        const QList<std::function<void()>> reads = {
            // the doctor's queue poll
            [&] {
                doctorqueue::reopenKeepingKey(queue, QStringLiteral("NUMBER"), doctorqueue::queueSql(),
                                              doctorqueue::queueParams(QStringLiteral("หมอวิภา")));
            },
            // the cashier's one-row look-ups (the newest of several visits)
            [&] { cashier::currentVisit(c, hn); },
            [&] { cashier::nextAppointment(c, hn); },
            // the drug box of the earlier visits, searched as typed
            [&] { pastvisits::openTradeNameList(drugs, typed); },
        };
        // The first pass prepares every statement, and its count is the baseline.
        for (const auto &read : reads)
            read();
        const qint64 once = prepares(c);
        // Five more rounds of the same reads must add no prepare.
        for (int round = 0; round < 5; ++round)
            for (const auto &read : reads)
                read();
        QCOMPARE(prepares(c), once);
    }

    // A later run of a text gives its own rows, however much of the last
    // run's rows were read.
    void laterRunReadsItsOwnRows()
    {
        TestDatabase tdb;
        db::Connection &c = tdb.conn();
        c.exec("insert into patience (NUMBER, NAMEL, NAMEF) values ('1', 'A', 'a1'), ('2', 'B', 'b1'), "
               "('3', 'B', 'b2'), ('4', 'B', 'b3')");
        // One SQL text with a bound name, run four times with different values.
        const QString sql = QStringLiteral("select NAMEF from patience where NAMEL = :n order by NAMEF");
        // Counted before the first run, so the difference below includes that text's single
        // prepare.
        const qint64 before = prepares(c);
        {
            // Only the first of three matching rows is read before this result goes out of scope.
            QSqlQuery first = c.run(sql, {{":n", "B"}});
            QVERIFY(first.next());
            QCOMPARE(first.value(0).toString(), QStringLiteral("b1"));
        }
        QSqlQuery second = c.run(sql, {{":n", "A"}});
        QStringList rows;
        while (second.next())
            rows << second.value(0).toString();
        QCOMPARE(rows, QStringList{"a1"});
        // A value with no match reads as empty.
        QSqlQuery third = c.run(sql, {{":n", "C"}});
        QVERIFY(!third.next());
        // Back to B: all three rows come, not the two left unread by the first run.
        QSqlQuery fourth = c.run(sql, {{":n", "B"}});
        rows.clear();
        while (fourth.next())
            rows << fourth.value(0).toString();
        QCOMPARE(rows, (QStringList{"b1", "b2", "b3"}));
        // Four runs of one text cost exactly one prepare.
        QCOMPARE(prepares(c) - before, qint64(1));
    }

    // Another desk changing a column under a kept statement (a log-in that
    // brings the schema up to date) changes nothing of what this desk reads.
    void keptStatementSurvivesChangedColumns_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("row");   // the row given the changed column's value
        // The text and integer values do not fit the old types: 60 characters against a width of
        // 4, and 9000000000 above the INT maximum of 2147483647. Reading them back shows the kept
        // statement follows the new column type.
        const struct
        {
            const char *name, *before, *after;
            QString value;
        } changes[] = {
            {"double to decimal", "PRICEBUY DOUBLE", "PRICEBUY DECIMAL(21,2)", "1234567.25"},
            {"text widened", "PRICEBUY VARCHAR(4)", "PRICEBUY VARCHAR(200)", QString(60, QChar(0x0E12))},
            {"integer widened", "PRICEBUY INT", "PRICEBUY BIGINT", "9000000000"},
        };
        // Three changes times two rows gives six data rows, each named by change and row.
        for (const auto &ch : changes)
            for (const char *row : {"a", "b"})
                QTest::addRow("%s, row %s", ch.name, row) << ch.before << ch.after << ch.value << row;
    }
    void keptStatementSurvivesChangedColumns()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, value);
        QFETCH(QString, row);
        TestDatabase tdb;
        db::Connection &c = tdb.conn();
        // The old type is set on this connection before the statement is first prepared.
        c.exec(QStringLiteral("alter table sell modify ") + before);
        c.exec("insert into sell (TREATID, NAME, PRICEBUY) values (7, 'a', 12), (7, 'b', 13)");
        const QString sql = QStringLiteral("select NAME, PRICEBUY from sell where TREATID = :t order by NAME");
        // Reads every row as NAME|PRICEBUY and appends any error text, so a failure of the kept
        // statement shows up in the compared list instead of as a silently short list.
        auto read = [&] {
            QSqlQuery q = c.run(sql, {{":t", 7}});
            QStringList rows;
            while (q.next())
                rows << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
            if (q.lastError().isValid())
                rows << q.lastError().text();
            return rows;
        };
        // This first read prepares and keeps the statement under the old column types.
        QCOMPARE(read(), (QStringList{"a|12", "b|13"}));
        // The change comes from a second connection, as from another desk.
        auto other = tdb.newConnection();
        other->exec(QStringLiteral("alter table sell modify ") + after);
        other->exec("update sell set PRICEBUY = :v where TREATID = 7 and NAME = :r", {{":v", value}, {":r", row}});
        const QStringList expected = row == "a" ? QStringList{"a|" + value, "b|13"}
                                                : QStringList{"a|12", "b|" + value};
        // Read twice: once right after the change, and again to show the statement keeps working
        // afterwards.
        QCOMPARE(read(), expected);
        QCOMPARE(read(), expected);
    }

    // A payment booked after another prepares nothing.
    void secondPaymentPreparesNothing()
    {
        TestDatabase tdb;
        db::Connection &c = tdb.conn();
        const QString doctor = QStringLiteral("นพ.ปรีชา");
        c.exec("insert into login (LOGINNAME, LOGINDATE, LOGINTIME, OTHERIN, OTHEROUT) "
               "values (:d, CURDATE(), CURTIME(), 0, 0)", {{":d", doctor}});
        // Each call books one payment for a new patient: a treatment row, a queue row, the bill
        // basis read back, and a payment built from it.
        auto pay = [&](const QString &hn) {
            c.exec("insert into patience (NUMBER) values (:n)", {{":n", hn}});
            const qint64 t = c.exec("insert into treat (NUMBER, DOCTORNAME, CREDIT, TOTAL2, FINISH) "
                                    "values (:n, :d, 1, 100, 0)", {{":n", hn}, {":d", doctor}}).lastInsertId;
            c.exec("insert into patience2 (NUMBER, TH) values (:n, 1)", {{":n", hn}});
            const std::optional<cashier::BillBasis> basis = cashier::readBillBasis(c, t);
            // readBillBasis gives nothing when it cannot build a bill, and the test stops here in
            // that case.
            QVERIFY(basis);
            cashier::Payment p;
            p.hn = hn;
            p.treatId = t;
            p.sums = basis->sums;
            p.credit = basis->credit;
            p.storedFee = basis->fee;
            p.storedDiscount = basis->discount;
            // Fee and net equal the stored fee, so the payment changes nothing on the bill.
            p.fee = basis->fee;
            p.net = basis->fee;
            p.when = QDateTime::currentDateTime();
            QCOMPARE(cashier::bookPayment(c, p).status, cashier::Booking::Status::Booked);
        };
        pay(QStringLiteral("HN-1"));
        // The first payment prepares whatever booking uses, and that count is the baseline.
        const qint64 once = prepares(c);
        pay(QStringLiteral("HN-2"));
        QCOMPARE(prepares(c), once);
        // One sell_person row per booking shows both payments were really written.
        QCOMPARE(c.scalar("select count(*) from sell_person").toInt(), 2);
    }
};

QTEST_MAIN(TestStatementReuse)
#include "tst_statementreuse.moc"
