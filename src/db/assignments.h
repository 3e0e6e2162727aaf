#pragma once
#include "db/connection.h"

#include <QStringList>

namespace db {

// The set list of an update that writes only some columns (those a desk
// changed), each value bound under a name of its own.
class Assignments
{
public:
    void add(const QString &column, const QVariant &value)
    {
        const QString mark = QStringLiteral(":set%1").arg(m_sets.size());
        m_sets << column + QStringLiteral(" = ") + mark;
        m_params.append({mark, value});
    }
    bool isEmpty() const { return m_sets.isEmpty(); }
    // "A = :set0, B = :set1"
    QString sql() const { return m_sets.join(QStringLiteral(", ")); }
    // Its values, then those of the rest of the statement.
    Params params(const Params &more = {}) const { return m_params + more; }

private:
    QStringList m_sets;
    Params m_params;
};

} // namespace db
