#pragma once
#include "common/csv.h"
#include "db/connection.h"
#include "db/query.h"

#include <QList>
#include <functional>

namespace db {

// One column of a streamed export: the field, and how its value is written
// (Field::asString() when no function is given).
struct ExportColumn
{
    QString field;
    std::function<QString(const Field &)> text = {};
};

// Streams the rows of `select` into `out`, one line per row, without holding
// them: the rows are read in chunks of `chunkRows` by the key `keyField`
// (unique, never NULL), as "select * from (select) as c where c.KEY > :after
// order by c.KEY limit n", so rows come in key order and neither the program
// nor the client library holds more than one chunk. The statement must give
// each column its own name and hold no LIMIT. Returns the rows written.
// Throws DbError, or AppError naming the row's key when a value cannot be
// written; the caller's writer is then left uncommitted.
qint64 streamRows(Connection &conn, const QString &select, const Params &params, const QString &keyField,
                  const QList<ExportColumn> &columns, CsvFileWriter &out, int chunkRows = 5000);

} // namespace db
