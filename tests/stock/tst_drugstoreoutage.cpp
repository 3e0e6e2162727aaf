// The drug-stock window while the server is out of reach, stopped or hung:
// one box for the outage however many steps meet it, none after a box's OK
// without a step of the user, and the list keeps highlighting the drug the
// editor shows.
#include "db/query.h"
#include "db/statementwatch.h"
#include "platform/messages.h"
#include "stock/drugeditorpage.h"
#include "stock/formdrugstore.h"
#include "support/serverrelay.h"
#include "support/testdb.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include <memory>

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
        TestDatabase tdb;
        for (const char *code : {"A001", "A002", "A003"})
            tdb.conn().exec("insert into drug (CODE, NAMETRADE, NAMECHEM, UNIT, NUM) values (:c, :c, :c, 'เม็ด', 8)",
                            {{":c", QString::fromLatin1(code)}});
        ServerRelay relay;
        db::Connection desk(QStringLiteral("desk"));
        desk.setTarget(relay.target(tdb));
        desk.connect();
        QTemporaryDir proDir;
        TaFormDrugstore w(desk);
        w.links.proDir = [&] { return proDir.path(); };
        w.resize(1366, 768);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTableView *grid = w.lists->tabs[DrugListsPage::AllTab].grid;
        grid->setFocus();
        QTRY_COMPARE(w.editor->LaCode->text(), QStringLiteral("A001"));

        MessageSpy spy;
        relay.takeAway(how);
        // The user goes on: down the list, back to the window, down again,
        // each after the OK of the box before.
        QTest::keyClick(grid, Qt::Key_Down);
        for (int i = 0; i < 3; ++i) {
            QEvent activated(QEvent::ActivationChange);
            QCoreApplication::sendEvent(&w, &activated);
            QTest::keyClick(grid, Qt::Key_Down);
        }
        QCOMPARE(spy.shown().size(), 1);
        const auto highlighted = [&] { return w.lists->Query1->field(QStringLiteral("CODE")).asString(); };
        QCOMPARE(w.editor->LaCode->text(), QStringLiteral("A001"));
        QCOMPARE(highlighted(), QStringLiteral("A001"));

        // Back: the next step reads the drug highlighted.
        relay.setUp(true);
        QTRY_VERIFY_WITH_TIMEOUT(!desk.isOutOfReach(), 8000);
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(highlighted(), QStringLiteral("A002"));
        QCOMPARE(w.editor->LaCode->text(), QStringLiteral("A002"));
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
        TestDatabase tdb;
        for (const char *code : {"R001", "R002"})
            tdb.conn().exec("insert into drug (CODE, NAMETRADE, NAMECHEM, UNIT, NUM) values (:c, :c, :c, 'เม็ด', 8)",
                            {{":c", QString::fromLatin1(code)}});
        ServerRelay relay;
        db::Connection desk(QStringLiteral("desk"));
        desk.setTarget(relay.target(tdb));
        desk.connect();
        QTemporaryDir proDir;
        TaFormDrugstore w(desk);
        w.links.proDir = [&] { return proDir.path(); };
        w.resize(1366, 768);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTableView *grid = w.lists->tabs[DrugListsPage::AllTab].grid;
        grid->setFocus();
        QTRY_COMPARE(w.editor->LaCode->text(), QStringLiteral("R001"));

        MessageSpy spy;
        relay.takeAway(how);
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(spy.shown().size(), 1);
        if (write == "receipt") {
            w.editor->In1a->setText(QStringLiteral("5"));
            w.editor->SpeedButton1->click();
        } else if (write == "edit") {
            w.editor->Button4->click();
            w.editor->Ed02->setText(QStringLiteral("ยาใหม่"));
            w.editor->SpPosta->click();
        } else {
            w.lists->Sp35->click();
        }
        QVERIFY2(spy.shown().size() == 2, qPrintable(spy.texts().join('|')));
        QCOMPARE(spy.shown().last().kind, MessageKind::Error);
        if (write != "delete")
            QVERIFY2(spy.texts().last().contains(QStringLiteral("ไม่สำเร็จ")), qPrintable(spy.texts().last()));
        if (write == "receipt")
            QCOMPARE(w.editor->CB09->currentText(), QStringLiteral("8"));
        const auto stored = [&] {
            return tdb.conn().scalar("select concat(NUM, NAMETRADE) from drug where CODE = 'R001'").toString();
        };
        QCOMPARE(stored(), QStringLiteral("8R001"));
        relay.setUp(true);
        QTRY_VERIFY_WITH_TIMEOUT(!desk.isOutOfReach(), 8000);
        QCOMPARE(stored(), QStringLiteral("8R001"));
    }

    // A receipt cut off on its way may have landed: once the server has
    // told, the page shows the stock stored and lets go of the amount when
    // it is in, so the user does not add it twice.
    void receiptCutOffOnItsWay_data()
    {
        QTest::addColumn<bool>("lands");
        QTest::newRow("the host wakes and the receipt lands") << true;
        QTest::newRow("the connection is lost with the receipt") << false;
    }
    void receiptCutOffOnItsWay()
    {
        QFETCH(bool, lands);
        TestDatabase tdb;
        tdb.conn().exec("insert into drug (CODE, NAMETRADE, NAMECHEM, UNIT, NUM) values ('C001', 'C001', 'C001', 'เม็ด', 8)");
        ServerRelay relay;
        db::Connection desk(QStringLiteral("desk"));
        desk.setTarget(relay.target(tdb));
        db::Timeouts quick;
        quick.connect = quick.reconnect = quick.read = quick.write = 3;
        desk.setTimeouts(quick);
        desk.connect();
        QTemporaryDir proDir;
        TaFormDrugstore w(desk);
        w.links.proDir = [&] { return proDir.path(); };
        w.resize(1366, 768);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_COMPARE(w.editor->LaCode->text(), QStringLiteral("C001"));
        const auto storedStock = [&] {
            return tdb.conn().scalar("select NUM from drug where CODE = 'C001'").toInt();
        };

        MessageSpy spy;
        // The host hangs once the commit's mark is answered: the commit
        // itself is what waits.
        db::watchStatements([&relay](const db::RanStatement &s) {
            if (s.connection == QLatin1String("desk") && s.sql.contains(QLatin1String("into commitmark")))
                relay.setHung(true);
        });
        w.editor->In1a->setText(QStringLiteral("5"));
        w.editor->SpeedButton1->click();
        db::watchStatements({});
        QVERIFY2(spy.texts().last().contains(QStringLiteral("ยังไม่ทราบ")), qPrintable(spy.texts().join('|')));
        QCOMPARE(w.editor->CB09->currentText(), QStringLiteral("8"));
        // The box of the cut itself says "whether stored" too: the answer is
        // the box after it.
        const qsizetype toldOfTheCut = spy.texts().size();

        if (!lands)
            relay.setUp(false);
        QVERIFY(relay.bringBackAndReach(desk));
        QTRY_VERIFY2(spy.texts().size() > toldOfTheCut, qPrintable(spy.texts().join('|')));
        QVERIFY2(spy.texts().last().contains(lands ? QStringLiteral("ถูกบันทึกแล้ว") : QStringLiteral("ไม่ได้บันทึก")),
                 qPrintable(spy.texts().join('|')));
        QCOMPARE(storedStock(), lands ? 13 : 8);
        QTRY_COMPARE(w.editor->CB09->currentText(), lands ? QStringLiteral("13") : QStringLiteral("8"));
        QCOMPARE(w.editor->In1a->text(), lands ? QString() : QStringLiteral("5"));
        QCOMPARE(w.editor->LaCode->text(), QStringLiteral("C001"));
        if (lands)
            return;
        // Not stored: the amount kept is received as the user asks again.
        w.editor->SpeedButton1->click();
        QCOMPARE(storedStock(), 13);
        QCOMPARE(w.editor->CB09->currentText(), QStringLiteral("13"));
        QCOMPARE(w.editor->In1a->text(), QString());
    }

    // An edit whose save meets the outage: the save's box tells it, and the
    // window's coming back to the front after that box's OK brings no other.
    // The edit stays on screen, the list on its drug, and saves once the
    // server is back.
    void failedSaveIsToldOnce_data() { oneBoxAndTheHighlightFollowsTheEditor_data(); }
    void failedSaveIsToldOnce()
    {
        QFETCH(QString, how);
        TestDatabase tdb;
        for (const char *code : {"D001", "D002", "D003"})
            tdb.conn().exec("insert into drug (CODE, NAMETRADE, NAMECHEM, UNIT, NUM) values (:c, :c, :c, 'เม็ด', 8)",
                            {{":c", QString::fromLatin1(code)}});
        ServerRelay relay;
        db::Connection desk(QStringLiteral("desk"));
        desk.setTarget(relay.target(tdb));
        desk.connect();
        QTemporaryDir proDir;
        TaFormDrugstore w(desk);
        w.links.proDir = [&] { return proDir.path(); };
        w.resize(1366, 768);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTableView *grid = w.lists->tabs[DrugListsPage::AllTab].grid;
        grid->setFocus();
        QTRY_COMPARE(w.editor->LaCode->text(), QStringLiteral("D001"));
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(w.editor->LaCode->text(), QStringLiteral("D002"));
        const auto highlighted = [&] { return w.lists->Query1->field(QStringLiteral("CODE")).asString(); };
        const auto storedName = [&] {
            return tdb.conn().scalar("select NAMETRADE from drug where CODE = 'D002'").toString();
        };

        MessageSpy spy;
        w.editor->Button4->click();
        w.editor->Ed02->setText(QStringLiteral("ยาใหม่"));
        relay.takeAway(how);
        w.editor->SpPosta->click();
        QCOMPARE(spy.shown().size(), 1);
        QVERIFY2(spy.texts().at(0).startsWith(QStringLiteral("บันทึกข้อมูลยาไม่สำเร็จ")), qPrintable(spy.texts().at(0)));
        QEvent activated(QEvent::ActivationChange);
        QCoreApplication::sendEvent(&w, &activated);
        QVERIFY2(spy.shown().size() == 1, qPrintable(spy.texts().join('|')));
        QCOMPARE(storedName(), QStringLiteral("D002"));
        // The list stays on the drug in edit, whichever way the user goes.
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(highlighted(), QStringLiteral("D002"));
        QTest::keyClick(grid, Qt::Key_Home);
        QCOMPARE(highlighted(), QStringLiteral("D002"));
        QCOMPARE(w.editor->LaCode->text(), QStringLiteral("D002"));

        relay.setUp(true);
        QTRY_VERIFY_WITH_TIMEOUT(!desk.isOutOfReach(), 8000);
        QCoreApplication::sendEvent(&w, &activated);
        QCOMPARE(w.editor->LaCode->text(), QStringLiteral("D002"));
        QCOMPARE(w.editor->Ed02->text(), QStringLiteral("ยาใหม่"));
        QCOMPARE(highlighted(), QStringLiteral("D002"));
        w.editor->SpPosta->click();
        QCOMPARE(storedName(), QStringLiteral("ยาใหม่"));
        QCOMPARE(highlighted(), QStringLiteral("D002"));
        QCOMPARE(w.editor->LaCode->text(), QStringLiteral("D002"));
        QCOMPARE(spy.shown().size(), 1);
    }
};

QTEST_MAIN(TestDrugstoreOutage)
#include "tst_drugstoreoutage.moc"
