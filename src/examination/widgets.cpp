/*
 * Small factories that create a child control on `on`, give it an object name and fixed geometry,
 * and hand it back, plus two helpers for memo text and the six vital-sign boxes. Parenting each
 * control to `on` makes the Qt parent own and delete it. The accessible name or hint is applied
 * only when non-empty, so the default arguments leave Qt's own behaviour untouched. makeGrid also
 * links the view to its query model through db::linkView.
 */
#include "examination/widgets.h"
#include "ui/memoedit.h"

#include "db/querymodel.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

namespace doctorwindow {

QLabel *makeLabel(QWidget *on, const char *name, const QString &text, const QRect &r)
{
    auto *l = new QLabel(text, on);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(r);
    return l;
}

QLineEdit *makeEdit(QWidget *on, const char *name, const QRect &r, const QString &accessible)
{
    auto *e = new QLineEdit(on);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(r);
    if (!accessible.isEmpty())
        e->setAccessibleName(accessible);
    return e;
}

QPushButton *makeButton(QWidget *on, const char *name, const QString &text, const QRect &r, const QString &hint)
{
    auto *b = new QPushButton(text, on);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(r);
    if (!hint.isEmpty()) {
        b->setToolTip(hint);
        b->setAccessibleName(hint);
    }
    return b;
}

QPlainTextEdit *makeMemo(QWidget *on, const char *name, const QRect &r, const QString &accessible)
{
    // Built as a MemoEdit but returned through its QPlainTextEdit base, so callers need no
    // MemoEdit header.
    auto *m = new MemoEdit(on);
    m->setObjectName(QLatin1String(name));
    m->setGeometry(r);
    if (!accessible.isEmpty())
        m->setAccessibleName(accessible);
    return m;
}

QTableView *makeGrid(QWidget *on, const char *name, db::QueryModel *model, const QRect &r)
{
    auto *g = new QTableView(on);
    g->setObjectName(QLatin1String(name));
    // A default QRect is empty, so leaving `r` out keeps the grid's geometry for a layout or a
    // later setGeometry.
    if (!r.isEmpty())
        g->setGeometry(r);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    // Also read-only, whole rows, one at a time.
    db::linkView(g, model);
    return g;
}

QString memoText(const QPlainTextEdit *m)
{
    QString t = m->toPlainText();
    // Each LF becomes CR LF, e.g. "a\nb" gives "a\r\nb".
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

void labelVitalBoxes(QLabel *const captions[6], QLabel *const units[6], QLineEdit *const boxes[6], bool eye)
{
    // All three arrays are read at indices 0 to 5, so each must hold six entries.
    for (int i = 0; i < 6; ++i) {
        captions[i]->setText(eye ? kEyeCaptions[i] : kVitalCaptions[i]);
        units[i]->setVisible(!eye);
        // In eye mode boxes 0–2 get the "OD " prefix and 3–5 get "OS ", so box 4's accessible name
        // reads "OS PH".
        boxes[i]->setAccessibleName(eye ? (i < 3 ? QStringLiteral("OD ") : QStringLiteral("OS ")) + kEyeCaptions[i]
                                        : kVitalCaptions[i]);
    }
}

} // namespace doctorwindow
