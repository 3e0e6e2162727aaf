#pragma once
#include <QObject>
#include <QString>

#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// Setting a field's value from code, with the change notification the windows
// rely on:
// - an edit or memo fires its change handler (textChanged) only when the text
//   really changes;
// - a combo box fires none of its change signals;
// - a radio button fires toggled when code checks it: QAbstractButton does
//   this already, so a handler connected to toggled runs for clicks and for
//   setChecked(true) alike.

void setEditText(QLineEdit *edit, const QString &text);
void setMemoText(QPlainTextEdit *memo, const QString &text);

// An editable combo takes the text as typed; a drop-down list selects the item
// of that exact text, or none when it has no such item.
void setComboText(QComboBox *combo, const QString &text);
void setComboIndex(QComboBox *combo, int index);

class QTimer;
class QWidget;

// The keyboard rules of a number box (a line edit, or an editable combo
// box's line edit):
// - a character other than the digits and "." is taken out as it is typed;
//   the keys typed after it go in as typed;
// - a refusal is told once for the field, with one message box, when typing
//   pauses or the field is left, never one box per key;
// - a refused value can put back the last accepted one when it is told.
class NumberField : public QObject
{
    Q_OBJECT
public:
    // The box's rules; made once per box, owned by the box.
    static NumberField *of(QLineEdit *box);
    static NumberField *of(QComboBox *box);

    // Takes every refused character out of the box, keeping the cursor, and
    // schedules kNotANumberMessage. True when something was taken out (the
    // text changed and the change handler runs again on the rest).
    bool dropRefusedCharacters();
    // A value refused (no number, too large, ...) to tell once typing pauses
    // or the box is left; `putBack` runs first (the last accepted value back
    // in the box). A later refusal replaces it.
    void refuseLater(const QString &message, std::function<void()> putBack = {});
    // The value is fine again: the value refusal is not told (characters
    // taken out still are).
    void withdrawRefusal();
    // Tells what is pending now, in one box. True when there was something.
    bool tellNow();
    bool refusalPending() const { return m_dropped || m_refused; }

    // Runs when the box is left (its focus goes elsewhere in the program,
    // not to a message box) or Enter is pressed in it, after any pending
    // refusal was told: where the window shows the value it stored.
    std::function<void()> taken;

    // How long typing must pause before a refusal is told.
    static constexpr int kPauseMs = 900;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit NumberField(QLineEdit *box);

    QLineEdit *m_box;
    QTimer *m_timer;
    bool m_dropped = false;
    bool m_refused = false;
    QString m_message;
    std::function<void()> m_putBack;
};
