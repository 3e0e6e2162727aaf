#include "stock/drugref.h"

#include "common/codepage.h"
#include "common/error.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <memory>

extern "C" {
#include <paradox.h>
}

namespace {

// pxlib reports through a callback; C frames cannot carry an exception, so the
// message is kept and thrown once the call has returned.
thread_local QString pxError;

void pxErrorHandler(pxdoc_t *, int, const char *msg, void *)
{
    if (pxError.isEmpty()) pxError = QString::fromLocal8Bit(msg ? msg : "");
}

QString unreadable(const QString &path)
{
    return QStringLiteral("ไม่สามารถอ่านไฟล์ %1").arg(QDir::toNativeSeparators(path));
}

QString missing(const QString &path)
{
    return QStringLiteral("ไม่พบไฟล์ %1").arg(QDir::toNativeSeparators(path));
}

struct PxCloser
{
    void operator()(pxdoc_t *doc) const
    {
        PX_close(doc);
        PX_delete(doc);
    }
};

// An open table and its field places in the record.
class PxTable
{
public:
    explicit PxTable(const QString &path) : m_path(path)
    {
        static const bool booted = (PX_boot(), true);
        Q_UNUSED(booted);
        pxError.clear();
        pxdoc_t *doc = PX_new2(pxErrorHandler, nullptr, nullptr, nullptr);
        if (!doc) throw AppError(unreadable(path));
        if (PX_open_file(doc, QFile::encodeName(path).constData()) < 0) {
            PX_delete(doc);
            throw AppError(unreadable(path));
        }
        m_doc.reset(doc);
        const int n = PX_get_num_fields(doc);
        pxfield_t *fields = PX_get_fields(doc);
        if (n <= 0 || !fields) throw AppError(unreadable(path));
        int offset = 0;
        for (int k = 0; k < n; ++k) {
            m_fields.push_back({QString::fromLatin1(fields[k].px_fname), fields[k].px_ftype, offset,
                                fields[k].px_flen});
            offset += fields[k].px_flen;
        }
        m_recordSize = offset;
        if (doc->px_head && doc->px_head->px_recordsize > m_recordSize)
            m_recordSize = doc->px_head->px_recordsize;
        // pxlib reads past the end of a cut file without a word; every block
        // of a sound table lies whole in the file.
        const pxhead_t *h = doc->px_head;
        if (!h || h->px_maxtablesize <= 0
            || QFileInfo(path).size() < qint64(h->px_headersize)
                                            + qint64(h->px_fileblocks) * h->px_maxtablesize * 1024)
            throw AppError(unreadable(path));
        m_records = PX_get_num_records(doc);
        if (m_records < 0 || !pxError.isEmpty()) throw AppError(unreadable(path));
    }

    int records() const { return m_records; }

    int field(const QString &name) const
    {
        for (int k = 0; k < m_fields.size(); ++k)
            if (m_fields[k].name.compare(name, Qt::CaseInsensitive) == 0) return k;
        throw AppError(unreadable(m_path) + QStringLiteral(" (ไม่มีช่อง %1)").arg(name));
    }

    // Reads record `r` into the buffer.
    void read(int r)
    {
        m_buffer.resize(m_recordSize + 16);
        pxError.clear();
        if (!PX_get_record(m_doc.get(), r, m_buffer.data()) || !pxError.isEmpty())
            throw AppError(unreadable(m_path));
    }

    QByteArray raw(int f) const
    {
        const Field &fd = m_fields[f];
        return QByteArray(m_buffer.constData() + fd.offset, fd.len);
    }

    QString alpha(int f) const
    {
        QByteArray bytes = raw(f);
        const int nul = bytes.indexOf('\0');
        if (nul >= 0) bytes.truncate(nul);
        return decodeWindows874(bytes);
    }

