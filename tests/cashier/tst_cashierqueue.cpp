#include "cashier/formcashier.h"
#include "cashierseed.h"
#include "db/query.h"
#include "platform/messages.h"
#include "support/modeltester.h"
#include "support/testdb.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QtTest/QtTest>

#include <memory>

// The payment queue: show, count, refresh and the poll's re-read, which keeps
// the row by its exact number and keeps the bill on the queue's patient.
class TestCashierQueue : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    std::unique_ptr<TaFormCashier> desk;
    db::Connection &conn() { return tdb->conn(); }

    QStringList listed()
    {
        QStringList r;
        for (int i = 0; i < desk->Query9->recordCount(); ++i)
            r << desk->Query9->fieldAt(i, "NUMBER").asString();
        return r;
    }
    void waiting(const QString &hn, qint64 th)
    {
        seed::patient(conn(), hn, QStringLiteral("สมชาย%1").arg(hn), QStringLiteral("ใจดี"));
        const qint64 t = seed::visit(conn(), hn, QStringLiteral("นพ.ปรีชา รักษา"), 1, 100);
        seed::line(conn(), t, 1, 1, th * 10.0, 1, QStringLiteral("ยา"));
        seed::queue(conn(), hn, th);
    }

private slots:
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Garuda"), 10)); }
    void init()
    {
        tdb = std::make_unique<TestDatabase>();
        desk = std::make_unique<TaFormCashier>(conn());
        testTableModels(desk.get());
        desk->links.amountsRight = [] { return true; };
    }
    void cleanup()
    {
        desk.reset();
        tdb.reset();
    }

    void showCountsInStoredOrderAndRefreshSortsByQueueNumber()
    {
        waiting("30", 3);
        waiting("10", 1);
        waiting("20", 2);
        desk->FormShow();
        QCOMPARE(desk->LaCountb1->text(), QStringLiteral("รายชื่อคนไข้ที่รอรับยา 3 รายชื่อ"));
        QCOMPARE(listed(), (QStringList{"30", "10", "20"}));
        QCOMPARE(desk->billNumber(), QStringLiteral("30"));
        QCOMPARE(desk->LaNet->text(), QStringLiteral("130.00"));

        desk->Query9->locateExact("NUMBER", "20");
        desk->DBGrid5DblClick();
        desk->SpeedButton186Click();
        QCOMPARE(listed(), (QStringList{"10", "20", "30"}));
        QCOMPARE(desk->currentNumber(), QStringLiteral("20"));
        QCOMPARE(desk->billNumber(), QStringLiteral("20"));
    }

    void emptyQueue()
    {
        desk->FormShow();
        QCOMPARE(desk->LaCountb1->text(), QStringLiteral("รายชื่อคนไข้ที่รอรับยา 0 รายชื่อ"));
        QCOMPARE(desk->billNumber(), QString());
        QCOMPARE(desk->LaNet->text(), QStringLiteral("0.00"));
        QCOMPARE(desk->LaCredit1->text(), QString());
    }

    // The poll re-reads the queue: the row stays on the exact number; when
    // that patient has gone the bill follows the new current row.
    void pollKeepsRowByExactNumber_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("gone");       // removed by another desk before the poll
        QTest::addColumn<QString>("added");      // queued by the doctor before the poll
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("billReloaded");
        QTest::newRow("12 gone, 123 waits: not a prefix match") << "12" << "12" << "" << "123" << true;
        QTest::newRow("stays on 123 when 12 goes") << "123" << "12" << "" << "123" << false;
        QTest::newRow("a newcomer does not move the row") << "123" << "" << "9" << "123" << false;
        QTest::newRow("last patient gone: empty bill") << "123" << "123,12" << "" << "" << true;
    }
    void pollKeepsRowByExactNumber()
    {
        QFETCH(QString, current);
        QFETCH(QString, gone);
        QFETCH(QString, added);
        QFETCH(QString, after);
        QFETCH(bool, billReloaded);
        waiting("12", 1);
        waiting("123", 2);
        desk->FormShow();
        desk->SpeedButton186Click();
        QVERIFY(desk->Query9->locateExact("NUMBER", current));
        desk->DBGrid5DblClick();
        desk->LaCashClick();
        QVERIFY(desk->EdCash->isVisibleTo(desk.get()));

        for (const QString &hn : gone.split(',', Qt::SkipEmptyParts))
            conn().exec("delete from patience2 where NUMBER = :n", {{":n", hn}});
        if (!added.isEmpty())
            waiting(added, 9);
        desk->requeryQueue();

        QCOMPARE(desk->currentNumber(), after);
        QCOMPARE(desk->billNumber(), after);
        // An open cash entry belongs to the bill: it closes only with it.
        QCOMPARE(desk->EdCash->isVisibleTo(desk.get()), !billReloaded);
        QCOMPARE(desk->LaCountb1->text(),
                 QStringLiteral("รายชื่อคนไข้ที่รอรับยา %1 รายชื่อ").arg(desk->Query9->recordCount()));
    }

    void pollDoesNothingBeforeTheQueueIsOpen()
    {
        waiting("12", 1);
        desk->requeryQueue();
        QVERIFY(!desk->Query9->isOpen());
        QCOMPARE(desk->billNumber(), QString());
    }
};

QTEST_MAIN(TestCashierQueue)
#include "tst_cashierqueue.moc"
