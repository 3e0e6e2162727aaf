// The patient window as it is shown: the list it shows under its count, and
// the way the keyboard goes round it.
#include "platform/messages.h"
#include "platform/paths.h"
#include "reception/formpatience.h"
#include "reception/patientlisttab.h"
#include "reception/periodlists.h"
#include "reception/waitingroom.h"
#include "support/testdb.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

class TestPatientWindowShow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void closedListShowsTheRegister();
    void tabGoesRoundVisibleControls();
    void firstShowingOfATabBringsNoBox_data();
    void firstShowingOfATabBringsNoBox();
    void enterOpensTheRowsPatient_data();
    void enterOpensTheRowsPatient();

private:
    // Temporary program folder for the whole run; initTestCase gives it an Items folder and sets
    // it as the program folder.
    QTemporaryDir m_dir;
    TestDatabase *m_tdb = nullptr;
    // Target of the main connection before the tests, put back in cleanupTestCase.
    db::Target m_saved;
    // The window the tab and Enter cases drive; closedListShowsTheRegister and
    // firstShowingOfATabBringsNoBox build their own.
    TaFormPatience *w = nullptr;
};

void TestPatientWindowShow::initTestCase()
{
    QVERIFY(QDir(m_dir.path()).mkpath("Items"));
    setProgramFolder(m_dir.path() + "/");
    m_tdb = new TestDatabase;
    m_saved = db::Connection::main().target();
    // The main connection is pointed at the test database and connected before createFormPatience,
    // so the window opens against it.
    db::Connection::main().setTarget(m_tdb->target());
    db::Connection::main().connect();
    w = createFormPatience();
    w->links.proDir = [this] { return m_dir.path() + "/"; };
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
}

void TestPatientWindowShow::cleanupTestCase()
{
    // Teardown runs in reverse order: first the window, then the main connection, its old target,
    // the database and the program folder.
    delete w;
    db::Connection::main().disconnect();
    db::Connection::main().setTarget(m_saved);
    delete m_tdb;
    setProgramFolder(QString());
}

