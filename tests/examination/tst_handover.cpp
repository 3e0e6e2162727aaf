/*
 * Tests how a visit is finished and handed to the cashier, first by calling the handover functions
 * directly and then through the doctor's window. `finishVisit` moves the loaded queue row from
 * patience1 to patience2, writes the chosen treat and sell columns, raises maxid.STEP2 by one and
 * drops past appointments. `sendBack` moves a cashier row back to the doctor. `init` builds a
 * fresh DoctorDesk before each test and `cleanup` drops it afterwards. `conn()` is the desk's own
 * connection, and `other()` is a second connection that stages rows the way reception or the
 * cashier would.
 */
#include "db/query.h"
#include "examination/drugpage.h"
#include "examination/formdoctor.h"
#include "examination/handover.h"
#include "examination/repeatmedication.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "visit/examqueue.h"
#include "support/doctordesk.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest/QtTest>

#include <atomic>
#include <latch>
#include <memory>
#include <thread>

// Finishing a visit, the cashier's queue and sending a patient back: the
// steps alone, then the doctor's window through its commands with reception
// and the cashier on a second connection.

namespace {
const QString kMe = QStringLiteral("นพ.ปรีชา รักษา");
const QString kOther = QStringLiteral("พญ.วิไล ใจงาม");
}

class TestHandover : public QObject
{
    Q_OBJECT
    std::unique_ptr<DoctorDesk> desk;
    // Points into the desk's window, so cleanup clears it before the desk is destroyed.
    TaFormDoctor *w = nullptr;

