#include "common/itemsfile.h"
#include "db/query.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "visit/examqueue.h"
#include "reception/examroom.h"
#include "reception/formpatience.h"
#include "reception/formtype.h"
#include "visit/patientprints.h"
#include "reception/pastvisits.h"
#include "reception/patientlisttab.h"
#include "reception/periodlists.h"
#include "visit/pastvisitstore.h"
#include "reception/waitingroom.h"
#include "support/gridcheck.h"
#include "support/testdb.h"
#include "support/thaitext.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// The patient window's reception commands that reach past the record
// itself: the examination room, the history tab and the send command, as a
// receptionist runs them (a second desk on its own connection).
class TestReceptionDesk : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    TestDatabase *m_tdb = nullptr;
    db::Target m_saved;
    TaFormPatience *w = nullptr;

    db::Connection &conn() { return m_tdb->conn(); }
    qint64 count(const QString &sql) { return conn().scalar(sql).toLongLong(); }

    // A visit sent to the doctor the way the visit dialog sends it.
    qint64 send(const QString &hn, const QString &symptoms)
    {
        VisitEntry e;
        e.hn = hn;
        e.visitDate = QDate::currentDate();
        e.payerText = payerTexts().at(0);
        e.measurements = QStringList(6);
        e.symptoms = symptoms;
        return sendToDoctor(conn(), e, QDateTime::currentDateTime()).treatId;
    }
    QList<qint64> listedVisits() const
    {
        QList<qint64> ids;
        for (int r = 0; r < w->pastVisits->Query37->recordCount(); ++r)
            ids << w->pastVisits->Query37->fieldAt(r, "TREATID").asInt64();
        return ids;
    }

