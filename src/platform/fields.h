#pragma once
#include <QString>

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
