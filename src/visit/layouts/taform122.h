#pragma once
#include "db/query.h"
#include "report/queryrowsource.h"
#include "report/report.h"

#include <memory>

// The examination card: the practice and patient in the title band, one
// group per visit date with its vital signs and notes, and one line per
// order line. Elements stand at their A4 positions; on continuous paper
// each stands 37 pixels (about 9.8 mm) further right.
class TaForm122 : public report::Report
{
public:
    explicit TaForm122(db::Connection &conn = db::Connection::main());

    report::Band *QRBand1, *QRGroup1, *QRBand3;
    report::Label *La3, *La1, *La9, *LaB, *La4, *La5, *La6, *La7;
    report::Label *QRLabel1;
    report::DbText *QRDBText1;                 // visit date
    report::DbText *day1, *day2, *day3, *day4, *day5, *day6;
    report::DbText *QRDBText2, *QRDBText3, *QRDBText4, *QRDBText5;   // the four notes
    report::DbText *QRDBText6, *QRDBText7, *QRDBText8;              // name, quantity, unit

    db::Query Query1;   // treat joined with sell

    static constexpr double kContinuousShift = 37;

private:
    // A long name wraps onto further lines; what lies below it moves down.
    std::unique_ptr<report::DrawnPlaces> m_drawn;
    report::QueryRowSource m_rows;
};
