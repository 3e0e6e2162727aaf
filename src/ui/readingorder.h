#pragma once
#include <QList>
#include <QString>

class QWidget;

// How the controls of a window are reached by Tab and told to assistive
// technology, kept by one rule for every window and dialog:
// - Tab goes through the controls as the window reads: a laid-out area by
//   its rows and columns, a hand-placed area row by row (controls whose
//   middles share a line) and left to right, each panel or page whole
//   before the next. A scroll area holding a form is no stop of its own.
// - A control the user sets or reads (a box, also one that only shows, a
//   list, a drop-down) that has no accessible name, or only its code name,
//   takes the plain text of its caption: the label that names it as buddy,
//   the label before it in its row of the layout, or the label to its left
//   (beside its first line) or just above it; a list with none, the title of
//   its one column or of its tab page. A drop-down tells that caption as its
//   name and what it holds as its value; its typing part, where the focus
//   lands, tells the same caption.

// The controls of `window` that take Tab, in reading order.
QList<QWidget *> readingOrder(QWidget *window);

// The tab order of `window` set to its reading order, and its controls named.
void applyReadingOrder(QWidget *window);

// A caption as plain text: markup, the shortcut "&", the required-field "*"
// and a closing ":" taken off.
QString plainCaption(const QString &caption);

// Gives every control of `window` that the user sets and that has no name
// its caption; a name given with markup is made plain.
void nameControlsByCaptions(QWidget *window);

// Applies the rules to every window and dialog as it is shown, and has
// drop-downs tell assistive technology their caption and value. Calling it
// again does nothing.
void installReadingOrder();
