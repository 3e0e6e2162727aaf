#include "report/barcode.h"

#include "report/units.h"

#include <zint.h>

#include <algorithm>
#include <memory>

namespace report {
namespace {

// The symbol's bars and spaces from the left, alternately, each 1 (narrow)
// or 2 (wide); empty when zint refuses the data.
std::vector<int> elementsOf(const QByteArray &data)
{
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> sym(ZBarcode_Create(), ZBarcode_Delete);
    if (!sym)
        return {};
    sym->symbology = BARCODE_CODE39;
    sym->show_hrt = 0;
    sym->whitespace_width = 0;
    sym->scale = 1;
    int err = ZBarcode_Encode(sym.get(), reinterpret_cast<const unsigned char *>(data.constData()),
                              int(data.size()));
    if (err >= ZINT_ERROR)
        return {};
    err = ZBarcode_Buffer_Vector(sym.get(), 0);
    if (err >= ZINT_ERROR || !sym->vector || !sym->vector->rectangles)
        return {};
    // zint draws a wide element twice a narrow one; the narrowest bar is
    // the module in zint's units.
    double narrow = 1e9;
    for (auto *r = sym->vector->rectangles; r; r = r->next)
        narrow = std::min(narrow, double(r->width));
    const auto units = [narrow](double w) { return w > 1.5 * narrow ? 2 : 1; };
    std::vector<int> out;
    for (auto *r = sym->vector->rectangles; r; r = r->next) {
        out.push_back(units(r->width));
        if (r->next)
            out.push_back(units(r->next->x - (r->x + r->width)));
    }
    return out;
}

Code39Bars barsOf(const std::vector<int> &elements)
{
    Code39Bars out;
    double x = 0;
    for (size_t i = 0; i < elements.size(); ++i) {
        const double w = elements[i] == 2 ? kCode39WideRatio : 1.0;
        if (i % 2 == 0)
            out.bars.emplace_back(x, w);
        x += w;
    }
    out.totalModules = x;
    return out;
}

} // namespace

QString code39Data(const QString &text)
{
    if (text.size() >= 2 && text.startsWith(QLatin1Char('*')) && text.endsWith(QLatin1Char('*')))
        return text.mid(1, text.size() - 2);
    return text;
}

Code39Bars code39Bars(const QString &text)
{
    const QString data = code39Data(text);
    if (!data.isEmpty()) {
        for (const QChar c : data)
            if (c.unicode() > 0x7e)
                return {};   // Thai and other letters have no Code 39 bars
        return barsOf(elementsOf(data.toLatin1()));
    }

    // Start and stop characters alone: take them from a one-character code,
    // whose nine elements and gap after the start character are dropped.
    std::vector<int> one = elementsOf("0");
    if (one.size() != 29)
        return {};
    one.erase(one.begin() + 10, one.begin() + 20);
    return barsOf(one);
}

std::optional<Code39Fit> fitCode39(double symbolModules, double boxWidth, double preferredModule)
{
    if (symbolModules <= 0 || boxWidth <= 0)
        return std::nullopt;
    const double minQuiet = mmToPx(kCode39MinQuietMm);
    // Ten modules of quiet zone are the wider from 0.25 mm modules on.
    double module = boxWidth / (symbolModules + 2 * kCode39QuietModules);
    if (module * kCode39QuietModules < minQuiet)
        module = (boxWidth - 2 * minQuiet) / symbolModules;
    module = std::min(module, preferredModule);
    // A hair of rounding must not turn a fitting symbol into text.
    if (module < mmToPx(kCode39MinModuleMm) - 1e-9)
        return std::nullopt;
    Code39Fit fit;
    fit.module = module;
    fit.quiet = std::max(module * kCode39QuietModules, minQuiet);
    fit.symbolModules = symbolModules;
    return fit;
}

} // namespace report
