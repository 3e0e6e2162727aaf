#include "platform/handler.h"

#include "platform/messages.h"

#include <exception>

void reportCurrentException(QWidget *owner) noexcept
{
    try {
        QString text = kUnexpectedErrorMessage;
        try {
            throw;
        } catch (const AppError &e) {
            text = e.message();
        } catch (const std::exception &e) {
            // A library's own words are English: they go to the log.
            qWarning("unexpected failure: %s", e.what());
        } catch (...) {
            qWarning("unexpected failure");
        }
        showErrorBox(text, owner);
    } catch (...) {
        // Nothing more can be done without risking the event loop.
    }
}
