/*
 * Writes a select's rows to a CSV writer in chunks, paging by a unique key instead of by offset.
 * Each round binds the caller's values plus a chunk size and, after the first round, the last key
 * written. It maps the requested fields to column positions once, writes each row through its
 * column's text function, and stops at the first short chunk.
 */
#include "db/streamexport.h"

#include "common/error.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace db {

qint64 streamRows(Connection &conn, const QString &select, const Params &params, const QString &keyField,
                  const QList<ExportColumn> &columns, CsvFileWriter &out, int chunkRows)
{
    static const QString kAfter = QStringLiteral(":streamAfter");
    static const QString kRows = QStringLiteral(":streamRows");
    // For select "select id, name from t" and key "id", this gives "select * from (select id, name
    // from t) as c order by c.id limit :streamRows".
    const QString first = QStringLiteral("select * from (%1) as c order by c.%2 limit %3")
                              .arg(select, keyField, kRows);
    const QString next = QStringLiteral("select * from (%1) as c where c.%2 > %3 order by c.%2 limit %4")
                             .arg(select, keyField, kAfter, kRows);
    // A chunk size of zero or less becomes 1, so each round still advances.
    chunkRows = qMax(1, chunkRows);
    qint64 written = 0;
    QVariant after;
    QVector<int> cols;
    int keyCol = -1;
    QStringList fields;
    for (;;) {
        Params p = params;
        p.append({kRows, chunkRows});
        if (after.isValid())
            p.append({kAfter, after});
        QSqlQuery q = conn.run(after.isValid() ? next : first, p);
        // Fields are looked up once, in the first chunk's record, and their positions are reused
        // for every later chunk.
        if (cols.isEmpty()) {
            const QSqlRecord rec = q.record();
            keyCol = rec.indexOf(keyField);
            if (keyCol < 0)
                throw DbError(QStringLiteral("ไม่พบฟิลด์ '%1'").arg(keyField));
            for (const ExportColumn &c : columns) {
                const int i = rec.indexOf(c.field);
                if (i < 0)
                    throw DbError(QStringLiteral("ไม่พบฟิลด์ '%1'").arg(c.field));
                cols.append(i);
            }
        }
        int rows = 0;
        while (q.next()) {
            ++rows;
            fields.clear();
            for (int i = 0; i < cols.size(); ++i) {
                const Field f(q.value(cols[i]));
                fields.append(columns[i].text ? columns[i].text(f) : f.asString());
            }
            // The last row's key becomes the lower bound of the next chunk, so no row is read
            // twice.
            after = q.value(keyCol);
            try {
                out.writeLine(fields);
            } catch (const AppError &e) {
                throw AppError(QStringLiteral("%1: %2 %3").arg(e.message(), keyField, Field(after).asString()));
            }
            ++written;
        }
        if (q.lastError().isValid())
            throw DbError(QStringLiteral("อ่านข้อมูลจากฐานข้อมูลไม่ครบ (%1)").arg(q.lastError().text()),
                          q.lastError().nativeErrorCode().toInt());
        // A short chunk means the rows are exhausted. With 10000 rows and chunks of 5000, a third
        // query returns 0 rows and ends the loop.
        if (rows < chunkRows)
            return written;
    }
}

} // namespace db
