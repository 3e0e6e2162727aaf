#pragma once
#include "db/serversettings.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The connection settings: edits the target of the one connection and saves
// it in Items\serverdb.txt.
class TaFormConnect : public QDialog
{
    Q_OBJECT
public:
    explicit TaFormConnect(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;       // heading
    QLineEdit *Edit1 = nullptr;     // host
    QLineEdit *Edit2 = nullptr;     // user
    QLineEdit *Edit3 = nullptr;     // password (masked)
    QComboBox *ComboBox1 = nullptr; // protocol
    QPushButton *Button1 = nullptr; // OK

    void FormCreate();
    void Button1Click();
    void Button2Click();            // save the file only

protected:
    void showEvent(QShowEvent *event) override;

private:
    db::ServerFileValues fieldValues() const;   // the edits, as the file holds them

    QString m_readError;   // why the file could not be read at creation
};

extern TaFormConnect *aFormConnect;
