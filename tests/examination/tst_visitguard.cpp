#include "db/query.h"
#include "examination/currentvisit.h"
#include "examination/drugpage.h"
#include "examination/earliervisitspage.h"
#include "visit/drugpicker.h"
#include "examination/formdoctor.h"
#include "examination/handover.h"
#include "examination/ordertab.h"
#include "examination/quantitydialog.h"
#include "examination/repeatmedication.h"
#include "visit/picklist.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "visit/examqueue.h"
#include "visit/pastvisitstore.h"
#include "reception/examroom.h"
#include "support/doctordesk.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QtTest/QtTest>

#include <functional>
#include <map>
#include <memory>

namespace {
const QString kMe = QStringLiteral("นพ.ปรีชา รักษา");
const QString kOther = QStringLiteral("พญ.วิไล ใจงาม");
const QString kGone = QStringLiteral("ไม่มีข้อมูลการตรวจรักษา");
const QString kSent = QStringLiteral("คนไข้รายนี้ส่งไปห้องค่ารักษาแล้ว");
const QString kPaid = QStringLiteral("คนไข้รายนี้ชำระเงินแล้ว");
} // namespace

// Writes of the doctor's visit page go only to a visit still waiting in the
// examination room: desk 1 (the window, on the program's connection) keeps a
// visit loaded while desk 2, the cashier or reception (a second connection)
// take it out of the room.
class TestVisitGuard : public QObject
{
    Q_OBJECT
    std::unique_ptr<DoctorDesk> desk;
    TaFormDoctor *w = nullptr;
    qint64 t10 = 0, t12 = 0;

    db::Connection &conn() { return desk->conn(); }
    db::Connection &other() { return desk->other(); }
    void patient(const QString &hn, const QString &namef)
    {
        other().exec("insert into patience (NUMBER, NAMET, NAMEF, NAMEL, SOCSEC, ADD5, ADD6) "
                     "values (:n, 'นาย', :f, 'ใจดี', 40, 'แพ้ฝุ่น', '')",
                     {{":n", hn}, {":f", namef}});
    }
    qint64 send(const QString &hn, const QString &doctor)
    {
        return desk->send(visitEntry(hn, doctor, QDate::currentDate(), kPaysCash, kVitalSigns, QStringLiteral("ไข้")));
    }
    // Every row of the tables the visit page writes, as text.
    QString snapshot()
    {
        QStringList out;
        for (const char *sql : {"select * from sell order by SELLID", "select I, NUM from drug order by I",
                                "select * from treat order by TREATID", "select NUMBER, ADD5, ADD6 from patience "
                                "order by NUMBER", "select * from patience1 order by NUMBER",
                                "select * from bj8 order by BJ8COVERER"}) {
            QSqlQuery q = conn().run(QString::fromLatin1(sql));
            while (q.next()) {
                QStringList row;
                for (int i = 0; i < q.record().count(); ++i)
                    row << q.value(i).toString();
                out << row.join('|');
            }
            out << "#";
        }
        return out.join('\n');
    }
    void order(const QString &trade, const QString &quantity) { desk->pickDrug(trade, quantity); }
    void pickByName(PriceListOrderTab *tab, const QString &name)
    {
        tab->search->setFocus();
        tab->search->clear();
        tab->search->insert(name);
        QTest::keyClick(tab->search, Qt::Key_Return);
    }
    // Each write of the visit page, as the user makes it.
    std::map<QString, std::function<void()>> writes()
    {
        return {
            {"drug add", [this] { order("Sara", "6"); w->drugs->Button19->click(); }},
            {"drug delete", [this] { w->drugs->Query21->first(); w->drugs->Button21->click(); }},
            {"drug quantity", [this] {
                 w->drugs->Query21->first();
                 w->drugs->DBGrid7DblClick();
                 w->drugs->dialog->Ed1->setText("5");
                 w->drugs->dialog->Button1->click();
             }},
            {"usage lines", [this] {
                 w->drugs->Query21->first();
                 w->drugs->Eduse[0]->setText(QStringLiteral("ครั้งละ 2 เม็ด"));
                 w->drugs->SpeedButton119->click();
             }},
            {"repeat one line", [this] {
                 w->drugs->RM->click();
                 w->PCRM->Qrm1->first();
                 w->PCRM->Qrm2->first();
                 w->PCRM->N2->trigger();
             }},
            {"repeat all lines", [this] {
                 w->drugs->RM->click();
                 w->PCRM->Qrm1->first();
                 w->PCRM->Button52->click();
             }},
            {"lab add", [this] { pickByName(w->labTab, "FBS"); }},
            {"lab delete", [this] { w->labTab->lines->first(); w->labTab->removeButton->click(); }},
            {"lab result", [this] {
                 w->labTab->lines->first();
                 w->labTab->result->setPlainText(QStringLiteral("ปกติ"));
                 w->labTab->saveResultButton->click();
             }},
            {"procedure add", [this] { pickByName(w->otherTab, QStringLiteral("ฉีดยา")); }},
            {"procedure delete", [this] { w->otherTab->lines->first(); w->otherTab->removeButton->click(); }},
            {"notes", [this] { w->Memo17->insertPlainText(QStringLiteral("หวัด")); }},
            {"vital signs", [this] { w->day3->setText("88"); }},
            {"fee", [this] { w->EdTotal2->setText("300"); }},
            {"discount", [this] { w->EdDiscount->setText("20"); }},
            {"payer", [this] {
                 w->SpeedButton104->click();
                 w->ComboBox14->setCurrentIndex(2);
                 emit w->ComboBox14->activated(2);
             }},
            {"allergy", [this] { w->add5->setText(QStringLiteral("แพ้เพนิซิลลิน")); w->SpeedButton12->click(); }},
            {"chronic disease", [this] { w->add6->setText(QStringLiteral("เบาหวาน")); w->SpeedButton11->click(); }},
            {"eye values", [this] { w->edtOD[0]->setText("-1.25"); }},
        };
    }
    handover::FinishInput finishOf10(qint64 th = 0)
    {
        handover::FinishInput in;
        in.hn = "10";
        in.treatId = t10;
        in.th = th;
        in.doctorName = kOther;
        return in;
    }
    // Desk 2 finishes the visit of 10; the cashier may take the payment.
    void finishAtDesk2(bool pay)
    {
        const qint64 th = conn().scalar("select TH from patience1 where NUMBER = '10'").toLongLong();
        QCOMPARE(handover::finishVisit(other(), finishOf10(th)), handover::FinishResult::Finished);
        if (pay) {
            other().exec("update treat set FINISH = 1, TOTAL1 = 189 where TREATID = :t", {{":t", t10}});
            other().exec("delete from patience2 where NUMBER = '10'");
        }
    }

