// The cashier's bill across an outage of the server: the workstation's
// polling doctor's window and the cashier's window share one connection,
// here through a relay that a test takes away and brings back.
#include "cashier/cashierrules.h"
#include "cashier/formcashier.h"
#include "cashierseed.h"
#include "common/numbers.h"
#include "examination/formdoctor.h"
#include "platform/handler.h"
#include "platform/messages.h"
#include "platform/timer.h"
#include "session/session.h"
#include "support/serverrelay.h"
#include "support/testdb.h"
#include "support/thaitext.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {
const QString kMe = QStringLiteral("นพ.ปรีชา รักษา");
}

class TestCashierOutage : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_tdb;
    std::unique_ptr<ServerRelay> m_relay;
    std::unique_ptr<db::Connection> m_conn;
    std::unique_ptr<TaFormCashier> m_cashier;
    std::unique_ptr<TaFormDoctor> m_doctor;
    qint64 m_visit = 0;
    qint64 m_user = 0;

    db::Connection &other() { return m_tdb->conn(); }   // straight to the server
    void poll() { QMetaObject::invokeMethod(m_doctor->Timer1, "timeout", Qt::DirectConnection); }
    QString stored(const QString &sql) { return other().scalar(sql, {{":t", m_visit}}).toString(); }

    // What the page shows of the bill: fee / discount / net.
    QString shown() const
    {
        return m_cashier->Panel54->text() + " / " + m_cashier->EdDiscount->text() + " / "
               + m_cashier->LaNet->text();
    }

