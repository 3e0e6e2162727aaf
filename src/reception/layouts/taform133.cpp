/*
 * Builds the patient card's report layout: page size, margins, base font and title first, then an
 * empty title band and one fixed-height detail band that holds every label, a rule and the bar
 * code. Each position and width is given in millimetres and converted with mmToPx. Caption labels
 * get their text here; the value labels and the bar code get none.
 */
#include "reception/layouts/taform133.h"

#include "report/units.h"

using namespace report;

TaForm133::TaForm133()
{
    page().setPaperSize(PaperSize::Default);
    page().setWidth(120);
    page().setLength(38);
    page().setMargins(10, 0, 10, 0);
    setFont({QStringLiteral("AngsanaUPC"), 11});
    setTitle(QStringLiteral("บัตรคนไข้"));

    // The title band has zero height, so it takes no room on the card; all printed content sits in
    // the detail band.
    QRBand1 = addBand(BandKind::Title, QStringLiteral("QRBand1"), 0);
    QRBand2 = addBand(BandKind::Detail, QStringLiteral("QRBand2"), mmToPx(36));
    const FontSpec caption{QStringLiteral("AngsanaUPC"), 12, true};

    La1 = QRBand2->addLabel(QStringLiteral("La1"), mmToPx(10.5), mmToPx(7.5));
    La1->setFont(caption);
    La3 = QRBand2->addLabel(QStringLiteral("La3"), mmToPx(76), mmToPx(7.5));
    La3->setAlignment(Align::Right);
    // La2 is limited to 66 mm, the same width as the rule under it, and grows in height as its
    // text wraps.
    La2 = QRBand2->addLabel(QStringLiteral("La2"), mmToPx(10.5), mmToPx(11.5), {}, mmToPx(66));
    La2->setWordWrap(true);
    La2->setAutoStretch(true);
    QRShape1 = QRBand2->addHLine(QStringLiteral("QRShape1"), mmToPx(10.5), mmToPx(17), mmToPx(66));

    // Captions are set in the 12 pt bold face; each value label beside them is left in the base
    // face with its size raised to 13.
    La4 = QRBand2->addLabel(QStringLiteral("La4"), mmToPx(10.5), mmToPx(17.5), QStringLiteral("ชื่อ (Name)"));
    La4->setFont(caption);
    La5 = QRBand2->addLabel(QStringLiteral("La5"), mmToPx(25.5), mmToPx(17.5), {}, mmToPx(51));
    La5->setFontSize(13);
    La8 = QRBand2->addLabel(QStringLiteral("La8"), mmToPx(10), mmToPx(22.5), QStringLiteral("เลขที่ (HN)"));
    La8->setFont(caption);
    La9 = QRBand2->addLabel(QStringLiteral("La9"), mmToPx(26), mmToPx(22.5));
    La9->setFontSize(13);
    La6 = QRBand2->addLabel(QStringLiteral("La6"), mmToPx(50), mmToPx(22.5), QStringLiteral("อายุ (Ages)"));
    La6->setFont(caption);
    La7 = QRBand2->addLabel(QStringLiteral("La7"), mmToPx(65), mmToPx(22.5));
    La7->setFontSize(13);

    // 18 pt of the bar-code face: about 6 mm of bars.
    La10 = QRBand2->addBarcode(QStringLiteral("La10"), mmToPx(10), mmToPx(28.5), 0, mmToPx(6));
    La10->setOpaque(true);
}
