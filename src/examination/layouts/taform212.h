#pragma once
#include "report/report.h"

#include <QHash>
#include <QImage>

#include <memory>
#include <optional>

// A printed medical certificate of one style, laid out from the style's
// table: practice header, logo, fixed texts, writing lines and the fields
// copied from the editor. Elements stand at their continuous-paper lefts;
// on A4 each stands the style's shift further left.
class CertificateReport : public report::Report
{
public:
    explicit CertificateReport(int style);

    int style() const { return m_style; }
    report::Band *band() const { return m_band; }
    report::Image *QRImage1 = nullptr;
    report::Shape *Sh01 = nullptr;
    report::Label *La01 = nullptr;
    // Practice lines and fields by report name ("La01".."La04", "Ed01"...).
    report::Label *label(const QString &name) const { return m_labels.value(name); }

    // Copies the editor's texts (by the editor control's name) and logo;
    // sets the paper first when an option is given, else keeps the last.
    void fill(const QHash<QString, QString> &editorTexts, const QImage &logo,
              std::optional<report::Paper> paper);

    // A text prints at most this much smaller to fit its room.
    static constexpr double kSmallestFit = 0.6;

private:
    // How a copied text keeps to one line of its room.
    struct Fit
    {
        double room = 0;          // from its left to its line's or the header's end
        double height = 0;        // one line of its design font
        report::FontSpec font;    // as designed
        bool grows = false;       // sized to its text (the practice lines)
        bool personName = false;  // wraps onto further lines, never cut
    };
    void fitBeforeNext(report::Label *label, double room);
    // Not below `floorPt` (layout points) where one is given.
    static void shrinkToFit(report::Label *label, const report::FontSpec &font, double room, double floorPt = 0);
    void fitOneLine(report::Label *label, const Fit &fit);

    // A patient's name that needs further lines pushes what follows down.
    void makeRoomForNames();

    int m_style;
    report::Band *m_band = nullptr;
    std::unique_ptr<report::DrawnPlaces> m_drawn;
    QHash<QString, report::Label *> m_labels;
    QHash<QString, QString> m_sourceOf;   // report name -> editor control
    QHash<QString, Fit> m_fits;           // report name -> its room
};

// Style 1, the visit certificate.
class TaForm212 : public CertificateReport
{
public:
    TaForm212() : CertificateReport(1) {}
};

// Style 2, the fitness certificate.
class TaForm213 : public CertificateReport
{
public:
    TaForm213() : CertificateReport(2) {}
};
