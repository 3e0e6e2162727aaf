#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

// Writes small made-up Paradox tables through pxlib's own writer, for tests and
// benchmarks of the drug reference book.
namespace paradoxwriter {

struct Field
{
    const char *name;
    char type;  // pxfLong, pxfShort, pxfNumber, pxfAlpha, pxfMemoBLOb...
    int len;
};

// Each row holds one text per field (numbers as decimal text, empty for a
// blank); texts are stored in Windows-874. A value that does not fit its alpha
// field stops the program, since pxlib would overrun its buffer. `mbPath` names
// the memo file, if any.
void writeTable(const QString &path, const QVector<Field> &columns, const QVector<QStringList> &rows,
                const QString &mbPath = QString());

// The reference book's two tables with the columns the program reads.
QVector<Field> genericColumns(int codeWidth = 10, int nameWidth = 60);
QVector<Field> tradeColumns(int codeWidth = 10, int nameWidth = 50);

}  // namespace paradoxwriter
