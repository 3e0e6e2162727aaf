#pragma once
#include <QString>
#include <QStringList>

#include <initializer_list>

class QComboBox;
class QLabel;
class QLineEdit;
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
// A box of a split number, as wide as its part's `length` digits. It takes
// more: a whole number pasted into one box is kept, for the save to check.
QLineEdit *digitEdit(int length, QWidget *parent);
QComboBox *editableCombo(QWidget *parent, const QStringList &items = {}, int width = 0);
// "1" to "31".
QStringList dayItems();

} // namespace patientform
