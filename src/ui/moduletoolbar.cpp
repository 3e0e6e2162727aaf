/*
 * Builds the strip of module buttons across the top of a module window and routes its clicks and
 * keys. The kModuleButtons table drives construction: a loop writes each button and its disabled,
 * hidden twin into the fields named by member pointers, and connects each click to moduleClicked
 * with its module. applyRights later swaps a denied button for its twin, or hides the income pair
 * and slides the buttons to its right one place left. Keyboard use runs through takeKeys, the
 * event filter on every strip button, and giveKeysBack, with m_cameFrom remembering where the
 * focus was.
 */
#include "ui/moduletoolbar.h"

#include "session/session.h"

#include <QApplication>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QToolButton>

namespace {
// Left edges step by kButtonWidth, so 21 + 81 = 102 for the next button. applyRights subtracts one
// width from these constants to close the income gap.
constexpr int kLeftSp01 = 21;
constexpr int kLeftSp07 = 426;
constexpr int kLeftSp09 = 507;
constexpr int kLeftSp10 = 588;
constexpr int kLeftSp11 = 669;
constexpr int kLeftSp13 = 750;
constexpr int kLogoLeft = 880;
constexpr int kLogoRightMargin = 22;

// The module buttons left to right, each with its inactive twin.
struct ModuleButton
{
    Module module;
    // Member pointers let one loop create and look up every module's button and twin without
    // naming each field.
    QToolButton *ModuleToolbar::*button;
    QToolButton *ModuleToolbar::*twin;
    const char *name;
    const char *caption;
    int left;
    QStyle::StandardPixmap icon;
};

// Table order is the strip order left to right; Main has no entry, so lookups for it return null.
const ModuleButton kModuleButtons[] = {
    {Module::Patients, &ModuleToolbar::Sp01, &ModuleToolbar::Sp01T, "Sp01", "คนไข้", kLeftSp01,
     QStyle::SP_DirHomeIcon},
    {Module::Examination, &ModuleToolbar::Sp02, &ModuleToolbar::Sp02T, "Sp02", "ตรวจรักษา", 102,
     QStyle::SP_FileDialogContentsView},
    {Module::Charges, &ModuleToolbar::Sp03, &ModuleToolbar::Sp03T, "Sp03", "ค่ารักษา", 183,
     QStyle::SP_DialogApplyButton},
    {Module::DrugStock, &ModuleToolbar::Sp04, &ModuleToolbar::Sp04T, "Sp04", "คลังยา", 264,
     QStyle::SP_DriveHDIcon},
    {Module::DrugReference, &ModuleToolbar::Sp12, &ModuleToolbar::Sp12T, "Sp12", "ข้อมูลยา", 345,
     QStyle::SP_FileDialogInfoView},
    {Module::Income, &ModuleToolbar::Sp07, &ModuleToolbar::Sp07T, "Sp07", "รายได้", kLeftSp07,
     QStyle::SP_FileDialogDetailedView},
    {Module::Settings, &ModuleToolbar::Sp09, &ModuleToolbar::Sp09T, "Sp09", "ตั้งค่า", kLeftSp09,
     QStyle::SP_ComputerIcon},
};

// The style's pictures come in different sizes, and an icon is never drawn
// larger than its biggest picture: every glyph is brought to one square size
// so that the strip's buttons look alike.
QIcon uniformIcon(const QIcon &source, int side)
{
    // Largest available picture by area: of 16x16 and 32x32, 32x32 wins. With no sizes listed, a
    // side-by-side picture is requested instead.
    QSize best;
    for (const QSize &s : source.availableSizes())
        if (s.width() * s.height() > best.width() * best.height())
            best = s;
    QPixmap pm = source.pixmap(best.isValid() ? best : QSize(side, side));
    // Treated as one pixel per pixel, so the scaling and centring below work in plain pixel sizes.
    pm.setDevicePixelRatio(1.0);
    if (pm.isNull())
        return source;
    if (pm.size() != QSize(side, side))
        pm = pm.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap square(side, side);
    square.fill(Qt::transparent);
    QPainter p(&square);
    p.drawPixmap((side - pm.width()) / 2, (side - pm.height()) / 2, pm);
    p.end();
    return QIcon(square);
}

const ModuleButton *moduleButton(Module m)
{
    for (const ModuleButton &b : kModuleButtons)
        if (b.module == m)
            return &b;
    return nullptr;   // the main menu has no button
}
} // namespace

