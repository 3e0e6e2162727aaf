/*
 * Builds a Paradox table with pxlib from rows of text: field descriptors are made with the
 * document's allocator, the file is created unindexed, an optional blob file takes memo fields,
 * each row is converted field by field and inserted, and the document is closed and freed. A pxlib
 * failure or a value that does not fit ends the process through qFatal.
 */
#include "paradoxwriter.h"

#include "common/codepage.h"

#include <QFile>
#include <QtGlobal>

extern "C" {
#include <paradox.h>
}

namespace paradoxwriter {

void writeTable(const QString &path, const QVector<Field> &columns, const QVector<QStringList> &rows,
                const QString &mbPath)
{
    pxdoc_t *doc = PX_new();
    auto *fields = static_cast<pxfield_t *>(doc->malloc(doc, columns.size() * sizeof(pxfield_t), "test"));
    for (int k = 0; k < columns.size(); ++k)
        fields[k] = {PX_strdup(doc, columns[k].name), columns[k].type, columns[k].len, 0};
    if (PX_create_file(doc, fields, columns.size(), QFile::encodeName(path).constData(), pxfFileTypNonIndexDB) < 0)
        qFatal("cannot create %s", qPrintable(path));
    if (!mbPath.isEmpty() && PX_set_blob_file(doc, QFile::encodeName(mbPath).constData()) < 0)
        qFatal("cannot create %s", qPrintable(mbPath));
    // Reused for every row; keep holds each text's encoded bytes so the pointer in v.value.str
    // stays valid until PX_insert_record.
    QVector<pxval_t> vals(columns.size());
    QVector<pxval_t *> ptrs(columns.size());
    QVector<QByteArray> keep(columns.size());
    // Each row must hold at least as many texts as there are columns.
    for (const QStringList &row : rows) {
        for (int k = 0; k < columns.size(); ++k) {
            pxval_t &v = vals[k];
            v = pxval_t{};
            v.type = columns[k].type;
            // toLong gives 0 for text that is not a number; an empty text stores a null rather
            // than zero.
            if (columns[k].type == pxfLong || columns[k].type == pxfAutoInc || columns[k].type == pxfShort) {
                v.value.lval = row[k].toLong();
                v.isnull = row[k].isEmpty();
            } else if (columns[k].type == pxfNumber) {
                v.value.dval = row[k].toDouble();
                v.isnull = row[k].isEmpty();
            } else {
                const Windows874Encoded e = encodeWindows874(row[k]);
                // Alpha length is counted in encoded bytes; memo fields are not measured here.
                if (!e.ok() || (columns[k].type == pxfAlpha && e.bytes.size() > columns[k].len))
                    qFatal("test value does not fit its field: %s", qPrintable(row[k]));
                keep[k] = e.bytes;
                v.value.str.val = keep[k].data();
                v.value.str.len = int(keep[k].size());
                v.isnull = keep[k].isEmpty();
            }
            ptrs[k] = &v;
        }
        if (PX_insert_record(doc, ptrs.data()) < 0) qFatal("cannot insert into %s", qPrintable(path));
    }
    PX_close(doc);
    PX_delete(doc);
}

QVector<Field> genericColumns(int codeWidth, int nameWidth)
{
    return {{"I", pxfLong, 4}, {"CODE", pxfAlpha, codeWidth}, {"NAME", pxfAlpha, nameWidth}};
}

QVector<Field> tradeColumns(int codeWidth, int nameWidth)
{
    return {{"Gname", pxfAlpha, codeWidth}, {"Name", pxfAlpha, nameWidth}, {"Name_Up", pxfAlpha, nameWidth},
            {"Compos", pxfAlpha, 100},      {"Action", pxfMemoBLOb, 20},  {"Indication", pxfMemoBLOb, 20},
            {"Dosage", pxfMemoBLOb, 20},    {"Precaution", pxfMemoBLOb, 20}};
}

}  // namespace paradoxwriter
