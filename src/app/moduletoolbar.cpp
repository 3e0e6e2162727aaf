/*
 * Builds the fixed-layout row of module buttons shown along a module window. A click on a module
 * button is emitted as moduleClicked carrying its Module, while help and about have their own
 * signals. Each module button has an inactive twin made at the same x, one pixel lower and hidden
 * at first. applyRights, run with the session's rights, swaps each refused button for its twin;
 * for the income right in its hidden mode it removes both and shifts the buttons to its right one
 * place left. The image-capture button is made only on request, and is shifted with the others
 * once it exists.
 */
#include <QHash>
#include <QIcon>
#include "app/moduletoolbar.h"

#include "app/session.h"

#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace {
// These left edges are named because applyRights moves the buttons back from them. Placing from
// the constant rather than from the current x keeps a repeated call at the same spot instead of
// moving one more place left.
constexpr int kLeftSp01 = 21;
constexpr int kLeftSp07 = 426;
constexpr int kLeftSp09 = 507;
constexpr int kLeftSp10 = 588;
constexpr int kLeftSp11 = 669;
constexpr int kLeftSp13 = 750;
}

ModuleToolbar::ModuleToolbar(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel39"));
    setFixedHeight(65);
    setMinimumWidth(1023);
    setAutoFillBackground(true);

    Image4 = new QLabel(this);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->setGeometry(0, 0, 1024, 65);
    Image4->setStyleSheet(QStringLiteral(
        "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e8f1fb, stop:1 #b9d3ee);"));
    Image1 = new QLabel(QStringLiteral("Tolvaro 3.0"), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(880, 18, 122, 26);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setStyleSheet(QStringLiteral("font-weight: bold; color: #1c4f86;"));

    Sp01 = makeButton(QStringLiteral("Sp01"), QStringLiteral("คนไข้"), kLeftSp01, 1, QStyle::SP_DirHomeIcon);
    Sp02 = makeButton(QStringLiteral("Sp02"), QStringLiteral("ตรวจรักษา"), 102, 1, QStyle::SP_FileDialogContentsView);
    Sp03 = makeButton(QStringLiteral("Sp03"), QStringLiteral("ค่ารักษา"), 183, 1, QStyle::SP_DialogApplyButton);
    Sp04 = makeButton(QStringLiteral("Sp04"), QStringLiteral("คลังยา"), 264, 1, QStyle::SP_DriveHDIcon);
    Sp12 = makeButton(QStringLiteral("Sp12"), QStringLiteral("ข้อมูลยา"), 345, 1, QStyle::SP_FileDialogInfoView);
    Sp07 = makeButton(QStringLiteral("Sp07"), QStringLiteral("รายได้"), kLeftSp07, 1, QStyle::SP_FileDialogDetailedView);
    Sp09 = makeButton(QStringLiteral("Sp09"), QStringLiteral("ตั้งค่า"), kLeftSp09, 1, QStyle::SP_ComputerIcon);
    Sp10 = makeButton(QStringLiteral("Sp10"), QStringLiteral("วิธีใช้"), kLeftSp10, 1, QStyle::SP_DialogHelpButton);
    Sp11 = makeButton(QStringLiteral("Sp11"), QStringLiteral("เกี่ยวกับ"), kLeftSp11, 1, QStyle::SP_MessageBoxInformation);

    // Each twin copies its original's name with a T added, its caption and its x, so the originals
    // must exist first. Only the icon is passed again, since makeButton takes the pixmap number.
    struct TwinOf { QToolButton **twin; QToolButton *of; int icon; };
    const TwinOf twins[] = {
        {&Sp01T, Sp01, QStyle::SP_DirHomeIcon}, {&Sp02T, Sp02, QStyle::SP_FileDialogContentsView},
        {&Sp03T, Sp03, QStyle::SP_DialogApplyButton}, {&Sp04T, Sp04, QStyle::SP_DriveHDIcon},
        {&Sp12T, Sp12, QStyle::SP_FileDialogInfoView}, {&Sp07T, Sp07, QStyle::SP_FileDialogDetailedView},
        {&Sp09T, Sp09, QStyle::SP_ComputerIcon},
    };
    for (const TwinOf &t : twins) {
        *t.twin = makeButton(t.of->objectName() + QLatin1Char('T'), t.of->text(), t.of->x(), 2, t.icon);
        (*t.twin)->setEnabled(false);   // shown inactive: it has no action
        (*t.twin)->hide();
    }

    const std::pair<QToolButton *, Module> targets[] = {
        {Sp01, Module::Patients}, {Sp02, Module::Examination}, {Sp03, Module::Charges},
        {Sp04, Module::DrugStock}, {Sp12, Module::DrugReference}, {Sp07, Module::Income},
        {Sp09, Module::Settings},
    };
    for (const auto &[b, m] : targets) {
        // The Module is copied into the lambda so each connection keeps its own value after the
        // loop moves on.
        const Module target = m;
        connect(b, &QToolButton::clicked, this, [this, target] { emit moduleClicked(target); });
    }
    connect(Sp10, &QToolButton::clicked, this, &ModuleToolbar::helpClicked);
    connect(Sp11, &QToolButton::clicked, this, &ModuleToolbar::aboutClicked);
}

QToolButton *ModuleToolbar::makeButton(const QString &name, const QString &caption, int left,
                                       int top, int icon)
{
    auto *b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(caption);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Eight toolbars share the same few pictures: load each once.
    static QHash<int, QIcon> icons;
    auto it = icons.find(icon);
    if (it == icons.end())
        it = icons.insert(icon, style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)));
    b->setIcon(*it);
    b->setIconSize(QSize(28, 28));
    // The height of 63 fits the 65-high frame, with module buttons at top 1 and twins at top 2.
    b->setGeometry(left, top, kButtonWidth, 63);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QToolButton *ModuleToolbar::addImageCaptureButton()
{
    // The button is made once and hidden; later calls return the same one. Until the first call,
    // Sp13 stays null.
    if (!Sp13) {
        Sp13 = makeButton(QStringLiteral("Sp13"), QStringLiteral("Quillet"), kLeftSp13, 1,
                          QStyle::SP_DesktopIcon);
        Sp13->hide();
    }
    return Sp13;
}

