#pragma once
#include "report/queryrowsource.h"
#include "report/report.h"

#include <memory>

namespace db {
class Query;
}

// The monthly register of one psychotropic substance, form "แบบ บ.จ.8", on
// A4 across: the licensee and premises, boxed column heads on every page
// with the page number and the unit, one row per register row (as tall as
// its longest entry needs), and the summary row.
class TaForm68QR : public report::Report
{
public:
    TaForm68QR();

    report::Band *TitleBand, *ColumnHeader, *Detail, *Summary;
    report::Label *LaLicensee, *LaPremises;   // filled from the header dialog
    report::Label *LaUnit;                    // "(" + unit + ")"
    report::SysData *PageNo;

    // The rows printed: an open query over the register rows.
    void setRowsFrom(const db::Query &query);

private:
    std::unique_ptr<report::QueryRowSource> m_rows;
};

extern TaForm68QR *aForm68QR;
