/*
 * Drives the doctor window's drug order page as a user would: through the picker, the add and
 * delete buttons, the quantity box and the quantity dialog. It then checks the sell and bj8 rows
 * and the drug stock these leave behind. Each test starts in init, which builds a new DoctorDesk,
 * opens the window, inserts three drugs and sends two visits, leaving the visit of hn 10 loaded;
 * cleanup destroys the desk. Setup rows, and rows changed behind the page's back, go through the
 * second connection, while checks read the program's connection. The desk collects the messages
 * shown, and the tests compare their texts.
 */
#include "db/query.h"
#include "examination/drugpage.h"
#include "visit/drugpicker.h"
#include "examination/formdoctor.h"
#include "examination/ordertab.h"
#include "visit/picklist.h"
#include "examination/quantitydialog.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "visit/examqueue.h"
#include "support/doctordesk.h"
#include "support/thaitext.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest/QtTest>

#include <memory>

namespace {
// Doctor name used to open the window and on every sent visit, and returned as the author name of
// each written line.
const QString kMe = QStringLiteral("นพ.ปรีชา รักษา");
}

// The drug page of the doctor's window through its commands: this desk on
// the program's connection, reception and the drug store on a second one.
class TestDrugPage : public QObject
{
    Q_OBJECT
    std::unique_ptr<DoctorDesk> desk;
    // Points at the window returned by openWindow; cleanup nulls it before resetting the desk.
    TaFormDoctor *w = nullptr;
    // Treat ids returned by send for the visits of hn 10 and 12; sell lines are counted per treat
    // id.
    qint64 t10 = 0, t12 = 0;
    // Keys of the drugs from init: Sara with stock 120, Tylenol with 9 and Valium with 30. Valium
    // alone has BJ 1, and in these tests it is the drug whose orders add bj8 rows.
    qint64 para = 0, tylenol = 0, valium = 0;

