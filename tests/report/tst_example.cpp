// How a window prints a document: fill the layout it keeps, choose the
// paper, give it the rows and preview it. The preview returns at once; the
// user prints or closes it there.
#include "platform/messages.h"
#include "report/preview.h"
#include "report/report.h"
#include "report/samplelayouts.h"

#include <QPushButton>
#include <QScreen>
#include <QtTest/QtTest>

using namespace report;
using samples::LabSheetLayout;

namespace {

// What the window knows when the user presses "พิมพ์".
struct Practice
{
    QString name, address, phone, hours;
};
struct Visit
{
    QString number, patientName, age, date;   // texts as the window shows them
    QList<QPair<QString, QString>> labLines;  // test name, result
};

// The window's print handler, as the program's handlers are written.
PreviewWindow *printLabSheet(LabSheetLayout &r, const Practice &p, const Visit &v, Paper paper)
{
    r.setPaper(paper);   // A4 moves every element 37 px left of continuous paper
    r.La1->setText(p.name);
    r.La9->setText(p.address);
    r.LaB->setText(p.phone + "     เวลาทำการ  " + p.hours);
    r.La3->setText("เลขที่  " + v.number);
    r.La5->setText(v.patientName);
    r.La7->setText(v.age + " ปี");
    r.La10->setText(v.date);

    TableRowSource lines({"NAME", "LABDETAIL"});   // the detail band, one row per lab line
    for (const auto &[name, result] : v.labLines)
        lines.addRow({name, result});
    r.setRows(lines);
    return r.preview();
}

} // namespace

class TestExample : public QObject
{
    Q_OBJECT

private slots:
    void windowFillsAndPreviewsTheLabSheet()
    {
        LabSheetLayout sheet;   // made once with the window, reused by every print
        const Practice practice{"คลินิกหมอสมศักดิ์", "123 ถนนพหลโยธิน ปทุมธานี", "02-123-4567",
                                "17.00 - 20.00 น."};
        Visit visit{"HN-0042", "นางสมหญิง   ใจดี", "42", "9 ธันวาคม 2569",
                    {{"น้ำตาลในเลือด", "95 mg/dL"}, {"ไขมันในเลือด", "ปกติ"}}};

        PreviewWindow *preview = printLabSheet(sheet, practice, visit, Paper::A4);
        QVERIFY(preview->isVisible());
        QCOMPARE(preview->pageCaption(), QString("หน้า 1 จาก 1"));
        QVERIFY(preview->printButton()->isEnabled());
        const ReportPages &pages = preview->pages();
        QCOMPARE(pages.pageSizeMm, QSizeF(210, 297));
        QCOMPARE(pages.firstOf("La3")->text, QString("เลขที่  HN-0042"));
        QCOMPARE(pages.itemsOf("QRDBText3").size(), size_t(2));
        QPointer<PreviewWindow> watch(preview);
        preview->closeButton()->click();
        QTRY_VERIFY(watch.isNull());   // closed windows delete themselves

        // The next print fills only what it sets: a visit without lab lines
        // gives the header alone, on the paper now chosen.
        visit.labLines.clear();
        preview = printLabSheet(sheet, practice, visit, Paper::Continuous);
        QCOMPARE(preview->pages().pageSizeMm, QSizeF(229, 278));
        QVERIFY(preview->pages().itemsOf("QRDBText2").empty());
        QCOMPARE(preview->pages().firstOf("La1")->text, QString("คลินิกหมอสมศักดิ์"));
        QCOMPARE(sheet.lastPreview(), preview);
        preview->close();
    }

    // The preview fits the desk's screen, and printing on a label printer
    // that is not there says so in the standard error box.
    void previewFitsTheScreenAndReportsAMissingPrinter()
    {
        samples::PatientCardLayout card;
        card.La9->setText("HN-0001");
        card.setPrinterName("ไม่มีเครื่องนี้");
        PreviewWindow *preview = card.preview();
        const QSize screen = preview->screen()->availableGeometry().size();
        QVERIFY2(preview->frameGeometry().width() <= screen.width()
                     && preview->frameGeometry().height() <= screen.height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(preview->frameGeometry().width())
                                .arg(preview->frameGeometry().height())));

        MessageSpy spy;
        preview->printButton()->click();
        QCOMPARE(spy.shown().size(), 1);
        QCOMPARE(spy.shown().first().kind, MessageKind::Error);
        QVERIFY(spy.shown().first().text.contains("ไม่มีเครื่องนี้"));
        QVERIFY(preview->isVisible());   // the user can choose again or close
        preview->close();
    }

    void previewPagesThroughALongReport()
    {
        samples::TakingsListLayout list;
        TableRowSource rows({"NUMBER", "NAMET", "NAMEF", "NAMEL", "SOCSECMONEY"});
        for (int i = 0; i < 60; ++i)
            rows.addRow({QString::number(i), "นาย", "สมชาย", "ใจดี", 10});
        list.setDataSource(&rows);
        PreviewWindow *preview = list.preview();
        QCOMPARE(preview->pages().pageCount, 3);
        preview->showPage(5);
        QCOMPARE(preview->currentPage(), 2);
        QCOMPARE(preview->pageCaption(), QString("หน้า 3 จาก 3"));
        preview->close();
    }
};

QTEST_MAIN(TestExample)
#include "tst_example.moc"
