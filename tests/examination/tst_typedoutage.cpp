// The doctor types while the server is away: what the boxes show is stored
// once it is back, and one outage gives the window one box. Every test runs
// twice: with the server stopped (refused at once) and with its host hung
// (connections open, nothing answered).
#include "db/query.h"
#include "examination/appointmentpanel.h"
#include "examination/earliervisitspage.h"
#include "examination/formdoctor.h"
#include "examination/handover.h"
#include "common/itemsfile.h"
#include "platform/fields.h"
#include "platform/inputgate.h"
#include "platform/timer.h"
#include "support/doctordesk.h"
#include "support/commitcut.h"
#include "support/serverrelay.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest/QtTest>

#include <memory>
#include <thread>

namespace {
const QString kMe = QStringLiteral("นพ.ปรีชา รักษา");
const QString kOther = QStringLiteral("พญ.วิไล ใจงาม");
}

class TestTypedOutage : public QObject
{
    Q_OBJECT
public:
    // "refused" or "hung": how the server is away in this run.
    QString how = QStringLiteral("refused");

private:
    std::unique_ptr<DoctorDesk> desk;
    std::unique_ptr<ServerRelay> relay;
    TaFormDoctor *w = nullptr;
    qint64 visit = 0;

    // The doctor's desk reaches the server through the relay; reception and
    // the checks below go to it directly.
    void openDesk(bool eye, DoctorDesk::Folder folder = DoctorDesk::NoProgramFolder)
    {
        desk = std::make_unique<DoctorDesk>(folder);
        relay = std::make_unique<ServerRelay>();
        db::Connection &c = db::Connection::main();
        c.disconnect();
        c.setTarget(relay->target(desk->database()));
        db::Timeouts quick;
        quick.connect = quick.reconnect = quick.read = quick.write = 3;
        c.setTimeouts(quick);
        c.connect();
        desk->other().exec("insert into patience (NUMBER, NAMET, NAMEF, NAMEL) values ('21', 'นาย', 'สมชาย', 'ดีมาก')");
        visit = desk->send(visitEntry("21", kMe, QDate(2026, 12, 12)));
        w = &desk->openWindow(kMe);
        w->links.eyeVariant = [eye] { return eye; };
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(w->loadedVisit() && w->loadedVisit()->treatId == visit);
        desk->messages().clear();
    }
    QString stored(const QString &column)
    {
        return desk->other()
            .scalar(QStringLiteral("select %1 from treat where TREATID = :t").arg(column), {{":t", visit}})
            .toString();
    }
    qint64 queuedFor(const QString &table)
    {
        return desk->other()
            .scalar(QStringLiteral("select count(*) from %1 where NUMBER = '21'").arg(table))
            .toLongLong();
    }
    void tick() { QMetaObject::invokeMethod(w->Timer1, "timeout", Qt::DirectConnection); }
    QStringList boxes() { return desk->messages().texts(); }
    int errorBoxes()
    {
        int n = 0;
        for (const ShownMessage &m : desk->messages().shown())
            n += m.kind == MessageKind::Error;
        return n;
    }

private slots:
    void cleanup()
    {
        w = nullptr;
        desk.reset();   // disconnects the program's connection before the relay goes
        relay.reset();
        db::Connection::main().setTimeouts(db::Timeouts{});
    }

