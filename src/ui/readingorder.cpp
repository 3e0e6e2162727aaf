#include "ui/readingorder.h"

#include "ui/tabstrip.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStackedLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include <algorithm>

namespace {

// A control that Tab reaches as one stop, whatever it holds inside (a combo
// box's own edit, a list's viewport).
bool isInput(const QWidget *w)
{
    if (qobject_cast<const QScrollArea *>(w))
        return false;
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QLineEdit *>(w)
           || qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QTabBar *>(w)
           || qobject_cast<const QAbstractSlider *>(w);
}

bool takesTab(const QWidget *w)
{
    return (w->focusPolicy() & Qt::TabFocus) && !w->isWindow();
}

// Holds a control Tab reaches, itself or further in.
bool holdsStops(const QWidget *w)
{
    if (w->isWindow())
        return false;
    if (takesTab(w) || w->focusProxy())
        return true;
    if (isInput(w))
        return false;
    const auto children = w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    return std::any_of(children.begin(), children.end(), holdsStops);
}

// Splits `units` where a gap runs right across them: between rows (`down`)
// or between columns. One group when there is no such gap.
QList<QList<QWidget *>> cut(QList<QWidget *> units, bool down)
{
    const auto from = [down](QWidget *w) { return down ? w->y() : w->x(); };
    const auto to = [down](QWidget *w) { return down ? w->y() + w->height() : w->x() + w->width(); };
    std::stable_sort(units.begin(), units.end(), [&](QWidget *a, QWidget *b) { return from(a) < from(b); });
    QList<QList<QWidget *>> groups;
    int reach = 0;
    for (QWidget *w : units) {
        if (groups.isEmpty() || from(w) >= reach)
            groups.append(QList<QWidget *>());
        groups.last().append(w);
        reach = groups.last().size() == 1 ? to(w) : std::max(reach, to(w));
    }
    return groups;
}

// Shown, hand-placed siblings in reading order: split into bands by the gaps
// that run right across them, top to bottom; a band that no such gap splits
// gives its first column (a tall list with what stands under it) whole, and
// the rest is read the same way again; what no gap splits goes in rows
// (widgets whose tops lie above the middle of every widget of the row), each
// row left to right.
void orderShown(const QList<QWidget *> &units, QList<QWidget *> &out, bool down)
{
    if (units.size() <= 1) {
        out += units;
        return;
    }
    for (const bool across : {down, !down}) {
        const QList<QList<QWidget *>> groups = cut(units, across);
        if (groups.size() <= 1)
            continue;
        if (across) {
            for (const QList<QWidget *> &g : groups)
                orderShown(g, out, false);
        } else {
            // The first column whole, then the rest read by its rows again.
            orderShown(groups.first(), out, true);
            QList<QWidget *> rest;
            for (qsizetype i = 1; i < groups.size(); ++i)
                rest += groups[i];
            orderShown(rest, out, true);
        }
        return;
    }
    QList<QWidget *> sorted = units;
    std::stable_sort(sorted.begin(), sorted.end(), [](QWidget *a, QWidget *b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    QList<QList<QWidget *>> rows;
    int rowMiddle = 0;
    for (QWidget *w : sorted) {
        if (rows.isEmpty() || w->y() >= rowMiddle) {
            rows.append(QList<QWidget *>());
            rowMiddle = w->y() + w->height() / 2;
        }
        rowMiddle = std::min(rowMiddle, w->y() + w->height() / 2);
        rows.last().append(w);
    }
    for (QList<QWidget *> &row : rows) {
        std::stable_sort(row.begin(), row.end(), [](QWidget *a, QWidget *b) {
            return a->x() != b->x() ? a->x() < b->x() : a->y() < b->y();
        });
        out += row;
    }
}

// Hand-placed siblings in reading order. Only what is shown decides the
// order: a hidden pop-up or stand-in goes after the shown widget that stands
// at or before its place.
void sortByPlace(QList<QWidget *> &units)
{
    QList<QWidget *> shown, hidden;
    for (QWidget *w : units)
        (w->isHidden() ? hidden : shown).append(w);
    QList<QWidget *> out;
    orderShown(shown, out, true);
    for (QWidget *h : hidden) {
        qsizetype at = 0;
        for (qsizetype i = 0; i < out.size(); ++i) {
            QWidget *v = out[i];
            if (v->y() < h->y() || (v->y() == h->y() && v->x() <= h->x()))
                at = i + 1;
        }
        out.insert(at, h);
    }
    units = out;
}

// The widgets a layout holds, in its reading order.
void layoutWidgets(QLayout *layout, QList<QWidget *> &out)
{
    struct Cell
    {
        int row, column;
        QLayoutItem *item;
    };
    QList<Cell> cells;
    auto *grid = qobject_cast<QGridLayout *>(layout);
    auto *form = qobject_cast<QFormLayout *>(layout);
    auto *box = qobject_cast<QBoxLayout *>(layout);
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        int row = 0, column = i;
        if (grid) {
            int rs = 0, cs = 0;
            grid->getItemPosition(i, &row, &column, &rs, &cs);
        } else if (form) {
            QFormLayout::ItemRole role{};
            form->getItemPosition(i, &row, &role);
            column = role == QFormLayout::LabelRole ? 0 : 1;
        } else if (box && (box->direction() == QBoxLayout::BottomToTop || box->direction() == QBoxLayout::RightToLeft)) {
            column = -i;
        }
        cells.append({row, column, item});
    }
    std::stable_sort(cells.begin(), cells.end(), [](const Cell &a, const Cell &b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    for (const Cell &c : cells) {
        if (QWidget *w = c.item->widget())
            out.append(w);
        else if (QLayout *inner = c.item->layout())
            layoutWidgets(inner, out);
    }
}

void collect(QWidget *container, QList<QWidget *> &chain);

void collectUnit(QWidget *w, QList<QWidget *> &chain)
{
    if (w->isWindow())
        return;
    if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
        // The form it holds is reached; the area itself is no stop.
        if (scroll->widget()) {
            scroll->setFocusPolicy(Qt::NoFocus);
            collectUnit(scroll->widget(), chain);
        }
        return;
    }
    if (auto *pages = qobject_cast<QTabWidget *>(w)) {
        // The bar is the stop. The page set is none: ordered as one whole
        // with everything after the bar that lies within it, it took the
        // pages' controls along, so that a window ordered again lost its bar
        // from the round. Nor does it hand the focus on to its bar: Tab
        // would stop on it wherever it was left in the chain and go round
        // the pages from there.
        const Qt::FocusPolicy barPolicy = pages->tabBar()->focusPolicy();
        pages->setFocusProxy(nullptr);
        pages->setFocusPolicy(Qt::NoFocus);
        pages->tabBar()->setFocusPolicy(barPolicy);
        chain.append(pages->tabBar());
        // The arrow keys move between the tabs: the bar's scroll arrows are
        // no stops of their own.
        for (QAbstractButton *arrow : pages->tabBar()->findChildren<QAbstractButton *>())
            arrow->setFocusPolicy(Qt::NoFocus);
        for (int i = 0; i < pages->count(); ++i)
            collectUnit(pages->widget(i), chain);
        return;
    }
    if (w->focusProxy() && !qobject_cast<QGroupBox *>(w)) {
        chain.append(w);
        return;
    }
    if (takesTab(w))
        chain.append(w);
    if (!isInput(w))
        collect(w, chain);
}

void collect(QWidget *container, QList<QWidget *> &chain)
{
    QList<QWidget *> children;
    for (QWidget *c : container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (holdsStops(c))
            children.append(c);
    if (children.isEmpty())
        return;

    QList<QWidget *> ordered;
    if (auto *main = qobject_cast<QMainWindow *>(container)) {
        for (QWidget *w : {main->menuWidget(), main->centralWidget()})
            if (w && children.contains(w))
                ordered.append(w);
    } else if (container->layout() && !qobject_cast<QStackedLayout *>(container->layout())) {
        QList<QWidget *> laid;
        layoutWidgets(container->layout(), laid);
        for (QWidget *w : laid)
            if (children.contains(w) && !ordered.contains(w))
                ordered.append(w);
    } else if (auto *stack = qobject_cast<QStackedLayout *>(container->layout())) {
        for (int i = 0; i < stack->count(); ++i)
            if (QWidget *w = stack->widget(i); w && children.contains(w))
                ordered.append(w);
    }
    // What no layout places, by where it stands.
    QList<QWidget *> placed;
    for (QWidget *c : children)
        if (!ordered.contains(c))
            placed.append(c);
    sortByPlace(placed);
    ordered += placed;
    for (QWidget *w : ordered)
        collectUnit(w, chain);
}

// ------------------------------------------------------------ captions

// A button's text holds a word: two letters or digits at least ("x" and
// "+" are signs).
bool hasWords(const QString &text)
{
    return std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); }) >= 2;
}

bool isShowOnly(const QWidget *w)
{
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->isReadOnly();
    if (auto *m = qobject_cast<const QPlainTextEdit *>(w))
        return m->isReadOnly();
    if (auto *m = qobject_cast<const QTextEdit *>(w))
        return m->isReadOnly();
    return false;
}

bool isSetByUser(const QWidget *w)
{
    // A combo box's or a date box's own edit is named with its box.
    if (qobject_cast<const QComboBox *>(w->parentWidget()) || qobject_cast<const QAbstractSpinBox *>(w->parentWidget()))
        return false;
    // A button with a picture or signs only ("|<", "+") is told by its tip.
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return !hasWords(b->text());
    // Boxes that only show are read as much as those typed in, and a list
    // is read row by row: each tells its caption too.
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w)
           || qobject_cast<const QTextEdit *>(w) || qobject_cast<const QAbstractItemView *>(w)
           || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
           || qobject_cast<const QAbstractSlider *>(w);
}

