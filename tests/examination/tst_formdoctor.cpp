#include "common/itemsfile.h"
#include "db/query.h"
#include "examination/appointmentpanel.h"
#include "examination/drugpage.h"
#include "examination/earliervisitspage.h"
#include "examination/formdoctor.h"
#include "visit/picklist.h"
#include "platform/desktop.h"
#include "platform/fields.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/timer.h"
#include "visit/amounts.h"
#include "visit/bmi.h"
#include "visit/drugpicker.h"
#include "visit/examqueue.h"
#include "support/doctordesk.h"
#include "support/gridcheck.h"
#include "support/thaitext.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QtTest>

#include <memory>

namespace {
const QString kMe = QStringLiteral("นพ.ปรีชา รักษา");
const QString kOther = QStringLiteral("พญ.วิไล ใจงาม");
}

// The doctor's window through its command sequences: this desk on the
// program's connection, reception on a second one.
class TestFormDoctor : public QObject
{
    Q_OBJECT
    std::unique_ptr<DoctorDesk> desk;
    TaFormDoctor *w = nullptr;
    bool eye = false;
    int cashierReloads = 0;

    db::Connection &conn() { return desk->conn(); }
    void patient(const QString &hn, const QString &namef, const QString &namel, int age = 45)
    {
        desk->other().exec("insert into patience (NUMBER, NAMET, NAMEF, NAMEL, SOCSEC, ADD5) "
                           "values (:n, 'นาย', :f, :l, :a, 'แพ้ฝุ่น')",
                           {{":n", hn}, {":f", namef}, {":l", namel}, {":a", age}});
    }
    // Reception sends the patient from the second desk.
    qint64 send(const QString &hn, const QString &doctor, const QString &payer = kPaysCash)
    {
        return desk->send(visitEntry(hn, doctor, QDate(2026, 12, 12), payer, kVitalSigns, QStringLiteral("ไข้")),
                          QDateTime(QDate(2026, 12, 12), QTime(9, 15)));
    }
    QString current() { return w->Query2->recNo() < 0 ? QString() : w->Query2->field("NUMBER").asString(); }
    QString stored(const QString &column, qint64 treatId)
    {
        return conn().scalar(QStringLiteral("select %1 from treat where TREATID = :t").arg(column), {{":t", treatId}})
            .toString();
    }
    QVariantList treatRow(qint64 id) { return ::treatRow(conn(), id); }

    std::unique_ptr<QTemporaryDir> settingsDir;   // each test starts with no widths kept

private slots:
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Garuda"), 10)); }
    void init()
    {
        settingsDir = std::make_unique<QTemporaryDir>();
        keepListWidthsIn(settingsDir->path());
        desk = std::make_unique<DoctorDesk>(DoctorDesk::WithProgramFolder);
        eye = false;
        cashierReloads = 0;
        w = &desk->openWindow(kMe);
        w->links.eyeVariant = [this] { return eye; };
        w->links.reloadCashierQueue = [this] { ++cashierReloads; };
        patient("10", "สมชาย", "ดีมาก");
        patient("12", "สมหญิง", "ใจงาม", 0);
        patient("123", "สมศรี", "ใจดี");
        patient("30", "วิชัย", "รักดี");
    }
    void cleanup()
    {
        w = nullptr;
        desk.reset();
    }

    // A window given a connection reads through it: a queue table only that
    // connection sees is the queue it lists, while the program's connection
    // sees the patient sent.
    void readsThroughTheConnectionItIsGiven()
    {
        send("10", kMe);
        std::unique_ptr<db::Connection> own = desk->database().newConnection();
        own->exec("create temporary table patience1 select * from patience1 where 1 = 0");
        TaFormDoctor given(nullptr, own.get());
        given.links.fullName = [] { return kMe; };
        given.SpeedButton189Click();
        QCOMPARE(given.Query2->recordCount(), 0);
        w->SpeedButton189Click();
        QCOMPARE(desk->queued(), QStringList{"10"});
    }

    void showListsOwnAndUnnamedAndLoadsTheFirst()
    {
        const qint64 t10 = send("10", kMe);
        send("12", kNoDoctorName, QStringLiteral("คนไข้ประกันสุขภาพ 30 บาท"));
        send("30", kOther);
        const QVariantList before = treatRow(t10);
        w->FormShow();
        QCOMPARE(desk->queued(), (QStringList{"10", "12"}));
        QCOMPARE(w->LaCounta1->text(), QStringLiteral("รายชื่อคนไข้ที่รอตรวจรักษา 2 รายชื่อ"));
        QVERIFY(w->loadedVisit());
        QCOMPARE(w->loadedVisit()->treatId, t10);
        QCOMPARE(w->LaCredit->text(), QStringLiteral("นายสมชาย   ดีมาก   : อายุ 45 ปี :   คนไข้ชำระเงินสด"));
        QCOMPARE(w->pnlTimeIn->text(), QStringLiteral("ส่งตัวพบแพทย์ ณ เวลา ")
                                           + conn().scalar("select TimeIn from patience1 where NUMBER = '10'").toString());
        QVERIFY(w->pnlTimeIn->text().endsWith(QStringLiteral(" น.")));
        QCOMPARE(w->day1->text(), "170");
        QCOMPARE(w->Memo12->toPlainText(), QStringLiteral("ไข้"));
        QCOMPARE(w->lbBMI->text(), "22.5");
        QCOMPARE(w->lbRes->text(), QStringLiteral("ปกติ"));
        QCOMPARE(w->add5->text(), QStringLiteral("แพ้ฝุ่น"));
        QCOMPARE(w->EdTotal2->text(), QString());
        QCOMPARE(w->LaTotal1->text(), QStringLiteral("รวมเงิน 0.00 บาท"));
        QCOMPARE(treatRow(t10), before);   // a load writes nothing
        QVERIFY(desk->messages().shown().isEmpty());
        QVERIFY(!w->btnDunvelt->isVisibleTo(w));
        QVERIFY(!w->PageControl6->isTabVisible(w->PageControl6->indexOf(w->TabSheetEye)));

        // Picking the second row loads it; moving alone does not.
        w->SpeedButton7->click();
        QCOMPARE(current(), "12");
        QCOMPARE(w->loadedVisit()->hn, "10");
        QTest::keyClick(w->DBGrid2, Qt::Key_Return);
        QCOMPARE(w->loadedVisit()->hn, "12");
        QCOMPARE(w->LaCredit->text(), QStringLiteral("นายสมหญิง   ใจงาม   คนไข้ประกันสุขภาพ"));
        QCOMPARE(w->ComboBox14->currentIndex(), 2);
    }

