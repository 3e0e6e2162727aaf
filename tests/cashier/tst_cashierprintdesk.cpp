/*
 * Drives the cashier window through a scripted set of cashier actions, against a test database,
 * and checks what its printouts and label list hold afterwards. The actions cover the receipt
 * options, the label panel, the print buttons, the prescription, the OPD card and the appointment
 * card. Before each test, init makes a temporary program folder, sets the workstation id and
 * database, seeds two patients with their visits and queue rows, and only then opens a desk. The
 * run helper turns short text commands into clicks and keys, so data rows can script whole
 * sequences. Results are read from each layout's lastPreview, from labels::list and from the
 * MessageSpy.
 */
#include "cashier/cashierstore.h"
#include "cashier/formcashier.h"
#include "cashier/labelstore.h"
#include "cashier/layouts/cashierlayouts.h"
#include "cashierseed.h"
#include "common/numbers.h"
#include "platform/workstation.h"
#include "db/query.h"
#include "examination/appointmentslip.h"
#include "examination/layouts/taform214.h"
#include "examination/layouts/taform22.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "report/preview.h"
#include "support/testdb.h"
#include "support/thaitext.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QtTest>

#include <memory>

using namespace cashier;

namespace {

// Used as the session user, as each seeded visit's and queue row's doctor, and as the doctor
// expected on appointment cards.
const QString kDoctor = QStringLiteral("นพ.ปรีชา รักษา");

// Returns the texts of every placed item of the named element, in the order itemsOf gives them.
// The list is empty when the element is not placed, so a comparison against an empty QStringList
// is how absence is asserted.
QStringList textsOf(const report::ReportPages &pages, const QString &element)
{
    QStringList out;
    for (const report::PlacedItem *i : pages.itemsOf(element))
        out << i->text;
    return out;
}

} // namespace

