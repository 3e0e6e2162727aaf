#include "cashier/layouts/taform322.h"

#include "report/fonts.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

using namespace report;

namespace {
constexpr double kLabelHeight = 141;
// The rows the sticker was drawn with: a usage line, the drug's line, and
// the date's place in the drug's line.
constexpr double kUseTop = 71;
constexpr double kUseRow = 21;
constexpr double kDrugRow = 28;
constexpr double kDateDown = 3;
constexpr double kDateHeight = 22;
const FontSpec kOwn{QStringLiteral("AngsanaUPC"), 12};

TaForm322::Block fitBlock(const QString &text, const FontSpec &font, double width, double row)
{
    const double floor = std::min(font.pointSize, layoutPointsFor(font.family, kLegiblePaperPt));
    // Half-point steps counted in whole numbers, so the floor is met exactly.
    const int steps = int(std::floor((font.pointSize - floor) * 2 + 1e-9));
    TaForm322::Block best;
    for (int i = 0; i <= steps; ++i) {
        const FontSpec f = font.withSize(font.pointSize - i * 0.5);
        const FittedText fitted = fitText(text, f, QSizeF(width, 1e6), 0, true);
        // A line fits its row with the half pixel any box allows.
        const double lines = fitted.lines.size() * fitted.lineHeight;
        const double height = lines <= row + 0.5 ? row : std::ceil(lines);
        if (i == 0 || height < best.height)
            best = {f, fitted.lines, fitted.lineHeight, height};
    }
    return best;
}

// The drug's line shortened to `room`: whole at the largest size down to
// what reads on paper that holds it, else at that size up to an ellipsis,
// the quantity and unit from `tailFrom` on always whole.
TaForm322::Block shortenedBlock(const QString &text, const FontSpec &font, double width, double room,
                                qsizetype tailFrom)
{
    const double floor = std::min(font.pointSize, layoutPointsFor(font.family, kLegiblePaperPt));
    const int steps = int(std::floor((font.pointSize - floor) * 2 + 1e-9));
    FontSpec f = font;
    FittedText fitted;
    for (int i = 0; i <= steps; ++i) {
        f = font.withSize(font.pointSize - i * 0.5);
        fitted = fitText(text, f, QSizeF(width, room), f.pointSize, true, tailFrom);
        if (!fitted.cut)
            break;
    }
    return {f, fitted.lines, fitted.lineHeight, std::ceil(fitted.lines.size() * fitted.lineHeight)};
}

// The height a part of `b` takes: the block's own when it is all of it,
// else its lines'.
double partHeight(const TaForm322::Block &b, qsizetype from, qsizetype count)
{
    return from == 0 && count == b.lines.size() ? b.height : std::ceil(count * b.lineHeight);
}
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
    QRExpr1 = QRBand1->addLabel(QStringLiteral("QRExpr1"), 39, kUseTop, {}, 250, kUseRow);
    QRExpr2 = QRBand1->addLabel(QStringLiteral("QRExpr2"), 39, 92, {}, 250, kUseRow);
    QRDBText1 = QRBand1->addLabel(QStringLiteral("QRDBText1"), 39, 113, {}, 222 - 39, kDrugRow);
    QRDBText1->setFont(own);
    La10 = QRBand1->addLabel(QStringLiteral("La10"), 226, 113 + kDateDown, {}, 290 - 226, kDateHeight);
    La10->setAlignment(Align::Right);
    for (TextElement *e : std::initializer_list<TextElement *>{La1, La2, La8, La10}) {
        e->setWordWrap(true);
        e->setShrinkToLegible();
    }
    // The usage lines and the drug print the lines and size the plan gave
    // them (planStickers).
    for (Label *e : {QRExpr1, QRExpr2, QRDBText1}) {
        e->setWordWrap(true);
        e->beforePrint = [this](Element &self, bool &print) {
            print = std::find(m_shown.begin(), m_shown.end(), &self) != m_shown.end();
        };
    }
    // A long name wraps; it shrinks only when two lines do not hold it,
    // never below what reads on paper, and is never cut.
    La8->setPersonName();
    m_drawn = std::make_unique<DrawnPlaces>(QRBand1);
    beforePrint = [this] {
        makeRoomForName();
        planStickers();
    };
    needData = [this] { return showSticker(); };
}

void TaForm322::makeRoomForName()
{
    m_drawn->restore();
    m_namePush = 0;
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
    m_namePush = extra - up;
}

QStringList TaForm322::fields()
{
    return {QStringLiteral("USE1"), QStringLiteral("USE2"), QStringLiteral("USE3"), QStringLiteral("USE4"),
            QStringLiteral("NamePlusQua")};
}

