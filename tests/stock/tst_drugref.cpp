/*
 * Tests DrugReference, which loads a reference book of generic and trade drugs from Paradox
 * tables, with trade memos kept in an .MB file. It also tests the search and link functions over
 * the loaded rows and the ParadoxTable reader on its own. Each book is written with paradoxwriter
 * into one temporary folder. initTestCase writes the standard book "Data" and the multi-block book
 * "Big" once, and the later tests read or copy them. The damage tests change bytes of Big's tables
 * at header fields and block heads. Every damaged table must be refused within two seconds, with
 * an error naming the file, and the reference must be left unloaded.
 */
#include "common/error.h"
#include "stock/drugref.h"
#include "stock/paradoxtable.h"
#include "support/paradoxwriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

extern "C" {
#include <paradox.h>
}

namespace {

// Small made-up reference books, written through pxlib's own writer.
void writeGenerics(const QString &path, const QVector<QStringList> &rows)
{
    paradoxwriter::writeTable(path, paradoxwriter::genericColumns(), rows);
}

void writeTrades(const QString &path, const QString &mbPath, const QVector<QStringList> &rows)
{
    paradoxwriter::writeTable(path, paradoxwriter::tradeColumns(), rows, mbPath);
}

// Three hundred numbered repeats give a dosage memo far longer than the others. The memos test
// expects it back whole from the memo file.
const QString kLongThai = [] {
    QString s;
    for (int k = 0; k < 300; ++k) s += QStringLiteral("ใช้บรรเทาอาการปวดศีรษะ %1 ").arg(k);
    return s;
}();

// The standard book: generics out of `I` order in the file, and trade names
// with memos in the record, in a small-blob block and in a block of their own.
void writeBook(const QString &folder, const QString &genericName = kGenericTableName,
               const QString &tradeName = kTradeTableName, const QString &mbName = QStringLiteral("trade_drug.MB"))
{
    QDir().mkpath(folder);
    writeGenerics(QDir(folder).filePath(genericName),
                  {{"3", "G03", "paracetamol syrup"},
                   {"1", "G01", "PARACETAMOL"},
                   {"2", "G02", "Paracetamol 500"},
                   {"4", "G04", "พาราเซตามอล"},
                   {"5", "G05", "%off"},
                   {"6", "G06", "a_b"},
                   {"7", "G07", "o'neil"},
                   {"8", "G08", "ibuprofen"}});
    // The first five columns are generic code, trade name, upper-case name, a description, and the
    // first memo. The last four columns are the action, indication, dosage and precaution memos
    // that the memos test reads back. Two rows link to G01. G99 links to no generic, so
    // genericOfTrade gives -1 for it.
    writeTrades(QDir(folder).filePath(tradeName), QDir(folder).filePath(mbName),
                {{"G01", "Tylenol", "TYLENOL", "Paracetamol 500 mg", "ลดไข้", QStringLiteral("แก้ปวด ").repeated(20),
                  kLongThai, "-"},
                 {"G08", "Brufen", "BRUFEN", "Ibuprofen 400 mg", "NSAID", "ปวดข้อ", "1x3", "ระวัง"},
                 {"G01", "Sara", "SARA", "Paracetamol 500 mg", "", "", "", ""},
                 {"G99", "Orphan", "ORPHAN", "", "", "", "", ""}});
}

// A book whose generic table runs over several data blocks.
void writeBigBook(const QString &folder)
{
    // Keeps the standard trade table and memo file, then replaces the generic table with 300 rows
    // numbered I = 1..300. That is enough to fill more than two data blocks, as
    // soundTablesOfOtherSizes checks.
    writeBook(folder);
    QVector<QStringList> rows;
    for (int k = 0; k < 300; ++k)
        rows.push_back({QString::number(k + 1), QStringLiteral("G%1").arg(k), QStringLiteral("name %1").arg(k)});
    QFile::remove(QDir(folder).filePath(kGenericTableName));
    writeGenerics(QDir(folder).filePath(kGenericTableName), rows);
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(path));
    return f.readAll();
}

// Small edits of a table file's bytes, and where its parts lie.
int le16(const QByteArray &b, qsizetype at)
{
    // Little-endian 16-bit read: bytes 0x34, 0x12 give 0x1234.
    return uchar(b[at]) | uchar(b[at + 1]) << 8;
}

// This helper and the put helpers take the bytes by value, so each damaged variant starts again
// from the untouched sound file.
QByteArray cut(QByteArray b, qsizetype size)
{
    b.truncate(size);
    return b;
}

