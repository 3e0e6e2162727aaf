#pragma once
#include <QDateEdit>

// A date box that shows and takes the Buddhist-era year ("05/03/2567"), as
// staff read and type dates; the date it holds is an ordinary QDate.
class ThaiDateEdit : public QDateEdit
{
public:
    explicit ThaiDateEdit(QWidget *parent = nullptr);
    explicit ThaiDateEdit(const QDate &date, QWidget *parent = nullptr);

    // "d/m/yyyy" with a Buddhist-era year; invalid when it is no date.
    static QDate parse(const QString &text);

protected:
    QString textFromDateTime(const QDateTime &dt) const override;
    QDateTime dateTimeFromText(const QString &text) const override;
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    void keyPressEvent(QKeyEvent *event) override;
};
