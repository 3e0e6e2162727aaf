#include "common/numbers.h"
#include "income/formlogin.h"
#include "income/takingsgrid.h"
#include "support/modeltester.h"
#include "support/testdb.h"

#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

const QDate kToday(2026, 3, 15);
constexpr int kVisits = 3000;

// Index and table rows the server has walked for this connection so far
// (the status read itself walks the same few rows each time).
qint64 rowsWalked(db::Connection &c)
{
    return c.scalar("select sum(VARIABLE_VALUE) from information_schema.SESSION_STATUS where VARIABLE_NAME in"
                    " ('HANDLER_READ_NEXT', 'HANDLER_READ_PREV', 'HANDLER_READ_RND_NEXT')")
        .toLongLong();
}

} // namespace

// The income grids over a clinic's history: a list shows its count and
// total at once and reads only the rows on screen.
class TestTakingsPages : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> tdb;

private slots:
    void initTestCase()
    {
        tdb = std::make_unique<TestDatabase>();
        db::Connection &c = tdb->conn();
        c.exec("insert into patience (NUMBER, NAMET, NAMEF, NAMEL, SOCSECMONEY) select concat('HN', seq), 'นาย',"
               " concat('ชื่อ', seq), 'นามสกุล', seq mod 1000 from seq_1_to_500");
        const QString day = "date_add('2016-01-01', interval (seq * 7919) mod 3700 day)";
        c.exec("insert into login (LOGINNAME, LOGINDATE, NET) select 'ก', " + day + ", seq / 4 from seq_1_to_"
               + QString::number(kVisits));
        c.exec("insert into sell_person (NUMBER, LOGINDATE, NET) select concat('HN', seq mod 500 + 1), " + day
               + ", seq / 4 from seq_1_to_" + QString::number(kVisits));
        c.exec("insert into treat (NUMBER, TREATDATE, CREDIT, TOTAL1, DISCOUNT) select concat('HN', seq mod 500 + 1),"
               " " + day + ", 1 + seq mod 4, seq / 4, 0.25 from seq_1_to_" + QString::number(4 * kVisits));
    }
    void cleanupTestCase() { tdb.reset(); }

    void allDaysReadsOnePage_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("all");       // the "all" option
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("firstButton");
        QTest::addColumn<QString>("lastButton");
        QTest::addColumn<QString>("totalLabel");
        QTest::addColumn<QString>("count");     // the rows the list should count
        QTest::addColumn<QString>("total");     // their total in baht, by the server
        QTest::newRow("staff sessions") << 0 << "RaCondition09" << "SpeedButton35" << "Query7d" << "SpFirstad" << "SpLastad"
                                        << "LaSumNet1" << "select count(*) from login"
                                        << "select sum(cast(NET as decimal(21,2))) from login";
        QTest::newRow("paid visits") << 1 << "Ra3" << "SpeedButton204" << "Qsell_person2" << "SpFirst1" << "SpLast1" << "LaSumNet4"
                                     << "select count(*) from sell_person" << "select sum(NET) from sell_person";
        QTest::newRow("social security")
            << 2 << "RaCondition091" << "SpeedButton136" << "Query40" << "SpFirstad1" << "SpLastad1" << "LaSumNet2"
            << "select count(*) from treat where CREDIT = 2"
            << "select sum(SOCSECMONEY) from treat join patience using (NUMBER) where CREDIT = 2";
        QTest::newRow("30-baht") << 3 << "RaCondition092" << "SpeedButton139" << "Query41" << "SpFirstad2" << "SpLastad2"
                                 << "LaSumNet3" << "select count(*) from treat where CREDIT = 3"
                                 << "select 30 * count(*) from treat where CREDIT = 3";
        QTest::newRow("credit cards") << 4 << "rbAll" << "SpeedButton1" << "qry" << "SpeedButton4" << "SpeedButton7" << "LaSumNet5"
                                      << "select count(*) from treat where CREDIT = 4"
                                      << "select sum(TOTAL1 - DISCOUNT) from treat where CREDIT = 4";
    }
    void allDaysReadsOnePage()
    {
        QFETCH(int, tab);
        QFETCH(QString, all);
        QFETCH(QString, search);
        QFETCH(QString, list);
        QFETCH(QString, firstButton);
        QFETCH(QString, lastButton);
        QFETCH(QString, totalLabel);
        QFETCH(QString, count);
        QFETCH(QString, total);
        db::Connection &c = tdb->conn();
        TaFormLogin w(nullptr, &c);
        w.today = [] { return kToday; };
        w.resize(1366, 740);
        testTableModels(&w);
        w.show();
        w.PageControl18->setCurrentIndex(tab);
        w.findChild<QRadioButton *>(all)->setChecked(true);
        w.findChild<QToolButton *>(search)->click();

        // The first screen shows the rows at the list's end before the
        // whole period is counted; the total follows.
        auto *rows = w.findChild<TakingsRows *>(list);
        QVERIFY(rows);
        const int pageRows = db::PagedModel::kDefaultPageRows;
        const QString key = rows->list().keyField;
        const bool atEnd = tab != 3;   // the 30-baht tab stands on its first row
        QVERIFY(!rows->isCounted());
        QCOMPARE(rows->recordCount(), pageRows);
        QCOMPARE(rows->recNo(), atEnd ? pageRows - 1 : 0);
        QCOMPARE(w.findChild<QLabel *>(totalLabel)->text(), QStringLiteral("กำลังรวม…"));
        const QVariant standing = rows->field(key).value();

        QTRY_VERIFY(rows->isCounted());
        QCOMPARE(rows->recordCount(), c.scalar(count).toInt());
        QVERIFY(rows->recordCount() > 2 * pageRows);
        QCOMPARE(w.findChild<QLabel *>(totalLabel)->text(), takings::totalText(satangFromValue(c.scalar(total))));
        // The same row under the cursor, now at its place in the whole list.
        QCOMPARE(rows->recNo(), atEnd ? rows->recordCount() - 1 : 0);
        QCOMPARE(rows->field(key).value(), standing);
        // The first page, and the pages at the end read again by their
        // places once counted.
        QVERIFY2(rows->rows().rowsRead() <= 3 * pageRows, "the first screen reads a few pages");

        // Back to the first row with only the middle of the list kept, then
        // to the last row: the server does not pass over the rows between.
        w.findChild<QToolButton *>(firstButton)->click();
        rows->rows().setPagesKept(2);
        rows->fieldAt(rows->recordCount() / 2, key);
        rows->fieldAt(rows->recordCount() / 2 + pageRows, key);
        QCoreApplication::processEvents();
        const qint64 read = rows->rows().rowsRead();
        const qint64 walked = rowsWalked(c);
        const qint64 statusWalk = rowsWalked(c) - walked;
        const qint64 before = rowsWalked(c);
        w.findChild<QToolButton *>(lastButton)->click();
        QCoreApplication::processEvents();
        QCOMPARE(rows->recNo(), rows->recordCount() - 1);
        QVERIFY(!rows->field(key).isNull());
        QVERIFY2(rows->rows().rowsRead() - read <= 2 * pageRows, "only the pages at the end are read");
        QVERIFY2(rowsWalked(c) - before - statusWalk <= 4 * pageRows,
                 qPrintable(QStringLiteral("the server walked %1 rows").arg(rowsWalked(c) - before - statusWalk)));

        // The same search again stands on the same row; at the list's end
        // it need not wait for the count to find it.
        const QVariant last = rows->field(key).value();
        w.findChild<QToolButton *>(search)->click();
        QCOMPARE(rows->isCounted(), !atEnd);
        QCOMPARE(rows->field(key).value(), last);
        QTRY_VERIFY(rows->isCounted());
        QCOMPARE(rows->recNo(), rows->recordCount() - 1);
    }
};

QTEST_MAIN(TestTakingsPages)
#include "tst_takingspages.moc"
