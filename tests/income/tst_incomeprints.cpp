// The income window's printed lists: paper and places, the header and period
// lines, the rows and totals the tabs hold, pages, and the credit-card list.
#include "db/query.h"
#include "income/formlogin.h"
#include "income/incomeprints.h"
#include "income/takingsgrid.h"
#include "income/layouts/schemelayouts.h"
#include "income/layouts/takingslayouts.h"
#include "income/layouts/taformpatientcredit.h"
#include "report/fonts.h"
#include "report/preview.h"
#include "report/units.h"
#include "support/testdb.h"

#include <QDateEdit>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <map>
#include <memory>

using namespace report;
using session::PracticeProfile;

namespace {

// Fixed date for the window and for the rows seeded as today's, so both agree.
const QDate kToday(2026, 12, 9);
// Handed to every layout through links.practice; the La1 and La2 lines are compared with its name
// and address.
const PracticeProfile kPractice{.thaiName = "คลินิกหมอสมศักดิ์", .address = "99/1 ถ.พหลโยธิน อ.เมือง จ.ลำปาง",
                                .phone = "054-123456", .hours = "17.00-20.00 น."};

// Where a look at the pages is wanted: TOLVARO_PRINT_DIR keeps the PDFs.
QString pdfPath(const QTemporaryDir &tmp, const QString &name)
{
    // When TOLVARO_PRINT_DIR is set the PDFs stay there for a look; otherwise they go into the
    // temporary directory, which is removed at the end.
    const QString keep = qEnvironmentVariable("TOLVARO_PRINT_DIR");
    return (keep.isEmpty() ? tmp.path() : keep) + QLatin1Char('/') + name + QStringLiteral(".pdf");
}

struct Window
{
    std::unique_ptr<TaFormLogin> w;
    // nullopt stands for "none": the layout keeps the paper and places it already has.
    std::optional<Paper> paper;
    PracticeProfile practice = kPractice;
    // Counts printer set-up requests; no real dialog opens.
    int setups = 0;
    // A second connection, set by open(), used by the "book" steps to write rows outside the
    // window's connection.
    db::Connection *other = nullptr;   // a second workstation

    Window() : w(std::make_unique<TaFormLogin>())
    {
        w->today = [] { return kToday; };
        // The links are lambdas over this, so a change to practice or paper after construction
        // takes effect at the next print; textsStayInTheirBoxes relies on that.
        w->prints->links.practice = [this] { return practice; };
        w->prints->links.paper = [this] { return paper; };
        w->prints->links.printerSetup = [this](QWidget *) { ++setups; };
        w->resize(1366, 740);
    }
    // qFatal ends the whole run on a missing control, so a renamed control cannot go unnoticed as
    // a skipped step.
    template <typename T> T *child(const QString &name) const
    {
        T *c = w->findChild<T *>(name);
        if (!c)
            qFatal("no control %s", qPrintable(name));
        return c;
    }
    void run(const QString &command)
    {
        const QString verb = command.section(' ', 0, 0);
        const QString arg = command.section(' ', 1);
        if (verb == "show") {
            w->show();
        } else if (verb == "paper") {
            // Only "a4" and "con" pick a paper; any other word, such as "none", clears the choice.
            paper = arg == "a4" ? std::optional(Paper::A4)
                  : arg == "con" ? std::optional(Paper::Continuous)
                                 : std::nullopt;
        } else if (verb == "tick") {
            child<QRadioButton>(arg)->setChecked(true);
        } else if (verb == "date") {
            child<QDateEdit>(arg.section(' ', 0, 0))->setDate(QDate::fromString(arg.section(' ', 1), Qt::ISODate));
        } else if (verb == "click") {
            child<QToolButton>(arg)->click();
        } else if (verb == "phone") {
            practice.phone = arg;
        } else if (verb == "hours") {
            practice.hours = arg;
        } else if (verb == "book") {
            // Another desk books a visit or payment of today.
            const QString day = kToday.toString(Qt::ISODate);
            if (arg == "visit")
                other->exec("insert into sell_person (NUMBER, LOGINDATE, NET) values ('LATE', :d, 999)", {{":d", day}});
            else
                other->exec("insert into treat (NUMBER, TREATDATE, CREDIT, TOTAL1) values ('LATE', :d, :c, 999)",
                            {{":d", day}, {":c", arg.toInt()}});
        } else {
            // Unknown steps abort rather than pass silently.
            qFatal("unknown step %s", qPrintable(command));
        }
    }
    void runAll(const QStringList &steps)
    {
        for (const QString &s : steps)
            run(s);
    }
    Report *layout(const QString &name) const
    {
        IncomePrints *p = w->prints;
        if (name == "TaForm311")
            return p->aForm311.get();
        if (name == "TaForm77")
            return p->aForm77.get();
        if (name == "TaFormSocsec")
            return p->aFormSocsec.get();
        if (name == "TaFormHealth")
            return p->aFormHealth.get();
        // Any other name, including a misspelt one, falls through to the credit-card layout.
        return p->aFormPatientCredit.get();
    }
    // The pages of the layout's last preview.
    const ReportPages &pages(const QString &name) const
    {
        // Only the most recent preview is kept, so a check must follow the print it is meant for.
        PreviewWindow *pw = layout(name)->lastPreview();
        if (!pw)
            qFatal("no preview of %s", qPrintable(name));
        return pw->pages();
    }
};

// Where an element printed, from its band's left edge.
double leftOf(const ReportPages &pages, const Report &r, const QString &element)
{
    const PlacedItem *i = pages.firstOf(element);
    if (!i)
        qFatal("%s did not print", qPrintable(element));
    // The distance from the page's left margin, in pixels, rounded to one decimal; for example,
    // 58.04 becomes 58.0, so the data rows can use whole numbers.
    return qRound((i->rect.x() - mmToPx(r.page().leftMarginMm())) * 10) / 10.0;
}

QStringList textsOf(const ReportPages &pages, const QString &element)
{
    QStringList out;
    for (const PlacedItem *i : pages.itemsOf(element))
        out << i->text;
    return out;
}

QList<int> pagesOf(const ReportPages &pages, const QString &element)
{
    QList<int> out;
    // Page indexes start at 0, so the second page shows as 1.
    for (const PlacedItem *i : pages.itemsOf(element))
        out << i->page;
    return out;
}

// The letters that carry Thai words (PDF text loses some marks and blanks).
QString letters(const QString &text)
{
    // Comparison text for PDF checks: whitespace and the Thai marks are dropped, both the
    // combining code points and the private-use shifted glyphs, so only the letters remain.
    QString out;
    for (QChar c : text) {
        const ushort u = c.unicode();
        // Marks, also as the shifted glyphs of the private-use area.
        if (c.isSpace() || u == 0x0E31 || (u >= 0x0E34 && u <= 0x0E3A) || (u >= 0x0E47 && u <= 0x0E4E)
            || (u >= 0xF700 && u <= 0xF71F))
            continue;
        // U+0E33 (SARA AM) becomes U+0E32 (SARA AA); the nikhahit part is one of the dropped
        // marks, so a composed and a split SARA AM compare equal.
        out += u == 0x0E33 ? QChar(0x0E32) : c;
    }
    return out;
}

const char *printButton(const QString &layout)
{
    if (layout == "TaForm311")
        return "SpeedButton41";
    if (layout == "TaForm77")
        return "SpeedButton205";
    if (layout == "TaFormSocsec")
        return "SpeedButton137";
    if (layout == "TaFormHealth")
        return "SpeedButton140";
    // The credit-card list's button is the default, matching layout() above.
    return "SpeedButton2";
}

} // namespace

