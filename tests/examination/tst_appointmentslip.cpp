/*
 * Tests appointment slip printing, which fills two layouts from a practice profile and one
 * appointment: a full-page form and a 120 by 38 mm label. Each layout is laid out into
 * ReportPages, and the tests check every placed element's text, position, font and page. The label
 * is also printed through printAppointmentSlip, the entry point the windows use, with the widest
 * and longest inputs, and layoutcheck collects overlaps, text under 7 points and text that leaves
 * the label. Each test writes its pages to a PDF so the output can be inspected.
 */
#include "examination/appointmentslip.h"
#include "examination/layouts/taform214.h"
#include "examination/layouts/taform22.h"
#include "report/output.h"
#include "report/preview.h"
#include "report/units.h"
#include "support/layoutcheck.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace report;

namespace {

// Shared practice profile, read back through its members (thaiName, englishName, address, phone,
// hours) in the expectations below.
const session::PracticeProfile kPractice{"คลินิกหมอสมศักดิ์", "Somsak Clinic", "99/1 ถ.พหลโยธิน อ.เมือง จ.ลำปาง",
                                         "054-123456", "17.00-20.00 น."};

AppointmentSlip slip()
{
    // A fresh copy on each call, so a test may change fields freely. The name keeps three blanks
    // between its parts and must print unchanged. The two line breaks in the details give three
    // lines on the full page and a single joined caption on the label.
    return {"HN-0042", "นางสมหญิง   ใจดี", "นพ.สมศักดิ์ ดีมาก", "05 มีนาคม 2569", QTime(8, 30), QTime(22, 0),
            "ตรวจเลือดซ้ำ\nงดอาหารหลังเที่ยงคืน\nนำยาเดิมมาด้วย"};
}

QString pdfPath(const QTemporaryDir &tmp, const QString &name)
{
    // When the variable is set, the PDFs go there and outlast the run. Otherwise they go to the
    // test's temporary directory, which QTemporaryDir removes by default.
    const QString keep = qEnvironmentVariable("TOLVARO_PRINT_DIR");
    return (keep.isEmpty() ? tmp.path() : keep) + QLatin1Char('/') + name + QStringLiteral(".pdf");
}

} // namespace

// One temporary directory serves every test of the run.
class TestAppointmentSlip : public QObject
{
    Q_OBJECT
    QTemporaryDir tmp;

private slots:
    void times()
    {
        // The full page prints seconds and the label only hours and minutes, with two blanks on
        // each side of the joining word.
        QCOMPARE(fullPageTimes(QTime(8, 0), QTime(20, 0)), QStringLiteral("08:00:00  ถึง  20:00:00"));
        QCOMPARE(labelTimes(QTime(8, 30), QTime(22, 0)), QStringLiteral("08:30  ถึง  22:00"));
    }

