/*
 * Gives a QTabBar an accessible interface whose name belongs to the strip itself, not to its open
 * tab. TabStripAccessible, made by tabStripAccessible, reports the bar's tabs as children 0 to
 * count-1, followed by the widget children Qt places on the bar. It creates one TabAccessible per
 * index on first request and registers it so the same one is returned later and deleted with the
 * strip. Each TabAccessible reads everything from the bar at call time through a guarded pointer,
 * so it turns invalid once the bar is gone or its index reaches the count. tabStripName tries the
 * given name, then the tab page or titled group holding the bar, then the captions of the visible
 * tabs, the last two prefixed by stripOf.
 */
#include "ui/tabstrip.h"

#include "ui/readingorder.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGroupBox>
#include <QHash>
#include <QKeySequence>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

namespace {

QString tabCaption(const QTabBar *bar, int index)
{
    // A name set for the tab itself wins; only without one is the shown tab text passed through
    // plainCaption.
    const QString given = bar->accessibleTabName(index);
    return given.isEmpty() ? plainCaption(bar->tabText(index)) : given;
}

// The name the window gave the strip, or the page control it belongs to.
QString givenName(const QTabBar *bar)
{
    if (const QString own = plainCaption(bar->accessibleName()); !own.isEmpty())
        return own;
    // Only when the bar is the page control's own bar, so a stray QTabBar child of a QTabWidget
    // does not borrow its name.
    if (auto *pages = qobject_cast<const QTabWidget *>(bar->parentWidget()); pages && pages->tabBar() == bar)
        return plainCaption(pages->accessibleName());
    return {};
}

// Where the strip stands: the tab page holding it, else its titled group.
QString standsOn(const QTabBar *bar)
{
    // Walks up from the bar to just below the window, so the nearest page or titled group wins. A
    // group with an empty title is passed over and the walk goes on upward.
    for (const QWidget *p = bar; p && !p->isWindow(); p = p->parentWidget()) {
        auto *stack = qobject_cast<const QStackedWidget *>(p->parentWidget());
        auto *pages = stack ? qobject_cast<const QTabWidget *>(stack->parentWidget()) : nullptr;
        // A page of a QTabWidget sits in its QStackedWidget; the const_cast is needed only because
        // indexOf takes a non-const widget.
        if (const int at = pages ? pages->indexOf(const_cast<QWidget *>(p)) : -1; at >= 0)
            return plainCaption(pages->tabText(at));
        if (auto *group = qobject_cast<const QGroupBox *>(p->parentWidget()); group && !group->title().isEmpty())
            return plainCaption(group->title());
    }
    return {};
}

// What the strip switches between: the captions of the tabs it shows.
QString tabsOf(const QTabBar *bar)
{
    QStringList tabs;
    // Hidden tabs are left out; with none visible the result is empty and stripOf gives "แถบ"
    // alone.
    for (int i = 0; i < bar->count(); ++i)
        if (bar->isTabVisible(i))
            tabs << tabCaption(bar, i);
    return tabs.join(QStringLiteral(", "));
}

// "แถบ" runs on into a Thai word, as Thai is written; another word is spaced.
QString stripOf(const QString &what)
{
    // Only the first character is tested against the Thai block U+0E00 to U+0E7F: "ยา" gives
    // "แถบยา", "Drugs" gives "แถบ Drugs", and an empty text gives "แถบ".
    const bool thai = !what.isEmpty() && what.front().unicode() >= 0x0E00 && what.front().unicode() <= 0x0E7F;
    return QStringLiteral("แถบ") + (thai || what.isEmpty() ? QString() : QStringLiteral(" ")) + what;
}

// A tab of the strip: told by its caption, selected while its page is open.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    TabAccessible(QTabBar *bar, int index) : m_bar(bar), m_index(index) {}

    int index() const { return m_index; }
    const QTabBar *bar() const { return m_bar; }

