#include "cashier/layouts/taform313.h"

#include "cashier/printrules.h"
#include "report/fonts.h"

using namespace report;

TaForm313::TaForm313()
{
    page().setPaperSize(PaperSize::A4);
    page().setMargins(10);
    setFont({QStringLiteral("AngsanaUPC"), 16});
    setPrintIfEmpty(true);
    setA4Shift(38);
    setTitle(QStringLiteral("ใบสั่งยา"));

    const FontSpec f16{QStringLiteral("AngsanaUPC"), 16};
    QRBand1 = addBand(BandKind::Title, QStringLiteral("QRBand1"), 155);
    QRLabel1 = QRBand1->addLabel(QStringLiteral("QRLabel1"), 70, 8, QStringLiteral("ใบสั่งยา"), 645);
    QRLabel1->setFont({QStringLiteral("AngsanaUPC"), 20, true});
    QRLabel1->setPaperLefts(76, 38);
    La1 = QRBand1->addLabel(QStringLiteral("La1"), 76, 56, {}, 645, 32);
    La1->setFont({QStringLiteral("AngsanaUPC"), 18, true});
    La2 = QRBand1->addLabel(QStringLiteral("La2"), 76, 88, {}, 645, 24);
    La3 = QRBand1->addLabel(QStringLiteral("La3"), 76, 112, {}, 645, 40);
    for (Label *l : {QRLabel1, La1, La2, La3})
        l->setAlignment(Align::Center);
    // The practice's lines keep to the page however long they are.
    for (Label *l : {La1, La2, La3}) {
        l->setWordWrap(true);
        l->setShrinkFloor(10);
    }

    // Column header: a box from 76 to 718 divided at 106, 227 and 615.
    const double cols[] = {76, 106, 227, 615, 718};
    QRBand3 = addBand(BandKind::ColumnHeader, QStringLiteral("QRBand3"), 35);
    QRBand3->addHLine(QStringLiteral("QRShape1"), 76, 0, 642);
    QRBand3->addHLine(QStringLiteral("QRShape2"), 76, 34, 642);
    for (int i = 0; i < 5; ++i)
        QRBand3->addVLine(QStringLiteral("QRShape%1").arg(3 + i), cols[i] - 0.5, 0.5, 34);
    const QString heads[] = {QStringLiteral("ที่"), QStringLiteral("รหัส"), QStringLiteral("รายการสินค้า"),
                             QStringLiteral("จำนวน (หน่วย)")};
    const char *headNames[] = {"QRLabel2", "QRLabel5", "QRLabel3", "QRLabel4"};
    for (int i = 0; i < 4; ++i) {
        Label *h = QRBand3->addLabel(QLatin1String(headNames[i]), cols[i], 3, heads[i], cols[i + 1] - cols[i]);
        h->setFont(f16.withBold());
        h->setAlignment(Align::Center);
    }

    // One drug line.
    QRBand2 = addBand(BandKind::Detail, QStringLiteral("QRBand2"), 42);
    for (int i = 0; i < 5; ++i)
        QRBand2->addVLine(QStringLiteral("QRShape%1").arg(9 + i), cols[i] - 0.5, 0, 42);
    QRBand2->addHLine(QStringLiteral("QRShape8"), 76, 41, 642);
    QRExpr1 = QRBand2->addExpression(QStringLiteral("QRExpr1"), 79, 0, QStringLiteral("COUNT"), 26);
    QRExpr1->setAlignment(Align::Center);
    // The bars with their quiet zones stay between the column's rules.
    QRDBText3 = QRBand2->addBarcode(QStringLiteral("QRDBText3"), 107, 5, 119, 14);
    QRDBText5 = QRBand2->addLabel(QStringLiteral("QRDBText5"), 107, kCodeTextTop, {}, 120, kCodeTextHeight);
    QRDBText5->setFont({QStringLiteral("Angsana New"), 14});
    QRDBText5->setAlignment(Align::Center);
    QRDBText5->setWordWrap(true);
    QRDBText5->setShrinkFloor(8);   // a long code stays in its column
    // Name, quantity and unit each stay inside their column: a long name
    // wraps, shrinks a little and is cut at the column's edge, never
    // printing into the quantity.
    QRDBText1 = QRBand2->addLabel(QStringLiteral("QRDBText1"), 230, 1, {}, 613 - 230, 40);
    QRDBText1->setFont({QStringLiteral("Angsana New"), 14});
    QRDBText2 = QRBand2->addLabel(QStringLiteral("QRDBText2"), 617, 0, {}, 664 - 617, 40);
    QRDBText2->setAlignment(Align::Right);
    QRDBText4 = QRBand2->addLabel(QStringLiteral("QRDBText4"), 668, 0, {}, 716 - 668, 40);
    for (Label *l : {QRDBText1, QRDBText4}) {
        l->setWordWrap(true);
        l->setShrinkFloor(11);
    }
    QRDBText2->setShrinkFloor(8);   // a number shrinks rather than wraps

    QRBand4 = addBand(BandKind::Summary, QStringLiteral("QRBand4"), 138);
    QRBand4->addLabel(QStringLiteral("QRLabel6"), 499, 40, QStringLiteral("ลงชื่อ"))->setAutoSize(true);
    QRBand4->addLabel(QStringLiteral("QRLabel7"), 531, 72, cashier::parensToWidth(printFont(f16), 160))
        ->setAutoSize(true);
    LaDate = QRBand4->addLabel(QStringLiteral("LaDate"), 531, 104, {}, 160);
    LaDate->setAlignment(Align::Center);
}
