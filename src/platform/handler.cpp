#include "platform/handler.h"

#include "platform/messages.h"

#include <exception>

void reportCurrentException(QWidget *owner) noexcept
{
    try {
        QString text = kUnexpectedErrorMessage;
        qint64 outage = 0;
        try {
            throw;
        } catch (const AppError &e) {
            text = e.message();
            outage = e.outage();
        } catch (const std::exception &e) {
            // A library's own words are English: they go to the log.
            qWarning("unexpected failure: %s", e.what());
        } catch (...) {
            qWarning("unexpected failure");
        }
        // An outage is told once per window: every step the window tries
        // meanwhile meets the same outage, and a box after each OK would
        // keep the user from anything else.
        if (outage != 0 && owner) {
            QWidget *window = owner->window();
            const char *const told = "toldOutage";
            if (window->property(told).toLongLong() == outage)
                return;
            window->setProperty(told, outage);
        }
        showErrorBox(text, owner);
    } catch (...) {
        // Nothing more can be done without risking the event loop.
    }
}
