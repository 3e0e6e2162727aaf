#pragma once
// Small layouts in the shape of the program's documents, built the way the
// real ones are: a class per document, bands and elements made once in the
// constructor, pointers kept to what a window fills.
#include "report/report.h"
#include "report/units.h"

namespace samples {

using namespace report;

// The laboratory sheet: practice header and patient in the title band, one
// detail band per lab line. Designed for continuous paper; on A4 every
// element stands 37 pixels further left.
class LabSheetLayout : public Report
{
public:
    Band *title, *detail;
    Label *La1, *La3, *La9, *LaB, *La4, *La5, *La6, *La7, *QRLabel1, *La10;
    Shape *QRShape1;
    Label *La11, *QRLabel2;
    DbText *QRDBText2, *QRDBText3;

    LabSheetLayout()
    {
        page().setPaperSize(PaperSize::Default);
        page().setWidth(229);
        page().setLength(278);
        page().setMargins(10);
        setFont({"AngsanaUPC", 14});
        setPrintIfEmpty(true);
        setA4Shift(37);

        title = addBand(BandKind::Title, "QRBand1", 215);
        La1 = title->addLabel("La1", 77, 64, {}, 641);
        La1->setAlignment(Align::Center);
        La1->setFont({"AngsanaUPC", 20, true});
        La3 = title->addLabel("La3", 628, 37);
        La3->setFontSize(18);
        La9 = title->addLabel("La9", 77, 98, {}, 641);
        La9->setAlignment(Align::Center);
        LaB = title->addLabel("LaB", 77, 123, {}, 641);
        LaB->setAlignment(Align::Center);
        La4 = title->addLabel("La4", 78, 152, "ชื่อ");
        La4->setFont({"AngsanaUPC", 16, true});
        La5 = title->addLabel("La5", 120, 151);
        La5->setFontSize(16);
        La6 = title->addLabel("La6", 639, 151, "อายุ");
        La6->setFont({"AngsanaUPC", 16, true});
        La7 = title->addLabel("La7", 669, 151);
        La7->setFontSize(16);
        QRLabel1 = title->addLabel("QRLabel1", 78, 180, "วันที่");
        QRLabel1->setFont({"AngsanaUPC", 16, true});
        La10 = title->addLabel("La10", 120, 180);
        La10->setFontSize(16);
        QRShape1 = title->addHLine("QRShape1", 78, 208, 641);

        detail = addBand(BandKind::Detail, "QRBand2", 165);
        La11 = detail->addLabel("La11", 78, 9, "รายการตรวจ");
        La11->setBold(true);
        QRDBText2 = detail->addDbText("QRDBText2", 160, 9, "NAME");
        QRLabel2 = detail->addLabel("QRLabel2", 78, 41, "ผลการตรวจ");
        QRLabel2->setBold(true);
        QRDBText3 = detail->addDbText("QRDBText3", 160, 43, "LABDETAIL", 555, 115);
        QRDBText3->setWordWrap(true);
    }
};

// The patient card: a 120 x 38 mm label, one detail band printed once (no
// rows), the patient number as a Code 39 bar code.
class PatientCardLayout : public Report
{
public:
    Band *detail;
    Label *La1, *La2, *La3, *La4, *La5, *La9;
    Shape *QRShape1;
    Barcode *La10;

