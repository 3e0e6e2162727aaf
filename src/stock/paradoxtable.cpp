#include "stock/paradoxtable.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The fixed part of the header, and the data header that follows it in the
// files of version 4.0 and later.
constexpr qsizetype kHeadSize = 0x58;
constexpr qsizetype kDataHeadSize = 0x20;
// Each data block starts with the next and previous block numbers and the
// offset of its last record.
constexpr qsizetype kBlockHeadSize = 6;
// Unencrypted files of version 4.0 and later carry this in the first
// encryption field and keep the real one in the data header.
constexpr quint32 kSeeDataHead = 0xFF00FF00u;

quint16 le16(const QByteArray &b, qsizetype at)
{
    const auto *u = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint16(u[0] | u[1] << 8);
}

quint32 le32At(const QByteArray &b, qsizetype at)
{
    const auto *u = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}

// The bytes a field of `type` takes in the record, from the size in its
// description; 0 for an unknown type or a size the type cannot have.
int fieldLength(quint8 type, int size)
{
    switch (type) {
    case ParadoxTable::Alpha:
    case ParadoxTable::Bytes:
        return size;
    case ParadoxTable::Logical:
        return size == 1 ? 1 : 0;
    case ParadoxTable::Short:
        return size == 2 ? 2 : 0;
    case ParadoxTable::Date:
    case ParadoxTable::Long:
    case ParadoxTable::Time:
    case ParadoxTable::AutoInc:
        return size == 4 ? 4 : 0;
    case ParadoxTable::Currency:
    case ParadoxTable::Number:
    case ParadoxTable::Timestamp:
        return size == 8 ? 8 : 0;
    case ParadoxTable::Bcd:
        return size <= 32 ? 17 : 0;  // the size holds the number of decimals
    case ParadoxTable::Memo:
    case ParadoxTable::Blob:
    case ParadoxTable::FormattedMemo:
    case ParadoxTable::Ole:
    case ParadoxTable::Graphic:
        return size >= 10 ? size : 0;  // leading bytes and a 10-byte locator
    default:
        return 0;
    }
}

}  // namespace

bool ParadoxTable::open(const QByteArray &file)
{
    *this = ParadoxTable();

    const qsizetype size = file.size();
    if (size < kHeadSize) return false;
    const int recordSize = le16(file, 0x00);
    const qsizetype headerSize = le16(file, 0x02);
    const int fileType = uchar(file[0x04]);
    const int blockKb = uchar(file[0x05]);
    const quint32 numRecords = le32At(file, 0x06);
    const int fileBlocks = le16(file, 0x0C);
    const int firstBlock = le16(file, 0x0E);
    const int numFields = qint16(le16(file, 0x21));
    const int version = uchar(file[0x39]);

    // Data tables only, keyed (0) or not (2), of the versions 3.0 to 7.
    if (fileType != 0 && fileType != 2) return false;
    if (version < 3 || version > 12) return false;
    if (blockKb < 1 || blockKb > 32) return false;
    const qsizetype blockSize = qsizetype(blockKb) * 1024;
    if (recordSize < 1 || recordSize > blockSize - kBlockHeadSize) return false;
    const bool dataHead = version >= 5;
    qsizetype at = kHeadSize + (dataHead ? kDataHeadSize : 0);
    if (headerSize < at || headerSize > size) return false;

    quint32 encryption = le32At(file, 0x25);
    if (encryption == kSeeDataHead && dataHead) encryption = le32At(file, 0x5C);
    if (encryption != 0) return false;

    // The field descriptions, the table name and the field names all lie in
    // the header.
    if (numFields < 1 || numFields > recordSize) return false;
    if (at + qsizetype(numFields) * 2 > headerSize) return false;
    QVector<Field> fields;
    fields.reserve(numFields);
    int offset = 0;
    for (int k = 0; k < numFields; ++k, at += 2) {
        const quint8 type = uchar(file[at]);
        const int length = fieldLength(type, uchar(file[at + 1]));
        if (length <= 0) return false;
        fields.push_back({QString(), type, offset, length});
        offset += length;
    }
    if (offset != recordSize) return false;
    // Skip the table name's pointer, the field names' pointers and the table name.
    at += 4 + qsizetype(numFields) * 4 + (version >= 12 ? 261 : 79);
    for (Field &f : fields) {
        if (at >= headerSize) return false;
        const qsizetype nul = file.indexOf('\0', at);
        if (nul < 0 || nul >= headerSize) return false;
        f.name = QString::fromLatin1(file.constData() + at, nul - at);
        at = nul + 1;
    }

    // The chain of data blocks, from the first: every block number within the
    // file, none visited twice, every block's records within the block, and
    // as many records as the header says.
    if (headerSize + qsizetype(fileBlocks) * blockSize > size) return false;
    QVector<Block> blocks;
    QVector<bool> seen(fileBlocks + 1, false);
    qint64 total = 0;
    for (int block = firstBlock; block != 0;) {
        if (block > fileBlocks || seen[block]) return false;
        seen[block] = true;
        const qsizetype start = headerSize + qsizetype(block - 1) * blockSize;
        const int next = le16(file, start);
        const int lastOffset = qint16(le16(file, start + 4));
        int count = 0;
        if (lastOffset >= 0) {
            if (lastOffset % recordSize != 0) return false;
            count = lastOffset / recordSize + 1;
        } else if (lastOffset != -recordSize) {  // an empty block
            return false;
        }
        if (kBlockHeadSize + qsizetype(count) * recordSize > blockSize) return false;
        if (count > 0) blocks.push_back({start + kBlockHeadSize, int(total)});
        total += count;
        if (total > qint64(numRecords)) return false;
        block = next;
    }
    if (total != qint64(numRecords) || total > std::numeric_limits<int>::max()) return false;

    m_file = file;
    m_recordSize = recordSize;
    m_fields = std::move(fields);
    m_blocks = std::move(blocks);
    m_records = int(total);
    return true;
}

