#pragma once
#include "report/report.h"

#include <memory>

// The A4 receipt: practice header, date, patient, the visit's order lines
// itemised by kind or summed, the amounts and two signature blocks. On
// continuous paper the left column stands at 108; on A4 41 pixels left.
class TaForm312 : public report::Report
{
public:
    TaForm312();

    report::Band *QRBand1, *QRBand2, *QRBand3;
    // Title band.
    report::Image *QRImage1;        // practice logo
    report::Label *La01, *La02, *La03, *La04;
    // The room the Thai name has before the company logo.
    static constexpr double kNameRoom = 645 - 189;
    report::Shape *Sh01;
    report::Image *imComLogo;       // the right-hand picture
    report::Label *QRLabel1, *LDate, *L14;
    report::Shape *Ho1;
    report::Label *L16, *L19, *L17, *L20, *L18, *L26;   // summary lines
    // Detail band.
    report::DbText *L22, *L23;
    // Summary band.
    report::Label *L24, *L25, *L31, *LTotal, *L33, *LDiscount, *L35, *LTotalNet, *L37, *LCash;
    report::Shape *Ho2, *Ho3;
    report::Label *L39, *LChange, *EndDot;
    report::Label *QRLabel2, *QRLabel6, *QRLabel3, *QRLabel7, *QRLabel4, *QRLabel5;

private:
    // The patient's line takes the lines the name needs; what lies below
    // it in the title band moves down.
    std::unique_ptr<report::DrawnPlaces> m_drawn;
};
