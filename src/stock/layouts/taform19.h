#pragma once
#include "report/report.h"

#include <QDate>
#include <QVector>

#include <optional>

namespace purchase {
struct PrintLine;
}
namespace session {
struct PracticeProfile;
}

// The purchase order: the practice's lines over a framed table of the lines
// to buy (number, code as a Code 39 bar code over the plain code, generic
// and trade name, quantity and unit), then the signature and the date. On
// A4 every element stands 30 further left than on continuous paper.
class TaForm19 : public report::Report
{
public:
    TaForm19();

    report::Band *TitleBand, *ColumnHeader, *Detail, *Summary;
    report::Label *QRLabel1;                 // "ใบสั่งซื้อสินค้า"
    report::Label *La1, *La2, *La3;          // practice name, address, phone and hours
    report::Label *LaNo, *LaCodeText, *LaName, *LaTrade, *LaQuantity, *LaUnit;
    report::Barcode *Bars;
    report::Label *LaSign, *LaSignLine, *LaDate;

    // The lines the next run prints.
    void setLines(const QVector<purchase::PrintLine> &lines);

private:
    QVector<purchase::PrintLine> m_lines;
    int m_next = 0;
};

extern TaForm19 *aForm19;

// Fills the order form: the practice's lines, today's date, the lines and,
// when a paper is chosen, its page and positions.
void fillPurchaseOrder(TaForm19 &r, const QVector<purchase::PrintLine> &lines, const session::PracticeProfile &practice,
                       std::optional<report::Paper> paper, const QDate &today);
