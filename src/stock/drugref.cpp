/*
 * Reads the drug reference book's two Paradox tables into plain row structs and runs the searches
 * over them. TableFile opens a table and checks it whole, mapping the file when it can.
 * readGenericTable and readTradeTable copy the needed fields out, decoding text from Windows-874
 * and keeping the trade table's four memo fields as raw in-record bytes. readTradeMemos later
 * turns those bytes into text, opening the table's .MB file only when some memo does not fit in
 * its record, and memoBytes follows each locator. DrugReference loads both tables once and keeps
 * them.
 */
#include "stock/drugref.h"

#include "common/codepage.h"
#include "common/error.h"
#include "platform/paths.h"
#include "stock/paradoxtable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace {

QString unreadable(const QString &path)
{
    return QStringLiteral("ไม่สามารถอ่านไฟล์ %1").arg(QDir::toNativeSeparators(path));
}

QString missing(const QString &path)
{
    return QStringLiteral("ไม่พบไฟล์ %1").arg(QDir::toNativeSeparators(path));
}

// A table file, checked whole when opened; its rows are copied out.
class TableFile
{
public:
    // Throws AppError when the file cannot be opened or the table does not parse. An empty file,
    // or a failed map, falls back to readAll.
    explicit TableFile(const QString &path) : m_path(path), m_file(path)
    {
        if (!m_file.open(QIODevice::ReadOnly)) throw AppError(unreadable(path));
        // The trade table of a full book runs to tens of megabytes: map it
        // rather than copy it.
        const qint64 size = m_file.size();
        QByteArray bytes;
        // fromRawData does not copy, so these bytes stay valid only while m_file keeps its
        // mapping.
        if (uchar *mapped = size > 0 ? m_file.map(0, size) : nullptr)
            bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), size);
        else
            bytes = m_file.readAll();
        if (!m_table.open(bytes)) throw AppError(unreadable(path));
    }

    int records() const { return m_table.records(); }

    // Throws AppError naming both the file and the missing field, so a changed table layout fails
    // at load rather than per row.
    int field(const QString &name) const
    {
        const int f = m_table.field(name);
        if (f < 0) throw AppError(unreadable(m_path) + QStringLiteral(" (ไม่มีช่อง %1)").arg(name));
        return f;
    }

    QByteArray raw(int r, int f) const { return m_table.bytes(r, f); }

    // The field is cut at the first NUL, which drops any padding after the value, before decoding.
    QString alpha(int r, int f) const
    {
        QByteArray bytes = raw(r, f);
        const int nul = bytes.indexOf('\0');
        if (nul >= 0) bytes.truncate(nul);
        return decodeWindows874(bytes);
    }

    // Uses the table's integer reading when it has one. Otherwise it parses the trimmed text, and
    // text that is not a number gives 0, QString::toLong's failure value.
    long number(int r, int f) const
    {
        if (const std::optional<qint64> n = m_table.integer(r, f)) return long(*n);
        return alpha(r, f).trimmed().toLong();
    }

private:
    QString m_path;
    QFile m_file;  // outlives the table, which may point into its mapping
    ParadoxTable m_table;
};

QString tablePath(const QString &folder, const QString &name)
{
    const QString path = findFileNoCase(folder, name);
    if (path.isEmpty()) throw AppError(missing(QDir(folder).filePath(name)));
    return path;
}

// Little-endian: bytes 34 12 00 00 give 0x1234.
quint32 readLe32(const char *p)
{
    const auto *u = reinterpret_cast<const uchar *>(p);
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}

bool startsWithCase(const QString &text, const QString &key)
{
    return text.startsWith(key, Qt::CaseSensitive);
}

}  // namespace

QString drugReferenceFolder()
{
    return localPath(programFolder() + QStringLiteral("Data"));
}

