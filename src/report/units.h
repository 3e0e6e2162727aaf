#pragma once

namespace report {

// Layout positions and sizes are pixels of the layout at 96 per inch, as the
// layouts were drawn; pages and margins are millimetres.
constexpr double kLayoutDpi = 96.0;

inline constexpr double pxToMm(double px) { return px * 25.4 / kLayoutDpi; }
inline constexpr double mmToPx(double mm) { return mm * kLayoutDpi / 25.4; }

} // namespace report