QByteArray put8(QByteArray b, qsizetype at, int v)
{
    b[at] = char(v);
    return b;
}

QByteArray put16(QByteArray b, qsizetype at, int v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
    return b;
}

QByteArray put32(QByteArray b, qsizetype at, quint32 v)
{
    // Writes v as four little-endian bytes, low byte first.
    for (int k = 0; k < 4; ++k) b[at + k] = char((v >> (8 * k)) & 0xFF);
    return b;
}

int headerSize(const QByteArray &b) { return le16(b, 2); }
int fileBlocks(const QByteArray &b) { return le16(b, 0x0C); }
// The record count is 32 bits, built from two 16-bit halves at offsets 6 and 8. put32(b, 6, ...)
// in the damage rows writes the same field.
quint32 recordCount(const QByteArray &b) { return quint32(le16(b, 6)) | quint32(le16(b, 8)) << 16; }
qsizetype blockAt(const QByteArray &b, int block)
{
    // Blocks are numbered from 1 and follow the header, and byte 5 gives the block size in KB.
    // With a 0x800-byte header and 2 KB blocks, block 3 starts at 0x800 + 2 * 2048 = 0x1800.
    return headerSize(b) + qsizetype(block - 1) * uchar(b[5]) * 1024;
}
// The field descriptions follow the header and data header (version 7 files).
constexpr qsizetype kFieldsAt = 0x78;

QStringList names(const QVector<GenericDrug> &g, const QVector<int> &hits)
{
    QStringList out;
    // Keeps the hit order, so each search row also checks the order of its results.
    for (int k : hits) out << g[k].name;
    return out;
}

}  // namespace

