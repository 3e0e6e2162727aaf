/*
 * Checks the field helpers that set text without firing change handlers needlessly, the interval
 * timer, and number boxes that drop refused characters and report them once. The setters are
 * checked against plain Qt signals through QSignalSpy, while typeText sends key events so that
 * edit signals fire as they would for a user. The number-box tests show a small form, type into
 * its amount box and read the messages MessageSpy gathers, where a message must wait until typing
 * pauses for NumberField::kPauseMs or the focus leaves the box.
 */
#include "platform/fields.h"
#include "platform/timer.h"
#include "platform/messages.h"
#include "common/numbers.h"

#include "support/thaitext.h"

#include <QtTest>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

class TestFields : public QObject
{
    Q_OBJECT
private slots:
    void editFiresOnlyOnChange();
    void memoFiresOnlyOnChange_data();
    void memoFiresOnlyOnChange();
    void comboFiresNothing();
    void listComboSelectsByText();
    void radioFiresWhenCheckedByCode();
    void typingFiresHandlers();
    void timerIntervalZeroNeverFires();
    void timerTicksWhenEnabled();
    void timerDisabledNeverFires();
    void numberBoxTellsOnceAfterTyping_data();
    void numberBoxTellsOnceAfterTyping();
    void numberBoxPutsBackWhenTold();
};

void TestFields::editFiresOnlyOnChange()
{
    QLineEdit edit;
    QSignalSpy changed(&edit, &QLineEdit::textChanged);
    // textChanged fires only when the text differs: the same date again adds nothing, and clearing
    // adds the second signal.
    setEditText(&edit, QStringLiteral("5/มีนาคม/2520"));
    QCOMPARE(changed.size(), 1);
    setEditText(&edit, QStringLiteral("5/มีนาคม/2520"));
    QCOMPARE(changed.size(), 1);
    setEditText(&edit, QString());
    QCOMPARE(changed.size(), 2);
    QCOMPARE(edit.text(), QString());
}

void TestFields::memoFiresOnlyOnChange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sameText");
    // sameText is a spelling the memo treats as equal to text, so setting it after text must not
    // emit; here line1\r\nline2 and line1\nline2 count as one text.
    QTest::newRow("crlf") << "line1\r\nline2" << "line1\nline2";
    QTest::newRow("lone cr") << "a\rb" << "a\rb";
    QTest::newRow("trailing break") << "a\r\n" << "a\n";
    // Windows-874 has the no-break space (0xA0); the editor reads it back as a blank.
    QTest::newRow("no-break space") << QStringLiteral("นาย\u00A0สมชาย") << QStringLiteral("นาย\u00A0สมชาย");
    QTest::newRow("unicode separators") << QStringLiteral("a\u2028b\u2029c") << "a\nb\nc";
}

void TestFields::memoFiresOnlyOnChange()
{
    QFETCH(QString, text);
    QFETCH(QString, sameText);
    QPlainTextEdit memo;
    QSignalSpy changed(&memo, &QPlainTextEdit::textChanged);
    setMemoText(&memo, text);
    QCOMPARE(changed.size(), 1);
    setMemoText(&memo, text);
    setMemoText(&memo, sameText);
    // Three calls, one signal: the repeat and the equal spelling both leave the memo unchanged.
    QCOMPARE(changed.size(), 1);
    setMemoText(&memo, "other");
    QCOMPARE(changed.size(), 2);
}

