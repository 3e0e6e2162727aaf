#pragma once
#include <QDate>
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// The register's header dialog: licensee, premises and its address, and the
// month and year to print. Made once, so what was typed stays for the next
// print; the year list is that of the day it was made.
class TaForm60 : public QDialog
{
    Q_OBJECT
public:
    explicit TaForm60(const QDate &today, QWidget *parent = nullptr);

    QLineEdit *Ed01, *Ed02, *Ed03, *Ed04, *Ed05, *Ed06, *Ed07, *Ed08, *Ed09;
    QComboBox *CoMonth;   // twelve Thai months, none chosen at start
    QComboBox *CoYear;    // Buddhist year - 1 and year
    QPushButton *Print;   // closes with OK once month and year can be printed

    void PrintClick();
};