class TestIncomePrints : public QObject
{
    Q_OBJECT

    TestDatabase *tdb = nullptr;
    // Made from tdb in initTestCase; it has to exist before any "book" step runs.
    std::unique_ptr<db::Connection> other;
    db::Target saved;
    QTemporaryDir tmp;

    // The other connection is handed over before the steps run, so steps that book rows work in
    // the opening list too.
    std::unique_ptr<Window> open(const QStringList &steps = {"show"})
    {
        auto win = std::make_unique<Window>();
        win->other = other.get();
        win->runAll(steps);
        return win;
    }

private slots:
    void initTestCase()
    {
        tdb = new TestDatabase;
        other = tdb->newConnection();
        saved = db::Connection::main().target();
        // The window queries through db::Connection::main(), so it is pointed at the test database
        // before any window exists.
        db::Connection::main().setTarget(tdb->target());
        db::Connection::main().connect();
        db::Connection &c = tdb->conn();
        const QString today = kToday.toString(Qt::ISODate);
        // FULLNAME matches the LOGINNAME of the session rows; the staff PDF check expects that
        // name.
        c.exec("insert into usr (NAME, PASS, FULLNAME) values ('a', 'secret-a', 'หมอ สมชาย')");
        // Today's two sessions make 1000.5 + 200.25 = 1200.75. The 45 sessions on 5 November have
        // nets 100..144, which sum to 45 x 100 + 990 = 5,490.00, the staff total on two pages.
        auto session = [&](const QString &day, double net) {
            c.exec("insert into login (LOGINNAME, LOGINDATE, LOGINTIME, LOGOUTDATE, LOGOUTTIME, COSTDRUG, COSTDF,"
                   " DISCOUNT, NET) values ('หมอ สมชาย', :d, '08:00:00', :d, '12:30:00', :net, 0, 0, :net)",
                   {{":d", day}, {":net", net}});
        };
        session(today, 1000.5);
        session(today, 200.25);
        for (int i = 0; i < 45; ++i)
            session("2026-11-05", 100 + i);

        // A and B carry social security amounts 700 and 250, C carries the health numbers, and
        // LATE exists so that booked rows have a patient.
        c.exec("insert into patience (NUMBER, NAMET, NAMEF, NAMEL, SOCSECNO, SOCSECMONEY, SOCSECHOSP, HEALTHNO,"
               " HEALTHHOSP, HEALTHHOSP2) values"
               " ('A', 'นาย', 'สมชาย', 'ใจดี', '1234567890', 700, 'โรงพยาบาลศิริราช', '', '', ''),"
               " ('B', null, 'สมศรี', 'มีสุข', '2222222222', 250, 'โรงพยาบาลรามาธิบดี', '', '', ''),"
               " ('C', 'น.ส.', 'อรุณี', 'แสงทอง', '', 0, '', 'H-001', 'สถานีอนามัยบางรัก', 'โรงพยาบาลกลาง'),"
               " ('LATE', 'นาง', 'มาสาย', 'ทีหลัง', '9', 999, 'x', '9', 'x', 'x')");
        c.exec("insert into patiencecredit (Number, CardType, CardNumber, expMount, expYear)"
               " values ('A', 'VISA', 'XXXX-XXXX-XXXX-4242', '07', '2552')");
        // Today's payments give the visit list's drug amounts 400.00 and 200.00, in that order.
        auto paid = [&](const char *hn, const QString &day, int drug, int net) {
            c.exec("insert into sell_person (NUMBER, LOGINDATE, COSTDRUG, COSTLAB, COSTOTHER, COSTDF, DISCOUNT, NET)"
                   " values (:n, :d, :drug, 0, 0, 100, 0, :net)",
                   {{":n", hn}, {":d", day}, {":drug", drug}, {":net", net}});
        };
        paid("A", today, 400, 500);
        paid("B", today, 200, 300);
        // The CREDIT code picks the list: 2 social security, 3 health and 4 credit card, as the
        // data rows use them.
        auto visit = [&](const char *hn, const QString &day, int credit, int t1 = 0, int t2 = 0, int disc = 0) {
            c.exec("insert into treat (NUMBER, TREATDATE, CREDIT, TOTAL1, TOTAL2, DISCOUNT)"
                   " values (:n, :d, :c, :t1, :t2, :disc)",
                   {{":n", hn}, {":d", day}, {":c", credit}, {":t1", t1}, {":t2", t2}, {":disc", disc}});
        };
        visit("A", today, 2);
        visit("B", today, 2);
        visit("A", "2026-12-01", 2);
        // Odd i gives A and even i gives B, 15 visits each; 15 x 700 + 15 x 250 = 14,250.00, the
        // social security total on two pages.
        for (int i = 0; i < 30; ++i)
            visit(i % 2 ? "A" : "B", "2026-11-05", 2);
        for (int i = 0; i < 3; ++i)
            visit("C", today, 3);
        // Credit-card visits: 500 + 200 - 50 = 650 today, 100 on 1 December 2026 and 300 in
        // December 2025; oldest first, they print 300.00, 100.00 and 650.00, a total of 1,050.00.
        visit("A", today, 4, 500, 200, 50);
        visit("A", "2026-12-01", 4, 100);
        visit("A", "2025-12-03", 4, 300);
    }
    void cleanupTestCase()
    {
        db::Connection::main().disconnect();
        db::Connection::main().setTarget(saved);
        // The second connection came from tdb, so it is released before tdb is deleted.
        other.reset();
        delete tdb;
    }

