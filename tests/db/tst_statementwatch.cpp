/*
 * Registers a callback with db::watchStatements in init and checks what it reports for each
 * statement: the SQL text, bound values, insert key, session-setup flag and connection name. The
 * callback appends to seen and onTestThread together under lock, because it can run on a worker
 * thread. taken() empties both lists and returns the statements, so a test can drop whatever ran
 * before its step. Each test gets a fresh database built from the SQL file, and cleanup
 * unregisters the callback before that database goes.
 */
#include "db/pagedmodel.h"
#include "db/statementwatch.h"
#include "support/testdb.h"

#include <QtTest/QtTest>

#include <memory>
#include <mutex>
#include <thread>

// The statement watcher is told of every statement any connection of the
// program runs, with its values: on the connection a step uses, on a new
// connection (with its session's settings) and on the connection of a count
// running meanwhile, from that count's thread.
class TestStatementWatch : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    // Guards seen and onTestThread, which the callback writes from whatever thread runs the
    // statement.
    std::mutex lock;
    QList<db::RanStatement> seen;
    // One flag per entry of seen, telling whether the callback ran on the thread that called init.
    QList<bool> onTestThread;

    QList<db::RanStatement> taken()
    {
        const std::lock_guard<std::mutex> l(lock);
        onTestThread.clear();
        // exchange hands back the list and leaves seen empty in one step under the lock.
        return std::exchange(seen, {});
    }
    // With withSessions false, statements flagged as session setup are left out.
    static QStringList texts(const QList<db::RanStatement> &ran, bool withSessions = true)
    {
        QStringList t;
        for (const db::RanStatement &s : ran)
            if (withSessions || !s.sessionSetup)
                t << s.sql;
        return t;
    }

