#pragma once
#include "income/layouts/textfit.h"
#include "report/report.h"

#include <vector>

// The common frame of the two takings lists laid out as a grid of ruled
// columns: the practice name, the period line and the page number on every
// page, the column headings between rules, one ruled line per row and the
// total under the last money column. Every element follows the paper: it
// stands where it was drawn on continuous paper and 40 pixels further left
// on A4.
class TakingsGridLayout : public report::Report
{
public:
    report::Band *PageHeaderBand1 = nullptr, *DetailBand1 = nullptr, *SummaryBand1 = nullptr;
    report::Label *ShopName = nullptr;       // practice name, filled at print
    report::Label *Pr01 = nullptr;           // period line, filled at print
    report::SysData *QRSysData1 = nullptr;   // "หน้า  " and the page number
    report::Label *QRLabel2 = nullptr;       // "รวมเงิน"
    report::Label *LaSumNet = nullptr;       // total, filled at print
    std::vector<report::Label *> headings;
    std::vector<report::TextElement *> cells;   // data texts, left to right
    DesignSizes sizes;

    // Every printed element, in the order they were placed in the layout.
    std::vector<report::Element *> allElements() const;

protected:
    struct Column
    {
        const char *heading;
        double headingLeft, headingWidth;
        const char *field;      // a column of the row, or null for the name expression
        double dataLeft, dataWidth;
        report::Align align;
        double dataTop = 1;
        bool personName = false;   // a name of a person: wraps, never cut nor small
    };
    TakingsGridLayout(const QString &title, double headerHeight, double detailHeight);
    void addColumns(const std::vector<Column> &columns, const QString &nameExpression);
    void addRules(report::Band *band, const char *prefix, const std::vector<double> &lefts, double top,
                  const std::vector<double> &tops = {});
};

// Takings per log-in session of the staff (rows of login).
class TaForm311 : public TakingsGridLayout
{
public:
    TaForm311();
};

// Takings per paid visit (patients joined with their payments).
class TaForm77 : public TakingsGridLayout
{
public:
    TaForm77();
};
