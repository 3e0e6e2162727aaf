#pragma once
#include "report/report.h"

#include <QStringList>

#include <memory>
#include <vector>

// The drug label: a 378 x 141 pixel sticker (practice name and phone,
// patient, four usage lines, drug with quantity and unit, date) on the label
// printer's 120 x 38 mm stock, one per row, or more when the row's lines do
// not fit on one.
class TaForm322 : public report::Report
{
public:
    TaForm322();

    // The rows' fields: USE1..USE4 and NamePlusQua.
    static QStringList fields();

    report::Band *QRBand2;      // title, prints nothing
    report::Band *QRBand1;      // one label
    report::Label *La1, *La2, *La8, *La10;
    report::Shape *QRShape1;
    // The usage lines (USE1 and USE2, USE3 and USE4) and the drug with its
    // quantity, as the row's sticker prints them.
    report::Label *QRExpr1, *QRExpr2, *QRDBText1;

    // A text laid out as the sticker has room for it: in the least height
    // it takes at any size from its own down to what reads on paper (at
    // least the row it was drawn with), at the largest size that needs no
    // more.
    struct Block
    {
        report::FontSpec font;
        QStringList lines;
        double lineHeight = 0;
        double height = 0;
    };

private:
    // The sticker cannot grow: a name that needs more lines than its box
    // takes them from the room above the practice's line, then from below.
    void makeRoomForName();
    // The usage lines and the drug never shrink below what reads on paper:
    // a long one wraps, and usage lines a sticker has no room for go on the
    // next sticker of the same drug, which names the drug again (shortened
    // with an ellipsis when it would leave no room for a usage line).
    void planStickers();
    bool showSticker();

    struct Part
    {
        report::Label *element;
        report::FontSpec font;
        QStringList lines;
        double height;
    };
    struct Sticker
    {
        std::vector<Part> parts;   // top to bottom
        double top;                // of the first usage line
        double dateTop;
    };
    std::vector<Sticker> planDrug(const std::vector<Block> &uses, const Block *name, double top) const;

    std::unique_ptr<report::DrawnPlaces> m_drawn;
    std::vector<Sticker> m_stickers;
    size_t m_next = 0;
    double m_namePush = 0;                  // how far the name pushed what lies below it
    std::vector<report::Element *> m_shown;   // what the sticker being laid out prints
};