    long number(int f)
    {
        const Field &fd = m_fields[f];
        char *data = m_buffer.data() + fd.offset;
        if (fd.type == pxfShort) {
            short v = 0;
            return PX_get_data_short(m_doc.get(), data, fd.len, &v) > 0 ? v : 0;
        }
        if (fd.type == pxfLong || fd.type == pxfAutoInc) {
            long v = 0;
            return PX_get_data_long(m_doc.get(), data, fd.len, &v) > 0 ? v : 0;
        }
        if (fd.type == pxfNumber) {
            double v = 0;
            return PX_get_data_double(m_doc.get(), data, fd.len, &v) > 0 ? long(v) : 0;
        }
        return alpha(f).trimmed().toLong();
    }

private:
    struct Field
    {
        QString name;
        char type;
        int offset;
        int len;
    };
    QString m_path;
    std::unique_ptr<pxdoc_t, PxCloser> m_doc;
    QVector<Field> m_fields;
    int m_recordSize = 0;
    int m_records = 0;
    QByteArray m_buffer;
};

QString tablePath(const QString &folder, const QString &name)
{
    const QString path = findFileNoCase(folder, name);
    if (path.isEmpty()) throw AppError(missing(QDir(folder).filePath(name)));
    return path;
}

quint32 le32(const char *p)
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

QVector<GenericDrug> readGenericTable(const QString &folder)
{
    PxTable t(tablePath(folder, kGenericTableName));
    const int fi = t.field(QStringLiteral("I"));
    const int fc = t.field(QStringLiteral("CODE"));
    const int fn = t.field(QStringLiteral("NAME"));
    QVector<GenericDrug> rows;
    rows.reserve(t.records());
    for (int r = 0; r < t.records(); ++r) {
        t.read(r);
        rows.push_back({t.number(fi), t.alpha(fc), t.alpha(fn)});
    }
    return rows;
}

QVector<TradeDrug> readTradeTable(const QString &folder)
{
    PxTable t(tablePath(folder, kTradeTableName));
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
        t.read(r);
        rows.push_back({t.alpha(fg), t.alpha(fn), t.alpha(fu), t.alpha(fc), t.raw(fa), t.raw(fi),
                        t.raw(fd), t.raw(fp)});
    }
    return rows;
}

QByteArray memoBytes(const QByteArray &inRecord, const QByteArray &mb, const QString &mbName)
{
    if (inRecord.size() < 10) return QByteArray();
    const int lead = int(inRecord.size()) - 10;
    const char *loc = inRecord.constData() + lead;
    const quint32 place = le32(loc);
    const quint32 size = le32(loc + 4);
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
    if (start < 0 || start + qint64(size) > end)
        throw AppError(unreadable(mbName));
    return mb.mid(start, qint64(size));
}

TradeMemos readTradeMemos(const QString &folder, const TradeDrug &trade)
{
    const QByteArray *parts[] = {&trade.action, &trade.indication, &trade.dosage, &trade.precaution};
    bool needFile = false;
    for (const QByteArray *p : parts) {
        if (p->size() < 10) continue;
        const quint32 size = le32(p->constData() + p->size() - 10 + 4);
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

QVector<int> searchTrades(const QVector<TradeDrug> &trades, const QString &keyword)
{
    QVector<int> hits;
    if (keyword.isEmpty()) return hits;
    const QString up = keyword.toUpper();
    for (int k = 0; k < trades.size(); ++k)
        if (startsWithCase(trades[k].nameUp, up)) hits.push_back(k);
    return hits;
}

QVector<int> tradesOfGeneric(const QVector<TradeDrug> &trades, const QString &code)
{
    QVector<int> hits;
    for (int k = 0; k < trades.size(); ++k)
        if (trades[k].gname == code) hits.push_back(k);
    return hits;
}

int genericOfTrade(const QVector<GenericDrug> &generics, const TradeDrug &trade)
{
    if (trade.gname.isEmpty()) return -1;
    for (int k = 0; k < generics.size(); ++k)
        if (generics[k].code == trade.gname) return k;
    return -1;
}

DrugReference::DrugReference(QString folder)
    : m_folder(folder.isEmpty() ? drugReferenceFolder() : std::move(folder))
{
}

void DrugReference::ensureLoaded()
{
    if (m_loaded) return;
    QVector<GenericDrug> generics = readGenericTable(m_folder);
    QVector<TradeDrug> trades = readTradeTable(m_folder);
    m_generics = std::move(generics);
    m_trades = std::move(trades);
    m_loaded = true;
}
