#include "cashier/formcashier.h"
#include "cashierseed.h"
#include "platform/messages.h"
#include "support/testdb.h"
#include "support/thaitext.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QtTest>

#include <memory>

// The large display over the bill once the cash is taken: how the cashier
// closes it from the keyboard, and what stands after.
class TestPaymentDisplay : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    std::unique_ptr<TaFormCashier> desk;
    std::unique_ptr<MessageSpy> spy;

    db::Connection &conn() { return tdb->conn(); }

    // Page Down, the cash, Enter: the display shows.
    void takeCash(const QString &cash)
    {
        desk->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(desk.get()));
        desk->EdDiscount->setFocus();
        QTest::keyClick(desk.get(), Qt::Key_PageDown);
        QVERIFY(desk->EdCash->isVisible());
        typeText(desk->EdCash, cash);
        QTest::keyClick(desk->EdCash, Qt::Key_Return);
        QVERIFY(desk->PaBig->isVisible());
    }
    qint64 booked() { return conn().scalar("select count(*) from sell_person").toLongLong(); }

private slots:
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Garuda"), 10)); }
    void init()
    {
        tdb = std::make_unique<TestDatabase>();
        spy = std::make_unique<MessageSpy>(true);
        const QString doctor = QStringLiteral("นพ.ปรีชา รักษา");
        seed::session(conn(), doctor);
        seed::patient(conn(), "1001", QStringLiteral("สมชาย"), QStringLiteral("ใจดี"));
        const qint64 visit = seed::visit(conn(), "1001", doctor, 1, 100);
        seed::line(conn(), visit, 1, 2, 12.25, 5, QStringLiteral("พาราเซตามอล"));
        seed::queue(conn(), "1001", 1, doctor);
        desk = std::make_unique<TaFormCashier>(conn());
        desk->links.amountsRight = [] { return true; };
        desk->resize(1366, 768);
        desk->show();
    }
    void cleanup()
    {
        desk.reset();
        spy.reset();
        tdb.reset();
    }

    // Escape closes the display as its close button does, from the paid
    // button that has the focus or from the close button: the cash taken stands
    // and the paid button still books it.
    void escapeClosesTheDisplay_data()
    {
        QTest::addColumn<bool>("fromButton");
        QTest::newRow("paid button") << false;
        QTest::newRow("close button") << true;
    }
    void escapeClosesTheDisplay()
    {
        QFETCH(bool, fromButton);
        takeCash("200");
        QWidget *focus = desk->SpeedButton24;
        if (fromButton) {
            focus = desk->PaBigx;
            focus->setFocus();
        }
        QVERIFY(focus->hasFocus());
        QTest::keyClick(focus, Qt::Key_Escape);
        QVERIFY(!desk->PaBig->isVisible());
        QVERIFY(desk->isVisible());
        QCOMPARE(desk->LaCash->text(), QStringLiteral("200.00"));
        QCOMPARE(desk->LaChange->text(), QStringLiteral("75.50"));
        QCOMPARE(booked(), qint64(0));
        desk->SpeedButton24->click();
        QCOMPARE(booked(), qint64(1));
        QVERIFY(spy->texts().isEmpty());
    }
};

QTEST_MAIN(TestPaymentDisplay)
#include "tst_paymentdisplay.moc"