private slots:
    void init()
    {
        tdb = std::make_unique<TestDatabase>(TestDatabase::FromSqlFile, "tests/db/dataset.sql");
        // Captured here so the callback can compare the thread it runs on with the test's thread.
        const std::thread::id self = std::this_thread::get_id();
        db::watchStatements([this, self](const db::RanStatement &s) {
            const std::lock_guard<std::mutex> l(lock);
            seen << s;
            onTestThread << (std::this_thread::get_id() == self);
        });
    }
    void cleanup()
    {
        // Unregistered before the database is reset, so statements run during teardown are not
        // recorded.
        db::watchStatements({});
        tdb.reset();
        seen.clear();
        onTestThread.clear();
    }

    void stepsOfOneConnection_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("bound read") << 0 << QStringList{"select count(*) from treat where TOTAL > :t"};
        // A write without values is still wrapped in a transaction of its own.
        QTest::newRow("text write") << 1
                                    << QStringList{"START TRANSACTION", "update drug set NUM = NUM", "COMMIT"};
        QTest::newRow("committed") << 2
                                   << QStringList{"START TRANSACTION", "update drug set NUM = NUM + :n", "COMMIT"};
        // A transaction left without a commit reports a ROLLBACK when it goes out of scope.
        QTest::newRow("rolled back") << 3
                                     << QStringList{"START TRANSACTION", "update drug set NUM = NUM + :n", "ROLLBACK"};
        // A nested transaction becomes a savepoint. The inner one is never committed, so it rolls
        // back to the savepoint while the outer one commits.
        QTest::newRow("savepoint") << 4
                                   << QStringList{"START TRANSACTION", "SAVEPOINT tolvaro_sp1",
                                                  "ROLLBACK TO SAVEPOINT tolvaro_sp1", "COMMIT"};
    }
    void stepsOfOneConnection()
    {
        QFETCH(int, step);
        QFETCH(QStringList, told);
        db::Connection &c = tdb->conn();
        // Empties the lists so only this step's statements are compared.
        taken();
        const db::Params one{{":n", 1}};
        switch (step) {
        case 0: {
            const int n = c.scalar("select count(*) from treat where TOTAL > :t", {{":t", 5}}).toInt();
            // The plain-text count runs after the bound one and must give the same number; it is
            // dropped from the comparison below.
            QCOMPARE(n, c.scalar("select count(*) from treat where TOTAL > 5").toInt());
            break;
        }
        case 1:
            c.exec("update drug set NUM = NUM");
            break;
        case 2: {
            db::Transaction tx(c);
            c.exec("update drug set NUM = NUM + :n", one);
            tx.commit();
            break;
        }
        case 3: {
            db::Transaction tx(c);
            c.exec("update drug set NUM = NUM + :n", one);
            break;
        }
        case 4: {
            db::Transaction tx(c);
            { db::Transaction inner(c); }
            tx.commit();
            break;
        }
        }
        QList<db::RanStatement> ran = taken();
        if (step == 0)
            ran = ran.mid(0, 1);   // the check beside it
        QCOMPARE(texts(ran), told);
        for (const db::RanStatement &s : ran) {
            QVERIFY(!s.sessionSetup);
            // insertId stays zero for statements that insert nothing.
            QCOMPARE(s.insertId, 0);
        }
        if (step == 0) {
            // Bound values are reported as name and value pairs.
            QCOMPARE(ran[0].params.size(), 1);
            QCOMPARE(ran[0].params[0].first, QStringLiteral(":t"));
            QCOMPARE(ran[0].params[0].second.toInt(), 5);
        }
    }

    void keyOfAnInsert()
    {
        db::Connection &c = tdb->conn();
        taken();
        const qint64 key = c.exec("insert into drug (NAMETRADE, NUM) values (:n, 1)", {{":n", "พาราเซตามอล"}}).lastInsertId;
        const QList<db::RanStatement> ran = taken();
        // The insert runs inside its own transaction, so its statement is the second of three.
        QCOMPARE(texts(ran), (QStringList{"START TRANSACTION", "insert into drug (NAMETRADE, NUM) values (:n, 1)",
                                          "COMMIT"}));
        QVERIFY(key > 0);
        // The key the exec returned is the one reported with the insert.
        QCOMPARE(ran[1].insertId, key);
        QCOMPARE(ran[1].params[0].second.toString(), QStringLiteral("พาราเซตามอล"));
    }

    void newConnectionAndItsSession()
    {
        taken();
        // Opening the second connection runs its session setup, which is reported like any other
        // statement.
        auto other = tdb->newConnection();
        other->scalar("select 1");
        const QList<db::RanStatement> ran = taken();
        // Three setup statements come first, then the query, with the character set as the first
        // setup step.
        QCOMPARE(ran.size(), 4);
        for (int i = 0; i < 3; ++i)
            QVERIFY(ran[i].sessionSetup);
        QCOMPARE(ran[0].sql, QStringLiteral("SET NAMES utf8mb4"));
        QCOMPARE(ran[3].sql, QStringLiteral("select 1"));
        QVERIFY(!ran[3].sessionSetup);
        // The connection name tells the second connection apart from the program's.
        QVERIFY(ran[3].connection != tdb->conn().handle().connectionName());
    }

    void countRunningMeanwhile()
    {
        db::Connection &c = tdb->conn();
        // 500 more treat rows for the paged model to count.
        c.exec("insert into treat (NUMBER, TOTAL) select concat('P', seq), seq from seq_1_to_500");
        db::PagedModel m(c);
        // Pages of 40 rows, far fewer than the rows matched.
        m.setPageRows(40);
        taken();
        m.openCountingLater({"TREATID, NUMBER", "treat", "TOTAL > :t", {{":t", 0}}, {{"TREATID", "TREATID"}}, true},
                            {}, db::PagedModel::Anchor::Start);
        // Blocks until the count, which runs on another thread and connection, is done.
        m.waitForCount();
        // At least 500, because the dataset's own treat rows add to the inserted ones.
        QVERIFY(m.count() >= 500);
        QList<db::RanStatement> ran;
        QList<bool> here;
        {
            const std::lock_guard<std::mutex> l(lock);
            ran = std::exchange(seen, {});
            here = std::exchange(onTestThread, {});
        }
        // The count's own connection: its session, then the count, told from
        // the count's thread.
        QStringList counting;
        // Statements reported off the test thread must belong to a connection other than the
        // program's.
        for (int i = 0; i < ran.size(); ++i)
            if (!here[i]) {
                QVERIFY(ran[i].connection != c.handle().connectionName());
                counting << ran[i].sql;
            }
        // Three session-setup statements plus the count; on failure the message lists what
        // arrived.
        QVERIFY2(counting.size() >= 4, qPrintable(counting.join(" | ")));
        // The count is the last statement from its thread, limited by a bound upper TREATID from
        // the paged model.
        QCOMPARE(counting.last(), QStringLiteral("select count(*) from treat where (TOTAL > :t) and TREATID <= :pagedLimit"));
        QVERIFY(texts(ran, false).contains(counting.last()));
        // Only one new session was set up during the test: the count's.
        QCOMPARE(texts(ran, true).size() - texts(ran, false).size(), 3);
    }
};

QTEST_MAIN(TestStatementWatch)
#include "tst_statementwatch.moc"
