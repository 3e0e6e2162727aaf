// Code 39 bar codes as a scanner reads them off the printed page: the whole
// symbol with its quiet zones inside its box and clear of its neighbours,
// bars no thinner than a printer draws, and a code too long for its box
// printed as text.
#include "report/barcode.h"
#include "report/output.h"
#include "report/report.h"
#include "report/units.h"
#include "support/barcodedecode.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include <algorithm>

using namespace report;

namespace {

// A code column in the shape of the prescription's: rules at 106 and 227,
// the bars' box between them, the drug's name just right of the column.
class CodeColumnLayout : public Report
{
public:
    Barcode *bars;

    explicit CodeColumnLayout(const QString &code)
    {
        page().setPaperSize(PaperSize::Default);
        page().setWidth(120);
        page().setLength(40);
        page().setMargins(5);
        setFont({"AngsanaUPC", 16});
        Band *d = addBand(BandKind::Detail, "D", 42);
        d->addVLine("RuleLeft", 105.5, 0, 42);
        d->addVLine("RuleRight", 226.5, 0, 42);
        bars = d->addBarcode("Bars", 107, 5, 119, 20);
        bars->setField("CODE");
        d->addDbText("Name", 230, 1, "NAME")->setFont({"Angsana New", 14});
        TableRowSource rows({"CODE", "NAME"});
        rows.addRow({code, "WWW IIII MMMM"});
        setRows(rows);
    }
};

QImage atDpi(const ReportPages &pages, int dpi)
{
    return renderPage(pages, 0, dpi / kLayoutDpi);
}

} // namespace

class TestBarcode : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    // Read back from the page at printer resolutions: as printed, with its
    // neighbours, and from its box alone with ink all round it, which
    // reads only when both quiet zones lie inside the box.
    void codesThatFitScan_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("dpi");
        for (int dpi : {300, 600}) {
            QTest::addRow("short, %d dpi", dpi) << "X333" << dpi;
            QTest::addRow("long, %d dpi", dpi) << "PARA500" << dpi;
            QTest::addRow("start and stop given, %d dpi", dpi) << "*AB-12*" << dpi;
        }
    }
    void codesThatFitScan()
    {
        QFETCH(QString, code);
        QFETCH(int, dpi);
        CodeColumnLayout r(code);
        const ReportPages pages = r.layOut();
        const PlacedItem *item = pages.firstOf("Bars");
        QVERIFY(item);
        QCOMPARE(item->kind, PlacedItem::Kind::Barcode);
        const QImage page = atDpi(pages, dpi);
        const QString data = code39Data(code);
        QCOMPARE(code39Texts(page), QStringList{data});
        QCOMPARE(code39TextsInBox(page, item->rect, dpi / kLayoutDpi), QStringList{data});

        // Bars a printer draws true: narrow ones of at least 0.19 mm, wide
        // ones 2.5 to 3 times as wide.
        double narrow = 1e9, wide = 0;
        for (const QRectF &b : item->bars) {
            narrow = std::min(narrow, b.width());
            wide = std::max(wide, b.width());
        }
        QVERIFY2(pxToMm(narrow) >= 0.19 - 1e-9, qPrintable(QString::number(pxToMm(narrow))));
        QVERIFY(wide / narrow >= 2.5 - 1e-9 && wide / narrow <= 3 + 1e-9);
    }

    // The same through the PDF a printer is sent, rasterised by poppler.
    void pdfScans()
    {
        if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
            QSKIP("poppler-utils (pdftoppm) not installed");
        CodeColumnLayout r("PARA500");
        const QString pdf = dir.filePath("column.pdf");
        r.writePdf(pdf);
        QProcess p;
        p.start("pdftoppm", {"-r", "300", "-gray", "-png", "-singlefile", pdf, dir.filePath("column")});
        QVERIFY(p.waitForFinished(20000) && p.exitCode() == 0);
        const QImage page(dir.filePath("column.png"));
        QVERIFY(!page.isNull());
        QCOMPARE(code39Texts(page), QStringList{"PARA500"});
        const QRectF box = r.layOut().firstOf("Bars")->rect;
        QCOMPARE(code39TextsInBox(page, box, 300 / kLayoutDpi), QStringList{"PARA500"});
    }

    // No symbol with quiet zones fits the box even at the thinnest bars:
    // the code prints as text, and no half a bar code reaches the page.
    void codeTooLongForItsBoxPrintsAsText()
    {
        CodeColumnLayout r("*PARA500MG*");
        QVERIFY(!r.bars->printsBars("*PARA500MG*"));
        QVERIFY(r.bars->printsBars("*PARA500*"));
        const ReportPages pages = r.layOut();
        const PlacedItem *item = pages.firstOf("Bars");
        QVERIFY(item);
        QCOMPARE(item->kind, PlacedItem::Kind::Text);
        QCOMPARE(item->text, QString("PARA500MG"));
        QVERIFY(item->bars.empty());
        QCOMPARE(item->rect, QRectF(mmToPx(5) + 107, mmToPx(5) + 5, 119, 20));
        QVERIFY(code39Texts(atDpi(pages, 300)).isEmpty());
    }

    // A bar code whose width follows its bars stays on the band: a long one
    // narrows its bars to the band's right edge, and one that cannot fit
    // even so prints as text.
    void autoSizedBarsStayOnTheBand_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("bars");
        QTest::newRow("short") << "HN-1" << true;
        QTest::newRow("twenty characters") << "HN-00000000000012345" << true;
        QTest::newRow("too long for the band") << "HN-0000000000000000000000000000012345" << false;
    }
    void autoSizedBarsStayOnTheBand()
    {
        QFETCH(QString, code);
        QFETCH(bool, bars);
        Report r;
        r.page().setPaperSize(PaperSize::Default);
        r.page().setWidth(120);
        r.page().setLength(38);
        r.page().setMargins(10, 0, 10, 0);
        Band *d = r.addBand(BandKind::Detail, "D", mmToPx(36));
        Barcode *b = d->addBarcode("La10", mmToPx(10), mmToPx(28.5), 0, mmToPx(6));
        b->setText("*" + code + "*");
        const ReportPages pages = r.layOut();
        const PlacedItem *item = pages.firstOf("La10");
        QVERIFY(item);
        QCOMPARE(item->kind == PlacedItem::Kind::Barcode, bars);
        if (!bars)
            return;
        QVERIFY(item->rectMm().left() >= 20 - 1e-9);
        QVERIFY(item->rectMm().right() <= 110 + 1e-9);
        QCOMPARE(code39TextsInBox(atDpi(pages, 300), item->rect, 300 / kLayoutDpi), QStringList{code});
    }
};

QTEST_MAIN(TestBarcode)
#include "tst_barcode.moc"
