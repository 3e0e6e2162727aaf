#pragma once
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace report {

// Code 39 as the program prints it. A wide bar or space is 2.5 narrow ones
// (the module). The module is never thinner than 0.19 mm: two dots of a
// 300 dpi printer, four of a 600 dpi one; thinner bars blur into the paper.
// A scanner needs a blank quiet zone of ten modules, and no less than
// 2.5 mm, each side of the bars.
constexpr double kCode39WideRatio = 2.5;
constexpr double kCode39MinModuleMm = 0.19;
constexpr double kCode39QuietModules = 10;
constexpr double kCode39MinQuietMm = 2.5;

// Code 39 bars of a text, in modules from the left edge: start character,
// the text, stop character. Asterisks around the text are taken as the start
// and stop characters. Empty when the text holds a character Code 39 cannot
// carry.
struct Code39Bars
{
    double totalModules = 0;
    std::vector<std::pair<double, double>> bars;   // (x, width)
    bool isValid() const { return totalModules > 0; }
};
Code39Bars code39Bars(const QString &text);
// The text a bar code carries: without the asterisks of start and stop.
QString code39Data(const QString &text);

// A symbol's size on paper, in layout pixels: its module and the quiet
// zone each side of the bars.
struct Code39Fit
{
    double module = 0;
    double quiet = 0;
    double symbolModules = 0;
    double width() const { return symbolModules * module + 2 * quiet; }   // quiet zones included
};
// The largest module up to `preferredModule` with which a symbol of
// `symbolModules` and its quiet zones fit `boxWidth`; none when they do not
// fit even at the thinnest module.
std::optional<Code39Fit> fitCode39(double symbolModules, double boxWidth, double preferredModule);

} // namespace report
