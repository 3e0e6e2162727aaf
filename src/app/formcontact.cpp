/*
 * Builds the fixed-size, non-modal about dialog: a gradient picture over the whole window, a
 * title, a small panel whose credits label scrolls upward, and a read-only notice line with a red
 * marker. Timer3 drives the scroll only while the dialog is shown: showEvent starts it and
 * hideEvent stops it. The picture is a plain label, so an event filter catches its mouse release
 * and closes the dialog.
 */
#include "app/formcontact.h"
#include "ui/memoedit.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

TaFormContact *aFormContact = nullptr;

TaFormContact::TaFormContact(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("aFormContact"));
    // Its own title, told apart from the main window behind it.
    setWindowTitle(QStringLiteral("เกี่ยวกับโปรแกรม"));
    // With CustomizeWindowHint only the listed title, system menu and close button are given, so
    // the frame has no minimise or maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                   | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(700, 410);
    move(167, 172);
    setModal(false);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 700, 410);
    Image1->setStyleSheet(QStringLiteral(
        "background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #1c4f86, stop:1 #7fb3e6);"));
    Image1->installEventFilter(this);

    auto *title = new QLabel(QStringLiteral("Tolvaro 3.0\nโปรแกรมบริหารคลินิก"), this);
    title->setGeometry(40, 120, 320, 120);
    title->setStyleSheet(QStringLiteral("color: white; font-size: 22px; font-weight: bold;"));
    // Clicks on the title pass through to Image1 beneath it, so they close the window as well.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);

    PaSlide = new QWidget(this);
    PaSlide->setObjectName(QStringLiteral("PaSlide"));
    // The panel clips its children: Memo1 starts at y 100, below the panel's 95-pixel height, so
    // the credits begin hidden and scroll into view.
    PaSlide->setGeometry(368, 2, 297, 95);
    PaSlide->setAutoFillBackground(true);
    PaSlide->setStyleSheet(QStringLiteral("background: #fff6b0;"));
    Image2 = new QLabel(PaSlide);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(0, 0, 297, 95);
    Memo1 = new QLabel(PaSlide);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(0, 100, 328, 917);
    Memo1->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    Memo1->setWordWrap(true);
    Memo1->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    Memo1->setText(QStringLiteral(
        "Tolvaro 3.0\n\nโปรแกรมบริหารงานคลินิก\nงานเวชระเบียน ห้องตรวจ ห้องยา\n"
        "การเงิน คลังยา และรายงานรายได้\n\nขอบคุณผู้ใช้งานทุกท่าน"));

    // Created after Image1, so as a later sibling it is drawn above the picture.
    Memo2 = new MemoEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setGeometry(71, 347, 566, 27);
    Memo2->setFrameShape(QFrame::NoFrame);
    Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
    // One line of notice: no scroll arrows beside it.
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo2->setReadOnly(true);
    Memo2->setAccessibleName(QStringLiteral("หมายเหตุ"));
    Memo2->setPlainText(QStringLiteral("   โปรแกรมนี้ใช้สำหรับคลินิกเท่านั้น"));
    // Created after Memo2, so the red marker sits on top of the notice line.
    Memo3 = new QLabel(QStringLiteral("*"), this);
    Memo3->setObjectName(QStringLiteral("Memo3"));
    Memo3->setGeometry(112, 349, 9, 17);
    Memo3->setStyleSheet(QStringLiteral("color: red; font-weight: bold; font-size: 16px;"));

    Timer3 = new QTimer(this);
    // One pixel per 50 ms tick is 20 pixels a second; a full pass from y 100 to -900 is 1000
    // ticks, about 50 seconds.
    Timer3->setInterval(50);
    connect(Timer3, &QTimer::timeout, this, &TaFormContact::Timer3Timer);
}

void TaFormContact::showAbout()
{
    // raise and activateWindow bring an already shown dialog to the front, where show alone would
    // leave it behind other windows.
    show();
    raise();
    activateWindow();
}

void TaFormContact::Timer3Timer()
{
    // At y -900 the 917-pixel label still shows its last 17 pixels; the next tick jumps it back to
    // 100, below the panel, so the scroll repeats without end.
    if (Memo1->y() > -900)
        Memo1->move(Memo1->x(), Memo1->y() - 1);
    else
        Memo1->move(Memo1->x(), 100);
}

void TaFormContact::Image1Click()
{
    close();   // hiding stops the scroll
}

void TaFormContact::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The timer restarts without resetting Memo1, so the credits go on from where the last hide
    // left them.
    Timer3->start();
}

void TaFormContact::hideEvent(QHideEvent *event)
{
    Timer3->stop();
    QDialog::hideEvent(event);
}

bool TaFormContact::eventFilter(QObject *watched, QEvent *event)
{
    // Only a release over the picture closes the dialog; returning true consumes it, and all other
    // events go to the base filter.
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
        Image1Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