QString labelText(const QWidget *w)
{
    auto *l = qobject_cast<const QLabel *>(w);
    if (!l || !l->pixmap().isNull())
        return {};
    // A "/" between the parts of a date names nothing.
    const QString t = plainCaption(l->text());
    return std::any_of(t.begin(), t.end(), [](QChar c) { return c.isLetterOrNumber(); }) ? t : QString();
}

// The layouts that hold `w`, innermost first, each with the index of the
// item that holds it.
bool holders(QLayout *layout, QWidget *w, QList<std::pair<QLayout *, int>> &path)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == w || (item->layout() && holders(item->layout(), w, path))) {
            path.append({layout, i});
            return true;
        }
    }
    return false;
}

// The caption before `item` in its layout: the form's label, the label in
// an earlier column of the grid row, or an earlier label of the row.
QString layoutCaption(QLayout *layout, int index)
{
    if (auto *form = qobject_cast<QFormLayout *>(layout)) {
        int row = 0;
        QFormLayout::ItemRole role{};
        form->getItemPosition(index, &row, &role);
        if (role == QFormLayout::FieldRole)
            if (QLayoutItem *l = form->itemAt(row, QFormLayout::LabelRole); l && l->widget())
                return labelText(l->widget());
        return {};
    }
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        int row = 0, column = 0, rs = 0, cs = 0;
        grid->getItemPosition(index, &row, &column, &rs, &cs);
        for (int c = column - 1; c >= 0; --c) {
            QLayoutItem *item = grid->itemAtPosition(row, c);
            if (item && item->widget())
                if (const QString t = labelText(item->widget()); !t.isEmpty())
                    return t;
        }
        // A caption over its box.
        if (row > 0)
            if (QLayoutItem *item = grid->itemAtPosition(row - 1, column); item && item->widget())
                return labelText(item->widget());
        return {};
    }
    if (auto *box = qobject_cast<QBoxLayout *>(layout);
        box && (box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::TopToBottom)) {
        for (int i = index - 1; i >= 0; --i) {
            QWidget *w = box->itemAt(i)->widget();
            if (!w)
                continue;
            const QString t = labelText(w);
            if (!t.isEmpty())
                return t;
            if (box->direction() == QBoxLayout::TopToBottom || !qobject_cast<QLabel *>(w))
                break;
        }
    }
    return {};
}