    db::Connection &conn() { return desk->conn(); }
    db::Connection &other() { return desk->other(); }
    DrugOrderPage *page() { return w->drugs; }
    DrugPicker *picker() { return w->drugs->picker; }
    // Inserts a drug on the second connection and returns its insert id as the key. The generic
    // name goes into NAMETRADE and the trade name into NAMECHEM, which is how the picker's queries
    // are read below. Unit, purchase price, BJCODE date and the first three usage lines are the
    // same for every drug.
    qint64 drug(const QString &code, const QString &generic, const QString &trade, qint64 stock,
                const QString &bj = QStringLiteral("0"), double price = 10)
    {
        return other().exec("insert into drug (CODE, NAMETRADE, NAMECHEM, UNIT, PRICE, PRICEBUY, NUM, BJ, BJCODE, "
                            "USE1, USE2, USE3, USE4) values (:c, :g, :t, 'เม็ด', :p, 5, :n, :bj, '2025-03-07', "
                            "'ครั้งละ 1 เม็ด', 'วันละ 3 ครั้ง', 'หลังอาหาร', '')",
                            {{":c", code}, {":g", generic}, {":t", trade}, {":p", price}, {":n", stock}, {":bj", bj}})
            .lastInsertId;
    }
    // Inserts a patient whose NUMBER is hn, with a fixed title, SOCSEC, address and ID card number
    // that reappear in the bj8 row checked in orderThreeWays. It then queues today's visit under
    // kMe and returns desk->send's result, used as the treat id.
    qint64 send(const QString &hn, const QString &namef, const QString &namel)
    {
        other().exec("insert into patience (NUMBER, NAMET, NAMEF, NAMEL, SOCSEC, ADDRESS, IDENCARDNO) "
                     "values (:n, 'นาง', :f, :l, 61, '5 ถ.พหลโยธิน', '3100100123456')",
                     {{":n", hn}, {":f", namef}, {":l", namel}});
        return desk->send(visitEntry(hn, kMe, QDate::currentDate()));
    }
    // NUM of one drug through the program's connection; checks compare it with the init stock
    // minus what was ordered.
    qint64 stock(qint64 key) { return conn().scalar("select NUM from drug where I = :i", {{":i", key}}).toLongLong(); }
    // Sell rows of one visit; a refused add must leave this at zero.
    int lines(qint64 treatId)
    {
        return conn().scalar("select count(*) from sell where TREATID = :t", {{":t", treatId}}).toInt();
    }
    // Counts bj8 rows for all visits together, not per treat id.
    int registerRows() { return conn().scalar("select count(*) from bj8").toInt(); }
    // Clears the picker's name box and gives it focus, then inserts one character at a time so the
    // picker sees each step of the text. The FocusIn event is sent by hand because setFocus on a
    // widget of an inactive window delivers none until the window is activated.
    void typeName(const QString &text)
    {
        QLineEdit *e = picker()->name;
        e->clear();
        e->setFocus();
        QApplication::sendEvent(e, new QFocusEvent(QEvent::FocusIn));
        for (const QChar ch : text)
            e->insert(QString(ch));
    }
    // Finds and picks a drug by trade name, then sets the quantity.
    void order(const QString &trade, const QString &quantity) { desk->pickDrug(trade, quantity); }
    // Reads NAME from each record of Query21, the page's sell lines, by index in grid order.
    QStringList gridNames()
    {
        QStringList r;
        for (int i = 0; i < page()->Query21->recordCount(); ++i)
            r << page()->Query21->fieldAt(i, "NAME").asString();
        return r;
    }

private slots:
    // One font for the whole run, a font with Thai glyphs, so layouts are the same in every test.
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Garuda"), 10)); }
    void init()
    {
        // A new desk per test; the tests count all sell and bj8 rows, so each must start with
        // none.
        desk = std::make_unique<DoctorDesk>(DoctorDesk::WithProgramFolder);
        w = &desk->openWindow(kMe);
        // Lines written by the page carry author id 99 and kMe instead of what the window would
        // supply.
        w->links.author = [] { return orders::LineAuthor{99, kMe}; };
        para = drug("P1", "Paracetamol", "Sara", 120);
        tylenol = drug("P2", "Paracetamol", "Tylenol", 9);
        valium = drug("V1", "Diazepam", "Valium", 30, "1");
        t10 = send("10", QStringLiteral("สมศรี"), QStringLiteral("ใจดี"));
        t12 = send("12", QStringLiteral("วิไล"), QStringLiteral("งามตา"));
        // FormShow loads the visit of hn 10, sent first; the check makes every test start on t10.
        w->FormShow();
        QCOMPARE(w->loadedVisit()->treatId, t10);
    }
    void cleanup()
    {
        w = nullptr;
        desk.reset();
    }