private slots:
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Garuda"), 10)); }
    void init()
    {
        m_tdb = std::make_unique<TestDatabase>();
        m_relay = std::make_unique<ServerRelay>();
        m_conn = std::make_unique<db::Connection>(QStringLiteral("relayed"));
        m_conn->setTarget(m_relay->target(*m_tdb));
        db::Timeouts quick;
        quick.connect = quick.reconnect = quick.read = quick.write = 3;
        m_conn->setTimeouts(quick);
        m_conn->connect();
        seed::session(other(), kMe);
        m_user = other().exec("insert into usr (NAME, ADMIN, FULLNAME) values ('cashier', '1111111111111111', 'แคชเชียร์')")
                     .lastInsertId;
        seed::patient(other(), "10", QStringLiteral("สมชาย"), QStringLiteral("ใจดี"));
        m_visit = seed::visit(other(), "10", kMe, 1, 100);   // items 25.00 + fee 100.00
        seed::line(other(), m_visit, 1, 1, 25.0, 1, QStringLiteral("ยา"));
        seed::queue(other(), "10", 1, kMe);
        m_cashier = std::make_unique<TaFormCashier>(*m_conn);
        // As the program links it: the right is read from the user's row
        // at every change of an amount.
        m_cashier->links.amountsRight = [this] {
            return session::rightsOfUser(*m_conn, m_user).cashierAmounts;
        };
        m_doctor = std::make_unique<TaFormDoctor>(nullptr, m_conn.get());
        m_doctor->links.fullName = [] { return kMe; };
        m_doctor->links.eyeVariant = [] { return false; };
        // As the program links it: the cashier's queue read for the cashier's
        // window, its failures told there.
        m_doctor->links.reloadCashierQueue = [this] {
            guarded(m_cashier.get(), [this] { m_cashier->requeryQueue(); });
        };
        m_cashier->resize(1366, 768);
        m_cashier->show();
        QVERIFY(QTest::qWaitForWindowActive(m_cashier.get()));
        QCOMPARE(shown(), QStringLiteral("100.00 / 0.00 / 125.00"));
    }
    void cleanup()
    {
        m_doctor.reset();
        m_cashier.reset();
        m_conn.reset();
        m_relay.reset();
        m_tdb.reset();
    }

    // The cashier types a discount and a fee, the server away after a poll
    // met it or there all along. Whatever could not be checked or stored
    // goes back to what is stored, and the cashier is told, once: by the
    // outage's box when it is still to come, else by a box of its own when
    // the value is dropped; the fee, discount and net on screen are then
    // what the payment books, also once the server is back.
    void billShownIsBilled_data()
    {
        QTest::addColumn<QString>("how");           // the server taken away: "hung", "refused"; "": not
        QTest::addColumn<bool>("rightRead");        // the amounts right read from the server, or held
        QTest::addColumn<QStringList>("steps");     // "away", "discount x", "fee x"
        QTest::addColumn<QString>("told");          // the last box ends so; "": the outage's box alone
        QTest::addColumn<int>("boxes");             // boxes in all
        QTest::addColumn<QString>("page");          // fee / discount / net afterwards
        QTest::addColumn<QString>("booked");        // treat TOTAL2/DISCOUNT and sell_person NET
        for (const char *how : {"hung", "refused"}) {
            QTest::addRow("discount typed after the poll's box, host %s", how)
                << how << true << QStringList{"away", "discount 45"} << cashier::kAmountsUncheckedMessage << 2
                << "100.00 / 0.00 / 125.00" << "100.00/0.00/125.00";
            QTest::addRow("discount typed twice after the poll's box, host %s", how)
                << how << true << QStringList{"away", "discount 45", "discount 6"}
                << cashier::kAmountsUncheckedMessage << 2 << "100.00 / 0.00 / 125.00" << "100.00/0.00/125.00";
            QTest::addRow("fee clicked after the poll's box, host %s", how)
                << how << true << QStringList{"discount 45", "away", "fee 7"} << cashier::kAmountsUncheckedMessage
                << 2 << "100.00 / 45 / 80.00" << "100.00/45.00/80.00";
            QTest::addRow("discount typed, host %s all along", how)
                << how << true << QStringList{"gone", "discount 45"} << cashier::kAmountsUncheckedMessage << 1
                << "100.00 / 0.00 / 125.00" << "100.00/0.00/125.00";
        }
        QTest::newRow("fee typed after the poll's box, right held")
            << "hung" << false << QStringList{"discount 45", "away", "fee 7"} << cashier::kFeeNotStoredMessage << 2
            << "100.00 / 45 / 80.00" << "100.00/45.00/80.00";
        QTest::newRow("fee typed, host hung all along, right held")
            << "hung" << false << QStringList{"discount 45", "gone", "fee 7"} << cashier::kFeeNotStoredMessage << 1
            << "100.00 / 45 / 80.00" << "100.00/45.00/80.00";
        QTest::newRow("fee taken below the discount")
            << "" << true << QStringList{"discount 45", "fee 7"} << cashier::kDiscountAboveTotalMessage << 1
            << "7.00 / 0.00 / 32.00" << "7.00/0.00/32.00";
    }
    void billShownIsBilled()
    {
        QFETCH(QString, how);
        QFETCH(bool, rightRead);
        QFETCH(QStringList, steps);
        QFETCH(QString, told);
        QFETCH(int, boxes);
        QFETCH(QString, page);
        QFETCH(QString, booked);
        if (!rightRead)
            m_cashier->links.amountsRight = [] { return true; };
        MessageSpy spy;
        for (const QString &step : steps) {
            const QString arg = step.section(' ', 1);
            if (step == "away") {
                m_relay->takeAway(how);
                poll();
                QCOMPARE(spy.shown().size(), 1);   // the poll's box
            } else if (step == "gone") {
                m_relay->takeAway(how);
            } else if (step.startsWith("discount")) {
                m_cashier->EdDiscount->setFocus();
                m_cashier->EdDiscount->selectAll();
                typeText(m_cashier->EdDiscount, arg);
            } else {
                m_cashier->Panel54->click();
                if (m_cashier->EdTotal2->isVisible())
                    typeText(m_cashier->EdTotal2, arg);
                if (m_cashier->EdTotal2->isVisible())
                    QTest::keyClick(m_cashier->EdTotal2, Qt::Key_Return);
            }
        }
        if (!told.isEmpty()) {
            QVERIFY(!spy.texts().isEmpty());
            QVERIFY2(spy.texts().last().endsWith(told), qPrintable(spy.texts().last()));
        }
        // One box for one outage, and one for a value dropped after it.
        QVERIFY2(spy.shown().size() == boxes, qPrintable(spy.texts().join('|')));
        QVERIFY(!m_cashier->EdTotal2->isVisible());
        QCOMPARE(shown(), page);
        if (!how.isEmpty()) {
            QVERIFY(m_relay->bringBack(*m_conn));
            poll();
            QCOMPARE(shown(), page);
        }
        // The row holds the fee shown.
        QCOMPARE(stored("select concat(cast(TOTAL2 as decimal(12, 2))) from treat where TREATID = :t"), page.section(" / ", 0, 0));

        QVERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
        QVERIFY(m_cashier->EdCash->isVisible());
        typeText(m_cashier->EdCash, "500\r");
        QVERIFY(m_cashier->PaBig->isVisible());
        QCOMPARE(m_cashier->PaNet->text(), page.section(" / ", 2));
        QTest::keyClick(m_cashier->SpeedButton24, Qt::Key_Return);
        QCOMPARE(spy.shown().size(), boxes);
        QCOMPARE(stored("select concat_ws('/', cast(t.TOTAL2 as decimal(12, 2)), cast(t.DISCOUNT as decimal(12, 2)), "
                        "cast(p.NET as decimal(12, 2))) from treat t "
                        "join sell_person p on p.TREATID = t.TREATID where t.TREATID = :t and t.FINISH = 1"),
                 booked);
    }

    // The fee box is open and a key comes up in it that changed nothing: the
    // release of the Enter that closed the outage's box, an arrow. Nothing
    // is checked or written: no second box for the outage, and the visit's
    // stamp stays, so no other desk's page is refused over it.
    void keyThatChangesNoFeeWritesNothing_data()
    {
        QTest::addColumn<QString>("how");   // the server taken away after the poll: "hung", "refused"; "": not
        QTest::addColumn<int>("key");
        QTest::newRow("Enter's release after the poll's box, host hung") << "hung" << int(Qt::Key_Return);
        QTest::newRow("Enter's release after the poll's box, host refused") << "refused" << int(Qt::Key_Return);
        QTest::newRow("arrow, server there") << "" << int(Qt::Key_Left);
    }
    void keyThatChangesNoFeeWritesNothing()
    {
        QFETCH(QString, how);
        QFETCH(int, key);
        const QString stampSql = QStringLiteral("select STAMP from treat where TREATID = :t");
        const QString stamp = stored(stampSql);
        m_cashier->Panel54->click();
        QVERIFY(m_cashier->EdTotal2->isVisible());
        const QString opened = m_cashier->EdTotal2->text();
        MessageSpy spy;
        const int boxes = how.isEmpty() ? 0 : 1;
        if (!how.isEmpty()) {
            m_relay->takeAway(how);
            poll();
            QCOMPARE(spy.shown().size(), 1);   // the poll's box
        }
        m_cashier->EdTotal2->setFocus();
        QTest::keyRelease(m_cashier->EdTotal2, Qt::Key(key));
        QVERIFY2(spy.shown().size() == boxes, qPrintable(spy.texts().join('|')));
        QVERIFY(m_cashier->EdTotal2->isVisible());
        QCOMPARE(m_cashier->EdTotal2->text(), opened);
        if (!how.isEmpty())
            QVERIFY(m_relay->bringBack(*m_conn));
        QCOMPARE(stored(stampSql), stamp);
        QCOMPARE(stored("select concat(cast(TOTAL2 as decimal(12, 2))) from treat where TREATID = :t"),
                 QStringLiteral("100.00"));
    }
};

QTEST_MAIN(TestCashierOutage)
#include "tst_cashieroutage.moc"
