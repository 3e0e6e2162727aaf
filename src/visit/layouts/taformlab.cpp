#include "visit/layouts/taformlab.h"

#include <algorithm>

using namespace report;

TaFormLab::TaFormLab(db::Connection &conn) : Query1(conn), m_rows(Query1)
{
    page().setPaperSize(PaperSize::Default);
    page().setWidth(229);
    page().setLength(278);
    page().setMargins(10);
    setFont({QStringLiteral("Arial"), 14});
    setPrintIfEmpty(true);
    setA4Shift(37);
    setTitle(QStringLiteral("ผลการตรวจทางห้องปฏิบัติการ"));
    setDataSource(&m_rows);

    const FontSpec label{QStringLiteral("AngsanaUPC"), 16};
    QRBand1 = addBand(BandKind::Title, QStringLiteral("QRBand1"), 215);
    La1 = QRBand1->addLabel(QStringLiteral("La1"), 77, 64, {}, 641);
    La1->setAlignment(Align::Center);
    La1->setFont({QStringLiteral("AngsanaUPC"), 20, true});
    // Right-aligned at the right end of the header's width, growing leftwards.
    La3 = QRBand1->addLabel(QStringLiteral("La3"), 628, 37, {}, 90);
    La3->setAutoSize(true);
    La3->setAlignment(Align::Right);
    La3->setFont(label.withSize(18));
    La9 = QRBand1->addLabel(QStringLiteral("La9"), 77, 98, {}, 641);
    La9->setAlignment(Align::Center);
    La9->setFont(label.withSize(14));
    LaB = QRBand1->addLabel(QStringLiteral("LaB"), 77, 123, {}, 641);
    LaB->setAlignment(Align::Center);
    LaB->setFont(label.withSize(14));
    // The practice's lines keep to their rows above the patient's: they
    // wrap and shrink as far as reads on paper, and only then are shortened.
    const double headingRows[] = {98 - 64, 123 - 98, 151 - 123};
    int headingRow = 0;
    for (Label *l : {La1, La9, LaB}) {
        // At least the one line it was drawn with.
        l->setHeight(std::max(headingRows[headingRow++], l->fitHeight()));
        l->setWordWrap(true);
        l->setShrinkToLegible();
    }
    La4 = QRBand1->addLabel(QStringLiteral("La4"), 78, 152, QStringLiteral("ชื่อ"));
    La4->setFont(label.withBold());
    La5 = QRBand1->addLabel(QStringLiteral("La5"), 120, 151, {}, 500);
    La5->setFont(label);
    La6 = QRBand1->addLabel(QStringLiteral("La6"), 639, 151, QStringLiteral("อายุ"));
    La6->setFont(label.withBold());
    La7 = QRBand1->addLabel(QStringLiteral("La7"), 669, 151);
    La7->setFont(label);
    QRLabel1 = QRBand1->addLabel(QStringLiteral("QRLabel1"), 78, 180, QStringLiteral("วันที่"));
    QRLabel1->setFont(label.withBold());
    La10 = QRBand1->addLabel(QStringLiteral("La10"), 120, 180);
    La10->setFont(label);
    QRShape1 = QRBand1->addHLine(QStringLiteral("QRShape1"), 78, 208, 641);

    QRBand2 = addBand(BandKind::Detail, QStringLiteral("QRBand2"), 165);
    QRBand2->setFont(label.withSize(14));
    La11 = QRBand2->addLabel(QStringLiteral("La11"), 78, 9, QStringLiteral("รายการตรวจ"));
    La11->setBold(true);
    // The test's name keeps to its row above the result, shrinking as far
    // as reads on paper and only then shortened; the result wraps and the
    // line grows down to hold all of it.
    QRDBText2 = QRBand2->addDbText(QStringLiteral("QRDBText2"), 160, 9, QStringLiteral("NAME"), 555, 41 - 9);
    QRDBText2->setWordWrap(true);
    QRDBText2->setShrinkToLegible();
    QRLabel2 = QRBand2->addLabel(QStringLiteral("QRLabel2"), 78, 41, QStringLiteral("ผลการตรวจ"));
    QRLabel2->setBold(true);
    QRDBText3 = QRBand2->addDbText(QStringLiteral("QRDBText3"), 160, 43, QStringLiteral("LABDETAIL"), 555, 115);
    QRDBText3->setWordWrap(true);
    QRDBText3->setAutoStretch(true);
    QRBand2->setStretches(true);
    // The patient's name prints whole, never smaller than reads on paper.
    La5->setHeight(La5->fitHeight());
    La5->setPersonName();
    m_drawn = std::make_unique<DrawnPlaces>(QRBand1);
    beforePrint = [this] {
        m_drawn->restore();
        m_drawn->makeRoomFor(La5);
    };
}
