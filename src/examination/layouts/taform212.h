#pragma once
#include "report/report.h"

#include <QHash>
#include <QImage>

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

    // A fixed text prints at most this much smaller to fit before what follows it.
    static constexpr double kSmallestFit = 0.6;

private:
    void fitBeforeNext(report::Label *label, double room);

    int m_style;
    report::Band *m_band = nullptr;
    QHash<QString, report::Label *> m_labels;
    QHash<QString, QString> m_sourceOf;   // report name -> editor control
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
