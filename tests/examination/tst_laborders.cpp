#include "db/query.h"
#include "examination/formdoctor.h"
#include "examination/ordertab.h"
#include "visit/picklist.h"
#include "platform/fields.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "visit/examqueue.h"
#include "visit/layouts/taformlab.h"
#include "visit/patientprints.h"
#include "report/preview.h"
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

#include <memory>

using report::Paper;

namespace {
const QString kMe = QStringLiteral("นพ.ปรีชา รักษา");
const QString kVisitDoctor = QStringLiteral("พญ.วิไล ใจงาม");
const QString kListed = QStringLiteral("รายการแล็บมีอยู่ในรายการแล้ว");
const QString kNoTreatment = QStringLiteral("ไม่มีข้อมูลการตรวจรักษา");
const session::PracticeProfile kPractice{.thaiName = QStringLiteral("คลินิกทดสอบ"),
                                         .address = QStringLiteral("1 ถนนสุขุมวิท"),
                                         .phone = QStringLiteral("02-111-2222"),
                                         .hours = QStringLiteral("17.00-20.00 น.")};
} // namespace

// Laboratory and procedure orders of the loaded visit through the doctor's
// window, and the lab sheet it prints: this desk on the program's
// connection, reception on a second one.
class TestLabOrders : public QObject
{
    Q_OBJECT
    std::unique_ptr<DoctorDesk> desk;
    TaFormDoctor *w = nullptr;
    std::optional<Paper> paper;

    db::Connection &conn() { return desk->conn(); }
    db::Connection &reception() { return desk->other(); }
    qint64 send(const QString &hn, const QString &namef, int age)
    {
        reception().exec("insert into patience (NUMBER, NAMET, NAMEF, NAMEL, SOCSEC) values (:n, 'นาย', :f, 'ใจดี', :a)",
                         {{":n", hn}, {":f", namef}, {":a", age}});
        const qint64 t = desk->send(visitEntry(hn, kNoDoctorName, QDate(2026, 12, 9)),
                                    QDateTime(QDate(2026, 12, 9), QTime(9, 0)));
        // The visit is another doctor's than the user's.
        reception().exec("update treat set DOCTORID = 5, DOCTORNAME = :d where TREATID = :t",
                         {{":d", kVisitDoctor}, {":t", t}});
        return t;
    }
    QStringList names(db::Query *q)
    {
        QStringList r;
        for (int i = 0; q->isOpen() && i < q->recordCount(); ++i)
            r << q->fieldAt(i, "NAME").asString();
        return r;
    }
    QStringList lineNames(qint64 t, int type)
    {
        QStringList r;
        db::Query q(conn());
        q.reopen("select NAME from sell where TREATID = :t and TYPE = :ty order by SELLID", {{":t", t}, {":ty", type}});
        for (int i = 0; i < q.recordCount(); ++i)
            r << q.fieldAt(i, "NAME").asString();
        return r;
    }
    // Screenshots on request: TOLVARO_SHOTS names the folder.
    void shot(QWidget *what, const QString &name)
    {
        const QString dir = qEnvironmentVariable("TOLVARO_SHOTS");
        if (!dir.isEmpty())
            QVERIFY(what->grab().save(dir + "/" + name + ".png"));
    }
    report::PreviewWindow *openPreview()
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<report::PreviewWindow *>(top); p && p->isVisible())
                return p;
        return nullptr;
    }