    // The QPointer turns null once the bar is destroyed, and removed tabs leave m_index at or past
    // count().
    bool isValid() const override { return m_bar && m_index < m_bar->count(); }
    // A tab has no QObject of its own; parent() reaches the bar instead.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        QAccessibleInterface *strip = parent();
        return strip ? strip->window() : nullptr;
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        // Starts from the strip's state, so a hidden or unfocusable strip makes its tabs so too,
        // then adds the tab's own flags.
        s = parent()->state();
        s.selectable = true;
        // As Qt's own: the open tab is the one the strip's focus is on.
        s.selected = s.focused = m_index == m_bar->currentIndex();
        if (!m_bar->isTabVisible(m_index))
            s.invisible = true;
        if (!m_bar->isTabEnabled(m_index))
            s.disabled = true;
        return s;
    }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = m_bar->tabRect(m_index);
        // tabRect is in bar coordinates; accessibility wants screen coordinates, so only the
        // corner is mapped and the size kept.
        return {m_bar->mapToGlobal(r.topLeft()), r.size()};
    }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name:
            return tabCaption(m_bar, m_index);
        case QAccessible::Accelerator:
            // The mnemonic comes from the '&' marker in the raw tab text, empty when there is
            // none.
            return QKeySequence::mnemonic(m_bar->tabText(m_index)).toString(QKeySequence::NativeText);
        case QAccessible::Description:
            return m_bar->tabToolTip(m_index);
        case QAccessible::Help:
            return m_bar->tabWhatsThis(m_index);
        default:
            return {};
        }
    }
    // Names come from the bar, so setting text is ignored.
    void setText(QAccessible::Text, const QString &) override {}
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_bar.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        // Pressing a disabled tab, or one whose bar is gone, does nothing; otherwise it opens the
        // tab's page.
        if (action == pressAction() && isValid() && m_bar->isTabEnabled(m_index))
            m_bar->setCurrentIndex(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<QTabBar> m_bar;
    int m_index;
};

// The strip: its tabs first, then what Qt places on it (the scroll buttons).
class TabStripAccessible : public QAccessibleWidget
{
public:
    explicit TabStripAccessible(QTabBar *bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    ~TabStripAccessible() override
    {
        // Each tab interface was registered in child(), so it is deleted by its id here and none
        // outlive the strip.
        for (QAccessible::Id id : std::as_const(m_tabs))
            QAccessible::deleteAccessibleInterface(id);
    }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? tabStripName(bar()) : QAccessibleWidget::text(t);
    }
    // Tabs are counted first, then the children QAccessibleWidget finds, such as the scroll
    // buttons.
    int childCount() const override { return bar()->count() + QAccessibleWidget::childCount(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0)
            return nullptr;
        // Past the tabs, indexes are shifted into the widget's own children: with 3 tabs, child 4
        // is widget child 1.
        if (index >= bar()->count())
            return QAccessibleWidget::child(index - bar()->count());
        // A value of 0 means not cached yet; reusing the id keeps one interface per index, so
        // repeated queries return the same object.
        if (const QAccessible::Id id = m_tabs.value(index))
            return QAccessible::accessibleInterface(id);
        auto *tab = new TabAccessible(bar(), index);
        m_tabs.insert(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        if (auto *tab = dynamic_cast<const TabAccessible *>(child))
            return tab->bar() == bar() ? tab->index() : -1;
        const int other = QAccessibleWidget::indexOfChild(child);
        // Widget children are shifted past the tabs, mirroring child().
        return other < 0 ? -1 : bar()->count() + other;
    }
    QAccessibleInterface *focusChild() const override
    {
        // currentIndex is -1 when the bar has no tabs, and then there is no focus child.
        return bar()->currentIndex() >= 0 ? child(bar()->currentIndex()) : nullptr;
    }

private:
    QTabBar *bar() const { return static_cast<QTabBar *>(widget()); }

    // Mutable because the const child() fills it lazily; keyed by tab index.
    mutable QHash<int, QAccessible::Id> m_tabs;
};

} // namespace

QString tabStripName(const QTabBar *bar)
{
    if (QString given = givenName(bar); !given.isEmpty())
        return given;
    const QString place = standsOn(bar);
    if (place.isEmpty())
        return stripOf(tabsOf(bar));
    // A page holding one tab of its own name holds a strip told by that
    // name too: the inner strip then says what it switches between as well.
    const QString name = stripOf(place);
    // Compares against every QTabBar in the window to keep this strip's name from clashing with
    // another's.
    const QList<QTabBar *> strips = bar->window()->findChildren<QTabBar *>();
    const bool shared = std::any_of(strips.begin(), strips.end(), [&](const QTabBar *other) {
        return other != bar && other->window() == bar->window() && givenName(other).isEmpty()
               && standsOn(other).isEmpty() && stripOf(tabsOf(other)) == name;
    });
    // If the page caption is "ยา" and another strip elsewhere, with no name or place of its own,
    // shows the single tab "ยา", both would be "แถบยา"; this strip then becomes "แถบยา ก, ข",
    // naming its tabs ก and ข.
    return shared ? name + QLatin1Char(' ') + tabsOf(bar) : name;
}

QAccessibleInterface *tabStripAccessible(QTabBar *bar)
{
    // A new interface on each call, for the accessibility factory to hand to Qt.
    return new TabStripAccessible(bar);
}