// The controls named after a label, by the label: a heading that carries a
// count changes, and their names change with it.
QHash<const QLabel *, QList<QPointer<QWidget>>> &namedAfter()
{
    static QHash<const QLabel *, QList<QPointer<QWidget>>> named;
    return named;
}

// The label of `window` whose plain text is `caption`.
QLabel *labelReading(QWidget *window, const QString &caption)
{
    for (QLabel *l : window->findChildren<QLabel *>())
        if (l->window() == window && labelText(l) == caption)
            return l;
    return nullptr;
}

// The names taken from `label` read what it reads now.
void followLabel(const QLabel *label)
{
    auto it = namedAfter().find(label);
    if (it == namedAfter().end())
        return;
    const QString now = labelText(label);
    const QString was = label->property("ui_namedAs").toString();
    if (now == was)
        return;
    const_cast<QLabel *>(label)->setProperty("ui_namedAs", now);
    for (const QPointer<QWidget> &w : std::as_const(*it))
        if (w && w->accessibleName() == was && !now.isEmpty()) {
            w->setAccessibleName(now);
            for (QLineEdit *e : w->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly))
                if (e->accessibleName() == was)
                    e->setAccessibleName(now);
        }
}

// The caption of `w` as its place shows it.
QString captionOf(QWidget *w, const QHash<const QWidget *, QLabel *> &buddies)
{
    QWidget *parent = w->parentWidget();
    if (!parent)
        return {};
    if (QLabel *l = buddies.value(w))
        if (const QString t = labelText(l); !t.isEmpty())
            return t;
    if (parent->layout()) {
        // The label before it in its row, else the caption of the row or
        // cell that holds the row it is in.
        QList<std::pair<QLayout *, int>> path;
        if (holders(parent->layout(), w, path)) {
            for (const auto &[layout, index] : path)
                if (QString t = layoutCaption(layout, index); !t.isEmpty())
                    return t;
        }
        if (!parent->isWindow() && !qobject_cast<QAbstractScrollArea *>(parent->parentWidget()))
            return captionOf(parent, buddies);
        return {};
    }
    // Hand-placed: the nearest label to the left on the same line, else the
    // nearest just above.
    const QRect r = w->geometry();
    QString best;
    int bestGap = 0;
    for (QLabel *l : parent->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        const QString t = labelText(l);
        if (t.isEmpty() || l->isHidden())
            continue;
        const QRect g = l->geometry();
        // Beside its middle, or beside the first line of a taller box.
        const bool beside = (g.top() <= r.center().y() && g.bottom() >= r.center().y())
                            || (std::abs(g.top() - r.top()) <= 6 && r.height() > g.height());
        if (g.right() <= r.left() + 4 && beside) {
            const int gap = r.left() - g.right();
            if (gap < 160 && (best.isEmpty() || gap < bestGap))
                best = t, bestGap = gap;
        }
    }
    if (!best.isEmpty())
        return best;
    for (QLabel *l : parent->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        const QString t = labelText(l);
        if (t.isEmpty() || l->isHidden())
            continue;
        const QRect g = l->geometry();
        if (g.bottom() <= r.top() + 4 && r.top() - g.bottom() < 30 && g.left() < r.right() && g.right() > r.left()) {
            const int gap = r.top() - g.bottom();
            if (best.isEmpty() || gap < bestGap)
                best = t, bestGap = gap;
        }
    }
    return best;
}

