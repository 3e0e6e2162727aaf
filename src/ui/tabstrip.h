#pragma once
#include <QString>

class QAccessibleInterface;
class QTabBar;

// What a tab strip tells assistive technology. Qt's own tells the caption of
// the open tab as the strip's name, so a listener hears the strip and the
// list named after that tab alike. Here the strip has a name of its own: the
// name given to it or to its page control, else "แถบ" and the caption of the
// tab page (or titled group) it stands on, else "แถบ" and the captions of the
// tabs it shows. Its tabs are its children as before, each told by its
// caption, selectable and selected while open, and opened by its press action.

QString tabStripName(const QTabBar *bar);

// The interface above for `bar`, for the accessibility factory.
QAccessibleInterface *tabStripAccessible(QTabBar *bar);