class TestDrugRef : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        writeBook(m_dir.filePath("Data"));
        writeBigBook(m_dir.filePath("Big"));
        m_ref = DrugReference(m_dir.filePath("Data"));
        // Loads the shared book once. readsGenerics, searchGenerics, searchTradesAndLinks and
        // memos all read from m_ref.
        m_ref.ensureLoaded();
    }

    void readsGenerics()
    {
        const auto &g = m_ref.generics();
        QCOMPARE(g.size(), 8);
        QCOMPARE(g[1].i, 1L);
        QCOMPARE(g[1].code, QStringLiteral("G01"));
        QCOMPARE(g[3].name, QStringLiteral("พาราเซตามอล"));
    }

    void searchGenerics_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("expected");
        const QStringList para{"PARACETAMOL", "paracetamol syrup"};
        // Every expected hit begins with the keyword. Lower-case and all-capital keywords find the
        // same two names, while "Para" also finds "Paracetamol 500". Results do not follow file
        // order, since the syrup row comes first in the file.
        QTest::newRow("small") << "para" << para;
        QTest::newRow("capital first") << "Para" << QStringList{"PARACETAMOL", "Paracetamol 500", "paracetamol syrup"};
        QTest::newRow("capitals") << "PARA" << para;
        QTest::newRow("thai") << "พารา" << QStringList{"พาราเซตามอล"};
        QTest::newRow("percent literal") << "%" << QStringList{"%off"};
        QTest::newRow("underscore literal") << "a_" << QStringList{"a_b"};
        // "a_b" contains an underscore, yet "_" alone finds nothing. So "_" is matched as a plain
        // character, consistent with the other hits, each of which begins with its keyword.
        QTest::newRow("underscore is no wildcard") << "_" << QStringList{};
        QTest::newRow("quote") << "o'" << QStringList{"o'neil"};
        QTest::newRow("no hit") << "zzz" << QStringList{};
        QTest::newRow("empty") << "" << QStringList{};
    }

    void searchGenerics()
    {
        QFETCH(QString, keyword);
        QFETCH(QStringList, expected);
        QCOMPARE(names(m_ref.generics(), ::searchGenerics(m_ref.generics(), keyword)), expected);
    }

    void searchTradesAndLinks()
    {
        const auto &t = m_ref.trades();
        QCOMPARE(t.size(), 4);
        const QVector<int> hits = ::searchTrades(t, QStringLiteral("ty"));
        // Only "Tylenol" begins with "ty", and "%" finds no trade even though it finds a generic.
        QCOMPARE(hits, QVector<int>{0});
        QCOMPARE(::searchTrades(t, QStringLiteral("%")), QVector<int>{});
        QCOMPARE(tradesOfGeneric(t, QStringLiteral("G01")), (QVector<int>{0, 2}));
        QCOMPARE(tradesOfGeneric(t, QStringLiteral("G02")), QVector<int>{});
        // Returns an index into generics: Brufen's G08 is the eighth generic written, so index 7.
        QCOMPARE(genericOfTrade(m_ref.generics(), t[1]), 7);
        QCOMPARE(genericOfTrade(m_ref.generics(), t[3]), -1);
    }

    void memos()
    {
        const auto &t = m_ref.trades();
        // Memos are read per trade row on request; missingAndDamaged shows that a book without its
        // .MB file still loads.
        const TradeMemos a = m_ref.memos(t[0]);
        QCOMPARE(a.action, QStringLiteral("ลดไข้"));                        // in the record
        QCOMPARE(a.indication, QStringLiteral("แก้ปวด ").repeated(20));     // small blob
        QCOMPARE(a.dosage, kLongThai);                                      // a block of its own
        QCOMPARE(a.precaution, QStringLiteral("-"));
        const TradeMemos b = m_ref.memos(t[1]);
        QCOMPARE(b.precaution, QStringLiteral("ระวัง"));
        const TradeMemos c = m_ref.memos(t[2]);
        QVERIFY(c.action.isEmpty() && c.dosage.isEmpty());
    }

    void upperCaseFileNames()
    {
        const QString folder = m_dir.filePath("Upper");
        // Book written under upper-case file names; it must still load, memos included.
        writeBook(folder, "GENERIC_DRUG.DB", "TRADE_DRUG.DB", "TRADE_DRUG.MB");
        DrugReference ref(folder);
        ref.ensureLoaded();
        QCOMPARE(ref.generics().size(), 8);
        QCOMPARE(ref.memos(ref.trades()[0]).dosage, kLongThai);
    }

    void missingAndDamaged()
    {
        // No folder at all.
        {
            DrugReference ref(m_dir.filePath("Nowhere"));
            try {
                ref.ensureLoaded();
                QFAIL("no error");
            } catch (const AppError &e) {
                // The error names the generic table, and the reference stays unloaded and empty.
                QVERIFY(e.message().contains("generic_drug.DB"));
            }
            QVERIFY(!ref.loaded());
            QVERIFY(ref.generics().isEmpty());
        }
        // No trade table.
        const QString noTrade = m_dir.filePath("NoTrade");
        writeBook(noTrade);
        QFile::remove(QDir(noTrade).filePath(kTradeTableName));
        {
            DrugReference ref(noTrade);
            try {
                ref.ensureLoaded();
                QFAIL("no error");
            } catch (const AppError &e) {
                QVERIFY(e.message().contains("trade_drug.DB"));
            }
            // The generic table here is sound, yet generics stay empty after the trade table
            // fails, so a failed load keeps no rows at all.
            QVERIFY(ref.generics().isEmpty());
        }
        // No memo file: the table reads, a memo beyond the record names the file.
        const QString noMb = m_dir.filePath("NoMb");
        writeBook(noMb);
        QFile::remove(QDir(noMb).filePath("trade_drug.MB"));
        {
            DrugReference ref(noMb);
            ref.ensureLoaded();
            // Brufen's action memo is read from the record, so it works without the memo file.
            // Reading Tylenol's memos needs the file, and the error names it.
            QCOMPARE(ref.memos(ref.trades()[1]).action, QStringLiteral("NSAID"));
            try {
                ref.memos(ref.trades()[0]);
                QFAIL("no error");
            } catch (const AppError &e) {
                QVERIFY(e.message().contains("trade_drug.MB"));
            }
        }
        // Truncated files.
        const QString cut = m_dir.filePath("Cut");
        writeBook(cut);
        for (const char *name : {"generic_drug.DB", "trade_drug.MB"}) {
            QFile f(QDir(cut).filePath(name));
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Files over 5000 bytes are cut to 3000, the rest to 2300, and the load must fail
            // naming the generic table.
            QVERIFY(f.resize(f.size() > 5000 ? 3000 : 2300));
        }
        {
            DrugReference ref(cut);
            try {
                ref.ensureLoaded();
                QFAIL("no error");
            } catch (const AppError &e) {
                QVERIFY(e.message().contains("generic_drug.DB"));
            }
        }
        // Each of these short generic tables must throw on load, an empty file included.
        for (int size : {0, 10, 2047, 2100}) {
            QFile f(QDir(cut).filePath("generic_drug.DB"));
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.resize(size));
            f.close();
            DrugReference ref(cut);
            QVERIFY_THROWS_EXCEPTION(AppError, ref.ensureLoaded());
        }
        const QString cutMb = m_dir.filePath("CutMb");
        writeBook(cutMb);
        {
            QFile f(QDir(cutMb).filePath("trade_drug.MB"));
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Cutting only the memo file still lets the tables load, but reading the first trade's
            // memos then throws.
            QVERIFY(f.resize(4096 + 100));
        }
        DrugReference ref(cutMb);
        ref.ensureLoaded();
        QVERIFY_THROWS_EXCEPTION(AppError, ref.memos(ref.trades()[0]));
    }

    void numberColumns_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("len");
        // Each number type with the byte length the writer is given for it.
        QTest::newRow("long") << int(pxfLong) << 4;
        QTest::newRow("short") << int(pxfShort) << 2;
        QTest::newRow("number") << int(pxfNumber) << 8;
    }

    // `I` read from each kind of number column, blanks and signs included.
    void numberColumns()
    {
        QFETCH(int, type);
        QFETCH(int, len);
        const QString folder = m_dir.filePath(QStringLiteral("Numbers%1").arg(type));
        writeBook(folder);
        QFile::remove(QDir(folder).filePath(kGenericTableName));
        // The rows mix negatives, zero and a blank I. The expected list reads the blank as 0 and
        // keeps file order, so G1 stays at index 3.
        paradoxwriter::writeTable(QDir(folder).filePath(kGenericTableName),
                                  {{"I", char(type), len}, {"CODE", pxfAlpha, 10}, {"NAME", pxfAlpha, 60}},
                                  {{"3", "G3", "c"}, {"-2", "G2", "b"}, {"", "G0", "blank"}, {"1", "G1", "a"},
                                   {"-300", "G9", "z"}, {"0", "G4", "zero"}});
        DrugReference ref(folder);
        ref.ensureLoaded();
        QVector<long> is;
        for (const GenericDrug &g : ref.generics()) is << g.i;
        QCOMPARE(is, (QVector<long>{3, -2, 0, 1, -300, 0}));
        QCOMPARE(ref.generics()[3].code, QStringLiteral("G1"));
    }

    void soundTablesOfOtherSizes()
    {
        // Several data blocks: every row, in the order of the block chain.
        const QString big = m_dir.filePath("Big");
        // Check that Big's generic table really spans several blocks, so the read below follows a
        // block chain.
        QVERIFY(fileBlocks(fileBytes(QDir(big).filePath(kGenericTableName))) > 2);
        DrugReference ref(big);
        ref.ensureLoaded();
        QCOMPARE(ref.generics().size(), 300);
        for (int k = 0; k < 300; ++k) {
            QCOMPARE(ref.generics()[k].i, long(k + 1));
            QCOMPARE(ref.generics()[k].name, QStringLiteral("name %1").arg(k));
        }
        // No rows at all.
        const QString empty = m_dir.filePath("EmptyBook");
        writeBook(empty);
        QFile::remove(QDir(empty).filePath(kGenericTableName));
        // A generic table with no rows loads as empty while the trade table still gives its four
        // rows.
        writeGenerics(QDir(empty).filePath(kGenericTableName), {});
        DrugReference none(empty);
        none.ensureLoaded();
        QVERIFY(none.generics().isEmpty());
        QCOMPARE(none.trades().size(), 4);
    }

    void damagedTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        const QString big = m_dir.filePath("Big");
        // Each data row carries a table name and that table's bytes from Big with one change.
        // damagedTable writes the bytes over that table in a copy of the whole book.
        for (const QString &name : {kGenericTableName, kTradeTableName}) {
            const QByteArray b = fileBytes(QDir(big).filePath(name));
            const char *t = name == kGenericTableName ? "generic" : "trade";
            const int blocks = fileBlocks(b);
            const quint32 records = recordCount(b);
            const auto row = [&](const char *what, const QByteArray &bytes) {
                QTest::addRow("%s: %s", t, what) << name << bytes;
            };
            row("cut to 88 bytes", cut(b, 88));
            row("cut inside the header", cut(b, 0x40));
            row("cut inside the field list", cut(b, kFieldsAt + 3));
            row("cut before the first block", cut(b, headerSize(b) - 1));
            row("cut inside the first block", cut(b, headerSize(b) + 100));
            row("cut inside the last block", cut(b, b.size() - 1));
            row("field count 0x7FFF", put16(b, 0x21, 0x7FFF));
            row("field count 0xFFFF", put16(b, 0x21, 0xFFFF));
            row("field count 0", put16(b, 0x21, 0));
            row("field count one more", put16(b, 0x21, le16(b, 0x21) + 1));
            row("first encryption field", put8(b, 0x26, 0x25));
            row("first encryption field 0x25", put32(b, 0x25, 0x25));
            row("second encryption field", put8(b, 0x5C, 0x25));
            row("record size 0", put16(b, 0, 0));
            row("record size one more", put16(b, 0, le16(b, 0) + 1));
            row("record size 0xFFFF", put16(b, 0, 0xFFFF));
            row("header size 0", put16(b, 2, 0));
            row("header size beyond the file", put16(b, 2, 0xFFFF));
            row("header size shorter", put16(b, 2, 0x100));
            row("block size 0", put8(b, 5, 0));
            row("block size 0x25 KB", put8(b, 5, 0x25));
            row("index file type", put8(b, 4, 1));
            row("unknown version", put8(b, 0x39, 0x25));
            row("unknown field type", put8(b, kFieldsAt, 0x25));
            row("field size changed", put8(b, kFieldsAt + 1, 0x25));
            // Replaces every zero byte from the field descriptions to the end of the header, so no
            // field name ends inside the header.
            row("field names run past the header",
                [&] {
                    QByteArray d = b;
                    for (qsizetype k = kFieldsAt; k < headerSize(b); ++k)
                        if (d[k] == '\0') d[k] = 'x';
                    return d;
                }());
            row("more blocks than the file holds", put16(b, 0x0C, blocks + 1));
            row("block count 0xFFFF", put16(b, 0x0C, 0xFFFF));
            row("first block outside the file", put16(b, 0x0E, blocks + 1));
            row("first block 0xFFFF", put16(b, 0x0E, 0xFFFF));
            row("no first block", put16(b, 0x0E, 0));
            row("one record more", put32(b, 6, records + 1));
            row("one record less", put32(b, 6, records - 1));
            row("record count 0x7FFFFFFF", put32(b, 6, 0x7FFFFFFF));
            row("record count 0xFFFFFFFF", put32(b, 6, 0xFFFFFFFF));
            row("block's records beyond the block", put16(b, blockAt(b, 1) + 4, 0x7FFF));
            row("block's last record misplaced", put16(b, blockAt(b, 1) + 4, le16(b, blockAt(b, 1) + 4) + 1));
            row("block's record count negative", put16(b, blockAt(b, 1) + 4, 0xFFFE));
            row("next block outside the file", put16(b, blockAt(b, 1), blocks + 1));
            row("next block 0xFFFF", put16(b, blockAt(b, 1), 0xFFFF));
            // The chain variants need at least three blocks, and only run for a table that has
            // them.
            if (blocks > 2) {
                row("block points to itself", put16(b, blockAt(b, 2), 2));
                row("last block points back to the first", put16(b, blockAt(b, blocks), 1));
                row("chain skips a block", put16(b, blockAt(b, 1), 3));
                row("chain ends early", put16(b, blockAt(b, 2), 0));
            }
        }
    }

    // A damaged table is refused at once with the file's name, whatever is
    // wrong with it, and leaves the book unloaded.
    void damagedTable()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        // One folder per data tag keeps the copies of each variant apart.
        const QString folder = m_dir.filePath(QStringLiteral("Damaged/%1").arg(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(folder));
        for (const char *file : {"generic_drug.DB", "trade_drug.DB", "trade_drug.MB"})
            QVERIFY(QFile::copy(m_dir.filePath(QStringLiteral("Big/%1").arg(file)), QDir(folder).filePath(file)));
        const QString path = QDir(folder).filePath(name);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(f.write(bytes), bytes.size());
        }
        DrugReference ref(folder);
        QElapsedTimer timer;
        timer.start();
        try {
            ref.ensureLoaded();
            QFAIL("no error");
        } catch (const AppError &e) {
            // The message must be exactly the fixed text followed by the path with native
            // separators.
            QCOMPARE(e.message(), QStringLiteral("ไม่สามารถอ่านไฟล์ %1").arg(QDir::toNativeSeparators(path)));
        }
        // The two-second bound catches endless loops or huge reads caused by damaged counts and
        // chain links.
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(!ref.loaded());
        QVERIFY(ref.generics().isEmpty() && ref.trades().isEmpty());
    }

    // One byte of the header or of a block's head set to each of a few values:
    // every variant returns at once, and a table that still opens reads whole.
    void oneByteChangedAnywhere()
    {
        const QString big = m_dir.filePath("Big");
        qint64 slowest = 0;
        int refused = 0, variants = 0;
        for (const QString &name : {kGenericTableName, kTradeTableName}) {
            const QByteArray sound = fileBytes(QDir(big).filePath(name));
            QVector<qsizetype> places;
            // Covers every header byte and the first six bytes of each block head. Each place
            // takes four values: 0x25, 0x00, 0xFF, and the original byte with its top bit flipped;
            // a value equal to the original is skipped.
            for (qsizetype k = 0; k < headerSize(sound); ++k) places << k;
            for (int block = 1; block <= fileBlocks(sound); ++block)
                for (int k = 0; k < 6; ++k) places << blockAt(sound, block) + k;
            for (qsizetype at : places) {
                for (int value : {0x25, 0x00, 0xFF, uchar(sound[at]) ^ 0x80}) {
                    if (value == uchar(sound[at])) continue;
                    const QByteArray damaged = put8(sound, at, value);
                    QElapsedTimer timer;
                    timer.start();
                    ParadoxTable t;
                    // When the damaged table still opens, every field of every record must give
                    // exactly its declared length, and integer is called on each field whatever
                    // its type.
                    if (t.open(damaged)) {
                        for (int r = 0; r < t.records(); ++r)
                            for (int f = 0; f < t.fields().size(); ++f) {
                                QCOMPARE(t.bytes(r, f).size(), t.fields()[f].length);
                                t.integer(r, f);
                            }
                    } else {
                        // A refused table reports no records.
                        QCOMPARE(t.records(), 0);
                        ++refused;
                    }
                    slowest = std::max(slowest, timer.elapsed());
                    ++variants;
                }
            }
        }
        QVERIFY2(slowest < 2000, qPrintable(QString::number(slowest)));
        // Both outcomes must occur: some variants refused, and not all of them.
        QVERIFY(refused > 0 && refused < variants);
    }

    // With TOLVARO_FUZZ_SEEDS=<folder>, writes the test tables there as the
    // seeds of the fuzz target (fuzz/seeds).
    void fuzzSeeds()
    {
        const QString seeds = qEnvironmentVariable("TOLVARO_FUZZ_SEEDS");
        // Without the variable the test is skipped, so ordinary runs write nothing outside the
        // temporary folder.
        if (seeds.isEmpty()) QSKIP("TOLVARO_FUZZ_SEEDS not set");
        QVERIFY(QDir().mkpath(seeds));
        const QString big = m_dir.filePath("Big");
        const auto copy = [&](const QString &from, const QString &to) {
            QFile::remove(QDir(seeds).filePath(to));
            QVERIFY(QFile::copy(from, QDir(seeds).filePath(to)));
        };
        copy(m_dir.filePath("Data/generic_drug.DB"), "generic_drug.DB");
        copy(m_dir.filePath("Data/trade_drug.DB"), "trade_drug.DB");
        copy(QDir(big).filePath(kGenericTableName), "generic_drug_blocks.DB");
        // numbers.DB covers the long, short, number and auto-increment types, including blank
        // cells, large values and negatives.
        paradoxwriter::writeTable(QDir(seeds).filePath("numbers.DB"),
                                  {{"I", pxfLong, 4}, {"S", pxfShort, 2}, {"N", pxfNumber, 8},
                                   {"A", pxfAutoInc, 4}, {"NAME", pxfAlpha, 20}},
                                  {{"1", "-2", "3.5", "1", "a"}, {"", "", "", "2", ""}, {"-7", "300", "-1e30", "3", "z"}});
    }

    void undefinedByteShowsReplacement()
    {
        TradeDrug t;
        QByteArray rec(20, '\0');
        rec[0] = 'a';
        rec[1] = char(0xDB);  // undefined in the code page
        rec[2] = char(0xA1);
        // With byte 14 set to 3, only the three leading bytes are expected back. 0xDB shows as the
        // replacement character U+FFFD, and 0xA1 as ก.
        rec[14] = 3;
        t.action = rec;
        // The memo lies wholly in the record, so the folder needs no memo file.
        const TradeMemos m = readTradeMemos(m_dir.path(), t);
        QCOMPARE(m.action, QStringLiteral("a\uFFFDก"));
    }

private:
    // Holds every book these tests write, and is removed together with the test object.
    QTemporaryDir m_dir;
    DrugReference m_ref;
};

QTEST_GUILESS_MAIN(TestDrugRef)
#include "tst_drugref.moc"
