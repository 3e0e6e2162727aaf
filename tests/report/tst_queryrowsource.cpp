// A dataset of the program as the rows of a detail band.
#include "db/query.h"
#include "report/queryrowsource.h"
#include "report/samplelayouts.h"
#include "support/testdb.h"

#include <QtTest/QtTest>

#include <memory>

using namespace report;

// Each test gets a fresh database built from reportrows.sql in init, and cleanup drops it, so the
// rows added by one test never reach another.
class TestQueryRowSource : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;

    void addLine(int type, const QString &name, const QString &detail, qint64 treatId)
    {
        tdb->conn().exec("insert into sell (TYPE, NAME, LABDETAIL, TREATID) values (:t, :n, :d, :id)",
                         {{":t", type}, {":n", name}, {":d", detail}, {":id", treatId}});
    }

private slots:
    void init()
    {
        tdb = std::make_unique<TestDatabase>(TestDatabase::FromSqlFile, "tests/report/reportrows.sql");
    }
    void cleanup() { tdb.reset(); }

    void labSheetPrintsTheLinesOfTheQuery()
    {
        addLine(0, "น้ำตาลในเลือด", "95 mg/dL", 7);
        addLine(1, "พาราเซตามอล", "", 7);        // a drug line: not on the lab sheet
        addLine(0, "ไขมันในเลือด", "ปกติ", 7);
        addLine(0, "ตรวจปัสสาวะ", "ปกติ", 8);     // another visit

        db::Query q(tdb->conn());
        q.setSql("select * from sell where TYPE = :type and TREATID = :id order by SELLID");
        q.bind(":type", 0);
        q.bind(":id", 7);
        QueryRowSource rows(q);
        // The source follows the query's state rather than taking a snapshot: before open it has
        // no rows, and after open the same object reports the selected ones.
        QCOMPARE(rows.rowCount(), 0);            // not open yet
        q.open();
        // Only TYPE 0 rows of visit 7 match: the first and third inserted lines, in SELLID order.
        QCOMPARE(rows.rowCount(), 2);
        QVERIFY(rows.hasField("labdetail"));
        // Field names match regardless of case, and row 1 is the second line in SELLID order.
        QCOMPARE(rows.value(1, "name").toString(), QString("ไขมันในเลือด"));
        QVERIFY(!rows.value(0, "NO_SUCH").isValid());
        // A row index past the end gives an invalid value instead of throwing.
        QVERIFY(!rows.value(2, "NAME").isValid());

        samples::LabSheetLayout sheet;
        sheet.setDataSource(&rows);
        const ReportPages pages = sheet.layOut();
        QStringList names;
        for (const PlacedItem *i : pages.itemsOf("QRDBText2"))
            names << i->text;
        QCOMPARE(names, QStringList({"น้ำตาลในเลือด", "ไขมันในเลือด"}));
        QCOMPARE(pages.itemsOf("QRDBText3").front()->text, QString("95 mg/dL"));

        // Closing the query empties the source again, so a second layOut prints the title band
        // with no detail rows.
        q.close();                               // a closed dataset: the header alone
        const ReportPages empty = sheet.layOut();
        QCOMPARE(empty.pageCount, 1);
        QVERIFY(empty.itemsOf("QRDBText2").empty());
    }
};

QTEST_MAIN(TestQueryRowSource)
#include "tst_queryrowsource.moc"
