#include "platform/enternext.h"

#include "support/thaitext.h"

#include <QtTest>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// A small entry form: name, title combo (editable), district combo (list),
// a disabled field, a hidden field, a read-only result (the age worked out
// from the birth date), a password field where Enter logs in,
// a memo and a button.
class Form : public QWidget
{
public:
    Form()
    {
        auto *l = new QVBoxLayout(this);
        name = new QLineEdit;
        title = new QComboBox;
        district = new QComboBox;
        disabled = new QLineEdit;
        hidden = new QLineEdit;
        age = new QLineEdit;
        phone = new QLineEdit;
        password = new QLineEdit;
        memo = new QPlainTextEdit;
        ok = new QPushButton("OK");
        for (QWidget *w : QList<QWidget *>{name, title, district, disabled, hidden, age, phone, password, memo, ok})
            l->addWidget(w);
        title->setEditable(true);
        title->addItems({QStringLiteral("นาย"), QStringLiteral("นาง")});
        district->addItems({"A", "B"});
        disabled->setEnabled(false);
        hidden->hide();
        age->setReadOnly(true);
        connect(password, &QLineEdit::returnPressed, this, [this] { ++loginSteps; });
    }
    QLineEdit *name, *disabled, *hidden, *age, *phone, *password;
    QComboBox *title, *district;
    QPlainTextEdit *memo;
    QPushButton *ok;
    int loginSteps = 0;
};

class TestEnterNext : public QObject
{
    Q_OBJECT
private slots:
    void movesThroughTabOrder();
    void exceptionKeepsItsStep();
    void onlyListedFields();
    void otherKeysPass();
};

void TestEnterNext::movesThroughTabOrder()
{
    Form f;
    EnterMovesFocus::installOnWindow(&f, {f.password});
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));

    f.name->setFocus();
    QTest::keyClick(f.name, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.title);
    QVERIFY(f.name->text().isEmpty());

    // The editable combo: the key reaches its line edit first.
    typeText(f.title, QStringLiteral("ดร."));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), f.district);
    QCOMPARE(f.title->currentText(), QStringLiteral("ดร."));
    QCOMPARE(f.title->count(), 2);  // Enter did not add the typed text as an item

    // Disabled, hidden and read-only fields are passed over; Tab still
    // stops on a read-only one, to read it.
    QTest::keyClick(f.district, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.phone);
    f.district->setFocus();
    QTest::keyClick(f.district, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.age);
    f.phone->setFocus();
    QTest::keyClick(f.phone, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.password);
}

void TestEnterNext::exceptionKeepsItsStep()
{
    Form f;
    EnterMovesFocus::installOnWindow(&f, {f.password});
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.password->setFocus();
    QTest::keyClick(f.password, Qt::Key_Return);
    QCOMPARE(f.loginSteps, 1);
    QCOMPARE(QApplication::focusWidget(), f.password);

    // A memo keeps its new line.
    f.memo->setFocus();
    QTest::keyClick(f.memo, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.memo);
    QCOMPARE(f.memo->toPlainText(), "\n");
}

void TestEnterNext::onlyListedFields()
{
    Form f;
    EnterMovesFocus::install({f.name}, &f);
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.name->setFocus();
    QTest::keyClick(f.name, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.title);
    f.phone->setFocus();
    QTest::keyClick(f.phone, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.phone);
}

void TestEnterNext::otherKeysPass()
{
    Form f;
    EnterMovesFocus::installOnWindow(&f);
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.name->setFocus();
    typeText(f.name, QStringLiteral("สมชาย 1"));
    QCOMPARE(f.name->text(), QStringLiteral("สมชาย 1"));
    QCOMPARE(QApplication::focusWidget(), f.name);
    // The helper on its own, as windows use it after a full digit part.
    f.phone->setFocus();
    QCOMPARE(focusNextField(f.phone), f.password);
}

QTEST_MAIN(TestEnterNext)
#include "tst_enternext.moc"
