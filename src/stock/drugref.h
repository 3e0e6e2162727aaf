#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>

// The practice's drug reference book: two Paradox tables in the `Data` folder
// beside the program, read-only.

struct GenericDrug
{
    long i = 0;     // `I`, the book's own order
    QString code;   // `CODE`
    QString name;   // `NAME`
};

struct TradeDrug
{
    QString gname;   // `Gname`, the generic's `CODE`
    QString name;    // `Name`
    QString nameUp;  // `Name_Up`, the name in capitals
    QString compos;  // `Compos`
    // The in-record parts of the memo fields, decoded when the name is opened.
    QByteArray action, indication, dosage, precaution;
};

struct TradeMemos
{
    QString action, indication, dosage, precaution;
};

inline const QString kGenericTableName = QStringLiteral("generic_drug.DB");
inline const QString kTradeTableName = QStringLiteral("trade_drug.DB");

// The `Data` folder beside the program.
QString drugReferenceFolder();

// `name` inside `folder`, matched without regard to case; empty when absent.
QString findFileNoCase(const QString &folder, const QString &name);

// Reads both tables. Throws AppError naming the file when a table is missing,
// damaged or unreadable.
QVector<GenericDrug> readGenericTable(const QString &folder);
QVector<TradeDrug> readTradeTable(const QString &folder);

// The memo texts of `trade`, from the in-record parts and the table's `.MB`
// file. Throws AppError naming the file when the memo file is missing or damaged.
TradeMemos readTradeMemos(const QString &folder, const TradeDrug &trade);

// One memo field: the in-record part (leading bytes + 10-byte locator) and the
// memo file's bytes (may be empty when the text lies wholly in the record).
// Throws AppError (naming `mbName`) when the locator points outside the file.
QByteArray memoBytes(const QByteArray &inRecord, const QByteArray &mbFile, const QString &mbName);

// Search rules. Each returns indexes into the given list.
// Generics whose name starts with the keyword as typed, in capitals or in small
// letters, ordered by `I`.
QVector<int> searchGenerics(const QVector<GenericDrug> &generics, const QString &keyword);
// Trade names whose `Name_Up` starts with the keyword in capitals, file order.
QVector<int> searchTrades(const QVector<TradeDrug> &trades, const QString &keyword);
// Trade names of the generic with code `code`, file order.
QVector<int> tradesOfGeneric(const QVector<TradeDrug> &trades, const QString &code);
// The generic a trade row names, or -1.
int genericOfTrade(const QVector<GenericDrug> &generics, const TradeDrug &trade);

// Read once, at the first search, and kept.
class DrugReference
{
public:
    explicit DrugReference(QString folder = QString());
    const QString &folder() const { return m_folder; }
    // Loads both tables on the first call; on failure the lists stay empty,
    // a later call tries again, and the AppError goes to the caller.
    void ensureLoaded();
    bool loaded() const { return m_loaded; }
    const QVector<GenericDrug> &generics() const { return m_generics; }
    const QVector<TradeDrug> &trades() const { return m_trades; }
    TradeMemos memos(const TradeDrug &trade) const { return readTradeMemos(m_folder, trade); }

private:
    QString m_folder;
    bool m_loaded = false;
    QVector<GenericDrug> m_generics;
    QVector<TradeDrug> m_trades;
};