    // Typed while the server is away, the value is written at the next
    // chance the page has once it is back: a key in another box, a poll,
    // the finish, or reading the visit again.
    void heldWriteIsMadeAtTheNextChance_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("chance");
        QTest::newRow("symptoms, finish") << "Memo12" << "TREATDETAIL" << "ไอมาก" << "ไอมาก" << "finish";
        QTest::newRow("symptoms, key in another note")
            << "Memo12" << "TREATDETAIL" << "ไอมาก" << "ไอมาก" << "key";
        QTest::newRow("treatment, poll") << "Memo18" << "TREATDETAIL3" << "พักผ่อน" << "พักผ่อน" << "poll";
        QTest::newRow("weight, read again") << "day2" << "DAY2" << "65" << "65" << "load";
        QTest::newRow("fee, poll") << "EdTotal2" << "TOTAL2" << "120.50" << "121" << "poll";
        QTest::newRow("discount, finish") << "EdDiscount" << "DISCOUNT" << "20" << "20" << "finish";
        QTest::newRow("eye PD, finish") << "edtPD" << "PD" << "62" << "62" << "finish";
        QTest::newRow("eye OS Add, poll") << "edtOS_Add" << "OS_add" << "+1.50" << "+1.50" << "poll";
    }
    void heldWriteIsMadeAtTheNextChance()
    {
        QFETCH(QString, box);
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QFETCH(QString, chance);
        openDesk(box.startsWith("edt"));
        QWidget *field = w->findChild<QWidget *>(box);
        QVERIFY(field);
        if (box == "EdTotal2")
            w->Panel54->click();
        const QString before = stored(column);

        relay->takeAway(how);
        typeInto(field, typed);
        QCOMPARE(errorBoxes(), 1);
        QCOMPARE(stored(column), before);
        QVERIFY(relay->bringBack(db::Connection::main()));

        if (chance == "finish") {
            w->SpTreated->click();
            QCOMPARE(queuedFor("patience2"), 1);
        } else if (chance == "key") {
            typeInto(w->Memo16, QStringLiteral("ปกติ"));
            QCOMPARE(stored("TREATDETAIL1"), QStringLiteral("ปกติ"));
        } else if (chance == "poll") {
            tick();
        } else {
            QTest::keyClick(w->DBGrid2, Qt::Key_Return);
            QCOMPARE(w->day2->text(), expected);
        }
        QCOMPARE(stored(column), expected);
        QCOMPARE(errorBoxes(), 1);
    }

    // A write the user asks for in an outage the window has told already
    // (the poll met it first) is told all the same, as not made; the page
    // goes on showing what is stored.
    void writeInAToldOutageIsTold_data()
    {
        QTest::addColumn<QString>("write");
        QTest::newRow("finish") << "finish";
        QTest::newRow("appointment") << "appointment";
        QTest::newRow("earlier visit's notes") << "earlier";
    }
    void writeInAToldOutageIsTold()
    {
        QFETCH(QString, write);
        openDesk(false);
        if (write == "appointment") {
            w->Panel66->SpeedButton81Click();
            QVERIFY(w->Panel66->isVisible());
        } else if (write == "earlier") {
            setEditText(w->earlierVisits->Edit61, "21");
            QVERIFY(w->earlierVisits->Query4->locateExact("TREATID", visit));
        }
        const QString symptoms = stored("TREATDETAIL");
        relay->takeAway(how);
        tick();
        QCOMPARE(errorBoxes(), 1);
        if (write == "finish") {
            w->SpTreated->click();
        } else if (write == "appointment") {
            w->Panel66->SpeedButton83->click();
        } else {
            w->earlierVisits->Memo34->setPlainText(QStringLiteral("แก้จากประวัติ"));
            w->earlierVisits->SpeedButton160->click();
        }
        QCOMPARE(errorBoxes(), 2);
        QVERIFY2(boxes().last().contains(QStringLiteral("ฐานข้อมูล")), qPrintable(boxes().last()));
        QCOMPARE(queuedFor("patience1"), 1);
        QCOMPARE(queuedFor("appointment"), 0);
        QVERIFY(w->loadedVisit() && w->loadedVisit()->treatId == visit);
        QVERIFY(relay->bringBack(db::Connection::main()));
        QCOMPARE(queuedFor("patience1"), 1);
        QCOMPARE(queuedFor("appointment"), 0);
        QCOMPARE(stored("TREATDETAIL"), symptoms);
    }

    // While a note waits for the server the finish refuses in Thai, the
    // patient stays in the examination queue and the note on the page; once
    // the server is back the finish stores it.
    void finishRefusedWhileANoteIsHeld()
    {
        openDesk(false);
        relay->takeAway(how);
        typeInto(w->Memo12, QStringLiteral("ไอมาก"));
        QCOMPARE(boxes().size(), 1);
        w->SpTreated->click();
        QCOMPARE(boxes().size(), 2);
        QCOMPARE(boxes().last(), handover::kFinishHeldMessage);
        // Reading the queue's patient again would show the stored note: refused too.
        QTest::keyClick(w->DBGrid2, Qt::Key_Return);
        QCOMPARE(boxes().size(), 3);
        QCOMPARE(boxes().last(), visitpage::kHeldWritesMessage);
        QCOMPARE(w->Memo12->toPlainText(), QStringLiteral("ไอมาก"));
        QVERIFY(relay->bringBack(db::Connection::main()));
        QCOMPARE(queuedFor("patience1"), 1);
        QCOMPARE(queuedFor("patience2"), 0);

        w->SpTreated->click();
        QCOMPARE(boxes().size(), 4);
        QCOMPARE(boxes().last(), handover::kFinishQuestion);
        QCOMPARE(stored("TREATDETAIL"), QStringLiteral("ไอมาก"));
        QCOMPARE(queuedFor("patience1"), 0);
        QCOMPARE(queuedFor("patience2"), 1);
    }

    // A finish cut off on its way may have landed: the page empties rather
    // than show a visit that may wait at the cashier already, and once the
    // server has told, the queue and the page show what is stored.
    void finishCutOffOnItsWay_data()
    {
        QTest::addColumn<bool>("lands");
        QTest::newRow("the host wakes and the finish lands") << true;
        QTest::newRow("the connection is lost with the finish") << false;
    }
    void finishCutOffOnItsWay()
    {
        QFETCH(bool, lands);
        openDesk(false);
        cutAtCommitAndSettle(*relay, db::Connection::main(), desk->messages(), lands, [this] {
            w->SpTreated->click();
            QVERIFY(!w->loadedVisit());
            QCOMPARE(w->Memo12->toPlainText(), QString());
        });
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(queuedFor("patience1"), lands ? 0 : 1);
        QCOMPARE(queuedFor("patience2"), lands ? 1 : 0);
        tick();
        QCOMPARE(w->Query2->recordCount(), lands ? 0 : 1);
        QVERIFY(!w->loadedVisit());
        if (lands)
            return;
        // Not stored: the doctor opens the patient again and finishes.
        QTest::keyClick(w->DBGrid2, Qt::Key_Return);
        QVERIFY(w->loadedVisit() && w->loadedVisit()->treatId == visit);
        w->SpTreated->click();
        QCOMPARE(queuedFor("patience1"), 0);
        QCOMPARE(queuedFor("patience2"), 1);
        QVERIFY(!w->loadedVisit());
    }

    // An appointment's save cut off on its way may have landed: once the
    // server has told, the list shows what is stored and a stored entry is
    // let go of, so the doctor does not save it twice.
    void appointmentCutOffOnItsWay_data()
    {
        QTest::addColumn<bool>("lands");
        QTest::newRow("the host wakes and the save lands") << true;
        QTest::newRow("the connection is lost with the save") << false;
    }
    void appointmentCutOffOnItsWay()
    {
        QFETCH(bool, lands);
        openDesk(false);
        AppointmentPanel *p = w->Panel66;
        p->SpeedButton81Click();
        QCOMPARE(p->mode(), QStringLiteral("0"));
        QCOMPARE(p->QueryAP->rowCount(), 0);
        cutAtCommitAndSettle(*relay, db::Connection::main(), desk->messages(), lands,
                             [p] { p->SpeedButton83->click(); });
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(queuedFor("appointment"), lands ? 1 : 0);
        QTRY_COMPARE(p->QueryAP->rowCount(), lands ? 1 : 0);
        QCOMPARE(p->mode(), lands ? QString() : QStringLiteral("0"));
        if (lands)
            return;
        // Not stored: the entry kept is saved as the doctor asks again.
        p->SpeedButton83->click();
        QCOMPARE(queuedFor("appointment"), 1);
        QCOMPARE(p->QueryAP->rowCount(), 1);
        QCOMPARE(p->mode(), QString());
    }

    // A note held through an outage while another desk finished the visit
    // and sent the patient back: dropped at whatever chance comes first once
    // the server is back, the other desk's note kept and this desk told.
    void heldNoteDroppedAfterAFinishElsewhere_data()
    {
        QTest::addColumn<QString>("chance");
        QTest::addColumn<QString>("sentBackBy");
        QTest::newRow("poll, sent back by the other doctor") << "poll" << kOther;
        QTest::newRow("key in another note, sent back by the other doctor") << "key" << kOther;
        QTest::newRow("finish, sent back to this doctor") << "finish" << kMe;
        QTest::newRow("read again, sent back to this doctor") << "load" << kMe;
    }
    void heldNoteDroppedAfterAFinishElsewhere()
    {
        QFETCH(QString, chance);
        QFETCH(QString, sentBackBy);
        openDesk(false);
        relay->takeAway(how);
        typeInto(w->Memo12, QStringLiteral("ไอมาก"));
        QCOMPARE(errorBoxes(), 1);

        const qint64 th = desk->other().scalar("select TH from patience1 where NUMBER = '21'").toLongLong();
        handover::FinishInput in{"21", visit, th, kOther, {"TREATDETAIL"}, {QStringLiteral("ไข้สูง")}, 0, {}, {}};
        QCOMPARE(handover::finishVisit(desk->other(), in), handover::FinishResult::Finished);
        QCOMPARE(handover::sendBack(desk->other(), "21", sentBackBy), handover::SendBackResult::SentBack);
        desk->messages().clear();
        QVERIFY(relay->bringBack(db::Connection::main()));

        if (chance == "poll")
            tick();
        else if (chance == "key")
            typeInto(w->Memo16, QStringLiteral("ปกติ"));
        else if (chance == "finish")
            w->SpTreated->click();
        else
            QTest::keyClick(w->DBGrid2, Qt::Key_Return);

        QCOMPARE(boxes(), QStringList{visitpage::kFinishedSinceMessage});
        QCOMPARE(stored("TREATDETAIL"), QStringLiteral("ไข้สูง"));
        QCOMPARE(stored("TREATDETAIL1"), QString());
        QCOMPARE(stored("DOCTORNAME"), kOther);
        QCOMPARE(queuedFor("patience1"), 1);
        QCOMPARE(queuedFor("patience2"), 0);
        // The page shows what is stored: the patient again when they wait
        // for this doctor, else nobody.
        QCOMPARE(w->Memo12->toPlainText(), sentBackBy == kMe ? QStringLiteral("ไข้สูง") : QString());
        // Nothing of the dropped note comes back later.
        tick();
        QCOMPARE(stored("TREATDETAIL"), QStringLiteral("ไข้สูง"));
        QCOMPARE(boxes().size(), 1);
    }

    // A switch to another queue row refused while a note is held keeps the
    // queue's highlight, and the image program's hand-over, on the loaded
    // patient, then and after the server is back.
    void refusedSwitchKeepsTheHighlight_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("double-click") << "double-click";
        QTest::newRow("Enter in the list") << "list Enter";
        QTest::newRow("Enter in the search box") << "search Enter";
    }
    void refusedSwitchKeepsTheHighlight()
    {
        QFETCH(QString, how);
        openDesk(false, DoctorDesk::WithProgramFolder);
        QVERIFY(QDir(desk->dir()).mkpath("Quillet"));
        QFile program(desk->dir() + "/Quillet/Quillet.exe");
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.close();
        desk->other().exec("insert into patience (NUMBER, NAMET, NAMEF, NAMEL) values ('22', 'ด.ญ.', 'มะลิ', 'ดีมาก')");
        desk->send(visitEntry("22", kMe, QDate(2026, 12, 12)));
        w->SpeedButton189->click();
        QCOMPARE(desk->queued(), (QStringList{"21", "22"}));
        const QString person = desk->dir() + "/Tolvaro/Items/person.txt";
        const auto highlighted = [this] {
            const QModelIndex i = w->DBGrid2->currentIndex();
            return i.isValid() ? i.sibling(i.row(), 0).data().toString() : QString();
        };
        QCOMPARE(highlighted(), "21");

        relay->takeAway(how);
        typeInto(w->Memo12, QStringLiteral("ไอมาก"));
        desk->messages().clear();
        if (how == "double-click") {
            const QRect row = w->DBGrid2->visualRect(w->DBGrid2->model()->index(1, 0));
            QTest::mouseClick(w->DBGrid2->viewport(), Qt::LeftButton, {}, row.center());
            QCOMPARE(highlighted(), "22");
            QTest::mouseDClick(w->DBGrid2->viewport(), Qt::LeftButton, {}, row.center());
        } else if (how == "list Enter") {
            w->DBGrid2->setFocus();
            QTest::keyClick(w->DBGrid2, Qt::Key_Down);
            QCOMPARE(highlighted(), "22");
            QTest::keyClick(w->DBGrid2, Qt::Key_Return);
        } else {
            typeInto(w->EdFind, "22");
            QCOMPARE(highlighted(), "22");
            QTest::keyClick(w->EdFind, Qt::Key_Return);
        }
        QCOMPARE(boxes(), QStringList{visitpage::kHeldWritesMessage});
        QCOMPARE(w->loadedVisit()->hn, "21");
        QCOMPARE(highlighted(), "21");
        QCOMPARE(readItemsFile(person), "21\r\n");

        QVERIFY(relay->bringBack(db::Connection::main()));
        tick();
        QCOMPARE(stored("TREATDETAIL"), QStringLiteral("ไอมาก"));
        QCOMPARE(highlighted(), "21");
        QCOMPARE(readItemsFile(person), "21\r\n");
        QCOMPARE(w->Memo12->toPlainText(), QStringLiteral("ไอมาก"));
    }

    // Keys typed one by one during one outage, in several boxes, with polls
    // between them: one box, and every key goes on into its box. The next
    // outage has its box again, also when a poll meets it first.
    void oneBoxForAnOutageWhileTyping()
    {
        openDesk(false);
        w->Memo12->setFocus();
        relay->takeAway(how);
        for (const char key : {'a', 'b', 'c'}) {
            QTest::keyClick(w->Memo12, key);
            tick();
        }
        QTest::keyClick(w->day3, '8');
        QTest::keyClick(w->EdDiscount, '5');
        QTest::keyClick(w->Memo17, 'x');
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(desk->messages().shown().first().kind, MessageKind::Error);
        QCOMPARE(w->Memo12->toPlainText(), QStringLiteral("abc"));
        QCOMPARE(w->day3->text(), QStringLiteral("8"));
        QCOMPARE(w->focusWidget(), w->Memo12);

        QVERIFY(relay->bringBack(db::Connection::main()));
        tick();
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(stored("TREATDETAIL"), QStringLiteral("abc"));
        QCOMPARE(stored("DAY3"), QStringLiteral("8"));
        QCOMPARE(stored("DISCOUNT"), QStringLiteral("5"));
        QCOMPARE(stored("TREATDETAIL2"), QStringLiteral("x"));

        // A second outage, met by a key: its own box, once.
        relay->takeAway(how);
        QTest::keyClick(w->Memo12, 'd');
        QTest::keyClick(w->Memo12, 'e');
        QCOMPARE(boxes().size(), 2);
        QVERIFY(relay->bringBack(db::Connection::main()));
        tick();
        QCOMPARE(stored("TREATDETAIL"), QStringLiteral("abcde"));

        // A third, met first by a poll: the poll's box is the window's one.
        relay->takeAway(how);
        tick();
        QCOMPARE(boxes().size(), 3);
        QTest::keyClick(w->Memo12, 'f');
        QTest::keyClick(w->day1, '1');
        QCOMPARE(boxes().size(), 3);
        QVERIFY(relay->bringBack(db::Connection::main()));
        tick();
        QCOMPARE(boxes().size(), 3);
        QCOMPARE(stored("TREATDETAIL"), QStringLiteral("abcdef"));
        QCOMPARE(stored("DAY1"), QStringLiteral("1"));
    }

    // A desk that does not poll meets outage after outage with keys typed
    // while it waits: each time, one box tells that they were not taken.
    void keysNotTakenAreToldInEveryOutage()
    {
        openDesk(false);
        // Letters made by the window system, with its clock.
        const auto letter = [](QEvent::Type type, char ch) {
            auto *k = new QKeyEvent(type, Qt::Key_A + (ch - 'a'), Qt::NoModifier,
                                    type == QEvent::KeyPress ? QString(QLatin1Char(ch)) : QString());
            k->setTimestamp(ulong(quint32(platform::inputClockMs() + 987654)));
            return k;
        };
        const auto typed = [this] {
            const QString text = w->Memo12->toPlainText();
            return int(text.count(QLatin1Char('p')) + text.count(QLatin1Char('q')) + text.count(QLatin1Char('r')));
        };
        int lostBefore = 0;
        w->Memo12->setFocus();
        for (int outage = 1; outage <= 3; ++outage) {
            // The window system's clock is learnt from input delivered at
            // once, not from what a wait that just ended still judges.
            QTRY_VERIFY(!platform::inputDraining());
            for (int i = 0; i < 12; ++i) {
                std::unique_ptr<QKeyEvent> up(letter(QEvent::KeyRelease, 'z'));
                QCoreApplication::sendEvent(w->Memo12, up.get());
            }
            desk->messages().clear();
            relay->takeAway(how);
            const int dropped = platform::droppedInputCount();
            // Letters typed while the step waits on the server.
            std::thread typist([&] {
                for (const char ch : {'p', 'q', 'r'}) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    QCoreApplication::postEvent(w->Memo12, letter(QEvent::KeyPress, ch));
                }
            });
            QTest::keyClick(w->Memo12, 'x');
            typist.join();
            QTRY_COMPARE(typed() + lostBefore + platform::droppedInputCount() - dropped, 3 * outage);
            // What the gate drops it tells once what waited in the queue is
            // through: the boxes are counted after that.
            QTRY_VERIFY(!platform::inputDraining());
            QCoreApplication::processEvents();
            const int lost = platform::droppedInputCount() - dropped;
            lostBefore += lost;
            // Refused at once, nothing waits; a host that hangs keeps the
            // step waiting, and what is typed meanwhile is not taken.
            QCOMPARE(lost, how == "hung" ? 3 : 0);
            const QString told = QString::number(outage) + ": " + boxes().join('|');
            QVERIFY2(boxes().size() <= 1, qPrintable(told));
            QVERIFY2(boxes().filter(platform::kInputNotTakenMessage).size() == (lost > 0 ? 1 : 0), qPrintable(told));
            QVERIFY(relay->bringBack(db::Connection::main()));
        }
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int failed = 0;
    for (const char *how : {"refused", "hung"}) {
        TestTypedOutage t;
        t.how = QString::fromLatin1(how);
        failed += QTest::qExec(&t, argc, argv);
    }
    return failed;
}
#include "tst_typedoutage.moc"
