#include "common/error.h"
#include "platform/handler.h"
#include "platform/messages.h"

#include <QtTest>

#include <QPushButton>

#include <stdexcept>

class TestHandler : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void boxes();
    void spyRestoresPreviousHook();
    void offscreenWithoutHookDoesNotBlock();
    void guardStopsAndShows_data();
    void guardStopsAndShows();
    void guardedHandlerCompletes();
    void guardOnASignal();
};

void TestHandler::initTestCase()
{
    QApplication::setApplicationDisplayName(QStringLiteral("Tolvaro"));
}

void TestHandler::boxes()
{
    MessageSpy spy(true);
    showMessage(QStringLiteral("กรุณาระบุเดือนเกิด"));
    QVERIFY(confirmYesNo(QStringLiteral("ต้องการลบ?")));
    spy.setAnswer(false);
    QVERIFY(!confirmYesNo(QStringLiteral("ต้องการลบ?")));
    QVERIFY(!confirmOkCancel(QStringLiteral("ยืนยัน?")));
    spy.setAnswer(true);
    QVERIFY(confirmOkCancel(QStringLiteral("ยืนยัน?")));
    showErrorBox("failed");

    const QList<ShownMessage> &shown = spy.shown();
    QCOMPARE(shown.size(), 6);
    QCOMPARE(shown[0].kind, MessageKind::Notice);
    QCOMPARE(shown[0].caption, QStringLiteral("Tolvaro3.0"));  // the windows' caption, not the file name
    QCOMPARE(shown[1].kind, MessageKind::YesNo);
    QCOMPARE(shown[1].caption, QString());  // confirmations have a blank caption
    QCOMPARE(shown[3].kind, MessageKind::OkCancel);
    QCOMPARE(shown[3].caption, QString());
    QCOMPARE(shown[5].kind, MessageKind::Error);
    QCOMPARE(shown[5].caption, QStringLiteral("Tolvaro3.0"));
    QCOMPARE(spy.texts().first(), QStringLiteral("กรุณาระบุเดือนเกิด"));
}

void TestHandler::spyRestoresPreviousHook()
{
    MessageSpy outer(true);
    {
        MessageSpy inner(false);
        QVERIFY(!confirmYesNo("inner"));
    }
    QVERIFY(confirmYesNo("outer"));
    QCOMPARE(outer.texts(), QStringList{"outer"});
}

void TestHandler::offscreenWithoutHookDoesNotBlock()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not shown"));
    QVERIFY(!confirmYesNo("nobody answers"));
}

void TestHandler::guardStopsAndShows_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("app error") << 0 << QStringLiteral("ไม่สามารถเปิดไฟล์");
    QTest::newRow("conversion error") << 1 << QStringLiteral("'1.2.3' ไม่ใช่ตัวเลขที่ถูกต้อง");
    QTest::newRow("std exception") << 2 << QStringLiteral("vector::at");
    QTest::newRow("anything else") << 3 << QString();
}

void TestHandler::guardStopsAndShows()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    MessageSpy spy;
    QWidget owner;
    bool after = false;
    const bool completed = guarded(&owner, [&] {
        switch (kind) {
        case 0: throw AppError(message);
        case 1: throw ConversionError(message);
        case 2: throw std::out_of_range(message.toStdString());
        default: throw 42;
        }
        after = true;
    });
    QVERIFY(!completed);
    QVERIFY(!after);
    QCOMPARE(spy.shown().size(), 1);
    QCOMPARE(spy.shown().first().kind, MessageKind::Error);
    QCOMPARE(spy.shown().first().text, message);
}

void TestHandler::guardedHandlerCompletes()
{
    MessageSpy spy;
    int runs = 0;
    QVERIFY(guarded(nullptr, [&] { ++runs; }));
    QCOMPARE(runs, 1);
    QVERIFY(spy.shown().isEmpty());
}

// A failing click handler shows the box and the event loop goes on.
void TestHandler::guardOnASignal()
{
    MessageSpy spy;
    QWidget window;
    auto *button = new QPushButton("save", &window);
    int saved = 0;
    bool checkedSeen = true;
    QObject::connect(button, &QPushButton::clicked, &window,
                     guard(&window, [&] { throw AppError(QStringLiteral("บันทึกไม่ได้")); }));
    QObject::connect(button, &QPushButton::clicked, &window,
                     guard(&window, [&](bool checked) { checkedSeen = checked; ++saved; }));
    window.show();
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(spy.texts(), (QStringList{QStringLiteral("บันทึกไม่ได้"), QStringLiteral("บันทึกไม่ได้")}));
    QCOMPARE(saved, 2);
    QVERIFY(!checkedSeen);

    bool ran = false;
    QTimer::singleShot(0, &window, guard(&window, [&] { ran = true; throw std::runtime_error("late"); }));
    QTRY_VERIFY(ran);
    QCOMPARE(spy.texts().last(), "late");
}

QTEST_MAIN(TestHandler)
#include "tst_handler.moc"