ModuleToolbar::ModuleToolbar(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel39"));
    setFixedHeight(65);
    setMinimumWidth(1023);
    setAutoFillBackground(true);

    Image4 = new QLabel(this);
    Image4->setObjectName(QStringLiteral("Image4"));
    // Width 1024 holds only until the first resize, where resizeEvent stretches it to the strip.
    Image4->setGeometry(0, 0, 1024, 65);   // follows the strip's width
    Image4->setStyleSheet(QStringLiteral(
        "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e8f1fb, stop:1 #b9d3ee);"));
    Image1 = new QLabel(QStringLiteral("Tolvaro 3.0"), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(880, 18, 122, 26);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setStyleSheet(QStringLiteral("font-weight: bold; color: #1c4f86;"));

    for (const ModuleButton &m : kModuleButtons)
        this->*m.button = makeButton(QLatin1String(m.name), QString::fromUtf8(m.caption), m.left, 1, m.icon);
    Sp10 = makeButton(QStringLiteral("Sp10"), QStringLiteral("วิธีใช้"), kLeftSp10, 1, QStyle::SP_DialogHelpButton);
    Sp11 = makeButton(QStringLiteral("Sp11"), QStringLiteral("เกี่ยวกับ"), kLeftSp11, 1, QStyle::SP_MessageBoxInformation);

    for (const ModuleButton &m : kModuleButtons) {
        // Twins sit at top 2, one pixel lower than their buttons, at the same left edge.
        QToolButton *t = makeButton(QLatin1String(m.name) + QLatin1Char('T'), QString::fromUtf8(m.caption),
                                    m.left, 2, m.icon);
        t->setEnabled(false);   // shown inactive: it has no action
        t->hide();
        this->*m.twin = t;
    }

    for (const ModuleButton &m : kModuleButtons) {
        const Module target = m.module;
        // The module is captured by value, so each connection emits its own target.
        connect(this->*m.button, &QToolButton::clicked, this, [this, target] { emit moduleClicked(target); });
    }
    connect(Sp10, &QToolButton::clicked, this, &ModuleToolbar::helpClicked);
    connect(Sp11, &QToolButton::clicked, this, &ModuleToolbar::aboutClicked);

    // Alt and the button's place on the strip, shown in its hint.
    const QList<QToolButton *> strip{Sp01, Sp02, Sp03, Sp04, Sp12, Sp07, Sp09, Sp10, Sp11};
    for (qsizetype i = 0; i < strip.size(); ++i) {
        QToolButton *b = strip[i];
        // The shortcut number is the strip index plus one: Sp01 gets Alt+1 and Sp11, ninth, gets
        // Alt+9. Sp13 is not in this list and gets no shortcut or filter.
        b->setShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + i)));
        b->setToolTip(b->toolTip() + QStringLiteral(" (Alt+%1)").arg(i + 1));
        b->installEventFilter(this);
    }
}

QList<QToolButton *> ModuleToolbar::buttonsInUse() const
{
    QList<QToolButton *> in;
    // Twins are disabled and withdrawn buttons hidden, so neither is counted. Sorting by x makes
    // the order follow the shifted places after the income gap closes.
    for (QToolButton *b : findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
        if (!b->isHidden() && b->isEnabled())
            in.append(b);
    std::stable_sort(in.begin(), in.end(), [](QToolButton *a, QToolButton *b) { return a->x() < b->x(); });
    return in;
}

bool ModuleToolbar::hasKeys() const
{
    QWidget *focus = QApplication::focusWidget();
    // The focus is on the strip only when it sits on one of its direct children.
    return focus && focus->parentWidget() == this;
}

void ModuleToolbar::takeKeys(Module here)
{
    const QList<QToolButton *> in = buttonsInUse();
    // With no usable button the focus stays where it is, and nothing is remembered.
    if (in.isEmpty())
        return;
    // Remembered only when coming from outside, so a second call does not overwrite the way back
    // with a strip button.
    if (!hasKeys())
        m_cameFrom = QApplication::focusWidget();
    // For Main, button() is null, which is never in the list, so the first button takes the focus.
    QToolButton *own = button(here);
    (in.contains(own) ? own : in.first())->setFocus(Qt::ShortcutFocusReason);
}

void ModuleToolbar::giveKeysBack()
{
    QWidget *back = m_cameFrom.data();
    // The remembered widget may be gone (QPointer), hidden, disabled or in another window; then it
    // is not used.
    if (back && back->isVisible() && back->isEnabled() && back->window() == window())
        back->setFocus(Qt::OtherFocusReason);
    else if (!m_tabStops)
        for (QWidget *w = window()->nextInFocusChain(); w && w != window(); w = w->nextInFocusChain())
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
                w->setFocus(Qt::TabFocusReason);   // the window's first control
                break;
            }
}

