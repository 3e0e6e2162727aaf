/*
 * Text edit whose Tab moves the focus, and whose pasted or dropped text has every tab turned into
 * a space.
 */
#include "ui/memoedit.h"

#include <QMimeData>

MemoEdit::MemoEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
}

MemoEdit::MemoEdit(const QString &text, QWidget *parent) : MemoEdit(parent)
{
    setPlainText(text);
}

void MemoEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QString text = source->text();
    text.replace(u'\t', u' ');
    insertPlainText(text);
}
