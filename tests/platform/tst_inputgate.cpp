// Input made while the program waited on a step that then failed: dropped
// only when surely made during the wait, whatever the window system's clock
// reads, and always told.
#include "platform/inputgate.h"
#include "platform/messages.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QtTest>

namespace {

// The window system's clock runs on a base of its own.
constexpr qint64 kWindowSystemClock = 987654;

QKeyEvent *key(QEvent::Type type, QChar ch, qint64 madeMs, qint64 clock)
{
    auto *k = new QKeyEvent(type, Qt::Key_A + (ch.unicode() - 'a'), Qt::NoModifier,
                            type == QEvent::KeyPress ? QString(ch) : QString());
    k->setTimestamp(ulong(quint32(madeMs + clock)));
    return k;
}

} // namespace

class TestInputGate : public QObject
{
    Q_OBJECT
    QLineEdit box;

    // Keys come and go at once for a while: the gate learns how the window
    // system's clock stands to the program's.
    void settle(qint64 clock = kWindowSystemClock)
    {
        for (int i = 0; i < 12; ++i) {
            std::unique_ptr<QKeyEvent> up(key(QEvent::KeyRelease, 'z', platform::inputClockMs(), clock));
            QCoreApplication::sendEvent(&box, up.get());
        }
    }
    void type(QChar ch, qint64 madeMs, qint64 clock = kWindowSystemClock)
    {
        std::unique_ptr<QKeyEvent> k(key(QEvent::KeyPress, ch, madeMs, clock));
        QCoreApplication::sendEvent(&box, k.get());
    }

private slots:
    void initTestCase()
    {
        platform::watchInput();
        box.show();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        box.setFocus();
    }
    void init()
    {
        box.clear();
        settle();
    }

    // A key typed after the wait is taken, also when the window system's
    // clock has moved against the program's since the gate last heard it.
    void keyAfterTheWaitIsTaken_data()
    {
        QTest::addColumn<qint64>("clockMoved");
        QTest::newRow("same clock") << qint64(0);
        QTest::newRow("window system 1 s behind") << qint64(-1000);
        QTest::newRow("window system 1 s ahead") << qint64(1000);
    }
    void keyAfterTheWaitIsTaken()
    {
        QFETCH(qint64, clockMoved);
        MessageSpy spy;
        const int dropped = platform::droppedInputCount();
        const qint64 now = platform::inputClockMs();
        // A wait that ended 300 ms ago; the key is typed now.
        platform::dropInputMadeBetween(now - 2300, now - 300);
        type('a', now, kWindowSystemClock + clockMoved);
        QCOMPARE(box.text(), QStringLiteral("a"));
        QCOMPARE(platform::droppedInputCount(), dropped);
        QCoreApplication::processEvents();
        QCOMPARE(spy.shown().size(), 0);
    }

    // Keys and committed text that waited in the queue through the wait are
    // dropped, and the user is told once, although no box told the failure.
    void inputMadeDuringTheWaitIsDroppedAndTold()
    {
        MessageSpy spy;
        // The wait: two seconds from now, on the program's clock.
        const qint64 from = platform::inputClockMs();
        QCoreApplication::postEvent(&box, key(QEvent::KeyPress, 'a', from + 500, kWindowSystemClock));
        QCoreApplication::postEvent(&box, key(QEvent::KeyRelease, 'a', from + 550, kWindowSystemClock));
        QCoreApplication::postEvent(&box, key(QEvent::KeyPress, 'b', from + 1200, kWindowSystemClock));
        auto *committed = new QInputMethodEvent;
        committed->setCommitString(QStringLiteral("ก"));
        QCoreApplication::postEvent(&box, committed);
        const int dropped = platform::droppedInputCount();
        platform::dropInputMadeBetween(from, from + 2000);
        QCoreApplication::sendPostedEvents(&box);
        QCOMPARE(box.text(), QString());
        QCOMPARE(platform::droppedInputCount() - dropped, 3);
        QTRY_COMPARE(spy.texts(), QStringList{platform::kInputNotTakenMessage});
        QCOMPARE(spy.shown().first().kind, MessageKind::Notice);
    }

    // A box that tells the failure says that input was not taken: what is
    // dropped then needs no other notice.
    void boxOfTheFailureTellsIt()
    {
        MessageSpy spy;
        const qint64 from = platform::inputClockMs();
        QCoreApplication::postEvent(&box, key(QEvent::KeyPress, 'a', from + 1000, kWindowSystemClock));
        platform::dropInputMadeBetween(from, from + 2000);
        QVERIFY(platform::inputMayBeDropped());
        platform::inputDropTold();
        QVERIFY(!platform::inputMayBeDropped());
        QCoreApplication::sendPostedEvents(&box);
        QCOMPARE(box.text(), QString());
        QCoreApplication::processEvents();
        QCOMPARE(spy.shown().size(), 0);
    }
};

QTEST_MAIN(TestInputGate)
#include "tst_inputgate.moc"