    // The full page at its place for each paper: A4 moves every element 38
    // to the left; the memo keeps its lines.
    void fullPage_data()
    {
        QTest::addColumn<int>("paper");
        QTest::addColumn<double>("shift");
        QTest::addColumn<QSizeF>("size");
        // Continuous paper keeps the layout's coordinates; A4 is a different page size and shifts
        // every element left by 38 layout units.
        QTest::newRow("continuous") << int(Paper::Continuous) << 0.0 << QSizeF(229, 278);
        QTest::newRow("A4") << int(Paper::A4) << 38.0 << QSizeF(210, 297);
    }
    void fullPage()
    {
        QFETCH(int, paper);
        QFETCH(double, shift);
        QFETCH(QSizeF, size);
        TaForm22 r;
        fillFullPageSlip(r, kPractice, slip(), Paper(paper));
        const ReportPages pages = r.layOut();
        QCOMPARE(pages.pageCount, 1);
        QCOMPARE(pages.pageSizeMm, size);
        // Expected positions are the 10 mm margin in pixels plus the table's coordinate minus the
        // shift. For example, La05 on A4 sits at margin + 119 - 38 = margin + 81.
        const double margin = mmToPx(10);
        struct Want { const char *element; double left, top; QString text; };
        const Want wants[] = {
            {"La01", 56, 20, kPractice.thaiName},
            {"La02", 56, 43, kPractice.englishName},
            {"La03", 56, 70, kPractice.address},
            {"La04", 56, 96, "054-123456  เวลาทำการ  17.00-20.00 น."},
            {"QRLabel1", 56, 144, "ใบนัด"},
            {"QRLabel6", 56, 181, "รหัส"},
            {"La05", 119, 181, "HN-0042"},
            {"QRLabel7", 242, 181, "ชื่อ"},
            {"La06", 283, 181, "นางสมหญิง   ใจดี"},
            {"QRLabel8", 506, 181, "แพทย์"},
            {"La07", 561, 181, "นพ.สมศักดิ์ ดีมาก"},
            {"QRLabel9", 56, 226, "วันที่"},
            {"La08", 119, 226, "05 มีนาคม 2569"},
            {"QRLabel10", 241, 226, "เวลา"},
            {"La09", 282, 226, "08:30:00  ถึง  22:00:00"},
            {"QRLabel11", 56, 268, "รายละเอียด"},
            {"La10", 134, 268, "ตรวจเลือดซ้ำ\nงดอาหารหลังเที่ยงคืน\nนำยาเดิมมาด้วย"},
            {"QRLabel12", 56, 429, "หมายเหตุ   - หากท่านมีอาการผิดปกติ ก่อนวันนัด กรุณามาพบแพทย์ได้ทันที"},
        };
        for (const Want &w : wants) {
            // firstOf gives null for an element that was not placed; QVERIFY2 then reports the
            // element's name instead of crashing on the dereference.
            const PlacedItem *i = pages.firstOf(QLatin1String(w.element));
            QVERIFY2(i, w.element);
            QCOMPARE(i->text, w.text);
            QCOMPARE(i->rect.left(), margin + w.left - shift);
            QCOMPARE(i->rect.top(), margin + w.top);
        }
        // Three lines because the details hold two line breaks.
        QCOMPARE(pages.firstOf("La10")->lines.size(), 3);
        const PlacedItem *rule = pages.firstOf("QRShape1");
        QVERIFY(rule);
        QCOMPARE(rule->penStyle, Qt::DotLine);
        QVERIFY(pages.firstOf("QRLabel1")->font.underline());
        // The paper's int value goes into the file name, so the two rows write separate PDFs.
        r.writePdf(pdfPath(tmp, QStringLiteral("slip-full-%1").arg(paper)));
    }

    // Without a paper option the page keeps what it was last given.
    void fullPageKeepsPaper()
    {
        TaForm22 r;
        fillFullPageSlip(r, kPractice, slip(), Paper::A4);
        // With no paper given, the size and shift set by the A4 call stay. La05->left() is in
        // layout units without the margin, so 119 - 38 = 81.
        fillFullPageSlip(r, kPractice, slip(), std::nullopt);
        QCOMPARE(r.page().sizeMm(), QSizeF(210, 297));
        QCOMPARE(r.La05->left(), 119.0 - 38);
    }

    // The cashier's card prints hours and minutes on the full page as well.
    void cashierCardShortTimes()
    {
        TaForm22 r;
        AppointmentSlip s = slip();
        // shortTimes makes the full page use the label's hours-and-minutes format for La09.
        s.shortTimes = true;
        fillFullPageSlip(r, kPractice, s, Paper::A4);
        QCOMPARE(r.La09->text(), QStringLiteral("08:30  ถึง  22:00"));
    }

    // The label: no English name, hours or doctor; hours and minutes; the
    // details as one caption.
    void label()
    {
        TaForm214 r;
        fillLabelSlip(r, kPractice, slip());
        const ReportPages pages = r.layOut();
        QCOMPARE(pages.pageCount, 1);
        QCOMPARE(pages.pageSizeMm, QSizeF(120, 38));
        QCOMPARE(pages.firstOf("La1")->text, kPractice.thaiName);
        QCOMPARE(pages.firstOf("La2")->text, kPractice.address);
        QCOMPARE(pages.firstOf("La3")->text, kPractice.phone);
        QCOMPARE(pages.firstOf("La9")->text, QStringLiteral("HN-0042"));
        QCOMPARE(pages.firstOf("La5")->text, QStringLiteral("นางสมหญิง   ใจดี"));
        QCOMPARE(pages.firstOf("La11")->text, QStringLiteral("05 มีนาคม 2569"));
        QCOMPARE(pages.firstOf("La7")->text, QStringLiteral("08:30  ถึง  22:00"));
        // On the label the line breaks become blanks; the check accepts either no break at all or
        // at most two laid-out lines.
        QVERIFY(pages.firstOf("La12")->text.startsWith(QStringLiteral("ตรวจเลือดซ้ำ งดอาหารหลังเที่ยงคืน")));
        QVERIFY(!pages.firstOf("La12")->text.contains(QStringLiteral("\n")) ||
                pages.firstOf("La12")->lines.size() <= 2);
        QStringList all;
        for (const PlacedItem &i : pages.items) {
            all << i.text;
            // Everything stays on the label.
            QVERIFY2(i.rect.bottom() <= mmToPx(38) + 0.5, qPrintable(i.element));
            QVERIFY2(i.rect.right() <= mmToPx(120) + 0.5, qPrintable(i.element));
        }
        // All texts are joined so that one search per field proves the English name, the hours and
        // the doctor are absent; the doctor is matched by the start of the name only.
        const QString joined = all.join('|');
        QVERIFY(!joined.contains(kPractice.englishName));
        QVERIFY(!joined.contains(kPractice.hours));
        QVERIFY(!joined.contains(QStringLiteral("นพ.สมศักดิ์")));
        r.writePdf(pdfPath(tmp, QStringLiteral("slip-label")));
    }

