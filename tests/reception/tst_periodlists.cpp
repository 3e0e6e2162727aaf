/*
 * Exercises the reception page that lists visits by day, month and year tab, driving it through
 * its widgets the way a receptionist would. One shared test database holds three patients whose
 * numbers include "12" and "123", so a prefix match would show, and four visits: three today (two
 * of them by "12") and one for "123" a year back. The tests check each tab's row count and caption
 * line, how typed years and month names are taken key by key, that the list selects the register's
 * patient by exact number, and that the day export proposes a file name and keeps the current row.
 */
#include "common/thaidate.h"
#include "db/query.h"
#include "reception/patientexport.h"
#include "reception/periodlists.h"
#include "reception/periodqueries.h"
#include "platform/messages.h"
#include "support/modeltester.h"
#include "support/testdb.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

// Every test builds its own PeriodListsPage over the shared connection, so a tab switched or a
// year typed in one test never carries into the next.
class TestPeriodLists : public QObject
{
    Q_OBJECT

    TestDatabase *tdb = nullptr;
    // Read once, so the inserted visits and every expected count and caption use the same date.
    const QDate today = QDate::currentDate();

private slots:
    void initTestCase()
    {
        tdb = new TestDatabase;
        db::Connection &c = tdb->conn();
        c.exec("insert into patience (NUMBER, NAMEF) values ('123', 'ก'), ('12', 'ข'), ('7', 'ค')");
        // Two visits by "12" on one day make the day and month lists three rows long, one more
        // than the patients they name.
        for (const QString hn : {"12", "12", "7"})
            c.exec("insert into treat (NUMBER, TREATDATE) values (:n, :d)", {{":n", hn}, {":d", today}});
        // The only visit of last year: last year's month and year lists hold just this row, and
        // the day list moved a year back selects "123".
        c.exec("insert into treat (NUMBER, TREATDATE) values ('123', :d)", {{":d", today.addYears(-1)}});
    }
    void cleanupTestCase() { delete tdb; }

    void tabsListTheirPeriod()
    {
        PeriodListsPage page(tdb->conn());
        testTableModels(&page);
        int shown = 0;
        page.periodTabShown = [&] { ++shown; };
        // Showing the page fires periodTabShown for the day sheet, each tab switch below fires it
        // again and typed years do not, so the three counted at the end are one per tab.
        page.show();   // the day sheet shows first
        QCOMPARE(page.QPdate->count(), 3);
        QCOMPARE(page.Label241->text(), periodlists::dayCaption(today, 3));

        page.PageControl1->setCurrentWidget(page.TabSheet2);
        QCOMPARE(page.ComboBox28->currentText(), thaiMonthName(today.month()));
        // The year box shows the Buddhist year, the common-era year plus 543: 2025 shows as 2568.
        QCOMPARE(page.ComboBox27->currentText(), QString::number(today.year() + 543));
        QCOMPARE(page.Label3->text(), periodlists::monthCaption(3));

        // A year typed that is no whole year leaves the list as it was, quietly.
        MessageSpy spy;
        page.ComboBox27->setEditText("25x");
        QCOMPARE(page.QPdate->count(), 3);
        QVERIFY(spy.shown().isEmpty());
        // Plus 542 is last year in the Buddhist era: in 2025 this types 2567, which leaves only
        // the visit of "123".
        page.ComboBox27->setEditText(QString::number(today.year() + 542));
        QCOMPARE(page.QPdate->count(), 1);   // the same month a year back

        page.PageControl1->setCurrentWidget(page.TabSheet56);
        QCOMPARE(page.Label16->text(), periodlists::yearCaption(QString::number(today.year() + 543), 3));
        page.ComboBox14->setEditText(QString::number(today.year() + 542));
        QCOMPARE(page.Label16->text(), periodlists::yearCaption(QString::number(today.year() + 542), 1));
        QCOMPARE(shown, 3);
    }

