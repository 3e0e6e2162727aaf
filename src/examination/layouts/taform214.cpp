#include "examination/layouts/taform214.h"

#include "report/units.h"

using namespace report;

namespace {
double mm(double v) { return mmToPx(v); }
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
    // A long practice name, patient or detail keeps to its own box on the
    // small card: it wraps and shrinks, and only then is cut.
    for (Label *l : {La1, La2, La3, La9, La5, La11, La7, La12}) {
        if (l->height() <= 0)
            l->setHeight(mm(6));
        l->setWordWrap(true);
        l->setShrinkFloor(7);
    }
    // The patient's name never shrinks past what reads on paper, nor is cut.
    La5->setPersonName();
    // The details' caption shrinks with them when a long name leaves them
    // little room at the card's foot.
    QRLabel1->setWidth(QRLabel1->printedWidth());
    QRLabel1->setAutoSize(false);
    QRLabel1->setHeight(La12->height());
    QRLabel1->setShrinkFloor(7);
    m_drawn = std::make_unique<DrawnPlaces>(QRBand1);
    beforePrint = [this] { makeRoomForName(); };
}

void TaForm214::makeRoomForName()
{
    m_drawn->restore();
    // What starts below the middle of the name's row lies below it.
    const double below = La5->top() + La5->height() / 2;
    m_drawn->pushDownWithin(below, La5->growToText(La5->height()));
}
