/*
 * Buffers result rows compactly as byte records packed into large blocks. Each record is a null
 * bitmap, one bit per column set when the value is present, followed by one tagged cell for each
 * present column in column order. Integers are zigzag varints, strings Latin-1 or UTF-16, and
 * values with no encoding of their own are kept whole in a side vector by index. m_rows holds each
 * record's location as a block index above bit 40 and an offset below it. value() reads the
 * bitmap, skips the present cells before the column with skipCell, then decodes; reset() must set
 * the column types first, as every append takes its column count from them.
 */
#include "db/rowstore.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QTime>

#include <cstring>

namespace db {
namespace {

// Every present cell starts with one of these bytes; the values start at 1, and value() returns an
// invalid QVariant for a byte that matches none.
enum Tag : quint8 {
    TInt32 = 1, TInt64, TUInt32, TUInt64, TDouble, TDate, TTime, TDateTime,
    TLatin1, TUtf16, TBytes, TOther, TBool,
};

// Blocks are 1 MiB, unless a single record is larger, in which case that record gets a block of
// its own size.
constexpr qsizetype kBlockBytes = 1 << 20;

// Maps signed values to unsigned so that small magnitudes stay short varints: 0→0, -1→1, 1→2,
// -2→3.
quint64 zigzag(qint64 v) { return (quint64(v) << 1) ^ quint64(v >> 63); }
// Reverses zigzag: 3 gives 1 ^ -1, which is -2.
qint64 unzigzag(quint64 v) { return qint64(v >> 1) ^ -qint64(v & 1); }

// A growing byte buffer for one record.
struct Writer
{
    std::vector<char> &buf;
    void byte(quint8 b) { buf.push_back(char(b)); }
    // Writes 7 bits per byte, lowest first, with the high bit set while more bytes follow: 300 is
    // written as 0xAC 0x02.
    void varint(quint64 v)
    {
        while (v >= 0x80) {
            buf.push_back(char(quint8(v) | 0x80));
            v >>= 7;
        }
        buf.push_back(char(quint8(v)));
    }
    void raw(const void *p, size_t n)
    {
        const char *c = static_cast<const char *>(p);
        buf.insert(buf.end(), c, c + n);
    }
};

struct Reader
{
    const char *p;
    quint8 byte() { return quint8(*p++); }
    // Mirrors Writer::varint: it gathers 7 bits per byte until a byte without the high bit.
    quint64 varint()
    {
        quint64 v = 0;
        int shift = 0;
        for (;;) {
            const quint8 b = quint8(*p++);
            v |= quint64(b & 0x7f) << shift;
            if (!(b & 0x80))
                return v;
            shift += 7;
        }
    }
};

// A string whose code units all fit in one byte is stored one byte per character, otherwise as raw
// UTF-16 units; both store the count of UTF-16 units, and an empty string is a TLatin1 cell of
// length 0.
void encodeString(Writer &w, const QString &s)
{
    const qsizetype n = s.size();
    const QChar *c = s.constData();
    bool latin1 = true;
    for (qsizetype i = 0; i < n; ++i) {
        if (c[i].unicode() > 0xff) {
            latin1 = false;
            break;
        }
    }
    if (latin1) {
        w.byte(TLatin1);
        w.varint(quint64(n));
        const size_t at = w.buf.size();
        w.buf.resize(at + size_t(n));
        char *out = w.buf.data() + at;
        for (qsizetype i = 0; i < n; ++i)
            out[i] = char(c[i].unicode());
    } else {
        w.byte(TUtf16);
        w.varint(quint64(n));
        w.raw(c, size_t(n) * sizeof(QChar));
    }
}

// Steps over one cell without building a QVariant; each size must match what appendWith wrote: a
// bool is one byte, a double 8 bytes, a date-time two varints and a flag byte, a TOther cell its
// index varint.
void skipCell(Reader &r)
{
    switch (r.byte()) {
    case TInt32: case TInt64: case TUInt32: case TUInt64: case TDate: case TTime: case TOther:
        r.varint();
        break;
    case TBool:
        r.p += 1;
        break;
    case TDouble:
        r.p += sizeof(double);
        break;
    case TDateTime:
        r.varint();
        r.varint();
        r.p += 1;
        break;
    case TLatin1: case TBytes:
        r.p += r.varint();
        break;
    case TUtf16:
        r.p += r.varint() * sizeof(QChar);
        break;
    default:
        break;
    }
}

} // namespace

// The bitmap takes one bit per column, rounded up to whole bytes: 9 columns need 2 bytes.
void RowStore::reset(const QList<QMetaType> &columnTypes)
{
    clear();
    m_types = columnTypes;
    m_bitmapBytes = (columnTypes.size() + 7) / 8;
}

void RowStore::clear()
{
    m_types.clear();
    m_bitmapBytes = 0;
    m_blocks.clear();
    m_blockSizes.clear();
    m_used = 0;
    // Swapping with an empty vector releases the capacity, which clear() alone would keep.
    std::vector<quint64>().swap(m_rows);
    std::vector<QVariant>().swap(m_others);
}

void RowStore::reserveRows(qsizetype rows)
{
    if (rows > 0)
        m_rows.reserve(size_t(rows));
}

template <typename Get>
void RowStore::appendWith(int n, Get get)
{
    // The thread_local scratch buffer is reused for every row, so encoding a row does not allocate
    // each time; assign() resets it to an all-zero bitmap.
    thread_local std::vector<char> scratch;
    scratch.assign(size_t(m_bitmapBytes), 0);
    Writer w{scratch};
    for (int i = 0; i < n; ++i) {
        QVariant v;
        if (!get(i, v))
            continue;   // NULL: its bit stays clear
        // Column i sets bit i % 8 of byte i / 8: column 10 is bit 2 of byte 1.
        scratch[size_t(i / 8)] |= char(1 << (i % 8));
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::Char:
        case QMetaType::SChar:
            w.byte(TInt32);
            w.varint(zigzag(v.toInt()));
            break;
        case QMetaType::LongLong:
        case QMetaType::Long:
            w.byte(TInt64);
            w.varint(zigzag(v.toLongLong()));
            break;
        case QMetaType::UInt:
        case QMetaType::UShort:
        case QMetaType::UChar:
            w.byte(TUInt32);
            w.varint(v.toUInt());
            break;
        case QMetaType::ULongLong:
        case QMetaType::ULong:
            w.byte(TUInt64);
            w.varint(v.toULongLong());
            break;
        case QMetaType::Bool:
            w.byte(TBool);
            w.byte(v.toBool() ? 1 : 0);
            break;
        case QMetaType::Double: {
            w.byte(TDouble);
            const double d = v.toDouble();
            w.raw(&d, sizeof d);
            break;
        }
        case QMetaType::QString:
            encodeString(w, *static_cast<const QString *>(v.constData()));
            break;
        case QMetaType::QByteArray: {
            const QByteArray &b = *static_cast<const QByteArray *>(v.constData());
            w.byte(TBytes);
            w.varint(quint64(b.size()));
            w.raw(b.constData(), size_t(b.size()));
            break;
        }
        case QMetaType::QDate: {
            const QDate d = v.toDate();
            // An invalid date has no Julian day to encode, so it is kept whole in m_others and
            // reads back exactly as it was.
            if (!d.isValid())
                goto other;
            w.byte(TDate);
            w.varint(zigzag(d.toJulianDay()));
            break;
        }
        case QMetaType::QTime: {
            const QTime t = v.toTime();
            if (!t.isValid())
                goto other;
            w.byte(TTime);
            w.varint(quint64(t.msecsSinceStartOfDay()));
            break;
        }
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            // Only local and UTC date-times are encoded inline, with a one-byte flag; any other
            // time spec is kept whole in m_others so it survives.
            if (!dt.isValid() || (dt.timeSpec() != Qt::LocalTime && dt.timeSpec() != Qt::UTC))
                goto other;
            w.byte(TDateTime);
            w.varint(zigzag(dt.date().toJulianDay()));
            w.varint(quint64(dt.time().msecsSinceStartOfDay()));
            w.byte(dt.timeSpec() == Qt::UTC ? 1 : 0);
            break;
        }
        default:
        other:
            w.byte(TOther);
            // The cell stores only the value's index in m_others.
            w.varint(m_others.size());
            m_others.push_back(v);
            break;
        }
    }

    const qsizetype size = qsizetype(scratch.size());
    // A record never spans two blocks, so record() can return one pointer; when a record does not
    // fit, a new block starts and the rest of the old one stays unused.
    if (m_blocks.empty() || m_used + size > m_blockSizes.back()) {
        const qsizetype blockSize = qMax(kBlockBytes, size);
        m_blocks.emplace_back(new char[size_t(blockSize)]);
        m_blockSizes.push_back(blockSize);
        m_used = 0;
    }
    std::memcpy(m_blocks.back().get() + m_used, scratch.data(), size_t(size));
    // The block index goes above bit 40 and the offset into the low 40 bits; offsets stay under
    // the block size.
    m_rows.push_back((quint64(m_blocks.size() - 1) << 40) | quint64(m_used));
    m_used += size;
}

