/*
 * Gives a layout page's sheet size in millimetres and stores its margins; A4 and A5 turn for
 * landscape, Default does not.
 */
#include "report/page.h"

#include <utility>

namespace report {

void Page::setMargins(double left, double top, double right, double bottom)
{
    m_leftMm = left;
    m_topMm = top;
    m_rightMm = right;
    m_bottomMm = bottom;
}

QSizeF Page::sizeMm() const
{
    QSizeF s;
    switch (m_paper) {
    case PaperSize::A4: s = QSizeF(210, 297); break;
    case PaperSize::A5: s = QSizeF(148, 210); break;
    case PaperSize::Default: return QSizeF(m_widthMm, m_lengthMm);
    }
    if (m_orientation == Orientation::Landscape)
        s.transpose();
    return s;
}

} // namespace report
