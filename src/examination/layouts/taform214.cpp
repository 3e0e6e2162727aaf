#include "examination/layouts/taform214.h"

#include "report/fonts.h"
#include "report/units.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

using namespace report;

namespace {
double mm(double v) { return mmToPx(v); }
// The height of a row of the card.
const double kRow = mmToPx(6);
}

TaForm214::TaForm214()
{
    page().setPaperSize(PaperSize::Default);
    page().setWidth(120);
    page().setLength(38);
    page().setMargins(5, 0, 5, 0);
    setFont({QStringLiteral("AngsanaUPC"), 13});
    setPrintIfEmpty(true);
    setTitle(QStringLiteral("ใบนัด"));

    const FontSpec caption{QStringLiteral("AngsanaUPC"), 12, true};
    const FontSpec value{QStringLiteral("AngsanaUPC"), 13};
    const FontSpec header{QStringLiteral("AngsanaUPC"), 11};
    QRBand1 = addBand(BandKind::Detail, QStringLiteral("QRBand1"), mm(37));

    La1 = QRBand1->addLabel(QStringLiteral("La1"), 0, mm(1), {}, mm(110), mm(5.5));
    La1->setFont(caption);
    La2 = QRBand1->addLabel(QStringLiteral("La2"), 0, mm(6.5), {}, mm(68), mm(5));
    La2->setFont(header);
    La3 = QRBand1->addLabel(QStringLiteral("La3"), mm(70), mm(6.5), {}, mm(40), mm(5));
    La3->setFont(header);
    La3->setAlignment(Align::Right);
    QRShape1 = QRBand1->addHLine(QStringLiteral("QRShape1"), 0, mm(11.5), mm(110));

    const auto pair = [&](Label *&cap, const char *capName, const char *text, Label *&val,
                          const char *valName, double left, double valueLeft, double top, double width) {
        cap = QRBand1->addLabel(QString::fromLatin1(capName), mm(left), mm(top), QString::fromUtf8(text));
        cap->setFont(caption);
        val = QRBand1->addLabel(QString::fromLatin1(valName), mm(valueLeft), mm(top), {}, mm(width));
        val->setFont(value);
    };
    pair(QRLabel2, "QRLabel2", "เลขที่", La9, "La9", 0, 10, 12.5, 28);
    pair(La4, "La4", "ชื่อ", La5, "La5", 40, 47, 12.5, 63);
    pair(La10, "La10", "วันที่", La11, "La11", 0, 10, 18.5, 45);
    pair(La6, "La6", "เวลา", La7, "La7", 57, 66, 18.5, 44);
    pair(QRLabel1, "QRLabel1", "รายละเอียด", La12, "La12", 0, 18, 24.5, 92);
    La12->setHeight(mm(11.5));
    // The practice's lines keep to their boxes: they wrap and shrink as
    // far as reads on paper, and only then are shortened with an ellipsis.
    for (Label *l : {La1, La2, La3, La9}) {
        l->setWordWrap(true);
        l->setShrinkToLegible();
    }
    // The date and times keep their size on their row.
    for (Label *l : {La9, La11, La7})
        l->setHeight(kRow);
    // The patient's name wraps and shrinks as far as reads on paper, and
    // takes the lines it needs from the rows below.
    La5->setHeight(kRow);
    La5->setPersonName();
    La12->setWordWrap(true);
    QRLabel1->setWidth(QRLabel1->printedWidth());
    QRLabel1->setAutoSize(false);
    QRLabel1->setHeight(kRow);
    m_drawn = std::make_unique<DrawnPlaces>(QRBand1);
    beforePrint = [this] {
        m_next = 0;
        planCard();
    };
    needData = [this] { return showLabel(m_next++); };
}

void TaForm214::placeRow(std::initializer_list<Label *> row, double top, double height)
{
    for (Label *l : row) {
        l->setTop(top);
        l->setHeight(height);
    }
}

void TaForm214::planCard()
{
    m_drawn->restore();
    const double foot = QRBand1->height();
    La5->setHeight(kRow);
    m_nameHeight = std::max(kRow, La5->wholeHeight(La5->text()));

    // The details at their own size, broken where they end at that size.
    QStringList lines;
    m_detailsLine = QFontMetricsF(printFont(La12->font()), layoutDevice()).lineSpacing();
    if (!m_details.trimmed().isEmpty()) {
        const FittedText details = fitText(m_details, La12->font(), QSizeF(La12->width(), 1e6), 0, true);
        m_detailsLine = details.lineHeight;
        lines = details.lines;
    }

    // The first label under the name; each further one under the number.
    m_stickers.clear();
    bool dateDone = false;
    qsizetype done = 0;
    double top = La5->top() + m_nameHeight;
    do {
        Sticker s;
        if (!dateDone && top + kRow <= foot + 0.5) {
            s.date = dateDone = true;
            top += kRow;
        }
        const int fit = std::max(0, int(std::floor((foot - top + 0.5) / m_detailsLine)));
        if (dateDone && fit > 0) {
            s.caption = done == 0 && done < lines.size();
            s.details = lines.mid(done, fit);
            done += s.details.size();
        }
        m_stickers.push_back(s);
        top = La1->top() + kRow;
    } while (!dateDone || done < lines.size());
}

bool TaForm214::showLabel(int n)
{
    if (n >= int(m_stickers.size()))
        return false;
    const Sticker &s = m_stickers[size_t(n)];
    m_drawn->restore();
    const bool first = n == 0;
    for (Element *e : std::initializer_list<Element *>{La1, La2, La3, QRShape1, La4, La5})
        e->setEnabled(first);
    for (Label *l : {La10, La11, La6, La7})
        l->setEnabled(s.date);
    La12->setEnabled(!s.details.isEmpty());
    La12->setText(s.details.join(QLatin1Char('\n')));
    QRLabel1->setEnabled(s.caption);

    double top = 0;
    if (first) {
        La5->setHeight(m_nameHeight);
        top = La5->top() + m_nameHeight;
    } else {
        // Every further label carries the patient's number, so the labels
        // of the card keep together.
        placeRow({QRLabel2, La9}, La1->top(), kRow);
        top = La1->top() + kRow;
    }
    if (s.date) {
        placeRow({La10, La11, La6, La7}, top, kRow);
        top += kRow;
    }
    if (!s.details.isEmpty()) {
        placeRow({QRLabel1}, top, kRow);
        placeRow({La12}, top, std::min(std::ceil(s.details.size() * m_detailsLine), QRBand1->height() - top));
    }
    return true;
}
