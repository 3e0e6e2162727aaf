#pragma once
#include "income/layouts/textfit.h"
#include "report/report.h"

#include <vector>

// The credit-card takings list: A4 upright whatever the paper option, a
// title block, boxed column headings and one boxed line per visit filled
// by the need-data hook, and the net total.
class TaFormPatientCredit : public report::Report
{
public:
    TaFormPatientCredit();

    report::Band *QRBand1, *QRBand3, *QRBand4, *QRBand2;
    report::Label *laHead;                      // "รายงานบัตรเครดิต"
    report::Label *La1, *La2, *La3, *La4;       // practice name, address, phone and hours, period
    std::vector<report::Label *> headings;      // the seven boxed headings
    report::SysData *QRSysData1;                // line number
    report::Label *ID, *Name, *CT, *CN, *EXPD, *Net;
    report::Label *QRLabel9;                    // "รวมเงินสุทธิ"
    report::Label *SumNet;
    report::Label *QRLabel10;                   // "บาท"
    DesignSizes sizes;

    // The widths of the seven boxes, left to right.
    static const std::vector<double> &boxWidths();
};
