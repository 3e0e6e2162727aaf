// Time to lay out and write a detail report to PDF: 500 lines, or as many
// as the first argument says.
#include "report/report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace report;

namespace {

class ListLayout : public Report
{
public:
    ListLayout()
    {
        page().setPaperSize(PaperSize::A4);
        page().setMargins(10);
        setFont({"AngsanaUPC", 14});
        Band *title = addBand(BandKind::Title, "QRBand1", 120);
        title->addLabel("La1", 0, 8, "รายงานรายได้ประจำเดือน ธันวาคม 2569", 718, 38)
            ->setAlignment(Align::Center);
        Band *header = addBand(BandKind::PageHeader, "QRBand2", 35);
        header->addSysData("PageNo", 600, 3, SysData::Kind::PageNumber, "หน้า  ", 118, 30)
            ->setAlignment(Align::Right);
        Band *detail = addBand(BandKind::Detail, "QRBand3", 29);
        detail->addExpression("No", 0, 1, "COUNT", 39, 27)->setAlignment(Align::Center);
        detail->addDbText("Number", 41, 1, "NUMBER", 78, 27);
        detail->addExpression("Name", 121, 1, "NAMET+NAMEF+'   '+NAMEL", 222, 27);
        detail->addDbText("Memo", 345, 1, "DETAIL", 280, 27)->setWordWrap(true);
        detail->addDbText("Net", 630, 1, "NET", 80, 27)->setAlignment(Align::Right);
        for (double x : {0.0, 40.0, 120.0, 344.0, 628.0, 717.0})
            detail->addVLine(QStringLiteral("V%1").arg(x), x, -1, 30);
        detail->addHLine("Rule", 0, 27, 718, 2);
        Band *summary = addBand(BandKind::Summary, "QRBand4", 40);
        summary->addLabel("Total", 630, 0, "1,234,567.00", 80, 27)->setAlignment(Align::Right);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 500;
    TableRowSource rows({"NUMBER", "NAMET", "NAMEF", "NAMEL", "DETAIL", "NET"});
    for (int i = 0; i < count; ++i)
        rows.addRow({QStringLiteral("HN-%1").arg(i, 4, 10, QLatin1Char('0')), "นาง", "สมหญิง",
                     QStringLiteral("ใจดี %1").arg(i), "ตรวจเลือด ล้างแผล และยาแก้ปวด", 250.5 + i});
    ListLayout layout;
    layout.setDataSource(&rows);
    QTemporaryDir dir;

    QElapsedTimer timer;
    timer.start();
    layout.writePdf(dir.filePath("first.pdf"));   // includes loading the fonts
    const qint64 firstMs = timer.elapsed();
    timer.restart();
    const ReportPages pages = layout.layOut();
    const qint64 layoutMs = timer.elapsed();
    timer.restart();
    layout.writePdf(dir.filePath("report.pdf"));
    const qint64 totalMs = timer.elapsed();
    std::printf("%d rows, %d pages: first run %lld ms; then layout %lld ms, layout + PDF %lld ms\n",
                count, pages.pageCount, static_cast<long long>(firstMs), static_cast<long long>(layoutMs),
                static_cast<long long>(totalMs));
    return 0;
}
