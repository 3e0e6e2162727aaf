#include "platform/handler.h"

#include "platform/inputgate.h"
#include "platform/messages.h"

#include <exception>

namespace {

// The outage a window told last.
const char *const kToldOutage = "toldOutage";

void report(QWidget *owner, const QString &text, qint64 outage, bool writeGivenUp = false)
{
    // An outage is told once per window: every step the window tries
    // meanwhile meets the same outage, and a box after each OK would
    // keep the user from anything else. A window not shown tells none:
    // the user meets the outage in the window they use. A write given up
    // is told all the same: the user asked for it and must know it was
    // not made.
    if (outage != 0 && owner) {
        QWidget *window = owner->window();
        if (!window->isVisible())
            return;
        if (window->property(kToldOutage).toLongLong() == outage && !writeGivenUp)
            return;
        window->setProperty(kToldOutage, outage);
    }
    // The box that tells an outage met after a wait also tells what of the
    // input made meanwhile was not taken.
    QString shown = text;
    if (outage != 0 && platform::inputMayBeDropped() && !shown.contains(platform::kInputNotTakenMessage))
        shown += QLatin1Char(' ') + platform::kInputNotTakenMessage;
    if (shown.contains(platform::kInputNotTakenMessage))
        platform::inputDropTold();
    showErrorBox(shown, owner);
}

} // namespace

void reportError(QWidget *owner, const AppError &e, const QString &lead) noexcept
{
    try {
        report(owner, lead + e.message(), e.outage(), e.writeGivenUp());
    } catch (...) {
    }
}

void reportFailure(QWidget *owner, const QString &text, qint64 outage) noexcept
{
    try {
        report(owner, text, outage);
    } catch (...) {
    }
}

void reportDropped(QWidget *owner, const AppError &e, const QString &dropped) noexcept
{
    try {
        const qint64 outage = e.outage();
        QWidget *window = owner ? owner->window() : nullptr;
        if (outage == 0 || !window) {
            report(owner, e.message() + QLatin1Char(' ') + dropped, outage);
            return;
        }
        if (!window->isVisible())
            return;
        const char *const toldIn = "toldDropsOutage";
        const char *const toldTexts = "toldDrops";
        QStringList told;
        if (window->property(toldIn).toLongLong() == outage)
            told = window->property(toldTexts).toStringList();
        if (told.contains(dropped))
            return;
        told << dropped;
        window->setProperty(toldIn, outage);
        window->setProperty(toldTexts, told);
        // The outage's box says it when still to come; told before this value
        // was typed, it could not, and a box of its own does.
        if (window->property(kToldOutage).toLongLong() != outage)
            report(owner, e.message() + QLatin1Char(' ') + dropped, outage);
        else
            showErrorBox(dropped, owner);
    } catch (...) {
    }
}

void reportCurrentException(QWidget *owner) noexcept
{
    try {
        try {
            throw;
        } catch (const AppError &e) {
            reportError(owner, e);
            return;
        } catch (const std::exception &e) {
            // A library's own words are English: they go to the log.
            qWarning("unexpected failure: %s", e.what());
        } catch (...) {
            qWarning("unexpected failure");
        }
        report(owner, kUnexpectedErrorMessage, 0);
    } catch (...) {
        // Nothing more can be done without risking the event loop.
    }
}
