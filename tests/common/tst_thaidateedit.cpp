/*
 * Drives ThaiDateEdit and ThaiCalendar with real key and mouse events, checking both the date held
 * and the text shown: dd/mm followed by the four-digit Buddhist year. Before each slot, init
 * switches the default locale to US English, and cleanup restores the system one afterwards. A
 * pass therefore shows the box ignores the locale's own short-date layout. Slots about leaving the
 * box build a small form with another line edit, because focus leaving is what settles or clears
 * the text. Every slot waits for its window to be exposed or active, since key clicks and focus
 * need a shown window.
 */
#include "common/thaidateedit.h"

#include <QtTest>

#include <QAbstractItemView>
#include <QLineEdit>
#include <QVBoxLayout>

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
    void monthAndYearKeys_data();
    void monthAndYearKeys();
    void calendarInThai();
    void emptyBox();
    void tabLeavesTheBox_data();
    void tabLeavesTheBox();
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
    // 2024 + 543 = 2567, and day and month are padded to two digits.
    QCOMPARE(edit.text(), "05/03/2567");
    edit.setDate(QDate(2025, 12, 31));
    QCOMPARE(edit.text(), "31/12/2568");
    // parse reads the day first and subtracts 543 from the year, so 2560 → 2017. A day the month
    // lacks, such as 31 February 2024, gives an invalid date.
    QCOMPARE(ThaiDateEdit::parse("1/2/2560"), QDate(2017, 2, 1));
    QVERIFY(!ThaiDateEdit::parse("31/02/2567").isValid());
}

void TestThaiDateEdit::arrowStepsTheSectionUnderTheCursor_data()
{
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QDate>("date");
    // The text is 15/06/2567: positions 0–1 hold the day, 3–4 the month, 6–9 the year, and 10 is
    // the end just after the year, which still counts as the year. Up adds one to the section
    // holding the cursor.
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
    // Typing over the full selection replaces the whole date: 2566 − 543 = 2023.
    QTest::keyClicks(&edit, "17/08/2566");
    QCOMPARE(edit.date(), QDate(2023, 8, 17));
    // Changing the last digit of the year moves the year only.
    line->setCursorPosition(10);
    // With the cursor at 10, Backspace drops the year's last digit and typing 8 makes 2568, i.e.
    // 2025; day and month stay as they were.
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
    // A short day or month is accepted and padded once focus leaves.
    QTest::newRow("short") << "3/1/2570" << QDate(2027, 1, 3) << "03/01/2570";
    // A date that does not exist, or one left unfinished, keeps the date held before, and leaving
    // restores its text.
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
    // The click gives the box focus before Ctrl+A; the check below expects the whole text
    // selected, not a single section.
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(line->selectedText(), "15/06/2567");
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->date(), date);
    // Focus moving to the next field settles the text; QTRY_COMPARE waits while the focus events
    // are handled.
    next->setFocus();
    QTRY_COMPARE(edit->text(), shown);
    QCOMPARE(edit->date(), date);
}

void TestThaiDateEdit::monthAndYearKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("times");
    QTest::addColumn<QDate>("date");
    // PageDown steps months: June 2024 plus 19 months is January 2026. With Ctrl it steps years,
    // so two presses give June 2026.
    QTest::newRow("19 months on") << int(Qt::Key_PageDown) << int(Qt::NoModifier) << 19 << QDate(2026, 1, 15);
    QTest::newRow("a month back") << int(Qt::Key_PageUp) << int(Qt::NoModifier) << 1 << QDate(2024, 5, 15);
    QTest::newRow("two years on") << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << 2 << QDate(2026, 6, 15);
    QTest::newRow("a year back") << int(Qt::Key_PageUp) << int(Qt::ControlModifier) << 1 << QDate(2023, 6, 15);
}