void TaForm322::planStickers()
{
    m_stickers.clear();
    m_next = 0;
    const RowSource *rows = dataSource();
    if (!rows)
        return;
    // The usage lines start where they were drawn, under the room for a
    // second line of the patient's name; a drug that needs more than one
    // sticker takes that room when the name leaves it empty.
    const double drawnTop = kUseTop + m_namePush;
    const FittedText patient = fitText(La8->text(), La8->font(), QSizeF(La8->width(), La8->height()),
                                       La8->shrinkFloor(), La8->wordWrap());
    const double nameTop = std::min(drawnTop, std::ceil(La8->top() + patient.lines.size() * patient.lineHeight));
    const bool drug = QRDBText1->isEnabled();
    const auto value = [&](int row, const char *field) {
        return rows->value(row, QString::fromLatin1(field)).toString();
    };
    const QString gap(5, QLatin1Char(' '));
    for (int row = 0; row < rows->rowCount(); ++row) {
        const FontSpec useFont = QRBand1->font();
        const std::vector<Block> uses{
            fitBlock(value(row, "USE1") + gap + value(row, "USE2"), useFont, QRExpr1->width(), kUseRow),
            fitBlock(value(row, "USE3") + gap + value(row, "USE4"), useFont, QRExpr2->width(), kUseRow)};
        const QString drugText = value(row, "NamePlusQua");
        const Block whole = fitBlock(drugText, kOwn, QRDBText1->width(), kDrugRow);
        // Every sticker names the drug under at least one usage line: a name
        // too long for that is shortened on each, its quantity kept whole.
        const double useLine = std::max(partHeight(uses[0], 0, 1), partHeight(uses[1], 0, 1));
        const auto nameAt = [&](double top) {
            const double room = QRBand1->height() - top - useLine;
            if (whole.height <= room + 0.5)
                return whole;
            return shortenedBlock(drugText, kOwn, QRDBText1->width(), room, drugText.lastIndexOf(QStringLiteral(" (")));
        };
        const Block name = nameAt(drawnTop);
        std::vector<Sticker> stickers = planDrug(uses, drug ? &name : nullptr, drawnTop);
        if (stickers.size() > 1 && nameTop < drawnTop) {
            const Block closerName = nameAt(nameTop);
            std::vector<Sticker> closer = planDrug(uses, drug ? &closerName : nullptr, nameTop);
            if (closer.size() < stickers.size())
                stickers = std::move(closer);
        }
        for (Sticker &s : stickers)
            m_stickers.push_back(std::move(s));
    }
}

std::vector<TaForm322::Sticker> TaForm322::planDrug(const std::vector<Block> &uses, const Block *name,
                                                    double top) const
{
    std::vector<Sticker> out;
    const double foot = QRBand1->height();
    Label *const useElements[] = {QRExpr1, QRExpr2};
    // The drug names the bottle on each of its stickers (planStickers gives
    // it no more room than leaves a usage line under it).
    const double tail = std::max(kDrugRow, name ? name->height : 0.0);

    size_t block = 0;
    qsizetype line = 0;
    const auto usesLeft = [&] { return block < uses.size(); };
    do {
        Sticker s;
        s.top = top;
        double y = top;
        bool any = false;
        while (usesLeft()) {
            const Block &b = uses[block];
            qsizetype count = 0;
            while (line + count < b.lines.size() && y + partHeight(b, line, count + 1) <= foot - tail + 0.5)
                ++count;
            if (count == 0 && !any)
                count = 1;   // a sticker holds a line, however crowded
            if (count == 0)
                break;
            const double h = partHeight(b, line, count);
            s.parts.push_back({useElements[block], b.font, b.lines.mid(line, count), h});
            y += h;
            any = true;
            line += count;
            if (line >= b.lines.size()) {
                ++block;
                line = 0;
            }
        }
        s.dateTop = y + kDateDown;
        if (name)
            s.parts.push_back({QRDBText1, name->font, name->lines, name->height});
        out.push_back(std::move(s));
    } while (usesLeft());
    return out;
}

bool TaForm322::showSticker()
{
    if (m_next >= m_stickers.size())
        return false;
    const Sticker &s = m_stickers[m_next++];
    m_shown.clear();
    // Each part at its place, top to bottom; the date beside the drug's line.
    double y = s.top;
    for (const Part &p : s.parts) {
        p.element->setTop(y);
        p.element->setHeight(std::min(p.height, QRBand1->height() - y));
        p.element->setFont(p.font);
        p.element->setShrinkFloor(p.font.pointSize);
        p.element->setText(p.lines.join(QLatin1Char('\n')));
        m_shown.push_back(p.element);
        y += p.height;
    }
    La10->setTop(s.dateTop);
    La10->setHeight(kDateHeight);
    return true;
}
