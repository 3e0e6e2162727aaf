/*
 * Drives a DrugEditor over a test database through its commands (new, show, edit, save, save as
 * new, receive, cancel, reread stock) and checks both its form and the stored rows. Before each
 * test, init empties the drug table, and seed inserts rows directly with insertDrug rather than
 * through the editor. A second connection from the same TestDatabase changes NUM behind the
 * editor's back. This shows that saving keeps stock changed elsewhere, and that rereadStock picks
 * it up.
 */
#include "stock/drugeditor.h"
#include "support/testdb.h"

#include <QSqlQuery>
#include <QtTest/QtTest>

#include <memory>

using namespace stock;

// The editor's command sequences: new, edit, save, save as new, receive,
// cancel, with a second desk dispensing from the same drugs.
class TestDrugEditor : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    db::Connection &conn() { return tdb->conn(); }

    // Builds a complete form with buy price 1, price 2 and the given quantity, and returns the new
    // row's I. The second name gets the " trade" suffix, so "B" seeds "B trade", which
    // saveAsNewAndCancel expects to see after cancel.
    qint64 seed(const QString &code, qint64 num)
    {
        DrugForm f;
        f.code = code;
        f.nameTrade = code + QStringLiteral(" สามัญ");
        f.nameChem = code + QStringLiteral(" trade");
        f.priceBuy = "1";
        f.price = "2";
        f.unit = QStringLiteral("เม็ด");
        f.num = QString::number(num);
        return insertDrug(conn(), f, false);
    }

private slots:
    void initTestCase() { tdb = std::make_unique<TestDatabase>(); }
    void cleanupTestCase() { tdb.reset(); }
    // Runs before every test, so row counts and stock checks see only the rows that test seeded.
    void init() { conn().exec(QStringLiteral("delete from drug")); }

    void newDrugInThaiWithExpiryOnly()
    {
        DrugEditor ed(conn());
        ed.startNew();
        ed.form().code = "A1";
        ed.form().nameTrade = QStringLiteral("อะม็อกซีซิลลิน");
        ed.form().nameChem = QStringLiteral("อะม็อก");
        ed.form().priceBuy = "1.25";
        ed.form().price = "3";
        // With unit and quantity blank, save refuses, the editor stays in New mode and no row is
        // written.
        QCOMPARE(ed.save(), DrugEditor::SaveResult::MissingRequired);  // unit, quantity
        QCOMPARE(ed.mode(), DrugEditor::Mode::New);
        QCOMPARE(conn().scalar("select count(*) from drug").toInt(), 0);
        ed.form().unit = QStringLiteral("แคปซูล");
        // A quantity of "0" is accepted, and setting only the expiry date leaves the manufacture
        // date empty after the reload.
        ed.form().num = "0";
        ed.form().exp = QDate(2027, 6, 30);
        QCOMPARE(ed.save(), DrugEditor::SaveResult::Saved);
        QCOMPARE(ed.mode(), DrugEditor::Mode::Showing);
        QVERIFY(ed.id() > 0);
        QCOMPARE(ed.form().nameTrade, QStringLiteral("อะม็อกซีซิลลิน"));
        QCOMPARE(ed.form().exp, std::optional<QDate>(QDate(2027, 6, 30)));
        QVERIFY(!ed.form().made);
    }

    void editWhileAnotherDeskDispenses()
    {
        const qint64 id = seed("P1", 100);
        const qint64 other = seed("P2", 50);
        DrugEditor ed(conn());
        ed.show(id);
        // receive adds to the stored stock and refreshes the form: 100 + 12 = 112.
        QVERIFY(ed.receive("12"));
        QCOMPARE(ed.form().num, QStringLiteral("112"));
        QVERIFY(ed.startEdit());
        ed.form().nameTrade = QStringLiteral("พาราเซตามอล");
        auto desk2 = tdb->newConnection();
        // The other desk takes 10 while the form still shows 112. The save below stores 102 (112 -
        // 10), not 112, so saving does not write the form's quantity over the stock.
        desk2->exec("update drug set NUM = NUM - 10 where I = :i", {{":i", id}});
        QCOMPARE(ed.save(), DrugEditor::SaveResult::Saved);
        QCOMPARE(*storedStock(conn(), id), qint64(102));
        QCOMPARE(ed.form().num, QStringLiteral("102"));
        QCOMPARE(*storedStock(conn(), other), qint64(50));
        desk2->exec("update drug set NUM = NUM - 2 where I = :i", {{":i", id}});
        // After the other desk takes 2 more, rereadStock shows 102 - 2 = 100.
        ed.rereadStock();  // coming back to the window
        QCOMPARE(ed.form().num, QStringLiteral("100"));
    }

    void actsOnTheDrugShown()
    {
        const qint64 a = seed("A", 10);
        // Both rows share code "A", so the price edit and the receive must reach only the row with
        // id a, and b must keep stock 20 and price 2.
        const qint64 b = seed("A", 20);  // same code, another row
        DrugEditor ed(conn());
        ed.show(a);
        QVERIFY(ed.startEdit());
        ed.form().price = "9.50";
        QCOMPARE(ed.save(), DrugEditor::SaveResult::Saved);
        QVERIFY(ed.receive("5"));
        QCOMPARE(*storedStock(conn(), a), qint64(15));
        QCOMPARE(*storedStock(conn(), b), qint64(20));
        QCOMPARE(conn().scalar("select PRICE from drug where I = :i", {{":i", b}}).toDouble(), 2.0);
        QCOMPARE(conn().scalar("select PRICE from drug where I = :i", {{":i", a}}).toDouble(), 9.5);
    }

    void saveAsNewAndCancel()
    {
        const qint64 id = seed("B", 300);
        DrugEditor ed(conn());
        ed.show(id);
        ed.form().code = "B2";
        // The copy gets a new id and becomes the shown drug with quantity 0, while the original
        // keeps its 300.
        const qint64 copy = ed.saveAsNew();
        QVERIFY(copy != id);
        QCOMPARE(ed.id(), copy);
        QCOMPARE(ed.form().num, QStringLiteral("0"));
        QCOMPARE(*storedStock(conn(), id), qint64(300));
        ed.form().nameChem = "typed";
        // cancel drops the typed name and shows the stored one again. Afterwards save reports
        // NothingShown, an empty receive returns false, and a negative receive throws without
        // changing the quantity.
        ed.cancel();
        QCOMPARE(ed.form().nameChem, QStringLiteral("B trade"));
        QCOMPARE(ed.save(), DrugEditor::SaveResult::NothingShown);
        QCOMPARE(ed.receive(""), false);
        QVERIFY_THROWS_EXCEPTION(AppError, ed.receive("-1"));
        QCOMPARE(ed.form().num, QStringLiteral("0"));
    }
};

QTEST_GUILESS_MAIN(TestDrugEditor)
#include "tst_drugeditor.moc"
