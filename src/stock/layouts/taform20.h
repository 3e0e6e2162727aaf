#pragma once
#include "report/report.h"

// The details of one trade name on one page: names, composition, the four
// texts under their headings and the practice's footer lines. Captions and
// the text blocks stand at 40 on continuous paper and 6 on A4; the three name
// values at 140 and 106.
class TaForm20 : public report::Report
{
public:
    TaForm20();

    report::Band *QRBand1;
    report::Label *QRLabel1;                                    // "รายละเอียดยา"
    report::Label *QRLabel2, *QRLabel3, *QRLabel4;              // name and composition captions
    report::Label *LaTrade, *LaGeneric;
    report::Memo *MeCompos;
    report::Label *QRLabel5, *QRLabel6, *QRLabel7, *QRLabel8;  // headings of the four texts
    report::Memo *MeAction, *MeIndication, *MeDosage, *MePrecaution;
    report::Label *LaFoot1, *LaFoot2, *LaFoot3;
};

extern TaForm20 *aForm20;
