#pragma once
#include "report/report.h"

// The OPD card: one visit on an A5 sheet across: patient and doctor, the
// four notes, the drugs with quantity and unit in step, the laboratory tests
// and procedures, and the date of printing (set as the card is laid out).
class TaOPDCardForm : public report::Report
{
public:
    TaOPDCardForm();

    report::Band *QRBand1;
    report::Label *HN, *Name, *TreatDate, *Doctor, *qrPrintDate;
    report::Memo *rmm1, *rmm2, *rmm3, *rmm4;
    report::Memo *rmmD, *rmmV, *rmmU;   // drug names, quantities, units: line n is drug n
    report::Memo *rmmL, *rmmH;          // laboratory tests, procedures

    // One drug of the visit as its three columns print it.
    struct DrugLine
    {
        QString name, quantity, unit;
    };
    // Puts the drugs into rmmD, rmmV and rmmU in step: a name or unit wider
    // than its column wraps onto further lines (the others blank there),
    // the quantity prints whole, its column widening into the names'; what
    // the box has no room for is left out after an ellipsis.
    void setDrugs(const QList<DrugLine> &drugs);

private:
    // The heading stands `d` lower than drawn for the name's lines and the
    // boxes below start that much lower, giving up that height.
    void placeBody(double d);
    // The heading holds as many lines as the patient's or the doctor's
    // name takes.
    void makeRoomForName();

    // The drugs' lines as setDrugs laid them out, kept to the box as the
    // card is laid out (the box is as tall as the name leaves it).
    void keepDrugsToBox();
    QStringList m_drugNames, m_quantities, m_units;

    double m_nameHeight = 0;   // three lines at the card's size
    double m_drawnD = 0;
    report::Shape *m_head = nullptr, *m_body = nullptr, *m_notesBox = nullptr, *m_drugBox = nullptr;
    report::Shape *m_drugRule1 = nullptr, *m_drugRule2 = nullptr, *m_labBox = nullptr, *m_labRule = nullptr;
    report::Shape *m_procBox = nullptr, *m_procRule = nullptr;
    report::Label *m_notesCaption = nullptr, *m_noteHeads[4] = {}, *m_drugHead = nullptr, *m_drugCols[3] = {};
    report::Label *m_labHead = nullptr, *m_procHead = nullptr;
};
