/*
 * Checks that a DrugPicker given a handlerScope option runs every handler through that scope, so
 * work such as opening the trade query happens inside it. Without a scope, typing and picking must
 * work the same way. Each run inserts one drug and types part of its name. It then expects the
 * trade query to list that single drug, and picks it with Return, which fills the name and the
 * drug key.
 */
#include "db/connection.h"
#include "db/query.h"
#include "visit/drugpicker.h"
#include "support/testdb.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest/QtTest>

namespace {

// Names handed to the picker for its parts; the test reaches the parts through the picker's
// members, not by these names.
const DrugPickerNames kNames{"mode", "caption", "name", "quantity", "unit", "code", "generic",
                             "tradePanel", "tradeGrid", "tradeQuery", "genericPanel", "genericGrid", "genericQuery"};

} // namespace

class TestDrugPicker : public QObject
{
    Q_OBJECT

private slots:
    // A page that gives a handler scope has every handler of the picker run
    // inside it; without one they run as they are.
    void handlersRunInThePagesScope_data()
    {
        QTest::addColumn<bool>("scoped");
        QTest::newRow("scope given") << true;
        QTest::newRow("no scope") << false;
    }
    void handlersRunInThePagesScope()
    {
        QFETCH(bool, scoped);
        TestDatabase tdb;
        auto &c = tdb.conn();
        const qint64 drug = c.exec("insert into drug (CODE, NAMETRADE, NAMECHEM, UNIT, PRICE, NUM) "
                                   "values ('D-01', 'Paracetamol', 'Tylenol 500', 'เม็ด', 12.5, 100)")
                                .lastInsertId;
        QWidget page;
        page.resize(640, 480);
        DrugPicker *picker = nullptr;
        int runs = 0, depth = 0;
        bool listReadInside = false;
        DrugPickerOptions options;
        options.conn = &c;
        if (scoped) {
            // Counts calls and nesting depth, and notes whether the trade query went from closed
            // to open during fn, which proves the list was read inside the scope.
            options.handlerScope = [&](const std::function<void()> &fn) {
                ++runs;
                ++depth;
                // picker is assigned only after the constructor returns, so this relies on no
                // handler running during construction.
                const bool wasOpen = picker->tradeQuery->isOpen();
                fn();
                listReadInside = listReadInside || (!wasOpen && picker->tradeQuery->isOpen());
                --depth;
            };
        }
        picker = new DrugPicker(&page, kNames, options);
        picker->layoutAt(8, 8, 600);
        page.show();

        picker->name->setFocus();
        // "Tyl" matches only the inserted drug's "Tylenol 500" name, so exactly one record is
        // listed.
        QTest::keyClicks(picker->name, "Tyl");
        QVERIFY(picker->tradeQuery->isOpen());
        QCOMPARE(picker->tradeQuery->recordCount(), 1);
        QTest::keyClick(picker->name, Qt::Key_Return);
        QCOMPARE(picker->name->text(), QStringLiteral("Tylenol 500"));
        QCOMPARE(picker->drugKey(), drug);

        QCOMPARE(listReadInside, scoped);
        // At least one scoped call per typed letter plus one for the Return pick; with no scope,
        // runs stays 0.
        QCOMPARE(runs >= 4, scoped);   // three letters typed, one pick
        // Depth back at zero shows every scope call returned and none was left open.
        QCOMPARE(depth, 0);
    }
};

QTEST_MAIN(TestDrugPicker)
#include "tst_drugpicker.moc"
