#pragma once
#include "report/report.h"

// The OPD card: one visit on an A5 sheet across: patient and doctor, the
// four notes, the drugs with quantity and unit in step, the laboratory tests
// and procedures, and the date of printing (set as the card is laid out).
class TaOPDCardForm : public report::Report
{
public:
    TaOPDCardForm();

    report::Band *QRBand1;
    report::Label *HN, *Name, *TreatDate, *Doctor, *qrPrintDate;
    report::Memo *rmm1, *rmm2, *rmm3, *rmm4;
    report::Memo *rmmD, *rmmV, *rmmU;   // drug names, quantities, units: line n is drug n
    report::Memo *rmmL, *rmmH;          // laboratory tests, procedures
};