    // A name as long as the register takes, in wide letters: the heading
    // shortens the name with "…" and still shows the age and the payer; the
    // whole line is its hint.
    void longNameShortenedWithAnEllipsis()
    {
        const QString first(30, QChar(0x0E12)), last(30, QChar(0x0E2C));   // "ฒ", "ฬ"
        patient("40", first, last);
        send("40", kMe);
        w->FormShow();
        QCOMPARE(w->loadedVisit()->hn, "40");
        const QString whole = QStringLiteral("นาย") + first + QStringLiteral("   ") + last
                              + QStringLiteral("   : อายุ 45 ปี :   คนไข้ชำระเงินสด");
        const QLabel *line = w->LaCredit;
        QCOMPARE(line->toolTip(), whole);
        QVERIFY2(line->text().contains(QChar(0x2026)), qPrintable(line->text()));
        QVERIFY(line->text().startsWith(QStringLiteral("นาย") + first.left(10)));
        QVERIFY(line->text().endsWith(QStringLiteral("…   : อายุ 45 ปี :   คนไข้ชำระเงินสด")));
        QVERIFY2(QFontMetrics(line->font()).horizontalAdvance(line->text()) <= line->contentsRect().width(),
                 qPrintable(line->text()));
        QVERIFY(line->font().pointSizeF() >= 8);
    }

