// The patient window with its hosted pages: sending the current patient,
// following the waiting room, and the history tab of the opened patient.
#include "db/connection.h"
#include "db/query.h"
#include "platform/messages.h"
#include "reception/formpatience.h"
#include "reception/formtype.h"
#include "reception/pastvisits.h"
#include "reception/periodlists.h"
#include "report/preview.h"
#include "reception/waitingroom.h"
#include "support/testdb.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest/QtTest>

class TestPatientDesk : public QObject
{
    Q_OBJECT
    TestDatabase *m_tdb = nullptr;
    db::Target m_saved;
    TaFormPatience *w = nullptr;

    // The texts of the newest preview window, which is then closed.
    static QString lastPreviewText()
    {
        QString text;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *p = qobject_cast<report::PreviewWindow *>(top); p && p->isVisible()) {
                for (const auto &item : p->pages().items)
                    text += item.text + QLatin1Char('|');
                p->close();
                p->deleteLater();
            }
        }
        return text;
    }

    void addPatient(const QString &hn, const QString &first)
    {
        m_tdb->conn().exec("insert into patience (NUMBER, NAMET, NAMEF, NAMEL) values (:n, 'นาย', :f, 'ทดสอบ')",
                           {{":n", hn}, {":f", first}});
    }

private slots:
    void initTestCase()
    {
        m_tdb = new TestDatabase;
        m_saved = db::Connection::main().target();
        db::Connection::main().setTarget(m_tdb->target());
        db::Connection::main().connect();
        addPatient("12", QStringLiteral("สมชาย"));
        addPatient("123", QStringLiteral("สมหญิง"));
        m_tdb->conn().exec("insert into treat (TREATDATE, NUMBER, TREATDETAIL, FINISH, RECEIPTTIME) values "
                           "('2026-01-05', '12', 'ไข้', 1, '09:00:00'), ('2026-02-01', '123', 'ไอ', 1, '10:00:00')");
        m_tdb->conn().exec("insert into sell (TYPE, NAME, QUANTITY, PRICE, TREATID) values "
                           "(0, 'CBC', 1, 150, 1), (0, 'FBS', 1, 80, 2)");
        w = createFormPatience();
        w->show();
    }
    void cleanupTestCase()
    {
        delete w;
        delete aFormType;
        aFormType = nullptr;
        db::Connection::main().disconnect();
        db::Connection::main().setTarget(m_saved);
        delete m_tdb;
    }

    void openingAPatientShowsItsOwnHistory()
    {
        w->openPatient("12");
        QCOMPARE(w->EdNum->text(), QString("12"));
        QCOMPARE(w->pastVisits->Query37->recordCount(), 1);
        QCOMPARE(w->pastVisits->Query37->field("NUMBER").asString(), QString("12"));
        w->openPatient("123");
        QCOMPARE(w->EdNum->text(), QString("123"));
        QCOMPARE(w->pastVisits->Query37->field("NUMBER").asString(), QString("123"));
    }

    void sendCommandOpensTheDialogForTheCurrentPatient()
    {
        MessageSpy spy;
        w->openPatient("12");
        w->SpWaitClick();
        QVERIFY(aFormType && aFormType->isVisible());
        QCOMPARE(aFormType->patient(), QString("12"));
        QVERIFY(aFormType->Label183->text().contains(QStringLiteral("สมชาย")));
        // The window moves on; the dialog still sends the patient it was opened for.
        w->openPatient("123");
        QVERIFY(aFormType->Button1Click());
        QCOMPARE(m_tdb->conn().scalar("select NUMBER from patience1").toString(), QString("12"));
        // A second send of the same patient is refused with the queue message.
        w->openPatient("12");
        w->SpWaitClick();
        QVERIFY(spy.texts().join("|").contains(QStringLiteral("อยู่ห้องตรวจรักษาแล้ว")));
    }

    void periodTabCardsPrintTheRowsPatient()
    {
        MessageSpy spy;
        w->openPatient("12");                                 // the record shows another patient
        w->PageControl1->setCurrentWidget(w->TabSheet49);
        w->periodLists->Date1->setDate(QDate(2026, 2, 1));
        w->periodLists->Date1Change();
        QCOMPARE(w->periodLists->currentNumber(), QString("123"));
        w->periodLists->SpeedButton13->click();              // examination card
        const QString exam = lastPreviewText();
        QVERIFY2(exam.contains(QStringLiteral("สมหญิง")) && exam.contains("FBS"), qPrintable(exam));
        QVERIFY(!exam.contains(QStringLiteral("สมชาย")) && !exam.contains("CBC"));
        w->periodLists->SpeedButton12->click();              // patient card
        const QString card = lastPreviewText();
        QVERIFY2(card.contains("*123*") && card.contains(QStringLiteral("สมหญิง")), qPrintable(card));
        w->PageControl1->setCurrentWidget(w->TabSheet1);
    }

    void listTabCardsPrintTheOpenedPatient()
    {
        MessageSpy spy;
        w->openPatient("12");
        w->SpPrintBar->click();
        const QString exam = lastPreviewText();
        QVERIFY2(exam.contains(QStringLiteral("สมชาย")) && exam.contains("CBC") && !exam.contains("FBS"),
                 qPrintable(exam));
        // The history tab's lab sheet is the opened patient's chosen visit
        // (the first one: an earlier case sent this patient again today).
        w->pastVisits->Query37->first();
        w->Button4Click(w->pastVisits->Query37->field("TREATID").asInt64());
        const QString lab = lastPreviewText();
        QVERIFY2(lab.contains("CBC") && lab.contains(QStringLiteral("สมชาย"))
                     && lab.contains(QStringLiteral("5 มกราคม 2569")), qPrintable(lab));
    }

    void waitingRoomOpensThePatientByExactNumber()
    {
        w->PageControl1->setCurrentWidget(w->TabSheet3);   // shows and reads the queue
        w->waitingRoom->ComboBox1->setCurrentText(QStringLiteral("ไม่ระบุชื่อแพทย์"));
        w->waitingRoom->ComboBox1Change();
        QCOMPARE(w->waitingRoom->Query2->recordCount(), 1);
        w->openPatient("123");
        emit w->waitingRoom->patientOpenRequested("12");
        QCOMPARE(w->EdNum->text(), QString("12"));
        w->PageControl1->setCurrentWidget(w->TabSheet1);
    }
};

QTEST_MAIN(TestPatientDesk)
#include "tst_patientdesk.moc"
