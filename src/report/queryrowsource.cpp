#include "report/queryrowsource.h"

#include "db/query.h"

namespace report {

int QueryRowSource::rowCount() const
{
    return m_query->recordCount();   // a closed query holds no rows
}

bool QueryRowSource::hasField(const QString &field) const
{
    return m_query->hasField(field);
}

QVariant QueryRowSource::value(int row, const QString &field) const
{
    return m_query->value(row, m_query->fieldIndex(field));   // empty when out of range
}

} // namespace report