void TestPatientWindowShow::closedListShowsTheRegister()
{
    // Whenever the window is shown with its list closed (the first showing,
    // a new session after a delete), and at the refresh, the list holds the
    // patients its count speaks of, with nobody opened or chosen.
    MessageSpy spy;
    // The rows go in out of order, so the list has to follow the register's order by NUMBER and
    // not the order of insertion.
    for (const char *hn : {"R-2", "R-1", "R-3"})
        m_tdb->conn().exec("insert into patience (NUMBER, NAMEF) values (:n, 'ในทะเบียน')", {{":n", hn}});
    const auto shown = [](TaFormPatience &window) {
        QStringList numbers;
        QAbstractItemModel *m = window.DBGrid1->model();
        for (int r = 0; r < m->rowCount(); ++r)
            numbers << m->index(r, 0).data().toString();
        return numbers;
    };
    const auto stored = [this] {
        QStringList numbers;
        QSqlQuery q = m_tdb->conn().run("select NUMBER from patience order by NUMBER");
        while (q.next())
            numbers << q.value(0).toString();
        return numbers;
    };
    const auto caption = [](qsizetype n) { return QStringLiteral("รายชื่อคนไข้ทั้งหมด %1 รายชื่อ").arg(n); };
    // The list must match the register row for row, and the count caption must give the register's
    // size.
    const auto listsTheRegister = [&](TaFormPatience &window) {
        QCOMPARE(shown(window), stored());
        QCOMPARE(window.LaCountz->text(), caption(stored().size()));
    };

    TaFormPatience desk;
    desk.links.proDir = [this] { return m_dir.path() + "/"; };
    desk.show();
    QVERIFY(QTest::qWaitForWindowExposed(&desk));
    listsTheRegister(desk);
    QCOMPARE(desk.EdNum->text(), QString());
    QVERIFY(desk.DBGrid1->selectionModel()->selectedRows().isEmpty());

    // Another desk adds a patient: the refresh lists it.
    m_tdb->conn().exec("insert into patience (NUMBER, NAMEF) values ('R-4', 'อีกโต๊ะ')");
    // SpeedButton187 is the list tab's refresh.
    desk.listTab->SpeedButton187->click();
    listsTheRegister(desk);

    // After a delete the refresh, and a new session's showing, list the
    // register again.
    desk.openPatient("R-4");
    QVERIFY(desk.listTab->listsRegister());
    spy.setAnswer(true);
    desk.SpDeleteClick();
    desk.listTab->SpeedButton187->click();
    listsTheRegister(desk);
    desk.openPatient("R-3");
    desk.SpDeleteClick();
    desk.hide();
    // The window is hidden and reset as for a new session; its next showing must fill the list
    // again and leave EdNum empty.
    desk.resetForSession();
    desk.show();
    listsTheRegister(desk);
    QCOMPARE(desk.EdNum->text(), QString());

    // The list opened on one patient by the quick search: the refresh lists
    // the register on that patient.
    desk.listTab->EdFind->setText("R-2");
    // Return in DBGrid5 runs the quick search on EdFind's text and narrows the list to R-2 alone.
    QTest::keyClick(desk.DBGrid5, Qt::Key_Return);
    QCOMPARE(shown(desk), QStringList{"R-2"});
    desk.listTab->SpeedButton187->click();
    listsTheRegister(desk);
    // After the refresh the list holds the whole register again, yet R-2 stays current in the
    // query, in the grid's row and in EdNum.
    QCOMPARE(desk.Query1->field("NUMBER").asString(), QStringLiteral("R-2"));
    QCOMPARE(desk.DBGrid1->currentIndex().row(), stored().indexOf("R-2"));
    QCOMPARE(desk.EdNum->text(), QStringLiteral("R-2"));
    // Only the two delete questions may have raised a box.
    QVERIFY2(spy.texts().size() == 2, qPrintable(spy.texts().join('|')));   // the two questions

    // The R- rows are cleared and w is refreshed so the later cases start without them.
    m_tdb->conn().exec("delete from patience where NUMBER like 'R-%'");
    w->listTab->SpeedButton187->click();
}