    // A year typed digit by digit into either year box: the list runs only
    // when the box holds a whole four-digit year; every other text leaves
    // the list, its count line and the current row as they were, with no
    // message.
    void typedYear_data()
    {
        QTest::addColumn<bool>("yearTab");   // else the month tab
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("rows");       // -1: the list as it was
        QTest::addColumn<QString>("listed"); // the year the list is of at the end
        const QString lastYear = QString::number(today.year() + 542);
        for (bool yearTab : {true, false}) {
            const char *tab = yearTab ? "year tab: " : "month tab: ";
            QTest::newRow(QByteArray(tab).append("last year").constData()) << yearTab << lastYear << 1 << lastYear;
            QTest::newRow(QByteArray(tab).append("first digit").constData()) << yearTab << lastYear.left(1) << -1 << QString();
            QTest::newRow(QByteArray(tab).append("three digits").constData()) << yearTab << lastYear.left(3) << -1 << QString();
            // The fourth key already makes last year's whole number and lists its one row; the
            // fifth makes the text no year, which leaves that list in place, so the end state is
            // last year with one row.
            QTest::newRow(QByteArray(tab).append("five digits").constData()) << yearTab << lastYear + "1" << 1 << lastYear;
            QTest::newRow(QByteArray(tab).append("a dash").constData()) << yearTab << "-" << -1 << QString();
            // 2500 is a whole four-digit year with no visits, so the list does run, showing zero
            // rows with that year in the caption.
            QTest::newRow(QByteArray(tab).append("a year no visit has").constData()) << yearTab << "2500" << 0 << "2500";
        }
    }
    void typedYear()
    {
        QFETCH(bool, yearTab);
        QFETCH(QString, typed);
        QFETCH(int, rows);
        QFETCH(QString, listed);
        PeriodListsPage page(tdb->conn());
        testTableModels(&page);
        page.show();
        page.PageControl1->setCurrentWidget(yearTab ? page.TabSheet56 : page.TabSheet2);
        QComboBox *box = yearTab ? page.ComboBox14 : page.ComboBox27;
        QLabel *count = yearTab ? page.Label16 : page.Label3;
        // A row other than the first is made current, so a rejected text can be shown to keep it
        // rather than reset it.
        page.setCurrentRow(2);
        const QString countBefore = count->text();
        const int before = page.QPdate->count();
        QCOMPARE(before, 3);

        MessageSpy spy;
        // Selected so the first key pressed replaces the year already in the box instead of adding
        // to it.
        box->lineEdit()->selectAll();
        for (int i = 0; i < typed.size(); ++i) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(typed.at(i)));
            QApplication::sendEvent(box->lineEdit(), &key);
            // The first three keys of any row here never make four digits, so the count and
            // caption must still be the starting ones after each.
            if (i < 3) {   // a year typed only in part: nothing moves
                QCOMPARE(page.QPdate->count(), before);
                QCOMPARE(count->text(), countBefore);
            }
        }
        QCOMPARE(box->currentText(), typed);
        QVERIFY(spy.shown().isEmpty());
        if (rows < 0) {
            QCOMPARE(page.QPdate->count(), before);
            QCOMPARE(page.currentRow(), 2);
            QCOMPARE(count->text(), countBefore);
        } else {
            QCOMPARE(page.QPdate->count(), rows);
            QCOMPARE(count->text(), yearTab ? periodlists::yearCaption(listed, rows) : periodlists::monthCaption(rows));
        }
    }

    void numbersShowWhole()
    {
        // Each list's number column holds a whole number of the usual form.
        QApplication::setFont(QFont(QStringLiteral("Garuda"), 10));
        PeriodListsPage page(tdb->conn());
        testTableModels(&page);
        for (QTableView *grid : {page.DBGrid48, page.DBGrid60, page.DBGrid61}) {
            const QFontMetrics fm(grid->font());
            // The number column fits the sample "HN-0001" in the application font set above with
            // at least eight pixels to spare; the third column stays at its fixed 100.
            QVERIFY(grid->columnWidth(0) >= fm.horizontalAdvance(QStringLiteral("HN-0001")) + 8);
            QCOMPARE(grid->columnWidth(2), 100);
        }
    }

    // A month name typed over the picked one lists the typed month, never
    // the one picked before; a name typed only in part lists nothing.
    void typedMonthName_data()
    {
        QTest::addColumn<int>("picked");     // month picked first, 1..12
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("rows");
        const QString thisMonth = thaiMonthName(today.month());
        // A month other than the current one: February when today is in January, January
        // otherwise.
        const int other = today.month() == 1 ? 2 : 1;
        QTest::newRow("this month over January") << 1 << thisMonth << (today.month() == 1 ? 0 : 3);
        QTest::newRow("another month over this one") << today.month() << thaiMonthName(other) << 0;
        // Three characters of a month name are no month, so the month list holds nothing and the
        // caption counts zero.
        QTest::newRow("part of this month's name") << today.month() << thisMonth.left(3) << 0;
    }
    void typedMonthName()
    {
        QFETCH(int, picked);
        QFETCH(QString, typed);
        QFETCH(int, rows);
        PeriodListsPage page(tdb->conn());
        testTableModels(&page);
        page.show();
        page.PageControl1->setCurrentWidget(page.TabSheet2);
        // The box's index is zero-based, so month 1 picks its first entry.
        page.ComboBox28->setCurrentIndex(picked - 1);
        page.ComboBox28->lineEdit()->selectAll();
        // Typed one character at a time, as from the keyboard.
        for (const QChar ch : typed) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(page.ComboBox28->lineEdit(), &key);
        }
        QCOMPARE(page.ComboBox28->currentText(), typed);
        QCOMPARE(page.QPdate->count(), rows);
        QCOMPARE(page.Label3->text(), periodlists::monthCaption(rows));
    }

    // The list selects the register's patient by the exact number: "12"
    // never selects "123", and one the register list lacks is loaded.
    void selectionIsExact()
    {
        db::Query query1(tdb->conn());
        // Ordered descending, the register starts on "123", which begins with "12"; a prefix match
        // would leave it there.
        query1.setSql("select * from patience where NUMBER in ('123', '12') order by NUMBER desc");
        query1.open();
        QCOMPARE(query1.field("NUMBER").asString(), QStringLiteral("123"));

        PeriodListsPage page(tdb->conn());

        testTableModels(&page);
        // The page moves this query, standing for the register, to the patient of its current row.
        page.Query1 = &query1;
        int opened = 0;
        page.openPatient = [&] { ++opened; };
        page.show();
        page.setCurrentRow(0);
        QCOMPARE(page.DBEdit52->text(), QStringLiteral("12"));
        QCOMPARE(query1.field("NUMBER").asString(), QStringLiteral("12"));

        // "7" is outside this query's where clause, so finding it in the register afterwards shows
        // the page brought in a patient the query lacked.
        page.navigate(3);
        QCOMPARE(page.currentNumber(), QStringLiteral("7"));
        QCOMPARE(query1.field("NUMBER").asString(), QStringLiteral("7"));
        page.gridDblClick(page.TabSheet49);
        QCOMPARE(opened, 1);

        // Only the active sheet's edit moves the register.
        page.PageControl1->setCurrentWidget(page.TabSheet2);
        // Reopened in ascending order, the register starts on "12", so arriving at "123" below can
        // only come from the day sheet's date change.
        query1.close();
        query1.setSql("select * from patience order by NUMBER");
        query1.open();   // on "12"
        page.PageControl1->setCurrentWidget(page.TabSheet49);
        page.Date1->setDate(today.addYears(-1));
        QCOMPARE(page.currentNumber(), QStringLiteral("123"));
        QCOMPARE(query1.field("NUMBER").asString(), QStringLiteral("123"));
    }

    void exportProposesNameAndKeepsRow()
    {
        PeriodListsPage page(tdb->conn());
        testTableModels(&page);
        page.show();
        page.setCurrentRow(1);
        QTemporaryDir dir;
        QString proposed;
        // The hook records the name the page proposes and answers with a path in the temporary
        // folder instead of asking the user.
        setSavePathHook([&](QWidget *, const QString &name) {
            proposed = name;
            return dir.filePath("day.csv");
        });
        page.SpeedButton155Click();
        // Cleared at once, because the hook captures proposed and dir by reference and both end
        // with this test.
        setSavePathHook({});
        QCOMPARE(proposed, periodlists::dayExportName(today));
        QFile f(dir.filePath("day.csv"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Four line ends: a heading line and today's three visits, each ended with CR LF.
        QCOMPARE(f.readAll().count("\r\n"), 4);
        QCOMPARE(page.currentRow(), 1);
    }
};

// QTEST_MAIN builds a QApplication, which the widgets these tests show need.
QTEST_MAIN(TestPeriodLists)
#include "tst_periodlists.moc"
