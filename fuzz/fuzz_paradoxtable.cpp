// libFuzzer target for the drug reference book's table reader: any bytes must
// be refused or read whole, promptly and without touching memory outside them.
#include "stock/paradoxtable.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ParadoxTable table;
    if (!table.open(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)))) {
        if (table.records() != 0 || !table.fields().isEmpty()) __builtin_trap();
        return 0;
    }
    qsizetype total = 0;
    for (int r = 0; r < table.records(); ++r)
        for (int f = 0; f < table.fields().size(); ++f) {
            total += table.bytes(r, f).size();
            if (const std::optional<qint64> n = table.integer(r, f)) total += *n & 1;
        }
    table.field(QStringLiteral("NAME"));
    return total < 0;  // keeps the reads
}