void TestPatientWindowShow::tabGoesRoundVisibleControls()
{
    // Tab from the address box goes round the whole window and back,
    // whichever list tab is shown: it stops only on controls that can be
    // seen, and it leaves every grid, as Shift+Tab does; Ctrl+Tab moves no
    // grid's cursor either.
    MessageSpy spy;
    db::Connection &c = m_tdb->conn();
    for (const char *hn : {"T-1", "T-2", "T-3"}) {
        c.exec("insert into patience (NUMBER, NAMEF) values (:n, 'ทาบ')", {{":n", hn}});
        c.exec("insert into treat (NUMBER, TREATDATE) values (:n, curdate())", {{":n", hn}});
        c.exec("insert into patience1 (NUMBER, TH, DOCTORNAME) values (:n, 1, 'ไม่ระบุชื่อแพทย์')", {{":n", hn}});
    }
    // w gets an opened patient, a find text and visits of today on every list, so each grid the
    // walk reaches has rows, which is checked below.
    w->listTab->SpeedButton187->click();
    w->openPatient("T-2");
    w->ListClick(w->Sp261);
    w->EdFind->setText("T-");
    w->PageControl13->setCurrentWidget(w->TabSheet26);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));

    const auto name = [this](QWidget *f) {
        QString path = f->metaObject()->className();
        if (auto *b = qobject_cast<QAbstractButton *>(f))
            path += QStringLiteral(" \"%1\"").arg(b->text());
        for (QWidget *p = f->parentWidget(); p && p != w; p = p->parentWidget())
            path.prepend(QString::fromLatin1(p->metaObject()->className()) + QLatin1Char('/'));
        return path + QStringLiteral(" %1x%2").arg(f->width()).arg(f->height());
    };
    QSet<QTableView *> reached;
    for (QWidget *listSide : {w->TabSheet1, w->TabSheet49, w->TabSheet2, w->TabSheet56, w->TabSheet3}) {
        w->PageControl1->setCurrentWidget(listSide);
        QApplication::processEvents();
        w->MAddress->setFocus();
        QStringList wrong;
        bool round = false;
        // At most 300 presses per tab; a walk that never comes back to MAddress fails on round.
        for (int i = 0; i < 300 && !round; ++i) {
            QWidget *was = QApplication::focusWidget();
            QTest::keyClick(was, Qt::Key_Tab);
            QWidget *now = QApplication::focusWidget();
            QVERIFY(now);
            // Stops on hidden or zero-sized controls are collected rather than failed at once, so
            // a single run reports every one of them.
            if (!now->isVisible() || now->width() <= 0 || now->height() <= 0)
                wrong << QStringLiteral("stops on %1").arg(name(now));
            if (auto *grid = qobject_cast<QTableView *>(was)) {
                QVERIFY2(grid->model()->rowCount() > 0, qPrintable(name(grid)));
                reached.insert(grid);
                // Focus still on the grid after Tab means the grid kept the key for itself.
                if (now == was)
                    wrong << QStringLiteral("kept in %1").arg(name(grid));
            }
            round = now == w->MAddress;
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(" | "))));
        QVERIFY2(round, qPrintable(name(listSide)));
    }
    // Across the five tabs the walk must have passed through each of these six grids.
    for (QTableView *grid : {w->DBGrid5, w->DBGrid1, w->periodLists->DBGrid48, w->periodLists->DBGrid60,
                             w->periodLists->DBGrid61, w->waitingRoom->DBGrid2})
        QVERIFY2(reached.contains(grid), qPrintable(name(grid)));

    // The other keys, in every grid the walk passed.
    for (QTableView *grid : std::as_const(reached)) {
        // Climbs to the page of PageControl1 that holds the grid, so that page can be made
        // current.
        QWidget *sheet = grid;
        while (sheet->parentWidget() && sheet->parentWidget()->parentWidget() != w->PageControl1)
            sheet = sheet->parentWidget();
        w->PageControl1->setCurrentWidget(sheet);
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 0));
        QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier);
        // Ctrl+Tab must leave the grid's cursor at row 0, column 0.
        QCOMPARE(grid->currentIndex().row(), 0);
        QCOMPARE(grid->currentIndex().column(), 0);
        w->PageControl1->setCurrentWidget(sheet);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
        // Shift+Tab must move focus out of the grid.
        QVERIFY2(QApplication::focusWidget() != grid, qPrintable(name(grid)));
    }

    w->PageControl1->setCurrentWidget(w->TabSheet1);
    w->EdFind->clear();
    for (const char *t : {"patience1", "treat", "patience"})
        c.exec(QStringLiteral("delete from %1 where NUMBER like 'T-%'").arg(QLatin1String(t)));
    w->listTab->SpeedButton187->click();
}

void TestPatientWindowShow::firstShowingOfATabBringsNoBox_data()
{
    QTest::addColumn<QString>("tab");
    for (const char *tab : {"ประจำวัน", "ประจำเดือน", "ประจำปี", "คนไข้รอตรวจ", "รายชื่อคนไข้"})
        QTest::newRow(tab) << QString::fromUtf8(tab);
}