// The exact spelling is tried first. Otherwise the folder listing, hidden and system files
// included, is scanned and the first case-insensitive match wins. An empty bare name, a missing
// folder or no match gives an empty string.
QString findFileNoCase(const QString &folder, const QString &name)
{
    const QString bare = bareFileName(name);
    if (bare.isEmpty()) return QString();
    const QDir dir(folder);
    if (!dir.exists()) return QString();
    const QFileInfo exact(dir.filePath(bare));
    if (exact.isFile()) return exact.filePath();
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries)
        if (entry.compare(bare, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
    return QString();
}

// All fields are looked up before any row is read, so a missing field throws before any work is
// done. Rows stay in file order.
QVector<GenericDrug> readGenericTable(const QString &folder)
{
    const TableFile t(tablePath(folder, kGenericTableName));
    const int fi = t.field(QStringLiteral("I"));
    const int fc = t.field(QStringLiteral("CODE"));
    const int fn = t.field(QStringLiteral("NAME"));
    QVector<GenericDrug> rows;
    rows.reserve(t.records());
    for (int r = 0; r < t.records(); ++r) {
        rows.push_back({t.number(r, fi), t.alpha(r, fc), t.alpha(r, fn)});
    }
    return rows;
}

// The four memo fields are copied raw; readTradeMemos decodes them later, on demand.
QVector<TradeDrug> readTradeTable(const QString &folder)
{
    const TableFile t(tablePath(folder, kTradeTableName));
    const int fg = t.field(QStringLiteral("Gname"));
    const int fn = t.field(QStringLiteral("Name"));
    const int fu = t.field(QStringLiteral("Name_Up"));
    const int fc = t.field(QStringLiteral("Compos"));
    const int fa = t.field(QStringLiteral("Action"));
    const int fi = t.field(QStringLiteral("Indication"));
    const int fd = t.field(QStringLiteral("Dosage"));
    const int fp = t.field(QStringLiteral("Precaution"));
    QVector<TradeDrug> rows;
    rows.reserve(t.records());
    for (int r = 0; r < t.records(); ++r) {
        rows.push_back({t.alpha(r, fg), t.alpha(r, fn), t.alpha(r, fu), t.alpha(r, fc), t.raw(r, fa),
                        t.raw(r, fi), t.raw(r, fd), t.raw(r, fp)});
    }
    return rows;
}

// The last 10 bytes are the locator: a 4-byte place, then a 4-byte length, both little-endian. A
// zero length gives empty, and a length that fits in the leading bytes is served from the record.
// Otherwise the place's low byte picks the block form, and the rest is the block's offset.
// Example: place 0x302 gives index 2 and block 768. It needs mb[768] == 3 and 795 <= end, then
// reads entry 790, and start = mb[790] * 16.
QByteArray memoBytes(const QByteArray &inRecord, const QByteArray &mb, const QString &mbName)
{
    if (inRecord.size() < 10) return QByteArray();
    const int lead = int(inRecord.size()) - 10;
    const char *loc = inRecord.constData() + lead;
    const quint32 place = readLe32(loc);
    const quint32 size = readLe32(loc + 4);
    if (size == 0) return QByteArray();
    if (size <= quint32(lead)) return inRecord.left(int(size));
    const quint32 index = place & 0xFF;
    const qint64 block = place & 0xFFFFFF00u;
    const qint64 end = mb.size();
    qint64 start = -1;
    if (index == 0xFF) {
        // One blob after a 9-byte header.
        if (block + 9 <= end && uchar(mb[block]) == 2) start = block + 9;
    } else if (index < 64 && block + 12 + (index + 1) * 5 <= end && uchar(mb[block]) == 3) {
        // Up to 64 small blobs, each placed in 16-byte units by its index entry.
        const qint64 entry = block + 12 + index * 5;
        start = block + qint64(uchar(mb[entry])) * 16;
    }
    // Thrown when neither block form matched, or when the located run would pass the end of the
    // file.
    if (start < 0 || start + qint64(size) > end)
        throw AppError(unreadable(mbName));
    return mb.mid(start, qint64(size));
}

// Each locator's length is tested the same way memoBytes tests it, so the .MB file is opened only
// if some memo spills out of its record. When none does, memoBytes never touches the empty mb. The
// .MB name is the trade table's base name plus ".MB", found without regard to case.
TradeMemos readTradeMemos(const QString &folder, const TradeDrug &trade)
{
    const QByteArray *parts[] = {&trade.action, &trade.indication, &trade.dosage, &trade.precaution};
    bool needFile = false;
    for (const QByteArray *p : parts) {
        if (p->size() < 10) continue;
        const quint32 size = readLe32(p->constData() + p->size() - 10 + 4);
        if (size > quint32(p->size() - 10)) needFile = true;
    }
    QByteArray mb;
    QString mbPath;
    QFile f;  // outlives `mb`, which may point into its mapping
    if (needFile) {
        const QString db = findFileNoCase(folder, kTradeTableName);
        const QString base = db.isEmpty() ? QDir(folder).filePath(kTradeTableName) : db;
        const QString mbName = QFileInfo(base).completeBaseName() + QStringLiteral(".MB");
        mbPath = findFileNoCase(folder, mbName);
        if (mbPath.isEmpty()) throw AppError(missing(QDir(folder).filePath(mbName)));
        f.setFileName(mbPath);
        if (!f.open(QIODevice::ReadOnly)) throw AppError(unreadable(mbPath));
        // A full book's memo file runs to tens of megabytes; map it rather than
        // read it all for the few blocks one trade name needs.
        const qint64 size = f.size();
        if (uchar *mapped = size > 0 ? f.map(0, size) : nullptr)
            mb = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), size);
        else
            mb = f.readAll();
    }
    QString texts[4];
    for (int k = 0; k < 4; ++k) {
        QByteArray bytes = memoBytes(*parts[k], mb, mbPath);
        // detach gives the bytes their own storage, so nothing returned refers to f's mapping,
        // which ends with this function.
        bytes.detach();
        const int nul = bytes.indexOf('\0');
        if (nul >= 0) bytes.truncate(nul);
        texts[k] = decodeWindows874(bytes);
    }
    return {texts[0], texts[1], texts[2], texts[3]};
}

