#pragma once
#include <QList>
#include <QObject>
#include <QSet>

class QKeyEvent;
class QWidget;

// The Return key or the keypad's Enter key.
bool isEnterKey(const QKeyEvent *key);

// Enter in an entry field moves the focus to the next field in tab order
// (tab stops only, forward, past boxes that only show a value) and the key
// goes no further. Fields where Enter
// performs a step (password, cash) are simply left out.
class EnterMovesFocus : public QObject
{
    Q_OBJECT
public:
    // On the given fields only. The filter is owned by `parent`.
    static EnterMovesFocus *install(const QList<QWidget *> &fields, QObject *parent);
    // On every single-line entry field of `window` (line edits, combo boxes,
    // spin and date boxes) except `except`; buttons, lists and multi-line
    // editors keep their own Enter.
    static EnterMovesFocus *installOnWindow(QWidget *window, const QList<QWidget *> &except = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit EnterMovesFocus(QObject *parent);
    void watch(QWidget *field);

    QSet<QObject *> m_fields;
};

// Moves the focus from `from` to the next widget of its window in tab order
// that takes focus by Tab, is enabled and visible, and is no read-only box. Returns the widget that got
// the focus, or nullptr.
QWidget *focusNextField(QWidget *from);
