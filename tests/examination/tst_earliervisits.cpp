#include "db/query.h"
#include "examination/earliervisits.h"
#include "examination/currentvisit.h"
#include "examination/earliervisitspage.h"
#include "examination/formdoctor.h"
#include "examination/ordertab.h"
#include "visit/picklist.h"
#include "platform/fields.h"
#include "platform/messages.h"
#include "visit/examqueue.h"
#include "support/doctordesk.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest/QtTest>

#include <memory>

namespace {
const QString kMe = QStringLiteral("นพ.ปรีชา รักษา");
const QString kFirstDoctor = QStringLiteral("พญ.วิไล ใจงาม");
const QString kNoTreatment = QStringLiteral("ไม่มีข้อมูลการตรวจรักษา");
} // namespace

// The earlier-visits page of the doctor's window through its commands: this
// desk on the program's connection, reception and the visit page's
// autosaves on a second one.
class TestEarlierVisits : public QObject
{
    Q_OBJECT
    std::unique_ptr<DoctorDesk> desk;
    TaFormDoctor *w = nullptr;
    EarlierVisitsPage *p = nullptr;
    bool eye = false;

    db::Connection &conn() { return desk->conn(); }
    db::Connection &other() { return desk->other(); }
    void patient(const QString &hn, const QString &namef)
    {
        other().exec("insert into patience (NUMBER, NAMET, NAMEF, NAMEL, SOCSEC) values (:n, 'นาง', :f, 'ใจดี', 40)",
                     {{":n", hn}, {":f", namef}});
    }
    // A finished visit of an earlier day.
    qint64 visit(const QString &hn, const QDate &day, const QString &doctor, int fee = 0, int discount = 0,
                 const QString &symptoms = {})
    {
        return other()
            .exec("insert into treat (TREATDATE, NUMBER, DOCTORID, DOCTORNAME, TOTAL2, DISCOUNT, TREATDETAIL, "
                  "TREATDETAIL1, DAY1, DAY2, PD) values (:d, :n, 3, :doc, :fee, :dis, :s, 'ปกติ', '160', '55', '62')",
                  {{":d", day}, {":n", hn}, {":doc", doctor}, {":fee", fee}, {":dis", discount}, {":s", symptoms}})
            .lastInsertId;
    }
    qint64 queue(const QString &hn)
    {
        return desk->send(visitEntry(hn, kMe, QDate(2026, 12, 12)), QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
    }
    qint64 drug(const QString &name, int stock, double price = 2.5)
    {
        return other()
            .exec("insert into drug (CODE, NAMECHEM, NAMETRADE, UNIT, PRICE, PRICEBUY, NUM, USE1) "
                  "values (:c, :n, 'paracetamol', 'เม็ด', :p, 1, :num, 'ครั้งละ 1 เม็ด')",
                  {{":c", name.left(3)}, {":n", name}, {":p", price}, {":num", stock}})
            .lastInsertId;
    }
    qint64 stock(qint64 drugKey)
    {
        return conn().scalar("select NUM from drug where I = :i", {{":i", drugKey}}).toLongLong();
    }
    QString treatText(qint64 t, const QString &column)
    {
        return conn().scalar(QStringLiteral("select %1 from treat where TREATID = :t").arg(column), {{":t", t}}).toString();
    }
    QList<qint64> listedVisits()
    {
        QList<qint64> r;
        for (int i = 0; p->Query4->isOpen() && i < p->Query4->recordCount(); ++i)
            r << p->Query4->fieldAt(i, "TREATID").asInt64();
        return r;
    }
    void choose(qint64 t)
    {
        QVERIFY(p->Query4->locateExact("TREATID", t));
        QCOMPARE(p->shownVisit().treatId, t);
    }
    // Screenshots on request: TOLVARO_SHOTS names the folder.
    void shot(const QString &name)
    {
        const QString dir = qEnvironmentVariable("TOLVARO_SHOTS");
        if (!dir.isEmpty())
            QVERIFY(w->grab().save(dir + "/" + name + ".png"));
    }

private slots:
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Garuda"), 10)); }
    void init()
    {
        desk = std::make_unique<DoctorDesk>();
        eye = false;
        w = &desk->openWindow(kMe);
        w->links.eyeVariant = [this] { return eye; };
        w->links.author = [] { return orders::LineAuthor{9, kMe}; };
        w->resize(1366, 700);
        p = w->earlierVisits;
        patient("12", QStringLiteral("สมศรี"));
        patient("123", QStringLiteral("สมใจ"));
        conn().exec("insert into lab (NAME, PRICE) values ('CBC', 150), ('FBS', 60)");
        conn().exec("insert into other (NAME, PRICE) values ('ทำแผล', 100)");
    }
    void cleanup()
    {
        p = nullptr;
        w = nullptr;
        desk.reset();
    }

    // The number box lists that number's visits exactly, oldest first, and
    // shows the first; a number with no visits empties the page.
    void listingByNumber()
    {
        const qint64 first = visit("12", QDate(2026, 10, 1), kFirstDoctor, 100, 0, QStringLiteral("ไอ"));
        const qint64 later = visit("12", QDate(2026, 11, 2), kMe, 200);
        const qint64 neighbour = visit("123", QDate(2026, 9, 1), kMe, 300);
        orders::addPriceListLine(conn(), first, orders::LineType::Lab, "CBC", {});
        w->show();
        w->PageControl4->setCurrentWidget(w->TabSheet10);
        typeInto(p->Edit61, "12");
        QCOMPARE(listedVisits(), (QList<qint64>{first, later}));   // oldest first
        QCOMPARE(p->shownVisit().treatId, first);
        choose(later);
        QCOMPARE(p->EdTotal2B->text(), QStringLiteral("ค่ารักษา  200.00  บาท"));
        choose(first);
        QCOMPARE(p->DBEdit15->text(), kFirstDoctor);
        QCOMPARE(p->Memo34->toPlainText(), QStringLiteral("ไอ"));
        QCOMPARE(p->day11->text(), "160");
        QCOMPARE(p->EdTotal2B->text(), QStringLiteral("ค่ารักษา  100.00  บาท"));
        QCOMPARE(p->LaPL->text(), QStringLiteral("ค่าแล็บ 150.00 บาท"));
        QCOMPARE(p->LaTotal->text(), QStringLiteral("รวมเงิน 250.00 บาท"));
        QCOMPARE(p->Query20->recordCount(), 1);
        p->PageControl8->setCurrentWidget(p->TabSheet11);
        shot("earlier_notes");

        typeInto(p->Edit61, "3");   // "123": another patient, by exact number
        QCOMPARE(listedVisits(), QList<qint64>{neighbour});
        QCOMPARE(p->Edit62->text(), QStringLiteral("สมใจ"));   // the names of the patient listed
        typeInto(p->Edit61, "4");   // "1234": nobody
        QVERIFY(listedVisits().isEmpty());
        QCOMPARE(p->day11->text(), QString());
        QCOMPARE(p->Edit62->text(), QString());
        QCOMPARE(p->Memo34->toPlainText(), QString());
        QCOMPARE(p->DBEdit15->text(), QString());
        QCOMPARE(p->EdTotal2B->text(), QStringLiteral("ค่ารักษา  0.00  บาท"));
        QCOMPARE(p->LaPL->text(), QStringLiteral("ค่าแล็บ 0.00 บาท"));
        QCOMPARE(p->LaTotal->text(), QStringLiteral("รวมเงิน 0.00 บาท"));
        QCOMPARE(p->Query20->isOpen(), false);
    }

    // The total leaves the discount out: fee 100, a drug of 50, discount 20.
    void totalWithoutDiscount()
    {
        const qint64 t = visit("12", QDate(2026, 10, 1), kMe, 100, 20);
        const qint64 d = drug("Para", 100, 50);
        orders::addDrugLine(conn(), t, d, 1, {});
        setEditText(p->Edit61, "12");
        QCOMPARE(p->LaPD->text(), QStringLiteral("ค่ายา 50.00 บาท"));
        QCOMPARE(p->LaTotal->text(), QStringLiteral("รวมเงิน 150.00 บาท"));
        QCOMPARE(earliervisits::totalSatang(p->shownVisit()), 15000);
    }

    // A fee the cashier booked with satang shows and counts whole.
    void bookedFeeToTheSatang()
    {
        const qint64 t = visit("12", QDate(2026, 10, 1), kMe);
        other().exec("update treat set TOTAL2 = '250.50', DISCOUNT = '12.53' where TREATID = :t", {{":t", t}});
        const qint64 d = drug("Para", 100, 50);
        orders::addDrugLine(conn(), t, d, 1, {});
        setEditText(p->Edit61, "12");
        QCOMPARE(p->EdTotal2B->text(), QStringLiteral("ค่ารักษา  250.50  บาท"));
        QCOMPARE(earliervisits::totalSatang(p->shownVisit()), 30050);
        QCOMPARE(p->LaTotal->text(), QStringLiteral("รวมเงิน 300.50 บาท"));
    }

    // Saving writes only what was corrected here, then shows the first
    // visit; a stale page never undoes the visit page's autosave: it is
    // refused, told, and shows the visit anew, and the correction made on
    // that goes through.
    void savingCorrections()
    {
        const qint64 first = visit("12", QDate(2026, 10, 1), kMe, 0, 0, QStringLiteral("ไอ"));
        const qint64 later = visit("12", QDate(2026, 11, 2), kMe, 0, 0, QStringLiteral("ไข้"));
        w->show();
        setEditText(p->Edit61, "12");
        choose(later);
        // Meanwhile the visit page of another desk autosaves the examination.
        other().exec("update treat set TREATDETAIL1 = 'คอแดง' where TREATID = :t", {{":t", later}});
        const auto correct = [this] {
            p->Memo34->setPlainText(QStringLiteral("ไข้\nไอแห้ง"));
            setEditText(p->day21, "56");
            p->SpeedButton160->click();
        };
        correct();
        QCOMPARE(desk->messages().texts(), QStringList{visitpage::kVisitChangedMessage});
        QCOMPARE(treatText(later, "TREATDETAIL"), QStringLiteral("ไข้"));
        QCOMPARE(p->shownVisit().treatId, later);
        QCOMPARE(p->Memo35->toPlainText(), QStringLiteral("คอแดง"));
        desk->messages().clear();
        correct();
        QCOMPARE(treatText(later, "TREATDETAIL"), QStringLiteral("ไข้\r\nไอแห้ง"));
        QCOMPARE(treatText(later, "DAY2"), "56");
        QCOMPARE(treatText(later, "TREATDETAIL1"), QStringLiteral("คอแดง"));
        QCOMPARE(treatText(later, "DAY1"), "160");
        QCOMPARE(p->shownVisit().treatId, first);   // the list stands on its first visit again
        QCOMPARE(p->Memo34->toPlainText(), QStringLiteral("ไอ"));
        QVERIFY(desk->messages().shown().isEmpty());

        // A text longer than its column is refused; nothing is written.
        choose(later);
        p->Memo35->setPlainText(QString(kNoteWidth + 1, QLatin1Char('x')));
        p->Memo34->setPlainText(QStringLiteral("เปลี่ยน"));
        p->SpeedButton160->click();
        QCOMPARE(desk->messages().shown().size(), 1);
        QCOMPARE(treatText(later, "TREATDETAIL"), QStringLiteral("ไข้\r\nไอแห้ง"));
        desk->messages().clear();

        // A visit removed meanwhile is said so; nothing is written.
        p->Memo35->setPlainText(QStringLiteral("คอแดง"));
        other().exec("delete from treat where TREATID = :t", {{":t", later}});
        p->SpeedButton160->click();
        QCOMPARE(desk->messages().texts(), QStringList{kNoTreatment});
        QCOMPARE(listedVisits(), QList<qint64>{first});
    }

    // Drug lines of an earlier visit: stock goes down and back by the
    // line's own drug, the visit's doctor on the line, no register row
    // written or removed.
    void drugLines()
    {
        const qint64 t = visit("12", QDate(2026, 10, 1), kFirstDoctor);
        const qint64 para = drug("Para", 1200);
        const qint64 few = drug("Parb", 9);
        // A line of 3 written by the visit itself, with its register row.
        const qint64 registered = orders::addDrugLine(other(), t, para, 3, {});
        other().exec("insert into bj8 (BJ8COVERER, BJ8DRUG) values (:s, 'Para')", {{":s", registered}});
        other().exec("update drug set NUM = 1200 where I = :i", {{":i", para}});
        w->show();
        w->PageControl4->setCurrentWidget(w->TabSheet10);
        p->PageControl8->setCurrentWidget(p->TabSheet12);
        setEditText(p->Edit61, "12");

        // Deleting the registered line of 3: 1,200 + 3, its register row stays.
        QVERIFY(p->Query5->locateExact("SELLID", registered));
        p->Button47->click();
        QCOMPARE(stock(para), 1203);
        QCOMPARE(conn().scalar("select count(*) from bj8 where BJ8COVERER = :s", {{":s", registered}}).toInt(), 1);
        QCOMPARE(p->Query5->recordCount(), 0);
        QVERIFY(desk->messages().shown().isEmpty());

        // Pick by trade name and add 5.
        typeInto(p->Edit75, "Par");
        QVERIFY(p->Panel56->isVisible());
        QCOMPARE(p->Query8->recordCount(), 2);
        QTest::keyClick(p->Edit75, Qt::Key_Return);
        QCOMPARE(p->Edit75->text(), "Para");
        QCOMPARE(p->Label281->text(), QStringLiteral("เม็ด"));
        QCOMPARE(p->Edit76->currentText(), "1");
        setComboText(p->Edit76, "5");
        p->Button45->click();
        QCOMPARE(stock(para), 1198);
        QCOMPARE(p->Query5->recordCount(), 1);
        QCOMPARE(p->Query5->field("QUANTITY").asInt64(), 5);   // the new line is selected
        const qint64 added = p->Query5->field("SELLID").asInt64();
        QCOMPARE(conn().scalar("select DOCTORNAME from sell where SELLID = :s", {{":s", added}}).toString(),
                 kFirstDoctor);
        QCOMPARE(conn().scalar("select LOGINNAME from sell where SELLID = :s", {{":s", added}}).toString(), kMe);
        QCOMPARE(conn().scalar("select count(*) from bj8").toInt(), 1);
        QCOMPARE(p->LaPD->text(), QStringLiteral("ค่ายา 12.50 บาท"));
        QCOMPARE(p->Memo11->toPlainText(), QStringLiteral("ครั้งละ 1 เม็ด\n\n\n"));
        shot("earlier_drugs");

        // Usage lines saved to the selected line only.
        p->Memo11->setPlainText(QStringLiteral("ครั้งละ 2 เม็ด\nหลังอาหาร"));
        p->SpeedButton161->click();
        QCOMPARE(conn().scalar("select USE2 from sell where SELLID = :s", {{":s", added}}).toString(),
                 QStringLiteral("หลังอาหาร"));

        // Too little stock: 10 of 9 refused, nothing written.
        p->ComboBox25->setCurrentIndex(0);
        typeInto(p->Edit75, "Parb");
        QTest::keyClick(p->Edit75, Qt::Key_Return);
        setComboText(p->Edit76, "10");
        p->Button45->click();
        QCOMPARE(desk->messages().texts(), QStringList{QStringLiteral("จำนวนยาที่มีในสต๊อกยามีไม่พอ")});
        QCOMPARE(stock(few), 9);
        QCOMPARE(p->Query5->recordCount(), 1);
        desk->messages().clear();

        // No visit chosen: add writes nothing and says nothing.
        setEditText(p->Edit61, "999");
        setComboText(p->Edit76, "1");
        p->Button45->click();
        QCOMPARE(stock(few), 9);
        QCOMPARE(conn().scalar("select count(*) from sell").toInt(), 1);
        QVERIFY(desk->messages().shown().isEmpty());
    }

    // Generic-name mode: the trade names follow the generic name the list
    // stands on, and the drug added is the one picked.
    void drugByGenericName()
    {
        const qint64 t = visit("12", QDate(2026, 10, 1), kMe);
        other().exec("insert into drug (CODE, NAMECHEM, NAMETRADE, UNIT, PRICE, NUM) values "
                     "('A1', 'Amoxy', 'amoxicillin', 'แคปซูล', 3, 50), ('P1', 'Tylenol', 'paracetamol', 'เม็ด', 2, 50)");
        setEditText(p->Edit61, "12");
        w->show();
        w->PageControl4->setCurrentWidget(w->TabSheet10);
        p->PageControl8->setCurrentWidget(p->TabSheet12);
        p->ComboBox25->setCurrentIndex(1);
        typeInto(p->Edit75, "p");
        QVERIFY(p->Panel78->isVisible());
        QCOMPARE(p->Query39->recordCount(), 1);
        QCOMPARE(p->Query8->field("NAMECHEM").asString(), "Tylenol");
        QTest::keyClick(p->Edit75, Qt::Key_Return);
        QCOMPARE(p->Edit75->text(), "Tylenol");
        p->Button45->click();
        QCOMPARE(conn().scalar("select NAME from sell where TREATID = :t", {{":t", t}}).toString(), "Tylenol");
        QCOMPARE(conn().scalar("select NUM from drug where CODE = 'P1'").toInt(), 49);
    }

    // Lab and procedure lines of an earlier visit; a procedure brings the
    // page back to the queue's patient, the line staying on the visit
    // chosen before.
    void labAndProcedureLines()
    {
        const qint64 old = visit("123", QDate(2026, 9, 1), kFirstDoctor);
        const qint64 today = queue("12");
        w->show();
        w->FormShow();
        w->PageControl4->setCurrentWidget(w->TabSheet10);
        // The queue's pick fills the page while it is showing.
        QTest::keyClick(w->DBGrid2, Qt::Key_Return);
        QCOMPARE(p->Edit61->text(), "12");
        QCOMPARE(p->Edit62->text(), QStringLiteral("สมศรี"));
        QCOMPARE(listedVisits(), QList<qint64>{today});
        QCOMPARE(w->loadedVisit()->treatId, today);   // the visit page keeps its own load

        setEditText(p->Edit61, "123");
        PriceListOrderTab *lab = p->labTab;
        p->PageControl8->setCurrentWidget(p->TabSheet13);
        typeInto(lab->search, "cb");
        QTest::keyClick(lab->search, Qt::Key_Return);
        typeInto(lab->search, "FBS");
        QTest::keyClick(lab->search, Qt::Key_Return);
        QCOMPARE(p->Query20->recordCount(), 2);
        QCOMPARE(p->LaPL->text(), QStringLiteral("ค่าแล็บ 210.00 บาท"));
        QCOMPARE(conn().scalar("select DOCTORNAME from sell where TREATID = :t and NAME = 'CBC'", {{":t", old}})
                     .toString(),
                 kFirstDoctor);
        typeInto(lab->search, "CBC");
        QTest::keyClick(lab->search, Qt::Key_Return);
        QCOMPARE(desk->messages().texts(), QStringList{QStringLiteral("รายการแล็บมีอยู่ในรายการแล้ว")});
        QCOMPARE(p->Query20->recordCount(), 2);
        desk->messages().clear();
        // A result to the selected line.
        QCOMPARE(p->Query20->field("NAME").asString(), "FBS");
        lab->result->setPlainText(QStringLiteral("น้ำตาล 95"));
        lab->saveResultButton->click();
        QCOMPARE(conn().scalar("select LABDETAIL from sell where NAME = 'FBS'").toString(), QStringLiteral("น้ำตาล 95"));
        QCOMPARE(conn().scalar("select count(*) from sell where LABDETAIL <> ''").toInt(), 1);
        shot("earlier_lab");

        p->PageControl8->setCurrentWidget(p->TabSheet60);
        typeInto(p->otherTab->search, QStringLiteral("ทำ"));
        QTest::keyClick(p->otherTab->search, Qt::Key_Return);
        QCOMPARE(conn().scalar("select count(*) from sell where TREATID = :t and TYPE = 2", {{":t", old}}).toInt(), 1);
        QCOMPARE(p->Edit61->text(), "12");
        QCOMPARE(listedVisits(), QList<qint64>{today});
        setEditText(p->Edit61, "123");
        shot("earlier_other");

        // Deleting a lab line of the chosen visit.
        setEditText(p->Edit61, "123");
        QVERIFY(p->Query20->locateExact("NAME", "CBC"));
        lab->removeButton->click();
        QCOMPARE(p->Query20->recordCount(), 1);
        QCOMPARE(p->LaPL->text(), QStringLiteral("ค่าแล็บ 60.00 บาท"));
        QCOMPARE(p->LaTotal->text(), QStringLiteral("รวมเงิน 160.00 บาท"));

        // The visit removed by another desk: a new line is refused.
        other().exec("delete from treat where TREATID = :t", {{":t", old}});
        p->PageControl8->setCurrentWidget(p->TabSheet13);
        typeInto(lab->search, "CBC");
        QTest::keyClick(lab->search, Qt::Key_Return);
        QCOMPARE(desk->messages().texts(), QStringList{kNoTreatment});
        QCOMPARE(conn().scalar("select count(*) from sell where TREATID = :t and TYPE = 0", {{":t", old}}).toInt(), 1);
    }

    // Eye values only in the eye variant, shown and never edited.
    void eyeValues()
    {
        eye = true;
        visit("12", QDate(2026, 10, 1), kMe);
        w->FormShow();
        setEditText(p->Edit61, "12");
        QVERIFY(p->PageControl8->isTabVisible(p->PageControl8->indexOf(p->TabSheetEye2)));
        QCOMPARE(p->eyeEdits.value(0)->text(), "62");
        QVERIFY(!p->eyeEdits.value(0)->isEnabled());
        QCOMPARE(p->dayCaption[0]->text(), "VA");
    }
};

QTEST_MAIN(TestEarlierVisits)
#include "tst_earliervisits.moc"