void RowStore::appendRow(const QSqlQuery &q)
{
    const int n = int(m_types.size());
    appendWith(n, [&q](int i, QVariant &v) {
        // A value the driver reports as not NULL but that comes back as a null QVariant is stored
        // as NULL too.
        if (q.isNull(i))
            return false;
        v = q.value(i);
        return !v.isNull();
    });
}

void RowStore::appendRow(const QList<QVariant> &values)
{
    const int n = int(m_types.size());
    appendWith(n, [&values](int i, QVariant &v) {
        // A list shorter than the column count leaves the remaining columns NULL; extra values are
        // ignored.
        if (i >= values.size() || values[i].isNull())
            return false;
        v = values[i];
        return true;
    });
}

// Each row of `other` is decoded and encoded again, so its TOther values are copied into this
// store's own m_others; columns beyond other's count are stored as NULL.
void RowStore::appendRows(const RowStore &other)
{
    const int n = int(m_types.size());
    for (int row = 0; row < other.rowCount(); ++row)
        appendWith(n, [&other, row](int i, QVariant &v) {
            if (i >= other.columnCount() || other.isNull(row, i))
                return false;
            v = other.value(row, i);
            return true;
        });
}

const char *RowStore::record(int row) const
{
    const quint64 at = m_rows[size_t(row)];
    return m_blocks[size_t(at >> 40)].get() + (at & ((quint64(1) << 40) - 1));
}

