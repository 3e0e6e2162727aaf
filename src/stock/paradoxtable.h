#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>

#include <optional>

// A Paradox data table (.DB) read from its bytes, for the drug reference book.
// Everything that leads to a record (header, field list, the chain of data
// blocks) is checked when the table is opened, so a damaged file is refused at
// once: nothing later walks a block number or a length it has not checked.
// Password-protected (encrypted) tables are refused too.
class ParadoxTable
{
public:
    // The field types of the file format.
    enum FieldType : quint8 {
        Alpha = 0x01, Date = 0x02, Short = 0x03, Long = 0x04, Currency = 0x05, Number = 0x06,
        Logical = 0x09, Memo = 0x0C, Blob = 0x0D, FormattedMemo = 0x0E, Ole = 0x0F, Graphic = 0x10,
        Time = 0x14, Timestamp = 0x15, AutoInc = 0x16, Bcd = 0x17, Bytes = 0x18
    };

    struct Field
    {
        QString name;
        quint8 type = 0;
        int offset = 0;  // in the record
        int length = 0;
    };

    // Takes the whole file (the bytes are shared, not copied: they must outlive
    // the table). False when anything is out of place; the table is then empty.
    bool open(const QByteArray &file);

    const QVector<Field> &fields() const { return m_fields; }
    // The field named `name`, matched without regard to case, or -1.
    int field(const QString &name) const;
    // Records in the order of the block chain.
    int records() const { return m_records; }

    // A copy of the bytes of field `f` of record `r`.
    QByteArray bytes(int r, int f) const;
    // A Short, Long, AutoInc or Number field as a whole number (0 when blank,
    // or when a Number lies outside the range); nothing for other types.
    std::optional<qint64> integer(int r, int f) const;

private:
    const uchar *at(int r, int f) const;

    struct Block
    {
        qsizetype start;  // of its first record in the file
        int first;        // the number of its first record
    };

    QByteArray m_file;
    int m_recordSize = 0;
    QVector<Field> m_fields;
    QVector<Block> m_blocks;  // the blocks holding records, in chain order
    int m_records = 0;
};
