#include "cashier/layouts/taform322.h"

#include "report/fonts.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

using namespace report;

namespace {
constexpr double kLabelHeight = 141;
} // namespace

TaForm322::TaForm322()
{
    // The label stock: the printer's own paper of 120 x 38 mm. The band
    // (about 37 mm) starts at the top of each label so that its last line
    // still lies on the sticker.
    page().setPaperSize(PaperSize::Default);
    page().setWidth(120);
    page().setLength(38);
    page().setMargins(0, 0, 10, 0);
    setFont({QStringLiteral("AngsanaUPC"), 12});
    setPrintIfEmpty(true);
    setTitle(QStringLiteral("ฉลากยา"));

    QRBand2 = addBand(BandKind::Title, QStringLiteral("QRBand2"), 0);
    QRBand1 = addBand(BandKind::Detail, QStringLiteral("QRBand1"), kLabelHeight);
    QRBand1->setFont({QStringLiteral("AngsanaUPC"), 12});

    // Every text keeps to its own box on the sticker: it wraps, shrinks
    // down to a floor and only then is cut, so a long name never runs into
    // its neighbour or off the label. The quantity and unit after the drug
    // name always print whole.
    const FontSpec own{QStringLiteral("AngsanaUPC"), 12};
    // The patient's name line has room for a second line at the label's
    // size: the practice's line above it stands that much higher.
    const double nameLine = QFontMetricsF(printFont(own), layoutDevice()).lineSpacing();
    const double up = std::ceil(2 * nameLine) - 24;
    La1 = QRBand1->addLabel(QStringLiteral("La1"), 39, 24 - up, {}, 147, 22);
    La1->setFont(own.withBold());
    La2 = QRBand1->addLabel(QStringLiteral("La2"), 190, 24 - up, {}, 288 - 190, 22);
    La2->setAlignment(Align::Right);
    QRShape1 = QRBand1->addHLine(QStringLiteral("QRShape1"), 39, 46 - up, 250);
    La8 = QRBand1->addLabel(QStringLiteral("La8"), 39, 47 - up, {}, 250, 25 + up);
    QRExpr1 = QRBand1->addExpression(QStringLiteral("QRExpr1"), 39, 71, QStringLiteral("Query3a.USE1+'     '+Query3a.USE2"), 250, 21);
    QRExpr2 = QRBand1->addExpression(QStringLiteral("QRExpr2"), 39, 92, QStringLiteral("Query3a.USE3+'     '+Query3a.USE4"), 250, 21);
    QRDBText1 = QRBand1->addDbText(QStringLiteral("QRDBText1"), 39, 113, QStringLiteral("NamePlusQua"), 222 - 39, 28);
    QRDBText1->setFont(own);
    QRDBText1->setWholeTail(QStringLiteral(" ("));
    La10 = QRBand1->addLabel(QStringLiteral("La10"), 226, 116, {}, 290 - 226, 22);
    La10->setAlignment(Align::Right);
    for (TextElement *e : std::initializer_list<TextElement *>{La1, La2, La8, La10}) {
        e->setWordWrap(true);
        e->setShrinkToLegible();
    }
    // The usage lines and the drug are what the label is for: a long one
    // prints smaller rather than lose its end.
    for (TextElement *e : std::initializer_list<TextElement *>{QRExpr1, QRExpr2, QRDBText1}) {
        e->setWordWrap(true);
        e->setShrinkFloor(6);
    }
    // A long name wraps; it shrinks only when two lines do not hold it,
    // never below what reads on paper, and is never cut.
    La8->setPersonName();
    m_drawn = std::make_unique<DrawnPlaces>(QRBand1);
    beforePrint = [this] { makeRoomForName(); };
}

void TaForm322::makeRoomForName()
{
    m_drawn->restore();
    const double foot = La8->top() + La8->height();
    const double extra = La8->growToText(La8->height());
    if (extra <= 0)
        return;
    // The room above first: the practice's line rises to the sticker's edge
    // and, when that is not enough, prints smaller in a lower box (no
    // smaller than its floor); without that line the name rises in its place.
    double up = 0;
    if (La1->isEnabled()) {
        // The practice's line prints no smaller than reads on paper.
        const double least = QFontMetricsF(printFont(La1->font().withSize(La1->shrinkFloor())), layoutDevice()).lineSpacing();
        const double give = std::clamp(extra - La1->top(), 0.0, std::max(0.0, La1->height() - least));
        up = std::min(extra, La1->top() + give);
        for (Label *l : {La1, La2}) {
            l->setTop(l->top() - (up - give));
            l->setHeight(l->height() - give);
        }
        QRShape1->setTop(QRShape1->top() - up);
    } else {
        up = std::min(extra, La8->top());
    }
    La8->setTop(La8->top() - up);
    // What is left pushes the lines below down; the last of them gives up
    // height at the sticker's foot rather than drop off it.
    m_drawn->pushDownWithin(foot, extra - up);
}

QStringList TaForm322::fields()
{
    return {QStringLiteral("USE1"), QStringLiteral("USE2"), QStringLiteral("USE3"), QStringLiteral("USE4"),
            QStringLiteral("NamePlusQua")};
}
