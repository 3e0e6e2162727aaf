/*
 * Tests the waiting-room page against a fresh test database for each test. init seeds two users
 * and six patience1 rows with differing doctor names, then builds the page on that connection and
 * runs the table-model checks on it. Each test drives the page through its combo box, refresh and
 * ComboBox1Change, and reads the listed numbers back from Query2 in order. The navigation and
 * removal tests press the page's tool buttons and watch its signals. cleanup drops the page before
 * the database it was built on.
 */
#include "db/query.h"
#include "platform/fields.h"
#include "visit/examqueue.h"
#include "reception/waitingroom.h"
#include "support/modeltester.h"
#include "support/testdb.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QtTest/QtTest>

#include <memory>

// The waiting-room tab: one doctor's queue, its count and navigation.
class TestWaitingRoom : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    std::unique_ptr<WaitingRoomPage> page;

    db::Connection &conn() { return tdb->conn(); }
    // Inserts one queued patient; NAMEF is made from the number, so "30" gives "คนไข้30", and TH
    // sets the order in which the doctor filter is expected to list rows.
    void queue(const QString &hn, const QString &doctor, int th)
    {
        conn().exec("insert into patience1 (NUMBER, NAMET, NAMEF, NAMEL, DOCTORNAME, TH) "
                    "values (:n, 'นาย', :f, 'ทดสอบ', :d, :th)",
                    {{":n", hn}, {":f", QStringLiteral("คนไข้%1").arg(hn)}, {":d", doctor}, {":th", th}});
    }
    // Reads NUMBER from every record of Query2 in the page's own order, so each comparison checks
    // both which rows are listed and their order.
    QStringList listed()
    {
        QStringList r;
        for (int i = 0; i < page->Query2->recordCount(); ++i)
            r << page->Query2->fieldAt(i, "NUMBER").asString();
        return r;
    }

