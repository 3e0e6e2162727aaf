#include "db/connection.h"
#include "visit/orderlines.h"
#include "reception/examroom.h"
#include "support/testdb.h"

#include <QtTest/QtTest>

namespace {

const orders::LineAuthor kAuthor{99, QStringLiteral("หมอวิภา")};

// A patient with an older (paid) visit and a newest visit carrying lines of
// every kind, queued for two doctors.
struct Clinic
{
    TestDatabase tdb;
    qint64 drug = 0, older = 0, newest = 0, olderLine = 0, drugLineA = 0, drugLineB = 0;

    explicit Clinic(int newestFinish = 0)
    {
        auto &c = tdb.conn();
        c.exec("insert into patience (NUMBER, NAMEF) values ('HN-12', 'สมชาย'), ('HN-123', 'สมหญิง')");
        c.exec("insert into lab (NAME, PRICE) values ('CBC', 150)");
        c.exec("insert into other (NAME, PRICE) values ('ทำแผล', 100)");
        drug = c.exec("insert into drug (NAMECHEM, NUM, PRICE) values ('Valium', 100, 5)").lastInsertId;
        older = c.exec("insert into treat (NUMBER, FINISH) values ('HN-12', 1)").lastInsertId;
        olderLine = orders::addDrugLine(c, older, drug, 10, kAuthor);
        newest = c.exec("insert into treat (NUMBER, FINISH) values ('HN-12', :f)", {{":f", newestFinish}})
                     .lastInsertId;
        drugLineA = orders::addDrugLine(c, newest, drug, 3, kAuthor);
        drugLineB = orders::addDrugLine(c, newest, drug, 4, kAuthor);
        orders::addPriceListLine(c, newest, orders::LineType::Lab, "CBC", kAuthor);
        orders::addPriceListLine(c, newest, orders::LineType::Other, "ทำแผล", kAuthor);
        for (qint64 line : {olderLine, drugLineA})
            c.exec("insert into bj8 (BJ8COVERER, BJ8DRUG) values (:s, 'Valium')", {{":s", line}});
        c.exec("insert into patience1 (NUMBER, DOCTORNAME, TH) values ('HN-12', 'หมอวิภา', 1), "
               "('HN-12', 'ไม่ระบุชื่อแพทย์', 2), ('HN-123', 'หมอวิภา', 3)");
    }
    db::Connection &c() { return tdb.conn(); }
    int count(const char *sql, const db::Params &p = {}) { return c().scalar(QLatin1String(sql), p).toInt(); }
    qint64 stock() { return c().scalar("select NUM from drug where I = :i", {{":i", drug}}).toLongLong(); }
};

} // namespace

class TestExamRoom : public QObject
{
    Q_OBJECT

private slots:
    void undoesTheNewestVisit()
    {
        Clinic k;
        QCOMPARE(k.stock(), qint64(83));

        removeFromExaminationRoom(k.c(), "HN-12");

        // Both drug lines of the visit go back to stock; the older visit keeps its 10.
        QCOMPARE(k.stock(), qint64(90));
        QCOMPARE(k.count("select count(*) from treat where TREATID = :t", {{":t", k.newest}}), 0);
        QCOMPARE(k.count("select count(*) from sell where TREATID = :t", {{":t", k.newest}}), 0);
        QCOMPARE(k.count("select count(*) from bj8 where BJ8COVERER = :s", {{":s", k.drugLineA}}), 0);
        // The older visit, its line and its register row stay.
        QCOMPARE(k.count("select count(*) from treat where TREATID = :t", {{":t", k.older}}), 1);
        QCOMPARE(k.count("select count(*) from sell where TREATID = :t", {{":t", k.older}}), 1);
        QCOMPARE(k.count("select count(*) from bj8 where BJ8COVERER = :s", {{":s", k.olderLine}}), 1);
        // Every queue row of the patient goes; "HN-123" is another patient.
        QCOMPARE(k.count("select count(*) from patience1 where NUMBER = 'HN-12'"), 0);
        QCOMPARE(k.count("select count(*) from patience1 where NUMBER = 'HN-123'"), 1);
        QCOMPARE(k.c().transactionDepth(), 0);
    }

    void paidVisitIsNeverUndone()
    {
        Clinic k(1);
        removeFromExaminationRoom(k.c(), "HN-12");
        QCOMPARE(k.stock(), qint64(83));
        QCOMPARE(k.count("select count(*) from treat where NUMBER = 'HN-12'"), 2);
        QCOMPARE(k.count("select count(*) from sell"), 5);
        QCOMPARE(k.count("select count(*) from bj8"), 2);
        QCOMPARE(k.count("select count(*) from patience1 where NUMBER = 'HN-12'"), 0);
    }

