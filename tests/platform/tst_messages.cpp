// Message boxes wide enough for their caption, questions that keep the
// data when answered by Enter or Escape, boxes that never take the keyboard
// from the window in use, and the focus where it was after any box.
#include "platform/messages.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

#include <functional>

namespace {

// A top-level window with two boxes to type in.
struct Window
{
    QWidget w;
    QLineEdit *first = new QLineEdit(&w);
    QLineEdit *second = new QLineEdit(&w);
    explicit Window(int x)
    {
        auto *rows = new QVBoxLayout(&w);
        rows->addWidget(first);
        rows->addWidget(second);
        w.setGeometry(x, 40, 300, 120);
        w.show();
    }
    bool use()
    {
        w.activateWindow();
        return QTest::qWaitForWindowActive(&w);
    }
};

using Raise = std::function<void(QWidget *)>;

void addBoxKinds()
{
    QTest::addColumn<Raise>("raise");
    QTest::newRow("error") << Raise([](QWidget *p) { showErrorBox(QStringLiteral("ฐานข้อมูลไม่ตอบสนอง"), p); });
    QTest::newRow("notice") << Raise([](QWidget *p) { showMessage(QStringLiteral("บันทึกข้อมูลเรียบร้อยแล้ว"), p); });
    QTest::newRow("stop") << Raise([](QWidget *p) { showStopMessage(QStringLiteral("ข้อมูลไม่ถูกต้อง"), p); });
}

} // namespace

Q_DECLARE_METATYPE(Raise)

class TestMessages : public QObject
{
    Q_OBJECT
private slots:
    // A window in the background raises a box while the user types in
    // another window of the program: the box waits, the keys stay where they
    // are typed, and the box comes when the user comes to its window, with
    // that window's focus where it was.
    void boxOfAWindowInTheBackgroundWaits_data() { addBoxKinds(); }
    void boxOfAWindowInTheBackgroundWaits()
    {
        QFETCH(Raise, raise);
        Window background(0);
        QVERIFY(background.use());
        background.second->setFocus();
        Window inUse(400);
        QVERIFY(inUse.use());
        inUse.first->setFocus();

        MessageSpy spy;
        raise(background.second);
        QTest::keyClicks(inUse.first, QStringLiteral("4578"));
        QCOMPARE(spy.shown().size(), 0);
        QCOMPARE(inUse.first->text(), QStringLiteral("4578"));
        QCOMPARE(QApplication::focusWidget(), inUse.first);
        // The same box raised again while it waits is one box.
        raise(background.second);

        QVERIFY(background.use());
        QTRY_COMPARE(spy.shown().size(), 1);
        QCOMPARE(spy.shown().first().caption, QStringLiteral("Tolvaro3.0"));
        QCOMPARE(background.w.focusWidget(), background.second);
        QCOMPARE(background.second->text(), QString());
    }