QVector<int> searchGenerics(const QVector<GenericDrug> &generics, const QString &keyword)
{
    QVector<int> hits;
    if (keyword.isEmpty()) return hits;
    const QString up = keyword.toUpper();
    const QString low = keyword.toLower();
    for (int k = 0; k < generics.size(); ++k) {
        const QString &n = generics[k].name;
        if (startsWithCase(n, keyword) || startsWithCase(n, up) || startsWithCase(n, low))
            hits.push_back(k);
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [&](int a, int b) { return generics[a].i < generics[b].i; });
    return hits;
}

// Compares only against Name_Up, with the keyword put in capitals. An empty keyword gives no hits.
QVector<int> searchTrades(const QVector<TradeDrug> &trades, const QString &keyword)
{
    QVector<int> hits;
    if (keyword.isEmpty()) return hits;
    const QString up = keyword.toUpper();
    for (int k = 0; k < trades.size(); ++k)
        if (startsWithCase(trades[k].nameUp, up)) hits.push_back(k);
    return hits;
}

// Exact, case-sensitive equality of Gname with the code.
QVector<int> tradesOfGeneric(const QVector<TradeDrug> &trades, const QString &code)
{
    QVector<int> hits;
    for (int k = 0; k < trades.size(); ++k)
        if (trades[k].gname == code) hits.push_back(k);
    return hits;
}

// Returns the first generic whose code matches. An empty Gname gives -1 even if some generic has
// an empty code.
int genericOfTrade(const QVector<GenericDrug> &generics, const TradeDrug &trade)
{
    if (trade.gname.isEmpty()) return -1;
    for (int k = 0; k < generics.size(); ++k)
        if (generics[k].code == trade.gname) return k;
    return -1;
}

// An empty folder means the Data folder beside the program.
DrugReference::DrugReference(QString folder)
    : m_folder(folder.isEmpty() ? drugReferenceFolder() : std::move(folder))
{
}

// Both tables are read into locals before any member changes. If the trade table throws, the
// generic list is not kept either and m_loaded stays false, so the next call retries both.
void DrugReference::ensureLoaded()
{
    if (m_loaded) return;
    QVector<GenericDrug> generics = readGenericTable(m_folder);
    QVector<TradeDrug> trades = readTradeTable(m_folder);
    m_generics = std::move(generics);
    m_trades = std::move(trades);
    m_loaded = true;
}
