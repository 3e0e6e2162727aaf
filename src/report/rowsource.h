#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace report {

// Rows that feed a detail band: a count and the value of a named field in a
// row. Field names are matched without regard to case; an unknown field or
// row reads as an invalid QVariant.
class RowSource
{
public:
    virtual ~RowSource() = default;
    virtual int rowCount() const = 0;
    virtual bool hasField(const QString &field) const = 0;
    virtual QVariant value(int row, const QString &field) const = 0;
};

// Rows held in memory, for layouts whose rows a window builds itself.
class TableRowSource : public RowSource
{
public:
    TableRowSource() = default;
    explicit TableRowSource(const QStringList &fields);

    void addRow(const QVariantList &values);   // in the order of the fields
    void clear() { m_rows.clear(); }

    QStringList fields() const { return m_fields; }
    int rowCount() const override { return int(m_rows.size()); }
    bool hasField(const QString &field) const override;
    QVariant value(int row, const QString &field) const override;

private:
    QStringList m_fields;
    QHash<QString, int> m_index;   // lower-case name -> column
    QVector<QVariantList> m_rows;
};

} // namespace report