void TestFields::comboFiresNothing()
{
    QComboBox combo;
    combo.setEditable(true);
    combo.addItems({QStringLiteral("มกราคม"), QStringLiteral("กุมภาพันธ์")});
    QSignalSpy text(&combo, &QComboBox::currentTextChanged);
    QSignalSpy edit(&combo, &QComboBox::editTextChanged);
    QSignalSpy index(&combo, &QComboBox::currentIndexChanged);
    setComboText(&combo, QStringLiteral("free text"));
    QCOMPARE(combo.currentText(), QStringLiteral("free text"));
    setComboIndex(&combo, 1);
    QCOMPARE(combo.currentText(), QStringLiteral("กุมภาพันธ์"));
    // Neither setter emitted any of the three signals, though the free text and then item 1 were
    // both taken.
    QCOMPARE(text.size() + edit.size() + index.size(), 0);
    // Signals work again afterwards.
    combo.setCurrentIndex(0);
    QVERIFY(index.size() > 0);
}

void TestFields::listComboSelectsByText()
{
    QComboBox combo;
    combo.addItems({"A4", "Continuous"});
    QSignalSpy index(&combo, &QComboBox::currentIndexChanged);
    setComboText(&combo, "Continuous");
    // On a combo that is not editable the text picks the item that matches it exactly; the
    // lower-case spelling matches none and leaves index -1, all without currentIndexChanged.
    QCOMPARE(combo.currentIndex(), 1);
    setComboText(&combo, "continuous");
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(index.size(), 0);
}

void TestFields::radioFiresWhenCheckedByCode()
{
    QWidget group;
    auto *a4 = new QRadioButton("A4", &group);
    auto *cont = new QRadioButton("continuous", &group);
    int ticked = 0;
    // Each handler counts only a turn to checked; a4 turning off when cont is checked adds
    // nothing, so the count goes 1 then 2.
    QObject::connect(a4, &QRadioButton::toggled, &group, [&](bool on) { ticked += on; });
    QObject::connect(cont, &QRadioButton::toggled, &group, [&](bool on) { ticked += on; });
    a4->setChecked(true);
    QCOMPARE(ticked, 1);
    cont->setChecked(true);
    QCOMPARE(ticked, 2);
    QVERIFY(!a4->isChecked());
}

void TestFields::typingFiresHandlers()
{
    QLineEdit edit;
    QSignalSpy edited(&edit, &QLineEdit::textEdited);
    typeText(&edit, QStringLiteral("ก้อง 12"));
    QCOMPARE(edit.text(), QStringLiteral("ก้อง 12"));
    // One textEdited per character typed: seven characters, the Thai tone mark counted as one,
    // give seven signals.
    QCOMPARE(edited.size(), 7);
}

void TestFields::timerIntervalZeroNeverFires()
{
    IntervalTimer timer;
    QSignalSpy ticks(&timer, &IntervalTimer::timeout);
    timer.setInterval(10);
    timer.setEnabled(true);
    QVERIFY(timer.isTicking());
    // An interval of 0 stops the ticking but keeps the timer enabled, and setting 5 afterwards
    // starts it again without another setEnabled.
    timer.setInterval(0);
    QVERIFY(!timer.isTicking());
    QTest::qWait(80);
    QCOMPARE(ticks.size(), 0);
    QVERIFY(timer.isEnabled());  // still enabled, just stopped
    timer.setInterval(5);
    QTRY_VERIFY(ticks.size() > 0);
}

void TestFields::timerTicksWhenEnabled()
{
    IntervalTimer timer;
    QSignalSpy ticks(&timer, &IntervalTimer::timeout);
    timer.setInterval(5);
    // Setting an interval alone does not start the timer; ticks begin only after setEnabled(true).
    QVERIFY(!timer.isTicking());  // a new timer waits to be enabled
    timer.setEnabled(true);
    QTRY_VERIFY(ticks.size() >= 2);
}

void TestFields::timerDisabledNeverFires()
{
    IntervalTimer timer;
    QSignalSpy ticks(&timer, &IntervalTimer::timeout);
    timer.setEnabled(true);
    timer.setInterval(5);
    // Disabling right after the interval is set means no tick fires during the 50 ms wait.
    timer.setEnabled(false);
    QTest::qWait(50);
    QCOMPARE(ticks.size(), 0);
}

