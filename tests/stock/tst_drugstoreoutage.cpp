// The drug-stock window while the server is out of reach, stopped or hung:
// one box for the outage however many steps meet it, none after a box's OK
// without a step of the user, and the list keeps highlighting the drug the
// editor shows.
#include "db/query.h"
#include "platform/inputgate.h"
#include "platform/messages.h"
#include "stock/drugeditorpage.h"
#include "stock/formdrugstore.h"
#include "support/commitcut.h"
#include "support/serverrelay.h"
#include "support/testdb.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include <chrono>
#include <initializer_list>
#include <thread>

namespace {

// The window system's clock runs on a base of its own.
constexpr qint64 kWindowSystemClock = 456789;

QKeyEvent *typedDigit(int digit)
{
    auto *k = new QKeyEvent(QEvent::KeyPress, Qt::Key_0 + digit, Qt::NoModifier, QString::number(digit));
    k->setTimestamp(ulong(quint32(platform::inputClockMs() + kWindowSystemClock)));
    return k;
}

// A desk of its own that reaches a fresh database through the relay, each
// drug of `codes` in stock 8.
struct RelayedDesk
{
    enum Timeouts { DefaultTimeouts, QuickTimeouts };

    TestDatabase tdb;
    ServerRelay relay;
    db::Connection desk{QStringLiteral("desk")};

    RelayedDesk(std::initializer_list<const char *> codes, Timeouts timeouts)
    {
        for (const char *code : codes)
            tdb.conn().exec("insert into drug (CODE, NAMETRADE, NAMECHEM, UNIT, NUM) values (:c, :c, :c, 'เม็ด', 8)",
                            {{":c", QString::fromLatin1(code)}});
        desk.setTarget(relay.target(tdb));
        if (timeouts == QuickTimeouts) {
            db::Timeouts quick;
            quick.connect = quick.reconnect = quick.read = quick.write = 3;
            desk.setTimeouts(quick);
        }
        desk.connect();
    }
};

// The drug store's window on that desk, shown with the list of all drugs
// taking the keys; the test waits for it to be exposed.
struct RelayedStore : RelayedDesk
{
    QTemporaryDir proDir;
    TaFormDrugstore w;
    QTableView *grid;

    explicit RelayedStore(std::initializer_list<const char *> codes, Timeouts timeouts = DefaultTimeouts)
        : RelayedDesk(codes, timeouts), w(desk), grid(w.lists->tabs[DrugListsPage::AllTab].grid)
    {
        w.links.proDir = [this] { return proDir.path(); };
        w.resize(1366, 768);
        w.show();
        grid->setFocus();
    }
};

} // namespace