    // The earlier-visits page of `page` on the visit of 10 waiting today.
    EarlierVisitsPage *earlierOnToday(TaFormDoctor &page)
    {
        EarlierVisitsPage *e = page.earlierVisits;
        e->Edit61->setText("10");
        if (e->currentTreatId() != t10)
            e->Query4->locateExact("TREATID", t10);
        return e->shownVisit().treatId == t10 ? e : nullptr;
    }
    QString stored(const char *column)
    {
        return conn().scalar(QStringLiteral("select %1 from treat where TREATID = :t").arg(QLatin1String(column)),
                             {{":t", t10}}).toString();
    }

private slots:
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Garuda"), 10)); }
    void init()
    {
        desk = std::make_unique<DoctorDesk>(DoctorDesk::WithProgramFolder);
        other().exec("insert into drug (CODE, NAMETRADE, NAMECHEM, UNIT, PRICE, PRICEBUY, NUM, BJ) "
                           "values ('P1', 'Paracetamol', 'Sara', 'เม็ด', 1.5, 1, 78, '0')");
        other().exec("insert into lab (NAME, PRICE) values ('CBC', 150), ('FBS', 60)");
        other().exec("insert into other (NAME, PRICE) values ('ทำแผล', 100), ('ฉีดยา', 50)");
        patient("10", QStringLiteral("สมชาย"));
        patient("12", QStringLiteral("สมหญิง"));
        // An earlier, paid visit of 10 to repeat drugs from.
        const qint64 earlier =
            other().exec("insert into treat (TREATDATE, NUMBER, FINISH) values ('2026-01-05', '10', 1)").lastInsertId;
        other().exec("insert into sell (TREATID, TYPE, CODE, NAME, QUANTITY, PRICE, PRICETOTAL) "
                     "values (:t, 1, 'P1', 'Sara', 4, 1.5, 6)", {{":t", earlier}});
        t10 = send("10", kNoDoctorName);
        t12 = send("12", kMe);
        w = &desk->openWindow(kMe);
        w->links.author = [] { return orders::LineAuthor{99, kMe}; };
        w->FormShow();
        QCOMPARE(w->loadedVisit()->treatId, t10);
        // Desk 1 orders while the patient waits.
        order("Sara", "2");
        w->drugs->Button19->click();
        pickByName(w->labTab, "CBC");
        pickByName(w->otherTab, QStringLiteral("ทำแผล"));
        QCOMPARE(conn().scalar("select count(*) from sell where TREATID = :t", {{":t", t10}}).toInt(), 3);
        QVERIFY2(desk->messages().shown().isEmpty(), qPrintable(desk->messages().texts().join("; ")));
    }
    void cleanup()
    {
        w = nullptr;
        desk.reset();
    }