private slots:
    void initTestCase()
    {
        QApplication::setFont(QFont(QStringLiteral("Garuda"), 10));
        keepListWidthsIn(m_dir.path() + QStringLiteral("/settings"));
        QVERIFY(QDir(m_dir.path()).mkpath("Items"));
        setProgramFolder(m_dir.path() + "/");
        writeItemsFile(itemsFile(m_dir.path() + "/", "t_num.txt"), "HN-0009\r\n");
        m_tdb = new TestDatabase;
        m_saved = db::Connection::main().target();
        db::Connection::main().setTarget(m_tdb->target());
        db::Connection::main().connect();
        w = createFormPatience();
        w->links.proDir = [this] { return m_dir.path() + "/"; };
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    void cleanupTestCase()
    {
        delete aFormType;
        delete w;
        db::Connection::main().disconnect();
        db::Connection::main().setTarget(m_saved);
        delete m_tdb;
        setProgramFolder(QString());
    }
    void init()
    {
        for (const char *t : {"patience", "patience1", "patience2", "treat", "sell"})
            conn().exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        conn().exec("insert into patience (NUMBER, NAMET, NAMEF, NAMEL) values "
                    "('HN-1', 'นาย', 'สมชาย', 'ใจดี'), ('HN-2', 'นาง', 'สมศรี', 'มีสุข')");
        w->PageControl1->setCurrentWidget(w->TabSheet1);
    }

    // Taking the patient out of the examination room removes the visit just
    // opened; the history tab, open on that patient, is read again at once:
    // it no longer shows the visit and an edit there goes to a visit that is
    // still recorded.
    void historyReReadAfterRemoval_data()
    {
        QTest::addColumn<bool>("olderVisit");
        QTest::newRow("only the removed visit") << false;
        QTest::newRow("an older visit stays") << true;
    }
    void historyReReadAfterRemoval()
    {
        QFETCH(bool, olderVisit);
        qint64 older = 0;
        if (olderVisit) {
            conn().exec("insert into treat (NUMBER, TREATDATE, TREATDETAIL) values ('HN-1', '2025-05-01', 'เก่า')");
            older = conn().lastInsertId();
        }
        const qint64 removed = send("HN-1", "ไข้");
        w->openPatient("HN-1");
        QCOMPARE(w->pastVisits->currentTreatId(), removed);

        w->PageControl1->setCurrentWidget(w->TabSheet3);   // "คนไข้รอตรวจ"
        QVERIFY(w->waitingRoom->Query2->locateExact("NUMBER", QStringLiteral("HN-1")));
        MessageSpy spy;
        w->waitingRoom->SpeedButton121->click();
        QVERIFY(spy.shown().isEmpty());
        QCOMPARE(count("select count(*) from patience1"), 0);

        QCOMPARE(listedVisits(), olderVisit ? QList<qint64>{older} : QList<qint64>{});
        QCOMPARE(w->pastVisits->currentTreatId(), older);
        QCOMPARE(w->pastVisits->Memo44->toPlainText(), olderVisit ? QStringLiteral("เก่า") : QString());
        if (olderVisit) {
            w->pastVisits->Memo45->setPlainText(QStringLiteral("ตรวจแล้ว"));
            w->pastVisits->Button1->click();
            QCOMPARE(conn().scalar("select TREATDETAIL1 from treat where TREATID = :t", {{":t", older}}).toString(),
                     QStringLiteral("ตรวจแล้ว"));
        }
        QVERIFY(spy.shown().isEmpty());
    }

    // Another desk takes the patient out while this desk has the visit on
    // its history tab: a correction saved here is not silently lost, it is
    // refused with a message and the tab shows what is recorded now.
    void historyEditAfterOtherDeskRemoved_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("notes") << "notes";
        QTest::newRow("lab result") << "lab";
    }
    void historyEditAfterOtherDeskRemoved()
    {
        QFETCH(QString, edit);
        const qint64 visit = send("HN-2", "ไอ");
        conn().exec("insert into sell (TREATID, TYPE, NAME, QUANTITY) values (:t, '0', 'CBC', 1)", {{":t", visit}});
        w->openPatient("HN-2");
        QCOMPARE(w->pastVisits->currentTreatId(), visit);

        auto other = m_tdb->newConnection();
        removeFromExaminationRoom(*other, "HN-2");
        QCOMPARE(count("select count(*) from treat"), 0);

        MessageSpy spy;
        if (edit == "notes") {
            w->pastVisits->Memo44->setPlainText(QStringLiteral("ไอมาก"));
            w->pastVisits->Button1->click();
        } else {
            w->pastVisits->Memo24->setPlainText(QStringLiteral("ปกติ"));
            w->pastVisits->Button3->click();
        }
        QCOMPARE(spy.texts(), QStringList{pastvisits::kVisitGoneMessage});
        QVERIFY(listedVisits().isEmpty());
        QCOMPARE(w->pastVisits->currentTreatId(), 0);
        QCOMPARE(count("select count(*) from treat"), 0);
    }

    // The history tab's and the waiting tab's fields keep a text longer than
    // their columns whole, for their saves to refuse naming the field; a
    // search box given a letter no name can hold lists nothing, with no
    // message.
    void fieldsHoldTheirColumns_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("search");
        QTest::newRow("height") << "day13" << 10 << false;
        QTest::newRow("pressure") << "day63" << 10 << false;
        QTest::newRow("symptoms") << "Memo44" << 255 << false;
        QTest::newRow("treatment") << "Memo47" << 255 << false;
        QTest::newRow("usage lines") << "Memo22" << 163 << false;
        QTest::newRow("lab result") << "Memo24" << 200 << false;
        QTest::newRow("drug name") << "Edit68" << 40 << true;
        QTest::newRow("lab name") << "Edit73" << 200 << true;
        QTest::newRow("other charge") << "Edit96" << 100 << true;
        QTest::newRow("doctor of the queue") << "ComboBox1" << 120 << true;
    }
    void fieldsHoldTheirColumns()
    {
        QFETCH(QString, field);
        QFETCH(int, width);
        QFETCH(bool, search);
        send("HN-1", "ไข้");
        w->openPatient("HN-1");
        PastVisitsPage *p = w->pastVisits;
        const QMap<QString, QWidget *> fields{
            {"day13", p->day13}, {"day63", p->day63}, {"Memo44", p->Memo44}, {"Memo47", p->Memo47},
            {"Memo22", p->Memo22}, {"Memo24", p->Memo24}, {"Edit68", p->Edit68}, {"Edit73", p->Edit73},
            {"Edit96", p->Edit96}, {"ComboBox1", w->waitingRoom->ComboBox1->lineEdit()}};
        QWidget *f = fields.value(field);
        QVERIFY(f);
        auto put = [&](const QString &t) {
            if (auto *m = qobject_cast<QPlainTextEdit *>(f))
                m->setPlainText(t);
            else
                static_cast<QLineEdit *>(f)->setText(t);
        };
        auto text = [&] {
            if (auto *m = qobject_cast<QPlainTextEdit *>(f))
                return m->toPlainText();
            return static_cast<QLineEdit *>(f)->text();
        };
        MessageSpy spy;
        put(QString(width + 7, QChar(u'ก')));
        QCOMPARE(text(), QString(width + 7, QChar(u'ก')));
        if (search) {
            if (field == "ComboBox1")
                w->PageControl1->setCurrentWidget(w->TabSheet3);
            static_cast<QLineEdit *>(f)->clear();
            typeText(f, QStringLiteral("ก–"));
            if (field == "ComboBox1") {
                QCOMPARE(w->waitingRoom->Query2->recordCount(), 0);
                QCOMPARE(w->waitingRoom->Label2->text(), waitingCountText(0));
            }
            for (db::Query *list : {p->Query8, p->Query39, p->Query1a, p->QOther})
                QVERIFY(!list->isOpen() || list->isEmpty());
        }
        QVERIFY(spy.shown().isEmpty());
        put(QString());
        w->PageControl1->setCurrentWidget(w->TabSheet1);
        p->hidePickLists();
    }

    // At 1366 x 768 the history tab's line grids show every column, the
    // drug lines' total included, without a horizontal scroll bar.
    void lineGridsFitTheScreen()
    {
        const qint64 visit = send("HN-1", "ไข้");
        conn().exec("insert into sell (TREATID, TYPE, NAME, QUANTITY, UNIT, PRICE, PRICETOTAL) values "
                    "(:t, '1', 'พาราเซตามอล 500 มก. (ยาเม็ด)', 20, 'เม็ด', 1.5, 30),"
                    "(:t, '1', 'อะม็อกซีซิลลิน 500 มก.', 21, 'แคปซูล', 4.25, 89.25),"
                    "(:t, '0', 'ตรวจเลือด CBC', 1, '', 250, 250)",
                    {{":t", visit}});
        w->resize(1366, 768);
        w->openPatient("HN-1");
        w->PageControl13->setCurrentWidget(w->TabSheet27);
        PastVisitsPage *p = w->pastVisits;
        for (QWidget *tab : {p->TabSheet54, p->TabSheet55, p->TabSheet61}) {
            p->PageControl20->setCurrentWidget(tab);
            QApplication::processEvents();
            for (QTableView *grid : tab->findChildren<QTableView *>()) {
                if (!grid->isVisible())
                    continue;
                QVERIFY2(grid->horizontalHeader()->length() <= grid->viewport()->width(),
                         qPrintable(QStringLiteral("%1 > %2").arg(grid->horizontalHeader()->length())
                                        .arg(grid->viewport()->width())));
                QVERIFY(!grid->horizontalScrollBar()->isVisible());
                QVERIFY(grid->columnWidth(0) >= 150);   // the name column keeps room to read
            }
        }
        p->PageControl20->setCurrentWidget(p->TabSheet54);
        const QString dir = qEnvironmentVariable("TOLVARO_SHOTS");
        if (!dir.isEmpty())
            w->grab().save(dir + QStringLiteral("/history_drugs_1366.png"));
        w->PageControl13->setCurrentIndex(0);
    }

    // At 1366 x 768 names longer than the patient list has room for leave
    // the number and title whole and nothing scrolls sideways; once the
    // user fits the name columns to them they show whole, and the list
    // opens so the next time.
    void longNamesShowWholeOnceFitted()
    {
        conn().exec("insert into patience (NUMBER, NAMET, NAMEF, NAMEL) values "
                    "('HN-3', 'นางสาว', :f1, :l1), ('HN-4', 'นางสาว', :f2, :l2)",
                    {{":f1", kWideFirstName}, {":l1", kWideSurname},
                     {":f2", kWidestFirstName}, {":l2", kWidestSurname}});
        const auto open = [this] {
            auto p = std::make_unique<TaFormPatience>(nullptr, &conn());
            p->links.proDir = [this] { return m_dir.path() + "/"; };
            p->resize(1366, 768);
            p->show();
            p->listTab->SpeedButton187->click();   // the whole register
            return p;
        };
        auto p = open();
        QVERIFY(QTest::qWaitForWindowExposed(p.get()));
        QTableView *grid = p->DBGrid1;
        QCOMPARE(grid->model()->rowCount(), 4);
        const QStringList cut = cutCells(grid, {2, 3});
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
        fitColumnByHand(grid, 2);
        fitColumnByHand(grid, 3);
        QVERIFY2(cutTexts(grid).isEmpty(), qPrintable(cutTexts(grid).join(QStringLiteral(" | "))));
        p.reset();
        p = open();
        QVERIFY(QTest::qWaitForWindowExposed(p.get()));
        QCOMPARE(p->DBGrid1->model()->rowCount(), 4);
        QVERIFY2(cutTexts(p->DBGrid1).isEmpty(), qPrintable(cutTexts(p->DBGrid1).join(QStringLiteral(" | "))));
    }

    // The visit dialog over the patient window and the patient card's
    // preview, on a 1366 x 768 screen, for a look (TOLVARO_SHOTS names a
    // folder; run on a real display, e.g. Xvfb with a window manager).
    void pictures()
    {
        const QString dir = qEnvironmentVariable("TOLVARO_SHOTS");
        if (dir.isEmpty())
            QSKIP("TOLVARO_SHOTS not set");
        conn().exec("update patience set BIRTHDAY = '5/มีนาคม/2520', SOCSEC = 49 where NUMBER = 'HN-1'");
        conn().exec("insert into treat (NUMBER, CREDIT, DAY1) values ('HN-1', 2, '168')");
        w->showMaximized();
        w->openPatient("HN-1");
        w->SpWaitClick();
        QVERIFY(aFormType && aFormType->isVisible());
        aFormType->Edit2->setText(QStringLiteral("65"));
        aFormType->Memo1->setPlainText(QStringLiteral("ไข้ ไอ เจ็บคอ มา 2 วัน"));
        w->activateWindow();   // the patient window clicked: the dialog stays above it
        QTest::qWait(500);
        QApplication::primaryScreen()->grabWindow(0).save(dir + QStringLiteral("/visit_dialog_1366.png"));
        aFormType->hide();

        w->links.practiceHeader = [] {
            return session::PracticeProfile{
                .thaiName = QStringLiteral("คลินิกหมอสมศักดิ์"),
                .address = QStringLiteral("999/99 หมู่ 12 ถ.พหลโยธิน ต.สบตุ๋ย อ.เมืองลำปาง จ.ลำปาง 52100"
                                          " ใกล้ตลาดอัศวิน"),
                .phone = QStringLiteral("054-123456"),
                .hours = QStringLiteral("17.00-20.00 น.")};
        };
        w->SpPrintClick();
        w->links.practiceHeader = {};
        QTest::qWait(800);
        QApplication::primaryScreen()->grabWindow(0).save(dir + QStringLiteral("/patient_card_preview_1366.png"));
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top != w && top->isVisible() && top != aFormType)
                top->close();
        }
    }

    // Selecting a row only moves the list's cursor; the patient sent is the
    // one opened in the record fields, named with that patient's own age,
    // and what a double click or Enter opens is what is sent next.
    void sendActsOnTheOpenedPatient_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("row clicked") << false;
        QTest::newRow("arrow key") << true;
    }
    void sendActsOnTheOpenedPatient()
    {
        QFETCH(bool, byKey);
        MessageSpy spy;
        conn().exec("update patience set NAMET = 'ด.ช.', SOCSEC = 5 where NUMBER = 'HN-1'");
        conn().exec("update patience set SOCSEC = 49 where NUMBER = 'HN-2'");
        w->listTab->SpeedButton187->click();   // the register, as its count says
        QTableView *grid = w->DBGrid1;
        QCOMPARE(grid->model()->rowCount(), 2);
        const auto rowAt = [grid](int r) { return grid->visualRect(grid->model()->index(r, 1)).center(); };
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rowAt(0));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, rowAt(0));
        QCOMPARE(w->EdNum->text(), QStringLiteral("HN-1"));
        QCOMPARE(w->EdAge->text(), QStringLiteral("5"));
        if (byKey) {
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Down);
        } else {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rowAt(1));
        }
        QCOMPARE(grid->currentIndex().row(), 1);
        QCOMPARE(w->EdNum->text(), QStringLiteral("HN-1"));   // the record still shows the child

        w->SpWait->click();
        QVERIFY(aFormType && aFormType->isVisible());
        QCOMPARE(aFormType->Label183->text(), QStringLiteral("ด.ช.สมชาย   ใจดี : อายุ 5 ปี"));
        QVERIFY(aFormType->Button1Click());
        QCOMPARE(conn().scalar("select NUMBER from patience1").toString(), QStringLiteral("HN-1"));

        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(w->EdNum->text(), QStringLiteral("HN-2"));
        w->SpWait->click();
        QVERIFY(aFormType->isVisible());
        QCOMPARE(aFormType->Label183->text(), QStringLiteral("นางสมศรี   มีสุข : อายุ 49 ปี"));
        QVERIFY(aFormType->Button1Click());
        QCOMPARE(count("select count(*) from patience1 where NUMBER = 'HN-2'"), 1);
        QVERIFY2(spy.texts().isEmpty(), qPrintable(spy.texts().join('|')));
    }

    // On a period tab the send, like that tab's card buttons, is for the
    // row's patient, with that patient's own age, whoever the record shows.
    void periodTabSendsTheRowsPatient()
    {
        MessageSpy spy;
        conn().exec("update patience set SOCSEC = 5 where NUMBER = 'HN-1'");
        conn().exec("update patience set SOCSEC = 49 where NUMBER = 'HN-2'");
        conn().exec("insert into treat (NUMBER, TREATDATE) values ('HN-2', '2026-02-01')");
        w->openPatient("HN-1");
        w->PageControl1->setCurrentWidget(w->TabSheet49);
        w->periodLists->Date1->setDate(QDate(2026, 2, 1));
        w->periodLists->Date1Change();
        QCOMPARE(w->periodLists->currentNumber(), QStringLiteral("HN-2"));
        w->SpWaitClick();
        QVERIFY(aFormType && aFormType->isVisible());
        QCOMPARE(aFormType->patient(), QStringLiteral("HN-2"));
        QCOMPARE(aFormType->Label183->text(), QStringLiteral("นางสมศรี   มีสุข : อายุ 49 ปี"));
        aFormType->hide();
        w->PageControl1->setCurrentWidget(w->TabSheet1);
        QVERIFY2(spy.texts().isEmpty(), qPrintable(spy.texts().join('|')));
    }

    // The window's send command with no patient number refuses before the
    // dialog opens.
    void sendWithoutNumberRefused()
    {
        conn().exec("insert into patience (NUMBER, NAMEF) values ('', 'ไม่มีรหัส')");
        w->openPatient(QString());
        MessageSpy spy;
        w->SpWaitClick();
        QCOMPARE(spy.texts(), QStringList{kNoPatientNumberMessage});
        QVERIFY(!aFormType || !aFormType->isVisible());
        QCOMPARE(count("select count(*) from patience1"), 0);
        QCOMPARE(count("select count(*) from treat"), 0);

        // A numbered patient opens the dialog, owned by the patient window.
        w->openPatient("HN-1");
        w->SpWaitClick();
        QVERIFY(aFormType && aFormType->isVisible());
        QCOMPARE(aFormType->parentWidget(), static_cast<QWidget *>(w));
        aFormType->hide();
    }
};

QTEST_MAIN(TestReceptionDesk)
#include "tst_receptiondesk.moc"
