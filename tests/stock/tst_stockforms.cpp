// The drug store's printed forms on paper: the purchase order and the
// psychotropic register keep everything inside the paper's margins and
// print their column heads whole.
#include "report/output.h"
#include "session/practiceprofile.h"
#include "stock/layouts/taform19.h"
#include "stock/layouts/taform68qr.h"
#include "stock/purchaseorder.h"

#include <QtTest>

using namespace report;

namespace {

// Where ink lies within `marginMm` of the paper's edge on a page, in
// millimetres from the page's corner; empty when none does.
QRectF inkInMargin(const ReportPages &pages, int page, double marginMm)
{
    // Rendering at twice the scale gives each millimetre more pixels, so thin strokes near the
    // edge still darken whole pixels; pixel positions are divided by zoom again before converting
    // back to millimetres.
    constexpr double zoom = 2;
    const QImage img = renderPage(pages, page, zoom);
    // The margin in pixels at this scale, trimmed from all four sides to form the printable
    // rectangle; 5 mm becomes twice mmToPx(5) here.
    const double edge = mmToPx(marginMm) * zoom;
    const QRectF printable(edge, edge, img.width() - 2 * edge, img.height() - 2 * edge);
    QRectF ink;
    // A pixel counts as ink when its gray level is below 160 and its centre lies outside the
    // printable area; each such pixel widens the result by a 0.2 mm square at its place, so the
    // result bounds all stray ink.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 160 && !printable.contains(x + 0.5, y + 0.5))
                ink |= QRectF(pxToMm(x / zoom), pxToMm(y / zoom), 0.2, 0.2);
    // A default QRectF is empty, so the caller's isEmpty() check passes only when no dark pixel
    // lay in the margin.
    return ink;
}

QString describe(const QRectF &mm)
{
    // Gives the stray-ink bounds to one decimal, so a failure names where and how much ink crossed
    // the margin.
    return QStringLiteral("ink at %1,%2 mm, %3 x %4 mm")
        .arg(mm.x(), 0, 'f', 1).arg(mm.y(), 0, 'f', 1).arg(mm.width(), 0, 'f', 1).arg(mm.height(), 0, 'f', 1);
}

} // namespace

class TestStockForms : public QObject
{
    Q_OBJECT

private slots:
    // The order with long names and the signature at its foot, on both
    // papers: nothing within 5 mm of the edge.
    void purchaseOrderInsideMargins_data()
    {
        // Paper travels as an int column and is cast back with Paper(paper) in the test.
        QTest::addColumn<int>("paper");
        QTest::newRow("A4") << int(Paper::A4);
        QTest::newRow("continuous") << int(Paper::Continuous);
    }
    void purchaseOrderInsideMargins()
    {
        QFETCH(int, paper);
        QVector<purchase::PrintLine> lines;
        // Three lines, each with long names and a four-digit quantity, so every column is filled
        // wide.
        for (int i = 0; i < 3; ++i)
            lines.append({QStringLiteral("PARA%1").arg(i), QStringLiteral("พาราเซตามอล ชนิดเม็ด"),
                          QStringLiteral("ซาร่า"), QVariant(qint64(9999)), QStringLiteral("กล่อง")});
        const session::PracticeProfile practice{.thaiName = QStringLiteral("คลินิกหมอใจดี"),
                                                .address = QStringLiteral("12 ถนนสุขุมวิท กรุงเทพฯ"),
                                                .phone = QStringLiteral("02-111-2222"),
                                                .hours = QStringLiteral("17.00-20.00 น.")};
        TaForm19 r;
        fillPurchaseOrder(r, lines, practice, Paper(paper), QDate(2026, 12, 9));
        const ReportPages pages = r.layOut();
        // Requires the signature line to be placed at all; otherwise a form that dropped its foot
        // could still pass the margin check.
        QVERIFY(pages.firstOf("LaSignLine"));
        // Each laid-out page is checked, not only the first.
        for (int p = 0; p < pages.pageCount; ++p) {
            const QRectF ink = inkInMargin(pages, p, 5);
            QVERIFY2(ink.isEmpty(), qPrintable(describe(ink)));
        }
    }