    // Where the loaded visit stands, as the write's transaction sees it.
    void visitState_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("state");
        QTest::newRow("waiting") << "" << int(visitpage::VisitState::Waiting);
        QTest::newRow("finished") << "finish" << int(visitpage::VisitState::SentToCashier);
        QTest::newRow("paid") << "pay" << int(visitpage::VisitState::Paid);
        QTest::newRow("removed by reception") << "remove" << int(visitpage::VisitState::Gone);
        QTest::newRow("sent back by the cashier") << "send back" << int(visitpage::VisitState::Waiting);
        QTest::newRow("queued again with a new visit") << "new visit" << int(visitpage::VisitState::SentToCashier);
    }
    void visitState()
    {
        QFETCH(QString, step);
        if (step == "finish" || step == "send back")
            finishAtDesk2(false);
        if (step == "pay")
            finishAtDesk2(true);
        if (step == "send back")
            QCOMPARE(handover::sendBack(other(), "10", kMe), handover::SendBackResult::SentBack);
        if (step == "remove")
            removeFromExaminationRoom(other(), "10");
        if (step == "new visit") {
            finishAtDesk2(false);
            other().exec("delete from patience2");
            send("10", kMe);
        }
        QFETCH(int, state);
        db::Transaction tx(conn());
        QCOMPARE(int(visitpage::lockVisitState(conn(), "10", t10)), state);
        QCOMPARE(visitpage::lockVisitState(conn(), "10", 0), visitpage::VisitState::Gone);
    }

    // The check holds the queue row until the write commits: a finish at
    // another desk waits for it.
    void checkHoldsTheQueueRow()
    {
        other().exec("set session innodb_lock_wait_timeout = 1");
        {
            db::Transaction tx(conn());
            visitpage::requireWaitingVisit(conn(), "10", t10);
            QVERIFY_THROWS_EXCEPTION(db::DbError, handover::finishVisit(other(), finishOf10()));
        }
        QCOMPARE(handover::finishVisit(other(), finishOf10()), handover::FinishResult::Finished);
        db::Transaction tx(conn());
        QVERIFY_THROWS_EXCEPTION(visitpage::VisitClosed, visitpage::requireWaitingVisit(conn(), "10", t10));
    }

    // Each write of the page: made while the patient waits; refused with
    // its reason once the visit left the room, nothing written, the page
    // emptied: it shows nobody until the doctor opens the next patient.
    void everyWriteChecksTheVisit_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("message");
        const QStringList names = [] {
            QStringList r;
            TestVisitGuard t;
            for (const auto &[name, fn] : t.writes())
                r << name;
            return r;
        }();
        for (const QString &name : names) {
            QTest::addRow("%s, waiting", qPrintable(name)) << name << "" << "";
            QTest::addRow("%s, finished at desk 2", qPrintable(name)) << name << "finish" << kSent;
            QTest::addRow("%s, paid", qPrintable(name)) << name << "pay" << kPaid;
            QTest::addRow("%s, removed by reception", qPrintable(name)) << name << "remove" << kGone;
        }
    }
    void everyWriteChecksTheVisit()
    {
        QFETCH(QString, write);
        QFETCH(QString, step);
        QFETCH(QString, message);
        if (step == "finish" || step == "pay")
            finishAtDesk2(step == "pay");
        if (step == "remove")
            removeFromExaminationRoom(other(), "10");
        w->pollTick();   // desk 1's queue drops the patient; its visit page stays
        QCOMPARE(w->loadedVisit()->treatId, t10);
        const QString before = snapshot();

        writes().at(write)();

        if (message.isEmpty()) {
            QVERIFY2(desk->messages().shown().isEmpty(), qPrintable(desk->messages().texts().join("; ")));
            QVERIFY(snapshot() != before);
            QCOMPARE(w->loadedVisit()->treatId, t10);
            return;
        }
        QCOMPARE(desk->messages().texts(), QStringList{message});
        QCOMPARE(snapshot(), before);
        // The page shows nobody; the queue, at its head, has the keys.
        QCOMPARE(w->Query2->recNo(), 0);
        QCOMPARE(w->Query2->field("NUMBER").asString(), "12");
        QVERIFY(!w->loadedVisit());
        QCOMPARE(w->Memo17->toPlainText(), QString());
        QCOMPARE(w->LaTotal1->text(), QStringLiteral("รวมเงิน 0.00 บาท"));
        QVERIFY(w->drugs->dialog->isHidden());
        QVERIFY(w->PCRM->isHidden());
    }

    // Two doctors' desks hold the patient sent to no doctor; desk 2 finishes
    // it (and the cashier may take the payment). Desk 1's refused write, an
    // order on any page or its own finish, empties its page, every order
    // entry and pick list cleared: nothing typed for the patient who left
    // reaches the next one the doctor opens.
    void entriesNotCarriedToTheNextPatient_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<QString>("message");
        for (const bool paid : {false, true}) {
            const char *step = paid ? "paid" : "finished at desk 2";
            const QString refused = paid ? kPaid : kSent;
            QTest::addRow("drug +, %s", step) << "drug +" << paid << refused;
            QTest::addRow("lab, %s", step) << "lab" << paid << refused;
            QTest::addRow("procedure, %s", step) << "procedure" << paid << refused;
            QTest::addRow("finish, %s", step) << "finish" << paid << refused;
        }
    }
    void entriesNotCarriedToTheNextPatient()
    {
        QFETCH(QString, write);
        QFETCH(bool, paid);
        QFETCH(QString, message);
        TaFormDoctor &w2 = desk->openSecondWindow(kOther);
        w2.links.author = [] { return orders::LineAuthor{98, kOther}; };
        w2.FormShow();
        QCOMPARE(w2.loadedVisit()->treatId, t10);
        w2.SpTreated->click();
        QCOMPARE(conn().scalar("select count(*) from patience2 where NUMBER = '10'").toInt(), 1);
        if (paid) {
            other().exec("update treat set FINISH = 1, TOTAL1 = 189 where TREATID = :t", {{":t", t10}});
            other().exec("delete from patience2 where NUMBER = '10'");
        }
        desk->messages().clear();

        // Desk 1 still shows 10 and has an entry on every order page.
        QCOMPARE(w->loadedVisit()->treatId, t10);
        typeInto(w->labTab->search, "FB");
        typeInto(w->otherTab->search, QStringLiteral("ฉีด"));
        QVERIFY(!w->labTab->panel->isHidden());
        w->drugs->Eduse[0]->setText(QStringLiteral("ครั้งละ 2 เม็ด"));
        order("Sara", "2");
        const qint64 stock = conn().scalar("select NUM from drug").toLongLong();
        if (write == "drug +")
            w->drugs->Button19->click();
        else if (write == "lab")
            QTest::keyClick(w->labTab->search, Qt::Key_Return);
        else if (write == "procedure")
            QTest::keyClick(w->otherTab->search, Qt::Key_Return);
        else
            w->SpTreated->click();

        // The finish is refused before its question. The page shows nobody
        // until the doctor opens the next patient.
        QCOMPARE(desk->messages().texts(), QStringList{message});
        QVERIFY(!w->loadedVisit());
        w->DBGrid2DblClick();
        QCOMPARE(w->loadedVisit()->treatId, t12);
        DrugPicker *picker = w->drugs->picker;
        QCOMPARE(picker->name->text(), QString());
        QCOMPARE(picker->quantity->currentText(), QString());
        QCOMPARE(picker->unit->text(), QString());
        QVERIFY(picker->tradePanel->isHidden());
        QVERIFY(picker->genericPanel->isHidden());
        for (QLineEdit *use : w->drugs->Eduse)
            QCOMPARE(use->text(), QString());
        for (PriceListOrderTab *tab : {w->labTab, w->otherTab}) {
            QCOMPARE(tab->search->text(), QString());
            QVERIFY(tab->panel->isHidden());
        }
        // "+" and Enter on the next patient order nothing of it.
        desk->messages().clear();
        w->drugs->Button19->click();
        QCOMPARE(desk->messages().texts(), QStringList{DrugPicker::kNoNameMessage});
        QTest::keyClick(w->labTab->search, Qt::Key_Return);
        QTest::keyClick(w->otherTab->search, Qt::Key_Return);
        QCOMPARE(conn().scalar("select count(*) from sell where TREATID = :t", {{":t", t12}}).toInt(), 0);
        QCOMPARE(conn().scalar("select NUM from drug").toLongLong(), stock);
    }

    // A page left open on a visit that another desk finished: the finish
    // checks the visit as the page's writes do, before its question, says
    // why in the same words and writes nothing, also when the patient waits
    // again with a new visit.
    void finishFromAPageLeftOpen_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("message");
        QTest::newRow("finished at desk 2") << "finish" << kSent;
        QTest::newRow("paid") << "pay" << kPaid;
        QTest::newRow("paid, queued again with a new visit") << "pay, new visit" << kPaid;
        QTest::newRow("finished, queued again with a new visit") << "finish, new visit" << kSent;
        QTest::newRow("removed by reception") << "remove" << kGone;
    }
    void finishFromAPageLeftOpen()
    {
        QFETCH(QString, step);
        QFETCH(QString, message);
        w->Memo17->insertPlainText(QStringLiteral("หวัด"));   // desk 1's note, stored while the patient waits
        if (step == "remove") {
            removeFromExaminationRoom(other(), "10");
        } else {
            const qint64 th = conn().scalar("select TH from patience1 where NUMBER = '10'").toLongLong();
            handover::FinishInput in = finishOf10(th);
            in.columns = QStringList{"TREATDETAIL2"};
            in.values = QStringList{QStringLiteral("ไข้หวัดใหญ่")};
            QCOMPARE(handover::finishVisit(other(), in), handover::FinishResult::Finished);
        }
        if (step.startsWith("pay"))
            other().exec("update treat set FINISH = 1, TOTAL1 = 189 where TREATID = :t", {{":t", t10}});
        if (step.endsWith("new visit")) {
            other().exec("delete from patience2");
            send("10", kNoDoctorName);
        }
        QCOMPARE(w->loadedVisit()->treatId, t10);
        desk->messages().clear();
        const QString before = snapshot();
        const int atCashier = conn().scalar("select count(*) from patience2").toInt();
        const qint64 step2 = conn().scalar("select STEP2 from maxid").toLongLong();

        w->SpTreated->click();

        QCOMPARE(desk->messages().texts(), QStringList{message});
        QCOMPARE(snapshot(), before);
        QCOMPARE(conn().scalar("select count(*) from patience2").toInt(), atCashier);
        QCOMPARE(conn().scalar("select STEP2 from maxid").toLongLong(), step2);
        // The patient's new visit, or nobody.
        QVERIFY(!w->loadedVisit() || w->loadedVisit()->treatId != t10);
        QCOMPARE(bool(w->loadedVisit()), step.endsWith("new visit"));
    }

    // Desk 1's page left open while another doctor's desk finishes the
    // patient and sends them back to its own queue, or while this doctor's
    // second desk writes the visit: whatever desk 1 then writes is refused
    // with its reason, nothing stored (the stock kept), and desk 1's page
    // shows the visit as stored, or the next patient when this one is gone
    // to the other doctor.
    void pageOutOfDateWritesNothing_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("elsewhere");
        QStringList names;
        {
            TestVisitGuard t;
            for (const auto &[name, fn] : t.writes())
                names << name;
        }
        names << "finish";
        for (const QString &name : names) {
            QTest::addRow("%s, finished and sent back by the other doctor", qPrintable(name)) << name << kOther;
            QTest::addRow("%s, note at this doctor's second desk", qPrintable(name)) << name << kMe;
        }
    }
    void pageOutOfDateWritesNothing()
    {
        QFETCH(QString, write);
        QFETCH(QString, elsewhere);
        TaFormDoctor &w2 = desk->openSecondWindow(elsewhere);
        w2.links.author = [] { return orders::LineAuthor{98, kOther}; };
        w2.FormShow();
        QCOMPARE(w2.loadedVisit()->treatId, t10);
        w2.Memo12->setPlainText(QStringLiteral("ไอ"));
        if (elsewhere == kOther) {
            w2.SpTreated->click();
            w2.SpeedButton121->click();
            QVERIFY(w2.Query9->locateExact("NUMBER", "10"));
            w2.SpeedButton153->click();
            QCOMPARE(conn().scalar("select DOCTORNAME from patience1 where NUMBER = '10'").toString(), kOther);
        }
        QCOMPARE(conn().scalar("select TREATDETAIL from treat where TREATID = :t", {{":t", t10}}).toString(),
                 QStringLiteral("ไอ"));
        desk->messages().clear();
        w->pollTick();
        QCOMPARE(w->loadedVisit()->treatId, t10);
        const QString before = snapshot();
        const int atCashier = conn().scalar("select count(*) from patience2").toInt();

        if (write == "finish")
            w->SpTreated->click();
        else
            writes().at(write)();

        QCOMPARE(desk->messages().texts(), QStringList{visitpage::kVisitChangedMessage});
        QCOMPARE(snapshot(), before);
        QCOMPARE(conn().scalar("select count(*) from patience2").toInt(), atCashier);
        // The page reads the visit again: the other doctor's patient is gone
        // from this queue, and the page shows nobody; this doctor's is shown
        // as stored.
        if (elsewhere == kOther) {
            QVERIFY(!w->loadedVisit());
            QCOMPARE(w->Memo12->toPlainText(), QString());
            return;
        }
        QVERIFY(w->loadedVisit());
        QCOMPARE(w->loadedVisit()->treatId, t10);
        QCOMPARE(w->Memo12->toPlainText(), QStringLiteral("ไอ"));
        QCOMPARE(w->day3->text(), "80");
        QCOMPARE(w->EdTotal2->text(), QString());
        QCOMPARE(w->drugs->Query21->recordCount(), 1);
        // Read afresh, the page writes again.
        desk->messages().clear();
        w->Memo16->insertPlainText(QStringLiteral("ปกติ"));
        QVERIFY2(desk->messages().shown().isEmpty(), qPrintable(desk->messages().texts().join("; ")));
        QCOMPARE(conn().scalar("select TREATDETAIL1 from treat where TREATID = :t", {{":t", t10}}).toString(),
                 QStringLiteral("ปกติ"));
    }

    // The doctor types a note key by key into "อาการ" on a page left open
    // across another desk's work: the first key is refused and its box
    // comes while the doctor types on. The keys typed on do not answer the
    // box (its button takes a space, its default Enter) and are told in it;
    // none reaches any visit; and the page does not turn to another patient
    // under the doctor's hands: it shows the same patient afresh when they
    // still wait here, else nobody, with the keys in the queue.
    void keysTypedOnAsTheRefusalComes_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::newRow("finished and sent back by the other doctor") << kOther;
        QTest::newRow("note at this doctor's second desk") << kMe;
    }
    void keysTypedOnAsTheRefusalComes()
    {
        QFETCH(QString, elsewhere);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        TaFormDoctor &w2 = desk->openSecondWindow(elsewhere);
        w2.FormShow();
        w2.Memo12->setPlainText(QStringLiteral("ไอ"));
        if (elsewhere == kOther) {
            w2.SpTreated->click();
            w2.SpeedButton121->click();
            QVERIFY(w2.Query9->locateExact("NUMBER", "10"));
            w2.SpeedButton153->click();
        }
        QCOMPARE(w->loadedVisit()->treatId, t10);
        w->Memo12->setFocus();
        w->Memo12->moveCursor(QTextCursor::End);
        const QString before = snapshot();

        // The box as the program shows it, modal over the window.
        QStringList told;
        bool answeredTypingOn = false;
        bool typing = true;
        const MessageHook previous = setMessageHook([&](const ShownMessage &m) {
            const std::unique_ptr<QMessageBox> box = makeMessageBox(m, w);
            const int result = box->exec();
            // As the window manager gives the keys back to the window.
            w->activateWindow();
            told << box->text() << box->informativeText();
            answeredTypingOn = answeredTypingOn || typing;
            return answerOf(m, result);
        });
        // A key every 80 ms to whatever has the keys, as a keyboard gives
        // them; once the note is typed and the box read, Enter.
        const QString note = QStringLiteral("fever 3 days cough");
        int next = 0;
        bool done = false;
        std::function<void()> typeNext = [&] {
            if (next == note.size()) {
                typing = false;
                QTimer::singleShot(kBoxKeysPauseMs + 300, this, [&] {
                    if (QWindow *at = QGuiApplication::focusWindow())
                        QTest::keyClick(at, Qt::Key_Return);
                    done = true;
                });
                return;
            }
            const char c = note.at(next++).toLatin1();
            // Set before the key: the key may open a box with a loop of its own.
            QTimer::singleShot(80, this, typeNext);
            if (QWindow *at = QGuiApplication::focusWindow())
                QTest::keyClick(at, c);
        };
        typeNext();
        QTRY_VERIFY_WITH_TIMEOUT(done, 30000);
        setMessageHook(previous);

        QCOMPARE(snapshot(), before);
        QVERIFY(!answeredTypingOn);
        QCOMPARE(told, (QStringList{visitpage::kVisitChangedMessage, kKeysNotTakenByBoxMessage}));
        if (elsewhere == kOther) {
            QVERIFY(!w->loadedVisit());
            QCOMPARE(w->Memo12->toPlainText(), QString());
            QCOMPARE(w->focusWidget(), w->DBGrid2);
            QCOMPARE(w->Query2->field("NUMBER").asString(), "12");
        } else {
            QCOMPARE(w->loadedVisit()->treatId, t10);
            QCOMPARE(w->Memo12->toPlainText(), QStringLiteral("ไอ"));
        }
    }

    // The finish itself compares the stamp the page knows, for a write made
    // elsewhere while its question was open: refused, nothing written; with
    // the visit's stamp it goes through and gives the visit a new one.
    void finishComparesTheStamp()
    {
        const qint64 th = conn().scalar("select TH from patience1 where NUMBER = '10'").toLongLong();
        const qint64 known = w->loadedVisit()->stamp;
        QCOMPARE(conn().scalar("select STAMP from treat where TREATID = :t", {{":t", t10}}).toLongLong(), known);
        handover::FinishInput in = finishOf10(th);
        in.stamp = known;
        const QString before = snapshot();
        w->Memo12->setPlainText(QStringLiteral("ไอ"));   // a write after the page's check
        const QString written = snapshot();
        QVERIFY(written != before);
        QCOMPARE(handover::finishVisit(conn(), in), handover::FinishResult::Changed);
        QCOMPARE(snapshot(), written);
        QCOMPARE(conn().scalar("select count(*) from patience2").toInt(), 0);
        in.stamp = w->loadedVisit()->stamp;
        QCOMPARE(handover::finishVisit(conn(), in), handover::FinishResult::Finished);
        QVERIFY(conn().scalar("select STAMP from treat where TREATID = :t", {{":t", t10}}).toLongLong()
                != *in.stamp);
    }

    // A restore made while desk 1 was out of reach lost its visit, and the
    // patient's next visit took the same number: nothing of desk 1's page
    // reaches the new visit, and the page shows the new one.
    void sameNumberAnotherVisit_data()
    {
        QTest::addColumn<QString>("write");
        QTest::newRow("notes") << "notes";
        QTest::newRow("drug add") << "drug add";
        QTest::newRow("fee") << "fee";
        QTest::newRow("finish") << "finish";
    }
    void sameNumberAnotherVisit()
    {
        QFETCH(QString, write);
        for (const char *sql : {"delete from sell where TREATID >= :t", "delete from treat where TREATID >= :t"})
            other().exec(QString::fromLatin1(sql), {{":t", t10}});
        other().exec("delete from patience1");
        other().exec(QStringLiteral("alter table treat auto_increment = %1").arg(t10));
        other().exec("update drug set NUM = 78");
        QCOMPARE(send("10", kNoDoctorName), t10);
        const QVariantList made = treatRow(conn(), t10);
        const QString before = snapshot();

        if (write == "finish")
            w->SpTreated->click();
        else
            writes().at(write)();

        QCOMPARE(desk->messages().texts(), QStringList{visitpage::kVisitChangedMessage});
        QCOMPARE(treatRow(conn(), t10), made);
        QCOMPARE(snapshot(), before);
        QCOMPARE(conn().scalar("select count(*) from patience2").toInt(), 0);
        QCOMPARE(w->loadedVisit()->treatId, t10);
        QCOMPARE(w->loadedVisit()->stamp, conn().scalar("select STAMP from treat where TREATID = :t",
                                                         {{":t", t10}}).toLongLong());
        QCOMPARE(w->drugs->Query21->recordCount(), 0);
    }

    // The quantity dialog belongs to the visit it was opened on: moving to
    // another patient closes it, so its OK cannot reach a line of a visit
    // that has left the room while the next visit passes the check.
    void quantityDialogStaysWithItsVisit()
    {
        w->drugs->Query21->first();
        w->drugs->DBGrid7DblClick();
        QVERIFY(w->drugs->dialog->isVisible());
        finishAtDesk2(true);
        w->pollTick();
        QVERIFY(w->Query2->locateExact("NUMBER", "12"));
        w->DBEdit13Change();
        QCOMPARE(w->loadedVisit()->treatId, t12);
        QVERIFY(w->drugs->dialog->isHidden());
        const QString before = snapshot();
        w->drugs->dialog->Ed1->setText("5");
        w->drugs->dialog->Button1->click();
        QCOMPARE(snapshot(), before);
        QVERIFY2(desk->messages().shown().isEmpty(), qPrintable(desk->messages().texts().join("; ")));
    }

    // Doctor B corrects the symptoms of today's visit of 10 from the
    // earlier visits, or reception from its past visits, while doctor A's
    // page shows the visit: A's next keystroke is refused, the correction
    // kept and shown on A's page. A correction from a page that read the
    // visit before A wrote it is refused in turn, A's note kept and shown.
    void correctionsOfTodaysVisitAreJudged_data()
    {
        QTest::addColumn<QString>("corrector");
        QTest::addColumn<bool>("aWritesFirst");
        for (const char *who : {"doctor B's earlier visits", "reception's past visits"}) {
            QTest::addRow("%s, then A types", who) << QString::fromLatin1(who) << false;
            QTest::addRow("A types, then %s", who) << QString::fromLatin1(who) << true;
        }
    }
    void correctionsOfTodaysVisitAreJudged()
    {
        QFETCH(QString, corrector);
        QFETCH(bool, aWritesFirst);
        const QString correction = QStringLiteral("หมอบีแก้จากประวัติ");
        const bool doctorB = corrector.startsWith("doctor");
        EarlierVisitsPage *b = nullptr;
        pastvisits::VisitNotes receptionRead;
        if (doctorB) {
            TaFormDoctor &w2 = desk->openSecondWindow(kOther);
            w2.FormShow();
            b = earlierOnToday(w2);
            QVERIFY(b);
        } else {
            receptionRead = pastvisits::loadVisit(other(), t10);
        }
        const auto correct = [&] {
            if (b) {
                b->Memo34->setPlainText(correction);
                b->SpeedButton160->click();
                return;
            }
            pastvisits::VisitNotes edited = receptionRead;
            edited.symptoms = correction;
            try {
                pastvisits::writeVisitAsRead(other(), t10, receptionRead.stamp, [&] {
                    pastvisits::saveVisitCorrections(other(), t10, receptionRead, edited);
                });
            } catch (const pastvisits::VisitRefused &e) {
                showMessage(e.message());
            }
        };
        desk->messages().clear();
        if (!aWritesFirst) {
            correct();
            QVERIFY2(desk->messages().shown().isEmpty(), qPrintable(desk->messages().texts().join("; ")));
            QCOMPARE(stored("TREATDETAIL"), correction);
            w->Memo12->insertPlainText(QStringLiteral("ไอ "));
            QCOMPARE(desk->messages().texts(), QStringList{visitpage::kVisitChangedMessage});
            QCOMPARE(stored("TREATDETAIL"), correction);
            QCOMPARE(w->loadedVisit()->treatId, t10);
            QCOMPARE(w->Memo12->toPlainText(), correction);
            return;
        }
        w->Memo12->insertPlainText(QStringLiteral("ไอ "));
        const QString aNote = stored("TREATDETAIL");
        QCOMPARE(aNote, w->Memo12->toPlainText());
        QVERIFY2(desk->messages().shown().isEmpty(), qPrintable(desk->messages().texts().join("; ")));
        correct();
        QCOMPARE(desk->messages().texts(), QStringList{visitpage::kVisitChangedMessage});
        QCOMPARE(stored("TREATDETAIL"), aNote);
        if (b) {
            // B's page reads the visit again, and is on it.
            QCOMPARE(b->shownVisit().treatId, t10);
            QCOMPARE(b->Memo34->toPlainText(), aNote);
        }
    }

    // The same doctor alone: the earlier-visits page, loaded on today's
    // visit, corrects the examination after the visit page wrote it; the
    // correction goes through without a word, the visit page shows it, and
    // its next keystroke in another box keeps it.
    void sameDoctorsCorrectionStays()
    {
        EarlierVisitsPage *e = earlierOnToday(*w);
        QVERIFY(e);
        w->Memo16->insertPlainText(QStringLiteral("ท้องอืด"));
        QCOMPARE(stored("TREATDETAIL1"), QStringLiteral("ท้องอืด"));
        const QString correction = QStringLiteral("กดเจ็บท้องขวาล่าง");
        e->Memo35->setPlainText(correction);
        e->SpeedButton160->click();
        QVERIFY2(desk->messages().shown().isEmpty(), qPrintable(desk->messages().texts().join("; ")));
        QCOMPARE(stored("TREATDETAIL1"), correction);
        QCOMPARE(w->Memo16->toPlainText(), correction);
        w->Memo17->insertPlainText(QStringLiteral("ไส้ติ่งอักเสบ"));
        QVERIFY2(desk->messages().shown().isEmpty(), qPrintable(desk->messages().texts().join("; ")));
        QCOMPARE(stored("TREATDETAIL1"), correction);
        QCOMPARE(stored("TREATDETAIL2"), QStringLiteral("ไส้ติ่งอักเสบ"));
    }

    // Puts a value in a column of the visit and gives the visit back the
    // stamp it had: no page can tell, so the column changes again only if a
    // write sends it.
    void behindTheStamp(const QString &column, const QString &value)
    {
        const qint64 stamp = stored("STAMP").toLongLong();
        other().exec(QStringLiteral("update treat set %1 = :v where TREATID = :t").arg(column),
                     {{":v", value}, {":t", t10}});
        other().exec("update treat set STAMP = :s where TREATID = :t", {{":s", stamp}, {":t", t10}});
    }

    // A write of the page sends only the columns the user changed since it
    // read the visit or last wrote them: a column written before, then
    // changed unseen, stays as it was changed after the page writes again,
    // reads the visit again after the same doctor's correction, or finishes.
    void writeSendsOnlyWhatChangedSince_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("then");
        QTest::newRow("note, then another note") << "note" << "another note";
        QTest::newRow("note, then a vital sign") << "note" << "vital sign";
        QTest::newRow("vital sign, then a note") << "vital sign" << "another note";
        QTest::newRow("eye value, then another") << "eye value" << "another eye value";
        QTest::newRow("note, then the finish") << "note" << "finish";
        QTest::newRow("note, then the doctor's correction and another note") << "note" << "correction, note";
    }
    void writeSendsOnlyWhatChangedSince()
    {
        QFETCH(QString, first);
        QFETCH(QString, then);
        struct Box
        {
            QString column, value;
            std::function<void(const QString &)> type;
        };
        const std::map<QString, Box> boxes = {
            {"note", {"TREATDETAIL", QStringLiteral("ไอ"), [this](const QString &v) { w->Memo12->setPlainText(v); }}},
            {"another note",
             {"TREATDETAIL2", QStringLiteral("หวัด"), [this](const QString &v) { w->Memo17->setPlainText(v); }}},
            {"vital sign", {"DAY3", "88", [this](const QString &v) { w->day3->setText(v); }}},
            {"eye value", {"OD_sph", "-1.25", [this](const QString &v) { w->edtOD[0]->setText(v); }}},
            {"another eye value", {"OS_sph", "-0.50", [this](const QString &v) { w->edtOS[0]->setText(v); }}},
        };
        const Box &a = boxes.at(first);
        desk->messages().clear();
        a.type(a.value);
        QCOMPARE(stored(qPrintable(a.column)), a.value);
        if (then == "correction, note") {
            EarlierVisitsPage *e = earlierOnToday(*w);
            QVERIFY(e);
            e->Memo35->setPlainText(QStringLiteral("กดเจ็บท้องขวาล่าง"));
            e->SpeedButton160->click();
            QCOMPARE(w->Memo16->toPlainText(), QStringLiteral("กดเจ็บท้องขวาล่าง"));
        }
        const QString unseen = "x";
        behindTheStamp(a.column, unseen);

        if (then == "finish") {
            w->SpTreated->click();
            QCOMPARE(desk->messages().texts(), QStringList{handover::kFinishQuestion});
            QCOMPARE(conn().scalar("select count(*) from patience1 where NUMBER = '10'").toInt(), 0);
            QCOMPARE(stored("DOCTORNAME"), kMe);
            QCOMPARE(stored(qPrintable(a.column)), unseen);
            return;
        }
        const Box &b = boxes.at(then == "correction, note" ? QStringLiteral("another note") : then);
        b.type(b.value);
        QVERIFY2(desk->messages().shown().isEmpty(), qPrintable(desk->messages().texts().join("; ")));
        QCOMPARE(stored(qPrintable(b.column)), b.value);
        QCOMPARE(stored(qPrintable(a.column)), unseen);
    }

    // A desk of the release before the stamp writes the visit as it always
    // did, leaving the stamp alone: the page that read the visit before is
    // refused, and the older desk's write kept.
    void olderReleaseWriteIsNotWrittenOver_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("note") << "update treat set TREATDETAIL = 'บันทึกของเครื่องเก่า' where TREATID = :t";
        QTest::newRow("drug line") << "insert into sell (TREATID, TYPE, CODE, NAME, QUANTITY, PRICE, PRICETOTAL) "
                                      "values (:t, 1, 'P1', 'Sara', 1, 1.5, 1.5)";
        QTest::newRow("usage lines") << "update sell set USE1 = 'ก่อนนอน' where TREATID = :t and TYPE = 1";
    }
    void olderReleaseWriteIsNotWrittenOver()
    {
        QFETCH(QString, sql);
        other().exec(sql, {{":t", t10}});
        const QString before = snapshot();
        desk->messages().clear();
        w->Memo12->insertPlainText(QStringLiteral("ไอ "));
        QCOMPARE(desk->messages().texts(), QStringList{visitpage::kVisitChangedMessage});
        QCOMPARE(snapshot(), before);
        QCOMPARE(w->Memo12->toPlainText(), stored("TREATDETAIL"));
    }

    // A paste the note cannot hold is refused; what was typed before it
    // stays, stored, with the cursor where the paste went in.
    void pasteLongerThanTheNote()
    {
        for (const QChar ch : QStringLiteral("ปวดหัว ไอ"))
            w->Memo16->insertPlainText(QString(ch));
        QTextCursor at = w->Memo16->textCursor();
        at.setPosition(6);
        w->Memo16->setTextCursor(at);
        QApplication::clipboard()->setText(QString(300, QChar(u'ก')));
        w->Memo16->paste();
        QCOMPARE(desk->messages().shown().size(), 1);
        QVERIFY(desk->messages().texts().first().contains(QStringLiteral("ตรวจร่างกาย")));
        QCOMPARE(w->Memo16->toPlainText(), QStringLiteral("ปวดหัว ไอ"));
        QCOMPARE(w->Memo16->textCursor().position(), 6);
        QCOMPARE(conn().scalar("select TREATDETAIL1 from treat where TREATID = :t", {{":t", t10}}).toString(),
                 QStringLiteral("ปวดหัว ไอ"));
        w->Memo16->insertPlainText(QStringLiteral("มาก"));
        QCOMPARE(conn().scalar("select TREATDETAIL1 from treat where TREATID = :t", {{":t", t10}}).toString(),
                 QStringLiteral("ปวดหัวมาก ไอ"));
    }
};

QTEST_MAIN(TestVisitGuard)
#include "tst_visitguard.moc"
