#include "db/connection.h"
#include "db/schemaupgrade.h"
#include "support/testdb.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QtTest/QtTest>

#include <limits>
#include <memory>

namespace {

const char *const kOlder = "tests/db/older_schema.sql";

// One column as the server describes it: everything that makes two
// declarations differ.
QString describeColumn(const QSqlQuery &q)
{
    return QStringLiteral("%1 %2 null=%3 default=%4 %5 %6")
        .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
             q.value(3).isNull() ? QStringLiteral("(none)") : q.value(3).toString(),
             q.value(4).toString(), q.value(5).toString());
}

QStringList columns(db::Connection &c, const QString &table, bool detailed = false)
{
    QSqlQuery q(c.handle());
    q.prepare(QStringLiteral(
        "SELECT COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, COLUMN_DEFAULT, COLLATION_NAME, EXTRA "
        "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = :t "
        "ORDER BY ORDINAL_POSITION"));
    q.bindValue(QStringLiteral(":t"), table);
    if (!q.exec())
        qFatal("cannot read the columns of %s", qPrintable(table));
    QStringList out;
    while (q.next())
        out << (detailed ? describeColumn(q) : q.value(0).toString());
    return out;
}

QStringList tables(db::Connection &c)
{
    QSqlQuery q(c.handle());
    q.exec(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES "
                          "WHERE TABLE_SCHEMA = DATABASE() ORDER BY TABLE_NAME"));
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Every table's full definition, columns, keys and all.
QStringList snapshot(db::Connection &c)
{
    QStringList out;
    for (const QString &t : tables(c)) {
        QSqlQuery q(c.handle());
        q.exec(QStringLiteral("SHOW CREATE TABLE `%1`").arg(t));
        q.next();
        // The next auto-increment value is data, not schema.
        out << q.value(1).toString().remove(QRegularExpression(QStringLiteral(" AUTO_INCREMENT=\\d+")));
    }
    return out;
}

QString columnType(db::Connection &c, const QString &table, const QString &column)
{
    return c.scalar(QStringLiteral("SELECT COLUMN_TYPE FROM information_schema.COLUMNS "
                                   "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = :t "
                                   "AND COLUMN_NAME = :c"),
                    {{":t", table}, {":c", column}})
        .toString();
}

void upgrade(db::Connection &c)
{
    try {
        db::applyStartupColumnAdditions(c);
    } catch (const AppError &e) {
        QFAIL(qPrintable(QStringLiteral("the upgrade raised: %1").arg(e.message())));
    }
}

const QStringList kEyeValues = {"OD_sph", "OD_cyl", "OD_ang", "OD_pri", "OD_bas", "OD_add",
                                "OS_sph", "OS_cyl", "OS_ang", "OS_pri", "OS_bas", "OS_add"};

// A database account of the clinic's own making, with only the given rights
// on the test's database; gone again at the end.
struct NarrowAccount
{
    TestDatabase &tdb;
    QString user;
    NarrowAccount(TestDatabase &t, const QString &rights) : tdb(t)
    {
        static int made = 0;
        user = QStringLiteral("narrow_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
        db::Connection &c = tdb.conn();
        c.exec(QStringLiteral("CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY 'pw'").arg(user));
        c.exec(QStringLiteral("GRANT %1 ON `%2`.* TO '%3'@'127.0.0.1'").arg(rights, tdb.name(), user));
    }
    ~NarrowAccount() { tdb.conn().tryExec(QStringLiteral("DROP USER IF EXISTS '%1'@'127.0.0.1'").arg(user)); }
    std::unique_ptr<db::Connection> connect() const
    {
        auto c = std::make_unique<db::Connection>(user);
        db::Target t = tdb.target();
        t.user = user;
        t.password = QStringLiteral("pw");
        c->setTarget(t);
        c->connect();
        return c;
    }
};

} // namespace

class TestSchemaUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void olderDatabaseGainsTheColumnsInOrder_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("lastInstalled");
        QTest::addColumn<QStringList>("added");   // "name type"
        QTest::newRow("patience") << "patience" << "YEARB"
            << QStringList{"AddressAumper varchar(100)", "AddressJanghwad varchar(100)",
                           "SOCSECCOMPADD varchar(255)", "SOCSECCOMCON varchar(100)",
                           "SOCSECCOMPCON varchar(100)"};
        QStringList visit{"TimeIn varchar(30)", "PD varchar(10)"};
        for (const QString &e : kEyeValues)
            visit << e + " varchar(10)";
        QTest::newRow("patience1") << "patience1" << "DOCTORNAME" << visit;
        // A visit's stamp, which the doctor's page checks every write against.
        QTest::newRow("treat") << "treat" << "DAY6" << visit + QStringList{"STAMP bigint(20)"};
    }
    void olderDatabaseGainsTheColumnsInOrder()
    {
        QFETCH(QString, table);
        QFETCH(QString, lastInstalled);
        QFETCH(QStringList, added);

        TestDatabase tdb(TestDatabase::FromSqlFile, kOlder);
        const QStringList before = columns(tdb.conn(), table);
        QCOMPARE(before.last(), lastInstalled);

        upgrade(tdb.conn());

        const QStringList after = columns(tdb.conn(), table);
        QCOMPARE(after.mid(0, before.size()), before);
        QStringList got;
        for (const QString &name : after.mid(before.size()))
            got << name + QLatin1Char(' ') + columnType(tdb.conn(), table, name);
        QCOMPARE(got, added);
    }

    void statementsAreTheThirtyThree()
    {
        const QStringList s = db::startupColumnAdditions();
        QCOMPARE(s.size(), 33);
        QCOMPARE(s.first(), QStringLiteral("ALTER TABLE patience ADD AddressAumper VARCHAR(100)"));
        QCOMPARE(s.at(8), QStringLiteral("ALTER TABLE treat ADD PD VARCHAR(10)"));
        QCOMPARE(s.last(), QStringLiteral("ALTER TABLE treat ADD OS_add VARCHAR(10)"));
    }

    // An older database keeps its plain-text passwords and gains room for hashes.
    void passwordColumnWidenedKeepingValues()
    {
        TestDatabase tdb(TestDatabase::FromSqlFile, kOlder);
        db::Connection &c = tdb.conn();
        const QString old40 = QString(40, QLatin1Char('p'));
        c.exec("INSERT INTO usr (NAME, PASS, FULLNAME) VALUES (:n, :p, :f)",
               {{":n", "nurse"}, {":p", old40}, {":f", "พยาบาล"}});
        QCOMPARE(columnType(c, "usr", "PASS"), QStringLiteral("varchar(40)"));

        upgrade(c);

        QCOMPARE(columnType(c, "usr", "PASS"), QStringLiteral("varchar(128)"));
        QCOMPARE(c.scalar("SELECT PASS FROM usr WHERE NAME = :n", {{":n", "nurse"}}).toString(), old40);
        const QString hash = QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$") + QString(90, QLatin1Char('x'));
        c.exec("UPDATE usr SET PASS = :p WHERE NAME = :n", {{":p", hash}, {":n", "nurse"}});
        QCOMPARE(c.scalar("SELECT PASS FROM usr WHERE NAME = :n", {{":n", "nurse"}}).toString(), hash);
        // A purchase-order line takes a drug code of full length.
        QCOMPARE(columnType(c, "buy_", "CODE"), QStringLiteral("varchar(20)"));
    }

    // The amounts of a payment in an older database come to hold the satang;
    // every whole number they held stays exactly as it was.
    void paymentAmountsWidenedKeepingValues()
    {
        TestDatabase tdb(TestDatabase::FromSqlFile, kOlder);
        db::Connection &c = tdb.conn();
        const QStringList treatColumns = {"DISCOUNT", "TOTAL1", "TOTAL2", "TOTAL1BUY"};
        const QStringList perVisitColumns = {"COSTDRUG", "COSTLAB", "COSTOTHER", "COSTDF", "DISCOUNT", "NET"};
        const QList<qint64> values = {0, 409, -22, std::numeric_limits<qint64>::max(),
                                      std::numeric_limits<qint64>::min()};
        for (int i = 0; i < values.size(); ++i) {
            const db::Params p = {{":n", QStringLiteral("v%1").arg(i)}, {":v", values[i]}};
            c.exec("INSERT INTO treat (NUMBER, DISCOUNT, TOTAL1, TOTAL2, TOTAL1BUY) VALUES (:n, :v, :v, :v, :v)", p);
            c.exec("INSERT INTO sell_person (NUMBER, COSTDRUG, COSTLAB, COSTOTHER, COSTDF, DISCOUNT, NET)"
                   " VALUES (:n, :v, :v, :v, :v, :v, :v)", p);
        }
        c.exec("INSERT INTO treat (NUMBER) VALUES ('null')");
        c.exec("INSERT INTO sell_person (NUMBER) VALUES ('null')");
        QCOMPARE(columnType(c, "sell_person", "NET"), QStringLiteral("bigint(20)"));
        const QStringList pending = db::pendingSchemaChanges(c);
        const QStringList treat = pending.filter(QRegularExpression(QStringLiteral("^ALTER TABLE treat ")));
        QCOMPARE(treat.size(), 1);
        QVERIFY(treat.first().endsWith(QLatin1String(
            ", MODIFY DISCOUNT DECIMAL(21,2), MODIFY TOTAL1 DECIMAL(21,2), "
            "MODIFY TOTAL2 DECIMAL(21,2), MODIFY TOTAL1BUY DECIMAL(21,2)")));

        upgrade(c);

        QCOMPARE(db::pendingSchemaChanges(c), QStringList());
        for (const QString &col : treatColumns)
            QCOMPARE(columnType(c, "treat", col), QStringLiteral("decimal(21,2)"));
        for (const QString &col : perVisitColumns)
            QCOMPARE(columnType(c, "sell_person", col), QStringLiteral("decimal(21,2)"));
        for (int i = 0; i < values.size(); ++i) {
            const db::Params p = {{":n", QStringLiteral("v%1").arg(i)}};
            const QString kept = QString::number(values[i]) + QStringLiteral(".00");
            QCOMPARE(c.scalar("SELECT CONCAT_WS(',', DISCOUNT, TOTAL1, TOTAL2, TOTAL1BUY) FROM treat WHERE NUMBER = :n",
                              p).toString(),
                     QStringList(4, kept).join(u','));
            QCOMPARE(c.scalar("SELECT CONCAT_WS(',', COSTDRUG, COSTLAB, COSTOTHER, COSTDF, DISCOUNT, NET)"
                              " FROM sell_person WHERE NUMBER = :n", p).toString(),
                     QStringList(6, kept).join(u','));
        }
        QVERIFY(c.scalar("SELECT NET FROM sell_person WHERE NUMBER = 'null'").isNull());
        QVERIFY(c.scalar("SELECT TOTAL1 FROM treat WHERE NUMBER = 'null'").isNull());
        // From now on a payment keeps its satang.
        c.exec("UPDATE sell_person SET NET = :v WHERE NUMBER = 'v1'", {{":v", QStringLiteral("408.50")}});
        QCOMPARE(c.scalar("SELECT CAST(NET AS CHAR) FROM sell_person WHERE NUMBER = 'v1'").toString(),
                 QStringLiteral("408.50"));
    }

    // An order line's purchase price in an older database is whole baht: it
    // comes to hold the satang, keeping every value it held.
    void purchasePriceWidenedKeepingValues()
    {
        TestDatabase tdb(TestDatabase::FromSqlFile, kOlder);
        db::Connection &c = tdb.conn();
        const QList<qint64> values = {0, 7, -22, std::numeric_limits<qint64>::max(),
                                      std::numeric_limits<qint64>::min()};
        for (int i = 0; i < values.size(); ++i)
            c.exec("INSERT INTO sell (CODE, TYPE, QUANTITY, PRICEBUY) VALUES (:c, 1, 3, :v)",
                   {{":c", QStringLiteral("v%1").arg(i)}, {":v", values[i]}});
        c.exec("INSERT INTO sell (CODE, TYPE) VALUES ('null', 1)");
        QCOMPARE(columnType(c, "sell", "PRICEBUY"), QStringLiteral("bigint(20)"));
        const QStringList sell = db::pendingSchemaChanges(c).filter(QRegularExpression(QStringLiteral("^ALTER TABLE sell ")));
        QVERIFY2(sell.contains(QStringLiteral("ALTER TABLE sell MODIFY PRICEBUY DECIMAL(21,2)")), qPrintable(sell.join('\n')));

        upgrade(c);

        QCOMPARE(columnType(c, "sell", "PRICEBUY"), QStringLiteral("decimal(21,2)"));
        for (int i = 0; i < values.size(); ++i)
            QCOMPARE(c.scalar("SELECT CAST(PRICEBUY AS CHAR) FROM sell WHERE CODE = :c",
                              {{":c", QStringLiteral("v%1").arg(i)}}).toString(),
                     QString::number(values[i]) + QStringLiteral(".00"));
        QVERIFY(c.scalar("SELECT PRICEBUY FROM sell WHERE CODE = 'null'").isNull());
        QCOMPARE(db::pendingSchemaChanges(c), QStringList());
        // From now on a line keeps the satang of its price, and its cost with them.
        c.exec("UPDATE sell SET PRICEBUY = '1.25' WHERE CODE = 'v1'");
        QCOMPARE(c.scalar("SELECT CAST(QUANTITY * PRICEBUY AS CHAR) FROM sell WHERE CODE = 'v1'").toString(),
                 QStringLiteral("3.75"));
    }

    void scratchTablesGainWorkstation_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("insert");
        QTest::newRow("temp_label") << "temp_label" << "INSERT INTO temp_label (GNAME) VALUES ('a')";
        QTest::newRow("temp_treat") << "temp_treat" << "INSERT INTO temp_treat (PRINT) VALUES ('a')";
        QTest::newRow("temp_ts") << "temp_ts" << "INSERT INTO temp_ts (BASIC) VALUES ('a')";
        QTest::newRow("buy_") << "buy_" << "INSERT INTO buy_ (NAME) VALUES ('a')";
    }
    void scratchTablesGainWorkstation()
    {
        QFETCH(QString, table);
        QFETCH(QString, insert);
        TestDatabase tdb(TestDatabase::FromSqlFile, kOlder);
        db::Connection &c = tdb.conn();
        c.exec(insert);   // a row left over from before the upgrade

        upgrade(c);

        QCOMPARE(columns(c, table).last(), QStringLiteral("WORKSTATION"));
        QCOMPARE(columns(c, table, true).last(),
                 QStringLiteral("WORKSTATION varchar(64) null=NO default='' tis620_thai_ci "));
        QCOMPARE(c.scalar(QStringLiteral("SELECT WORKSTATION FROM `%1`").arg(table)).toString(), QString());
        QCOMPARE(c.scalar("SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() "
                          "AND TABLE_NAME = :t AND COLUMN_NAME = 'WORKSTATION'", {{":t", table}}).toInt(), 1);
    }

    // Every start runs the upgrade: on an up-to-date database it must change
    // nothing and raise nothing.
    void repeatedRunChangesNothing_data()
    {
        QTest::addColumn<bool>("older");
        QTest::newRow("upgraded older database") << true;
        QTest::newRow("fresh installation") << false;
    }
    void repeatedRunChangesNothing()
    {
        QFETCH(bool, older);
        std::unique_ptr<TestDatabase> tdb = older
            ? std::make_unique<TestDatabase>(TestDatabase::FromSqlFile, kOlder)
            : std::make_unique<TestDatabase>();
        db::Connection &c = tdb->conn();
        upgrade(c);
        QCOMPARE(db::pendingSchemaChanges(c), QStringList());
        const QStringList once = snapshot(c);
        QCOMPARE(once.size(), 26);

        upgrade(c);
        upgrade(c);

        QCOMPARE(snapshot(c), once);
        QVERIFY(c.isConnected());
    }

    // The payer lists page a payer's visits by date: an older database gains
    // the index they need, a fresh one has it, and neither is asked again.
    void payerDateIndex()
    {
        const QString columnsOf = QStringLiteral(
            "SELECT GROUP_CONCAT(COLUMN_NAME ORDER BY SEQ_IN_INDEX) FROM information_schema.STATISTICS "
            "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'treat' AND INDEX_NAME = 'ix_treat_credit_treatdate'");
        TestDatabase fresh;
        QCOMPARE(fresh.conn().scalar(columnsOf).toString(), QStringLiteral("CREDIT,TREATDATE"));
        TestDatabase older(TestDatabase::FromSqlFile, kOlder);
        QVERIFY(older.conn().scalar(columnsOf).isNull());
        upgrade(older.conn());
        QCOMPARE(older.conn().scalar(columnsOf).toString(), QStringLiteral("CREDIT,TREATDATE"));
        QCOMPARE(db::pendingSchemaChanges(older.conn()), QStringList());
    }

    // An upgraded older database has exactly the columns of a fresh one.
    void upgradedOlderMatchesFresh()
    {
        TestDatabase fresh;
        TestDatabase older(TestDatabase::FromSqlFile, kOlder);
        upgrade(older.conn());
        QCOMPARE(tables(older.conn()), tables(fresh.conn()));
        for (const QString &t : tables(fresh.conn())) {
            const QStringList want = columns(fresh.conn(), t, true);
            const QStringList got = columns(older.conn(), t, true);
            if (got != want)
                QFAIL(qPrintable(QStringLiteral("%1 differs:\n fresh:    %2\n upgraded: %3")
                                     .arg(t, want.join(QLatin1String(", ")), got.join(QLatin1String(", ")))));
        }
    }

    // The commit marks of the previous release (token and number only) gain
    // the session and time of each mark; until then writes are marked as
    // before.
    void commitMarksGainTheirAge()
    {
        TestDatabase tdb;
        db::Connection &c = tdb.conn();
        c.exec("drop table commitmark");
        c.exec("create table commitmark (TOKEN BIGINT NOT NULL, SEQ BIGINT NOT NULL, PRIMARY KEY (TOKEN)) "
               "ENGINE=InnoDB");
        auto desk = tdb.newConnection();
        desk->exec("insert into drug (CODE, NAMETRADE, NUM) values ('D1', 'ยา', 1)");
        QCOMPARE(c.scalar("select count(*) from drug where CODE = 'D1'").toInt(), 1);
        QCOMPARE(c.scalar("select count(*) from commitmark").toInt(), 1);
        QVERIFY(db::pendingSchemaChanges(c).contains(
            QStringLiteral("ALTER TABLE commitmark ADD SESSION BIGINT, ADD STAMPED DATETIME")));
        upgrade(c);
        QCOMPARE(db::pendingSchemaChanges(c), QStringList());
        auto next = tdb.newConnection();
        next->exec("insert into drug (CODE, NAMETRADE, NUM) values ('D2', 'ยา', 1)");
        QCOMPARE(c.scalar("select count(*) from commitmark where STAMPED is not null and SESSION = :s",
                          {{":s", next->scalar("select connection_id()")}})
                     .toInt(),
                 1);
    }

    // Only what is missing runs: an older database gets one statement per
    // table; a current one gets none.
    void onlyMissingChangesRun()
    {
        TestDatabase tdb(TestDatabase::FromSqlFile, kOlder);
        db::Connection &c = tdb.conn();
        const QStringList pending = db::pendingSchemaChanges(c);
        QCOMPARE(pending.first(), QStringLiteral(
            "ALTER TABLE patience ADD AddressAumper VARCHAR(100), ADD AddressJanghwad VARCHAR(100), "
            "ADD SOCSECCOMPADD VARCHAR(255), ADD SOCSECCOMCON VARCHAR(100), ADD SOCSECCOMPCON VARCHAR(100)"));
        QVERIFY(pending.contains(QStringLiteral("ALTER TABLE usr MODIFY PASS VARCHAR(128)")));
        c.exec("ALTER TABLE treat ADD TimeIn VARCHAR(30), ADD PD VARCHAR(10)");
        const QStringList again = db::pendingSchemaChanges(c);
        const QStringList treat = again.filter(QRegularExpression(QStringLiteral("^ALTER TABLE treat ")));
        QCOMPARE(treat.size(), 1);
        QVERIFY(!treat.first().contains(QLatin1String("TimeIn")));
        QVERIFY(treat.first().startsWith(QLatin1String("ALTER TABLE treat ADD OD_sph VARCHAR(10)")));
        upgrade(c);
        QCOMPARE(db::pendingSchemaChanges(c), QStringList());
    }

    // A current schema is read, never altered: another desk's open
    // transaction over `usr` does not hold the start up. A change that is
    // still missing waits a moment for its table, and with no time to wait
    // beyond one try it is left.
    void heldTableDoesNotHoldTheStart_data()
    {
        QTest::addColumn<bool>("older");
        QTest::addColumn<int>("limitMs");
        QTest::newRow("current") << false << 1000;
        QTest::newRow("PASS still narrow") << true << (db::kSchemaLockWaitSeconds + 2) * 1000;
    }
    void heldTableDoesNotHoldTheStart()
    {
        QFETCH(bool, older);
        QFETCH(int, limitMs);
        TestDatabase tdb;
        db::Connection &c = tdb.conn();
        upgrade(c);
        if (older)
            c.exec("ALTER TABLE usr MODIFY PASS VARCHAR(40)");
        auto other = tdb.newConnection();
        other->begin();
        other->scalar("SELECT COUNT(*) FROM usr");
        c.exec("SET SESSION lock_wait_timeout = 5");
        QElapsedTimer t;
        t.start();
        db::SchemaWait oneTry;
        oneTry.limitSeconds = 0;
        db::applyStartupColumnAdditions(c, oneTry);
        const qint64 took = t.elapsed();
        // The program's own wait is back to the server's after a change, and
        // untouched when nothing was to change.
        const int wait = c.scalar("SELECT @@SESSION.lock_wait_timeout").toInt();
        other->rollback();
        QVERIFY2(took < limitMs, qPrintable(QString::number(took)));
        QCOMPARE(wait, older ? c.scalar("SELECT @@GLOBAL.lock_wait_timeout").toInt() : 5);
        QCOMPARE(db::pendingSchemaChanges(c).isEmpty(), !older);
        upgrade(c);   // free again: done now
        QCOMPARE(db::pendingSchemaChanges(c), QStringList());
    }

    // Widening the purchase price copies the whole order-line table. While
    // another desk holds a transaction on `sell` (a line being saved, a
    // consistent backup reading it) the copy could never be swapped in: a
    // try gives up within its wait, before it copies a row, leaves
    // nothing behind, and widens the column at a later start once the table
    // is free.
    void heldSellIsLeftUncopied_data()
    {
        QTest::addColumn<QString>("hold");
        QTest::newRow("desk saving a line") << "INSERT INTO sell (CODE, TYPE, PRICEBUY) VALUES ('held', 1, 5)";
        QTest::newRow("consistent backup") << "SELECT COUNT(*) FROM sell";
    }
    void heldSellIsLeftUncopied()
    {
        QFETCH(QString, hold);
        const int rows = 3000;
        TestDatabase tdb;
        db::Connection &c = tdb.conn();
        upgrade(c);
        c.exec("ALTER TABLE sell MODIFY PRICEBUY BIGINT");
        c.exec(QStringLiteral("INSERT INTO sell (CODE, NAME, TYPE, QUANTITY, PRICEBUY) "
                              "SELECT CONCAT('c', seq), REPEAT('n', 150), 1, 2, seq FROM seq_1_to_%1").arg(rows));
        const QString before = snapshot(c).filter(QRegularExpression(QStringLiteral("^CREATE TABLE `sell`"))).join(u'\n');
        const QString tablesBefore = tables(c).join(u',');
        auto other = tdb.newConnection();
        other->exec("SET SESSION lock_wait_timeout = 60");
        other->begin();
        other->exec(hold);
        // Rows this connection writes: a copy of the table would write every one.
        const QString written = QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS "
                                               "WHERE VARIABLE_NAME = 'HANDLER_WRITE'");
        const qint64 writtenBefore = c.scalar(written).toLongLong();
        QElapsedTimer t;
        t.start();
        db::SchemaWait oneTry;
        oneTry.limitSeconds = 0;
        const db::SchemaUpgrade result = db::applyStartupColumnAdditions(c, oneTry);
        const qint64 took = t.elapsed();
        const qint64 copied = c.scalar(written).toLongLong() - writtenBefore;
        other->rollback();

        QCOMPARE(result, db::SchemaUpgrade::TableInUse);
        QVERIFY2(took < (db::kSchemaLockWaitSeconds + 2) * 1000, qPrintable(QString::number(took)));
        QVERIFY2(copied < rows, qPrintable(QStringLiteral("%1 rows written").arg(copied)));
        QCOMPARE(columnType(c, "sell", "PRICEBUY"), QStringLiteral("bigint(20)"));
        QCOMPARE(snapshot(c).filter(QRegularExpression(QStringLiteral("^CREATE TABLE `sell`"))).join(u'\n'), before);
        QCOMPARE(tables(c).join(u','), tablesBefore);
        QCOMPARE(c.scalar("SELECT COUNT(*) FROM information_schema.INNODB_SYS_TABLES WHERE NAME LIKE :n",
                          {{":n", tdb.name() + QStringLiteral("/#sql%")}}).toInt(), 0);
        QCOMPARE(c.scalar("SELECT @@SESSION.lock_wait_timeout").toInt(),
                 c.scalar("SELECT @@GLOBAL.lock_wait_timeout").toInt());

        // A later start, the table free again.
        QCOMPARE(db::applyStartupColumnAdditions(c), db::SchemaUpgrade::Applied);
        QCOMPARE(columnType(c, "sell", "PRICEBUY"), QStringLiteral("decimal(21,2)"));
        QCOMPARE(c.scalar("SELECT CONCAT(COUNT(*), '|', CAST(SUM(PRICEBUY) AS CHAR)) FROM sell").toString(),
                 QStringLiteral("3000|4501500.00"));
        QCOMPARE(db::applyStartupColumnAdditions(c), db::SchemaUpgrade::Current);
    }

    // An older database while another desk keeps a visit row in its
    // transaction: the other tables' changes are made at once, the visit
    // table's (and what names it) are tried again round after round, told
    // each time, and made as soon as the desk lets go; kept past the limit,
    // they are not made, and the upgrade says so.
    void busyVisitTableIsWaitedFor_data()
    {
        QTest::addColumn<int>("letGoAfterRounds");   // 0: never
        QTest::newRow("let go during the wait") << 2;
        QTest::newRow("kept past the limit") << 0;
    }
    void busyVisitTableIsWaitedFor()
    {
        QFETCH(int, letGoAfterRounds);
        TestDatabase tdb(TestDatabase::FromSqlFile, kOlder);
        db::Connection &c = tdb.conn();
        c.exec("INSERT INTO treat (NUMBER, TREATDETAIL) VALUES ('HN-1', 'ไข้')");
        auto holder = tdb.newConnection();
        holder->begin();
        holder->scalar("SELECT TREATID FROM treat WHERE NUMBER = 'HN-1' FOR UPDATE");
        auto look = tdb.newConnection();
        const auto hasStamp = [&] {
            return look->scalar("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                "AND TABLE_NAME = 'treat' AND COLUMN_NAME = 'STAMP'").toInt() == 1;
        };
        int rounds = 0;
        QStringList told;
        bool marksMeanwhile = false, stampMeanwhile = true;
        db::SchemaWait wait;
        wait.limitSeconds = letGoAfterRounds > 0 ? 30 : 4;
        wait.progress = [&](const QStringList &tables, int) {
            ++rounds;
            told = tables;
            marksMeanwhile = look->scalar("SELECT COUNT(*) FROM information_schema.TABLES WHERE "
                                          "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'commitmark'").toInt() == 1;
            stampMeanwhile = hasStamp();
            if (rounds == letGoAfterRounds)
                holder->rollback();
        };
        QElapsedTimer t;
        t.start();
        const db::SchemaUpgrade result = db::applyStartupColumnAdditions(c, wait);
        const qint64 took = t.elapsed();
        holder->rollback();

        QVERIFY(rounds >= 1);
        QCOMPARE(told.value(0), QStringLiteral("treat"));
        QVERIFY(marksMeanwhile);
        QVERIFY(!stampMeanwhile);
        if (letGoAfterRounds > 0) {
            QCOMPARE(result, db::SchemaUpgrade::Applied);
            QCOMPARE(rounds, letGoAfterRounds);
            QVERIFY(hasStamp());
            QCOMPARE(db::pendingSchemaChanges(c), QStringList());
            return;
        }
        QCOMPARE(result, db::SchemaUpgrade::TableInUse);
        QVERIFY2(took >= wait.limitSeconds * 1000, qPrintable(QString::number(took)));
        QVERIFY2(took < (wait.limitSeconds + db::kSchemaLockWaitSeconds * 3 + 3) * 1000, qPrintable(QString::number(took)));
        QVERIFY(!hasStamp());
        // Only what the visit table kept back is left.
        const QStringList left = db::pendingSchemaChanges(c);
        QVERIFY(!left.isEmpty());
        for (const QString &change : left)
            QVERIFY2(change.contains(QRegularExpression(QStringLiteral("\\btreat\\b"))), qPrintable(change));
        QCOMPARE(c.scalar("SELECT @@SESSION.lock_wait_timeout").toInt(),
                 c.scalar("SELECT @@GLOBAL.lock_wait_timeout").toInt());
    }

    // Every write of a visit or of its order lines gives the visit a new
    // stamp, also one that does not know the stamp (a desk of an older
    // release): a page that read the visit before is then refused. A write
    // that gives its own stamp keeps it, and another visit keeps its own.
    void everyWriteOfAVisitRenewsItsStamp_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("renewed");
        QTest::newRow("note") << "UPDATE treat SET TREATDETAIL = 'บันทึกของเครื่องเก่า' WHERE TREATID = :t" << true;
        QTest::newRow("same note again") << "UPDATE treat SET TREATDETAIL = 'ไข้' WHERE TREATID = :t" << true;
        QTest::newRow("payment") << "UPDATE treat SET FINISH = 1, TOTAL1 = 150 WHERE TREATID = :t" << true;
        QTest::newRow("drug line added")
            << "INSERT INTO sell (TREATID, TYPE, CODE, NAME, QUANTITY, PRICE, PRICETOTAL) "
               "VALUES (:t, 1, 'P1', 'Sara', 2, 1.5, 3)" << true;
        QTest::newRow("usage lines") << "UPDATE sell SET USE1 = 'ครั้งละ 1 เม็ด' WHERE TREATID = :t" << true;
        QTest::newRow("line removed") << "DELETE FROM sell WHERE TREATID = :t" << true;
        QTest::newRow("a stamp of its own") << "UPDATE treat SET TREATDETAIL = 'x', STAMP = 42 WHERE TREATID = :t"
                                            << false;
    }
    void everyWriteOfAVisitRenewsItsStamp()
    {
        QFETCH(QString, sql);
        QFETCH(bool, renewed);
        for (const bool older : {true, false}) {
            auto tdb = older ? std::make_unique<TestDatabase>(TestDatabase::FromSqlFile, kOlder)
                             : std::make_unique<TestDatabase>();
            upgrade(tdb->conn());
            auto desk = tdb->newConnection();   // writes as the older release does
            desk->exec("INSERT INTO treat (NUMBER, TREATDETAIL, STAMP) VALUES ('HN-1', 'ไข้', 7), ('HN-2', 'ไอ', 8)");
            const qint64 t = desk->scalar("SELECT TREATID FROM treat WHERE NUMBER = 'HN-1'").toLongLong();
            desk->exec("INSERT INTO sell (TREATID, TYPE, CODE, NAME, QUANTITY) VALUES (:t, 1, 'P1', 'Sara', 1)",
                       {{":t", t}});
            desk->exec("UPDATE treat SET STAMP = 7 WHERE TREATID = :t", {{":t", t}});
            desk->exec(sql, {{":t", t}});
            const qint64 stamp = desk->scalar("SELECT STAMP FROM treat WHERE TREATID = :t", {{":t", t}}).toLongLong();
            if (renewed) {
                QVERIFY2(stamp != 7 && stamp != 0, older ? "upgraded older database" : "fresh installation");
            } else {
                QCOMPARE(stamp, 42);
            }
            QCOMPARE(desk->scalar("SELECT STAMP FROM treat WHERE NUMBER = 'HN-2'").toLongLong(), 8);
        }
    }

    // An account that may not make a change the desk's writes need (a
    // column, the commit marks, a trigger) leaves the database as it was
    // for that change and the upgrade says it was refused, with the server's
    // reason once; one that may only not add a key is let through.
    void changeTheAccountMayNotMakeIsTold_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("prepare");   // on a current database
        QTest::addColumn<int>("result");
        const QString rows = QStringLiteral("SELECT, INSERT, UPDATE, DELETE");
        // The triggers write the stamp: made without it, they would break
        // every write of an order line.
        QTest::newRow("no right to alter") << rows + ", CREATE, INDEX, TRIGGER, DROP"
            << "DROP TRIGGER treat_stamp_bu; DROP TRIGGER sell_stamp_ai; DROP TRIGGER sell_stamp_au; "
               "DROP TRIGGER sell_stamp_ad; ALTER TABLE treat DROP COLUMN STAMP" << int(db::SchemaUpgrade::Refused);
        QTest::newRow("no right to make tables") << rows + ", ALTER, INDEX, TRIGGER, DROP"
            << "DROP TABLE commitmark" << int(db::SchemaUpgrade::Refused);
        QTest::newRow("no right to make triggers") << rows + ", ALTER, CREATE, INDEX, DROP"
            << "DROP TRIGGER sell_stamp_au" << int(db::SchemaUpgrade::Refused);
        QTest::newRow("no right to add keys") << rows + ", ALTER, CREATE, TRIGGER, DROP"
            << "DROP INDEX ix_treat_credit_treatdate ON treat" << int(db::SchemaUpgrade::Applied);
    }
    void changeTheAccountMayNotMakeIsTold()
    {
        QFETCH(QString, rights);
        QFETCH(QString, prepare);
        QFETCH(int, result);
        TestDatabase tdb;
        upgrade(tdb.conn());
        for (const QString &sql : prepare.split(QLatin1String("; ")))
            tdb.conn().exec(sql);
        const QStringList missing = db::pendingSchemaChanges(tdb.conn());
        QCOMPARE(missing.size(), prepare.count(QLatin1String("; ")) + 1);
        NarrowAccount account(tdb, rights);
        auto desk = account.connect();
        QStringList reasons;
        db::SchemaWait wait;
        wait.refused = [&](const QString &why) { reasons << why; };

        QCOMPARE(int(db::applyStartupColumnAdditions(*desk, wait)), result);

        QCOMPARE(db::pendingSchemaChanges(tdb.conn()), missing);
        // The desks already at work still write a visit and its lines.
        try {
            desk->exec("INSERT INTO treat (NUMBER, TREATDETAIL) VALUES ('HN-1', 'ไข้')");
            const qint64 visit = desk->scalar("SELECT TREATID FROM treat WHERE NUMBER = 'HN-1'").toLongLong();
            desk->exec("INSERT INTO sell (TREATID, TYPE, CODE, QUANTITY) VALUES (:t, 1, 'P1', 1)", {{":t", visit}});
            desk->exec("UPDATE treat SET TREATDETAIL = 'ไอ' WHERE NUMBER = 'HN-1'");
        } catch (const db::DbError &e) {
            QFAIL(qPrintable(e.detail()));
        }
        if (result == int(db::SchemaUpgrade::Refused)) {
            QCOMPARE(reasons.size(), 1);
            QVERIFY2(reasons.first().contains(account.user), qPrintable(reasons.first()));
        } else {
            QCOMPARE(reasons, QStringList());
        }
        // An account with the rights makes it at the next start.
        QCOMPARE(db::applyStartupColumnAdditions(tdb.conn()), db::SchemaUpgrade::Applied);
        QCOMPARE(db::pendingSchemaChanges(tdb.conn()), QStringList());
    }

    // Two desks starting at once on an older database: what the other made
    // first is refused here as already there, which is no refusal. An older
    // program that made part of a table's change (fewer columns) leaves the
    // rest to make.
    void changesAnotherDeskMadeFirstAreNoRefusal_data()
    {
        QTest::addColumn<QString>("otherMade");   // empty: all of it
        QTest::newRow("all of it") << "";
        QTest::newRow("one column of a table's") << "ALTER TABLE patience ADD AddressAumper VARCHAR(100)";
        // The triggers that write it wait for the rest of the table's change.
        QTest::newRow("the visit's stamp") << "ALTER TABLE treat ADD STAMP BIGINT";
    }
    void changesAnotherDeskMadeFirstAreNoRefusal()
    {
        QFETCH(QString, otherMade);
        TestDatabase tdb(TestDatabase::FromSqlFile, kOlder);
        const QStringList changes = db::pendingSchemaChanges(tdb.conn());
        auto other = tdb.newConnection();
        if (otherMade.isEmpty())
            QCOMPARE(db::applyStartupColumnAdditions(*other), db::SchemaUpgrade::Applied);
        else
            other->exec(otherMade);
        QStringList reasons;
        db::SchemaWait wait;
        wait.refused = [&](const QString &why) { reasons << why; };

        QCOMPARE(db::applySchemaChanges(tdb.conn(), changes, wait), db::SchemaUpgrade::Applied);

        QCOMPARE(reasons, QStringList());
        QCOMPARE(db::pendingSchemaChanges(tdb.conn()), QStringList());
    }

    // Card rows of an older database keep only the last four digits and no
    // security code, once: a later start does not touch the table again.
    void cardDataMaskedOnce()
    {
        TestDatabase tdb(TestDatabase::FromSqlFile, kOlder);
        db::Connection &c = tdb.conn();
        const QList<QStringList> rows = {
            {"HN-1", "1234-5678-9012-3456", "123", "XXXX-XXXX-XXXX-3456", ""},
            {"HN-2", "XXXX-XXXX-XXXX-1111", "", "XXXX-XXXX-XXXX-1111", ""},
            {"HN-3", "    -    -    -    ", "999", "", ""},
            {"HN-4", "4111 1111 1111 98", "12", "XXXX-XXXX-XXXX-1198", ""},
            {"HN-5", "", "", "", ""},
        };
        for (const QStringList &r : rows)
            c.exec("INSERT INTO patiencecredit (Number, CardType, CardNumber, expMount, expYear, last3digits) "
                   "VALUES (:n, 'VISA', :c, '01', '2030', :s)",
                   {{":n", r[0]}, {":c", r[1]}, {":s", r[2]}});
        c.exec("INSERT INTO patiencecredit (Number) VALUES ('HN-6')");
        upgrade(c);
        for (const QStringList &r : rows) {
            QCOMPARE(c.scalar("SELECT CardNumber FROM patiencecredit WHERE Number = :n", {{":n", r[0]}}).toString(), r[3]);
            QCOMPARE(c.scalar("SELECT last3digits FROM patiencecredit WHERE Number = :n", {{":n", r[0]}}).toString(), r[4]);
            QCOMPARE(c.scalar("SELECT CONCAT(CardType, expMount, expYear) FROM patiencecredit WHERE Number = :n",
                              {{":n", r[0]}}).toString(), QStringLiteral("VISA012030"));
        }
        QVERIFY(c.scalar("SELECT CardNumber FROM patiencecredit WHERE Number = 'HN-6'").isNull());
        QCOMPARE(db::pendingSchemaChanges(c), QStringList());
        // Done once: the next start reads the schema and leaves the rows alone.
        c.exec("UPDATE patiencecredit SET CardNumber = '1234-5678-9012-0000' WHERE Number = 'HN-5'");
        upgrade(c);
        QCOMPARE(c.scalar("SELECT CardNumber FROM patiencecredit WHERE Number = 'HN-5'").toString(),
                 QStringLiteral("1234-5678-9012-0000"));
    }

    // The register's substance list and the rows of a visit's lines are read
    // through keys, on a fresh database and on an upgraded older one.
    void registerReadsUseItsKeys_data()
    {
        QTest::addColumn<bool>("older");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("key");
        const QString substances = QStringLiteral("select distinct code, bj8drug from bj8");
        const QString ofLines = QStringLiteral("select ID from bj8 where BJ8COVERER = 7");
        QTest::newRow("fresh, substances") << false << substances << "ix_bj8_code_drug";
        QTest::newRow("older, substances") << true << substances << "ix_bj8_code_drug";
        QTest::newRow("older, lines") << true << ofLines << "ix_bj8_coverer";
    }
    void registerReadsUseItsKeys()
    {
        QFETCH(bool, older);
        QFETCH(QString, sql);
        QFETCH(QString, key);
        std::unique_ptr<TestDatabase> tdb = older
            ? std::make_unique<TestDatabase>(TestDatabase::FromSqlFile, kOlder)
            : std::make_unique<TestDatabase>();
        db::Connection &c = tdb->conn();
        upgrade(c);
        for (int i = 0; i < 200; ++i)
            c.exec("INSERT INTO bj8 (BJ8COVERER, CODE, BJ8DRUG) VALUES (:s, :c, :d)",
                   {{":s", i}, {":c", QStringLiteral("D%1").arg(i % 5)}, {":d", QStringLiteral("ยา %1").arg(i % 5)}});
        c.exec("ANALYZE TABLE bj8");
        QSqlQuery q(c.handle());
        QVERIFY(q.exec(QStringLiteral("EXPLAIN ") + sql) && q.next());
        QCOMPARE(q.value(QStringLiteral("key")).toString(), key);
    }

    void freshInstallationHasItsFirstRows()
    {
        TestDatabase tdb;
        db::Connection &c = tdb.conn();
        QCOMPARE(c.scalar("SELECT COUNT(*) FROM maxid").toInt(), 1);
        QCOMPARE(c.scalar("SELECT CONCAT(STEP1, ',', STEP2, ',', RECEIPTID) FROM maxid").toString(),
                 QStringLiteral("0,0,0"));
        QCOMPARE(c.drawCounter("STEP1"), qint64(1));
        QCOMPARE(c.scalar("SELECT COUNT(*) FROM my").toInt(), 1);
        QCOMPARE(c.scalar("SELECT NAME FROM my").toString(), QStringLiteral("คลินิกตัวอย่าง"));
        for (const char *t : {"lab", "other", "state", "usr", "patience", "treat"})
            QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))).toInt(), 0);
    }

    // Thai with stacked marks survives the single-byte columns; a character
    // they cannot hold is refused rather than stored as "?".
    void thaiTextStoredWhole()
    {
        TestDatabase tdb;
        db::Connection &c = tdb.conn();
        const QString name = QStringLiteral("น้ำผึ้ง ฤๅษี ๑๒๓");
        c.exec("INSERT INTO patience (NUMBER, NAMEF) VALUES ('1', :n)", {{":n", name}});
        QCOMPARE(c.scalar("SELECT NAMEF FROM patience WHERE NUMBER = '1'").toString(), name);
        QCOMPARE(c.scalar("SELECT LENGTH(NAMEF) FROM patience WHERE NUMBER = '1'").toInt(), int(name.size()));
        QVERIFY_THROWS_EXCEPTION(db::DbError,
            c.exec("INSERT INTO patience (NUMBER, NAMEF) VALUES ('2', :n)", {{":n", QStringLiteral("李")}}));
    }

    void uniqueKeysRefuseDuplicates_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("log-in name") << "INSERT INTO usr (NAME, FULLNAME) VALUES ('a', 'หมอ ก')"
                                     << "INSERT INTO usr (NAME, FULLNAME) VALUES ('A', 'หมอ ข')";
        QTest::newRow("full name") << "INSERT INTO usr (NAME, FULLNAME) VALUES ('a', 'หมอ ก')"
                                   << "INSERT INTO usr (NAME, FULLNAME) VALUES ('b', 'หมอ ก')";
        QTest::newRow("patient number") << "INSERT INTO patience (NUMBER) VALUES ('HN-1')"
                                        << "INSERT INTO patience (NUMBER) VALUES ('HN-1')";
        QTest::newRow("credit card of a patient")
            << "INSERT INTO patiencecredit (Number) VALUES ('HN-1')"
            << "INSERT INTO patiencecredit (Number) VALUES ('HN-1')";
    }
    void uniqueKeysRefuseDuplicates()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        TestDatabase tdb;
        tdb.conn().exec(first);
        try {
            tdb.conn().exec(second);
            QFAIL("the duplicate was stored");
        } catch (const db::DbError &e) {
            QVERIFY2(e.isDuplicateKey(), qPrintable(e.message()));
        }
    }

    // Keys the program leaves to the server, and the register row as the
    // examination window writes it (numbers arrive as text).
    void serverNumbersAndRegisterRow()
    {
        TestDatabase tdb;
        db::Connection &c = tdb.conn();
        const qint64 a = c.exec("INSERT INTO temp_treat (TREATDATE, RECEIPTTIME, PRINT) VALUES ('2024/01/05', '09:30:00', 'พิมพ์')").lastInsertId;
        const qint64 b = c.exec("INSERT INTO temp_treat (TREATDATE, RECEIPTTIME, PRINT) VALUES ('2024/01/06', '10:00:00', 'พิมพ์')").lastInsertId;
        QVERIFY(a > 0);
        QCOMPARE(b, a + 1);

        const qint64 sell = c.exec("INSERT INTO sell (CODE, TYPE, TREATID) VALUES ('D1', 1, 7)").lastInsertId;
        QVERIFY(sell > 0);
        c.exec("INSERT INTO bj8 (BJ8COVERER, BJ8IN, BJ8DATE, BJ8TIME, CODE, BJ8DRUG, BJ8CODE, BJ8FROM, "
               "BJ8NAME, BJ8AGE, BJ8ADDRESS, BJ8PEOPLEID, UNIT, BJ8OUT, BJ8REMAIN) VALUES "
               "(:cov, :in, :d, :t, 'D1', 'Valium', '0:00:00', 'อย.', 'นายสมชาย  ใจดี', '45', "
               "'1 ถนนสุขุมวิท', '1234567890123', 'เม็ด', :out, :rem)",
               {{":cov", QString::number(sell)}, {":in", "30"}, {":d", "2024/01/05"}, {":t", "09:31:00"},
                {":out", "2.5"}, {":rem", "27.5"}});
        QCOMPARE(c.scalar("SELECT CONCAT(BJ8IN, '/', BJ8OUT, '/', BJ8REMAIN) FROM bj8 WHERE BJ8COVERER = :s",
                          {{":s", sell}}).toString(),
                 QStringLiteral("30/2.5/27.5"));
        QCOMPARE(c.scalar("SELECT BJ8NAME FROM bj8 WHERE BJ8COVERER = :s", {{":s", sell}}).toString(),
                 QStringLiteral("นายสมชาย  ใจดี"));
    }
};

QTEST_MAIN(TestSchemaUpgrade)
#include "tst_schemaupgrade.moc"
