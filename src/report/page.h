#pragma once
#include <QSizeF>

namespace report {

// The paper sizes a layout asks for; Default is the printer's own paper with
// the width and length the layout gives.
enum class PaperSize { A4, A5, Default };
enum class Orientation { Portrait, Landscape };
enum class Unit { Millimetre, Inch };

// The page of a layout. Lengths are read and written in the page's units.
class Page
{
public:
    PaperSize paperSize() const { return m_paper; }
    void setPaperSize(PaperSize paper) { m_paper = paper; }
    Orientation orientation() const { return m_orientation; }
    void setOrientation(Orientation o) { m_orientation = o; }
    Unit units() const { return m_unit; }
    void setUnits(Unit unit) { m_unit = unit; }

    // Width and length of the Default paper.
    double width() const { return fromMm(m_widthMm); }
    void setWidth(double value) { m_widthMm = toMm(value); }
    double length() const { return fromMm(m_lengthMm); }
    void setLength(double value) { m_lengthMm = toMm(value); }

    double topMargin() const { return fromMm(m_topMm); }
    double bottomMargin() const { return fromMm(m_bottomMm); }
    double leftMargin() const { return fromMm(m_leftMm); }
    double rightMargin() const { return fromMm(m_rightMm); }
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
    double toMm(double v) const { return m_unit == Unit::Inch ? v * 25.4 : v; }
    double fromMm(double v) const { return m_unit == Unit::Inch ? v / 25.4 : v; }

    PaperSize m_paper = PaperSize::A4;
    Orientation m_orientation = Orientation::Portrait;
    Unit m_unit = Unit::Millimetre;
    double m_widthMm = 210;
    double m_lengthMm = 297;
    double m_topMm = 10, m_bottomMm = 10, m_leftMm = 10, m_rightMm = 10;
};

} // namespace report
