/*
 * Keeps rows in memory as value lists in the order of the field names, with a lower-cased
 * name-to-column index built once by the constructor so lookups ignore case; addRow refuses a row
 * of the wrong width, so value can read any stored row at any indexed column.
 */
#include "report/rowsource.h"

#include "common/error.h"

namespace report {

TableRowSource::TableRowSource(const QStringList &fields) : m_fields(fields)
{
    // Names that differ only by case share one key, and the later column replaces the earlier one.
    for (int i = 0; i < fields.size(); ++i)
        m_index.insert(fields.at(i).toLower(), i);
}

void TableRowSource::addRow(const QVariantList &values)
{
    if (values.size() != m_fields.size())
        throw AppError(QStringLiteral("Row has %1 values for %2 fields")
                           .arg(values.size()).arg(m_fields.size()));
    m_rows.append(values);
}

bool TableRowSource::hasField(const QString &field) const
{
    return m_index.contains(field.toLower());
}

QVariant TableRowSource::value(int row, const QString &field) const
{
    const auto it = m_index.constFind(field.toLower());
    // An unknown field or a row outside 0..rowCount-1 reads as an invalid QVariant.
    if (it == m_index.constEnd() || row < 0 || row >= m_rows.size())
        return {};
    return m_rows.at(row).at(*it);
}

} // namespace report
