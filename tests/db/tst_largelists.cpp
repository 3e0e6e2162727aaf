#include "common/codepage.h"
#include "common/csv.h"
#include "common/numbers.h"
#include "db/pagedmodel.h"
#include "db/query.h"
#include "db/rowstore.h"
#include "db/streamexport.h"
#include "support/modeltester.h"
#include "support/testdb.h"

#include <QTemporaryDir>
#include <QtTest/QtTest>

#include <algorithm>
#include <memory>

class TestLargeLists : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;

    void addVisits(int n)
    {
        tdb->conn().exec("insert into treat (NUMBER, TOTAL, TREATDETAIL) select concat('P', seq), seq, "
                         "if(seq mod 2, 'ไข้', 'cough') from seq_1_to_" + QString::number(n));
    }

    // Index rows the server walked for this connection so far.
    static qint64 indexRowsWalked(db::Connection &c)
    {
        return c.scalar("select sum(VARIABLE_VALUE) from information_schema.SESSION_STATUS"
                        " where VARIABLE_NAME in ('HANDLER_READ_NEXT', 'HANDLER_READ_PREV')")
            .toLongLong();
    }

    // 3,000 payments of kind 2 in a shuffled date order (some undated) and
    // 50 of kind 3; their IDs in the list's order.
    static QList<int> makePayments(db::Connection &c)
    {
        c.exec("create table pay (ID INT NOT NULL AUTO_INCREMENT, NUMBER VARCHAR(20), KIND INT, DAY DATE,"
               " AMOUNT DECIMAL(21,2), PRIMARY KEY (ID), KEY ix_pay_kind_day (KIND, DAY))");
        c.exec("insert into pay (NUMBER, KIND, DAY, AMOUNT) select concat('P', seq), 2,"
               " if(seq mod 97 = 0, null, date_add('2020-01-01', interval (seq * 7919) mod 400 day)), seq / 100"
               " from seq_1_to_3000");
        c.exec("insert into pay (NUMBER, KIND, DAY) select concat('Q', seq), 3, '2020-01-01' from seq_1_to_50");
        QList<int> want;
        db::Query all(c);
        all.reopen("select ID from pay where KIND = 2 order by DAY, ID");
        for (int r = 0; r < all.recordCount(); ++r)
            want << all.fieldAt(r, "ID").asInt();
        return want;
    }
    static db::OrderedSelect payments(int kind)
    {
        return {"ID, NUMBER, DAY", "pay", "KIND = :kind", {{":kind", kind}}, {{"DAY", "DAY"}, {"ID", "ID"}}, true};
    }

    void countedLater()
    {
        db::Connection &c = tdb->conn();
        const QList<int> want = makePayments(c);
        const QString sum = c.scalar("select sum(AMOUNT) from pay where KIND = 2").toString();
        auto other = tdb->newConnection();
        using Anchor = db::PagedModel::Anchor;
        {
            // At the end: the last page shows at once; a payment another desk
            // adds meanwhile stays out of the count, as out of the pages.
            db::PagedModel m(c);
            m.setPageRows(40);
            QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
            QSignalSpy counted(&m, &db::PagedModel::counted);
            m.openCountingLater(payments(2), {"sum(AMOUNT)"}, Anchor::End);
            other->exec("insert into pay (NUMBER, KIND, DAY) values ('LATE', 2, '2019-01-01')");
            QVERIFY(!m.isCounted());
            QCOMPARE(m.count(), 40);
            QCOMPARE(m.value(0, "ID").toInt(), want[2960]);
            QCOMPARE(m.value(39, "ID").toInt(), want[2999]);
            QVERIFY(!m.total(0).isValid());
            QTRY_VERIFY(m.isCounted());
            QCOMPARE(counted.size(), 1);
            QCOMPARE(m.count(), 3000);
            QCOMPARE(m.total(0).toString(), sum);
            QCOMPARE(inserted.size(), 1);
            QCOMPARE(inserted[0][1].toInt(), 0);      // the rows before came in above
            QCOMPARE(inserted[0][2].toInt(), 2959);
            QCOMPARE(m.rowsRead(), 40);   // the count read no rows into the program
            for (int r : {0, 1234, 2960, 2999})
                QCOMPARE(m.value(r, "ID").toInt(), want[r]);
        }
        {
            // At the start: the first page, then the rest after it.
            db::PagedModel m(c);
            m.setPageRows(40);
            m.openCountingLater(payments(2), {}, Anchor::Start);
            QCOMPARE(m.count(), 40);
            QCOMPARE(m.value(0, "ID").toInt(), want[0]);
            m.waitForCount();
            QCOMPARE(m.count(), 3001);
            QCOMPARE(m.value(3000, "ID").toInt(), want[2999]);
        }
        {
            // A page that holds the whole list is counted at once.
            db::PagedModel m(c);
            m.setPageRows(100);
            m.openCountingLater(payments(3), {"count(DAY)"}, Anchor::End);
            QVERIFY(m.isCounted());
            QCOMPARE(m.count(), 50);
            QCOMPARE(m.total(0).toInt(), 50);
        }
        {
            // Closing, opening again, or going while counting neither waits
            // for the count nor lets it in later.
            db::PagedModel m(c);
            m.setPageRows(40);
            QSignalSpy counted(&m, &db::PagedModel::counted);
            m.openCountingLater(payments(2), {}, Anchor::End);
            m.close();
            QVERIFY(m.isCounted());
            QCOMPARE(m.count(), 0);
            m.openCountingLater(payments(2), {}, Anchor::Start);
            m.openCountingLater(payments(2), {}, Anchor::End);
            QTRY_VERIFY(m.isCounted());
            QTest::qWait(50);
            QCOMPARE(counted.size(), 1);
            QCOMPARE(m.count(), 3001);
            db::PagedModel going(c);
            going.openCountingLater(payments(2), {}, Anchor::End);
        }
    }

    void keyedPages()
    {
        db::Connection &c = tdb->conn();
        const QList<int> want = makePayments(c);
        const db::OrderedSelect list = payments(2);
        db::PagedModel m(c);
        m.setPageRows(40);
        m.setPagesKept(2);
        m.open(list, {"sum(AMOUNT)", "count(DAY)"});
        QCOMPARE(m.count(), 3000);
        QCOMPARE(m.total(0).toString(), c.scalar("select sum(AMOUNT) from pay where KIND = 2").toString());
        QCOMPARE(m.total(1).toInt(), 3000 - 3000 / 97);
        QCOMPARE(m.rowsRead(), 40);

        const qint64 walked = indexRowsWalked(c);
        const qint64 read = m.rowsRead();
        QCOMPARE(m.value(2999, "ID").toInt(), want.last());
        QVERIFY2(m.rowsRead() - read <= 40, "the last page alone is read");
        QVERIFY2(indexRowsWalked(c) - walked < 200, "the server does not pass over the rows before the last");

        // Backwards from the end, then forwards from the start.
        for (int r = 2999; r >= 0; r -= 7)
            QCOMPARE(m.value(r, "ID").toInt(), want[r]);
        for (int r = 0; r < 3000; ++r)
            QCOMPARE(m.value(r, "ID").toInt(), want[r]);
        QVERIFY(m.pagesKept() <= 2);
        // A jump into the middle, and its neighbours.
        m.close();
        m.open(list);
        for (int r : {1523, 1522, 1563, 1480, 17, 2960})
            QCOMPARE(m.value(r, "ID").toInt(), want[r]);
        QCOMPARE(m.rowOfKey("ID", want[1234]), 1234);
        QCOMPARE(m.rowOfKey("ID", want[96]), 96);
        QCOMPARE(m.rowOfKey("ID", want[5]), 5);   // no date: the undated come first
        QCOMPARE(m.rowOfKey("ID", -1), -1);

        // Sorted by its key alone, the page around a row found by key is
        // read from that row: the right rows, and the server passes over
        // only the rows it counts, not those before the page again.
        {
            db::OrderedSelect byKey = list;
            byKey.order = {{"ID", "ID"}};
            db::PagedModel k(c);
            k.setPageRows(40);
            k.setPagesKept(1);
            k.open(byKey);
            const QList<int> inOrder = [&] {
                QList<int> v = want;
                std::sort(v.begin(), v.end());
                return v;
            }();
            for (const int at : {1234, 2999, 40, 41}) {
                k.value(at < 1500 ? 2999 : 0, "ID");   // another page is the kept one
                const qint64 walkedFrom = indexRowsWalked(c);
                QCOMPARE(k.rowOfKey("ID", inOrder[at]), at);
                const qint64 read = k.rowsRead();
                const int first = at / 40 * 40;
                for (int r = first; r < qMin(first + 40, 3000); ++r)
                    QCOMPARE(k.value(r, "ID").toInt(), inOrder[r]);
                QCOMPARE(k.rowsRead(), read);   // read with the key
                QVERIFY2(indexRowsWalked(c) - walkedFrom < at + 100,
                         qPrintable(QString("walked %1 rows for row %2").arg(indexRowsWalked(c) - walkedFrom).arg(at)));
            }
        }

        // Another desk adds a visit dated before every dated one: the list
        // keeps the rows it counted until it is read again.
        auto other = tdb->newConnection();
        other->exec("insert into pay (NUMBER, KIND, DAY) values ('LATE', 2, '2019-01-01')");
        m.close();
        m.open(list);
        other->exec("insert into pay (NUMBER, KIND, DAY) values ('LATER', 2, '2019-01-01')");
        QCOMPARE(m.count(), 3001);
        QCOMPARE(m.value(2999, "ID").toInt(), want[2998]);
        QCOMPARE(m.value(3000, "ID").toInt(), want[2999]);
        const int undated = 3000 / 97;
        QCOMPARE(m.value(undated, "NUMBER").toString(), QString("LATE"));
        QCOMPARE(m.value(undated + 1, "ID").toInt(), want[undated]);
        QCOMPARE(m.refresh("ID", undated), undated);
        QCOMPARE(m.count(), 3002);
        QCOMPARE(m.value(undated + 1, "NUMBER").toString(), QString("LATER"));
    }

