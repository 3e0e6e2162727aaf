#pragma once
#include <QWidget>

#include <optional>

class QLabel;
class QRadioButton;
class QTimer;

// The start-up picture and the application's main window: closing it ends
// the program. Its first showing applies the skin; a second later it hands
// over to the log-in window.
class TaFormSplash : public QWidget
{
    Q_OBJECT
public:
    explicit TaFormSplash(QWidget *parent = nullptr);

    QLabel *Image1 = nullptr;
    QTimer *Timer1 = nullptr;

    // Variant switches fixed when the program is built; other windows read them.
    QRadioButton *rbStandard = nullptr, *rbEyeDoctor = nullptr;  // eye-refraction fields
    QRadioButton *rbOPDyes = nullptr, *rbOPDno = nullptr;        // OPD card at the cashier
    QRadioButton *rb2 = nullptr, *rb1 = nullptr;                 // income button without the right

    void FormShow();
    void Timer1Timer();

    // The start-up skin step: the text of Items\skin.txt (kNoSkin when the
    // file is missing or unreadable) goes to the settings window's chooser
    // and the skin is applied; a skin that cannot be loaded leaves the plain
    // look. Returns the chooser text.
    static QString applyStartupSkin();
    // The chooser text of the start-up skin step, once it has run.
    const std::optional<QString> &skinChoice() const { return m_skinChoice; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_shownOnce = false;
    std::optional<QString> m_skinChoice;
};

extern TaFormSplash *aFormSplash;