    db::Connection &conn() { return desk->conn(); }
    db::Connection &other() { return desk->other(); }
    // Creates the patient only when the number is absent, so a second visit of one number reuses
    // the same patient row; returns the treat id of the new visit.
    qint64 send(const QString &hn, const QString &namef, const QString &doctor = kMe)
    {
        if (other().scalar("select count(*) from patience where NUMBER = :n", {{":n", hn}}).toInt() == 0)
            other().exec("insert into patience (NUMBER, NAMET, NAMEF, NAMEL, SOCSEC, ADDRESS, IDENCARDNO, ADD1, ADD5, "
                         "ADD6, SOCSECMONEY) values (:n, 'นาย', :f, 'ใจดี', 40, 'กรุงเทพ', '31001', 'ชาย', 'แพ้ยา', "
                         "'เบาหวาน', 7)",
                         {{":n", hn}, {":f", namef}});
        return desk->send(visitEntry(hn, doctor, QDate::currentDate(), kPaysCash, kVitalSigns, QStringLiteral("ไข้")));
    }
    // One appointment each for yesterday, today and tomorrow, so a test can tell which ones a
    // finish deletes.
    void appointments(const QString &hn)
    {
        for (int days : {-1, 0, 1})
            other().exec("insert into appointment (NUMBER, DOCTORNAME, APPOINTMENTDATE) "
                         "values (:n, :d, CURDATE() + INTERVAL :k DAY)",
                         {{":n", hn}, {":d", kMe}, {":k", days}});
    }
    // Collects the first column of every result row as text, in the query's own order.
    QStringList column(const QString &sql)
    {
        QStringList r;
        QSqlQuery q = conn().run(sql);
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
    // Reads the STEP2 counter that each successful finish raises by one.
    qint64 step2() { return conn().scalar("select STEP2 from maxid").toLongLong(); }
    void openWindow()
    {
        w = &desk->openWindow(kMe);
        // Fixes the login that the window reports as the author of the lines it writes.
        w->links.author = [] { return orders::LineAuthor{99, kMe}; };
        w->FormShow();
    }

private slots:
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Garuda"), 10)); }
    void init()
    {
        desk = std::make_unique<DoctorDesk>(DoctorDesk::WithProgramFolder);
    }
    void cleanup()
    {
        w = nullptr;
        desk.reset();
    }

    // What a finish writes, and what it leaves.
    void finishWritesTheRows()
    {
        // Sell line A gets no USE values and keeps USE1 'old'; line B is the one named in
        // FinishInput and gets all four.
        const qint64 t = send("10", QStringLiteral("สมชาย"));
        appointments("10");
        const qint64 a = other().exec("insert into sell (TREATID, TYPE, NAME, USE1) values (:t, 1, 'A', 'old')",
                                      {{":t", t}}).lastInsertId;
        const qint64 b = other().exec("insert into sell (TREATID, TYPE, NAME, USE1) values (:t, 1, 'B', 'old')",
                                      {{":t", t}}).lastInsertId;
        const qint64 th = conn().scalar("select TH from patience1").toLongLong();
        const qint64 before = step2();
        // Reads as: number, treat id, queue TH, doctor, then the treat columns DAY2 and
        // TREATDETAIL2 paired with their values, then the sell id and its USE1 to USE4.
        handover::FinishInput in{"10", t, th, kMe, {"TREATDETAIL2", "DAY2"}, {QStringLiteral("หวัด"), "66"},
                                 b, {"1", "2", "3", "4"}};
        QCOMPARE(handover::finishVisit(conn(), in), handover::FinishResult::Finished);
        // DAY1 was not in the input, so it keeps the 170 the visit was sent with, and TREATDETAIL
        // keeps the complaint given at sending.
        QCOMPARE(conn().scalar("select concat_ws('|', DOCTORNAME, TREATDETAIL, TREATDETAIL2, DAY1, DAY2) "
                               "from treat").toString(),
                 QStringLiteral("%1|ไข้|หวัด|170|66").arg(kMe));
        QCOMPARE(column("select concat_ws('|', USE1, USE2, USE3, USE4) from sell order by SELLID"),
                 (QStringList{"old", "1|2|3|4"}));
        Q_UNUSED(a);
        QCOMPARE(conn().scalar("select count(*) from patience1").toInt(), 0);
        // The patience2 row carries the patient's fields and the TH of the finished queue row.
        QCOMPARE(conn().scalar("select concat_ws('|', STEP, NUMBER, NAMET, NAMEF, NAMEL, TH, ADD5, ADD6, SOCSECMONEY, "
                               "ADDRESS, IDENCARDNO, ADD1, SOCSEC) from patience2").toString(),
                 QStringLiteral("10|นาย|สมชาย|ใจดี|%1|แพ้ยา|เบาหวาน|7|กรุงเทพ|31001|ชาย|40").arg(th));
        QCOMPARE(step2(), before + 1);
        // Of the three appointments only yesterday's is gone: the differences 0 and 1 are today's
        // and tomorrow's.
        QCOMPARE(column("select APPOINTMENTDATE - CURDATE() from appointment order by APPOINTMENTDATE"),
                 (QStringList{"0", "1"}));
        // Nothing waiting any more: refused, nothing written.
        QCOMPARE(handover::finishVisit(conn(), in), handover::FinishResult::NotWaiting);
        QCOMPARE(step2(), before + 1);
        QCOMPARE(conn().scalar("select count(*) from patience2").toInt(), 1);
    }

    // Queued A before B, finished after B: A stands above B.
    void cashierOrderFollowsTheExaminationQueue()
    {
        const qint64 ta = send("A1", "A");
        const qint64 tb = send("B1", "B");
        const auto thOf = [&](const QString &hn) {
            return conn().scalar("select TH from patience1 where NUMBER = :n", {{":n", hn}}).toLongLong();
        };
        const qint64 thA = thOf("A1"), thB = thOf("B1");
        // B is finished first; the cashier list is still expected to put A first, because A was
        // queued before B.
        handover::finishVisit(conn(), {"B1", tb, thB, kMe});
        handover::finishVisit(conn(), {"A1", ta, thA, kMe});
        db::Query q(conn());
        q.reopen(handover::cashierQueueSql());
        QCOMPARE(q.fieldAt(0, "NUMBER").asString(), "A1");
        QCOMPARE(q.fieldAt(1, "NUMBER").asString(), "B1");
    }

    // Two rows of one number both leave; the new row is the loaded one's.
    void twoQueueRowsOfOnePatient()
    {
        const qint64 t = send("10", "X");
        // A second queue row for the same number, with another name and TH 99, belonging to
        // another doctor.
        other().exec("insert into patience1 (NUMBER, NAMEF, TH, STEP, DOCTORNAME) values ('10', 'Y', 99, 5, :d)",
                     {{":d", kOther}});
        QCOMPARE(handover::finishVisit(conn(), {"10", t, 99, kMe}), handover::FinishResult::Finished);
        QCOMPARE(conn().scalar("select count(*) from patience1").toInt(), 0);
        // Both patience1 rows are removed, but the patience2 row copies only the one whose TH was
        // passed in (99), so it reads Y, 99, 5 and not X.
        QCOMPARE(conn().scalar("select concat_ws('|', NAMEF, TH, STEP) from patience2").toString(), "Y|99|5");
    }

    // A step that fails after the delete undoes the whole finish.
    void failingStepRollsBack()
    {
        const qint64 t = send("10", "X");
        appointments("10");
        // With no maxid row the STEP2 update cannot succeed, so the finish fails after its delete
        // has already run.
        other().exec("delete from maxid");
        QVERIFY_THROWS_EXCEPTION(db::DbError, handover::finishVisit(conn(), {"10", t, 0, kMe, {"DAY1"}, {"180"}}));
        // Queue row, appointments and treat are all unchanged, so every earlier step was undone.
        QCOMPARE(conn().scalar("select count(*) from patience1").toInt(), 1);
        QCOMPARE(conn().scalar("select count(*) from patience2").toInt(), 0);
        QCOMPARE(conn().scalar("select count(*) from appointment").toInt(), 3);
        // concat_ws skips NULLs, so "170" alone shows that DAY1 kept its value and DOCTORNAME
        // stayed unset.
        QCOMPARE(conn().scalar("select concat_ws('|', DAY1, DOCTORNAME) from treat").toString(), "170");
        // A text its column cannot hold is refused before anything runs.
        other().exec("insert into maxid (STEP1, STEP2, RECEIPTID) values (5, 5, 5)");
        // A 200-character DAY1 is rejected with AppError before any write, so STEP2 stays at the 5
        // just inserted.
        QVERIFY_THROWS_EXCEPTION(AppError, handover::finishVisit(conn(), {"10", t, 0, kMe, {"DAY1"},
                                                                          {QString(200, QChar(u'9'))}}));
        QCOMPARE(conn().scalar("select count(*) from patience1").toInt(), 1);
        QCOMPARE(step2(), qint64(5));
    }

    // Two desks finishing one patient at once: one row, the other refused.
    void twoDesksFinishOnePatient()
    {
        // Each round runs two threads on fresh connections with per-round names; the latch
        // releases both at once so they race on the same visit.
        const db::Target target = desk->database().target();
        for (int round = 0; round < 5; ++round) {
            const QString hn = QStringLiteral("P%1").arg(round);
            // No doctor name on the visit, so neither desk is turned away because the visit
            // belongs to someone else.
            const qint64 t = send(hn, "X", kNoDoctorName);
            std::atomic<int> finished{0}, refused{0}, failed{0};
            std::latch start(2);
            auto desk = [&](const QString &name) {
                db::Connection c(name);
                c.setTarget(target);
                c.connect();
                start.arrive_and_wait();
                try {
                    (handover::finishVisit(c, {hn, t, 0, kMe}) == handover::FinishResult::Finished ? finished
                                                                                                     : refused)++;
                } catch (...) {
                    // Any exception counts as a failure; the round expects none, exactly one
                    // Finished and one refusal.
                    ++failed;
                }
            };
            std::thread a([&] { desk(QStringLiteral("a%1").arg(round)); });
            std::thread b([&] { desk(QStringLiteral("b%1").arg(round)); });
            a.join();
            b.join();
            QCOMPARE(failed.load(), 0);
            QCOMPARE(finished.load(), 1);
            QCOMPARE(refused.load(), 1);
            QCOMPARE(conn().scalar("select count(*) from patience2 where NUMBER = :n", {{":n", hn}}).toInt(), 1);
        }
    }

    void sendBackSteps()
    {
        const qint64 t = send("10", "X", kOther);
        const qint64 th = conn().scalar("select TH from patience1").toLongLong();
        handover::finishVisit(conn(), {"10", t, th, kOther});
        // The cashier row goes back to patience1 under the new doctor while keeping its TH, so the
        // patient returns to their old place in the queue.
        QCOMPARE(handover::sendBack(conn(), "10", kMe), handover::SendBackResult::SentBack);
        QCOMPARE(conn().scalar("select concat_ws('|', DOCTORNAME, TH, NAMEF) from patience1").toString(),
                 QStringLiteral("%1|%2|X").arg(kMe).arg(th));
        QCOMPARE(conn().scalar("select count(*) from patience2").toInt(), 0);
        // Nothing waits at the cashier any more, so a second send-back is refused.
        QCOMPARE(handover::sendBack(conn(), "10", kMe), handover::SendBackResult::NotWaiting);
        // A paid visit stays with the cashier.
        handover::finishVisit(conn(), {"10", t, th, kMe});
        // FINISH = 1 marks the visit as paid; send-back then answers Paid and leaves the row with
        // the cashier.
        other().exec("update treat set FINISH = 1");
        QCOMPARE(handover::sendBack(conn(), "10", kMe), handover::SendBackResult::Paid);
        QCOMPARE(conn().scalar("select count(*) from patience2").toInt(), 1);
        QCOMPARE(conn().scalar("select count(*) from patience1").toInt(), 0);
    }

    // The window: Cancel writes nothing, OK hands over and loads the next.
    void finishFromTheWindow()
    {
        const qint64 t10 = send("10", QStringLiteral("สมชาย"));
        send("12", QStringLiteral("สมหญิง"));
        appointments("10");
        openWindow();
        QCOMPARE(w->loadedVisit()->hn, "10");
        w->Memo17->setPlainText(QStringLiteral("หวัด"));
        w->SpeedButton7->click();   // the cursor on 12: the loaded patient 10 is finished
        // The next finish question will be answered Cancel.
        desk->messages().setAnswer(false);
        w->SpTreated->click();
        QCOMPARE(desk->messages().shown().last().kind, MessageKind::OkCancel);
        QCOMPARE(desk->messages().shown().last().text, handover::kFinishQuestion);
        // After Cancel both patients are still queued and nothing has reached patience2.
        QCOMPARE(desk->queued(), (QStringList{"10", "12"}));
        QCOMPARE(conn().scalar("select count(*) from patience2").toInt(), 0);
        desk->messages().setAnswer(true);
        w->SpTreated->click();
        QCOMPARE(desk->queued(), QStringList{"12"});
        // The counter now reflects the one patient left in the examination queue.
        QCOMPARE(w->LaCounta1->text(), doctorqueue::countText(1));
        QCOMPARE(column("select NUMBER from patience2"), QStringList{"10"});
        QCOMPARE(conn().scalar("select concat_ws('|', DOCTORNAME, TREATDETAIL2) from treat where TREATID = :t",
                               {{":t", t10}}).toString(),
                 QStringLiteral("%1|หวัด").arg(kMe));
        // Finishing 10 deleted yesterday's appointment, leaving two.
        QCOMPARE(conn().scalar("select count(*) from appointment").toInt(), 2);
        QCOMPARE(w->loadedVisit()->hn, "12");
        QCOMPARE(w->Memo17->toPlainText(), QString());
        // Query9 holds the single cashier row, patient 10.
        QCOMPARE(w->Query9->recordCount(), 1);

        // The panel lists the cashier's queue; send-back puts 10 at its old place.
        w->SpeedButton121->click();
        QVERIFY(!w->Panel34->isHidden());
        QCOMPARE(w->Label238->text(), handover::cashierCountText(1));
        w->SpeedButton153->click();
        QCOMPARE(desk->queued(), (QStringList{"10", "12"}));
        // After send-back the cashier list is empty, so its label shows the zero count.
        QCOMPARE(w->Label238->text(), QStringLiteral("รายชื่อคนไข้ที่รอรับยา 0 รายชื่อ"));
        QCOMPARE(w->loadedVisit()->hn, "12");   // the loaded visit stays
        desk->messages().clear();
        // A second send-back with an empty cashier list only shows the no-patient message.
        w->SpeedButton153->click();
        QCOMPARE(desk->messages().texts(), QStringList{handover::kNoCashierPatientMessage});
        w->SpeedButton145->click();
        QVERIFY(w->Panel34->isHidden());

        // Finishing the only patient, then an empty queue.
        other().exec("delete from patience1 where NUMBER = '10'");
        // With 10 gone from patience1, 12 is the only patient left; after these clicks SpTreated
        // finishes 12.
        w->SpeedButton189->click();
        w->DBGrid2DblClick();
        w->SpTreated->click();
        QVERIFY(desk->queued().isEmpty());
        // An empty queue leaves nothing loaded and the memos cleared.
        QVERIFY(!w->loadedVisit());
        QCOMPARE(w->Memo12->toPlainText(), QString());
        desk->messages().clear();
        // Finishing with nothing loaded only shows kNoPatientMessage.
        w->SpTreated->click();
        QCOMPARE(desk->messages().texts(), QStringList{handover::kNoPatientMessage});
        // The one patience2 row is 12; 10 was sent back and then deleted from the queue.
        QCOMPARE(conn().scalar("select count(*) from patience2").toInt(), 1);
    }

    // Another desk finished the patient meanwhile; a paid patient stays.
    void refusalsFromTheWindow()
    {
        const qint64 t = send("10", "X", kNoDoctorName);
        openWindow();
        // The queue row disappears behind the open window, as if another desk had finished it.
        other().exec("delete from patience1");
        w->SpTreated->click();
        QCOMPARE(desk->messages().texts().last(), visitpage::kSentToCashierMessage);
        QVERIFY(desk->queued().isEmpty());
        QCOMPARE(conn().scalar("select count(*) from patience2").toInt(), 0);
        // The refused finish wrote nothing, so the visit's doctor name is still empty.
        QCOMPARE(conn().scalar("select DOCTORNAME from treat where TREATID = :t", {{":t", t}}).toString(), QString());

        // A cashier row whose visit is already paid.
        other().exec("insert into patience2 (NUMBER, NAMEF, TH) values ('10', 'X', 3)");
        other().exec("update treat set FINISH = 1");
        w->SpeedButton121->click();
        w->EdTotal2->setText("");
        w->SpeedButton153->click();
        QCOMPARE(desk->messages().texts().last(), handover::kPaidMessage);
        QCOMPARE(w->Query9->recordCount(), 1);
        QCOMPARE(conn().scalar("select count(*) from patience1").toInt(), 0);
    }

    // Repeat medication copies into the loaded visit.
    void repeatMedication()
    {
        // Stock starts at 20.
        const qint64 drug = other().exec("insert into drug (CODE, NAMETRADE, NAMECHEM, UNIT, PRICE, NUM, BJ) "
                                         "values ('V', 'Diazepam', 'Valium', 'เม็ด', 5, 20, '1')").lastInsertId;
        const qint64 earlier = send("10", "X");
        // The earlier visit has two lines, of quantity 4 and 2.
        other().exec("insert into sell (TREATID, TYPE, CODE, NAME, QUANTITY, PRICE, PRICETOTAL) values "
                     "(:t, 1, 'V', 'Valium', 4, 3, 12), (:t2, 1, 'V', 'Valium', 2, 3, 6)",
                     {{":t", earlier}, {":t2", earlier}});
        // Emptying the queue lets the next send open a new visit for today.
        other().exec("delete from patience1");
        const qint64 today = send("10", "X");
        openWindow();
        QCOMPARE(w->loadedVisit()->treatId, today);
        w->drugs->RM->click();
        RepeatMedicationPage *rm = w->PCRM;
        QVERIFY(!rm->isHidden());
        QCOMPARE(rm->EHn->text(), "10");
        QCOMPARE(rm->Qrm1->recordCount(), 2);
        // Qrm1 lists two visits for number 10: the earlier one and today's.
        QCOMPARE(rm->Qrm1->recNo(), 1);   // the last visit: today's
        rm->Qrm1->first();
        QCOMPARE(rm->Qrm2->recordCount(), 2);
        rm->Qrm2->first();
        // Stock falls from 20 to 12, so each trigger took 4: the selected line is copied twice.
        rm->N2->trigger();
        rm->N2->trigger();
        QCOMPARE(conn().scalar("select count(*) from sell where TREATID = :t", {{":t", today}}).toInt(), 2);
        QCOMPARE(conn().scalar("select NUM from drug").toInt(), 12);
        // One bj8 row per copied line.
        QCOMPARE(conn().scalar("select count(*) from bj8").toInt(), 2);
        QCOMPARE(w->drugs->Query21->recordCount(), 2);
        rm->Button52->click();
        // Copying the whole visit takes 4 + 2 = 6, leaving 12 - 6 = 6.
        QCOMPARE(conn().scalar("select NUM from drug").toInt(), 6);
        other().exec("update drug set NUM = 5");
        rm->Button52->click();   // 6 more of 5: short, nothing copied
        QVERIFY(desk->messages().texts().value(0).startsWith(QStringLiteral("จำนวนยาที่มีในสต๊อกยามีไม่พอ")));
        // The failed copy adds nothing, so the four lines from the earlier copies remain.
        QCOMPARE(conn().scalar("select count(*) from sell where TREATID = :t", {{":t", today}}).toInt(), 4);
        QCOMPARE(conn().scalar("select NUM from drug").toInt(), 5);
        Q_UNUSED(drug);
        rm->Button53->click();
        QVERIFY(rm->isHidden());
    }
};

QTEST_MAIN(TestHandover)
#include "tst_handover.moc"