private slots:
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Garuda"), 10)); }
    void init()
    {
        desk = std::make_unique<DoctorDesk>();
        paper.reset();
        w = &desk->openWindow(kMe);
        w->links.author = [] { return orders::LineAuthor{7, kMe}; };
        w->links.practice = [] { return kPractice; };
        w->links.paper = [this] { return paper; };
        w->resize(1366, 700);
        conn().exec("insert into lab (NAME, PRICE) values ('hba', 120), ('HBB', 80.5), ('Hbc', 60), "
                    "('CBC', 150), ('h%x', 10), ('น้ำตาล', 40)");
        conn().exec("insert into other (NAME, PRICE) values ('ทำแผล', 100), ('ฉีดยา', 50), ('hb plug', 5)");
    }
    void cleanup()
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (qobject_cast<report::PreviewWindow *>(top))
                top->close();
        w = nullptr;
        desk.reset();
    }

    // The drop-down lists the names that begin with the typed text in any
    // case, by name; pattern characters are plain letters.
    void prefixSearch_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("lower") << 0 << "hb" << QStringList{"hba", "HBB", "Hbc"};
        QTest::newRow("upper") << 0 << "HB" << QStringList{"hba", "HBB", "Hbc"};
        QTest::newRow("mixed") << 0 << "hB" << QStringList{"hba", "HBB", "Hbc"};
        QTest::newRow("narrower") << 0 << "hbb" << QStringList{"HBB"};
        QTest::newRow("percent is a letter") << 0 << "h%" << QStringList{"h%x"};
        QTest::newRow("underscore is a letter") << 0 << "h_" << QStringList{};
        QTest::newRow("thai") << 0 << QStringLiteral("น้ำ") << QStringList{QStringLiteral("น้ำตาล")};
        QTest::newRow("other tab") << 1 << "HB" << QStringList{"hb plug"};
    }
    void prefixSearch()
    {
        QFETCH(int, tab);
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        send("10", QStringLiteral("สมชาย"), 40);
        w->show();
        w->FormShow();
        PriceListOrderTab *t = tab == 0 ? w->labTab : w->otherTab;
        w->PageControl6->setCurrentWidget(t->page());
        typeInto(t->search, typed);
        QCOMPARE(names(t->pickQuery), listed);
        QVERIFY(t->panel->isVisible());
        if (QTest::currentDataTag() == QLatin1String("lower"))
            shot(w, "lab_dropdown");
        // A click in the box lists the whole price list.
        QTest::mouseClick(t->search, Qt::LeftButton);
        QCOMPARE(t->pickQuery->recordCount(), tab == 0 ? 6 : 3);
    }

    // Ordering, refusing a test twice, a result, and deleting, as the
    // doctor does it; the sums follow every step.
    void labCommandSequence()
    {
        const qint64 t = send("10", QStringLiteral("สมชาย"), 40);
        const qint64 other = send("12", QStringLiteral("สมศักดิ์"), 50);
        w->show();
        w->FormShow();
        QCOMPARE(w->loadedVisit()->treatId, t);
        PriceListOrderTab *lab = w->labTab;
        QCOMPARE(lab->search->objectName(), "Edit24");
        QCOMPARE(w->Memo13, lab->result);
        w->PageControl6->setCurrentWidget(w->TabSheet8);

        // Typing and Enter adds the test the list stands on.
        typeInto(lab->search, "hb");
        QTest::keyClick(lab->search, Qt::Key_Down);
        QTest::keyClick(lab->search, Qt::Key_Return);
        QCOMPARE(lineNames(t, 0), QStringList{"HBB"});
        QVERIFY(!lab->panel->isVisible());
        QCOMPARE(lab->search->text(), QString());
        QCOMPARE(w->LaPL1->text(), QStringLiteral("ค่าแล็บ 80.50 บาท"));
        QCOMPARE(w->LaTotal1->text(), QStringLiteral("รวมเงิน 80.50 บาท"));
        db::Query line(conn());
        line.reopen("select * from sell where TREATID = :t", {{":t", t}});
        QCOMPARE(line.field("CODE").asString(), "  ");
        QCOMPARE(line.field("QUANTITY").asInt64(), 1);
        QCOMPARE(line.field("PRICE").asDouble(), 80.5);
        QCOMPARE(line.field("PRICETOTAL").asDouble(), 80.5);
        QCOMPARE(line.field("LOGINID").asInt64(), 7);
        QCOMPARE(line.field("LOGINNAME").asString(), kMe);
        QCOMPARE(line.field("DOCTORNAME").asString(), kVisitDoctor);   // the visit's doctor, not the user

        // A double click on the list adds the second test.
        QTest::mouseClick(lab->search, Qt::LeftButton);
        QVERIFY(lab->pickQuery->locateExact("NAME", "CBC"));
        emit lab->panel->picked();
        QCOMPARE(lineNames(t, 0), (QStringList{"HBB", "CBC"}));
        QCOMPARE(w->LaPL1->text(), QStringLiteral("ค่าแล็บ 230.50 บาท"));
        // The new line is the selected one; its result memo is empty.
        QCOMPARE(w->Query16->field("NAME").asString(), "CBC");

        // The same test again is refused and the box emptied.
        typeInto(lab->search, "hbb");
        QTest::keyClick(lab->search, Qt::Key_Return);
        QCOMPARE(desk->messages().texts(), QStringList{kListed});
        QCOMPARE(lineNames(t, 0), (QStringList{"HBB", "CBC"}));
        QCOMPARE(lab->search->text(), QString());
        desk->messages().clear();
        // A name differing only in case is another test; one the price list
        // lacks costs 0. An empty pick adds nothing.
        setEditText(lab->search, "hbB");
        lab->addButton->click();
        QCOMPARE(lineNames(t, 0), (QStringList{"HBB", "CBC", "hbB"}));
        setEditText(lab->search, QStringLiteral("ตรวจพิเศษ"));
        lab->addButton->click();
        QCOMPARE(conn().scalar("select PRICE from sell where NAME = 'ตรวจพิเศษ'").toDouble(), 0.0);
        QCOMPARE(conn().scalar("select PRICETOTAL from sell where NAME = 'ตรวจพิเศษ'").toDouble(), 0.0);
        QCOMPARE(w->LaPL1->text(), QStringLiteral("ค่าแล็บ 311.00 บาท"));
        typeInto(lab->search, "zz");
        QTest::keyClick(lab->search, Qt::Key_Return);
        QCOMPARE(lineNames(t, 0).size(), 4);
        QVERIFY(desk->messages().shown().isEmpty());
        // The same test on another visit is accepted.
        QCOMPARE(orders::addPriceListLine(conn(), other, orders::LineType::Lab, "HBB", {}) > 0, true);

        // A Thai result saved to the selected line only.
        QVERIFY(w->Query16->locateExact("NAME", "HBB"));
        lab->result->setFocus();
        lab->result->insertPlainText(QStringLiteral("ปกติ 13.5 g/dL"));
        lab->saveResultButton->click();
        QCOMPARE(conn().scalar("select LABDETAIL from sell where TREATID = :t and NAME = 'HBB'", {{":t", t}}).toString(),
                 QStringLiteral("ปกติ 13.5 g/dL"));
        QCOMPARE(conn().scalar("select count(*) from sell where LABDETAIL is not null and LABDETAIL <> ''").toInt(), 1);
        QCOMPARE(w->Query16->field("NAME").asString(), "HBB");   // still on its line
        QVERIFY(w->Query16->locateExact("NAME", "CBC"));
        QCOMPARE(lab->result->toPlainText(), QString());
        QVERIFY(w->Query16->locateExact("NAME", "HBB"));
        QCOMPARE(lab->result->toPlainText(), QStringLiteral("ปกติ 13.5 g/dL"));
        shot(w, "lab_tab");
        // A result longer than its column is refused; nothing changes.
        lab->result->setPlainText(QString(201, QLatin1Char('x')));
        lab->saveResultButton->click();
        QCOMPARE(desk->messages().shown().size(), 1);
        QCOMPARE(conn().scalar("select LABDETAIL from sell where TREATID = :t and NAME = 'HBB'", {{":t", t}}).toString(),
                 QStringLiteral("ปกติ 13.5 g/dL"));
        desk->messages().clear();

        // "-" deletes the selected line without a question.
        QVERIFY(w->Query16->locateExact("NAME", "CBC"));
        lab->removeButton->click();
        QVERIFY(desk->messages().shown().isEmpty());
        QCOMPARE(lineNames(t, 0), (QStringList{"HBB", "hbB", QStringLiteral("ตรวจพิเศษ")}));
        QCOMPARE(w->LaPL1->text(), QStringLiteral("ค่าแล็บ 161.00 บาท"));
        QCOMPARE(lineNames(other, 0), QStringList{"HBB"});
    }

    // Procedures: the same pattern over the other price list; the lines go
    // to the loaded visit whatever row the queue stands on, and a visit
    // another desk removed is refused.
    void otherCommandSequence()
    {
        const qint64 t = send("10", QStringLiteral("สมชาย"), 40);
        const qint64 second = send("12", QStringLiteral("สมศักดิ์"), 50);
        w->show();
        w->FormShow();
        PriceListOrderTab *o = w->otherTab;
        QCOMPARE(o->search->objectName(), "Edit88");
        QVERIFY(!o->result);
        w->PageControl6->setCurrentWidget(w->TabSheet58);
        w->SpeedButton7->click();   // the cursor moves; the loaded visit stays
        typeInto(o->search, QStringLiteral("ท"));
        QVERIFY(o->panel->isVisible());
        QTest::keyClick(o->search, Qt::Key_Return);
        QCOMPARE(lineNames(t, 2), QStringList{QStringLiteral("ทำแผล")});
        QCOMPARE(lineNames(second, 2), QStringList{});
        QCOMPARE(w->LaPO1->text(), QStringLiteral("ค่าหัตถการและอื่นๆ 100.00 บาท"));
        shot(w, "other_tab");
        // After the add the box is empty, the list closed, and the hidden
        // list holds the whole price list again.
        QVERIFY(!o->panel->isVisible());
        QCOMPARE(o->pickQuery->recordCount(), 3);
        QCOMPARE(o->search->text(), QString());
        // Twice on one visit is refused with the lab text.
        typeInto(o->search, QStringLiteral("ทำ"));
        QTest::keyClick(o->search, Qt::Key_Return);
        QCOMPARE(desk->messages().texts(), QStringList{kListed});
        QCOMPARE(lineNames(t, 2).size(), 1);
        desk->messages().clear();

        // Reception takes the patient's visit away meanwhile.
        reception().exec("delete from treat where TREATID = :t", {{":t", t}});
        typeInto(o->search, QStringLiteral("ฉีด"));
        QTest::keyClick(o->search, Qt::Key_Return);
        QCOMPARE(desk->messages().texts(), QStringList{kNoTreatment});
        QCOMPARE(lineNames(t, 2).size(), 1);
        // "-" of an empty selection changes nothing.
        w->Query53->close();
        o->removeButton->click();
        QCOMPARE(lineNames(t, 2).size(), 1);
    }

    // The lab sheet of the loaded visit on the paper the settings choose.
    void labSheetOfLoadedVisit_data()
    {
        QTest::addColumn<int>("paperChoice");   // -1 none, else Paper
        QTest::addColumn<double>("widthMm");
        QTest::newRow("continuous") << int(Paper::Continuous) << 229.0;
        QTest::newRow("A4") << int(Paper::A4) << 210.0;
    }
    void labSheetOfLoadedVisit()
    {
        QFETCH(int, paperChoice);
        QFETCH(double, widthMm);
        paper = Paper(paperChoice);
        const qint64 t = send("10", QStringLiteral("สมชาย"), 40);
        send("12", QStringLiteral("สมศักดิ์"), 50);
        orders::addPriceListLine(conn(), t, orders::LineType::Lab, "CBC", {});
        w->show();
        w->FormShow();
        w->SpeedButton7->click();   // the queue cursor on the other patient
        w->SpeedButton207->click();
        report::PreviewWindow *p = openPreview();
        QVERIFY(p);
        const report::ReportPages &pages = p->pages();
        QCOMPARE(qRound(pages.pageSizeMm.width()), qRound(widthMm));
        QCOMPARE(pages.itemsOf("La3").front()->text, QStringLiteral("เลขที่  10"));
        QCOMPARE(pages.itemsOf("La5").front()->text, QStringLiteral("นายสมชาย   ใจดี"));
        QCOMPARE(pages.itemsOf("La7").front()->text, QStringLiteral("40 ปี"));
        QCOMPARE(pages.itemsOf("La10").front()->text, QStringLiteral("9 ธันวาคม 2569"));
        QCOMPARE(pages.itemsOf("La1").front()->text, kPractice.thaiName);
        QCOMPARE(pages.itemsOf("QRDBText2").size(), size_t(1));
        shot(p, paperChoice == int(Paper::A4) ? "lab_preview_a4" : "lab_preview_continuous");
        p->close();

        // Nothing loaded: nothing to print.
        conn().exec("delete from patience1");
        w->FormShow();
        w->SpeedButton207->click();
        QCOMPARE(desk->messages().texts(), QStringList{kNoTreatment});
        QVERIFY(!openPreview());
    }

    // The sheet's placed items: the title band alone without lines, every
    // element 37 px further left on A4, a long result clipped to its box.
    void labSheetLayout()
    {
        const qint64 t = send("10", QStringLiteral("สมชาย"), 40);
        const qint64 empty = send("12", QStringLiteral("สมศักดิ์"), 50);
        const qint64 s = orders::addPriceListLine(conn(), t, orders::LineType::Lab, "CBC", {});
        QStringList rows;
        for (int i = 1; i <= 12; ++i)
            rows << QStringLiteral("ผล %1 ปกติ").arg(i);
        const QString longResult = rows.join("\r\n");
        conn().exec("update sell set LABDETAIL = :r where SELLID = :s", {{":r", longResult}, {":s", s}});
        const PrintedPatient patient{"10", QStringLiteral("นาย"), QStringLiteral("สมชาย"), QStringLiteral("ใจดี"), "40"};

        TaFormLab con(conn()), a4(conn());
        fillLabSheet(con, kPractice, patient, t, QDate(2026, 12, 9), Paper::Continuous);
        fillLabSheet(a4, kPractice, patient, t, QDate(2026, 12, 9), Paper::A4);
        const report::ReportPages pc = con.layOut(), pa = a4.layOut();
        QCOMPARE(pc.items.size(), pa.items.size());
        for (size_t i = 0; i < pc.items.size(); ++i) {
            QCOMPARE(pa.items[i].element, pc.items[i].element);
            QVERIFY2(qAbs(pa.items[i].rect.x() - (pc.items[i].rect.x() - 37)) < 0.5,
                     qPrintable(pc.items[i].element));
        }
        // The practice name at 20 points beside the 16 of the name line.
        QCOMPARE(pc.itemsOf("La1").front()->font.pointSizeF() / pc.itemsOf("La5").front()->font.pointSizeF(),
                 20.0 / 16.0);
        const report::PlacedItem &result = *pc.itemsOf("QRDBText3").front();
        QCOMPARE(result.rect.width(), 555.0);
        // Every row of the result prints: the line grows down to hold them.
        QCOMPARE(result.lines, rows);
        QVERIFY(result.rect.height() > 115.0);
        QVERIFY(result.lines.size() * result.lineHeight <= result.rect.height() + 0.5);
        if (const QString dir = qEnvironmentVariable("TOLVARO_SHOTS"); !dir.isEmpty()) {
            con.writePdf(dir + "/lab_sheet_continuous.pdf");
            a4.writePdf(dir + "/lab_sheet_a4.pdf");
        }

        TaFormLab none(conn());
        fillLabSheet(none, kPractice, patient, empty, QDate(2026, 12, 9), Paper::A4);
        const report::ReportPages pn = none.layOut();
        QCOMPARE(pn.pageCount, 1);
        QVERIFY(pn.itemsOf("QRDBText2").empty());
        QVERIFY(pn.itemsOf("La11").empty());
        QCOMPARE(pn.itemsOf("La5").size(), size_t(1));
    }
};

QTEST_MAIN(TestLabOrders)
#include "tst_laborders.moc"
