#pragma once
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QTimer;

// The about window: a picture with credits scrolling upwards without end.
class TaFormContact : public QDialog
{
    Q_OBJECT
public:
    explicit TaFormContact(QWidget *parent = nullptr);

    QLabel *Image1 = nullptr;          // the picture; a click closes the window
    QWidget *PaSlide = nullptr;        // the scrolling panel
    QLabel *Image2 = nullptr;
    QLabel *Memo1 = nullptr;           // the credits
    QPlainTextEdit *Memo2 = nullptr;   // the notice line
    QLabel *Memo3 = nullptr;
    QTimer *Timer3 = nullptr;

    // Shows the window, or brings it forward when it is already shown.
    void showAbout();
    void Timer3Timer();
    void Image1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

extern TaFormContact *aFormContact;
