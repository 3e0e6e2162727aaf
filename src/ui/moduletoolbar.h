#pragma once
#include <QFrame>
#include <QPointer>

class QLabel;
class QToolButton;

namespace session { struct Rights; }

// The eight full-screen windows, in the order the toolbar hides them.
enum class Module { Main, Examination, Charges, DrugStock, DrugReference, Income, Settings, Patients };

// How a user without the income right sees the income button.
enum class IncomeAccess {
    Hidden,     // button and twin hidden, the buttons to its right close the gap
    Disabled,   // the inactive twin in its place
};

// The strip of large buttons across the top of every module window
// (`Panel39`). A module button the user may not use is swapped for its
// inactive twin (same name with "T") in the same place.
class ModuleToolbar : public QFrame
{
    Q_OBJECT
public:
    explicit ModuleToolbar(QWidget *parent = nullptr);

    static constexpr int kButtonWidth = 81;
    static constexpr int kIconSide = 28;   // every button's picture

    QLabel *Image4 = nullptr;   // background
    QLabel *Image1 = nullptr;   // logo
    QToolButton *Sp01 = nullptr, *Sp02 = nullptr, *Sp03 = nullptr, *Sp04 = nullptr,
                *Sp12 = nullptr, *Sp07 = nullptr, *Sp09 = nullptr, *Sp10 = nullptr, *Sp11 = nullptr;
    QToolButton *Sp01T = nullptr, *Sp02T = nullptr, *Sp03T = nullptr, *Sp04T = nullptr,
                *Sp12T = nullptr, *Sp07T = nullptr, *Sp09T = nullptr;
    // The examination window's image-capture button, hidden until log-in
    // grants it; null on the other windows.
    QToolButton *Sp13 = nullptr;
    QToolButton *addImageCaptureButton();

    // The button leading to `m` and its twin (none for the main menu).
    QToolButton *button(Module m) const;
    QToolButton *twin(Module m) const;

    // Withdraws what the rights deny; never grants anything back.
    void applyRights(const session::Rights &rights, IncomeAccess access);

    // The keys of the strip. Its buttons take no focus from a click, so the
    // focus stays where the user works; F6 brings the keys onto the strip
    // (and back), the arrow keys, Tab, Home and End move along it, Space and
    // Enter press a button, Escape goes back to where the user was. Alt+1 …
    // Alt+9 press the buttons left to right from anywhere in the window.
    // The buttons in use, left to right.
    QList<QToolButton *> buttonsInUse() const;
    // The keys onto the strip: the button of `here` (the window's own), else
    // the first; and back to where they came from.
    void takeKeys(Module here);
    void giveKeysBack();
    bool hasKeys() const;
    // A window with nothing else to work in: Tab goes round the strip.
    void makeTabStops();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void moduleClicked(Module target);
    void helpClicked();
    void aboutClicked();

private:
    QPointer<QWidget> m_cameFrom;
    bool m_tabStops = false;
    QToolButton *makeButton(const QString &name, const QString &caption, int left, int top,
                            int icon);
};
