// Output of laid-out pages: PDF files of the right sheet with the Thai texts
// in them, printing on the current printer, and failures that say so.
#include "common/error.h"
#include "report/output.h"
#include "report/report.h"
#include "report/samplelayouts.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest/QtTest>

using namespace report;

namespace {

// Runs a poppler tool; empty when it cannot run.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct PdfInfo
{
    int pages = 0;
    QSizeF sizeMm;   // of the first page
};

PdfInfo pdfInfo(const QString &path)
{
    PdfInfo info;
    const QString out = run("pdfinfo", {path});
    const auto pages = QRegularExpression(R"(Pages:\s+(\d+))").match(out);
    const auto size = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(out);
    if (pages.hasMatch())
        info.pages = pages.captured(1).toInt();
    if (size.hasMatch())
        info.sizeMm = QSizeF(size.captured(1).toDouble() * 25.4 / 72,
                             size.captured(2).toDouble() * 25.4 / 72);
    return info;
}

// Text extracted from a PDF loses some Thai marks (tone marks drawn with a
// glyph of their own position) and blanks; compare the letters that carry
// the words.
QString letters(const QString &text)
{
    QString out;
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (c.isSpace() || u == 0x0E31 || (u >= 0x0E34 && u <= 0x0E3A) || (u >= 0x0E47 && u <= 0x0E4E))
            continue;
        out += u == 0x0E33 ? QChar(0x0E32) : c;   // sara am comes out as nikhahit + sara aa
    }
    return out;
}

bool near(const QSizeF &a, const QSizeF &b) { return qAbs(a.width() - b.width()) < 0.5 && qAbs(a.height() - b.height()) < 0.5; }

TableRowSource labLines(int count)
{
    TableRowSource rows({"NAME", "LABDETAIL"});
    for (int i = 1; i <= count; ++i)
        rows.addRow({QStringLiteral("น้ำตาลในเลือด %1").arg(i), QStringLiteral("ผลปกติ ไม่พบสิ่งผิดปกติ")});
    return rows;
}

} // namespace

