#include "common/error.h"
#include "stock/drugref.h"
#include "support/paradoxwriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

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
    writeTrades(QDir(folder).filePath(tradeName), QDir(folder).filePath(mbName),
                {{"G01", "Tylenol", "TYLENOL", "Paracetamol 500 mg", "ลดไข้", QStringLiteral("แก้ปวด ").repeated(20),
                  kLongThai, "-"},
                 {"G08", "Brufen", "BRUFEN", "Ibuprofen 400 mg", "NSAID", "ปวดข้อ", "1x3", "ระวัง"},
                 {"G01", "Sara", "SARA", "Paracetamol 500 mg", "", "", "", ""},
                 {"G99", "Orphan", "ORPHAN", "", "", "", "", ""}});
}

QStringList names(const QVector<GenericDrug> &g, const QVector<int> &hits)
{
    QStringList out;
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
        m_ref = DrugReference(m_dir.filePath("Data"));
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
        QTest::newRow("small") << "para" << para;
        QTest::newRow("capital first") << "Para" << QStringList{"PARACETAMOL", "Paracetamol 500", "paracetamol syrup"};
        QTest::newRow("capitals") << "PARA" << para;
        QTest::newRow("thai") << "พารา" << QStringList{"พาราเซตามอล"};
        QTest::newRow("percent literal") << "%" << QStringList{"%off"};
        QTest::newRow("underscore literal") << "a_" << QStringList{"a_b"};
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
        QCOMPARE(hits, QVector<int>{0});
        QCOMPARE(::searchTrades(t, QStringLiteral("%")), QVector<int>{});
        QCOMPARE(tradesOfGeneric(t, QStringLiteral("G01")), (QVector<int>{0, 2}));
        QCOMPARE(tradesOfGeneric(t, QStringLiteral("G02")), QVector<int>{});
        QCOMPARE(genericOfTrade(m_ref.generics(), t[1]), 7);
        QCOMPARE(genericOfTrade(m_ref.generics(), t[3]), -1);
    }

    void memos()
    {
        const auto &t = m_ref.trades();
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
            QVERIFY(ref.generics().isEmpty());
        }
        // No memo file: the table reads, a memo beyond the record names the file.
        const QString noMb = m_dir.filePath("NoMb");
        writeBook(noMb);
        QFile::remove(QDir(noMb).filePath("trade_drug.MB"));
        {
            DrugReference ref(noMb);
            ref.ensureLoaded();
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
            QVERIFY(f.resize(4096 + 100));
        }
        DrugReference ref(cutMb);
        ref.ensureLoaded();
        QVERIFY_THROWS_EXCEPTION(AppError, ref.memos(ref.trades()[0]));
    }

    void undefinedByteShowsReplacement()
    {
        TradeDrug t;
        QByteArray rec(20, '\0');
        rec[0] = 'a';
        rec[1] = char(0xDB);  // undefined in the code page
        rec[2] = char(0xA1);
        rec[14] = 3;
        t.action = rec;
        const TradeMemos m = readTradeMemos(m_dir.path(), t);
        QCOMPARE(m.action, QStringLiteral("a\uFFFDก"));
    }

private:
    QTemporaryDir m_dir;
    DrugReference m_ref;
};

QTEST_GUILESS_MAIN(TestDrugRef)
#include "tst_drugref.moc"
