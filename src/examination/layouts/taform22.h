#pragma once
#include "report/report.h"

#include <memory>

// The full-page appointment slip: the practice header, the patient, doctor,
// date and times, the details and the closing note. Elements stand at their
// continuous-paper positions; on A4 each stands 38 pixels further left.
class TaForm22 : public report::Report
{
public:
    TaForm22();

    report::Band *QRBand1;
    report::Label *La01, *La02, *La03, *La04;
    report::Shape *QRShape1;
    report::Label *QRLabel1;
    report::Label *QRLabel6, *La05, *QRLabel7, *La06, *QRLabel8, *La07;
    report::Label *QRLabel9, *La08, *QRLabel10, *La09;
    report::Label *QRLabel11;
    report::Memo *La10;
    report::Label *QRLabel12;

    static constexpr double kA4Shift = 38;

private:
    // A name that needs more lines than its row pushes what follows down.
    std::unique_ptr<report::DrawnPlaces> m_drawn;
};