private slots:
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Garuda"), 10)); }
    void init()
    {
        tdb = std::make_unique<TestDatabase>();
        conn().exec("insert into usr (NAME, FULLNAME) values ('a', 'นพ.ปรีชา รักษา'), ('b', 'พญ.วิไล ใจงาม')");
        // Row 30 goes in before row 10 although its TH is higher, so a listing in insertion order
        // would fail the "by TH" expectation.
        queue("30", "นพ.ปรีชา รักษา", 3);
        queue("10", "นพ.ปรีชา รักษา", 1);
        queue("20", kNoDoctorName, 2);
        queue("40", "พญ.วิไล ใจงาม", 4);
        queue("50", "นพ.ปรีชา รักษา ", 5);   // a trailing blank is another name
        // A prefix of the first doctor's name, used to show that the filter matches the whole name
        // exactly.
        queue("60", "นพ.ปรีชา", 6);
        page = std::make_unique<WaitingRoomPage>(conn());
        testTableModels(page.get());
    }
    void cleanup()
    {
        page.reset();
        tdb.reset();
    }

    void doctorFilter_data()
    {
        QTest::addColumn<QString>("doctor");
        QTest::addColumn<QStringList>("numbers");
        // Rows 50 (trailing blank) and 60 (shorter name) are left out, so only the exact text
        // matches.
        QTest::newRow("a doctor's own queue, by TH") << "นพ.ปรีชา รักษา" << QStringList{"10", "30"};
        QTest::newRow("no doctor named: only those rows") << kNoDoctorName << QStringList{"20"};
        QTest::newRow("another doctor") << "พญ.วิไล ใจงาม" << QStringList{"40"};
        QTest::newRow("a shorter name is not a prefix match") << "นพ.ปรีชา" << QStringList{"60"};
        QTest::newRow("typed name of nobody") << "นพ.สมศักดิ์" << QStringList{};
        // A single quote in the typed name must give an empty list, not an error.
        QTest::newRow("quote in a typed name") << "O'Neil" << QStringList{};
    }
    void doctorFilter()
    {
        QFETCH(QString, doctor);
        QFETCH(QStringList, numbers);
        page->refresh();
        setComboText(page->ComboBox1, doctor);
        page->ComboBox1Change();
        QCOMPARE(listed(), numbers);
        // The count label has two blanks on each side of the number; two rows give "รายชื่อคนไข้
        // 2  รายชื่อ".
        QCOMPARE(page->Label2->text(), QStringLiteral("รายชื่อคนไข้  %1  รายชื่อ").arg(numbers.size()));
        QCOMPARE(page->DBGrid2->model()->rowCount(), numbers.size());
    }

    // A name pasted longer than the column is nobody's: it is kept whole in
    // the box and lists nobody, not the doctor whose name it begins with.
    void nameLongerThanTheColumnListsNobody()
    {
        // A name exactly kDoctorNameWidth characters long fills the column; pasting it with one
        // more character gives a text the column cannot hold.
        const QString doctor(kDoctorNameWidth, QChar(u'ก'));
        queue("70", doctor, 7);
        page->refresh();
        QApplication::clipboard()->setText(doctor + QStringLiteral("ข"));
        page->ComboBox1->lineEdit()->selectAll();
        page->ComboBox1->lineEdit()->paste();
        QCOMPARE(page->ComboBox1->currentText(), doctor + QStringLiteral("ข"));
        QCOMPARE(listed(), QStringList{});
        QCOMPARE(page->Label2->text(), QStringLiteral("รายชื่อคนไข้  0  รายชื่อ"));
    }

    void numbersShowWhole()
    {
        // A number of the usual form fits its column without being cut.
        page->refresh();
        setComboText(page->ComboBox1, QStringLiteral("นพ.ปรีชา รักษา"));
        page->ComboBox1Change();
        const QFontMetrics fm(page->DBGrid2->font());
        // Column 0 must fit "HN-0001" plus 8 pixels of room, while column 3 stays at a fixed 110
        // pixels.
        QVERIFY(page->DBGrid2->columnWidth(0) >= fm.horizontalAdvance(QStringLiteral("HN-0001")) + 8);
        QCOMPARE(page->DBGrid2->columnWidth(3), 110);
    }

    void showingFillsDoctorsAndKeepsChoice()
    {
        // Before the first refresh the label holds the page's starting text rather than a
        // per-doctor count.
        QCOMPARE(page->Label2->text(), QStringLiteral("รายชื่อคนไข้ทั้งหมด 1000 รายชื่อ"));
        page->refresh();
        QStringList items;
        for (int i = 0; i < page->ComboBox1->count(); ++i)
            items << page->ComboBox1->itemText(i);
        // The doctors come from usr, with kNoDoctorName last and chosen by default, so the first
        // refresh lists row 20 only.
        QCOMPARE(items, (QStringList{"นพ.ปรีชา รักษา", "พญ.วิไล ใจงาม", kNoDoctorName}));
        QCOMPARE(page->ComboBox1->currentText(), kNoDoctorName);
        QCOMPARE(listed(), QStringList{"20"});

        // The user picks a doctor; showing the tab again keeps that doctor.
        page->ComboBox1->setCurrentIndex(0);
        // Emitting textActivated stands for the user choosing the entry from the list.
        emit page->ComboBox1->textActivated(page->ComboBox1->currentText());
        QCOMPARE(listed(), (QStringList{"10", "30"}));
        queue("70", "นพ.ปรีชา รักษา", 7);   // sent meanwhile from another workstation
        page->refresh();
        QCOMPARE(page->ComboBox1->currentText(), QStringLiteral("นพ.ปรีชา รักษา"));
        QCOMPARE(listed(), (QStringList{"10", "30", "70"}));
        QCOMPARE(page->Label2->text(), QStringLiteral("รายชื่อคนไข้  3  รายชื่อ"));
    }

    void navigationFollowsTheQueue()
    {
        setComboText(page->ComboBox1, "นพ.ปรีชา รักษา");
        queue("70", "นพ.ปรีชา รักษา", 7);
        // The spies are made before ComboBox1Change, so they can record signals from the first
        // listing as well.
        QSignalSpy followed(page.get(), &WaitingRoomPage::currentPatientChanged);
        QSignalSpy opened(page.get(), &WaitingRoomPage::patientOpenRequested);
        page->ComboBox1Change();
        QCOMPARE(page->currentNumber(), QStringLiteral("10"));
        // The sequence 10 → 70 → 30 → 10 → 30 checks each button: SpeedButton6 goes to the last
        // row, SpeedButton1 to the previous one, SpeedButton5 to the first and SpeedButton2 to the
        // next.
        page->SpeedButton6->click();
        QCOMPARE(page->currentNumber(), QStringLiteral("70"));
        QCOMPARE(page->DBEdit2->text(), QStringLiteral("70"));
        page->SpeedButton1->click();
        QCOMPARE(page->currentNumber(), QStringLiteral("30"));
        page->SpeedButton5->click();
        QCOMPARE(page->currentNumber(), QStringLiteral("10"));
        page->SpeedButton2->click();
        QCOMPARE(page->currentNumber(), QStringLiteral("30"));
        QCOMPARE(page->DBGrid2->currentIndex().row(), 1);
        // currentPatientChanged carries the patient number as its first argument, as
        // patientOpenRequested does below.
        QCOMPARE(followed.last().at(0).toString(), QStringLiteral("30"));
        emit page->DBGrid2->doubleClicked(page->DBGrid2->currentIndex());
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.last().at(0).toString(), QStringLiteral("30"));

        // An empty queue: the buttons do nothing.
        setComboText(page->ComboBox1, "นพ.สมศักดิ์");
        page->ComboBox1Change();
        // With no rows listed, each button must leave currentNumber empty.
        for (QToolButton *b : {page->SpeedButton5, page->SpeedButton1, page->SpeedButton2, page->SpeedButton6})
            b->click();
        QCOMPARE(page->currentNumber(), QString());
    }

    // Taking the selected patient out of the examination room re-reads the list.
    void removeSelectedPatient()
    {
        // Patient 30 also gets patience and treat rows, so the removal can be checked against
        // treat as well as the queue.
        conn().exec("insert into patience (NUMBER, NAMEF) values ('30', 'คนไข้30')");
        conn().exec("insert into treat (NUMBER) values ('30')");
        setComboText(page->ComboBox1, "นพ.ปรีชา รักษา");
        page->ComboBox1Change();
        page->SpeedButton2->click();
        QCOMPARE(page->currentNumber(), QStringLiteral("30"));
        // Removes the current patient, 30; the list is then read again, leaving only 10 and a
        // count of one.
        page->SpeedButton121->click();
        QCOMPARE(listed(), QStringList{"10"});
        QCOMPARE(page->Label2->text(), QStringLiteral("รายชื่อคนไข้  1  รายชื่อ"));
        QCOMPARE(conn().scalar("select count(*) from patience1 where NUMBER = '30'").toInt(), 0);
        QCOMPARE(conn().scalar("select count(*) from treat where NUMBER = '30'").toInt(), 0);
        // The similar number "10" and the other queues are untouched.
        QCOMPARE(conn().scalar("select count(*) from patience1").toInt(), 5);
    }

    void picture()
    {
        // The screenshot is taken only when TOLVARO_SHOTS names a directory; otherwise the test is
        // skipped.
        const QString dir = qEnvironmentVariable("TOLVARO_SHOTS");
        if (dir.isEmpty())
            QSKIP("TOLVARO_SHOTS not set");
        page->refresh();
        page->ComboBox1->setCurrentIndex(0);
        page->ComboBox1Change();
        page->resize(420, 360);
        QVERIFY(page->grab().save(dir + "/waitingroom.png"));
    }
};

QTEST_MAIN(TestWaitingRoom)
#include "tst_waitingroom.moc"