void TestPatientWindowShow::firstShowingOfATabBringsNoBox()
{
    // A fresh log-in: the window shown, no patient searched or opened yet,
    // and visits of today on the lists; each tab's first showing lists them
    // without a box.
    QFETCH(QString, tab);
    MessageSpy spy;
    db::Connection &c = m_tdb->conn();
    // The guard removes the rows even when a check fails partway.
    const auto clear = qScopeGuard([&c] {
        c.exec("delete from patience1");
        c.exec("delete from treat");
        c.exec("delete from patience where NUMBER like 'F-%'");
    });
    for (const char *hn : {"F-1", "F-2"}) {
        c.exec("insert into patience (NUMBER, NAMEF) values (:n, 'วันแรก')", {{":n", hn}});
        c.exec("insert into treat (NUMBER, TREATDATE) values (:n, curdate())", {{":n", hn}});
        c.exec("insert into patience1 (NUMBER, TH, DOCTORNAME) values (:n, 1, 'ไม่ระบุชื่อแพทย์')", {{":n", hn}});
    }
    {
        // A desk built after the rows are in stands for a fresh log-in; choosing the tab must
        // raise no box and list both F rows.
        TaFormPatience desk;
        desk.links.proDir = [this] { return m_dir.path() + "/"; };
        desk.show();
        QVERIFY(QTest::qWaitForWindowExposed(&desk));
        int at = -1;
        for (int i = 0; i < desk.PageControl1->count(); ++i)
            if (desk.PageControl1->tabText(i) == tab)
                at = i;
        QVERIFY(at >= 0);
        desk.PageControl1->setCurrentIndex(at);
        QApplication::processEvents();
        QVERIFY2(spy.texts().isEmpty(), qPrintable(spy.texts().join('|')));
        // The register tab shows DBGrid1; on any other tab the first table view found on the page
        // is taken.
        QTableView *grid = desk.PageControl1->currentWidget() == desk.TabSheet1
                               ? desk.DBGrid1 : desk.PageControl1->currentWidget()->findChild<QTableView *>();
        QVERIFY(grid);
        QVERIFY(grid->model()->rowCount() >= 2);
    }
}

void TestPatientWindowShow::enterOpensTheRowsPatient_data()
{
    QTest::addColumn<QString>("tab");
    for (const char *tab : {"ประจำวัน", "ประจำเดือน", "ประจำปี", "คนไข้รอตรวจ", "รายชื่อคนไข้"})
        QTest::newRow(tab) << QString::fromUtf8(tab);
}

void TestPatientWindowShow::enterOpensTheRowsPatient()
{
    // Enter on a row of any list opens that row's patient in the record
    // fields, as a double click does.
    QFETCH(QString, tab);
    MessageSpy spy;
    db::Connection &c = m_tdb->conn();
    // Besides removing the rows, the guard refreshes w so the next row or case does not see the E-
    // patients.
    const auto clear = qScopeGuard([this, &c] {
        c.exec("delete from patience1");
        c.exec("delete from treat");
        c.exec("delete from patience where NUMBER like 'E-%'");
        w->listTab->SpeedButton187->click();
    });
    for (const char *hn : {"E-1", "E-2", "E-3"}) {
        c.exec("insert into patience (NUMBER, NAMEF) values (:n, 'เอนเทอร์')", {{":n", hn}});
        c.exec("insert into treat (NUMBER, TREATDATE) values (:n, curdate())", {{":n", hn}});
        c.exec("insert into patience1 (NUMBER, TH, DOCTORNAME) values (:n, 1, 'ไม่ระบุชื่อแพทย์')", {{":n", hn}});
    }
    w->listTab->SpeedButton187->click();
    w->openPatient("E-1");
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    int at = -1;
    for (int i = 0; i < w->PageControl1->count(); ++i)
        if (w->PageControl1->tabText(i) == tab)
            at = i;
    QVERIFY(at >= 0);
    w->PageControl1->setCurrentIndex(at);
    QApplication::processEvents();
    QTableView *grid = w->PageControl1->currentWidget() == w->TabSheet1
                           ? w->DBGrid1 : w->PageControl1->currentWidget()->findChild<QTableView *>();
    QVERIFY(grid);
    int row = -1;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (grid->model()->index(r, 0).data().toString() == QLatin1String("E-2"))
            row = r;
    QVERIFY(row >= 0);
    grid->setFocus();
    // Ctrl+Home followed by Down, repeated row times, puts the cursor on E-2 by keyboard alone.
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    for (int r = 0; r < row; ++r)
        QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->currentIndex().row(), row);
    QTest::keyClick(grid, Qt::Key_Return);
    // E-2 in EdNum shows that Enter opened the row's patient in place of E-1.
    QCOMPARE(w->EdNum->text(), QStringLiteral("E-2"));
    QVERIFY2(spy.texts().isEmpty(), qPrintable(spy.texts().join('|')));
}

QTEST_MAIN(TestPatientWindowShow)
#include "tst_patientwindowshow.moc"
