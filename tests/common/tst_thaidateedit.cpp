#include "common/thaidateedit.h"

#include <QtTest>

#include <QLineEdit>

class TestThaiDateEdit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void showsBuddhistYear();
    void arrowStepsTheSectionUnderTheCursor_data();
    void arrowStepsTheSectionUnderTheCursor();
    void typedDate();
    void wholeDateOverSelection_data();
    void wholeDateOverSelection();
};

void TestThaiDateEdit::init()
{
    // A locale whose own short date is laid out unlike ours ("M/d/yy").
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestThaiDateEdit::cleanup()
{
    QLocale::setDefault(QLocale::system());
}

void TestThaiDateEdit::showsBuddhistYear()
{
    ThaiDateEdit edit(QDate(2024, 3, 5));
    QCOMPARE(edit.text(), "05/03/2567");
    edit.setDate(QDate(2025, 12, 31));
    QCOMPARE(edit.text(), "31/12/2568");
    QCOMPARE(ThaiDateEdit::parse("1/2/2560"), QDate(2017, 2, 1));
    QVERIFY(!ThaiDateEdit::parse("31/02/2567").isValid());
}

void TestThaiDateEdit::arrowStepsTheSectionUnderTheCursor_data()
{
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QDate>("date");
    QTest::newRow("day") << 0 << QDate(2024, 6, 16);
    QTest::newRow("month") << 3 << QDate(2024, 7, 15);
    QTest::newRow("start of year") << 6 << QDate(2025, 6, 15);
    QTest::newRow("end of year") << 10 << QDate(2025, 6, 15);
}

void TestThaiDateEdit::arrowStepsTheSectionUnderTheCursor()
{
    QFETCH(int, cursor);
    QFETCH(QDate, date);
    ThaiDateEdit edit(QDate(2024, 6, 15));
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    edit.findChild<QLineEdit *>()->setCursorPosition(cursor);
    QTest::keyClick(&edit, Qt::Key_Up);
    QCOMPARE(edit.date(), date);
}

void TestThaiDateEdit::typedDate()
{
    ThaiDateEdit edit(QDate(2024, 6, 15));
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QLineEdit *line = edit.findChild<QLineEdit *>();
    line->selectAll();
    QTest::keyClicks(&edit, "17/08/2566");
    QCOMPARE(edit.date(), QDate(2023, 8, 17));
    // Changing the last digit of the year moves the year only.
    line->setCursorPosition(10);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClicks(&edit, "8");
    QCOMPARE(edit.text(), "17/08/2568");
    QCOMPARE(edit.date(), QDate(2025, 8, 17));
}

void TestThaiDateEdit::wholeDateOverSelection_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("shown");  // after leaving the box
    QTest::newRow("full") << "03/01/2570" << QDate(2027, 1, 3) << "03/01/2570";
    QTest::newRow("short") << "3/1/2570" << QDate(2027, 1, 3) << "03/01/2570";
    QTest::newRow("no such day") << "31/02/2567" << QDate(2024, 6, 15) << "15/06/2567";
    QTest::newRow("unfinished") << "12/1" << QDate(2024, 6, 15) << "15/06/2567";
}

// Click into the box, Ctrl+A, type a whole date, leave: as staff enter dates.
void TestThaiDateEdit::wholeDateOverSelection()
{
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    QFETCH(QString, shown);
    QWidget form;
    auto *edit = new ThaiDateEdit(QDate(2024, 6, 15), &form);
    auto *next = new QLineEdit(&form);
    next->move(0, 40);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QLineEdit *line = edit->findChild<QLineEdit *>();
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(line->selectedText(), "15/06/2567");
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->date(), date);
    next->setFocus();
    QTRY_COMPARE(edit->text(), shown);
    QCOMPARE(edit->date(), date);
}

QTEST_MAIN(TestThaiDateEdit)
#include "tst_thaidateedit.moc"