class TestDrugstoreOutage : public QObject
{
    Q_OBJECT

private slots:
    void oneBoxAndTheHighlightFollowsTheEditor_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("server stopped") << "refused";
        QTest::newRow("host hung") << "hung";
    }
    void oneBoxAndTheHighlightFollowsTheEditor()
    {
        QFETCH(QString, how);
        RelayedStore s({"A001", "A002", "A003"});
        QVERIFY(QTest::qWaitForWindowExposed(&s.w));
        QTRY_COMPARE(s.w.editor->LaCode->text(), QStringLiteral("A001"));

        MessageSpy spy;
        s.relay.takeAway(how);
        // The user goes on: down the list, back to the window, down again,
        // each after the OK of the box before.
        QTest::keyClick(s.grid, Qt::Key_Down);
        for (int i = 0; i < 3; ++i) {
            QEvent activated(QEvent::ActivationChange);
            QCoreApplication::sendEvent(&s.w, &activated);
            QTest::keyClick(s.grid, Qt::Key_Down);
        }
        QCOMPARE(spy.shown().size(), 1);
        const auto highlighted = [&] { return s.w.lists->Query1->field(QStringLiteral("CODE")).asString(); };
        QCOMPARE(s.w.editor->LaCode->text(), QStringLiteral("A001"));
        QCOMPARE(highlighted(), QStringLiteral("A001"));

        // Back: the next step reads the drug highlighted.
        s.relay.setUp(true);
        QTRY_VERIFY_WITH_TIMEOUT(!s.desk.isOutOfReach(), 8000);
        QTest::keyClick(s.grid, Qt::Key_Down);
        QCOMPARE(highlighted(), QStringLiteral("A002"));
        QCOMPARE(s.w.editor->LaCode->text(), QStringLiteral("A002"));
        QCOMPARE(spy.shown().size(), 1);
    }

    // A stock receipt, an edit or a delete asked for in an outage the window
    // has told already is told as not made, and the drug stays as stored.
    void writeInAToldOutageIsTold_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("how");
        for (const char *write : {"receipt", "edit", "delete"})
            for (const char *how : {"refused", "hung"})
                QTest::addRow("%s, %s", write, how) << QString::fromLatin1(write) << QString::fromLatin1(how);
    }
    void writeInAToldOutageIsTold()
    {
        QFETCH(QString, write);
        QFETCH(QString, how);
        RelayedStore s({"R001", "R002"});
        QVERIFY(QTest::qWaitForWindowExposed(&s.w));
        QTRY_COMPARE(s.w.editor->LaCode->text(), QStringLiteral("R001"));

        MessageSpy spy;
        s.relay.takeAway(how);
        QTest::keyClick(s.grid, Qt::Key_Down);
        QCOMPARE(spy.shown().size(), 1);
        if (write == "receipt") {
            s.w.editor->In1a->setText(QStringLiteral("5"));
            s.w.editor->SpeedButton1->click();
        } else if (write == "edit") {
            s.w.editor->Button4->click();
            s.w.editor->Ed02->setText(QStringLiteral("ยาใหม่"));
            s.w.editor->SpPosta->click();
        } else {
            s.w.lists->Sp35->click();
        }
        QVERIFY2(spy.shown().size() == 2, qPrintable(spy.texts().join('|')));
        QCOMPARE(spy.shown().last().kind, MessageKind::Error);
        if (write != "delete")
            QVERIFY2(spy.texts().last().contains(QStringLiteral("ไม่สำเร็จ")), qPrintable(spy.texts().last()));
        if (write == "receipt")
            QCOMPARE(s.w.editor->CB09->currentText(), QStringLiteral("8"));
        const auto stored = [&] {
            return s.tdb.conn().scalar("select concat(NUM, NAMETRADE) from drug where CODE = 'R001'").toString();
        };
        QCOMPARE(stored(), QStringLiteral("8R001"));
        s.relay.setUp(true);
        QTRY_VERIFY_WITH_TIMEOUT(!s.desk.isOutOfReach(), 8000);
        QCOMPARE(stored(), QStringLiteral("8R001"));
    }

    // A receipt cut off on its way may have landed: once the server has
    // told, the page shows the stock stored and lets go of the amount when
    // it is in, so the user does not add it twice; another amount typed
    // meanwhile stays for the user to receive or not.
    void receiptCutOffOnItsWay_data()
    {
        QTest::addColumn<bool>("lands");
        QTest::addColumn<QString>("typedMeanwhile");
        QTest::newRow("the host wakes and the receipt lands") << true << QString();
        QTest::newRow("the connection is lost with the receipt") << false << QString();
        QTest::newRow("the receipt lands, another amount typed meanwhile") << true << QStringLiteral("7");
        QTest::newRow("the receipt is lost, another amount typed meanwhile") << false << QStringLiteral("7");
    }
    void receiptCutOffOnItsWay()
    {
        QFETCH(bool, lands);
        QFETCH(QString, typedMeanwhile);
        RelayedStore s({"C001"}, RelayedStore::QuickTimeouts);
        QVERIFY(QTest::qWaitForWindowExposed(&s.w));
        QTRY_COMPARE(s.w.editor->LaCode->text(), QStringLiteral("C001"));
        const auto storedStock = [&] {
            return s.tdb.conn().scalar("select NUM from drug where CODE = 'C001'").toInt();
        };

        MessageSpy spy;
        cutAtCommitAndSettle(s.relay, s.desk, spy, lands, [&s, typedMeanwhile] {
            s.w.editor->In1a->setText(QStringLiteral("5"));
            s.w.editor->SpeedButton1->click();
            QCOMPARE(s.w.editor->CB09->currentText(), QStringLiteral("8"));
            if (!typedMeanwhile.isEmpty())
                s.w.editor->In1a->setText(typedMeanwhile);
        });
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(storedStock(), lands ? 13 : 8);
        QTRY_COMPARE(s.w.editor->CB09->currentText(), lands ? QStringLiteral("13") : QStringLiteral("8"));
        QCOMPARE(s.w.editor->In1a->text(),
                 !typedMeanwhile.isEmpty() ? typedMeanwhile : lands ? QString() : QStringLiteral("5"));
        QCOMPARE(s.w.editor->LaCode->text(), QStringLiteral("C001"));
        if (lands)
            return;
        // Not stored: the amount kept is received as the user asks again.
        const int kept = s.w.editor->In1a->text().toInt();
        s.w.editor->SpeedButton1->click();
        QCOMPARE(storedStock(), 8 + kept);
        QCOMPARE(s.w.editor->CB09->currentText(), QString::number(8 + kept));
        QCOMPARE(s.w.editor->In1a->text(), QString());
    }

    // An edit whose save meets the outage: the save's box tells it, and the
    // window's coming back to the front after that box's OK brings no other.
    // The edit stays on screen, the list on its drug, and saves once the
    // server is back.
    void failedSaveIsToldOnce_data() { oneBoxAndTheHighlightFollowsTheEditor_data(); }
    void failedSaveIsToldOnce()
    {
        QFETCH(QString, how);
        RelayedStore s({"D001", "D002", "D003"});
        QVERIFY(QTest::qWaitForWindowExposed(&s.w));
        QTRY_COMPARE(s.w.editor->LaCode->text(), QStringLiteral("D001"));
        QTest::keyClick(s.grid, Qt::Key_Down);
        QCOMPARE(s.w.editor->LaCode->text(), QStringLiteral("D002"));
        const auto highlighted = [&] { return s.w.lists->Query1->field(QStringLiteral("CODE")).asString(); };
        const auto storedName = [&] {
            return s.tdb.conn().scalar("select NAMETRADE from drug where CODE = 'D002'").toString();
        };

        MessageSpy spy;
        s.w.editor->Button4->click();
        s.w.editor->Ed02->setText(QStringLiteral("ยาใหม่"));
        s.relay.takeAway(how);
        s.w.editor->SpPosta->click();
        QCOMPARE(spy.shown().size(), 1);
        QVERIFY2(spy.texts().at(0).startsWith(QStringLiteral("บันทึกข้อมูลยาไม่สำเร็จ")), qPrintable(spy.texts().at(0)));
        QEvent activated(QEvent::ActivationChange);
        QCoreApplication::sendEvent(&s.w, &activated);
        QVERIFY2(spy.shown().size() == 1, qPrintable(spy.texts().join('|')));
        QCOMPARE(storedName(), QStringLiteral("D002"));
        // The list stays on the drug in edit, whichever way the user goes.
        s.grid->setFocus();
        QTest::keyClick(s.grid, Qt::Key_Down);
        QCOMPARE(highlighted(), QStringLiteral("D002"));
        QTest::keyClick(s.grid, Qt::Key_Home);
        QCOMPARE(highlighted(), QStringLiteral("D002"));
        QCOMPARE(s.w.editor->LaCode->text(), QStringLiteral("D002"));

        s.relay.setUp(true);
        QTRY_VERIFY_WITH_TIMEOUT(!s.desk.isOutOfReach(), 8000);
        QCoreApplication::sendEvent(&s.w, &activated);
        QCOMPARE(s.w.editor->LaCode->text(), QStringLiteral("D002"));
        QCOMPARE(s.w.editor->Ed02->text(), QStringLiteral("ยาใหม่"));
        QCOMPARE(highlighted(), QStringLiteral("D002"));
        s.w.editor->SpPosta->click();
        QCOMPARE(storedName(), QStringLiteral("ยาใหม่"));
        QCOMPARE(highlighted(), QStringLiteral("D002"));
        QCOMPARE(s.w.editor->LaCode->text(), QStringLiteral("D002"));
        QCOMPARE(spy.shown().size(), 1);
    }

    // Coming back to the window reads the stock again. When that read waits
    // on a hung host, the digits the user types meanwhile into the amount
    // received are for the window as it stands, which the failed read left
    // as it was: they all land there, and the outage's box comes after them.
    void keysTypedWhileTheComebackReadWaits()
    {
        RelayedStore s({"K001"}, RelayedStore::QuickTimeouts);
        QVERIFY(QTest::qWaitForWindowExposed(&s.w));
        QApplication::setActiveWindow(&s.w);
        QTRY_COMPARE(s.w.editor->LaCode->text(), QStringLiteral("K001"));
        QLineEdit *amount = s.w.editor->In1a;
        amount->setFocus();
        // Enough keys on the typist's clock that the gate knows it.
        QTest::qWait(400);
        for (int i = 0; i < 8; ++i)
            QCoreApplication::sendEvent(amount, typedDigit(1));
        amount->clear();

        MessageSpy spy;
        QString typedWhenTold;
        MessageHook toSpy = setMessageHook([&](const ShownMessage &m) {
            typedWhenTold = amount->text();
            return toSpy(m);
        });
        s.relay.setHung(true);
        std::thread typist([amount] {
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            for (int d : {3, 2, 0, 7})
                QCoreApplication::postEvent(amount, typedDigit(d));
        });
        QEvent activated(QEvent::ActivationChange);
        QCoreApplication::sendEvent(&s.w, &activated);
        typist.join();
        QTRY_COMPARE(spy.shown().size(), 1);
        QCOMPARE(amount->text(), QStringLiteral("3207"));
        QCOMPARE(spy.shown().at(0).kind, MessageKind::Error);
        QVERIFY2(!spy.texts().at(0).contains(QStringLiteral("ไม่ได้รับ")), qPrintable(spy.texts().at(0)));
        setMessageHook(std::move(toSpy));
        QCOMPARE(typedWhenTold, QStringLiteral("3207"));
        QCOMPARE(s.w.editor->CB09->currentText(), QStringLiteral("8"));
    }
};

QTEST_MAIN(TestDrugstoreOutage)
#include "tst_drugstoreoutage.moc"