    // By trade name, by generic name and a psychotropic drug.
    void orderThreeWays()
    {
        // In trade mode two letters open only the trade list, where Tylenol is the one match.
        // Return takes it, fills the name, code and unit boxes and closes the list.
        typeName("Ty");
        QVERIFY(!picker()->tradePanel->isHidden());
        QVERIFY(picker()->genericPanel->isHidden());
        QCOMPARE(picker()->tradeQuery->recordCount(), 1);
        QTest::keyClick(picker()->name, Qt::Key_Return);
        QVERIFY(picker()->tradePanel->isHidden());
        QCOMPARE(picker()->name->text(), "Tylenol");
        QCOMPARE(picker()->code->text(), "P2");
        QCOMPARE(picker()->unit->text(), QStringLiteral("เม็ด"));
        QCOMPARE(picker()->quantity->currentText(), "1");   // preset
        picker()->quantity->setEditText("9");
        page()->Button19->click();
        QCOMPARE(stock(tylenol), qint64(0));   // 9 with 9 leaves 0
        QCOMPARE(gridNames(), QStringList{"Tylenol"});
        // The drug total is 9 at price 10, which gives 90.00.
        QCOMPARE(w->LaPD1->text(), QStringLiteral("ค่ายา 90.00 บาท"));
        QCOMPARE(page()->Eduse[0]->text(), QStringLiteral("ครั้งละ 1 เม็ด"));   // the drug's usage at once
        // A successful add clears the picker for the next drug.
        QCOMPARE(picker()->name->text(), QString());
        QCOMPARE(picker()->unit->text(), QString());

        // Generic mode: the trade list follows the highlighted generic name
        // and the pick takes the highlighted trade row for every value.
        picker()->mode->setCurrentText(DrugPicker::kGenericMode);
        // Only Diazepam matches Dia, so the trade list, opened beside the generic one, shows
        // Valium for the highlighted generic row.
        typeName("Dia");
        QVERIFY(!picker()->genericPanel->isHidden());
        QVERIFY(!picker()->tradePanel->isHidden());
        QCOMPARE(picker()->tradeQuery->field("NAMECHEM").asString(), "Valium");
        // Inserting without typeName refreshes the open lists. Para highlights Paracetamol, whose
        // trade rows are Sara and Tylenol.
        picker()->name->clear();
        picker()->name->insert("Para");
        QCOMPARE(picker()->genericQuery->field("NAMETRADE").asString(), "Paracetamol");
        QCOMPARE(picker()->tradeQuery->recordCount(), 2);
        // The last trade row, Tylenol, is highlighted before Return, to show that the pick follows
        // the highlight rather than the first row.
        picker()->tradeQuery->last();
        QTest::keyClick(picker()->tradePanel->grid(), Qt::Key_Return);
        QCOMPARE(picker()->name->text(), "Tylenol");
        QCOMPARE(picker()->code->text(), "P2");
        // Tylenol's stock is now 0, so even 1 is refused and the first line stays the only one.
        picker()->quantity->setEditText("1");
        page()->Button19->click();
        QCOMPARE(desk->messages().texts(), QStringList{QStringLiteral("จำนวนยาที่มีในสต๊อกยามีไม่พอ")});
        QCOMPARE(lines(t10), 1);
        // Cleared so later checks see only new messages.
        desk->messages().clear();

        picker()->mode->setCurrentText(DrugPicker::kTradeMode);
        order("Valium", "2");
        page()->Button19->click();
        QVERIFY2(desk->messages().shown().isEmpty(), qPrintable(desk->messages().texts().join("; ")));
        QCOMPARE(stock(valium), qint64(28));
        // Ordering 2 Valium writes one register row. It holds 30 in, 2 out and 28 remaining, the
        // patient's title and first name, two spaces and last name, and the values from send. Next
        // comes the BJCODE date 2025-03-07 in Buddhist-era day/month/year (2025 + 543 = 2568, so
        // 7/3/2568), and last the new line's SELLID as BJ8COVERER.
        QCOMPARE(conn().scalar("select concat_ws('|', BJ8IN, BJ8OUT, BJ8REMAIN, BJ8NAME, BJ8AGE, BJ8ADDRESS, "
                               "BJ8PEOPLEID, BJ8CODE, BJ8COVERER) from bj8").toString(),
                 QStringLiteral("30|2|28|นางสมศรี  ใจดี|61|5 ถ.พหลโยธิน|3100100123456|7/3/2568|%1")
                     .arg(page()->Query21->field("SELLID").asInt64()));
        QCOMPARE(page()->Query21->field("NAME").asString(), "Valium");   // stands on the new line
    }

