#pragma once
#include "report/rowsource.h"

namespace db {
class Query;
}

namespace report {

// The rows of an open dataset as the rows of a detail band. The query is
// not owned and must outlive the runs of the layout; a closed query has no
// rows.
class QueryRowSource : public RowSource
{
public:
    explicit QueryRowSource(const db::Query &query) : m_query(&query) {}

    int rowCount() const override;
    bool hasField(const QString &field) const override;
    QVariant value(int row, const QString &field) const override;

private:
    const db::Query *m_query;
};

} // namespace report