    // The heading tells assistive technology what it shows: the whole line
    // while a patient is loaded (shortened on screen or not), and nothing
    // once the page empties after a refusal with the queue empty.
    void emptiedHeadingTellsNoPatient_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("shortened") << QString(30, QChar(0x0E12)) << QString(30, QChar(0x0E2C));
        QTest::newRow("whole") << QStringLiteral("สุข") << QStringLiteral("ใจเย็น");
    }
    void emptiedHeadingTellsNoPatient()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        patient("40", first, last);
        send("40", kMe);
        w->FormShow();
        QCOMPARE(w->loadedVisit()->hn, "40");
        const QLabel *line = w->LaCredit;
        QAccessibleInterface *told = QAccessible::queryAccessibleInterface(w->LaCredit);
        QVERIFY(told);
        const QString whole = QStringLiteral("นาย") + first + QStringLiteral("   ") + last
                              + QStringLiteral("   : อายุ 45 ปี :   คนไข้ชำระเงินสด");
        QCOMPARE(line->toolTip(), whole);
        QCOMPARE(told->text(QAccessible::Name), whole);
        // The visit is paid at another desk meanwhile: the finish is refused,
        // and with the queue empty the page empties.
        desk->other().exec("update treat set STAMP = STAMP + 1 where NUMBER = '40'");
        desk->other().exec("delete from patience1 where NUMBER = '40'");
        w->SpTreatedClick();
        QVERIFY(!w->loadedVisit());
        QCOMPARE(line->text(), QString());
        QCOMPARE(line->toolTip(), QString());
        QCOMPARE(told->text(QAccessible::Name), QString());
    }

    void emptyQueueAndPlugin()
    {
        QFile plugin(desk->dir() + "/Tolvaro/Plugin3/Dunvelt.exe");
        QVERIFY(QDir(desk->dir()).mkpath("Tolvaro/Plugin3"));
        QVERIFY(plugin.open(QIODevice::WriteOnly));
        plugin.close();
        plugin.setPermissions(plugin.permissions() | QFile::ExeOwner);
        w->FormShow();
        QVERIFY(desk->queued().isEmpty());
        QCOMPARE(w->LaCounta1->text(), QStringLiteral("รายชื่อคนไข้ที่รอตรวจรักษา 0 รายชื่อ"));
        QVERIFY(!w->loadedVisit());
        QVERIFY(w->btnDunvelt->isVisibleTo(w));
        QStringList started;
        const DesktopHooks old = setDesktopHooks({{}, [&](const QString &p, const QStringList &) {
                                                       started << p;
                                                       return false;
                                                   }});
        w->btnDunvelt->click();
        setDesktopHooks(old);
        QCOMPARE(started, QStringList{QFileInfo(plugin).absoluteFilePath()});
        QVERIFY(desk->messages().shown().isEmpty());
        // Warnings and fee with nothing loaded write nothing.
        w->add5->setText("x");
        w->SpeedButton12->click();
        QCOMPARE(conn().scalar("select count(*) from patience where ADD5 = 'x'").toInt(), 0);
    }

    // A paste longer than its column is never cut: a box saved by its button
    // keeps all of it and the save is refused naming the box; a box stored
    // as typed refuses it the same way and shows what is stored again.
    // Nothing is written either way.
    void overlongPasteRefused_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("kept");
        QTest::newRow("allergy") << "add5" << 256 << "แพ้ยา ยาวเกินไป (ไม่เกิน 255 ตัวอักษร)" << true;
        QTest::newRow("chronic disease") << "add6" << 256 << "โรคประจำตัว ยาวเกินไป (ไม่เกิน 255 ตัวอักษร)" << true;
        QTest::newRow("earlier visit's pulse") << "day31" << 11 << "ชีพจร ยาวเกินไป (ไม่เกิน 10 ตัวอักษร)" << true;
        QTest::newRow("weight, stored as typed") << "day2" << 11 << "น้ำหนัก ยาวเกินไป (ไม่เกิน 10 ตัวอักษร)" << false;
        QTest::newRow("eye value, stored as typed") << "edtOD_Sph" << 11 << "OD Sph ยาวเกินไป (ไม่เกิน 10 ตัวอักษร)"
                                                    << false;
    }
    void overlongPasteRefused()
    {
        QFETCH(QString, box);
        QFETCH(int, length);
        QFETCH(QString, message);
        QFETCH(bool, kept);
        const qint64 earlier = desk->other()
                                   .exec("insert into treat (TREATDATE, NUMBER, DOCTORNAME, DAY3) "
                                         "values ('2026-10-01', '10', :d, '72')", {{":d", kMe}})
                                   .lastInsertId;
        const qint64 t10 = send("10", kMe);
        w->FormShow();
        setEditText(w->earlierVisits->Edit61, "10");
        QCOMPARE(w->earlierVisits->currentTreatId(), earlier);
        auto rows = [&] {
            return QVariantList{treatRow(earlier), treatRow(t10),
                                conn().scalar("select concat_ws('|', ADD5, ADD6) from patience where NUMBER = '10'")};
        };
        const QVariantList before = rows();
        const QMap<QString, QLineEdit *> boxes{{"add5", w->add5},
                                               {"add6", w->add6},
                                               {"day31", w->earlierVisits->day31},
                                               {"day2", w->day2},
                                               {"edtOD_Sph", w->edtOD[0]}};
        QLineEdit *e = boxes.value(box);
        const QString shown = e->text();
        const QString pasted(length, QChar(u'๑'));
        QApplication::clipboard()->setText(pasted);
        e->selectAll();
        e->paste();
        if (box == "add5")
            w->SpeedButton12->click();
        else if (box == "add6")
            w->SpeedButton11->click();
        else if (box == "day31")
            w->earlierVisits->SpeedButton160->click();
        QCOMPARE(desk->messages().texts(), QStringList{message});
        QCOMPARE(e->text(), kept ? pasted : shown);
        QCOMPARE(rows(), before);
    }

    void pollingKeepsSelectionByExactNumber_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("leaves");
        QTest::addColumn<QString>("expected");
        QTest::newRow("still waiting after rows added before it") << "30" << false << "30";
        QTest::newRow("gone: first row") << "30" << true << "05";
        QTest::newRow("12 gone, 123 waiting: first row") << "12" << true << "05";
    }
    void pollingKeepsSelectionByExactNumber()
    {
        QFETCH(QString, selected);
        QFETCH(bool, leaves);
        patient("05", "ก", "ก");
        send("12", kMe);
        send("123", kMe);
        send("30", kNoDoctorName);
        // Shown: a window not shown does not poll.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(w->Query2->locateExact("NUMBER", selected));
        const QString loaded = w->loadedVisit()->hn;
        // Another desk queues a patient ahead (a lower TH) and may take ours out.
        desk->other().exec("insert into patience1 (NUMBER, NAMET, NAMEF, NAMEL, DOCTORNAME, TH) "
                           "values ('05', 'นาย', 'ก', 'ก', :d, 0)", {{":d", kNoDoctorName}});
        if (leaves)
            desk->other().exec("delete from patience1 where NUMBER = :n", {{":n", selected}});
        w->pollTick();
        QTEST(current(), "expected");
        QCOMPARE(cashierReloads, 1);
        QCOMPARE(w->LaCounta1->text(), doctorqueue::countText(leaves ? 3 : 4));
        QCOMPARE(w->loadedVisit()->hn, loaded);   // the visit page is not reloaded
    }

    void pollingTimerAndBusyGuard()
    {
        send("10", kMe);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // Interval 0 never ticks.
        w->Timer1->setEnabled(true);
        w->Timer1->setInterval(0);
        QVERIFY(!w->Timer1->isTicking());
        w->Timer1->setInterval(50);
        QVERIFY(w->Timer1->isTicking());
        send("12", kNoDoctorName);
        QTRY_COMPARE_WITH_TIMEOUT(desk->queued(), (QStringList{"10", "12"}), 3000);
        w->Timer1->setEnabled(false);

        // No tick while a dialog waits for the user, nor inside a handler.
        send("30", kMe);
        QDialog box;
        QTimer::singleShot(0, &box, [&] {
            w->pollTick();
            box.accept();
        });
        box.exec();
        QCOMPARE(desk->queued().size(), 2);
        {
            doctorqueue::BusyScope busy;
            w->pollTick();
        }
        QCOMPARE(desk->queued().size(), 2);
        w->pollTick();
        QCOMPARE(desk->queued(), (QStringList{"10", "12", "30"}));

        // A failing tick shows one box; the ticks that come meanwhile are dropped.
        int boxes = 0;
        w->links.reloadCashierQueue = [] { throw AppError(QStringLiteral("ฐานข้อมูลไม่ตอบสนอง")); };
        const MessageHook old = setMessageHook([&](const ShownMessage &) {
            ++boxes;
            w->pollTick();
            return true;
        });
        w->pollTick();
        setMessageHook(old);
        QCOMPARE(boxes, 1);
    }

    void search()
    {
        send("10", kMe);
        send("12", kMe);
        send("123", kMe);
        send("30", kMe);
        w->FormShow();
        typeInto(w->EdFind, "12");
        QCOMPARE(current(), "12");
        typeInto(w->EdFind, "3");
        QCOMPARE(current(), "123");
        QCOMPARE(w->loadedVisit()->hn, "10");   // moving loads nothing
        QTest::keyClick(w->EdFind, Qt::Key_Down);
        QCOMPARE(current(), "30");
        QTest::keyClick(w->EdFind, Qt::Key_Up);
        QCOMPARE(current(), "123");
        QTest::keyClick(w->EdFind, Qt::Key_Return);
        QCOMPARE(w->loadedVisit()->hn, "123");

        // Name mode: the mode keeps the text and does not search again.
        w->Sp26->click();
        QVERIFY(w->Panel26->isVisibleTo(w));
        w->Sp263->click();
        QVERIFY(!w->Panel26->isVisibleTo(w));
        QCOMPARE(w->Sp26->text(), QStringLiteral("ค้นหาจาก ชื่อ นามสกุล"));
        QCOMPARE(w->EdFind->text(), "123");
        QCOMPARE(current(), "123");   // kept on the same patient by the reload
        w->EdFind->clear();
        typeInto(w->EdFind, " ");
        QCOMPARE(w->EdFind->text(), QString());   // a lone blank is removed
        w->EdFind->setText(QStringLiteral("สม  ใจด"));
        QCOMPARE(current(), "123");
        w->EdFind->setText(QStringLiteral("วิ"));
        QCOMPARE(current(), "30");
        w->Sp26->click();
        w->Sp264->click();
        w->EdFind->setText(QStringLiteral("ใจง"));
        QCOMPARE(current(), "12");
        w->EdFind->setText(QStringLiteral("ไม่มี"));
        QCOMPARE(current(), "12");
    }

    void autosaveNotesAndVitalSigns()
    {
        const qint64 t10 = send("10", kMe);
        send("12", kMe);
        w->FormShow();
        // Another desk corrects the pulse after this desk loaded the visit:
        // this desk's next write is refused, and the page shows the pulse.
        desk->other().exec("update treat set DAY3 = '90' where TREATID = :t", {{":t", t10}});
        w->Memo12->setPlainText(QStringLiteral("ไข้สูง"));
        QCOMPARE(desk->messages().texts(), QStringList{visitpage::kVisitChangedMessage});
        QCOMPARE(w->day3->text(), "90");
        QCOMPARE(stored("TREATDETAIL", t10), w->Memo12->toPlainText());
        desk->messages().clear();
        w->Memo12->clear();
        typeInto(w->Memo12, QStringLiteral("ไข้ 'สูง' \"มาก\""));
        QTest::keyClick(w->Memo12, Qt::Key_Return);
        typeInto(w->Memo12, QStringLiteral("ไอ"));
        QCOMPARE(stored("TREATDETAIL", t10), QStringLiteral("ไข้ 'สูง' \"มาก\"\r\nไอ"));
        w->day2->setText("90");
        w->day1->setText("150");
        QCOMPARE(stored("DAY1", t10), "150");
        QCOMPARE(w->lbBMI->text(), "40.0");
        QCOMPARE(w->lbRes->text(), QStringLiteral("อ้วนมาก"));
        w->day1->setText("0");
        QCOMPARE(w->lbBMI->text(), QStringLiteral("คำนวนไม่ได้"));
        QCOMPARE(w->lbRes->text(), QStringLiteral("ระบุผลไม่ได้"));
        w->day1->clear();
        QCOMPARE(w->lbBMI->text(), QString());
        QCOMPARE(w->lbRes->text(), QString());
        QCOMPARE(stored("DAY1", t10), QString());
        QCOMPARE(stored("DAY3", t10), "90");   // only what this desk changed
        QCOMPARE(stored("TREATDETAIL", t10), QStringLiteral("ไข้ 'สูง' \"มาก\"\r\nไอ"));

        // A letter the Thai code page lacks: refused with the field's name,
        // the field back to what was stored.
        w->Memo16->setPlainText(QStringLiteral("ปกติ “ดี”"));
        QCOMPARE(desk->messages().shown().size(), 1);
        QVERIFY(desk->messages().texts().first().contains(QStringLiteral("ตรวจร่างกาย")));
        QCOMPARE(w->Memo16->toPlainText(), QString());
        QCOMPARE(stored("TREATDETAIL1", t10), QString());
        // So is a value longer than its column, pasted whole.
        QApplication::clipboard()->setText(QStringLiteral("150 cm tall"));
        w->day1->paste();
        QCOMPARE(desk->messages().texts().last(), QStringLiteral("ส่วนสูง ยาวเกินไป (ไม่เกิน 10 ตัวอักษร)"));
        QCOMPARE(w->day1->text(), QString());
        QCOMPARE(stored("DAY1", t10), QString());

        // The cursor moves to another patient: writes still reach the loaded visit.
        w->SpeedButton8->click();
        QCOMPARE(current(), "12");
        w->Memo18->setPlainText(QStringLiteral("พักผ่อน"));
        QCOMPARE(stored("TREATDETAIL3", t10), QStringLiteral("พักผ่อน"));
        w->add5->setText(QStringLiteral("แพ้เพนิซิลลิน"));
        w->SpeedButton12->click();
        QCOMPARE(conn().scalar("select ADD5 from patience where NUMBER = '10'").toString(),
                 QStringLiteral("แพ้เพนิซิลลิน"));
        QCOMPARE(conn().scalar("select ADD5 from patience where NUMBER = '12'").toString(), QStringLiteral("แพ้ฝุ่น"));
    }

    // At 1366 x 768 names longer than the queue has room for leave the
    // number and title whole and nothing scrolls sideways; once the doctor
    // fits the name columns to them they show whole, and the queue opens
    // so the next time.
    void longNamesShowWholeOnceFitted()
    {
        patient("HN-0001235", kWideFirstName, kWideSurname);
        patient("HN-0001236", kWidestFirstName, kWidestSurname);
        send("HN-0001235", kMe);
        send("HN-0001236", kMe);
        w->resize(1366, 768);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->FormShow();
        QCOMPARE(desk->queued(), (QStringList{"HN-0001235", "HN-0001236"}));
        const QStringList cut = cutCells(w->DBGrid2, {2, 3});
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
        fitColumnByHand(w->DBGrid2, 2);
        fitColumnByHand(w->DBGrid2, 3);
        QVERIFY2(cutTexts(w->DBGrid2).isEmpty(), qPrintable(cutTexts(w->DBGrid2).join(QStringLiteral(" | "))));
        desk->closeWindow();
        w = &desk->openWindow(kMe);
        w->resize(1366, 768);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->FormShow();
        QVERIFY2(cutTexts(w->DBGrid2).isEmpty(), qPrintable(cutTexts(w->DBGrid2).join(QStringLiteral(" | "))));
    }

    // At 1366 x 768 a name of several words longer than its queue column
    // shows its start up to where the column ends, with "…", as the column
    // opens and at any width the doctor drags it to.
    void longNamesCutOnlyWhereTheirColumnEnds()
    {
        patient("HN-0001235", kWordyFirstName, kWordySurname);
        patient("HN-0001236", QStringLiteral("ทองคำแสงอรุณรุ่งเรืองศรีสว่าง"), kWidestSurname);
        send("HN-0001235", kMe);
        send("HN-0001236", kMe);
        w->resize(1366, 768);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->FormShow();
        QCOMPARE(desk->queued(), (QStringList{"HN-0001235", "HN-0001236"}));
        for (const int column : {2, 3}) {
            const int opened = w->DBGrid2->columnWidth(column);
            for (int width = opened; width >= 40; --width) {
                w->DBGrid2->setColumnWidth(column, width);
                const QStringList wrong = cutOtherwiseThanAtColumnEnd(w->DBGrid2, column);
                QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("column %1 at %2 px: ").arg(column).arg(width)
                                                     + wrong.join(QStringLiteral(" | "))));
            }
            w->DBGrid2->setColumnWidth(column, opened);
        }
    }

    // At 1366 x 768 the queue, the appointments and the visit's lines show
    // whole: nothing scrolls sideways, a long name and a 7-digit amount fit.
    void listsShowWholeAt1366()
    {
        patient("HN-0001234", QStringLiteral("ปริญญาภรณ์ศรีสุวรรณ"), QStringLiteral("เจริญรุ่งเรืองศักดิ์"));
        const qint64 t = send("HN-0001234", kMe);
        desk->other().exec("insert into sell (TYPE, NAME, QUANTITY, UNIT, PRICE, PRICETOTAL, TREATID) values "
                           "(1, 'Dextromethorphan syrup 60 ml', 1000, 'ขวด', 1234.56, 1234560, :t)", {{":t", t}});
        desk->other().exec("insert into appointment (NUMBER, DOCTORNAME, APPOINTMENTDATE, TIMEBEGIN, TIMELATER, "
                           "PROCEDURE_) values ('HN-0001234', :d, :day, '09:00', '10:00', 'ตรวจติดตามอาการและผลเลือด')",
                           {{":d", kMe}, {":day", QDate::currentDate()}});
        w->resize(1366, 768);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->FormShow();
        QCOMPARE(current(), QStringLiteral("HN-0001234"));
        VERIFY_SHOWN_WHOLE(w->DBGrid2);
        w->PageControl6->setCurrentWidget(w->TabSheet7);
        VERIFY_SHOWN_WHOLE(w->drugs->DBGrid7);
        // The pick list of trade names shows a long name whole.
        desk->other().exec("insert into drug (CODE, NAMETRADE, NAMECHEM, UNIT, PRICE, NUM) values "
                           "('DXM60', 'Dextromethorphan HBr', 'Dextromethorphan HBr syrup 15mg 60 ml', 'ขวด', 45, 10)");
        DrugPicker *picker = w->drugs->picker;
        picker->name->setFocus();
        for (const QChar ch : QStringLiteral("Dextro"))
            picker->name->insert(QString(ch));
        QVERIFY(picker->tradePanel->isVisible());
        QCOMPARE(picker->tradePanel->grid()->model()->rowCount(), 1);
        VERIFY_SHOWN_WHOLE(picker->tradePanel->grid());
        picker->tradePanel->hide();
        w->SpeedButton81->click();
        QVERIFY(w->Panel66->isVisible());
        QVERIFY(w->Panel66->DBGrid33->model()->rowCount() > 0);
        // The details take what is left; the box under the list shows them whole.
        const QStringList cut = cutCells(w->Panel66->DBGrid33, {8});
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
        QCOMPARE(w->Panel66->DBMemo5->toPlainText(), QStringLiteral("ตรวจติดตามอาการและผลเลือด"));
        // The whole panel lies inside the window.
        QVERIFY(w->rect().contains(QRect(w->Panel66->mapTo(w, QPoint()), w->Panel66->size())));
    }

    // The visit page and the visit dialog class a BMI by one table.
    void bmiAsTheVisitDialog_data()
    {
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("cls");
        QTest::newRow("170/65") << "170" << "65" << "22.5" << "ปกติ";
        QTest::newRow("150/90") << "150" << "90" << "40.0" << "อ้วนมาก";
        QTest::newRow("no height") << "" << "65" << "" << "";
        QTest::newRow("height 0") << "0" << "65" << "คำนวนไม่ได้" << "ระบุผลไม่ได้";
        QTest::newRow("weight 0") << "170" << "0" << "0.0" << "ระบุผลไม่ได้";
        QTest::newRow("25.0 is obese") << "200" << "100" << "25.0" << "อ้วน";
        QTest::newRow("thin") << "180" << "50" << "15.4" << "ผอม";
    }
    void bmiAsTheVisitDialog()
    {
        QFETCH(QString, height);
        QFETCH(QString, weight);
        send("10", kMe);
        w->FormShow();
        w->day1->setText(height);
        w->day2->setText(weight);
        QTEST(w->lbBMI->text(), "index");
        QTEST(w->lbRes->text(), "cls");
        const BmiResult dialog = bmiFromTexts(height, weight);
        QCOMPARE(w->lbBMI->text(), dialog.index);
        QCOMPARE(w->lbRes->text(), dialog.bmiClass);
    }

    // Typed at the keyboard: a typo is told once after typing pauses (the
    // keys after it are kept), a refused fee puts the stored one back, and
    // the box left shows what was stored.
    void feeTypedAtTheKeyboard()
    {
        const qint64 t10 = send("10", kMe);
        w->FormShow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->Panel54->click();
        QVERIFY(w->EdTotal2->hasFocus());
        typeText(w->EdTotal2, "120.50");
        QCOMPARE(stored("TOTAL2", t10), "121");
        w->EdDiscount->setFocus();   // the fee box left
        QCOMPARE(w->EdTotal2->text(), "121");
        QCOMPARE(w->Panel54->text(), "121.00");
        QVERIFY(desk->messages().texts().isEmpty());

        w->Panel54->click();
        w->EdTotal2->selectAll();
        typeText(w->EdTotal2, "1.2.3");
        QCOMPARE(w->EdTotal2->text(), "1.2.3");   // no key lost to a message box
        QVERIFY(desk->messages().texts().isEmpty());
        QTRY_COMPARE(desk->messages().texts(), QStringList{QStringLiteral("กรุณาใส่ค่าที่เป็นตัวเลข")});
        // Each amount is stored as typed ("1.2" as 1): the refused "1.2.3"
        // gives way to the last one stored.
        QCOMPARE(stored("TOTAL2", t10), "1");
        QCOMPARE(w->EdTotal2->text(), "1");

        w->EdDiscount->setFocus();
        w->EdDiscount->selectAll();
        typeText(w->EdDiscount, "1e2");
        QCOMPARE(w->EdDiscount->text(), "12");
        QCOMPARE(stored("DISCOUNT", t10), "12");
        w->EdTotal2->setFocus();   // left: told at once
        QCOMPARE(desk->messages().texts().size(), 2);
    }

    // A fee or discount takes no more digits than an amount has: a longer
    // number, digits alone, is told as too large (not as "not a number")
    // once typing pauses, and the amount stored last stays, in the row and
    // in the box.
    void amountTooLargeTold_data()
    {
        QTest::addColumn<bool>("fee");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");   // the row and the box afterwards
        QTest::addColumn<bool>("told");        // told as too large
        QTest::newRow("fee, seven digits") << true << "9999999" << "9999999" << false;
        QTest::newRow("fee, seven digits and satang") << true << "9999999.40" << "9999999" << false;
        QTest::newRow("fee, eight digits") << true << "12345678" << "1234567" << true;
        QTest::newRow("fee, seventeen digits") << true << "78457845784578457" << "7845784" << true;
        QTest::newRow("discount, seven digits") << false << "7654321" << "7654321" << false;
        QTest::newRow("discount, eight digits") << false << "76543210" << "7654321" << true;
        QTest::newRow("discount, seventeen digits") << false << "78457845784578457" << "7845784" << true;
    }
    void amountTooLargeTold()
    {
        QFETCH(bool, fee);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, told);
        const qint64 t10 = send("10", kMe);
        w->FormShow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QLineEdit *box = fee ? w->EdTotal2 : w->EdDiscount;
        if (fee)
            w->Panel54->click();
        else
            box->setFocus();
        QVERIFY(box->hasFocus());
        typeText(box, typed);
        const QStringList expected = told ? QStringList{typedamounts::kAmountTooLargeMessage} : QStringList{};
        if (told)
            QTRY_COMPARE(desk->messages().texts(), expected);
        (fee ? w->EdDiscount : w->EdTotal2)->setFocus();   // the box left
        QCOMPARE(desk->messages().texts(), expected);
        QCOMPARE(this->stored(fee ? "TOTAL2" : "DISCOUNT", t10), stored);
        QCOMPARE(box->text(), stored);
    }

    // A discount typed while the visit has no fee stays in its box as stored
    // when the fee box opens and a fee is typed: the total, the box and the
    // row agree at every step, and after a reload.
    void discountWithoutAFeeStaysShown()
    {
        const qint64 t10 = send("10", kMe);
        w->FormShow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->EdDiscount->setFocus();
        typeText(w->EdDiscount, "45");
        QCOMPARE(stored("DISCOUNT", t10), "45");
        QCOMPARE(w->LaTotal1->text(), QStringLiteral("รวมเงิน -45.00 บาท"));

        QTest::mouseClick(w->Panel54, Qt::LeftButton);
        QVERIFY(w->EdTotal2->hasFocus());
        QCOMPARE(w->EdDiscount->text(), "45");
        typeText(w->EdTotal2, "78");
        QCOMPARE(stored("TOTAL2", t10), "78");
        QCOMPARE(w->EdDiscount->text(), "45");
        QCOMPARE(w->LaTotal1->text(), QStringLiteral("รวมเงิน 33.00 บาท"));
        w->EdDiscount->setFocus();   // the fee box left
        QCOMPARE(w->EdTotal2->text(), "78");
        QCOMPARE(w->EdDiscount->text(), "45");

        w->DBGrid2DblClick();
        QCOMPARE(w->EdTotal2->text(), "78");
        QCOMPARE(w->EdDiscount->text(), "45");
        QCOMPARE(w->LaTotal1->text(), QStringLiteral("รวมเงิน 33.00 บาท"));
        QCOMPARE(stored("DISCOUNT", t10), "45");
        QVERIFY(desk->messages().texts().isEmpty());
    }

    // With no visit loaded an amount has nowhere to go: it is told, as an
    // order add is, once typing pauses, and the typed amount stays.
    void amountWithNoVisitTold_data()
    {
        QTest::addColumn<bool>("fee");
        QTest::newRow("fee") << true;
        QTest::newRow("discount") << false;
    }
    void amountWithNoVisitTold()
    {
        QFETCH(bool, fee);
        const qint64 t30 = send("30", kOther);   // another doctor's patient
        w->FormShow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(!w->loadedVisit() || !w->loadedVisit()->hasVisit());
        QLineEdit *box = fee ? w->EdTotal2 : w->EdDiscount;
        if (fee)
            w->Panel54->click();
        else
            box->setFocus();
        QVERIFY(box->hasFocus());
        typeText(box, "300");
        QVERIFY(desk->messages().texts().isEmpty());   // no box per key
        QTRY_COMPARE(desk->messages().texts(), QStringList{QStringLiteral("ไม่มีข้อมูลการตรวจรักษา")});
        QCOMPARE(box->text(), "300");
        (fee ? w->EdDiscount : w->EdTotal2)->setFocus();   // the box left: nothing more to tell
        QCOMPARE(desk->messages().texts().size(), 1);
        QCOMPARE(box->text(), "300");
        if (fee)
            QCOMPARE(w->Panel54->text(), "300.00");
        QCOMPARE(conn().scalar("select count(*) from treat where TOTAL2 <> 0 or DISCOUNT <> 0").toInt(), 0);
        QVERIFY(t30 > 0);
    }

    void feeDiscountAndPayer()
    {
        const qint64 t10 = send("10", kMe);
        desk->other().exec("insert into sell (TYPE, NAME, QUANTITY, PRICE, PRICETOTAL, TREATID) "
                           "values (1, 'ยา', 3, 411.5, 1234.5, :t)", {{":t", t10}});
        w->FormShow();
        QCOMPARE(w->LaPD1->text(), QStringLiteral("ค่ายา 1,234.50 บาท"));
        QCOMPARE(w->LaTotal1->text(), QStringLiteral("รวมเงิน 1,234.50 บาท"));
        QVERIFY(!w->EdTotal2->isVisibleTo(w));
        w->Panel54->click();
        QVERIFY(w->EdTotal2->isVisibleTo(w));
        QCOMPARE(w->Panel54->text(), QStringLiteral("ใส่ค่าแพทย์"));
        QTest::keyClicks(w->EdTotal2, "1a");
        // Told once typing pauses.
        QTRY_COMPARE(desk->messages().texts(), QStringList{QStringLiteral("กรุณาใส่ค่าที่เป็นตัวเลข")});
        QCOMPARE(w->EdTotal2->text(), "1");
        QCOMPARE(stored("TOTAL2", t10), "1");
        w->EdTotal2->setText("120.50");
        QCOMPARE(stored("TOTAL2", t10), "121");
        QCOMPARE(w->LaTotal1->text(), QStringLiteral("รวมเงิน 1,355.50 บาท"));
        w->EdTotal2->setText("1.2.3");
        QCOMPARE(stored("TOTAL2", t10), "121");
        QTRY_COMPARE(desk->messages().shown().size(), 2);
        w->EdDiscount->setText("2000");
        QCOMPARE(stored("DISCOUNT", t10), "2000");
        QCOMPARE(w->LaTotal1->text(), QStringLiteral("รวมเงิน -644.50 บาท"));
        // Reloading shows the same total.
        w->DBGrid2DblClick();
        QCOMPARE(w->EdTotal2->text(), "121");
        QCOMPARE(w->Panel54->text(), "121.00");   // shown as every amount is
        QCOMPARE(w->LaTotal1->text(), QStringLiteral("รวมเงิน -644.50 บาท"));

        // The payer box saves only the user's choice on the open panel.
        w->ComboBox14->setCurrentIndex(2);
        emit w->ComboBox14->activated(2);
        QCOMPARE(stored("CREDIT", t10), "1");
        w->SpeedButton104->click();
        QVERIFY(w->Panel1->isVisibleTo(w) && !w->Panel6->isVisibleTo(w));
        emit w->ComboBox14->activated(2);
        QCOMPARE(stored("CREDIT", t10), "3");
        QVERIFY(!w->Panel1->isVisibleTo(w) && w->Panel6->isVisibleTo(w));
        QVERIFY(w->LaCredit->text().endsWith(QStringLiteral("ปี :   คนไข้ประกันสุขภาพ")));
        w->SpeedButton104->click();
        w->Button2->click();
        QVERIFY(w->Panel6->isVisibleTo(w));
    }

    void eyeMode_data()
    {
        QTest::addColumn<bool>("on");
        QTest::newRow("off") << false;
        QTest::newRow("on") << true;
    }
    void eyeMode()
    {
        QFETCH(bool, on);
        eye = on;
        const qint64 t10 = send("10", kMe);
        desk->other().exec("update treat set PD = '62' where TREATID = :t", {{":t", t10}});
        w->FormShow();
        QCOMPARE(w->PageControl6->isTabVisible(w->PageControl6->indexOf(w->TabSheetEye)), on);
        QCOMPARE(w->Panel5->isVisibleTo(w), !on);
        QCOMPARE(w->lbOD->isVisibleTo(w), on);
        QCOMPARE(w->edtPD->text(), on ? QStringLiteral("62") : QString());
        if (!on)
            return;
        QCOMPARE(w->dayCaption[0]->text(), "VA");
        QCOMPARE(w->dayCaption[5]->text(), "Tn");
        w->edtOD[0]->setText("-1.25");
        QCOMPARE(stored("OD_sph", t10), "-1.25");
        QCOMPARE(conn().scalar("select OD_sph from patience1 where NUMBER = '10'").toString(), "-1.25");
        // The patient has left the queue: the visit gets nothing more.
        desk->other().exec("delete from patience1 where NUMBER = '10'");
        w->edtOS[5]->setText("+2.00");
        QCOMPARE(stored("OS_add", t10), QString());
        QCOMPARE(stored("PD", t10), "62");
        QCOMPARE(desk->messages().texts(), QStringList{QStringLiteral("คนไข้รายนี้ส่งไปห้องค่ารักษาแล้ว")});
        QVERIFY(!w->loadedVisit());
    }

    void phrasesAndIcd()
    {
        const qint64 t10 = send("10", kMe);
        desk->other().exec("insert into state (NAME, STATUS) values ('ปวดหัว', '1'), ('ไอ', '1'), "
                           "('ไข้หวัด', '4'), ('พักผ่อน', '3')");
        desk->other().exec("insert into icd10 (CODE, NAME, UPNAME) values "
                           "('J00', 'Acute nasopharyngitis', 'ACUTE NASOPHARYNGITIS'), ('A09', 'Diarrhoea', 'DIARRHOEA')");
        w->FormShow();
        w->Memo12->clear();
        w->Button34->click();
        QVERIFY(w->Panel33->isVisibleTo(w));
        QVERIFY(!w->Button35->isVisibleTo(w));
        QCOMPARE(w->QState->recordCount(), 2);
        typeInto(w->Edit83, QStringLiteral("ไ"));
        QCOMPARE(w->QState->recordCount(), 1);
        QTest::keyClick(w->Edit83, Qt::Key_Return);
        w->Edit83->clear();
        QCOMPARE(w->QState->recordCount(), 2);
        emit w->Panel33->grid()->doubleClicked(w->Panel33->grid()->currentIndex());
        QCOMPARE(w->Memo12->toPlainText(), QStringLiteral("ไอ,ปวดหัว"));
        QCOMPARE(stored("TREATDETAIL", t10), QStringLiteral("ไอ,ปวดหัว"));
        w->SpC->click();
        QVERIFY(!w->Panel33->isVisibleTo(w));
        QVERIFY(w->Button35->isVisibleTo(w));

        w->Button36->click();
        QTest::keyClick(w->Edit83, Qt::Key_Return);
        QCOMPARE(stored("TREATDETAIL2", t10), QStringLiteral("ไข้หวัด"));
        w->SpC->click();
        w->Button37->click();
        QTest::keyClick(w->Edit83, Qt::Key_Return);
        QCOMPARE(stored("TREATDETAIL3", t10), QStringLiteral("พักผ่อน"));
        w->SpC->click();

        w->Memo17->clear();
        w->Button46->click();
        QVERIFY(w->PCICD10->isVisibleTo(w));
        typeInto(w->NameICD10, "acute");
        QCOMPARE(w->QueryICD10->recordCount(), 1);
        QCOMPARE(w->DBEdit53->text(), "J00");
        w->icdPick(true);
        QCOMPARE(stored("TREATDETAIL2", t10), QStringLiteral("J00 Acute nasopharyngitis"));
        w->NameICD10->clear();
        w->CodeICD10->setText("a");
        w->icdPick(true);
        QCOMPARE(stored("TREATDETAIL2", t10), QStringLiteral("J00 Acute nasopharyngitis,A09  Diarrhoea"));
        // Clicking the page closes every pick list.
        w->Button54->click();
        QVERIFY(w->PCID9->isVisibleTo(w) && !w->PCICD10->isVisibleTo(w));
        QCOMPARE(w->Query1->recordCount(), 0);   // installed empty
        QTest::mouseClick(w->TabSheet6, Qt::LeftButton, {}, QPoint(655, 520));
        QVERIFY(!w->PCID9->isVisibleTo(w));
    }

    void imageHandOver()
    {
        send("10", kMe);
        send("12", kMe);
        const QString person = desk->dir() + "/Tolvaro/Items/person.txt";
        w->FormShow();
        QVERIFY(!QFile::exists(person));   // no image program: never written
        QVERIFY(QDir(desk->dir()).mkpath("Quillet/Items"));
        QFile program(desk->dir() + "/Quillet/Quillet.exe");
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.close();
        program.setPermissions(program.permissions() | QFile::ExeOwner);
        w->SpeedButton7->click();
        QCOMPARE(readItemsFile(person), "12\r\n");
        w->SpeedButton5->click();
        QCOMPARE(readItemsFile(person), "10\r\n");

        QStringList started;
        const DesktopHooks old = setDesktopHooks({{}, [&](const QString &p, const QStringList &) {
                                                       started << p;
                                                       return false;
                                                   }});
        w->Sp13->click();
        setDesktopHooks(old);
        QCOMPARE(started, QStringList{desk->dir() + "/Quillet/Quillet.exe"});
        QVERIFY(desk->messages().shown().isEmpty());
        QCOMPARE(readItemsFile(desk->dir() + "/Quillet/Items/programe.txt"), "Kavrin\r\n");
    }
};

QTEST_MAIN(TestFormDoctor)
#include "tst_formdoctor.moc"
