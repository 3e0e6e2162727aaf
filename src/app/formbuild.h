#pragma once
#include <QFrame>
#include <QTabWidget>

// Small helpers for building windows the way their layouts are given:
// named controls at fixed places.

inline QFrame *makePanel(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *p = new QFrame(parent);
    p->setObjectName(QLatin1String(name));
    p->setGeometry(geometry);
    return p;
}

inline QTabWidget *makePages(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *t = new QTabWidget(parent);
    t->setObjectName(QLatin1String(name));
    t->setGeometry(geometry);
    return t;
}

inline QWidget *addSheet(QTabWidget *pages, const char *name, const QString &caption)
{
    auto *w = new QWidget;
    w->setObjectName(QLatin1String(name));
    pages->addTab(w, caption);
    return w;
}

// The page control `pages` turned to `sheet`, when both are there.
inline void selectSheet(QTabWidget *pages, QWidget *sheet)
{
    if (pages && sheet && pages->indexOf(sheet) >= 0)
        pages->setCurrentWidget(sheet);
}
