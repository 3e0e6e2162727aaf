#pragma once
#include "report/report.h"

// The prescription: practice header, a boxed table of the visit's drug lines
// (running number, code as Code 39 bars and as text, name, quantity, unit),
// a signature line and the date. On continuous paper the box runs from 76
// to 718; on A4 every element stands 38 pixels further left.
class TaForm313 : public report::Report
{
public:
    TaForm313();
    // The code text under the bars of a line.
    static constexpr double kCodeTextTop = 17;
    static constexpr double kCodeTextHeight = 42 - 17;

    report::Band *QRBand1, *QRBand3, *QRBand2, *QRBand4;
    report::Label *QRLabel1, *La1, *La2, *La3;
    report::Expression *QRExpr1;        // COUNT
    report::Barcode *QRDBText3;         // the code as bars
    report::Label *QRDBText5;           // the code as text
    report::Label *QRDBText1;           // name
    report::Label *QRDBText2;           // quantity
    report::Label *QRDBText4;           // unit
    report::Label *LaDate;
};
