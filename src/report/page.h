#pragma once
#include <QSizeF>

namespace report {

// The paper sizes a layout asks for; Default is the printer's own paper with
// the width and length the layout gives.
enum class PaperSize { A4, A5, Default };
enum class Orientation { Portrait, Landscape };

// The page of a layout. Lengths are in millimetres.
class Page
{
public:
    void setPaperSize(PaperSize paper) { m_paper = paper; }
    Orientation orientation() const { return m_orientation; }
    void setOrientation(Orientation o) { m_orientation = o; }

    // Width and length of the Default paper.
    double width() const { return m_widthMm; }
    void setWidth(double value) { m_widthMm = value; }
    double length() const { return m_lengthMm; }
    void setLength(double value) { m_lengthMm = value; }

    void setMargins(double left, double top, double right, double bottom);
    void setMargins(double all) { setMargins(all, all, all, all); }

    // The sheet as printed, in millimetres: A4 and A5 turn with the
    // orientation; the Default paper is the width and length as given.
    QSizeF sizeMm() const;
    double topMarginMm() const { return m_topMm; }
    double bottomMarginMm() const { return m_bottomMm; }
    double leftMarginMm() const { return m_leftMm; }
    double rightMarginMm() const { return m_rightMm; }

private:
    PaperSize m_paper = PaperSize::A4;
    Orientation m_orientation = Orientation::Portrait;
    double m_widthMm = 210;
    double m_lengthMm = 297;
    double m_topMm = 10, m_bottomMm = 10, m_leftMm = 10, m_rightMm = 10;
};

} // namespace report
