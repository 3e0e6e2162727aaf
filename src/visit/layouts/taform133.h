#pragma once
#include "report/report.h"

// The patient card: a 120 x 38 mm label on the label printer, its one
// detail band printed once, the patient number as a Code 39 bar code.
class TaForm133 : public report::Report
{
public:
    TaForm133();

    // Places the rows for the texts now set, so that nothing overprints in
    // the fonts the card prints with: the rows stack upwards from the bar
    // code in their designed order, the practice address takes the lines it
    // needs (a smaller size when two lines at 11 pt do not hold it), the
    // patient's name prints whole (on two lines when one does not hold it),
    // and each value starts clear of its bold caption. Call after setting
    // the texts.
    void arrange();

    report::Band *QRBand1, *QRBand2;
    report::Label *La1;   // practice name
    report::Label *La3;   // practice phone, right edge at 76 mm
    report::Label *La2;   // practice address, wraps
    report::Shape *QRShape1;
    report::Label *La4, *La5, *La8, *La9, *La6, *La7;
    report::Barcode *La10;
};
