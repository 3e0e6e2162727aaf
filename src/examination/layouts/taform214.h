#pragma once
#include "report/report.h"

#include <QStringList>

#include <memory>
#include <vector>

// The label-size appointment slip, 120 x 38 mm on the label printer: the
// practice's name, address and phone, then the patient, date, times and
// details.
class TaForm214 : public report::Report
{
public:
    TaForm214();

    // The details as they are to print (the whole text; La12 holds the part
    // of it the label being laid out prints).
    void setDetails(const QString &details) { m_details = details; }
    const QString &details() const { return m_details; }

    report::Band *QRBand1;
    report::Label *La1, *La2, *La3;
    report::Shape *QRShape1;
    report::Label *QRLabel2, *La9, *La4, *La5, *La10, *La11, *La6, *La7, *QRLabel1, *La12;

private:
    // The card cannot grow. The appointment (date, times, details) prints at
    // its own size, whole; the practice's lines and the patient's name give
    // way first, and what the label still has no room for goes on further
    // labels of the card under the patient's number.
    void planCard();
    bool showLabel(int n);
    void placeRow(std::initializer_list<report::Label *> row, double top, double height);

    // What one label of the card carries besides its heading.
    struct Sticker
    {
        bool date = false;
        QStringList details;
        bool caption = false;   // the details' caption, beside their first line
    };

    std::unique_ptr<report::DrawnPlaces> m_drawn;
    QString m_details;
    int m_next = 0;
    double m_nameHeight = 0;
    std::vector<Sticker> m_stickers;
    double m_detailsLine = 0;
};
