#pragma once
#include "report/report.h"

#include <QStringList>

#include <unordered_map>

// The text sizes a layout was drawn with. The stand-in faces of the Thai
// fonts are wider than the originals, so a print shrinks a text that would
// run out of its box; the next print starts again from the drawn size.
class DesignSizes
{
public:
    void record(const report::Report &r);   // every text element of the layout
    double of(const report::TextElement &e) const;
    // The drawn size, or the largest below it in half points (not under
    // 7 points on paper) at which every one of `texts` fits the element's width.
    void fit(report::TextElement &e, const QStringList &texts) const;

private:
    std::unordered_map<const report::Element *, double> m_sizes;
};