    // However long the name and the practice's lines, the label prints the
    // appointment whole: date, times, their captions and every letter of
    // the details at their own size; the name prints whole; nothing under
    // 7 points on paper, nothing overprints or leaves the label. What has
    // no room goes on further labels of the card, each carrying some of it;
    // a card without details is one label.
    void labelKeepsTheAppointment_data()
    {
        QTest::addColumn<bool>("cashier");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("practice");
        QTest::addColumn<QString>("details");
        // Zero skips the page-count check further down.
        QTest::addColumn<int>("labels");   // 0: as many as it takes
        // The widest letters at the register's lengths, and the practice's
        // lines at the 200 letters the settings take.
        const QString widest = QStringLiteral("นางสาว") + QString(30, QChar(0x0E12)) + QStringLiteral("   ")
                               + QString(30, QChar(0x0E2C));
        const QString words = QStringLiteral("คลินิกเวชกรรมบ้านสวนสุขภาพดีถ้วนหน้า ");
        QString longPractice;
        // Repeated and then cut to exactly 200 characters, even if that splits a word.
        while (longPractice.size() < 200)
            longPractice += words;
        longPractice.truncate(200);
        const QString blood = QStringLiteral("ตรวจติดตามอาการ เจาะเลือดก่อนพบแพทย์");
        QString longDetails;
        // Cut to 255 and then trimmed, so a trailing blank at the cut leaves 254.
        while (longDetails.size() < 255)
            longDetails += blood + QLatin1Char(' ');
        longDetails = longDetails.left(255).trimmed();
        // The details in the widest letters, a blank now and then.
        QString widestDetails;
        while (widestDetails.size() < 255)
            widestDetails += QString(9, QChar(0x0E12)) + QLatin1Char(' ');
        widestDetails = widestDetails.left(255).trimmed();
        const QString shortName = QStringLiteral("นาย ก   ข");
        for (bool cashier : {true, false}) {
            const char *from = cashier ? "cashier" : "doctor";
            QTest::addRow("%s, widest name", from) << cashier << widest << kPractice.thaiName << blood << 0;
            QTest::addRow("%s, widest name, long practice", from) << cashier << widest << longPractice << blood << 0;
            QTest::addRow("%s, widest name, longest details", from) << cashier << widest << longPractice
                                                                    << longDetails << 0;
            QTest::addRow("%s, widest name, widest details", from) << cashier << widest << longPractice
                                                                   << widestDetails << 0;
            // Empty details must give a single label; the next row gives only blanks and a line
            // break, which must count as no details too.
            QTest::addRow("%s, widest name, no details", from) << cashier << widest << longPractice << QString() << 1;
            QTest::addRow("%s, short name, no details", from) << cashier << shortName << kPractice.thaiName
                                                              << QStringLiteral(" \n ") << 1;
        }
        // These short-name rows run for the doctor's card only (cashier false).
        QTest::newRow("short name, longest details") << false << shortName << kPractice.thaiName << longDetails << 0;
        QTest::newRow("short name, widest details") << false << shortName << kPractice.thaiName << widestDetails << 0;
        QTest::newRow("short name, 250 letters") << false << shortName << kPractice.thaiName << longDetails.left(250)
                                                 << 0;
    }
    void labelKeepsTheAppointment()
    {
        QFETCH(bool, cashier);
        QFETCH(QString, name);
        QFETCH(QString, practice);
        QFETCH(QString, details);
        QFETCH(int, labels);
        AppointmentSlip s = slip();
        s.name = name;
        s.details = details;
        s.shortTimes = cashier;
        // The same long text fills name, address and phone to crowd the label's header.
        session::PracticeProfile p = kPractice;
        p.thaiName = practice;
        p.address = practice;
        p.phone = practice;
        // As the windows print it: the program's one label layout, whatever
        // it printed before.
        PreviewWindow *preview = printAppointmentSlip(SlipSize::Label, p, s, std::nullopt, {});
        QVERIFY(preview);
        const ReportPages pages = preview->pages();
        preview->close();
        // A reference to the program's single label layout. It supplies element names, design
        // fonts and the title, and it keeps state between calls.
        TaForm214 &r = appointmentSlipLabel();
        writePdf(pages, pdfPath(tmp, QStringLiteral("slip-label-") + QString::fromUtf8(QTest::currentDataTag())),
                 r.title());

        // Problems are gathered into one list so a failing row reports every fault at once.
        QStringList problems = layoutcheck::check(pages);
        problems << layoutcheck::smallerThan(pages, 7);
        if (labels > 0)
            QCOMPARE(pages.pageCount, labels);
        // Every label after the first carries some of the appointment.
        for (int page = 1; page < pages.pageCount; ++page) {
            bool carries = false;
            for (const PlacedItem &i : pages.items)
                if (i.page == page && (i.element == QLatin1String("La11") || i.element == QLatin1String("La12")))
                    carries = true;
            if (!carries)
                problems << QStringLiteral("label %1 carries nothing of the appointment").arg(page + 1);
        }
        // Each element must be placed exactly once, with exactly the given text, and no smaller
        // than its design font after printFont; 1e-6 allows for floating-point error.
        const auto wholeAtItsSize = [&](const Label *l, const QString &text) {
            const std::vector<const PlacedItem *> items = pages.itemsOf(l->name());
            if (items.size() != 1) {
                problems << QStringLiteral("%1 prints %2 times").arg(l->name()).arg(items.size());
                return;
            }
            if (items.front()->text != text)
                problems << QStringLiteral("%1 prints \"%2\"").arg(l->name(), items.front()->text);
            if (items.front()->font.pointSizeF() < printFont(l->font()).pointSizeF() - 1e-6)
                problems << QStringLiteral("%1 prints at %2 pt").arg(l->name()).arg(items.front()->font.pointSizeF());
        };
        wholeAtItsSize(r.La10, QStringLiteral("วันที่"));
        wholeAtItsSize(r.La6, QStringLiteral("เวลา"));
        // The caption is required only when the details hold more than blanks, so the " \n " row
        // skips it.
        if (!details.trimmed().isEmpty())
            wholeAtItsSize(r.QRLabel1, QStringLiteral("รายละเอียด"));
        wholeAtItsSize(r.La11, s.dateText);
        wholeAtItsSize(r.La7, labelTimes(s.begin, s.end));
        // The details: every letter, in order, at their own size on every
        // label, each line ending inside the box at that size.
        QCOMPARE(layoutcheck::printedLetters(pages, QStringLiteral("La12")),
                 QString(details).remove(QRegularExpression(QStringLiteral("\\s"))));
        for (const PlacedItem *item : pages.itemsOf(QStringLiteral("La12")))
            QCOMPARE(item->font.pointSizeF(), printFont(r.La12->font()).pointSizeF());
        // The caption stands once, with the details' first line.
        const std::vector<const PlacedItem *> captions = pages.itemsOf(QStringLiteral("QRLabel1"));
        const std::vector<const PlacedItem *> firstLines = pages.itemsOf(QStringLiteral("La12"));
        // Exactly one caption when any details line was placed, none otherwise.
        QCOMPARE(captions.size(), size_t(firstLines.empty() ? 0 : 1));
        if (!captions.empty()) {
            QCOMPARE(captions.front()->page, firstLines.front()->page);
            QCOMPARE(captions.front()->rect.top(), firstLines.front()->rect.top());
        }
        // The name must print whole, with nothing cut off.
        problems << layoutcheck::printedWhole(pages, QStringLiteral("La5"), name);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // Printing shows the preview of the size asked for; the label goes to
    // the label printer.
    void print()
    {
        // The printer name is passed, but the full page is expected to keep an empty printer name.
        PreviewWindow *full = printAppointmentSlip(SlipSize::FullPage, kPractice, slip(), Paper::A4, "Label-1");
        QVERIFY(full);
        QCOMPARE(full->pages().pageSizeMm, QSizeF(210, 297));
        QCOMPARE(appointmentSlipPage().printerName(), QString());
        full->close();
        // The label ignores the A4 paper, stays at 120 by 38 mm, and takes the printer name.
        PreviewWindow *label = printAppointmentSlip(SlipSize::Label, kPractice, slip(), Paper::A4, "Label-1");
        QVERIFY(label);
        QCOMPARE(label->pages().pageSizeMm, QSizeF(120, 38));
        QCOMPARE(appointmentSlipLabel().printerName(), QStringLiteral("Label-1"));
        label->close();
    }
};

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestAppointmentSlip)
#include "tst_appointmentslip.moc"
