#pragma once
#include <QString>
#include <QStringList>

#include <initializer_list>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QWidget;

// Building blocks of the patient window's tabs: rows of fields laid out
// left to right, and the boxes its record fields are made of.
namespace patientform {

// A page of `tabs` under `caption`.
QWidget *addPage(QTabWidget *tabs, const QString &caption);
// The widgets side by side, moved onto one row of `parent`.
QWidget *row(QWidget *parent, std::initializer_list<QWidget *> widgets);
QLabel *label(const QString &text);
QLineEdit *digitEdit(int maxLen, QWidget *parent);
QComboBox *editableCombo(QWidget *parent, const QStringList &items = {}, int width = 0);
// "1" to "31".
QStringList dayItems();
// A memo that takes no more than `width` characters as stored; `perLine` is
// what storing adds to each line (the employer's address ends every line in
// CR LF, one character more than the memo's line break).
void limitPlainText(QPlainTextEdit *memo, int width, int perLine = 0);

} // namespace patientform