QToolButton *ModuleToolbar::button(Module m) const
{
    switch (m) {
    case Module::Patients: return Sp01;
    case Module::Examination: return Sp02;
    case Module::Charges: return Sp03;
    case Module::DrugStock: return Sp04;
    case Module::DrugReference: return Sp12;
    case Module::Income: return Sp07;
    case Module::Settings: return Sp09;
    case Module::Main: break;
    }
    // Module::Main has no button, so the result is null. The withdraw lambda in applyRights
    // dereferences the result, so it is only given modules that have one.
    return nullptr;
}

QToolButton *ModuleToolbar::twin(Module m) const
{
    switch (m) {
    case Module::Patients: return Sp01T;
    case Module::Examination: return Sp02T;
    case Module::Charges: return Sp03T;
    case Module::DrugStock: return Sp04T;
    case Module::DrugReference: return Sp12T;
    case Module::Income: return Sp07T;
    case Module::Settings: return Sp09T;
    case Module::Main: break;
    }
    return nullptr;
}

// A false right swaps the button for its inactive twin; a true right leaves the button as it
// already stands.
void ModuleToolbar::applyRights(const session::Rights &r, IncomeAccess access)
{
    auto withdraw = [this](Module m) {
        button(m)->hide();
        twin(m)->show();
    };
    if (!r.patients) withdraw(Module::Patients);
    if (!r.examination) withdraw(Module::Examination);
    if (!r.charges) withdraw(Module::Charges);
    if (!r.drugStock) withdraw(Module::DrugStock);
    if (!r.income) {
        // In Disabled mode, income is withdrawn like the others. In any other mode, both the
        // button and its twin go, leaving a gap.
        if (access == IncomeAccess::Disabled) {
            withdraw(Module::Income);
        } else {
            Sp07->hide();
            Sp07T->hide();
            // Close the gap: everything right of the income button moves one place left.
            const std::pair<QToolButton *, int> moved[] = {
                {Sp09, kLeftSp09}, {Sp09T, kLeftSp09}, {Sp10, kLeftSp10}, {Sp11, kLeftSp11},
                {Sp13, kLeftSp13}};
            for (const auto &[b, left] : moved) {
                // Sp13 is null unless addImageCaptureButton has run, and is then skipped. For
                // example, Sp09 goes from 507 to 507 minus kButtonWidth.
                if (b)
                    b->move(left - kButtonWidth, b->y());
            }
        }
    }
    if (!r.settings) withdraw(Module::Settings);
    if (!r.drugReference) withdraw(Module::DrugReference);
}
