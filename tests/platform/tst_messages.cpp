// Message boxes wide enough for their caption, and questions that keep the
// data when answered by Enter or Escape.
#include "platform/messages.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QtTest>

#include <functional>

class TestMessages : public QObject
{
    Q_OBJECT
private slots:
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