class TestOutput : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    // One line of text printed to a PDF and read back as a picture: where
    // its ink lies on the page.
    QRect inkOnPage(const QString &text, const QString &name)
    {
        Report r;
        Band *b = r.addBand(BandKind::Title, "T", 80);
        b->addLabel("L", 40, 20, text);
        const QString pdf = dir.filePath(name + ".pdf");
        r.writePdf(pdf);
        const QString png = dir.filePath(name);
        QProcess p;
        p.start("pdftoppm", {"-r", "200", "-png", "-singlefile", "-f", "1", "-l", "1", pdf, png});
        if (!p.waitForFinished(20000) || p.exitCode() != 0)
            return {};
        const QImage img(png + ".png");
        QRect ink;
        for (int y = 0; y < img.height() / 3; ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 160)
                    ink |= QRect(x, y, 1, 1);
        return ink;
    }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("pdfinfo").isEmpty()
            || QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("poppler-utils (pdfinfo, pdftotext) not installed");
        QVERIFY(dir.isValid());
    }

    void pdfHasTheSheetOfThePaper_data()
    {
        QTest::addColumn<int>("paper");
        QTest::addColumn<bool>("across");
        QTest::addColumn<QSizeF>("sizeMm");
        QTest::newRow("continuous") << int(Paper::Continuous) << false << QSizeF(229, 278);
        QTest::newRow("continuous across") << int(Paper::Continuous) << true << QSizeF(278, 229);
        QTest::newRow("A4") << int(Paper::A4) << false << QSizeF(210, 297);
        QTest::newRow("A4 across") << int(Paper::A4) << true << QSizeF(297, 210);
    }
    void pdfHasTheSheetOfThePaper()
    {
        QFETCH(int, paper);
        QFETCH(bool, across);
        QFETCH(QSizeF, sizeMm);
        samples::LabSheetLayout r;
        if (across)
            r.page().setOrientation(Orientation::Landscape);
        r.setPaper(Paper(paper));
        r.setRows(labLines(1));
        const QString path = dir.filePath(QStringLiteral("sheet-%1.pdf").arg(QTest::currentDataTag()));
        r.writePdf(path);
        const PdfInfo info = pdfInfo(path);
        QCOMPARE(info.pages, 1);
        QVERIFY2(near(info.sizeMm, sizeMm), qPrintable(QStringLiteral("%1 x %2")
                                                           .arg(info.sizeMm.width()).arg(info.sizeMm.height())));
    }

    void pdfCarriesTheThaiTextsOnEveryPage()
    {
        samples::LabSheetLayout r;
        r.La1->setText("คลินิกหมอสมศักดิ์");
        r.La5->setText("นางสมหญิง   ใจดี");
        r.La10->setText("9 ธันวาคม 2569");
        r.setRows(labLines(12));
        const QString path = dir.filePath("lab.pdf");
        r.writePdf(path);

        const ReportPages pages = r.layOut();
        const PdfInfo info = pdfInfo(path);
        QCOMPARE(info.pages, pages.pageCount);
        QVERIFY(info.pages >= 2);
        const QString first = run("pdftotext", {"-f", "1", "-l", "1", path, "-"});
        for (const QString &t : {QStringLiteral("คลินิกหมอสมศักดิ์"), QStringLiteral("ใจดี"),
                                 QStringLiteral("ธันวาคม"), QStringLiteral("รายการตรวจ"),
                                 QStringLiteral("น้ำตาลในเลือด 1"), QStringLiteral("ผลปกติ")})
            QVERIFY2(letters(first).contains(letters(t)), qPrintable(t + " not in:\n" + first));
        const QString last = run("pdftotext", {"-f", QString::number(info.pages), "-l",
                                               QString::number(info.pages), path, "-"});
        QVERIFY(letters(last).contains(letters("น้ำตาลในเลือด 12")));
        QVERIFY(!letters(last).contains(letters("คลินิกหมอสมศักดิ์")));   // title band once
    }

    // The marks above and below a Thai line reach the printed page whole: a
    // line with marks is rendered from its PDF and its ink must stand out
    // above and below the same consonants printed without them. (Text taken
    // back out of a PDF drops some marks, so it cannot tell.)
    void thaiMarksReachThePage_data()
    {
        QTest::addColumn<QString>("marked");
        QTest::addColumn<QString>("bare");
        QTest::addColumn<bool>("above");
        QTest::addColumn<bool>("below");
        QTest::newRow("vowel and tone stacked above") << "กี่นน" << "กนน" << true << false;
        QTest::newRow("tone above") << "นน้ำ" << "นนา" << true << false;
        QTest::newRow("vowel below") << "กนู" << "กน" << false << true;
        QTest::newRow("both") << "นู่ม่า" << "นมา" << true << true;
    }
    void thaiMarksReachThePage()
    {
        if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
            QSKIP("poppler-utils (pdftoppm) not installed");
        QFETCH(QString, marked);
        QFETCH(QString, bare);
        QFETCH(bool, above);
        QFETCH(bool, below);
        const QRect withMarks = inkOnPage(marked, "marked");
        const QRect without = inkOnPage(bare, "bare");
        QVERIFY(!without.isEmpty());
        const QString seen = QStringLiteral("with marks %1..%2, without %3..%4")
                                 .arg(withMarks.top()).arg(withMarks.bottom())
                                 .arg(without.top()).arg(without.bottom());
        // A mark is a good fifth of the letters' height.
        const int mark = without.height() / 5;
        if (above)
            QVERIFY2(withMarks.top() <= without.top() - mark, qPrintable(seen));
        else
            QVERIFY2(qAbs(withMarks.top() - without.top()) < mark, qPrintable(seen));
        if (below)
            QVERIFY2(withMarks.bottom() >= without.bottom() + mark, qPrintable(seen));
        else
            QVERIFY2(qAbs(withMarks.bottom() - without.bottom()) < mark, qPrintable(seen));
    }

    void labelPageWithBarcode()
    {
        samples::PatientCardLayout r;
        r.La1->setText("คลินิกหมอสมศักดิ์");
        r.La9->setText("HN-0001");
        r.La10->setText("*HN-0001*");
        const QString path = dir.filePath("card.pdf");
        r.writePdf(path);
        const PdfInfo info = pdfInfo(path);
        QCOMPARE(info.pages, 1);
        QVERIFY(near(info.sizeMm, QSizeF(120, 38)));
        // The bars are drawn: the page has dark pixels where the bar code is.
        const ReportPages pages = r.layOut();
        const QImage img = renderPage(pages, 0, 2.0);
        const QRectF code = pages.firstOf("La10")->rect;
        int dark = 0;
        const int y = int((code.top() + code.height() / 2) * 2);
        for (int x = int(code.left() * 2); x < int(code.right() * 2); ++x)
            dark += qGray(img.pixel(x, y)) < 128;
        QVERIFY(dark > 30);
    }

    void printsOnTheCurrentPrinter()
    {
        // The application's printer set to a file stands in for a real one.
        const QString path = dir.filePath("printed.pdf");
        QPrinter &printer = currentPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        samples::TakingsListLayout r;
        r.La1->setText("คลินิกหมอสมศักดิ์");
        TableRowSource rows({"NUMBER", "NAMET", "NAMEF", "NAMEL", "SOCSECMONEY"});
        for (int i = 0; i < 40; ++i)
            rows.addRow({QString::number(i), "นาง", "สมศรี", "มีสุข", 50});
        r.setDataSource(&rows);
        r.setPaper(Paper::A4);
        r.print();
        const PdfInfo info = pdfInfo(path);
        QCOMPARE(info.pages, r.layOut().pageCount);
        QVERIFY(near(info.sizeMm, QSizeF(210, 297)));
        // The column headings again on the second sheet.
        QVERIFY(letters(run("pdftotext", {"-f", "2", "-l", "2", path, "-"})).contains(letters("รหัส")));
        printer.setOutputFileName(QString());
    }

    void failuresAreReported()
    {
        samples::PatientCardLayout r;
        r.setPrinterName("ไม่มีเครื่องนี้");
        QVERIFY_THROWS_EXCEPTION(AppError, r.print());
        QVERIFY_THROWS_EXCEPTION(AppError, r.writePdf(dir.filePath("no/such/folder/card.pdf")));

        // A desk without any printer: Qt's printer then writes nowhere.
        QPrinter &printer = currentPrinter();
        const QPrinter::OutputFormat format = printer.outputFormat();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString());
        r.setPrinterName(QString());
        try {
            r.print();
            QFAIL("printing with no printer passed for done");
        } catch (const AppError &e) {
            QVERIFY2(e.message().startsWith("ไม่พบเครื่องพิมพ์"), qPrintable(e.message()));
        }
        printer.setOutputFormat(format);
    }
};

QTEST_MAIN(TestOutput)
#include "tst_output.moc"