    // Nothing to undo, or nobody to take out: only what is there goes.
    void leavesOthersAlone_data()
    {
        QTest::addColumn<QString>("hn");
        QTest::addColumn<int>("queueLeft");
        QTest::addColumn<int>("visitsLeft");
        QTest::newRow("patient without a visit") << "HN-123" << 2 << 4;
        QTest::newRow("no patient picked") << "" << 3 << 4;
        QTest::newRow("patient not queued") << "HN-9" << 3 << 4;
    }
    void leavesOthersAlone()
    {
        QFETCH(QString, hn);
        QFETCH(int, queueLeft);
        QFETCH(int, visitsLeft);
        Clinic k;
        // A visit with an empty number or of an unqueued patient must stay.
        k.c().exec("insert into treat (NUMBER, FINISH) values ('', 0)");
        k.c().exec("insert into treat (NUMBER, FINISH) values ('HN-9', 0)");
        removeFromExaminationRoom(k.c(), hn);
        QCOMPARE(k.count("select count(*) from patience1"), queueLeft);
        QCOMPARE(k.count("select count(*) from treat"), visitsLeft);
        QCOMPARE(k.count("select count(*) from sell"), 5);
        QCOMPARE(k.stock(), qint64(83));
    }

    // An out-of-date waiting list may still show a patient whom the doctor
    // has sent to the cashier meanwhile: that visit stays.
    void patientAlreadyWithTheCashier()
    {
        Clinic k;
        k.c().exec("delete from patience1 where NUMBER = 'HN-12'");
        k.c().exec("insert into patience2 (NUMBER, TH) values ('HN-12', 1)");
        removeFromExaminationRoom(k.c(), "HN-12");
        QCOMPARE(k.count("select count(*) from treat where NUMBER = 'HN-12'"), 2);
        QCOMPARE(k.count("select count(*) from sell"), 5);
        QCOMPARE(k.stock(), qint64(83));
    }

    // Another desk dispensing a psychotropic drug holds its register row in an
    // open transaction: taking a patient out reads only this visit's register
    // rows, so it neither waits for that desk nor holds it up.
    void registerRowsOfOtherDesksAreNotTouched()
    {
        Clinic k;
        const qint64 otherVisit = k.c().exec("insert into treat (NUMBER) values ('HN-123')").lastInsertId;
        const qint64 otherLine = orders::addDrugLine(k.c(), otherVisit, k.drug, 1, kAuthor);
        const qint64 otherRow = k.c().exec("insert into bj8 (BJ8COVERER, BJ8DRUG) values (:s, 'Valium')",
                                           {{":s", otherLine}}).lastInsertId;
        auto desk = k.tdb.newConnection();
        db::Transaction held(*desk);
        desk->exec("update bj8 set BJ8OUT = 1 where ID = :id", {{":id", otherRow}});

        k.c().exec("set session innodb_lock_wait_timeout = 1");
        removeFromExaminationRoom(k.c(), "HN-12");
        QCOMPARE(k.c().retriedTransactions(), 0);
        QCOMPARE(k.count("select count(*) from bj8 where BJ8COVERER = :s", {{":s", k.drugLineA}}), 0);
        held.commit();
        QCOMPARE(k.count("select count(*) from bj8"), 2);
        QCOMPARE(k.count("select BJ8OUT from bj8 where ID = :id", {{":id", otherRow}}), 1);
    }

    // All or nothing: a failure at the last step leaves stock, lines and
    // visit as they were.
    void failureChangesNothing()
    {
        Clinic k;
        k.c().exec("create trigger no_queue_delete before delete on patience1 for each row "
                   "signal sqlstate '45000' set message_text = 'refused'");
        QVERIFY_THROWS_EXCEPTION(db::DbError, removeFromExaminationRoom(k.c(), "HN-12"));
        QCOMPARE(k.stock(), qint64(83));
        QCOMPARE(k.count("select count(*) from treat where NUMBER = 'HN-12'"), 2);
        QCOMPARE(k.count("select count(*) from sell"), 5);
        QCOMPARE(k.count("select count(*) from bj8"), 2);
        QCOMPARE(k.count("select count(*) from patience1 where NUMBER = 'HN-12'"), 2);
        QCOMPARE(k.c().transactionDepth(), 0);
    }
};

QTEST_GUILESS_MAIN(TestExamRoom)
#include "tst_examroom.moc"
