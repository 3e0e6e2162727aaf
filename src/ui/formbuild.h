#pragma once
#include "db/querymodel.h"

#include <QFrame>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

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

inline QToolButton *makeToolButton(QWidget *parent, const char *name, const QString &caption,
                                   const QRect &geometry)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setGeometry(geometry);
    return b;
}

// The button that opens the shared printer set-up, as the windows place it.
inline QToolButton *makePrinterSetupButton(QWidget *parent, const char *name)
{
    return makeToolButton(parent, name, QStringLiteral("ตั้งค่าเครื่องพิมพ์"), QRect(8, 8, 140, 36));
}

// A named dataset of a window, on the connection the window was given.
inline db::Query *makeQuery(QObject *parent, db::Connection &conn, const char *name, const QString &sql)
{
    auto *q = new db::Query(conn, parent);
    q->setObjectName(QLatin1String(name));
    q->setSql(sql);
    return q;
}

// A named dataset of a window, on the program's connection.
inline db::Query *makeQuery(QObject *parent, const char *name, const QString &sql)
{
    return makeQuery(parent, db::Connection::main(), name, sql);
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
