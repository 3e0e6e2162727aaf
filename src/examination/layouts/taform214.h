#pragma once
#include "report/report.h"

#include <memory>

// The label-size appointment slip, 120 x 38 mm on the label printer: the
// practice's name, address and phone, then the patient, date, times and
// details.
class TaForm214 : public report::Report
{
public:
    TaForm214();

    report::Band *QRBand1;
    report::Label *La1, *La2, *La3;
    report::Shape *QRShape1;
    report::Label *QRLabel2, *La9, *La4, *La5, *La10, *La11, *La6, *La7, *QRLabel1, *La12;

private:
    // The card cannot grow: a name that needs more lines than its row
    // pushes the rows below down, the details giving up the height.
    void makeRoomForName();
    std::unique_ptr<report::DrawnPlaces> m_drawn;
};
