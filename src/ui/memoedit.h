#pragma once
#include <QPlainTextEdit>

// The multi-line box of every window. Tab and Shift+Tab move to the next or
// previous field, as in a single-line one, so no field ever holds a tab;
// Enter still starts a new line. A tab in pasted or dropped text becomes a
// blank.
class MemoEdit : public QPlainTextEdit
{
public:
    explicit MemoEdit(QWidget *parent = nullptr);
    explicit MemoEdit(const QString &text, QWidget *parent = nullptr);

protected:
    void insertFromMimeData(const QMimeData *source) override;
};
