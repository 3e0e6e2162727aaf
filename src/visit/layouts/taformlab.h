#pragma once
#include "db/query.h"
#include "report/queryrowsource.h"
#include "report/report.h"

#include <memory>

// The laboratory sheet of one visit: practice header and patient in the
// title band, one detail band per laboratory line of `Query1`. Designed for
// continuous paper; on A4 every element stands 37 pixels further left.
class TaFormLab : public report::Report
{
public:
    explicit TaFormLab(db::Connection &conn = db::Connection::main());

    report::Band *QRBand1, *QRBand2;
    report::Label *La1, *La3, *La9, *LaB, *La4, *La5, *La6, *La7, *QRLabel1, *La10;
    report::Shape *QRShape1;
    report::Label *La11, *QRLabel2;
    report::DbText *QRDBText2, *QRDBText3;

    db::Query Query1;   // sell rows

private:
    // A long name wraps onto further lines; what lies below it moves down.
    std::unique_ptr<report::DrawnPlaces> m_drawn;
    report::QueryRowSource m_rows;
};
