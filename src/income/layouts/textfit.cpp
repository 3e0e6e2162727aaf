#include "income/layouts/textfit.h"

#include <algorithm>

using namespace report;

void DesignSizes::record(const Report &r)
{
    for (const auto &b : r.bands())
        for (const auto &e : b->elements())
            if (const auto *t = dynamic_cast<const TextElement *>(e.get()))
                m_sizes[t] = t->font().pointSize;
}

double DesignSizes::of(const TextElement &e) const
{
    const auto it = m_sizes.find(&e);
    return it == m_sizes.end() ? e.font().pointSize : it->second;
}

void DesignSizes::fit(TextElement &e, const QStringList &texts) const
{
    constexpr double kPadding = 2;
    // No text shrinks smaller than reads on paper; one with a floor of its
    // own (a person's name, the practice's lines) wraps or is shortened
    // rather than print smaller.
    const double smallest = std::max(layoutPointsFor(e.font().family, kLegiblePaperPt), e.shrinkFloor());
    double pt = of(e);
    e.setFontSize(pt);
    if (e.width() <= 0)
        return;
    auto widest = [&] {
        double w = 0;
        for (const QString &t : texts)
            w = std::max(w, e.textWidth(t));
        return w;
    };
    while (pt > smallest && widest() > e.width() - kPadding) {
        pt -= 0.5;
        e.setFontSize(pt);
    }
}
