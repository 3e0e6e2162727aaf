// A log-in that meets a server slow to greet waits for it, and the log-in
// window says so while it waits and keeps painting; what the user presses
// meanwhile starts no second log-in. A server that never greets is told.
#include "app/form0.h"
#include "app/formconnect.h"
#include "app/formcontact.h"
#include "app/formmain.h"
#include "app/formpwd.h"
#include "app/formsplash.h"
#include "app/windows.h"
#include "cashier/formcashier.h"
#include "common/itemsfile.h"
#include "db/serversettings.h"
#include "examination/formdoctor.h"
#include "income/formlogin.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "reception/formpatience.h"
#include "session/password.h"
#include "settings/formsetting.h"
#include "stock/formdrug.h"
#include "stock/formdrugstore.h"
#include "support/serverrelay.h"
#include "support/programwindows.h"
#include "support/testdb.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

const QString kPrompt = QStringLiteral("กรุณาใส่ชื่อและรหัสผ่านก่อนเข้าใช้โปรแกรม");
const QString kWaiting = QStringLiteral("กำลังรอเซิร์ฟเวอร์ฐานข้อมูลตอบ");

// Counts the paints of a label while it says the log-in waits.
class WaitPainted : public QObject
{
public:
    int count = 0;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && static_cast<QLabel *>(o)->text().startsWith(kWaiting))
            ++count;
        return false;
    }
};

} // namespace

class TestSlowLogIn : public QObject
{
    Q_OBJECT
private slots:
    void logInWaitsForTheGreeting_data()
    {
        QTest::addColumn<int>("greetingMs");
        QTest::newRow("greeted after 4.5 s") << 4500;
        QTest::newRow("greeted after 6 s") << 6000;
        QTest::newRow("host hung") << -1;
    }
    void logInWaitsForTheGreeting()
    {
        QFETCH(int, greetingMs);
        QTemporaryDir base;
        installProgramFolder(base.path());
        TestDatabase tdb;
        tdb.conn().exec("insert into usr (NAME, PASS, ADMIN, EDIT, REINDEX, FULLNAME) "
                        "values ('nurse', :p, '1111111111', 0, 0, 'พยาบาล ใจดี')",
                        {{":p", password::hash("pw")}});
        ServerRelay relay;
        MessageSpy messages;
        createAllWindows();
        const auto windowsGo = qScopeGuard([] {
            destroyProgramWindows();
        });
        db::Connection &main = db::Connection::main();
        main.disconnect();
        main.setTarget(relay.target(tdb));
        main.connect();
        if (greetingMs < 0)
            relay.setHung(true);
        else
            relay.setGreetingDelay(greetingMs);

        aFormPwd->show();
        aFormPwd->EdName->setText("nurse");
        aFormPwd->EdPass->setText("pw");
        QVERIFY(QTest::qWaitForWindowExposed(aFormPwd));
        // What the start-up connection to the built-in target said is no
        // part of this.
        messages.clear();
        WaitPainted painted;
        aFormPwd->Label1->installEventFilter(&painted);
        // While the log-in waits: what the window says, whether it paints,
        // and an Enter and a click on OK given meanwhile.
        QStringList shown;
        qint64 firstShownMs = -1;
        QElapsedTimer took;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            const QString text = aFormPwd->Label1->text();
            if (!text.startsWith(kWaiting))
                return;
            if (shown.isEmpty() || shown.last() != text) {
                if (shown.isEmpty()) {
                    firstShownMs = took.elapsed();
                    QCoreApplication::postEvent(aFormPwd->EdPass,
                                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
                    QToolButton *ok = aFormPwd->SpeedButton1;
                    const QPointF at = QRectF(ok->rect()).center();
                    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                        QCoreApplication::postEvent(
                            ok, new QMouseEvent(type, at, ok->mapToGlobal(at), Qt::LeftButton,
                                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                Qt::NoModifier));
                }
                shown << text;
            }
        });
        look.start(50);
        took.start();
        aFormPwd->SpeedButton1->click();
        const qint64 tookMs = took.elapsed();
        look.stop();
        QCoreApplication::sendPostedEvents(aFormPwd->SpeedButton1);
        QCoreApplication::sendPostedEvents(aFormPwd->EdPass);

        // Told while it waited, counting up, and painted.
        QVERIFY2(shown.size() >= 3, qPrintable(shown.join('|')));
        QVERIFY2(shown.first().contains(QStringLiteral(" 1 วินาที")), qPrintable(shown.join('|')));
        QVERIFY2(painted.count >= 2, qPrintable(QString::number(painted.count)));
        QCOMPARE(aFormPwd->Label1->text(), kPrompt);
        const int logins = tdb.conn().scalar("select count(*) from login").toInt();
        if (greetingMs < 0) {
            // A host that stopped is told within the window's few seconds,
            // as a server out of reach.
            QVERIFY2(tookMs - firstShownMs < 10000, qPrintable(QString::number(tookMs - firstShownMs)));
            QCOMPARE(messages.shown().size(), 1);
            QVERIFY2(messages.texts().first().contains(QStringLiteral("ติดต่อฐานข้อมูลไม่ได้")),
                     qPrintable(messages.texts().first()));
            QVERIFY(!aFormMain->isVisible());
            QCOMPARE(logins, 0);
            QVERIFY(aFormPwd->SpeedButton1->isEnabled());
            QVERIFY(relay.bringBack(main));
            return;
        }
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join('|')));
        QVERIFY(tookMs >= greetingMs);
        QVERIFY(aFormMain->isVisible());
        QCOMPARE(logins, 1);
        QCOMPARE(TaFormPwd::failedLogin, 0);
    }
};

QTEST_MAIN(TestSlowLogIn)
#include "tst_slowlogin.moc"
