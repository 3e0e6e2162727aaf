#pragma once
#include "report/report.h"

#include <utility>
#include <vector>

// The four A5 documents share their elements: practice header, title, date,
// patient's name, the four charges, total, discount, net, cash, change and
// two signature blocks. The receipts carry the practice logo at the left and
// the right-hand picture; the statements no picture and the header at the
// right. Everything lies on one title band that carries the page.
class BillA5Layout : public report::Report
{
public:
    enum class Kind { ReceiptPortrait, ReceiptLandscape, StatementPortrait, StatementLandscape };
    explicit BillA5Layout(Kind kind);

    Kind kind() const { return m_kind; }
    bool isReceipt() const { return m_kind == Kind::ReceiptPortrait || m_kind == Kind::ReceiptLandscape; }
    bool isLandscape() const { return m_kind == Kind::ReceiptLandscape || m_kind == Kind::StatementLandscape; }
    double bandWidth() const { return isLandscape() ? 756 : 521; }

    report::Band *QRBand1;
    report::Image *imKavrinLogo = nullptr;     // receipts only
    report::Image *imCompanyLogo = nullptr;    // receipts only
    report::Label *lbKavrinThaiName, *lbKavrinEngName;
    report::Shape *QRShape1;
    report::Memo *rmmAddress;
    report::Label *QRLabel4;                   // title
    report::Label *QRLabel5, *QRLabel6, *lbCusName, *lbDate;
    report::Label *price1, *price2, *price3, *price4, *price5, *price6, *price7, *price8, *price9;

    // A practice's name takes at most this many lines.
    static constexpr int kNameLines = 2;
    // Sets the practice's names and the patient's. They keep the report's
    // size: a name too long for its line wraps, and what lies below it moves
    // down, as far as the band has room (the patient's name first); what
    // still does not fit is cut, except the patient's name, which shrinks
    // no further than 7 points on paper and prints whole.
    void setNames(const QString &thaiName, const QString &englishName, const QString &customerName);
    // Sets the practice's lines under its names (address, phone, tax
    // number). Each prints: at the report's size while all fit the box,
    // smaller down to what reads on paper; then each keeps a row of its
    // own, the first ones take the rows left, and what does not fit is
    // shortened with an ellipsis.
    void setAddressLines(const QStringList &lines);

private:
    // The dotted line stands this much below the name's top at its size.
    static constexpr double kDotsBelow = 8;
    void placeDots();

    Kind m_kind;
    QString m_dots;     // one row of the dotted line under the patient's name
    std::vector<std::pair<report::Element *, double>> m_designTops;
    double m_designBottom = 0;   // of the lowest element as designed
};