private slots:
    void init() { tdb = std::make_unique<TestDatabase>(TestDatabase::FromSqlFile, "tests/db/dataset.sql"); }
    void cleanup() { tdb.reset(); }

    void rowStoreKeepsValuesAndTypes()
    {
        const QList<QVariant> values = {
            QVariant(int(-5)), QVariant(qlonglong(1) << 60), QVariant(uint(4000000000u)),
            QVariant(qulonglong(~0ull)), QVariant(0.1), QVariant(QDate(2026, 1, 5)), QVariant(QTime(23, 59, 58, 7)),
            QVariant(QDateTime(QDate(2025, 2, 3), QTime(4, 5, 6), Qt::UTC)),
            QVariant(QDateTime(QDate(2025, 2, 3), QTime(4, 5, 6))), QVariant(QStringLiteral("HN-0001")),
            QVariant(QStringLiteral("สมชาย ใจดี")), QVariant(QString("")), QVariant(QByteArray("\0\1x", 3)),
            QVariant(QMetaType(QMetaType::QString)), QVariant(true), QVariant(QStringLiteral("é ü"))};
        QList<QMetaType> types;
        for (const QVariant &v : values)
            types << v.metaType();
        db::RowStore store;
        store.reset(types);
        for (int r = 0; r < 3000; ++r)   // past one block
            store.appendRow(values);
        QCOMPARE(store.rowCount(), 3000);
        for (int r : {0, 1499, 2999}) {
            for (int c = 0; c < values.size(); ++c) {
                const QVariant v = store.value(r, c);
                QCOMPARE(v.typeId(), values[c].typeId());
                QCOMPARE(v.isNull(), values[c].isNull());
                QCOMPARE(v, values[c]);
            }
        }
        QVERIFY(store.isNull(0, 13));
        QVERIFY(!store.isNull(0, 12));
        QVERIFY(!store.value(3000, 0).isValid());
    }

    void pagedListReadsOnlyWhatIsShown()
    {
        addVisits(250);
        db::PagedModel m(tdb->conn());
        testModel(&m);
        m.setPageRows(20);
        m.setPagesKept(3);
        m.setColumns({{"NUMBER", "รหัส"}, {"TOTAL", "รวม", db::QueryModel::Format::Money}});
        m.open("select * from treat where NUMBER like :p order by TOTAL, TREATID", {{":p", "P%"}});
        QCOMPARE(m.count(), 250);
        QCOMPARE(m.rowCount(), 250);
        QCOMPARE(m.pagesRead(), 1);
        QCOMPARE(m.data(m.index(0, 0)).toString(), QString("P1"));
        QCOMPARE(m.data(m.index(0, 1)).toString(), QString("1.00"));
        QCOMPARE(m.data(m.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
                 Qt::AlignRight);
        QCOMPARE(m.value(239, "NUMBER").toString(), QString("P240"));
        QCOMPARE(m.pagesRead(), 2);
        for (int r = 0; r < 250; r += 20)
            m.value(r, 0);
        QVERIFY(m.pagesKept() <= 3);
        QCOMPARE(m.value(249, "TOTAL").toInt(), 250);

        // Another desk adds rows in front: the kept row is found by its key.
        QCOMPARE(m.value(99, "NUMBER").toString(), QString("P100"));
        auto other = tdb->newConnection();
        other->exec("insert into treat (NUMBER, TOTAL) values ('PA', 0), ('PB', 0)");
        QCOMPARE(m.refresh("NUMBER", 99), 101);
        QCOMPARE(m.value(101, "NUMBER").toString(), QString("P100"));
        QCOMPARE(m.count(), 252);
        other->exec("delete from treat where NUMBER = 'P100'");
        QCOMPARE(m.refresh("NUMBER", 101), 0);   // gone: the first row
        m.close();
        QCOMPARE(m.rowCount(), 0);
    }

    // A list read by key: every row in its place whichever way the grid
    // moves (dates repeat and some are missing), the last row read without
    // the server passing over the rows before it, and rows another desk adds
    // after the count stay out of the pages.
    void keyedPagesKeepTheOrder()
    {
        try {
            keyedPages();
        } catch (const AppError &e) {
            QFAIL(qPrintable(e.message()));
        }
    }
    void countsLongListsMeanwhile()
    {
        try {
            countedLater();
        } catch (const AppError &e) {
            QFAIL(qPrintable(e.message()));
        }
    }
    // A count that fails meanwhile is told once, in Thai, and is not run
    // again on the window's thread: the list keeps what it shows.
    void failedCountIsToldNotRunAgain()
    {
        db::Connection &c = tdb->conn();
        makePayments(c);
        db::PagedModel m(c);
        m.setPageRows(40);
        QSignalSpy failed(&m, &db::PagedModel::countFailed);
        // Statements this desk's session was sent, whether or not they ran.
        const auto sent = [&c] {
            return c.scalar("select sum(VARIABLE_VALUE) from information_schema.SESSION_STATUS"
                            " where VARIABLE_NAME in ('COM_STMT_PREPARE', 'COM_SELECT')").toLongLong();
        };
        m.openCountingLater(payments(2), {"sum(NOSUCH)"}, db::PagedModel::Anchor::End);
        const qint64 ran = sent();
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(sent(), ran + 1);
        const QString told = failed[0][0].toString();
        QVERIFY2(std::any_of(told.begin(), told.end(), [](QChar ch) { return ch.unicode() >= 0x0E01 && ch.unicode() <= 0x0E5B; }),
                 qPrintable(told));
        QVERIFY(!m.isCounted());
        QCOMPARE(m.count(), 40);
        QVERIFY_THROWS_EXCEPTION(db::DbError, m.waitForCount());
        QCOMPARE(sent(), ran + 2);
    }

    void exportStreamsInChunks()
    {
        addVisits(250);
        QTemporaryDir dir;
        const QString path = dir.filePath("visits.csv");
        try {
            CsvFileWriter out(path, separatorFor(path));
            out.writeLine({"รหัส", "ยอด, บาท"});
            const qint64 n = db::streamRows(
                tdb->conn(), "select TREATID, NUMBER, TOTAL, TREATDETAIL from treat where TOTAL > :t", {{":t", 0}},
                "TREATID",
                {{"NUMBER"}, {"TOTAL", [](const db::Field &f) { return formatAmount(f.asDouble(), AmountFormat::Money); }}},
                out, 7);
            QCOMPARE(n, 253);
            out.commit();
        } catch (const AppError &e) {
            QFAIL(qPrintable(e.message()));
        }
        {
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        QCOMPARE(lines.size(), 255);   // heading, 253 rows, nothing after the last CR LF
        QCOMPARE(decodeWindows874(lines[0]), QStringLiteral("รหัส,\"ยอด, บาท\"\r"));
        QCOMPARE(lines[1], QByteArray("12,150.00\r"));                 // key order: the fixture's visits first
        QCOMPARE(lines[4], QByteArray("P1,1.00\r"));
        QCOMPARE(lines[253], QByteArray("P250,\"250.00\"\r").replace("\"", ""));
        QVERIFY(lines[254].isEmpty());

        // A value the code page cannot keep: nothing replaces the old file.
        {
            CsvFileWriter out(path, ',');
            const auto foreign = [](const db::Field &f) {
                return f.asString() == "P100" ? QStringLiteral("日") : f.asString();
            };
            QVERIFY_THROWS_EXCEPTION(AppError, db::streamRows(tdb->conn(), "select * from treat", {}, "TREATID",
                                                              {{"NUMBER", foreign}}, out, 50));
        }
        QVERIFY(f.seek(0));
        QCOMPARE(f.readAll().count('\n'), 254);
    }
};

QTEST_MAIN(TestLargeLists)
#include "tst_largelists.moc"