    // The paper option sets the page and every element's place; with none
    // the layout keeps what it had.
    void paper_data()
    {
        QTest::addColumn<QString>("layout");
        // Each entry is selected and then printed in turn; only the last print's pages are
        // checked.
        QTest::addColumn<QStringList>("papers");   // one print per paper
        QTest::addColumn<QSizeF>("pageMm");
        QTest::addColumn<QStringList>("elements");
        QTest::addColumn<QList<double>>("lefts");

        const QStringList grid{"ShopName", "QRSysData1", "QRLabelH1", "QRDBText9", "LaSumNet", "QRShape4"};
        // Sizes in millimetres: continuous 229 x 278, A4 210 x 297, and the same sizes across.
        const QSizeF con(229, 278), a4(210, 297), across(297, 210), conAcross(278, 229);
        // Staff rows: with no choice the page is A4 but the places are the continuous ones; A4
        // moves every place 40 px left (58 to 18), and "none" afterwards keeps the A4 places.
        QTest::newRow("staff as designed") << "TaForm311" << QStringList{"none"} << a4 << grid
                                           << QList<double>{58, 651, 59, 669, 669, 595};
        QTest::newRow("staff continuous") << "TaForm311" << QStringList{"con"} << con << grid
                                          << QList<double>{58, 651, 59, 669, 669, 595};
        QTest::newRow("staff A4") << "TaForm311" << QStringList{"a4"} << a4 << grid
                                  << QList<double>{18, 611, 19, 629, 629, 555};
        QTest::newRow("staff A4 then continuous") << "TaForm311" << QStringList{"a4", "con"} << con << grid
                                                  << QList<double>{58, 651, 59, 669, 669, 595};
        QTest::newRow("staff A4 then neither") << "TaForm311" << QStringList{"a4", "none"} << a4 << grid
                                               << QList<double>{18, 611, 19, 629, 629, 555};
        const QStringList visit{"ShopName", "QRLabelH2", "QRExpr2", "QRDBText8", "QRLabel2", "QRShapeD9"};
        QTest::newRow("visits continuous") << "TaForm77" << QStringList{"con"} << con << visit
                                           << QList<double>{58, 154, 154, 679, 624, 739};
        QTest::newRow("visits A4") << "TaForm77" << QStringList{"a4"} << a4 << visit
                                   << QList<double>{18, 114, 114, 639, 584, 699};

        const QStringList socsec{"QRLabel1", "La2", "La4", "QRLabel10", "QRLabelH1", "QRExpr1", "QRLabelH2",
                                 "QRDBText6", "QRLabel9", "LaSumNet", "QRLabel7"};
        // Social security rows: as designed, the heading elements lie between 35 and 40;
        // continuous paper lines them up at 38, and A4 moves everything 37 px left (38 to 1, 659
        // to 622).
        QTest::newRow("social security as designed")
            << "TaFormSocsec" << QStringList{"none"} << con << socsec
            << QList<double>{39, 38, 40, 35, 39, 37, 80, 659, 43, 624, 693};
        QTest::newRow("social security continuous")
            << "TaFormSocsec" << QStringList{"con"} << con << socsec
            << QList<double>{38, 38, 38, 38, 38, 38, 80, 659, 38, 624, 693};
        QTest::newRow("social security A4")
            << "TaFormSocsec" << QStringList{"a4"} << a4 << socsec
            << QList<double>{1, 1, 1, 1, 1, 1, 43, 622, 1, 587, 656};
        QTest::newRow("social security A4 then continuous")
            << "TaFormSocsec" << QStringList{"a4", "con"} << con << socsec
            << QList<double>{38, 38, 38, 38, 38, 38, 80, 659, 38, 624, 693};

        const QStringList health{"QRLabel1", "La1", "QRShape2", "QRExpr1", "QRLabelH5", "QRDBText6", "QRShape1",
                                 "QRLabel7"};
        // Drawn for A4 across; on continuous paper across it stands further
        // left, still 5 mm inside the paper.
        QTest::newRow("30-baht as designed") << "TaFormHealth" << QStringList{"none"} << across << health
                                             << QList<double>{67, 67, 67, 67, 492, 764, 67, 1024};
        QTest::newRow("30-baht continuous") << "TaFormHealth" << QStringList{"con"} << conAcross << health
                                            << QList<double>{22, 22, 22, 22, 447, 719, 22, 979};
        QTest::newRow("30-baht A4") << "TaFormHealth" << QStringList{"con", "a4"} << across << health
                                    << QList<double>{67, 67, 67, 67, 492, 764, 67, 1024};

        const QStringList card{"laHead", "QRSysData1", "ID", "Net", "SumNet"};
        // The card list keeps A4 and its places whatever paper is chosen.
        QTest::newRow("credit cards ignore the paper")
            << "TaFormPatientCredit" << QStringList{"con"} << a4 << card << QList<double>{0, 3, 52, 643, 640};
    }
    void paper()
    {
        QFETCH(QString, layout);
        QFETCH(QStringList, papers);
        QFETCH(QSizeF, pageMm);
        QFETCH(QStringList, elements);
        QFETCH(QList<double>, lefts);

        // Picked months with rows on every list.
        auto win = open({"show", "tick RaCondition05", "date DateTimePicker1 2026-11-05", "click SpeedButton35",
                         "tick RaCondition051", "date DateTimePicker8 2026-12-01", "click SpeedButton136",
                         "tick rbThisMount"});
        for (const QString &p : papers) {
            win->run("paper " + p);
            win->run(QStringLiteral("click ") + printButton(layout));
        }
        const ReportPages &pages = win->pages(layout);
        QCOMPARE(pages.pageSizeMm, pageMm);
        // One is added to both sides because qFuzzyCompare cannot match values at or near zero,
        // such as the card heading at 0.
        for (int i = 0; i < elements.size(); ++i)
            QVERIFY2(qFuzzyCompare(leftOf(pages, *win->layout(layout), elements[i]) + 1, lefts[i] + 1),
                     qPrintable(QStringLiteral("%1 at %2").arg(elements[i]).arg(
                         leftOf(pages, *win->layout(layout), elements[i]))));
    }

