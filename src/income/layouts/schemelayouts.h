#pragma once
#include "income/layouts/textfit.h"
#include "report/report.h"

#include <vector>

// The list of one payer scheme's visits: a title block once (the list's
// name, the practice's name, address, phone and hours, and the period), the
// column headings on every page, one line per visit with its running
// number, and the total between "รวม" and "บาท". Each element has a place
// of its own on continuous paper and on A4.
class SchemeListLayout : public report::Report
{
public:
    report::Band *TitleBand1 = nullptr, *ColumnHeaderBand1 = nullptr, *DetailBand1 = nullptr,
                 *SummaryBand1 = nullptr;
    report::Label *QRLabel1 = nullptr;   // the list's name
    report::Label *La1 = nullptr, *La2 = nullptr, *La3 = nullptr;   // practice name, address, phone and hours
    report::Label *La4 = nullptr;        // period line
    report::Shape *TitleRule = nullptr;  // dotted
    report::Expression *Count = nullptr; // running number, "COUNT"
    std::vector<report::Label *> headings;
    std::vector<report::TextElement *> cells;   // data texts, left to right
    report::Shape *SummaryRule = nullptr;
    report::Label *QRLabel6 = nullptr;   // "รวม"
    report::Label *LaSumNet = nullptr;   // total, filled at print
    report::Label *QRLabel7 = nullptr;   // "บาท"
    DesignSizes sizes;

    std::vector<report::Element *> allElements() const;

protected:
    // Left positions as drawn, on continuous paper and on A4.
    struct Place
    {
        double design, continuous, a4;
    };
    struct Column
    {
        const char *heading;
        Place headingLeft;
        double headingWidth;
        const char *field;   // null: the name expression
        Place dataLeft;
        double dataWidth;
        report::Align align;
    };
    struct Title
    {
        const char *name;        // QRLabel1's text
        double bandHeight;
        Place lefts[5];          // QRLabel1, La1 .. La4
        double widths[5];
        double la4Top;
        const char *ruleName;
        Place ruleLeft;
        double ruleTop, ruleWidth;
    };
    SchemeListLayout(const QString &jobTitle);
    void build(const Title &title, const std::vector<Column> &columns, double summaryHeight,
               const char *summaryRuleName, Place summaryRule, double summaryRuleTop, double summaryRuleWidth,
               Place sumLabel, Place sumValue, Place baht);
};

// Social-security patients' visits.
class TaFormSocsec : public SchemeListLayout
{
public:
    TaFormSocsec();
};

// Visits under the 30-baht scheme: A4 across.
class TaFormHealth : public SchemeListLayout
{
public:
    TaFormHealth();
};