// A small form with a number box that keeps only digits and points, as the
// windows' amount boxes do, and a box after it.
struct NumberForm : QWidget
{
    QLineEdit *amount = new QLineEdit(this);
    QLineEdit *next = new QLineEdit(this);
    NumberForm()
    {
        next->move(0, 40);
        // Every text change runs dropRefusedCharacters on the box through the NumberField that
        // of() gives for it, which removes refused keys as they are typed.
        connect(amount, &QLineEdit::textChanged, this, [this] { NumberField::of(amount)->dropRefusedCharacters(); });
    }
};

void TestFields::numberBoxTellsOnceAfterTyping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("leave");   // leave the box rather than pause
    // typed is what the keys send and kept what must remain: in 1e12 the e goes and 112 stays; in
    // the Thai row the Thai digit and the letter both go, leaving 2.5.
    QTest::newRow("1e12, pause") << "1e12" << "112" << false;
    QTest::newRow("1e12, leave") << "1e12" << "112" << true;
    QTest::newRow("several letters, one message") << "1x2y3z" << "123" << false;
    QTest::newRow("Thai letters") << QStringLiteral("๑2ก.5") << "2.5" << true;
}

// A refused character goes at once, the keys after it go in, and the field
// gets one message when typing pauses or it is left.
void TestFields::numberBoxTellsOnceAfterTyping()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(bool, leave);
    MessageSpy spy;
    NumberForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.amount->setFocus();
    typeText(form.amount, typed);
    QCOMPARE(form.amount->text(), kept);
    // The cursor ends after the kept text, so the keys after a refused one went in at the end.
    QCOMPARE(form.amount->cursorPosition(), int(kept.size()));
    QVERIFY(spy.texts().isEmpty());   // not while typing
    if (leave) {
        form.next->setFocus();
        QCOMPARE(spy.texts(), QStringList{kNotANumberMessage});
    } else {
        // Without leaving, the message comes once typing pauses; three pauses leave room for a
        // slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(spy.texts(), QStringList{kNotANumberMessage}, NumberField::kPauseMs * 3);
    }
    // A further pause must not repeat the message: one per typing, even for the three refused
    // letters of 1x2y3z.
    QTest::qWait(NumberField::kPauseMs + 100);
    QCOMPARE(spy.texts().size(), 1);
}

// A value refusal puts the last accepted value back when it is told, and a
// value that is fine again withdraws it.
void TestFields::numberBoxPutsBackWhenTold()
{
    MessageSpy spy;
    NumberForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    NumberField *rules = NumberField::of(form.amount);
    int taken = 0;
    // Counts each time the box's value is taken, here on Return and on leaving the box.
    rules->taken = [&] { ++taken; };
    form.amount->setFocus();
    typeText(form.amount, "1.2.");
    // The refusal is only queued: its callback puts 1.2 back when the refusal is told, not now.
    rules->refuseLater(QStringLiteral("เลขไม่ถูกต้อง"), [&] { form.amount->setText("1.2"); });
    typeText(form.amount, "3");
    QVERIFY(spy.texts().isEmpty());
    // Return tells the queued refusal: its message appears, the callback restores 1.2, and taken
    // runs once.
    QTest::keyClick(form.amount, Qt::Key_Return);
    QCOMPARE(spy.texts(), QStringList{QStringLiteral("เลขไม่ถูกต้อง")});
    QCOMPARE(form.amount->text(), "1.2");
    QCOMPARE(taken, 1);

    spy.clear();
    rules->refuseLater(QStringLiteral("เลขไม่ถูกต้อง"));
    // A withdrawn refusal is dropped, so leaving the box shows no message yet still counts as
    // taken.
    rules->withdrawRefusal();
    form.next->setFocus();
    QVERIFY(spy.texts().isEmpty());
    QCOMPARE(taken, 2);
}

QTEST_MAIN(TestFields)
#include "tst_fields.moc"
