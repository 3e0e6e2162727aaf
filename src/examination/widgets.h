#pragma once
#include "examination/doctorqueue.h"
#include "platform/handler.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QWidget;
namespace db { class QueryModel; }

// Building blocks of the doctor's window and its pages: named controls at
// fixed places, and its handlers.
namespace doctorwindow {

// Runs `fn` now as a handler of the doctor's window: guarded, so no exception
// reaches the event loop, and marked busy, so no polling tick runs inside it.
// True when it completed.
template <typename F>
bool runHandler(QWidget *owner, F &&fn) noexcept
{
    return guarded(owner, [&fn] {
        doctorqueue::BusyScope busy;
        std::invoke(fn);
    });
}

// `fn` wrapped the same way for connect().
template <typename F>
auto handler(QWidget *owner, F fn)
{
    return guard(owner, [fn = std::move(fn)]() mutable {
        doctorqueue::BusyScope busy;
        fn();
    });
}

// Runs `fn` marked busy: the handler scope of the drug pickers on the
// doctor's pages.
inline void runBusy(const std::function<void()> &fn)
{
    doctorqueue::BusyScope busy;
    fn();
}

QLabel *makeLabel(QWidget *on, const char *name, const QString &text, const QRect &r);
QLineEdit *makeEdit(QWidget *on, const char *name, const QRect &r, const QString &accessible = {});
// `hint` is the button's tooltip and accessible name.
QPushButton *makeButton(QWidget *on, const char *name, const QString &text, const QRect &r,
                        const QString &hint = {});
QPlainTextEdit *makeMemo(QWidget *on, const char *name, const QRect &r, const QString &accessible = {});
// A read-only grid over `model`, whole rows selected; placed at `r` unless it is empty.
QTableView *makeGrid(QWidget *on, const char *name, db::QueryModel *model, const QRect &r = {});

// The memo's text as a Windows memo holds it: line breaks as CR LF.
QString memoText(const QPlainTextEdit *m);

// The six vital-sign boxes of a visit, in their order.
inline const QStringList kVitalCaptions = {QStringLiteral("ส่วนสูง"), QStringLiteral("น้ำหนัก"),
                                           QStringLiteral("ชีพจร"),   QStringLiteral("การหายใจ"),
                                           QStringLiteral("อุณหภูมิ"), QStringLiteral("ความดัน")};
inline const QStringList kVitalUnits = {QStringLiteral("ซม."),       QStringLiteral("กก."),
                                        QStringLiteral("ครั้ง/นาที"), QStringLiteral("ครั้ง/นาที"),
                                        QStringLiteral("องศา"),      QStringLiteral("mmHg")};
// The eye doctor's use of the same boxes: OD, then OS.
inline const QStringList kEyeCaptions = {QStringLiteral("VA"), QStringLiteral("PH"), QStringLiteral("Tn"),
                                         QStringLiteral("VA"), QStringLiteral("PH"), QStringLiteral("Tn")};

// Captions, units and accessible names of the six boxes for vital signs, or
// for eye values (units hidden).
void labelVitalBoxes(QLabel *const captions[6], QLabel *const units[6], QLineEdit *const boxes[6], bool eye);

} // namespace doctorwindow