    // Each row gives the drug to pick (empty for none), the quantity text, the one message
    // expected (empty for none) and whether a line is written. A fraction, zero or a lone point
    // gets the same message as an empty box. Tylenol's stock of 9 refuses 10 and accepts exactly
    // 9.
    void addRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("written");
        QTest::newRow("no name") << "" << "2" << "กรุณาระบุชื่อยา" << false;
        QTest::newRow("no quantity") << "Sara" << "" << "กรุณาระบุจำนวน" << false;
        QTest::newRow("fraction") << "Sara" << "2.5" << "กรุณาระบุจำนวน" << false;
        QTest::newRow("zero") << "Sara" << "0" << "กรุณาระบุจำนวน" << false;
        QTest::newRow("lone point") << "Sara" << "." << "กรุณาระบุจำนวน" << false;
        QTest::newRow("10 with 9") << "Tylenol" << "10" << "จำนวนยาที่มีในสต๊อกยามีไม่พอ" << false;
        QTest::newRow("9 with 9") << "Tylenol" << "9" << "" << true;
    }
    void addRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, quantity);
        QFETCH(QString, message);
        QFETCH(bool, written);
        // With no name only the quantity box is set, so no drug is picked.
        if (!name.isEmpty())
            order(name, quantity);
        else
            picker()->quantity->setEditText(quantity);
        page()->Button19->click();
        QCOMPARE(desk->messages().texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(lines(t10), written ? 1 : 0);
        // Sara's 120 and Tylenol's 9 make 129 untouched; the one accepted row takes all 9 Tylenol,
        // leaving 120.
        QCOMPARE(stock(para) + stock(tylenol), written ? qint64(120) : qint64(129));
        if (!written)   // the button keeps the entry for a correction
            QCOMPARE(picker()->name->text(), name);
    }

    // Typed at the keyboard: a quantity of ten digits is said to be too
    // large (not missing); a drug deleted at another desk after the pick is
    // said to be gone and the pick is cleared, in the page and the dialog.
    void quantityTooLargeAndDrugGone()
    {
        order("Sara", "");
        picker()->quantity->setFocus();
        // Ten digits get the too-large message rather than the empty-quantity one, and nothing is
        // written.
        typeText(picker()->quantity, "1234567890");
        page()->Button19->click();
        QCOMPARE(desk->messages().texts(), QStringList{orders::kQuantityTooLargeMessage});
        QCOMPARE(lines(t10), 0);

        desk->messages().clear();
        order("Tylenol", "");
        typeText(picker()->quantity, "2");
        // The drug is deleted after the pick but before Return, so the picked key is found gone
        // only at add time; the picker is then emptied, with drug key 0.
        other().exec("delete from drug where I = :i", {{":i", tylenol}});
        QTest::keyClick(picker()->quantity, Qt::Key_Return);
        QCOMPARE(desk->messages().texts(), QStringList{orders::kDrugGoneMessage});
        QCOMPARE(lines(t10), 0);
        QCOMPARE(picker()->name->text(), QString());
        QCOMPARE(picker()->drugKey(), qint64(0));

        // The same through "+", which otherwise keeps the entry to correct.
        desk->messages().clear();
        order("Sara", "1");
        other().exec("delete from drug where I = :i", {{":i", para}});
        // Other refusals of "+" keep the entry, but a gone drug clears the name and unit.
        page()->Button19->click();
        QCOMPARE(desk->messages().texts(), QStringList{orders::kDrugGoneMessage});
        QCOMPARE(picker()->name->text(), QString());
        QCOMPARE(picker()->unit->text(), QString());

        // The quantity dialog: ten digits, then a line whose drug is gone.
        order("Valium", "1");
        // One Valium line is added, and double-clicking the grid opens the quantity dialog on it.
        page()->Button19->click();
        desk->messages().clear();
        page()->DBGrid7DblClick();
        TaFormBack *d = page()->dialog;
        d->Ed1->selectAll();
        typeText(d->Ed1, "9999999999");
        QTest::keyClick(d->Ed1, Qt::Key_Return);
        // The dialog refuses ten digits with the same message and stays open for a correction.
        QCOMPARE(desk->messages().texts(), QStringList{orders::kQuantityTooLargeMessage});
        QVERIFY(d->isVisible());
        other().exec("delete from drug where I = :i", {{":i", valium}});
        d->Ed1->selectAll();
        typeText(d->Ed1, "3");
        QTest::keyClick(d->Ed1, Qt::Key_Return);
        // The too-large text from before is still in the list, so only the last message is
        // compared.
        QCOMPARE(desk->messages().texts().last(), orders::kDrugGoneMessage);
    }

    // Only digits and "." stay in the quantity box; one message for the box
    // once typing pauses, the keys after a refused one kept.
    void quantityCharacterFilter()
    {
        picker()->quantity->setFocus();
        // The Thai letter and the x are dropped as typed, leaving 123. No message is shown at
        // once; QTRY_COMPARE waits for the single message that follows the pause, shown once for
        // both refused keys.
        typeText(picker()->quantity, QStringLiteral("1ก2x3"));
        QCOMPARE(picker()->quantity->currentText(), "123");
        QVERIFY(desk->messages().texts().isEmpty());
        QTRY_COMPARE(desk->messages().texts(), QStringList{kNotANumberMessage()});
    }

    // Enter in the quantity box adds and starts again, whatever came of it.
    // A typed key reaches the box itself, which passes it on to its line edit.
    void enterInQuantity()
    {
        order("Tylenol", "10");
        QTest::keyClick(picker()->quantity, Qt::Key_Return);   // where a typed key arrives
        // 10 Tylenol exceeds its stock of 9, yet Enter still clears the name and quantity, unlike
        // "+".
        QCOMPARE(desk->messages().texts(), QStringList{QStringLiteral("จำนวนยาที่มีในสต๊อกยามีไม่พอ")});
        QCOMPARE(picker()->name->text(), QString());
        QCOMPARE(picker()->quantity->currentText(), QString());
        order("Sara", "3");
        QTest::keyClick(picker()->quantity, Qt::Key_Return);   // where a typed key arrives
        // 3 Sara is written: 120 - 3 leaves 117.
        QCOMPARE(stock(para), qint64(117));
        QCOMPARE(picker()->name->text(), QString());
    }

    // Lines go to the loaded visit and name its patient, wherever the queue
    // cursor stands; a visit reception removed gets a message.
    void loadedVisitNotCursor()
    {
        w->SpeedButton7->click();   // the cursor on 12, visit of 10 still loaded
        order("Valium", "1");
        page()->Button19->click();
        // The line goes to t10, the loaded visit, not to t12 under the cursor, and the register
        // names t10's patient.
        QCOMPARE(lines(t10), 1);
        QCOMPARE(lines(t12), 0);
        QCOMPARE(conn().scalar("select BJ8NAME from bj8").toString(), QStringLiteral("นางสมศรี  ใจดี"));

        // The loaded visit's treat row is removed on the second connection, so the next add is
        // refused and Sara stays at 120.
        other().exec("delete from treat where TREATID = :t", {{":t", t10}});
        order("Sara", "1");
        page()->Button19->click();
        QCOMPARE(desk->messages().texts(), QStringList{QStringLiteral("ไม่มีข้อมูลการตรวจรักษา")});
        QCOMPARE(stock(para), qint64(120));

        // No visit loaded: nothing written, and said.
        other().exec("delete from patience1");
        // After patience1 is emptied, SpeedButton189 and a grid double-click leave no visit
        // loaded, as the check confirms.
        w->SpeedButton189->click();
        w->DBGrid2DblClick();
        QVERIFY(!w->loadedVisit());
        desk->messages().clear();
        order("Sara", "1");
        page()->Button19->click();
        QCOMPARE(desk->messages().texts(), QStringList{QStringLiteral("ไม่มีข้อมูลการตรวจรักษา")});
        // The one sell row is still the Valium line from the start of this test.
        QCOMPARE(conn().scalar("select count(*) from sell").toInt(), 1);
    }

    // After the last patient is finished the next one to arrive stands
    // highlighted, not loaded: an order on any page is refused with the
    // reason, nothing written, and the entry stays for the patient once
    // loaded.
    void addWithNoVisitLoaded_data()
    {
        // Where the add is made: Enter in the drug quantity box, the drug "+" button, or Return in
        // the lab or procedure tab's search box.
        QTest::addColumn<QString>("where");
        QTest::newRow("drug, Enter in the quantity") << "drug Enter";
        QTest::newRow("drug, +") << "drug +";
        QTest::newRow("lab") << "lab";
        QTest::newRow("procedure") << "procedure";
    }
    void addWithNoVisitLoaded()
    {
        QFETCH(QString, where);
        other().exec("insert into lab (NAME, PRICE) values ('CBC', 150)");
        other().exec("insert into other (NAME, PRICE) values (:n, 50)", {{":n", QStringLiteral("ฉีดยา")}});
        // Shown: a window not shown does not poll.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // SpTreated is clicked once for each of the two queued visits, after which the queue is
        // empty, as checked.
        w->SpTreated->click();
        w->SpTreated->click();
        QVERIFY(desk->queued().isEmpty());
        const qint64 t14 = send("14", QStringLiteral("มานี"), QStringLiteral("มีนา"));
        // pollTick takes in the new visit at once: it stands highlighted in Query2 but is not
        // loaded.
        w->pollTick();
        QCOMPARE(w->Query2->field("NUMBER").asString(), "14");
        QVERIFY(!w->loadedVisit());
        desk->messages().clear();

        // tab is null for both drug rows; name is used only with a tab.
        PriceListOrderTab *tab = where == "lab" ? w->labTab : where == "procedure" ? w->otherTab : nullptr;
        const QString name = where == "lab" ? QStringLiteral("CBC") : QStringLiteral("ฉีดยา");
        // add runs the same action before and after loading, so its second run proves the kept
        // entry is enough.
        const auto add = [&] {
            if (where == "drug Enter") {
                order("Sara", "");
                typeText(picker()->quantity, "14");
                QTest::keyClick(picker()->quantity, Qt::Key_Return);
            } else if (where == "drug +") {
                page()->Button19->click();
            } else {
                QTest::keyClick(tab->search, Qt::Key_Return);
            }
        };
        // For "+" the pick is made once before add; for a tab only the first two letters are
        // typed.
        if (where == "drug +")
            order("Sara", "14");
        else if (tab)
            typeInto(tab->search, name.left(2));
        add();
        QCOMPARE(desk->messages().texts(), QStringList{QStringLiteral("ไม่มีข้อมูลการตรวจรักษา")});
        QCOMPARE(conn().scalar("select count(*) from sell").toInt(), 0);
        QCOMPARE(stock(para), qint64(120));
        if (tab) {
            // After two typed letters the search box holds the full name, and it keeps it after
            // the refusal.
            QCOMPARE(tab->search->text(), name);
        } else {
            QCOMPARE(picker()->name->text(), "Sara");
            QCOMPARE(picker()->quantity->currentText(), "14");
        }

        // The patient loaded, the entry kept goes to the visit.
        desk->messages().clear();
        w->DBGrid2DblClick();
        QCOMPARE(w->loadedVisit()->treatId, t14);
        // For Enter, add would pick and type again, so Return alone shows the kept 14 is used.
        if (where == "drug Enter")
            QTest::keyClick(picker()->quantity, Qt::Key_Return);
        else
            add();
        QVERIFY2(desk->messages().shown().isEmpty(), qPrintable(desk->messages().texts().join("; ")));
        QCOMPARE(lines(t14), 1);
        // 14 Sara gives 120 - 14 = 106; the tab rows take no drug stock.
        if (!tab)
            QCOMPARE(stock(para), qint64(106));
    }

    // "-" deletes without a question: stock back, its register row gone.
    void deleteLine()
    {
        order("Valium", "3");
        page()->Button19->click();
        order("Valium", "2");
        page()->Button19->click();
        // 3 and then 2 Valium leave 30 - 5 = 25.
        QCOMPARE(stock(valium), qint64(25));
        page()->Query21->first();
        const qint64 first = page()->Query21->field("SELLID").asInt64();
        // Button21 deletes the current line, here the first, so its 3 go back (28). Only its own
        // bj8 row is removed, the one whose BJ8COVERER is its SELLID. The total falls to the other
        // line's 2 x 10, which gives 20.00.
        page()->Button21->click();
        QVERIFY2(desk->messages().shown().isEmpty(), qPrintable(desk->messages().texts().join("; ")));
        QCOMPARE(stock(valium), qint64(28));
        QCOMPARE(registerRows(), 1);
        QCOMPARE(conn().scalar("select count(*) from bj8 where BJ8COVERER = :s", {{":s", first}}).toInt(), 0);
        QCOMPARE(w->LaPD1->text(), QStringLiteral("ค่ายา 20.00 บาท"));
        // The remaining line is deleted, bringing Valium back to 30.
        page()->Button21->click();
        page()->Button21->click();   // an empty list: nothing
        QCOMPARE(stock(valium), qint64(30));
        QCOMPARE(lines(t10), 0);
    }

    // The dialog works on the line it was opened for.
    void quantityDialog()
    {
        order("Valium", "5");
        page()->Button19->click();
        order("Sara", "1");
        page()->Button19->click();
        // The second connection lowers Valium to 3 in stock and sets bj8 to 8 in and 3 remaining,
        // so the dialog must use these new values.
        other().exec("update drug set NUM = 3 where I = :i", {{":i", valium}});
        other().exec("update bj8 set BJ8IN = 8, BJ8REMAIN = 3");
        page()->Query21->first();
        // The dialog opens on the first line, Valium, whose SELLID is kept to check its row later.
        const qint64 line = page()->Query21->field("SELLID").asInt64();
        page()->DBGrid7DblClick();
        TaFormBack *d = page()->dialog;
        QVERIFY(d->isVisible());
        QCOMPARE(d->La1->text(), "Valium");
        QCOMPARE(d->Ed1->text(), "5");
        // The quantity is preselected so typing replaces it.
        QCOMPARE(d->Ed1->selectedText(), "5");
        page()->Query21->last();   // another line selected meanwhile

        // 9 needs 4 more than the 5 held but only 3 are in stock, so it is refused and the dialog
        // stays open. 8 needs exactly 3, so Return writes 8 x 10 = 80, empties the stock and
        // leaves bj8 at 8 out and 0 remaining.
        d->Ed1->setText("9");
        d->Button1->click();
        QCOMPARE(desk->messages().texts(), QStringList{QStringLiteral("จำนวนยาที่มีในสต๊อกยามีไม่พอ")});
        QVERIFY(d->isVisible());
        d->Ed1->setText("8");
        QTest::keyClick(d->Ed1, Qt::Key_Return);
        QVERIFY(!d->isVisible());
        QCOMPARE(stock(valium), qint64(0));
        QCOMPARE(conn().scalar("select concat_ws('|', QUANTITY, PRICETOTAL) from sell where SELLID = :s",
                               {{":s", line}}).toString(), "8|80");
        QCOMPARE(conn().scalar("select concat_ws('|', BJ8OUT, BJ8REMAIN) from bj8").toString(), "8|0");
        QCOMPARE(stock(para), qint64(119));   // the other line's drug untouched
        QCOMPARE(conn().scalar("select QUANTITY from sell where NAME = 'Sara'").toInt(), 1);
        // 80 for Valium plus 10 for Sara.
        QCOMPARE(w->LaPD1->text(), QStringLiteral("ค่ายา 90.00 บาท"));

        // 8 to 2 gives 6 back; then an unchanged quantity just closes.
        page()->Query21->locateExact("SELLID", line);
        // locateExact puts the cursor back on the Valium line by SELLID before each reopen.
        page()->DBGrid7DblClick();
        d->Ed1->setText("2");
        d->Button1->click();
        QCOMPARE(stock(valium), qint64(6));
        page()->Query21->locateExact("SELLID", line);
        page()->DBGrid7DblClick();
        // Stock is set to 50 while the dialog still shows 2; OK with an unchanged quantity only
        // closes, leaving the 50.
        other().exec("update drug set NUM = 50 where I = :i", {{":i", valium}});
        d->Button1->click();
        QVERIFY(!d->isVisible());
        QCOMPARE(stock(valium), qint64(50));
        page()->DBGrid7DblClick();
        // A fraction gets the quantity message and the dialog stays until Button2 closes it.
        d->Ed1->setText("2.5");
        d->Button1->click();
        QVERIFY(d->isVisible());
        QCOMPARE(desk->messages().texts().last(), QStringLiteral("กรุณาระบุจำนวน"));
        d->Button2->click();
        QVERIFY(!d->isVisible());
    }

    // The dialog opens centred over the doctor's window, wherever that is.
    void quantityDialogCentred()
    {
        w->showNormal();
        w->setGeometry(60, 40, 700, 500);   // inside the 800 x 600 offscreen screen
        QVERIFY(QTest::qWaitForWindowExposed(w));
        order("Sara", "1");
        page()->Button19->click();
        page()->DBGrid7DblClick();
        TaFormBack *d = page()->dialog;
        QVERIFY(QTest::qWaitForWindowExposed(d));
        // The centres of the dialog and the window may differ by up to 4 pixels in x plus y; on
        // failure the message lists both geometries.
        const QPoint off = d->geometry().center() - w->geometry().center();
        QVERIFY2(off.manhattanLength() <= 4,
                 qPrintable(QStringLiteral("%1,%2 dialog %3,%4 %5x%6 window %7,%8 %9x%10")
                                .arg(off.x()).arg(off.y()).arg(d->x()).arg(d->y()).arg(d->width())
                                .arg(d->height()).arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height())));
        // The quantity box has focus once the dialog is shown.
        QVERIFY(d->Ed1->hasFocus());
    }

    // Usage lines follow the selected line and are saved by "+".
    void usageLines()
    {
        order("Sara", "1");
        page()->Button19->click();
        order("Valium", "1");
        page()->Button19->click();
        // After two adds the current line is Valium, so the usage boxes show its lines, copied
        // from the drug row.
        QCOMPARE(page()->Eduse[1]->text(), QStringLiteral("วันละ 3 ครั้ง"));
        page()->Eduse[1]->setText(QStringLiteral("วันละ 2 ครั้ง"));
        page()->Eduse[3]->setText(QStringLiteral("ห้ามขับรถ"));
        QVERIFY(page()->pendingUsage());
        // SpeedButton119 saves the four boxes to the current line's USE1 to USE4. The list then
        // moves to its first line, Sara, whose empty USE4 clears the fourth box.
        page()->SpeedButton119->click();
        QCOMPARE(conn().scalar("select concat_ws('|', USE1, USE2, USE3, USE4) from sell where NAME = 'Valium'")
                     .toString(),
                 QStringLiteral("ครั้งละ 1 เม็ด|วันละ 2 ครั้ง|หลังอาหาร|ห้ามขับรถ"));
        QCOMPARE(page()->Query21->recNo(), 0);   // the list stands on its first line
        QCOMPARE(page()->Eduse[3]->text(), QString());
        QVERIFY(!page()->pendingUsage());

        // A 41-character first usage gets one message, and Sara's USE1 keeps its value.
        page()->Eduse[0]->setText(QString(41, QChar(u'ก')));
        page()->SpeedButton119->click();
        QCOMPARE(desk->messages().shown().size(), 1);
        QCOMPARE(conn().scalar("select USE1 from sell where NAME = 'Sara'").toString(), QStringLiteral("ครั้งละ 1 เม็ด"));
        // Moving to another line replaces unsaved edits.
        page()->Query21->last();
        QCOMPARE(page()->Eduse[0]->text(), QStringLiteral("ครั้งละ 1 เม็ด"));
    }

    // The lists close when a visit page is shown or clicked.
    void pickListsCloseWithThePage()
    {
        // With TabSheet7 current, a click on the caption in generic mode opens both lists with 3
        // generic rows. Down moves the highlight from row 0 to 1, and showing TabSheet6 closes
        // both lists.
        w->PageControl6->setCurrentWidget(w->TabSheet7);
        picker()->mode->setCurrentText(DrugPicker::kGenericMode);
        QTest::mouseClick(picker()->caption, Qt::LeftButton);
        QVERIFY(!picker()->genericPanel->isHidden());
        QVERIFY(!picker()->tradePanel->isHidden());
        QCOMPARE(picker()->genericQuery->recordCount(), 3);
        QTest::keyClick(picker()->name, Qt::Key_Down);
        QCOMPARE(picker()->genericQuery->recNo(), 1);
        w->PageControl6->setCurrentWidget(w->TabSheet6);
        QVERIFY(picker()->genericPanel->isHidden());
        QVERIFY(picker()->tradePanel->isHidden());
    }

private:
    // Text the quantity box's filter is expected to show once typing pauses.
    static QString kNotANumberMessage() { return QStringLiteral("กรุณาใส่ค่าที่เป็นตัวเลข"); }
};

// QTEST_MAIN creates the QApplication the widgets need and runs the private slots. The moc include
// supplies the Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(TestDrugPage)
#include "tst_drugpage.moc"