// Page Up / Page Down step whole months and with Ctrl whole years, in the
// box and in its calendar, wherever the cursor stands.
void TestThaiDateEdit::monthAndYearKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, times);
    QFETCH(QDate, date);
    ThaiDateEdit edit(QDate(2024, 6, 15));
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    // The cursor sits in the day section, to show these keys ignore the section under the cursor.
    edit.findChild<QLineEdit *>()->setCursorPosition(1);
    for (int i = 0; i < times; ++i)
        QTest::keyClick(&edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(edit.date(), date);

    ThaiCalendar calendar;
    calendar.setSelectedDate(QDate(2024, 6, 15));
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));
    // Keys go to the calendar's item view, which takes the keyboard. The shown year and month must
    // follow the selected date.
    QWidget *view = calendar.findChild<QAbstractItemView *>();
    for (int i = 0; i < times; ++i)
        QTest::keyClick(view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(calendar.selectedDate(), date);
    QCOMPARE(calendar.yearShown(), date.year());
    QCOMPARE(calendar.monthShown(), date.month());
}

// The drop-down calendar names months and days in Thai and counts years in
// the Buddhist era.
void TestThaiDateEdit::calendarInThai()
{
    ThaiDateEdit edit(QDate(2026, 3, 9));
    auto *calendar = dynamic_cast<ThaiCalendar *>(edit.calendarWidget());
    QVERIFY(calendar);
    calendar->setCurrentPage(2026, 3);
    // The header shows the Thai month name with 2026 + 543 = 2569.
    QCOMPARE(calendar->shownMonthText(), QStringLiteral("มีนาคม 2569"));
    QCOMPARE(calendar->locale().language(), QLocale::Thai);
    QVERIFY(!calendar->isNavigationBarVisible());   // Qt's own bar would show 2026
}

// A box that may hold no date: empty until a date is typed; emptied by
// deleting its text.
void TestThaiDateEdit::emptyBox()
{
    QWidget form;
    auto *edit = new ThaiDateEdit(&form);
    auto *next = new QLineEdit(&form);
    next->move(0, 40);
    // Empty is allowed first, so that clearing the date with nullopt is accepted.
    edit->setEmptyAllowed(true);
    edit->setOptionalDate(std::nullopt);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(edit->isEmpty());
    // The text is compared trimmed, so blanks alone count as empty.
    QCOMPARE(edit->text().trimmed(), QString());
    edit->setFocus();
    QTest::keyClicks(edit, "15/08/2570");
    // 2570 − 543 = 2027.
    QCOMPARE(edit->optionalDate(), std::optional<QDate>(QDate(2027, 8, 15)));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // Deleting the whole selection empties the box at once, before focus leaves.
    QTest::keyClick(edit, Qt::Key_Delete);
    QVERIFY(edit->isEmpty());
    next->setFocus();
    // Once focus has left, the box still holds no date and shows no text other than blanks.
    QVERIFY(!edit->optionalDate());
    QCOMPARE(edit->text().trimmed(), QString());
}

void TestThaiDateEdit::tabLeavesTheBox_data()
{
    QTest::addColumn<bool>("empty");
    QTest::addColumn<bool>("back");
    QTest::newRow("empty, Tab") << true << false;
    QTest::newRow("empty, Shift+Tab") << true << true;
}

// Tab and Shift+Tab go on from an empty box to the field after or before it.
void TestThaiDateEdit::tabLeavesTheBox()
{
    QFETCH(bool, empty);
    QFETCH(bool, back);
    QWidget form;
    auto *before = new QLineEdit(&form);
    auto *edit = new ThaiDateEdit(QDate(2024, 3, 5), &form);
    auto *after = new QLineEdit(&form);
    // Tab order follows the order the children were created: before, edit, after.
    auto *column = new QVBoxLayout(&form);
    for (QWidget *w : {static_cast<QWidget *>(before), static_cast<QWidget *>(edit), static_cast<QWidget *>(after)})
        column->addWidget(w);
    edit->setEmptyAllowed(true);
    if (empty)
        edit->setOptionalDate(std::nullopt);
    form.show();
    form.activateWindow();
    // An active window is needed, not only an exposed one, for focusWidget to report the box.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    edit->setFocus();
    QCOMPARE(QApplication::focusWidget(), edit);
    QTest::keyClick(edit, Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(QApplication::focusWidget(), back ? before : after);
    // Tabbing away must not fill an empty box with a date.
    QCOMPARE(edit->isEmpty(), empty);
}

// QTEST_MAIN builds a QApplication, which the widgets shown here need.
QTEST_MAIN(TestThaiDateEdit)
#include "tst_thaidateedit.moc"