    PatientCardLayout()
    {
        page().setPaperSize(PaperSize::Default);
        page().setWidth(120);
        page().setLength(38);
        page().setMargins(10, 0, 10, 0);
        setFont({"AngsanaUPC", 11});

        addBand(BandKind::Title, "QRBand1", 0);
        detail = addBand(BandKind::Detail, "QRBand2", mmToPx(36));
        La1 = detail->addLabel("La1", mmToPx(10.5), mmToPx(7.5));
        La1->setFont({"AngsanaUPC", 12, true});
        La3 = detail->addLabel("La3", mmToPx(76), mmToPx(7.5));   // right edge at 76 mm
        La3->setAlignment(Align::Right);
        La2 = detail->addLabel("La2", mmToPx(10.5), mmToPx(11.5), {}, mmToPx(66));
        La2->setWordWrap(true);
        La2->setAutoStretch(true);
        QRShape1 = detail->addHLine("QRShape1", mmToPx(10.5), mmToPx(17), mmToPx(66));
        La4 = detail->addLabel("La4", mmToPx(10.5), mmToPx(17.5), "ชื่อ (Name)");
        La4->setFont({"AngsanaUPC", 12, true});
        La5 = detail->addLabel("La5", mmToPx(25.5), mmToPx(17.5), {}, mmToPx(51));
        La5->setFontSize(13);
        La9 = detail->addLabel("La9", mmToPx(26), mmToPx(22.5));
        La9->setFontSize(13);
        La10 = detail->addBarcode("La10", mmToPx(10), mmToPx(28.5), 0, 26);
        La10->setOpaque(true);
    }
};

// A takings list: the page number at the top of every page, the title on
// the first page, column headings on every page, a running line number that
// goes on across pages, and the total after the last line.
class TakingsListLayout : public Report
{
public:
    Band *header, *title, *columns, *detail, *summary;
    Label *La1, *La4, *LaSumNet;
    SysData *PageNo;
    Expression *RowNo, *PatientName;
    DbText *Number, *Money;

    TakingsListLayout()
    {
        page().setPaperSize(PaperSize::Default);
        page().setWidth(229);
        page().setLength(278);
        page().setMargins(10);
        setFont({"AngsanaUPC", 16});
        setPrintIfEmpty(true);
        setA4Shift(37);

        header = addBand(BandKind::PageHeader, "QRBand5", 30);
        PageNo = header->addSysData("PageNo", 656, 0, SysData::Kind::PageNumber, "หน้า  ", 100, 30);
        PageNo->setAlignment(Align::Right);

        title = addBand(BandKind::Title, "QRBand1", 195);
        auto *head = title->addLabel("QRLabel1", 38, 8, "รายงานประกันสังคม", 712, 38);
        head->setAlignment(Align::Center);
        head->setFont({"AngsanaUPC", 20, true});
        La1 = title->addLabel("La1", 38, 56, {}, 712, 34);
        La1->setAlignment(Align::Center);
        La1->setFont({"AngsanaUPC", 18, true});
        La4 = title->addLabel("La4", 38, 156, {}, 710, 30);
        La4->setAlignment(Align::Center);
        La4->setBold(true);
        title->addHLine("QRLabel10", 38, 189, 718)->setPenStyle(Qt::DotLine);

        columns = addBand(BandKind::ColumnHeader, "QRBand3", 35);
        columns->setFont({"AngsanaUPC", 16, true});
        columns->addLabel("H1", 38, 3, "ที่", 39, 30)->setAlignment(Align::Center);
        columns->addLabel("H2", 80, 3, "รหัส", 78, 30)->setAlignment(Align::Center);
        columns->addLabel("H3", 160, 3, "ชื่อ-นามสกุล", 222, 30)->setAlignment(Align::Center);
        columns->addLabel("H6", 661, 3, "จำนวนเงิน", 64, 30)->setAlignment(Align::Center);

        detail = addBand(BandKind::Detail, "QRBand4", 35);
        RowNo = detail->addExpression("RowNo", 38, 3, "COUNT", 39, 30);
        RowNo->setAlignment(Align::Center);
        Number = detail->addDbText("Number", 78, 3, "NUMBER", 78, 30);
        Number->setAlignment(Align::Center);
        PatientName = detail->addExpression(
            "PatientName", 158, 3, "Query40.NAMET + Query40.NAMEF+'   '+ Query40.NAMEL", 222, 30);
        Money = detail->addDbText("Money", 659, 3, "SOCSECMONEY", 64, 30);
        Money->setAlignment(Align::Right);

        summary = addBand(BandKind::Summary, "QRBand2", 210);
        summary->addHLine("QRLabel9", 38, 5, 718)->setPenStyle(Qt::DotLine);
        summary->addLabel("QRLabel6", 595, 16, "รวม");
        LaSumNet = summary->addLabel("LaSumNet", 624, 16, {}, 64, 30);
        LaSumNet->setAlignment(Align::Right);
        summary->addLabel("QRLabel7", 693, 16, "บาท");
    }
};

} // namespace samples
