#include "platform/fields.h"
#include "platform/timer.h"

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
};

void TestFields::editFiresOnlyOnChange()
{
    QLineEdit edit;
    QSignalSpy changed(&edit, &QLineEdit::textChanged);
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
    QCOMPARE(edited.size(), 7);
}

void TestFields::timerIntervalZeroNeverFires()
{
    IntervalTimer timer;
    QSignalSpy ticks(&timer, &IntervalTimer::timeout);
    timer.setInterval(10);
    timer.setEnabled(true);
    QVERIFY(timer.isTicking());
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
    timer.setEnabled(false);
    QTest::qWait(50);
    QCOMPARE(ticks.size(), 0);
}

QTEST_MAIN(TestFields)
#include "tst_fields.moc"
