#pragma once
#include "examination/currentvisit.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
namespace db { class Connection; }

// The dispensed-quantity dialog: changes the quantity of one drug line of
// the visit. Not modal; created once and shown again for each line. It works
// on the line it was opened for, whatever line is selected meanwhile.
class TaFormBack : public QWidget
{
    Q_OBJECT
public:
    explicit TaFormBack(db::Connection &conn, QWidget *parent = nullptr);

    QLabel *La1 = nullptr;          // drug name
    QLabel *Label1 = nullptr;       // "จำนวน"
    QLineEdit *Ed1 = nullptr;       // new quantity
    QLabel *La2 = nullptr;          // unit
    QPushButton *Button1 = nullptr; // "ตกลง"
    QPushButton *Button2 = nullptr; // "ยกเลิก"

    // After the line changed (its SELLID) or was found gone (0): re-read the
    // visit.
    std::function<void(qint64 sellId)> changed;
    // The check of the visit page before the change.
    visitpage::VisitGuard guard;

    // Shows the dialog for a line.
    void openFor(qint64 sellId, const QString &name, const QString &unit, qint64 quantity);
    qint64 sellId() const { return m_sellId; }
    // Closes the dialog and forgets its line: the page moved to another visit.
    void dismiss();

    void Button1Click();
    void Button2Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    db::Connection &m_conn;
    qint64 m_sellId = 0;
    QString m_oldQuantity;
};

extern TaFormBack *aFormBack;
