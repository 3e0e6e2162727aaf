#pragma once
#include "report/report.h"

#include <memory>

// The drug label: one 378 x 141 pixel sticker per row (practice name and
// phone, patient, four usage lines, drug with quantity and unit, date) on the
// label printer's 120 x 38 mm stock.
class TaForm322 : public report::Report
{
public:
    TaForm322();

    // The rows' fields: USE1..USE4 and NamePlusQua.
    static QStringList fields();

    report::Band *QRBand2;      // title, prints nothing
    report::Band *QRBand1;      // one label
    report::Label *La1, *La2, *La8, *La10;
    report::Shape *QRShape1;
    report::Expression *QRExpr1, *QRExpr2;
    report::DbText *QRDBText1;

private:
    // The sticker cannot grow: a name that needs more lines than its box
    // takes them from the room above the practice's line, then from below.
    void makeRoomForName();
    std::unique_ptr<report::DrawnPlaces> m_drawn;
};