bool RowStore::isNull(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return true;
    const char *rec = record(row);
    return !(quint8(rec[column / 8]) & (1 << (column % 8)));
}

QVariant RowStore::value(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    const char *rec = record(row);
    auto present = [rec](int c) { return quint8(rec[c / 8]) & (1 << (c % 8)); };
    // A NULL cell comes back as a null QVariant of the column's type given to reset().
    if (!present(column))
        return QVariant(m_types[column]);
    Reader r{rec + m_bitmapBytes};
    // Cells have no offsets of their own, so every present cell before the column is skipped in
    // turn.
    for (int c = 0; c < column; ++c)
        if (present(c))
            skipCell(r);
    switch (r.byte()) {
    case TInt32:
        return QVariant(int(unzigzag(r.varint())));
    case TInt64:
        return QVariant(qlonglong(unzigzag(r.varint())));
    case TUInt32:
        return QVariant(uint(r.varint()));
    case TUInt64:
        return QVariant(qulonglong(r.varint()));
    case TBool:
        return QVariant(r.byte() != 0);
    case TDouble: {
        double d;
        std::memcpy(&d, r.p, sizeof d);
        return QVariant(d);
    }
    case TDate:
        return QVariant(QDate::fromJulianDay(unzigzag(r.varint())));
    case TTime:
        return QVariant(QTime::fromMSecsSinceStartOfDay(int(r.varint())));
    case TDateTime: {
        const QDate d = QDate::fromJulianDay(unzigzag(r.varint()));
        const QTime t = QTime::fromMSecsSinceStartOfDay(int(r.varint()));
        const bool utc = r.byte() != 0;
        return QVariant(utc ? QDateTime(d, t, Qt::UTC) : QDateTime(d, t));
    }
    case TLatin1: {
        const qsizetype n = qsizetype(r.varint());
        return QVariant(QString::fromLatin1(r.p, n));
    }
    case TUtf16: {
        const qsizetype n = qsizetype(r.varint());
        QString s(n, Qt::Uninitialized);
        std::memcpy(s.data(), r.p, size_t(n) * sizeof(QChar));
        return QVariant(std::move(s));
    }
    case TBytes: {
        const qsizetype n = qsizetype(r.varint());
        return QVariant(QByteArray(r.p, n));
    }
    case TOther:
        // A TOther cell returns the stored QVariant at its index in m_others.
        return m_others[size_t(r.varint())];
    default:
        return {};
    }
}

} // namespace db
