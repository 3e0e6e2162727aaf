#include "report/barcode.h"

#include <zint.h>

#include <memory>

namespace report {
namespace {

Code39Bars encode(const QByteArray &data)
{
    Code39Bars out;
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> sym(ZBarcode_Create(), ZBarcode_Delete);
    if (!sym)
        return out;
    sym->symbology = BARCODE_CODE39;
    sym->show_hrt = 0;
    sym->whitespace_width = 0;
    sym->scale = 1;
    int err = ZBarcode_Encode(sym.get(), reinterpret_cast<const unsigned char *>(data.constData()),
                              int(data.size()));
    if (err >= ZINT_ERROR)
        return out;
    err = ZBarcode_Buffer_Vector(sym.get(), 0);
    if (err >= ZINT_ERROR || !sym->vector)
        return out;
    double left = 1e9, right = -1e9;
    for (auto *r = sym->vector->rectangles; r; r = r->next) {
        left = std::min(left, double(r->x));
        right = std::max(right, double(r->x + r->width));
    }
    if (right <= left)
        return out;
    // The vector is in scaled units; one narrow bar is the module.
    double module = 1e9;
    for (auto *r = sym->vector->rectangles; r; r = r->next)
        module = std::min(module, double(r->width));
    for (auto *r = sym->vector->rectangles; r; r = r->next)
        out.bars.emplace_back((r->x - left) / module, r->width / module);
    out.totalModules = (right - left) / module;
    return out;
}

} // namespace

Code39Bars code39Bars(const QString &text)
{
    QString data = text;
    if (data.size() >= 2 && data.startsWith(QLatin1Char('*')) && data.endsWith(QLatin1Char('*')))
        data = data.mid(1, data.size() - 2);
    if (!data.isEmpty()) {
        for (const QChar c : data)
            if (c.unicode() > 0x7e)
                return {};   // Thai and other letters have no Code 39 bars
        return encode(data.toLatin1());
    }

    // Start and stop characters alone: take them from the bars of a one-
    // character code (start, gap, character, gap, stop; all characters are
    // equally wide).
    const Code39Bars one = encode("0");
    if (!one.isValid())
        return one;
    const double charWidth = (one.totalModules - 2) / 3;
    Code39Bars out;
    for (const auto &[x, w] : one.bars) {
        if (x < charWidth)
            out.bars.emplace_back(x, w);
        else if (x >= one.totalModules - charWidth)
            out.bars.emplace_back(x - charWidth - 1, w);
    }
    out.totalModules = one.totalModules - charWidth - 1;
    return out;
}

} // namespace report
