#include "report/queryrowsource.h"

#include "db/query.h"

namespace report {

int QueryRowSource::rowCount() const
{
    return m_query->isOpen() ? m_query->recordCount() : 0;
}

bool QueryRowSource::hasField(const QString &field) const
{
    return m_query->hasField(field);
}

QVariant QueryRowSource::value(int row, const QString &field) const
{
    if (!m_query->isOpen() || row < 0 || row >= m_query->recordCount())
        return {};
    const int column = m_query->fieldIndex(field);
    return column < 0 ? QVariant() : m_query->value(row, column);
}

} // namespace report