    // Every line of every column head prints, the licensee column's
    // "ครอบครอง" too, inside the head's box.
    void registerHeadsWhole()
    {
        TaForm68QR r;
        const ReportPages pages = r.layOut();
        int heads = 0;
        // The declaration in the condition ends the loop at the first HeadN that firstOf does not
        // find, so the heads must be numbered from 0 without gaps.
        for (int i = 0; const PlacedItem *head = pages.firstOf(QStringLiteral("Head%1").arg(i)); ++i, ++heads) {
            const Memo *memo = nullptr;
            // Finds the column header element the placed item came from; if several match, the
            // last one is kept.
            for (const auto &e : r.ColumnHeader->elements())
                if (e->name() == head->element)
                    memo = dynamic_cast<const Memo *>(e.get());
            QVERIFY(memo);
            // Spaces are stripped from both sides, so where lines break does not matter, but every
            // other character must have been placed.
            QCOMPARE(head->lines.join(QString()).remove(QLatin1Char(' ')), memo->lines().join(QString()).remove(QLatin1Char(' ')));
            const PlacedItem *box = pages.firstOf(QStringLiteral("HeadBox%1").arg(i));
            QVERIFY(box);
            // All lines stacked must fit the box, with 0.5 of slack for rounding; e.g. 3 lines of
            // height 4 fit a box 11.5 high.
            QVERIFY2(head->lines.size() * head->lineHeight <= box->rect.height() + 0.5, qPrintable(head->text));
        }
        // Twelve heads, Head0 to Head11; the last is the licensee column checked next.
        QCOMPARE(heads, 12);
        QVERIFY(pages.firstOf("Head11")->text.contains(QStringLiteral("ครอบครอง")));
        // Only the register's first page is checked against the margin.
        const QRectF ink = inkInMargin(pages, 0, 5);
        QVERIFY2(ink.isEmpty(), qPrintable(describe(ink)));
    }

    // For a look: TOLVARO_PRINT_DIR keeps both forms as PDF.
    void lookAtForms()
    {
        // Without the variable the test skips, so ordinary runs write no files.
        const QString keep = qEnvironmentVariable("TOLVARO_PRINT_DIR");
        if (keep.isEmpty())
            QSKIP("TOLVARO_PRINT_DIR not set");
        TaForm19 order;
        fillPurchaseOrder(order, {{QStringLiteral("PARA500"), QStringLiteral("พาราเซตามอล"), QStringLiteral("ซาร่า"),
                                   QVariant(qint64(10)), QStringLiteral("กล่อง")}},
                          session::PracticeProfile{.thaiName = QStringLiteral("คลินิกหมอใจดี")}, Paper::A4,
                          QDate(2026, 12, 9));
        order.writePdf(keep + QStringLiteral("/order-a4.pdf"));
        TaForm68QR reg;
        reg.LaLicensee->setText(QStringLiteral("นพ.ใจดี มีสุข"));
        reg.writePdf(keep + QStringLiteral("/register.pdf"));
        // Rows as dispensing writes them, one recipient with a long name and address.
        TableRowSource rows({"BJ8DATE", "BJ8DRUG", "BJ8FROM", "BJ8NAME", "BJ8AGE", "BJ8ADDRESS", "BJ8PEOPLEID",
                             "BJ8IN", "BJ8OUT", "BJ8REMAIN"});
        // Values follow the column names given above, one per column.
        rows.addRow({QDate(2026, 12, 1), QStringLiteral("Valium"), QStringLiteral("อย."),
                     QStringLiteral("นายสมชาย  ใจดี"), QStringLiteral("45"), QStringLiteral("12 ถ.สุขุมวิท กรุงเทพฯ"),
                     QStringLiteral("3100100123456"), 120, 10, 110});
        rows.addRow({QDate(2026, 12, 3), QStringLiteral("Valium"), QStringLiteral("อย."),
                     QStringLiteral("นางสาวประภาพรรณวดีศรีสุขสวัสดิ์  ธนวัฒน์มหาศาลเจริญรุ่งเรืองกิจ"),
                     QStringLiteral("67"),
                     QStringLiteral("99/123 หมู่บ้านพฤกษาวิลล์ ซอยรามคำแหง 150 ถนนรามคำแหง แขวงสะพานสูง "
                                    "เขตสะพานสูง กรุงเทพมหานคร 10240"),
                     QStringLiteral("3100100654321"), 110, 20, 90});
        rows.addRow({QDate(2026, 12, 9), QStringLiteral("Valium"), QStringLiteral("อย."),
                     QStringLiteral("นางมาลี  มีสุข"), QStringLiteral("30"), QStringLiteral("7 ถ.พหลโยธิน"),
                     QStringLiteral("3100100111111"), 90, 5, 85});
        // register.pdf was written before this, so it shows the form without rows and
        // register-rows.pdf with them.
        reg.setRows(rows);
        reg.writePdf(keep + QStringLiteral("/register-rows.pdf"));
    }
};

QTEST_MAIN(TestStockForms)
#include "tst_stockforms.moc"