int ParadoxTable::field(const QString &name) const
{
    for (int k = 0; k < m_fields.size(); ++k)
        if (m_fields[k].name.compare(name, Qt::CaseInsensitive) == 0) return k;
    return -1;
}

const uchar *ParadoxTable::at(int r, int f) const
{
    Q_ASSERT(r >= 0 && r < m_records && f >= 0 && f < m_fields.size());
    // The last block whose first record is at or before `r`.
    const auto block = std::upper_bound(m_blocks.cbegin(), m_blocks.cend(), r,
                                        [](int record, const Block &b) { return record < b.first; }) - 1;
    const qsizetype place = block->start + qsizetype(r - block->first) * m_recordSize + m_fields[f].offset;
    return reinterpret_cast<const uchar *>(m_file.constData()) + place;
}

QByteArray ParadoxTable::bytes(int r, int f) const
{
    return QByteArray(reinterpret_cast<const char *>(at(r, f)), m_fields[f].length);
}

std::optional<qint64> ParadoxTable::integer(int r, int f) const
{
    // Numbers are stored big-endian with the sign bit flipped, so that the
    // bytes sort as the values do; all zero bytes are a blank.
    const uchar *p = at(r, f);
    switch (m_fields[f].type) {
    case Short:
        if (!(p[0] | p[1])) return 0;
        return qint16(quint16((p[0] << 8 | p[1]) ^ 0x8000));
    case Long:
    case AutoInc:
        if (!(p[0] | p[1] | p[2] | p[3])) return 0;
        return qint32((quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]) ^ 0x80000000u);
    case Number: {
        quint64 bits = 0;
        for (int k = 0; k < 8; ++k) bits = bits << 8 | p[k];
        if (bits == 0) return 0;
        // A positive number has its sign bit set; a negative one is stored
        // with every bit inverted.
        bits = (bits & 0x8000000000000000ull) ? bits & 0x7FFFFFFFFFFFFFFFull : ~bits;
        double v;
        static_assert(sizeof v == sizeof bits);
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v) || std::fabs(v) >= 9.0e18) return 0;
        return qint64(v);
    }
    default:
        return std::nullopt;
    }
}