// The cashier's printouts driven from the window as the cashier drives them:
// the receipt options, the label panel and the print buttons; two desks
// with their own label lists.
class TestCashierPrintDesk : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    // Catches the message boxes. Tests compare its whole texts() list, so any extra box fails
    // them. labelPanel clears it partway through.
    std::unique_ptr<MessageSpy> spy;
    // Becomes the program folder in init. The desk's label options file lives in its Items
    // subfolder.
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<TaFormCashier> desk;
    // visitA has five lines plus a fee of 100. Its three drug lines feed the label list. visitB
    // has a single CBC line that the label list does not pick up.
    qint64 visitA = 0, visitB = 0;

    // The test database's own connection, which desk A works on. Changes meant to come from
    // another desk go through tdb->newConnection() instead.
    db::Connection &conn() { return tdb->conn(); }

    // Opens a desk with fixed links and shows it at 1366x768. Callers that need keyboard focus
    // wait for the window to become active themselves.
    std::unique_ptr<TaFormCashier> openDesk(db::Connection &c)
    {
        auto d = std::make_unique<TaFormCashier>(c);
        // The amounts right is always granted here, so no discount or fee edit in these tests is
        // refused for want of it.
        d->links.amountsRight = [] { return true; };
        d->links.practice = [] {
            session::PracticeProfile p;
            p.thaiName = QStringLiteral("คลินิกหมอใจดี");
            p.englishName = QStringLiteral("Jaidee Clinic");
            p.phone = QStringLiteral("02-123-4567");
            p.taxNumber = QStringLiteral("0105555000111");
            return p;
        };
        // The paper is always A4, so no test depends on a paper setting.
        d->links.paper = [] { return std::optional<report::Paper>(report::Paper::A4); };
        d->links.labelPrinter = [] { return QStringLiteral("Label"); };
        d->resize(1366, 768);
        d->show();
        return d;
    }
    // The window as it looks, written on request (CASHIER_PRINTS_SHOTS=folder).
    void shot(const QString &name)
    {
        // Nothing is written unless the variable names a folder, so the screenshots never affect a
        // test's result.
        const QString folder = qEnvironmentVariable("CASHIER_PRINTS_SHOTS");
        if (!folder.isEmpty())
            desk->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    // This path must match the file the desk writes, byte for byte: optionsBytes reads it
    // directly.
    QString optionsFile() const { return folder->filePath("Items/StickerStlye.txt"); }
    QByteArray optionsBytes() const
    {
        QFile f(optionsFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    void clickRow(QTableView *grid, int row, bool twice)
    {
        // Clicks the centre of column 1 of the row. The single click makes the row current before
        // any double-click lands on it.
        const QRect r = grid->visualRect(grid->model()->index(row, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
        if (twice)
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    }
    // The marks as stored in the database, in list order, compared against kPrintMark and
    // kNoPrintMark.
    QStringList marks()
    {
        QStringList out;
        for (const labels::LabelRow &r : labels::list(conn()))
            out << r.mark;
        return out;
    }

    // One command of the cashier.
    void run(TaFormCashier *d, const QString &command)
    {
        // The verb is the first word. The argument is everything after the first space, so "use1
        // วันละ 1 เม็ด หลังอาหารเช้า" keeps its inner spaces in arg.
        const QString verb = command.section(' ', 0, 0);
        const QString arg = command.section(' ', 1);
        if (verb == "receipt") {
            d->SpeedButton3->click();
        } else if (verb == "option") {
            // The argument is the object name of the radio button, for example rbA5_3.
            d->findChild<QRadioButton *>(arg)->click();
        } else if (verb == "tick") {
            d->findChild<QCheckBox *>(arg)->click();
        } else if (verb == "print") {
            d->Button62->click();
        } else if (verb == "cancelReceipt") {
            d->Button63->click();
        } else if (verb == "labels") {
            d->SpeedButton22->click();
        } else if (verb == "select") {
            clickRow(d->DBGridLabel, arg.toInt(), false);
        } else if (verb == "toggle") {
            clickRow(d->DBGridLabel, arg.toInt(), true);
        } else if (verb == "use1") {
            // Selecting all first makes the typed text replace the box's content instead of
            // appending to it.
            d->La04->selectAll();
            typeText(d->La04, arg);
        } else if (verb == "name") {
            d->La08->selectAll();
            typeText(d->La08, arg);
        } else if (verb == "save") {
            d->SpeedButton179->click();
        } else if (verb == "printLabels") {
            d->SpeedButton170->click();
        } else if (verb == "cancelLabels") {
            d->SpeedButton171->click();
        } else if (verb == "mouse") {
            // "mouse" and "key" both change a practice check box. labelPanel expects only the
            // mouse change to be written to the options file. The event processing lets the
            // handlers run before the file is read.
            QTest::mouseClick(d->findChild<QCheckBox *>(arg), Qt::LeftButton);
            QCoreApplication::processEvents();
        } else if (verb == "key") {
            d->findChild<QCheckBox *>(arg)->setFocus();
            QTest::keyClick(d->findChild<QCheckBox *>(arg), Qt::Key_Space);
            QCoreApplication::processEvents();
        } else if (verb == "font") {
            d->findChild<QRadioButton *>(arg)->click();
        } else if (verb == "down") {
            d->DBGrid5->setFocus();
            QTest::keyClick(d->DBGrid5, Qt::Key_Down);
        } else if (verb == "discount") {
            d->EdDiscount->selectAll();
            typeText(d->EdDiscount, arg);
        } else if (verb == "prescription") {
            d->SpeedButton71->click();
        } else if (verb == "opd") {
            d->SpeedButton4->click();
        } else if (verb == "percent") {
            // setCurrentIndex alone does not emit activated, which Qt emits only for user choices,
            // so the signal is emitted by hand to run the desk's percent handling.
            d->CoDiscount->setCurrentIndex(1);
            emit d->CoDiscount->activated(1);
        } else if (verb == "pgdn") {
            // PageDown goes to the desk with focus on the discount box. It needs an active window,
            // and its expected result is the cash box opening.
            d->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(d));
            d->EdDiscount->setFocus();
            QTest::keyClick(d, Qt::Key_PageDown);
            QVERIFY(d->EdCash->isVisible());
        } else if (verb == "cash") {
            typeText(d->EdCash, arg);
        } else if (verb == "enter") {
            QTest::keyClick(d->EdCash, Qt::Key_Return);
        } else if (verb == "paid") {
            d->SpeedButton24->click();
        } else {
            // An unknown verb fails the test, so a mistyped command in a data row cannot pass
            // silently.
            QFAIL(qPrintable("unknown command " + command));
        }
    }

private slots:
    // One fixed font for every widget, so the caption widths measured in
    // printButtonsShowTheirCaptions do not vary with the platform's default font.
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Garuda"), 10)); }

    // Every print button of the bill page shows its whole caption, the
    // buttons side by side inside the page.
    void printButtonsShowTheirCaptions()
    {
        // The buttons are listed left to right. init runs before this slot even though it is
        // declared later, so desk exists.
        QList<QToolButton *> row{desk->SpeedButton22, desk->SpeedButton71, desk->SpeedButton208, desk->SpeedButton3,
                                 desk->SpeedButton4};
        for (int i = 0; i < row.size(); ++i) {
            QToolButton *b = row[i];
            // Needs the caption's advance plus 8 pixels. For example, a caption 92 px wide needs a
            // button at least 100 px wide.
            const int needed = b->fontMetrics().horizontalAdvance(b->text()) + 8;
            QVERIFY2(b->width() >= needed, qPrintable(b->text()));
            QVERIFY2(b->geometry().right() < desk->TabSheet2->width(), qPrintable(b->text()));
            // Each button is checked only against its left neighbour in the list, which is enough
            // when the list follows screen order.
            if (i > 0)
                QVERIFY2(!b->geometry().intersects(row[i - 1]->geometry()), qPrintable(b->text()));
        }
    }
    void init()
    {
        // The folder and its Items subfolder exist before the desk opens, because the first show
        // writes the options file there.
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir(folder->path()).mkpath("Items"));
        setProgramFolder(folder->path());
        setWorkstationId("desk-A");
        tdb = std::make_unique<TestDatabase>();
        // Created before the desk, so boxes raised while the desk opens are also counted.
        spy = std::make_unique<MessageSpy>(true);
        seed::session(conn(), kDoctor);
        // visitA's total is 645.00: 2 × 12.25 + 150.50 + 50 + 300 + 20 × 1 = 545.00 of lines, plus
        // the 100 fee.
        seed::patient(conn(), "1001", QStringLiteral("สมชาย"), QStringLiteral("ใจดี"), 45);
        visitA = seed::visit(conn(), "1001", kDoctor, 1, 100);
        seed::line(conn(), visitA, 1, 2, 12.25, 5, QStringLiteral("พาราเซตามอล"), QStringLiteral("ครั้งละ 1 เม็ด"));
        seed::line(conn(), visitA, 0, 1, 150.50, 100, QStringLiteral("ตรวจเลือด"));
        seed::line(conn(), visitA, 1, 1, 50, 20, QStringLiteral("ยาแก้ไอ"));
        seed::line(conn(), visitA, 2, 1, 300, 0, QStringLiteral("ทำแผล"));
        seed::line(conn(), visitA, 1, 20, 1, 0, QStringLiteral("วิตามินซี"));
        seed::patient(conn(), "1002", QStringLiteral("สมหญิง"), QStringLiteral("รักดี"), 0, QStringLiteral("นาง"));
        visitB = seed::visit(conn(), "1002", kDoctor, 1, 200);
        seed::line(conn(), visitB, 0, 1, 100, 0, QStringLiteral("CBC"));
        // Queue position 1 for patient 1001 and 2 for patient 1002, so the desk starts on visitA
        // and the "down" command moves it to visitB.
        seed::queue(conn(), "1001", 1, kDoctor);
        seed::queue(conn(), "1002", 2, kDoctor);
        desk = openDesk(conn());
        QVERIFY(QTest::qWaitForWindowActive(desk.get()));
    }
    void cleanup()
    {
        // Torn down in reverse: the desk before the spy and the database. The program folder and
        // workstation id are cleared before the temporary folder is deleted.
        desk.reset();
        spy.reset();
        tdb.reset();
        setProgramFolder(QString());
        setWorkstationId(QString());
        folder.reset();
    }

    void firstShowWritesTheLabelOptions()
    {
        // After init's first show the file holds two ticked lines, and cb1 and cb2 match them.
        QCOMPARE(optionsBytes(), QByteArray("1\r\n1\r\n"));
        QVERIFY(desk->cb1->isChecked() && desk->cb2->isChecked());
        // A later show reads what the file says.
        desk->hide();
        QFile f(optionsFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // With the desk hidden, the file is rewritten as "0" then "1". The next show must uncheck
        // cb1, which shows that every show reads the file again.
        f.write("0\r\n1\r\n");
        f.close();
        desk->show();
        QVERIFY(!desk->cb1->isChecked());
        QVERIFY(desk->cb2->isChecked());
    }

    // An empty queue prints nothing, not a blank form: the cashier is told.
    void emptyQueuePrintsNothing_data()
    {
        QTest::addColumn<QStringList>("commands");
        // Each row is a single command run against a desk opened on an empty queue.
        QTest::newRow("receipt options") << QStringList{"receipt"};
        QTest::newRow("receipt printed") << QStringList{"print"};
        QTest::newRow("labels") << QStringList{"labels"};
        QTest::newRow("prescription") << QStringList{"prescription"};
        QTest::newRow("OPD card") << QStringList{"opd"};
    }
    void emptyQueuePrintsNothing()
    {
        QFETCH(QStringList, commands);
        // The desk is closed before the queue rows are deleted and then opened afresh, so the new
        // desk opens on a queue that is already empty.
        desk.reset();
        conn().exec("delete from patience2");
        desk = openDesk(conn());
        for (const QString &c : commands)
            run(desk.get(), c);
        // The whole list is compared, so the one message must come exactly once.
        QCOMPARE(spy->texts(), QStringList{QStringLiteral("ไม่มีคนไข้ที่รอรับยา")});
        QVERIFY(!desk->Panel89->isVisible());
        CashierLayouts &l = desk->layouts();
        // No layout of the desk may hold a preview, whichever command was run.
        for (report::Report *r : std::initializer_list<report::Report *>{
                 &l.aForm312, &l.BillA5Form, &l.BillA5Form_2, &l.BillA5Form_3, &l.BillA5Form_4, &l.aForm313,
                 &l.aOPDCardForm, &l.aForm322})
            QVERIFY(!r->lastPreview());
    }

    void receiptLayouts_data()
    {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("element");     // an element of that layout
        QTest::addColumn<QStringList>("printed");  // its texts
        QTest::newRow("A4, drugs itemised")
            << QStringList{"receipt", "tick ChReceipt1", "print"} << "aForm312" << "L22"
            << QStringList{"พาราเซตามอล", "ยาแก้ไอ", "วิตามินซี"};
        QTest::newRow("A4, percent discount as booked")
            << QStringList{"discount 12.5", "percent", "receipt", "print"} << "aForm312" << "LDiscount"
            << QStringList{"80.63"};
        QTest::newRow("A5 portrait receipt") << QStringList{"receipt", "option rbA5", "print"} << "BillA5Form"
                                             << "price1" << QStringList{"94.50"};
        QTest::newRow("A5 landscape receipt") << QStringList{"receipt", "option rbA5_3", "print"} << "BillA5Form_3"
                                              << "lbCusName" << QStringList{"นายสมชาย ใจดี"};
        QTest::newRow("A5 portrait statement")
            << QStringList{"receipt", "option rbA5_2", "print"} << "BillA5Form_2" << "price4" << QStringList{"100.00"};
        QTest::newRow("A5 landscape statement of the second patient")
            << QStringList{"down", "receipt", "option rbA5_4", "print"} << "BillA5Form_4" << "lbCusName"
            << QStringList{"นางสมหญิง รักดี"};
    }
    void receiptLayouts()
    {
        QFETCH(QStringList, commands);
        QFETCH(QString, layout);
        QFETCH(QString, element);
        QFETCH(QStringList, printed);
        for (const QString &c : commands)
            run(desk.get(), c);
        CashierLayouts &l = desk->layouts();
        const QHash<QString, report::Report *> byName{
            {"aForm312", &l.aForm312},         {"BillA5Form", &l.BillA5Form},
            {"BillA5Form_2", &l.BillA5Form_2}, {"BillA5Form_3", &l.BillA5Form_3},
            {"BillA5Form_4", &l.BillA5Form_4}};
        report::Report *r = byName.value(layout);
        // The chosen layout must have a preview, and its element must carry exactly the expected
        // texts.
        QVERIFY(r->lastPreview());
        QCOMPARE(textsOf(r->lastPreview()->pages(), element), printed);
        QVERIFY(!desk->Panel89->isVisible());
        // Only the chosen layout was previewed.
        for (auto it = byName.begin(); it != byName.end(); ++it)
            if (it.value() != r)
                QVERIFY(!it.value()->lastPreview());
        // A successful print raises no box.
        QVERIFY(spy->texts().isEmpty());
        // Closing the preview keeps it from staying open after the test.
        r->lastPreview()->close();
    }

    // Every receipt and statement prints the total, the discount and the net
    // the payment books, payer rule included: total - discount = net on the
    // paper, whatever discount was typed.
    void receiptsAgreeWithTheBooking_data()
    {
        QTest::addColumn<QVariant>("credit");
        QTest::addColumn<QStringList>("commands");   // before the cash
        // With smallBill, visitA's lines are deleted and its fee set to 10, so the bill is 10.00
        // in all.
        QTest::addColumn<bool>("smallBill");         // the fee alone, 10.00
        QTest::newRow("cash") << QVariant(1) << QStringList{} << false;
        QTest::newRow("cash, 10 baht") << QVariant(1) << QStringList{"discount 10"} << false;
        QTest::newRow("cash, 12.5 %") << QVariant(1) << QStringList{"percent", "discount 12.5"} << false;
        QTest::newRow("social security") << QVariant(2) << QStringList{} << false;
        QTest::newRow("social security, a discount typed") << QVariant(2) << QStringList{"discount 10"} << false;
        QTest::newRow("30 baht") << QVariant(3) << QStringList{} << false;
        QTest::newRow("30 baht, a percent typed") << QVariant(3) << QStringList{"percent", "discount 5"} << false;
        QTest::newRow("30 baht on a bill under 30") << QVariant(3) << QStringList{} << true;
        QTest::newRow("credit card, 5 %") << QVariant(4) << QStringList{"percent", "discount 5"} << false;
        // A NULL CREDIT checks the case where no payer is recorded.
        QTest::newRow("no payer recorded") << QVariant() << QStringList{"discount 0.45"} << false;
    }
    void receiptsAgreeWithTheBooking()
    {
        QFETCH(QVariant, credit);
        QFETCH(QStringList, commands);
        QFETCH(bool, smallBill);
        // CREDIT is set before the bill is opened, so the desk reads the payer along with the
        // bill.
        conn().exec("update treat set CREDIT = :c where TREATID = :t", {{":c", credit}, {":t", visitA}});
        if (smallBill) {
            conn().exec("delete from sell where TREATID = :t", {{":t", visitA}});
            conn().exec("update treat set TOTAL2 = 10 where TREATID = :t", {{":t", visitA}});
        }
        // Opens the current queue row's bill as a double-click on the queue grid does.
        desk->DBGrid5DblClick();
        // Typed adjustments come first, then PageDown, cash of 1000 and Enter to settle. A
        // non-empty LaChange shows that change was worked out.
        for (const QString &c : commands + QStringList{"pgdn", "cash 1000", "enter"})
            run(desk.get(), c);
        QVERIFY(!desk->LaChange->text().isEmpty());

        struct Printed { QString layout, total, discount, net; };
        QList<Printed> printed;
        CashierLayouts &l = desk->layouts();
        // Each receipt option with its layout and the element names of total, discount and net.
        // The four A5 layouts share price5 to price7.
        const struct { const char *option; report::Report *report; const char *total, *discount, *net; } layouts[] = {
            {"rbA4", &l.aForm312, "LTotal", "LDiscount", "LTotalNet"},
            {"rbA5", &l.BillA5Form, "price5", "price6", "price7"},
            {"rbA5_3", &l.BillA5Form_3, "price5", "price6", "price7"},
            {"rbA5_2", &l.BillA5Form_2, "price5", "price6", "price7"},
            {"rbA5_4", &l.BillA5Form_4, "price5", "price6", "price7"},
        };
        for (const auto &layout : layouts) {
            // Each layout is printed through the options panel, as the cashier would, and its
            // preview is closed before the next one.
            for (const QString &c : {QStringLiteral("receipt"), QStringLiteral("option %1").arg(layout.option),
                                     QStringLiteral("print")})
                run(desk.get(), c);
            QVERIFY2(layout.report->lastPreview(), layout.option);
            const report::ReportPages pages = layout.report->lastPreview()->pages();
            const QStringList total = textsOf(pages, layout.total), discount = textsOf(pages, layout.discount),
                              net = textsOf(pages, layout.net);
            // Each figure must appear exactly once on the paper.
            QCOMPARE(total.size(), 1);
            QCOMPARE(discount.size(), 1);
            QCOMPARE(net.size(), 1);
            printed.append({layout.option, total.at(0), discount.at(0), net.at(0)});
            layout.report->lastPreview()->close();
        }

        // Payment comes after all five prints. The booked row is read afterwards and compared with
        // what was printed.
        run(desk.get(), "paid");
        QVERIFY(spy->texts().isEmpty());
        QSqlQuery booked = conn().run("select s.DISCOUNT, s.NET, t.DISCOUNT from sell_person s "
                                      "join treat t on t.TREATID = s.TREATID where s.TREATID = :t",
                                      {{":t", visitA}});
        QVERIFY(booked.next());
        // Amounts become whole satang, so sums and comparisons are exact. The discount booked in
        // sell_person must equal treat's DISCOUNT.
        const qint64 discount = satangFromValue(booked.value(0)), net = satangFromValue(booked.value(1));
        QCOMPARE(satangFromValue(booked.value(2)), discount);
        const auto money = [](qint64 satang) { return formatSatang(satang, AmountFormat::Money); };
        for (const Printed &p : printed) {
            const QString where = p.layout + ": " + p.total + " / " + p.discount + " / " + p.net;
            // The paper must subtract exactly, match the booked discount and net, and show their
            // sum as the total. For example, a booked discount of 10.00 and net of 635.00 require
            // a printed total of 645.00.
            QVERIFY2(satangFromText(p.total) - satangFromText(p.discount) == satangFromText(p.net), qPrintable(where));
            QVERIFY2(p.discount == money(discount), qPrintable(where));
            QVERIFY2(p.net == money(net), qPrintable(where));
            QVERIFY2(p.total == money(discount + net), qPrintable(where));
        }
    }

    // Another desk changes the visit after this desk opened the bill: the
    // printout prints nothing, the bill reloads and the cashier is told; the
    // next print prints the visit as it stands.
    void printAfterAnotherDeskChangedTheBill_data()
    {
        QTest::addColumn<QStringList>("opening");   // commands before the change
        QTest::addColumn<QString>("print");
        QTest::addColumn<QString>("change");        // of the other desk
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QStringList>("printed");   // its texts on the next print
        QTest::addColumn<QString>("net");           // of the bill reloaded
        QTest::addColumn<QStringList>("again");     // the next print, when not `print` alone
        // The two drugs left after the 50.00 cough syrup line is deleted.
        const QStringList twoDrugs{QStringLiteral("พาราเซตามอล"), QStringLiteral("วิตามินซี")};
        QTest::newRow("A4 receipt, a line removed")
            << QStringList{"receipt", "tick ChReceipt1"} << "print" << "line" << "aForm312" << "LTotal"
            << QStringList{"595.00"} << "595.00" << QStringList{};
        QTest::newRow("A4 receipt, the fee changed")
            << QStringList{"receipt"} << "print" << "fee" << "aForm312" << "L25" << QStringList{"500.00"}
            << "1,045.00" << QStringList{};
        QTest::newRow("A5 receipt, the discount changed")
            << QStringList{"receipt", "option rbA5"} << "print" << "discount" << "BillA5Form" << "price7"
            << QStringList{"600.00"} << "600.00" << QStringList{};
        QTest::newRow("A5 landscape receipt, a line removed")
            << QStringList{"receipt", "option rbA5_3"} << "print" << "line" << "BillA5Form_3" << "price1"
            << QStringList{"44.50"} << "595.00" << QStringList{};
        QTest::newRow("A5 statement, the payer changed")
            << QStringList{"receipt", "option rbA5_2"} << "print" << "payer" << "BillA5Form_2" << "price7"
            << QStringList{"30.00"} << "30.00" << QStringList{};
        QTest::newRow("A5 landscape statement, the fee changed")
            << QStringList{"receipt", "option rbA5_4"} << "print" << "fee" << "BillA5Form_4" << "price4"
            << QStringList{"500.00"} << "1,045.00" << QStringList{};
        QTest::newRow("labels, a line removed")
            << QStringList{"labels"} << "printLabels" << "line" << "aForm322" << "QRDBText1"
            << QStringList{QStringLiteral("พาราเซตามอล (2 เม็ด)"), QStringLiteral("วิตามินซี (20 เม็ด)")}
            << "595.00" << QStringList{};
        QTest::newRow("labels started after a line was removed")
            << QStringList{} << "labels" << "line" << "aForm322" << "QRDBText1"
            << QStringList{QStringLiteral("พาราเซตามอล (2 เม็ด)"), QStringLiteral("วิตามินซี (20 เม็ด)")}
            << "595.00" << QStringList{"labels", "printLabels"};
        QTest::newRow("prescription, a line removed")
            << QStringList{} << "prescription" << "line" << "aForm313" << "QRDBText1" << twoDrugs << "595.00"
            << QStringList{};
        QTest::newRow("prescription, the fee changed")
            << QStringList{} << "prescription" << "fee" << "aForm313" << "QRDBText1"
            << QStringList{QStringLiteral("พาราเซตามอล"), QStringLiteral("ยาแก้ไอ"), QStringLiteral("วิตามินซี")}
            << "1,045.00" << QStringList{};
        QTest::newRow("OPD card, a line removed")
            << QStringList{} << "opd" << "line" << "aOPDCardForm" << "rmmD"
            << QStringList{QStringLiteral("พาราเซตามอล\nวิตามินซี")} << "595.00"
            << QStringList{};
    }
    void printAfterAnotherDeskChangedTheBill()
    {
        QFETCH(QStringList, opening);
        QFETCH(QString, print);
        QFETCH(QString, change);
        QFETCH(QString, layout);
        QFETCH(QString, element);
        QFETCH(QStringList, printed);
        QFETCH(QString, net);
        QFETCH(QStringList, again);
        // Most rows repeat their own print command as the next print.
        if (again.isEmpty())
            again << print;
        CashierLayouts &l = desk->layouts();
        const QHash<QString, report::Report *> byName{
            {"aForm312", &l.aForm312},         {"BillA5Form", &l.BillA5Form},
            {"BillA5Form_2", &l.BillA5Form_2}, {"BillA5Form_3", &l.BillA5Form_3},
            {"BillA5Form_4", &l.BillA5Form_4}, {"aForm322", &l.aForm322},
            {"aForm313", &l.aForm313},         {"aOPDCardForm", &l.aOPDCardForm}};
        // Every layout name a data row may use is mapped, so the QVERIFY fails only on a misnamed
        // row.
        report::Report *r = byName.value(layout);
        QVERIFY(r);
        for (const QString &c : opening)
            run(desk.get(), c);

        // A second connection plays the other desk. Its change is made after this desk ran the
        // opening commands.
        std::unique_ptr<db::Connection> other = tdb->newConnection();
        const db::Params visit{{":t", visitA}};
        if (change == "line")
            other->exec("delete from sell where TREATID = :t and NAME = :n",
                        {{":t", visitA}, {":n", QStringLiteral("ยาแก้ไอ")}});
        else if (change == "fee")
            other->exec("update treat set TOTAL2 = 500 where TREATID = :t", visit);
        else if (change == "discount")
            other->exec("update treat set DISCOUNT = 45 where TREATID = :t", visit);
        else if (change == "payer")
            other->exec("update treat set CREDIT = 3 where TREATID = :t", visit);

        run(desk.get(), print);
        // The refused print must leave this layout without a preview.
        QVERIFY(!r->lastPreview());
        QCOMPARE(spy->texts(), QStringList{kBillChangedMessage});
        // The bill reloads on the same visit, with the net that the other desk's change gives.
        QCOMPARE(desk->billNumber(), QStringLiteral("1001"));
        QCOMPARE(desk->LaNet->text(), net);

        for (const QString &c : again)
            run(desk.get(), c);
        // The next print must show the visit as it now stands in the database, without a second
        // box.
        QVERIFY(r->lastPreview());
        QCOMPARE(textsOf(r->lastPreview()->pages(), element), printed);
        QCOMPARE(spy->texts().size(), 1);
        r->lastPreview()->close();
    }

    void receiptOptionsPanel()
    {
        run(desk.get(), "receipt");
        // The panel opens with A4 and the logo box checked.
        QVERIFY(desk->Panel89->isVisible());
        shot("receipt-options");
        QVERIFY(desk->rbA4->isChecked());
        QVERIFY(desk->cbShowLogo->isChecked());
        run(desk.get(), "cancelReceipt");
        QVERIFY(!desk->Panel89->isVisible());
        // Cancelling hides the panel and previews nothing.
        QVERIFY(!desk->layouts().aForm312.lastPreview());
        // A discount the net refused is not what prints: the one that netted is.
        run(desk.get(), "discount 10");
        // setText puts in a value that cannot be read as a number, without the typing path. The
        // print must carry the 10.00 that last netted.
        desk->EdDiscount->setText(QStringLiteral("1..2"));
        run(desk.get(), "receipt");
        run(desk.get(), "print");
        QVERIFY(desk->layouts().aForm312.lastPreview());
        QCOMPARE(textsOf(desk->layouts().aForm312.lastPreview()->pages(), "LDiscount"), QStringList{"10.00"});
        desk->layouts().aForm312.lastPreview()->close();
    }

    // The receipt options and the label list by keys: Space on the button
    // opens the panel with the keys in it (on the paper chosen, in the
    // list), so a second Space no longer presses the covered button; its
    // print or cancel gives them back to the button.
    void printPanelsByKeys_data()
    {
        // The panel each row opens by keys.
        QTest::addColumn<QString>("panel");
        // The paper is checked before the panel opens, so the focus must land on that radio
        // button.
        QTest::addColumn<QString>("paper");   // the paper chosen before
        QTest::addColumn<QString>("closing");
        QTest::newRow("receipt options, cancel") << "receipt" << "rbA4" << "Button63";
        QTest::newRow("receipt options, A5 chosen, print") << "receipt" << "rbA5_3" << "Button62";
        QTest::newRow("labels, cancel") << "labels" << QString() << "SpeedButton171";
    }
    void printPanelsByKeys()
    {
        QFETCH(QString, panel);
        QFETCH(QString, paper);
        QFETCH(QString, closing);
        const bool receipt = panel == "receipt";
        if (!paper.isEmpty())
            desk->findChild<QRadioButton *>(paper)->setChecked(true);
        // The receipt opener is SpeedButton3 when it is visible, otherwise SpeedButton23.
        QToolButton *opener = receipt ? (desk->SpeedButton3->isVisible() ? desk->SpeedButton3 : desk->SpeedButton23)
                                      : desk->SpeedButton22;
        QWidget *shown = receipt ? desk->Panel89 : desk->Panel38;
        // The cast gives both branches of the conditional a common pointer type.
        QWidget *first = receipt ? static_cast<QWidget *>(desk->findChild<QRadioButton *>(paper)) : desk->DBGridLabel;
        opener->setFocus();
        // Space on the opener must show the panel and move focus to its first widget.
        QTest::keyClick(opener, Qt::Key_Space);
        QVERIFY(shown->isVisible());
        QCOMPARE(QApplication::focusWidget(), first);
        // A second Space lands on that widget, not the opener behind the panel, so the panel stays
        // shown.
        QTest::keyClick(first, Qt::Key_Space);
        QVERIFY(shown->isVisible());

        auto *close = desk->findChild<QAbstractButton *>(closing);
        close->setFocus();
        // Closing by Space must hide the panel and hand focus back to the opener.
        QTest::keyClick(close, Qt::Key_Space);
        QVERIFY(!shown->isVisible());
        QCOMPARE(desk->focusWidget(), opener);
        // Only aForm312's preview is closed here, and only if the row printed one.
        if (report::PreviewWindow *p = desk->layouts().aForm312.lastPreview())
            p->close();
    }

    void labelPanel()
    {
        run(desk.get(), "labels");
        QVERIFY(desk->Panel38->isVisible());
        // The three drug lines of visitA become three rows, all marked to print. The boxes show
        // the first row's name and first usage line.
        QCOMPARE(desk->QLabelList->recordCount(), 3);
        QCOMPARE(marks(), QStringList(3, kPrintMark));
        QCOMPARE(desk->La08->text(), QStringLiteral("พาราเซตามอล"));
        QCOMPARE(desk->La04->text(), QStringLiteral("ครั้งละ 1 เม็ด"));
        shot("labels");

        // The second label left out; the toggle keeps the row.
        run(desk.get(), "toggle 1");
        QCOMPARE(marks(), (QStringList{kPrintMark, kNoPrintMark, kPrintMark}));
        QCOMPARE(desk->La08->text(), QStringLiteral("ยาแก้ไอ"));
        // The third label's usage line edited and saved.
        run(desk.get(), "select 2");
        QCOMPARE(desk->La08->text(), QStringLiteral("วิตามินซี"));
        run(desk.get(), "use1 วันละ 1 เม็ด หลังอาหารเช้า");
        // The save writes the edited first usage line into the third row, and that row stays
        // current.
        run(desk.get(), "save");
        QCOMPARE(labels::list(conn()).at(2).uses[0], QStringLiteral("วันละ 1 เม็ด หลังอาหารเช้า"));
        QCOMPARE(desk->La08->text(), QStringLiteral("วิตามินซี"));
        // A text the columns cannot hold: the message, nothing saved.
        run(desk.get(), "name วิตามิน 漢");
        run(desk.get(), "save");
        QCOMPARE(spy->shown().size(), 1);
        QVERIFY(spy->shown().at(0).text.contains(QStringLiteral("ชื่อยา")));
        QCOMPARE(labels::list(conn()).at(2).name, QStringLiteral("วิตามินซี"));
        spy->clear();

        // The practice box changed by keyboard prints but is not stored; by
        // mouse it is stored.
        run(desk.get(), "key cb1");
        QVERIFY(!desk->cb1->isChecked());
        QCOMPARE(optionsBytes(), QByteArray("1\r\n1\r\n"));
        run(desk.get(), "font RD2");
        run(desk.get(), "printLabels");
        QVERIFY(!desk->Panel38->isVisible());
        report::PreviewWindow *p = desk->layouts().aForm322.lastPreview();
        QVERIFY(p);
        // One page per label still marked: three rows minus the one left out makes two pages.
        QCOMPARE(p->pages().pageCount, 2);
        QCOMPARE(textsOf(p->pages(), "QRDBText1"),
                 (QStringList{QStringLiteral("พาราเซตามอล (2 เม็ด)"), QStringLiteral("วิตามินซี (20 เม็ด)")}));
        QVERIFY(p->pages().itemsOf("La1").empty());
        QCOMPARE(textsOf(p->pages(), "La8").value(0), QStringLiteral("ชื่อ  นายสมชาย   ใจดี"));
        // The second printed label carries the usage line saved above, padded with trailing
        // spaces.
        QCOMPARE(textsOf(p->pages(), "QRExpr1").value(1), QStringLiteral("วันละ 1 เม็ด หลังอาหารเช้า     "));
        p->close();
        // The key change checks cb1 again, still unstored. The mouse click then unchecks it and
        // writes "0" then "1".
        run(desk.get(), "key cb1");
        run(desk.get(), "mouse cb1");
        QVERIFY(!desk->cb1->isChecked());
        QCOMPARE(optionsBytes(), QByteArray("0\r\n1\r\n"));
        // The list stays after printing, until a cancel.
        QCOMPARE(labels::list(conn()).size(), 3);
        run(desk.get(), "labels");
        run(desk.get(), "cancelLabels");
        QVERIFY(!desk->Panel38->isVisible());
        QCOMPARE(labels::list(conn()).size(), 0);
        QVERIFY(spy->texts().isEmpty());
    }

    // Enter (either key) and Space on the focused label grid toggle the
    // current label as a double-click does, and keep the row.
    void labelMarkToggledByKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void labelMarkToggledByKeys()
    {
        QFETCH(int, key);
        run(desk.get(), "labels");
        desk->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(desk.get()));
        // The focus reaches the label grid only after the window is active, so the comparison is
        // retried until it does.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(desk->DBGridLabel));
        // Down makes row 1 current. Every key below acts on that row.
        QTest::keyClick(desk->DBGridLabel, Qt::Key_Down);
        // Reads the marks the grid shows in column 0, so the screen is checked against the
        // database.
        const auto shownMarks = [this] {
            QStringList out;
            for (int row = 0; row < desk->DBGridLabel->model()->rowCount(); ++row)
                out << desk->DBGridLabel->model()->index(row, 0).data().toString();
            return out;
        };
        // The first key marks row 1 no-print and the second marks it to print again. The current
        // row and La08 stay on row 1 each time.
        for (const QStringList &expected : {QStringList{kPrintMark, kNoPrintMark, kPrintMark},
                                            QStringList{kPrintMark, kPrintMark, kPrintMark}}) {
            QTest::keyClick(desk->DBGridLabel, Qt::Key(key));
            QCOMPARE(marks(), expected);
            QCOMPARE(shownMarks(), expected);
            QCOMPARE(desk->DBGridLabel->currentIndex().row(), 1);
            QCOMPARE(desk->La08->text(), QStringLiteral("ยาแก้ไอ"));
        }
        QVERIFY(desk->Panel38->isVisible());
        QVERIFY(spy->texts().isEmpty());
    }

    // A label's name or usage line pasted longer than its column stays whole
    // in its box; the save refuses it naming the box and writes nothing.
    void overlongPasteRefused_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("message");
        // One character over the drug name's 200-character limit.
        QTest::newRow("drug name") << "La08" << 201 << "ชื่อยา ยาวเกินไป (ไม่เกิน 200 ตัวอักษร)";
        QTest::newRow("first usage line") << "La04" << 51 << "วิธีใช้ บรรทัดที่ 1 ยาวเกินไป (ไม่เกิน 50 ตัวอักษร)";
        // La07 holds the fourth usage line, checked as uses[3].
        QTest::newRow("last usage line") << "La07" << 51 << "วิธีใช้ บรรทัดที่ 4 ยาวเกินไป (ไม่เกิน 50 ตัวอักษร)";
    }
    void overlongPasteRefused()
    {
        QFETCH(QString, box);
        QFETCH(int, length);
        QFETCH(QString, message);
        run(desk.get(), "labels");
        // Name, first and last usage line of every row. These are the fields this test may change.
        const auto rows = [this] {
            QStringList out;
            for (const labels::LabelRow &r : labels::list(conn()))
                out << r.name + QLatin1Char('|') + r.uses[0] + QLatin1Char('|') + r.uses[3];
            return out;
        };
        const QStringList before = rows();
        QLineEdit *e = desk->findChild<QLineEdit *>(box);
        // A string of the given length, pasted through the clipboard instead of typed.
        const QString pasted(length, QChar(u'ก'));
        QApplication::clipboard()->setText(pasted);
        e->selectAll();
        e->paste();
        run(desk.get(), "save");
        // Exactly this one message. The box must keep the whole pasted text, and no row may
        // change.
        QCOMPARE(spy->texts(), QStringList{message});
        QCOMPARE(e->text(), pasted);
        QCOMPARE(rows(), before);
    }

    void labelsOfAVisitWithoutDrugs()
    {
        run(desk.get(), "labels");
        // visitA fills the list with three rows first.
        QCOMPARE(labels::list(conn()).size(), 3);
        run(desk.get(), "down");
        run(desk.get(), "labels");
        // visitB has no drug line, so asking for labels brings the no-drug message once, keeps the
        // panel hidden and empties the list left by visitA.
        QCOMPARE(spy->texts(), QStringList{QStringLiteral("ไม่มีข้อมูลยา")});
        QVERIFY(!desk->Panel38->isVisible());
        QCOMPARE(labels::list(conn()).size(), 0);
    }

    void twoDesksKeepTheirOwnLabels()
    {
        std::unique_ptr<db::Connection> other = tdb->newConnection();
        run(desk.get(), "labels");
        // The workstation id is switched before desk B opens and acts, and switched back before
        // desk A reads and prints, so each desk acts under its own id.
        setWorkstationId("desk-B");
        auto deskB = openDesk(*other);
        // The drug line is added to visitB after desk B opened, and desk B's list then shows it as
        // one row.
        seed::line(conn(), visitB, 1, 5, 10, 0, QStringLiteral("ยาของบี"));
        run(deskB.get(), "down");
        run(deskB.get(), "labels");
        QCOMPARE(deskB->QLabelList->recordCount(), 1);
        run(deskB.get(), "toggle 0");
        run(deskB.get(), "cancelLabels");
        setWorkstationId("desk-A");
        // Desk B's toggle and cancel leave desk A's three rows marked to print.
        QCOMPARE(marks(), QStringList(3, kPrintMark));
        run(desk.get(), "printLabels");
        // All three rows marked to print give three pages.
        QCOMPARE(desk->layouts().aForm322.lastPreview()->pages().pageCount, 3);
    }

    void appointmentCard()
    {
        QList<QPair<AppointmentCard, bool>> printed;
        // The link records each card and whether it was asked for as a label, in place of
        // printing.
        desk->links.printAppointmentCard = [&printed](const AppointmentCard &c, bool label) {
            printed.append({c, label});
        };
        // Yesterday's does not count; today's is the coming one.
        seed::appointment(conn(), "1001", QDate::currentDate().addDays(-1), "08:00:00", "08:30:00");
        seed::appointment(conn(), "1001", QDate::currentDate().addDays(3), "08:00:00", "08:30:00");
        seed::appointment(conn(), "1001", QDate::currentDate(), "13:05:00", "14:00:00");
        // Only today's appointment gets the procedure and the doctor.
        conn().exec("update appointment set PROCEDURE_ = :p, DOCTORNAME = :d where APPOINTMENTDATE = CURDATE()",
                    {{":p", QStringLiteral("เจาะเลือด\nงดอาหาร")}, {":d", kDoctor}});
        desk->DBGrid5DblClick();
        // The first click prints as a label. After rb2 the second click prints a full page.
        desk->SpeedButton2->click();
        desk->rb2->click();
        desk->SpeedButton2->click();
        QCOMPARE(printed.size(), 2);
        QVERIFY(printed.at(0).second);
        QVERIFY(!printed.at(1).second);
        // The card chosen is today's, not yesterday's and not the one three days ahead.
        const AppointmentCard &c = printed.at(0).first;
        QCOMPARE(c.number, QStringLiteral("1001"));
        QCOMPARE(c.name, QStringLiteral("นาย สมชาย ใจดี"));
        QCOMPARE(c.doctor, kDoctor);
        QCOMPARE(c.dateText, longDateText(QDate::currentDate()));
        QCOMPARE(appointmentSpan(c.begin, c.end), QStringLiteral("13:05  ถึง  14:00"));
        QCOMPARE(c.details, QStringLiteral("เจาะเลือด\nงดอาหาร"));
        // The second patient has none: nothing happens.
        run(desk.get(), "down");
        desk->SpeedButton2->click();
        QCOMPARE(printed.size(), 2);
        QVERIFY(spy->texts().isEmpty());
    }

    void appointmentCardOnTheSlips()
    {
        // Wired as the program wires it: the doctor's two slips.
        desk->links.printAppointmentCard = [](const AppointmentCard &c, bool label) {
            // The card's fields are passed to the slip in order, with a fixed practice profile.
            const AppointmentSlip slip{c.number, c.name, c.doctor, c.dateText, c.begin, c.end, c.details};
            printAppointmentSlip(label ? SlipSize::Label : SlipSize::FullPage,
                                 session::PracticeProfile{QStringLiteral("คลินิกหมอใจดี"),
                                                          QStringLiteral("Jaidee Clinic"), QStringLiteral("ที่อยู่"),
                                                          QStringLiteral("02-123-4567"), QStringLiteral("08:00-20:00")},
                                 slip, report::Paper::A4, QString(), nullptr);
        };
        seed::appointment(conn(), "1001", QDate::currentDate().addDays(2), "09:30:00", "10:00:00");
        // The statement has no WHERE clause, so it sets the doctor on every appointment row; the
        // only row is the one just seeded.
        conn().exec("update appointment set DOCTORNAME = :d", {{":d", kDoctor}});
        desk->DBGrid5DblClick();
        desk->SpeedButton2->click();
        // The default choice prints the label slip, whose preview is read from
        // appointmentSlipLabel.
        report::PreviewWindow *label = appointmentSlipLabel().lastPreview();
        QVERIFY(label);
        QCOMPARE(textsOf(label->pages(), "La9"), QStringList{"1001"});
        QCOMPARE(textsOf(label->pages(), "La5"), QStringList{QStringLiteral("นาย สมชาย ใจดี")});
        QCOMPARE(textsOf(label->pages(), "La11"), QStringList{longDateText(QDate::currentDate().addDays(2))});
        QCOMPARE(textsOf(label->pages(), "La7"), QStringList{QStringLiteral("09:30  ถึง  10:00")});
        // La07 is not placed on the label; it is on the full page, checked below.
        QVERIFY(label->pages().itemsOf("La07").empty());
        label->close();
        desk->rb2->click();
        desk->SpeedButton2->click();
        report::PreviewWindow *page = appointmentSlipPage().lastPreview();
        QVERIFY(page);
        QCOMPARE(textsOf(page->pages(), "La06"), QStringList{QStringLiteral("นาย สมชาย ใจดี")});
        QCOMPARE(textsOf(page->pages(), "La07"), QStringList{kDoctor});
        QCOMPARE(textsOf(page->pages(), "La02"), QStringList{QStringLiteral("Jaidee Clinic")});
        page->close();
    }

    void prescriptionOpdCardAndCertificate()
    {
        desk->SpeedButton71->click();
        report::PreviewWindow *p = desk->layouts().aForm313.lastPreview();
        QVERIFY(p);
        // The prescription lists the three drug lines in seeded order.
        QCOMPARE(textsOf(p->pages(), "QRDBText1"),
                 (QStringList{QStringLiteral("พาราเซตามอล"), QStringLiteral("ยาแก้ไอ"), QStringLiteral("วิตามินซี")}));
        p->close();
        desk->SpeedButton4->click();
        report::PreviewWindow *opd = desk->layouts().aOPDCardForm.lastPreview();
        QVERIFY(opd);
        QCOMPARE(textsOf(opd->pages(), "HN"), QStringList{"1001"});
        // rmmL on the OPD card holds the lab line.
        QCOMPARE(textsOf(opd->pages(), "rmmL"), QStringList{QStringLiteral("ตรวจเลือด")});
        opd->close();

        int opened = 0;
        // Each certificate button must call the link once, two calls in all.
        desk->links.openCertificate = [&opened] { ++opened; };
        desk->SpeedButton208->click();
        desk->SpeedButton5->click();
        QCOMPARE(opened, 2);

        // The second patient has no drug line.
        run(desk.get(), "down");
        // visitB has only a lab line, so the prescription brings the no-drug message.
        desk->SpeedButton71->click();
        QCOMPARE(spy->texts(), QStringList{QStringLiteral("ไม่มีข้อมูลยา")});
    }
};

// The moc include after this macro supplies the meta-object code for the class declared in this
// .cpp.
QTEST_MAIN(TestCashierPrintDesk)
#include "tst_cashierprintdesk.moc"