    // Whatever a box moved the focus to, once it closes the focus is on the
    // control that had it: keys typed next go where they were going.
    void focusComesBackAfterABox_data()
    {
        addBoxKinds();
        QTest::newRow("question") << Raise([](QWidget *p) { confirmYesNo(QStringLiteral("ใช่หรือไม่"), p); });
    }
    void focusComesBackAfterABox()
    {
        QFETCH(Raise, raise);
        Window window(0);
        QVERIFY(window.use());
        window.first->setFocus();
        const MessageHook old = setMessageHook([&](const ShownMessage &) {
            window.second->setFocus();   // as a box's closing may leave it
            return true;
        });
        raise(window.first);
        setMessageHook(old);
        QCOMPARE(QApplication::focusWidget(), window.first);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("45"));
        QCOMPARE(window.first->text(), QStringLiteral("45"));
        QCOMPARE(window.second->text(), QString());
    }

    // A box comes while the user types on for the window: the keys typed
    // on, spaces and Enter among them, do not answer it and are told in it;
    // once the keys have paused, a fresh press answers it.
    void boxNotAnsweredByKeysTypedOn_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("removal");
        QTest::addColumn<QString>("typedOn");
        QTest::newRow("notice, a space") << int(MessageKind::Notice) << false << "ever 3 days";
        QTest::newRow("error, Enter") << int(MessageKind::Error) << false << "45\r78\r";
        QTest::newRow("yes/no, Enter") << int(MessageKind::YesNo) << false << "ok\r";
        QTest::newRow("removal, Tab then Enter") << int(MessageKind::YesNo) << true << "a\tb\r";
    }
    void boxNotAnsweredByKeysTypedOn()
    {
        QFETCH(int, kind);
        QFETCH(bool, removal);
        QFETCH(QString, typedOn);
        const ShownMessage m{MessageKind(kind), QStringLiteral("Tolvaro3.0"), QStringLiteral("ข้อความ"), !removal};
        Window window(0);
        QVERIFY(window.use());
        const std::unique_ptr<QMessageBox> box = makeMessageBox(m, &window.w);
        box->open();
        QVERIFY(QTest::qWaitForWindowActive(box.get()));
        // Keys 80 ms apart to whatever has the keys, as a keyboard gives them.
        for (const QChar c : typedOn) {
            QVERIFY2(box->isVisible(), "answered by a key typed on");
            QWindow *at = QGuiApplication::focusWindow();
            QVERIFY(at);
            const char key = c.toLatin1();
            if (key == '\r')
                QTest::keyClick(at, Qt::Key_Return);
            else if (key == '\t')
                QTest::keyClick(at, Qt::Key_Tab);
            else
                QTest::keyClick(at, key);
            QTest::qWait(80);
        }
        QVERIFY(box->isVisible());
        QCOMPARE(box->informativeText(), kKeysNotTakenByBoxMessage);
        QCOMPARE(window.first->text(), QString());
        // Read, then answered.
        QTest::qWait(kBoxKeysPauseMs + 100);
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
        QTRY_VERIFY(!box->isVisible());
        QCOMPARE(answerOf(m, box->result()), m.defaultAnswer);
    }

    void boxFitsItsCaption()
    {
        QWidget w;
        for (const QString &caption : {QStringLiteral("tolvaro"), QStringLiteral("ตั้งค่าการติดต่อกับระบบฐานข้อมูล")}) {
            QFont title = QApplication::font("QMdiSubWindowTitleBar");
            title.setBold(true);
            QVERIFY(boxWidthForCaption(caption, &w) > QFontMetrics(title).horizontalAdvance(caption) + 100);
        }
    }

    // The keys a user presses in the box each question opens: a question
    // whose Yes removes data answers No to Enter and to Escape, and Yes only
    // once Tab has moved to it; the other questions keep Enter on Yes.
    void keysAnswerTheBox_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<bool>("answer");
        const int enter = Qt::Key_Return, escape = Qt::Key_Escape, tab = Qt::Key_Tab, back = Qt::Key_Backtab;
        QTest::newRow("removal, Enter") << "removal" << QList<int>{enter} << false;
        QTest::newRow("removal, keypad Enter") << "removal" << QList<int>{Qt::Key_Enter} << false;
        QTest::newRow("removal, Escape") << "removal" << QList<int>{escape} << false;
        QTest::newRow("removal, Tab then Enter") << "removal" << QList<int>{tab, enter} << true;
        QTest::newRow("removal, Shift+Tab then Enter") << "removal" << QList<int>{back, enter} << true;
        QTest::newRow("removal, Tab then Escape") << "removal" << QList<int>{tab, escape} << false;
        QTest::newRow("yes/no, Enter") << "yes/no" << QList<int>{enter} << true;
        QTest::newRow("yes/no, Escape") << "yes/no" << QList<int>{escape} << false;
        QTest::newRow("ok/cancel, Enter") << "ok/cancel" << QList<int>{enter} << true;
        QTest::newRow("ok/cancel, Escape") << "ok/cancel" << QList<int>{escape} << false;
    }
    void keysAnswerTheBox()
    {
        QFETCH(QString, form);
        QFETCH(QList<int>, keys);
        QFETCH(bool, answer);
        const QString text = QStringLiteral("ท่านต้องการลบข้อมูล ใช่หรือไม่?\nรหัส 000123  นายสมศักดิ์ ใจดี");
        const std::function<bool(const QString &, QWidget *)> ask =
            form == "removal" ? confirmRemoval : form == "yes/no" ? confirmYesNo : confirmOkCancel;
        ShownMessage asked;
        {
            MessageSpy spy(false);
            ask(text, nullptr);
            QCOMPARE(spy.shown().size(), 1);
            asked = spy.shown().first();
        }
        QCOMPARE(asked.text, text);

        const std::unique_ptr<QMessageBox> box = makeMessageBox(asked, nullptr);
        box->open();
        QVERIFY(QTest::qWaitForWindowActive(box.get()));
        // The user reads the box before answering it.
        QTest::qWait(kBoxKeysPauseMs + 100);
        for (const int key : keys) {
            QWidget *at = QApplication::focusWidget();
            QVERIFY(at && at->window() == box.get());
            QTest::keyClick(at, Qt::Key(key));
        }
        QTRY_VERIFY(!box->isVisible());
        QCOMPARE(answerOf(asked, box->result()), answer);
        // What a test's spy answers for Enter is what the box answers.
        if (keys == QList<int>{Qt::Key_Return}) {
            MessageSpy spy;
            spy.answerWithEnter();
            QCOMPARE(ask(text, nullptr), answer);
            QCOMPARE(spy.shown().first().defaultAnswer, answer);
        }
    }
};

QTEST_MAIN(TestMessages)
#include "tst_messages.moc"
