#pragma once
#include "report/report.h"

// The patient card: a 120 x 38 mm label on the label printer, its one
// detail band printed once, the patient number as a Code 39 bar code.
class TaForm133 : public report::Report
{
public:
    TaForm133();

    report::Band *QRBand1, *QRBand2;
    report::Label *La1;   // practice name
    report::Label *La3;   // practice phone, right edge at 76 mm
    report::Label *La2;   // practice address, wraps
    report::Shape *QRShape1;
    report::Label *La4, *La5, *La8, *La9, *La6, *La7;
    report::Barcode *La10;
};
