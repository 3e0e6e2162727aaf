#pragma once
#include <QString>

#include <utility>
#include <vector>

namespace report {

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

} // namespace report