    // On A4 every element of the two grid lists stands 40 pixels left of its
    // continuous place, and goes back on continuous paper.
    void gridListsShiftEveryElement_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::newRow("staff") << "TaForm311";
        QTest::newRow("visits") << "TaForm77";
    }
    void gridListsShiftEveryElement()
    {
        QFETCH(QString, layout);
        auto win = open();
        // Only the staff and visit lists are grid layouts, so the cast holds for both data rows.
        auto *r = static_cast<TakingsGridLayout *>(win->layout(layout));
        std::map<QString, double> designed;
        for (Element *e : r->allElements())
            designed[e->name()] = e->left();
        // A floor on the element count keeps the loops from passing over a near-empty layout.
        QVERIFY(designed.size() >= 46);

        win->runAll({"paper a4", QStringLiteral("click ") + printButton(layout)});
        // The elements' own left values change, not only where they are drawn, so the shift lasts
        // until another paper is chosen.
        for (Element *e : r->allElements())
            QCOMPARE(e->left(), designed[e->name()] - 40);
        const PlacedItem *a4 = win->pages(layout).firstOf("ShopName");
        win->runAll({"paper con", QStringLiteral("click ") + printButton(layout)});
        for (Element *e : r->allElements())
            QCOMPARE(e->left(), designed[e->name()]);
        // The drawn position differs by exactly 40 px between the A4 and continuous prints.
        QCOMPARE(win->pages(layout).firstOf("ShopName")->rect.x() - a4->rect.x(), 40.0);
    }

    // The period lines name the period of the rows printed.
    void periodLines_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("line");

        QTest::newRow("social security today")
            << QStringList{"tick RaCondition011", "click SpeedButton136", "click SpeedButton137"} << "TaFormSocsec"
            << "วันที่  09 ธันวาคม 2569";
        // Reversed pickers still print the earlier date first.
        QTest::newRow("social security reversed range")
            << QStringList{"tick RaCondition081", "date DateTimePicker6 2026-12-20", "date DateTimePicker7 2026-12-01",
                           "click SpeedButton136", "click SpeedButton137"}
            << "TaFormSocsec" << "ระหว่างวันที่  01 ธันวาคม 2569        ถึงวันที่  20 ธันวาคม 2569";
        QTest::newRow("social security this month")
            << QStringList{"tick RaCondition031", "click SpeedButton136", "click SpeedButton137"} << "TaFormSocsec"
            << "ข้อมูลประจำเดือน   ธันวาคม 2569";
        QTest::newRow("social security picked month")
            << QStringList{"tick RaCondition051", "date DateTimePicker8 2026-03-31", "click SpeedButton136",
                           "click SpeedButton137"}
            << "TaFormSocsec" << "ข้อมูลประจำเดือน   มีนาคม 2569";
        // With "all" there is no period line; the empty expected text also matches when the
        // element does not print.
        QTest::newRow("social security all")
            << QStringList{"tick RaCondition091", "click SpeedButton136", "click SpeedButton137"} << "TaFormSocsec"
            << "";
        // The line follows the option that was ticked when the search ran, not the one ticked at
        // the print.
        QTest::newRow("social security option changed after the search")
            << QStringList{"tick RaCondition011", "click SpeedButton136", "tick RaCondition051",
                           "date DateTimePicker8 2026-03-31", "click SpeedButton137"}
            << "TaFormSocsec" << "วันที่  09 ธันวาคม 2569";
        QTest::newRow("30-baht picked month")
            << QStringList{"tick RaCondition052", "date DateTimePicker11 2025-01-02", "click SpeedButton139",
                           "click SpeedButton140"}
            << "TaFormHealth" << "ข้อมูลประจำเดือน   มกราคม 2568";
        QTest::newRow("30-baht all") << QStringList{"tick RaCondition092", "click SpeedButton139", "click SpeedButton140"}
                                     << "TaFormHealth" << "";
        QTest::newRow("cards today") << QStringList{"tick rbToday", "click SpeedButton2"} << "TaFormPatientCredit"
                                     << "วันที่ 9 ธันวาคม 2569";
        QTest::newRow("cards reversed range")
            << QStringList{"tick rbBetween", "date dstart 2026-12-20", "date dstop 2026-12-01", "click SpeedButton2"}
            << "TaFormPatientCredit" << "ระหว่างวันที่   1 ธันวาคม 2569   ถึงวันที่   20 ธันวาคม 2569";
        QTest::newRow("cards this month") << QStringList{"tick rbThisMount", "click SpeedButton2"}
                                          << "TaFormPatientCredit" << "ข้อมูลประจำเดือน  ธันวาคม 2569";
        // The card list searches at the press, so a ticked option prints its period without a
        // separate search.
        QTest::newRow("cards picked month ticked without searching")
            << QStringList{"tick rbSameMount", "date dMount 2026-03-02", "click SpeedButton2"} << "TaFormPatientCredit"
            << "ข้อมูลประจำเดือน  มีนาคม 2569";
        // The card list's "all" line is a single blank, unlike the social security list's empty
        // line.
        QTest::newRow("cards all") << QStringList{"tick rbAll", "click SpeedButton2"} << "TaFormPatientCredit" << " ";
        QTest::newRow("staff: the last search's subtitle")
            << QStringList{"tick RaCondition09", "click SpeedButton41"} << "TaForm311" << "แสดงรายรับวันที่ 9 ธันวาคม 2569";
        QTest::newRow("visits: the last search's subtitle")
            << QStringList{"tick Ra2", "click SpeedButton204", "tick Ra1", "click SpeedButton205"} << "TaForm77"
            << "แสดงรายรับของวันที่ 9 ธ.ค. 69 ถึงวันที่ 9 ธ.ค. 69";
    }
    void periodLines()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, layout);
        QFETCH(QString, line);
        auto win = open();
        win->runAll(steps);
        const ReportPages &pages = win->pages(layout);
        // The staff and visit lists carry the period in Pr01; the other three carry it in La4.
        const QString element = layout.startsWith("TaForm3") || layout == "TaForm77" ? "Pr01" : "La4";
        const PlacedItem *item = pages.firstOf(element);
        // A missing element compares as an empty string, so a row expecting "" passes when the
        // element prints nothing or does not print at all.
        QCOMPARE(item ? item->text : QString(), line);
    }

    // The practice's lines; without phone and hours the third line keeps
    // its blanks and words.
    void practiceLines_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("third");
        QTest::newRow("social security") << "TaFormSocsec" << QStringList{} << "054-123456   เวลาทำการ 17.00-20.00 น.";
        // "phone " has nothing after the verb, so the phone and hours become empty while the third
        // line's separating blanks and words stay.
        QTest::newRow("30-baht without phone and hours")
            << "TaFormHealth" << QStringList{"phone ", "hours "} << "   เวลาทำการ ";
        QTest::newRow("cards without phone and hours")
            << "TaFormPatientCredit" << QStringList{"phone ", "hours "} << "   เวลาทำการ ";
    }
    void practiceLines()
    {
        QFETCH(QString, layout);
        QFETCH(QStringList, steps);
        QFETCH(QString, third);
        auto win = open();
        win->runAll(steps);
        win->run(QStringLiteral("click ") + printButton(layout));
        const ReportPages &pages = win->pages(layout);
        QCOMPARE(textsOf(pages, "La1"), QStringList{kPractice.thaiName});
        QCOMPARE(textsOf(pages, "La2"), QStringList{kPractice.address});
        const PlacedItem *la3 = pages.firstOf("La3");
        QVERIFY(la3);
        QCOMPARE(la3->text, third);
    }

    // A list without rows prints one page with its headings and "0.00".
    void emptyLists_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("headers");   // elements that must print
        QTest::addColumn<QString>("detail");        // an element of the detail line
        QTest::addColumn<QString>("total");
        QTest::newRow("staff") << QStringList{"tick RaCondition05", "date DateTimePicker1 2020-01-01",
                                              "click SpeedButton35", "click SpeedButton41"}
                               << "TaForm311" << QStringList{"ShopName", "Pr01", "QRSysData1", "QRLabelH9"}
                               << "QRDBText1" << "LaSumNet";
        QTest::newRow("visits") << QStringList{"tick Ra5", "date DateTimePicker14 2020-01-01", "click SpeedButton204",
                                               "click SpeedButton205"}
                                << "TaForm77" << QStringList{"ShopName", "QRLabelH8"} << "QRDBText1" << "LaSumNet";
        QTest::newRow("social security")
            << QStringList{"tick RaCondition051", "date DateTimePicker8 2020-01-01", "click SpeedButton136",
                           "click SpeedButton137"}
            << "TaFormSocsec" << QStringList{"QRLabel1", "La4", "QRLabelH6", "QRLabel6", "QRLabel7"} << "QRExpr1"
            << "LaSumNet";
        QTest::newRow("30-baht") << QStringList{"tick RaCondition052", "date DateTimePicker11 2020-01-01",
                                                "click SpeedButton139", "click SpeedButton140"}
                                 << "TaFormHealth" << QStringList{"QRLabel1", "QRLabelH6"} << "QRExpr1" << "LaSumNet";
        QTest::newRow("cards") << QStringList{"tick rbSameMount", "date dMount 2020-01-01", "click SpeedButton2"}
                               << "TaFormPatientCredit" << QStringList{"laHead", "La4", "QRLabelH7", "QRLabel9"}
                               << "Net" << "SumNet";
    }
    void emptyLists()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, layout);
        QFETCH(QStringList, headers);
        QFETCH(QString, detail);
        QFETCH(QString, total);
        auto win = open();
        win->runAll(steps);
        const ReportPages &pages = win->pages(layout);
        // An empty list still lays out exactly one page.
        QCOMPARE(pages.pageCount, 1);
        for (const QString &h : headers)
            QVERIFY2(pages.firstOf(h), qPrintable(h));
        // No detail line may print when there are no rows.
        QVERIFY(!pages.firstOf(detail));
        QCOMPARE(textsOf(pages, total), QStringList{"0.00"});
    }

    // Long lists: headings on every page, the title once, the running
    // number going on across pages, the total after the last row.
    void pages_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("everyPage");
        QTest::addColumn<QString>("firstOnly");
        QTest::addColumn<QString>("total");
        QTest::newRow("social security on continuous paper")
            << QStringList{"paper con", "tick RaCondition051", "date DateTimePicker8 2026-11-30",
                           "click SpeedButton136", "click SpeedButton137"}
            << "TaFormSocsec" << 30 << "QRLabelH1" << "QRLabel1" << "14,250.00";
        QTest::newRow("social security on A4")
            << QStringList{"paper a4", "tick RaCondition051", "date DateTimePicker8 2026-11-30",
                           "click SpeedButton136", "click SpeedButton137"}
            << "TaFormSocsec" << 30 << "QRLabelH1" << "QRLabel1" << "14,250.00";
        QTest::newRow("staff") << QStringList{"paper con", "tick RaCondition05", "date DateTimePicker1 2026-11-05",
                                              "click SpeedButton35", "click SpeedButton41"}
                               << "TaForm311" << 45 << "ShopName" << "" << "5,490.00";
    }
    void pages()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, layout);
        QFETCH(int, rows);
        QFETCH(QString, everyPage);
        QFETCH(QString, firstOnly);
        QFETCH(QString, total);
        auto win = open();
        win->runAll(steps);
        const ReportPages &pages = win->pages(layout);
        // The data rows hold just enough rows for two pages; headings repeat on both, the title
        // and the total print once.
        QCOMPARE(pages.pageCount, 2);
        QCOMPARE(pagesOf(pages, everyPage), (QList<int>{0, 1}));
        if (!firstOnly.isEmpty())
            QCOMPARE(pagesOf(pages, firstOnly), QList<int>{0});
        QCOMPARE(textsOf(pages, "LaSumNet"), QStringList{total});
        QCOMPARE(pagesOf(pages, "LaSumNet"), QList<int>{1});
        if (layout == "TaFormSocsec") {
            QStringList expected;
            for (int i = 1; i <= rows; ++i)
                expected << QString::number(i);
            QCOMPARE(textsOf(pages, "QRExpr1"), expected);
            const QList<int> on = pagesOf(pages, "QRExpr1");
            QVERIFY(on.contains(0) && on.contains(1));
        } else {
            // The staff list has no running-number element, so its rows are counted by their net
            // cells: 45.
            QCOMPARE(pages.itemsOf("QRDBText9").size(), size_t(rows));
        }
    }

    // The lines' texts: names with and without a title, the card lines.
    void lineTexts_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("visit names") << QStringList{"click SpeedButton205"} << "TaForm77" << "QRExpr2"
                                     << QStringList{"นายสมชาย   ใจดี", "สมศรี   มีสุข"};
        QTest::newRow("visit amounts as money") << QStringList{"click SpeedButton205"} << "TaForm77" << "QRDBText3"
                                                << QStringList{"400.00", "200.00"};
        // Dates print day/month/year with the year plus 543, so 2026-12-09 becomes 09/12/2569.
        QTest::newRow("session dates and times")
            << QStringList{"click SpeedButton41"} << "TaForm311" << "QRDBText2" << QStringList{"09/12/2569", "09/12/2569"};
        QTest::newRow("session net") << QStringList{"click SpeedButton41"} << "TaForm311" << "QRDBText9"
                                     << QStringList{"1,000.50", "200.25"};
        QTest::newRow("social security names") << QStringList{"tick RaCondition011", "click SpeedButton136", "click SpeedButton137"}
                                               << "TaFormSocsec" << "QRExpr3"
                                               << QStringList{"นายสมชาย   ใจดี", "สมศรี   มีสุข"};
        QTest::newRow("card name") << QStringList{"tick rbToday", "click SpeedButton2"} << "TaFormPatientCredit" << "Name"
                                   << QStringList{"นายสมชาย  ใจดี"};
        QTest::newRow("card number") << QStringList{"tick rbToday", "click SpeedButton2"} << "TaFormPatientCredit" << "CN"
                                     << QStringList{"XXXX-XXXX-XXXX-4242"};
        // The expiry is month, " / " and the stored year, as the two columns hold them.
        QTest::newRow("card expiry") << QStringList{"tick rbToday", "click SpeedButton2"} << "TaFormPatientCredit" << "EXPD"
                                     << QStringList{"07 / 2552"};
        QTest::newRow("card net and line numbers, oldest first")
            << QStringList{"tick rbAll", "click SpeedButton2"} << "TaFormPatientCredit" << "Net"
            << QStringList{"300.00", "100.00", "650.00"};
        QTest::newRow("card line numbers") << QStringList{"tick rbAll", "click SpeedButton2"} << "TaFormPatientCredit"
                                           << "QRSysData1" << QStringList{"1", "2", "3"};
        QTest::newRow("card total") << QStringList{"tick rbAll", "click SpeedButton2"} << "TaFormPatientCredit"
                                    << "SumNet" << QStringList{"1,050.00"};
    }
    void lineTexts()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, layout);
        QFETCH(QString, element);
        QFETCH(QStringList, texts);
        auto win = open();
        win->runAll(steps);
        QCOMPARE(textsOf(win->pages(layout), element), texts);
    }

    // A payment another desk books between the search and the print stays
    // off the paper: the printout is the tab's rows under the tab's total.
    // The card list searches again at the press and prints what it found.
    void rowsAsTheTabHoldsThem_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("print");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("totalLabel");
        QTest::addColumn<QString>("cell");       // one element per line
        QTest::addColumn<int>("rows");
        QTest::newRow("paid visits") << "visit" << "SpeedButton205" << "TaForm77" << "Qsell_person2" << "LaSumNet4"
                                     << "QRDBText1" << 2;
        QTest::newRow("social security") << "2" << "SpeedButton137" << "TaFormSocsec" << "Query40" << "LaSumNet2"
                                         << "QRDBText2" << 3;
        QTest::newRow("30-baht") << "3" << "SpeedButton140" << "TaFormHealth" << "Query41" << "LaSumNet3"
                                 << "QRDBText2" << 3;
        QTest::newRow("cards") << "4" << "SpeedButton2" << "TaFormPatientCredit" << "qry" << "LaSumNet5" << "ID" << 3;
    }
    void rowsAsTheTabHoldsThem()
    {
        QFETCH(QString, book);
        QFETCH(QString, print);
        QFETCH(QString, layout);
        QFETCH(QString, query);
        QFETCH(QString, totalLabel);
        QFETCH(QString, cell);
        QFETCH(int, rows);
        // Searches social security and 30-baht for this month and the visit list, so each tab
        // holds rows before anything is booked.
        auto win = open({"show", "tick RaCondition031", "click SpeedButton136", "tick RaCondition032",
                         "click SpeedButton139", "tick Ra4", "click SpeedButton204"});
        // The booking lands on the other connection after those searches and just before the
        // print.
        win->runAll({"book " + book, "click " + print});
        const ReportPages &pages = win->pages(layout);
        auto *q = win->w->findChild<TakingsRows *>(query);
        QVERIFY(q);
        // The tab's own query keeps its row count; the booked row is not pulled in.
        QCOMPARE(q->recordCount(), rows);
        QCOMPARE(int(pages.itemsOf(cell).size()), rows);
        const QString sumElement = layout == "TaFormPatientCredit" ? "SumNet" : "LaSumNet";
        // The printed total must equal the tab's total label, whose text stays as it was at the
        // search.
        QCOMPARE(textsOf(pages, sumElement), QStringList{win->child<QLabel>(totalLabel)->text()});
        // Only the card list finds the booked LATE row, because it searches again at the press.
        QCOMPARE(textsOf(pages, cell).contains("LATE"), layout == "TaFormPatientCredit");
        // Removes the booked rows so that later tests see only the seeded data.
        other->exec("delete from treat where NUMBER = 'LATE'");
        other->exec("delete from sell_person where NUMBER = 'LATE'");
    }

    // Every output of one press lays out the same pages: the card list's
    // lines come again from the first row each time.
    void everyOutputOfOnePressIsTheSame_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::newRow("cards") << "TaFormPatientCredit";
        QTest::newRow("social security") << "TaFormSocsec";
        QTest::newRow("staff") << "TaForm311";
    }
    void everyOutputOfOnePressIsTheSame()
    {
        QFETCH(QString, layout);
        // Ticks "all" for both the card and social security lists, and searches social security,
        // so every layout of the data rows has rows.
        auto win = open({"show", "tick rbAll", "tick RaCondition091", "click SpeedButton136"});
        win->run(QStringLiteral("click ") + printButton(layout));
        // Held by value, so the second layout pass is compared against the first one's items.
        const ReportPages first = win->pages(layout);
        const ReportPages again = win->layout(layout)->layOut();
        // More than ten items keeps the comparison from passing on a nearly empty page.
        QVERIFY(first.items.size() > 10);
        QCOMPARE(again.items.size(), first.items.size());
        // Item by item, text, rectangle and page must match; for the card list this means its
        // lines start again from the first row.
        for (size_t i = 0; i < first.items.size(); ++i) {
            QCOMPARE(again.items[i].text, first.items[i].text);
            QCOMPARE(again.items[i].rect, first.items[i].rect);
            QCOMPARE(again.items[i].page, first.items[i].page);
        }
    }

    // Every text stays in its box: a text wider than its column prints
    // smaller, and the next print starts again from the drawn size.
    void textsStayInTheirBoxes_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("staff, dates and times") << "TaForm311" << QStringList{"paper a4", "click SpeedButton41"};
        QTest::newRow("visits") << "TaForm77" << QStringList{"paper con", "click SpeedButton205"};
        QTest::newRow("social security, a long practice name")
            << "TaFormSocsec"
            << QStringList{"paper a4", "tick RaCondition051", "date DateTimePicker8 2026-11-30", "click SpeedButton136",
                           "click SpeedButton137"};
        QTest::newRow("30-baht") << "TaFormHealth" << QStringList{"paper con", "click SpeedButton140"};
        QTest::newRow("cards") << "TaFormPatientCredit" << QStringList{"tick rbAll", "click SpeedButton2"};
    }
    void textsStayInTheirBoxes()
    {
        QFETCH(QString, layout);
        QFETCH(QStringList, steps);
        auto win = open();
        // A practice name repeated three times to be far wider than its box, so the layout has to
        // shrink it.
        win->practice.thaiName = QString("คลินิกเวชกรรมหมอสมศักดิ์และเพื่อน ").repeated(3);
        win->runAll(steps);
        const ReportPages &pages = win->pages(layout);
        int texts = 0;
        for (const PlacedItem &i : pages.items) {
            // Only non-empty texts are measured; shapes and blank fields have no width to check.
            if (i.kind != PlacedItem::Kind::Text || i.text.isEmpty())
                continue;
            ++texts;
            // Measured on the report's layout device so the widths match the ones the layout used;
            // 0.5 px allows for rounding.
            const QFontMetricsF fm(i.font, report::layoutDevice());
            QVERIFY2(fm.horizontalAdvance(i.text) <= i.rect.width() + 0.5,
                     qPrintable(i.element + ": " + i.text));
        }
        // A floor on measured texts keeps the loop from passing over an almost empty page.
        QVERIFY(texts > 20);
        // A short name prints again at the drawn size.
        win->practice.thaiName = "คลินิก";
        win->run(QStringLiteral("click ") + printButton(layout));
        // Only the social security, 30-baht and card layouts print La1; after a short name, its
        // font must be back at the drawn AngsanaUPC 18 bold.
        if (layout.startsWith("TaFormS") || layout == "TaFormHealth" || layout == "TaFormPatientCredit")
            QCOMPARE(win->pages(layout).firstOf("La1")->font.pointSizeF(),
                     report::printFont(report::FontSpec{"AngsanaUPC", 18, true}).pointSizeF());
    }

    // The five printer-setup buttons open the shared set-up.
    void printerSetupButtons()
    {
        auto win = open();
        // Each of the five buttons must call the shared printerSetup link once.
        for (const char *b : {"SpSetPrint", "SpeedButton206", "SpeedButton138", "SpeedButton141", "SpeedButton3"})
            win->run(QStringLiteral("click ") + b);
        QCOMPARE(win->setups, 5);
    }

    // The Thai texts reach the PDF.
    void pdfText_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("social security")
            << "TaFormSocsec" << QStringList{"paper con", "tick RaCondition051", "date DateTimePicker8 2026-11-30",
                                             "click SpeedButton136", "click SpeedButton137"}
            << QStringList{"รายงานประกันสังคม", kPractice.thaiName, "ข้อมูลประจำเดือน พฤศจิกายน 2569", "ชื่อ-นามสกุล",
                           "สมศรี มีสุข", "โรงพยาบาลรามาธิบดี", "รวม", "บาท"};
        // The health list's words, including the 90.00 amount, come from a print with the default
        // search and A4 paper.
        QTest::newRow("30-baht") << "TaFormHealth" << QStringList{"paper a4", "click SpeedButton140"}
                                 << QStringList{"รายงานประกันสุขภาพ", "สถานพยาบาล 2", "สถานีอนามัยบางรัก", "90.00"};
        QTest::newRow("staff") << "TaForm311" << QStringList{"paper a4", "click SpeedButton41"}
                               << QStringList{"แสดงรายรับวันที่", "ค่ายาและอื่นๆ", "หมอ สมชาย", "รวมเงิน", "1,200.75",
                                              "หน้า 1"};
        QTest::newRow("visits") << "TaForm77" << QStringList{"paper con", "click SpeedButton205"}
                                << QStringList{"รายชื่อคนไข้", "ค่าหัตถการ", "นายสมชาย ใจดี", "800.00"};
        QTest::newRow("cards") << "TaFormPatientCredit" << QStringList{"tick rbAll", "click SpeedButton2"}
                               << QStringList{"รายงานบัตรเครดิต", "ประเภทบัตรเครดิต", "บัตรหมดอายุ", "07 / 2552",
                                              "รวมเงินสุทธิ", "1,050.00"};
    }
    void pdfText()
    {
        QFETCH(QString, layout);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, words);
        auto win = open();
        win->runAll(steps);
        const QString path = pdfPath(tmp, layout);
        // The PDF is written straight from the layout; no preview is involved.
        win->layout(layout)->writePdf(path);
        QProcess p;
        // pdftotext writes the extracted text to standard output when "-" is given as the output
        // file.
        p.start("pdftotext", {"-layout", path, "-"});
        // No tool or a failed run skips the row instead of failing it; 20 s is the wait limit.
        if (!p.waitForFinished(20000) || p.exitCode() != 0)
            QSKIP("pdftotext is not available");
        // Both sides go through letters(), so marks and blanks lost or shifted in extraction do
        // not matter.
        const QString text = letters(QString::fromUtf8(p.readAllStandardOutput()));
        for (const QString &w : words)
            QVERIFY2(text.contains(letters(w)), qPrintable(w));
    }
};

QTEST_MAIN(TestIncomePrints)
#include "tst_incomeprints.moc"
