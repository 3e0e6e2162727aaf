/*
 * Places a dialog centred over its owner window, or over the screen when there is none, keeps it
 * within the screen's available area, and brings it to the front.
 */
#include "platform/dialogs.h"

#include <QApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

void centreOnOwner(QWidget *dialog)
{
    if (!dialog)
        return;
    QWidget *owner = dialog->parentWidget() ? dialog->parentWidget()->window() : QApplication::activeWindow();
    // A hidden owner, or the dialog as its own owner, falls back to centring on the screen.
    if (owner == dialog || (owner && !owner->isVisible()))
        owner = nullptr;
    // The size it will show at, so the centre is where it stays.
    dialog->ensurePolished();
    if (dialog->layout()) {
        dialog->layout()->activate();
        dialog->resize(dialog->size().expandedTo(dialog->minimumSizeHint()));
    }
    QScreen *screen = owner ? owner->screen() : dialog->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QPoint centre = owner ? owner->geometry().center() : area.center();
    QPoint at = centre - QPoint(dialog->width() / 2, dialog->height() / 2);
    if (area.isValid()) {
        // qMax keeps the upper bound at or above the lower one, so a dialog larger than the area
        // is pinned to its top-left corner.
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - dialog->width())));
        at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() - dialog->height())));
    }
    dialog->move(at);
}

void showOverOwner(QWidget *dialog)
{
    if (!dialog)
        return;
    // A dialog that is already visible is not moved, so a position the user chose stays.
    if (!dialog->isVisible())
        centreOnOwner(dialog);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}