void ModuleToolbar::makeTabStops()
{
    m_tabStops = true;
    for (QToolButton *b : findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
        b->setFocusPolicy(Qt::TabFocus);
}

bool ModuleToolbar::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the strip's own children are handled; everything else goes on unchanged.
    if (event->type() != QEvent::KeyPress || watched->parent() != this)
        return QFrame::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    auto *at = static_cast<QToolButton *>(watched);
    const QList<QToolButton *> in = buttonsInUse();
    // A widget missing from the list gives -1, so a step right lands on the first button.
    const qsizetype i = in.indexOf(at);
    const auto go = [&](qsizetype to) {
        if (!in.isEmpty())
            in[(to + in.size()) % in.size()]->setFocus(Qt::TabFocusReason);
        // The key is eaten even when no button is in use.
        return true;
    };
    switch (key->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        return go(i + 1);
    case Qt::Key_Left:
    case Qt::Key_Up:
        return go(i - 1);
    case Qt::Key_Tab:
        // Tab with any modifier other than keypad passes on unhandled; plain Tab steps right.
        return key->modifiers() & ~Qt::KeypadModifier ? QFrame::eventFilter(watched, event) : go(i + 1);
    case Qt::Key_Backtab:
        return go(i - 1);
    case Qt::Key_Home:
        return go(0);
    case Qt::Key_End:
        return go(in.size() - 1);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A held Enter presses once, not once per repeat.
        if (!key->isAutoRepeat())
            at->click();
        return true;
    case Qt::Key_Escape:
        // On a tab-stop strip Escape is eaten and the focus stays.
        if (!m_tabStops)
            giveKeysBack();
        return true;
    default:
        return QFrame::eventFilter(watched, event);
    }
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
        it = icons.insert(icon, uniformIcon(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)),
                                            kIconSide));
    b->setIcon(*it);
    b->setIconSize(QSize(kIconSide, kIconSide));
    b->setGeometry(left, top, kButtonWidth, 63);
    // No focus from a click, so the focus stays in the work; makeTabStops is what later lets Tab
    // reach them.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void ModuleToolbar::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The background spans the whole window and the logo keeps to its right end.
    Image4->setGeometry(0, 0, width(), height());
    // The logo keeps 22 pixels from the right edge but never goes left of 880. At width 1366 it
    // sits at 1366 - 22 - 122 = 1222; at 1023 the floor of 880 wins.
    Image1->move(std::max(kLogoLeft, width() - kLogoRightMargin - Image1->width()), Image1->y());
}

QToolButton *ModuleToolbar::addImageCaptureButton()
{
    // Created only on the first call and hidden; later calls return the same button. It has no
    // click connection or key filter here.
    if (!Sp13) {
        Sp13 = makeButton(QStringLiteral("Sp13"), QStringLiteral("Quillet"), kLeftSp13, 1,
                          QStyle::SP_DesktopIcon);
        Sp13->hide();
    }
    return Sp13;
}

QToolButton *ModuleToolbar::button(Module m) const
{
    const ModuleButton *b = moduleButton(m);
    return b ? this->*b->button : nullptr;
}

QToolButton *ModuleToolbar::twin(Module m) const
{
    const ModuleButton *b = moduleButton(m);
    return b ? this->*b->twin : nullptr;
}

void ModuleToolbar::applyRights(const session::Rights &r, IncomeAccess access)
{
    auto withdraw = [this](Module m) {
        // Assumes a module that has a button; Main would give null here.
        button(m)->hide();
        twin(m)->show();
    };
    if (!r.patients) withdraw(Module::Patients);
    if (!r.examination) withdraw(Module::Examination);
    if (!r.charges) withdraw(Module::Charges);
    if (!r.drugStock) withdraw(Module::DrugStock);
    if (!r.income) {
        if (access == IncomeAccess::Disabled) {
            withdraw(Module::Income);
        } else {
            Sp07->hide();
            Sp07T->hide();
            // Close the gap: everything right of the income button moves one place left.
            const std::pair<QToolButton *, int> moved[] = {
                {Sp09, kLeftSp09}, {Sp09T, kLeftSp09}, {Sp10, kLeftSp10}, {Sp11, kLeftSp11},
                {Sp13, kLeftSp13}};
            // Places come from the constants, not the current x, so a second call moves nothing
            // further. Sp09 goes from 507 to 426.
            for (const auto &[b, left] : moved) {
                // Sp13 exists only on a window that asked for it.
                if (b)
                    b->move(left - kButtonWidth, b->y());
            }
        }
    }
    if (!r.settings) withdraw(Module::Settings);
    if (!r.drugReference) withdraw(Module::DrugReference);
}
