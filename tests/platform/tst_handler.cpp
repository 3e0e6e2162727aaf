#include "common/error.h"
#include "platform/handler.h"
#include "platform/messages.h"

#include <QtTest>

#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

#include <stdexcept>

namespace {

// A hook for one test; the previous one comes back however the test ends.
class HookScope
{
public:
    explicit HookScope(MessageHook hook) : m_previous(setMessageHook(std::move(hook))) {}
    ~HookScope() { setMessageHook(std::move(m_previous)); }
    HookScope(const HookScope &) = delete;
    HookScope &operator=(const HookScope &) = delete;

private:
    MessageHook m_previous;
};

} // namespace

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
    void errorBoxesOneAtATime();
    void errorWaitsForTheOpenQuestion();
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
    showStopMessage(QStringLiteral("ห้ามใส่"));

    const QList<ShownMessage> &shown = spy.shown();
    QCOMPARE(shown.size(), 7);
    QCOMPARE(shown[0].kind, MessageKind::Notice);
    QCOMPARE(shown[0].caption, QStringLiteral("Tolvaro3.0"));  // the windows' caption, not the file name
    // Every box has the title: a question too.
    QCOMPARE(shown[1].kind, MessageKind::YesNo);
    QCOMPARE(shown[1].caption, QStringLiteral("Tolvaro3.0"));
    QCOMPARE(shown[3].kind, MessageKind::OkCancel);
    QCOMPARE(shown[3].caption, QStringLiteral("Tolvaro3.0"));
    QCOMPARE(shown[5].kind, MessageKind::Error);
    QCOMPARE(shown[5].caption, QStringLiteral("Tolvaro3.0"));
    QCOMPARE(shown[6].kind, MessageKind::Stop);
    QCOMPARE(shown[6].caption, QStringLiteral("Tolvaro3.0"));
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
    QTest::addColumn<QString>("shown");
    QTest::newRow("app error") << 0 << QStringLiteral("ไม่สามารถเปิดไฟล์") << QStringLiteral("ไม่สามารถเปิดไฟล์");
    QTest::newRow("conversion error") << 1 << QStringLiteral("'1.2.3' ไม่ใช่ตัวเลขที่ถูกต้อง")
                                      << QStringLiteral("'1.2.3' ไม่ใช่ตัวเลขที่ถูกต้อง");
    // A library's English never reaches the box: the log has it.
    QTest::newRow("std exception") << 2 << QStringLiteral("vector::at") << kUnexpectedErrorMessage;
    QTest::newRow("anything else") << 3 << QString() << kUnexpectedErrorMessage;
}

void TestHandler::guardStopsAndShows()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    if (kind >= 2)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^unexpected failure")));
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
    QCOMPARE(spy.shown().first().text, shown);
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
    QTest::ignoreMessage(QtWarningMsg, "unexpected failure: late");
    QTimer::singleShot(0, &window, guard(&window, [&] { ran = true; throw std::runtime_error("late"); }));
    QTRY_VERIFY(ran);
    QCOMPARE(spy.texts().last(), kUnexpectedErrorMessage);   // its English to the log only
}

// An outage: every tick of two polls fails while the first box waits for
// the user in its own loop. The boxes come one at a time, the open one is
// not shown again, and the other fault follows once the first is closed.
void TestHandler::errorBoxesOneAtATime()
{
    const QString cannotConnect = QStringLiteral("ติดต่อฐานข้อมูลไม่ได้ กรุณาตรวจสอบว่าเครื่องแม่ข่ายเปิดอยู่");
    const QString lost = QStringLiteral("การติดต่อฐานข้อมูลขาดหายระหว่างบันทึก");
    QWidget owner;
    QTimer queuePoll, cashierPoll;
    queuePoll.setInterval(5);
    cashierPoll.setInterval(7);
    connect(&queuePoll, &QTimer::timeout, &owner, guard(&owner, [&] { throw AppError(cannotConnect); }));
    connect(&cashierPoll, &QTimer::timeout, &owner, guard(&owner, [&] { throw AppError(lost); }));

    int open = 0, mostOpen = 0;
    QStringList shown;
    const HookScope hook([&](const ShownMessage &m) {
        mostOpen = std::max(mostOpen, ++open);
        shown << m.text;
        if (shown.size() == 1) {
            // The user reads the first box while the outage lasts; then the
            // server is back.
            cashierPoll.start();
            QEventLoop box;
            QTimer::singleShot(300, &box, &QEventLoop::quit);
            box.exec();
            queuePoll.stop();
            cashierPoll.stop();
        }
        --open;
        return true;
    });
    queuePoll.start();
    QTRY_VERIFY(!shown.isEmpty() && !queuePoll.isActive());
    QCoreApplication::processEvents();
    QCOMPARE(mostOpen, 1);
    QCOMPARE(shown, (QStringList{cannotConnect, lost}));

    // Closed, the same fault is shown again when it comes again.
    showErrorBox(cannotConnect);
    QCOMPARE(shown.size(), 3);
}

// An error raised while a question is open waits until it is answered; the
// answer is kept.
void TestHandler::errorWaitsForTheOpenQuestion()
{
    QStringList shown;
    int shownWhileAsking = -1;
    const HookScope hook([&](const ShownMessage &m) {
        shown << m.text;
        if (m.kind == MessageKind::YesNo) {
            showErrorBox(QStringLiteral("บันทึกไม่ได้"));
            showErrorBox(QStringLiteral("บันทึกไม่ได้"));
            shownWhileAsking = int(shown.size());
        }
        return m.kind == MessageKind::YesNo;
    });
    QVERIFY(confirmYesNo(QStringLiteral("ต้องการลบ?")));
    QCOMPARE(shownWhileAsking, 1);
    QCOMPARE(shown, (QStringList{QStringLiteral("ต้องการลบ?"), QStringLiteral("บันทึกไม่ได้")}));
}

QTEST_MAIN(TestHandler)
#include "tst_handler.moc"