// The heading of the group a control stands in.
QString groupCaption(QWidget *w)
{
    for (QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (auto *g = qobject_cast<QGroupBox *>(p))
            return plainCaption(g->title());
    return {};
}

// The title of the tab page a control stands on; `outer` 1: of the page
// that holds that page's tabs, and so on.
QString pageCaptionAt(QWidget *w, int outer)
{
    for (QWidget *p = w; p && !p->isWindow(); p = p->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(p->parentWidget());
        auto *pages = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
        if (pages && pages->indexOf(p) >= 0 && outer-- == 0)
            return plainCaption(pages->tabText(pages->indexOf(p)));
    }
    return {};
}

QString pageCaption(QWidget *w)
{
    return pageCaptionAt(w, 0);
}

QString outerPageCaption(QWidget *w)
{
    return pageCaptionAt(w, 1);
}

// Shown where it stands: neither it nor what holds it is put away, but for
// the tab pages not in front.
bool shownInPlace(const QWidget *w)
{
    for (const QWidget *p = w; p && !p->isWindow(); p = p->parentWidget())
        if (p->isHidden() && !qobject_cast<const QStackedWidget *>(p->parentWidget()))
            return false;
    return true;
}

// A control the user reaches and hears by its name: what Tab stops at.
bool isNamedControl(const QWidget *w)
{
    if (!(w->focusPolicy() & Qt::TabFocus) || qobject_cast<const QTabWidget *>(w) || qobject_cast<const QTabBar *>(w)
        || qobject_cast<const QScrollArea *>(w) || qobject_cast<const QStackedWidget *>(w))
        return false;
    const QWidget *parent = w->parentWidget();
    return !(qobject_cast<const QComboBox *>(parent) || qobject_cast<const QAbstractSpinBox *>(parent));
}

QString toldName(QWidget *w)
{
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}

// The three boxes of a date on one line, parted by "/" labels.
bool isDate(const QList<QWidget *> &boxes)
{
    if (boxes.size() != 3)
        return false;
    QWidget *parent = boxes.first()->parentWidget();
    int slashes = 0;
    for (QLabel *l : parent->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (plainCaption(l->text()) == QLatin1String("/") && l->x() > boxes[0]->x() && l->x() < boxes[2]->x())
            ++slashes;
    // "วัน" begins "วันที่" (date) and "วันเกิด" (birthday) alike.
    const bool datedCaption = toldName(boxes.first()).contains(QStringLiteral("วัน"));
    return (slashes >= 2 || datedCaption) && std::all_of(boxes.begin(), boxes.end(), [&](QWidget *b) {
        return b->parentWidget() == parent && std::abs(b->y() - boxes[0]->y()) < b->height();
    });
}

// No two controls of `window` share a name: those that do are told apart by
// the group they stand in, else the tab page (or the page holding it), else
// the part of a date or their place in the row.
void keepNamesApart(QWidget *window)
{
    QHash<QString, QList<QWidget *>> byName;
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->window() == window && isNamedControl(w) && shownInPlace(w))
            if (const QString name = toldName(w); !name.isEmpty())
                byName[name].append(w);
    for (auto it = byName.begin(); it != byName.end(); ++it) {
        QList<QWidget *> &same = it.value();
        if (same.size() < 2)
            continue;
        const QString name = it.key();
        std::stable_sort(same.begin(), same.end(), [window](QWidget *a, QWidget *b) {
            const QPoint ca = a->mapTo(window, a->rect().center()), cb = b->mapTo(window, b->rect().center());
            return std::abs(ca.y() - cb.y()) < 10 ? ca.x() < cb.x() : ca.y() < cb.y();
        });
        QHash<QWidget *, QString> told;
        // The same page of two tab sets (the lab tab of today's visit and of
        // an earlier one) is told apart by the page that holds it.
        for (const auto &by : {groupCaption, pageCaption, outerPageCaption}) {
            QHash<QString, int> seen;
            for (QWidget *w : same)
                ++seen[by(w)];
            if (seen.size() < 2)
                continue;   // all in one group (or page): it tells none apart
            for (QWidget *w : same)
                if (const QString q = by(w); !q.isEmpty() && q != name && !told.value(w).contains(q))
                    told[w] = (told.value(w) + QLatin1Char(' ') + q).trimmed();
        }
        // What still shares a name: the parts of a date, else the places.
        QHash<QString, QList<QWidget *>> left;
        for (QWidget *w : same)
            left[told.value(w)].append(w);
        for (const QList<QWidget *> &part : std::as_const(left)) {
            if (part.size() < 2)
                continue;
            static const QString dateParts[] = {QStringLiteral("วัน"), QStringLiteral("เดือน"), QStringLiteral("ปี")};
            const bool date = isDate(part);
            for (qsizetype i = 0; i < part.size(); ++i)
                told[part[i]] = (told.value(part[i]) + QLatin1Char(' ')
                                 + (date ? dateParts[i] : QStringLiteral("ช่องที่ %1").arg(i + 1)))
                                    .trimmed();
        }
        for (QWidget *w : same)
            if (const QString q = told.value(w); !q.isEmpty())
                w->setAccessibleName(name + QLatin1Char(' ') + q);
    }
}

// What a drop-down tells assistive technology: its caption as its name and
// what it holds as its value, and the focus on its typing part when it has
// one. (Qt's own tells the value as the name on this platform.)
class DropDownAccessible : public QAccessibleWidget
{
public:
    explicit DropDownAccessible(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return box()->isEditable() && box()->lineEdit() ? box()->lineEdit()->text() : box()->currentText();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return box()->isEditable() ? 2 : 1; }
    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(box()->view()->parentWidget());
        if (index == 1 && box()->isEditable() && box()->lineEdit())
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        if (child->object() == box()->view()->parentWidget())
            return 0;
        if (box()->isEditable() && child->object() == box()->lineEdit())
            return 1;
        return -1;
    }
    QAccessibleInterface *focusChild() const override
    {
        if (box()->isEditable() && box()->lineEdit())
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }
    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        if (action == showMenuAction() || action == pressAction()) {
            if (box()->view()->isVisible())
                box()->hidePopup();
            else
                box()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    QComboBox *box() const { return static_cast<QComboBox *>(object()); }
};

// A window of the program's own made of a plain widget: told as a window
// (or, opened over another, a dialog) by its title, where Qt tells a bare
// area with no name.
class WindowAccessible : public QAccessibleWidget
{
public:
    WindowAccessible(QWidget *w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return widget()->windowTitle();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *dropDownFactory(const QString &, QObject *object)
{
    if (auto *box = qobject_cast<QComboBox *>(object))
        return new DropDownAccessible(box);
    if (auto *bar = qobject_cast<QTabBar *>(object))
        return tabStripAccessible(bar);
    if (auto *w = qobject_cast<QWidget *>(object); w && w->isWindow()
        && !QByteArray(w->metaObject()->className()).startsWith('Q')
        && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog) && !qobject_cast<QDialog *>(w)
        && !qobject_cast<QMainWindow *>(w))
        return new WindowAccessible(w, w->parentWidget() || w->windowType() == Qt::Dialog ? QAccessible::Dialog
                                                                                           : QAccessible::Window);
    return nullptr;
}

class ReadingOrderRule : public QObject
{
public:
    using QObject::QObject;

private:
    QList<QPointer<QWidget>> m_pending;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A heading drawn anew may read another count.
        if (event->type() == QEvent::Paint)
            if (auto *label = qobject_cast<QLabel *>(watched))
                followLabel(label);
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            // A panel shown in a window already read: its controls are kept
            // apart from the window's once what shows with it has shown.
            if (!w->isWindow() && !event->spontaneous() && w->window()->isVisible()
                && !QByteArray(w->window()->metaObject()->className()).startsWith('Q')) {
                QPointer<QWidget> window(w->window());
                if (!m_pending.contains(window)) {
                    m_pending.append(window);
                    QMetaObject::invokeMethod(this, [this, window] {
                        m_pending.removeAll(window);
                        if (window && window->isVisible())
                            keepNamesApart(window);
                    }, Qt::QueuedConnection);
                }
            }
            // Qt's own dialogs (message boxes, file and printer dialogs) keep
            // the order Qt gives them.
            if (w->isWindow() && !QByteArray(w->metaObject()->className()).startsWith('Q'))
                applyReadingOrder(w);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QString plainCaption(const QString &caption)
{
    QString t = Qt::mightBeRichText(caption) ? QTextDocumentFragment::fromHtml(caption).toPlainText() : caption;
    // "&&" is a shown "&"; a single one marks the shortcut letter.
    t.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QChar(1), QLatin1Char('&'));
    t = t.simplified();
    while (t.startsWith(QLatin1Char('*')))
        t = t.mid(1).trimmed();
    while (t.endsWith(QLatin1Char(':')))
        t.chop(1);
    return t.trimmed();
}

QList<QWidget *> readingOrder(QWidget *window)
{
    QList<QWidget *> chain;
    collect(window, chain);
    return chain;
}

void nameControlsByCaptions(QWidget *window)
{
    QHash<const QWidget *, QLabel *> buddies;
    for (QLabel *l : window->findChildren<QLabel *>())
        if (l->buddy())
            buddies.insert(l->buddy(), l);
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->window() != window)
            continue;
        // A code name ("DBGrid5") tells the user nothing: the caption
        // stands in its place.
        if (!w->objectName().isEmpty() && w->accessibleName() == w->objectName())
            w->setAccessibleName(QString());
        const QString name = w->accessibleName();
        if (!name.isEmpty()) {
            if (Qt::mightBeRichText(name))
                w->setAccessibleName(plainCaption(name));
            continue;
        }
        if (!isSetByUser(w))
            continue;
        // A button's tip says what it does; the label beside it names a box.
        const bool button = qobject_cast<QAbstractButton *>(w);
        QString caption = button ? plainCaption(w->toolTip()) : captionOf(w, buddies);
        if (caption.isEmpty())
            caption = button ? captionOf(w, buddies) : plainCaption(w->toolTip());
        if (caption.isEmpty())
            if (auto *e = qobject_cast<QLineEdit *>(w))
                caption = e->placeholderText();
        if (caption.isEmpty())
            caption = groupCaption(w);
        // A list, or a box that only shows, with nothing over it: the title
        // of its one column, else of the page it fills.
        auto *list = qobject_cast<QAbstractItemView *>(w);
        if (caption.isEmpty() && list && list->model() && list->model()->columnCount() == 1)
            caption = plainCaption(list->model()->headerData(0, Qt::Horizontal).toString());
        if (caption.isEmpty() && (list || isShowOnly(w)))
            caption = pageCaption(w);
        if (!caption.isEmpty()) {
            w->setAccessibleName(caption);
            // A caption with a count follows its heading.
            if (std::any_of(caption.begin(), caption.end(), [](QChar c) { return c.isDigit(); }))
                if (QLabel *heading = labelReading(window, caption)) {
                    heading->setProperty("ui_namedAs", caption);
                    if (!namedAfter().contains(heading))
                        QObject::connect(heading, &QObject::destroyed, [heading] { namedAfter().remove(heading); });
                    if (!namedAfter()[heading].contains(w))
                        namedAfter()[heading].append(w);
                }
        }
    }
    keepNamesApart(window);
    // The typing part of a drop-down or a date box, where the focus lands,
    // tells the caption of its box.
    for (QWidget *box : window->findChildren<QWidget *>()) {
        if (box->window() != window || box->accessibleName().isEmpty()
            || !(qobject_cast<QComboBox *>(box) || qobject_cast<QAbstractSpinBox *>(box)))
            continue;
        for (QLineEdit *e : box->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly))
            e->setAccessibleName(box->accessibleName());
    }
}

void applyReadingOrder(QWidget *window)
{
    const QList<QWidget *> chain = readingOrder(window);
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    nameControlsByCaptions(window);
}

void installReadingOrder()
{
    static QPointer<ReadingOrderRule> rule;
    if (rule || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    rule = new ReadingOrderRule(qApp);
    qApp->installEventFilter(rule);
    QAccessible::installFactory(dropDownFactory);
}
