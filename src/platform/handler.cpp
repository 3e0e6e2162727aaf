#include "platform/handler.h"

#include "platform/messages.h"

#include <exception>

void reportCurrentException(QWidget *owner) noexcept
{
    try {
        QString text;
        try {
            throw;
        } catch (const AppError &e) {
            text = e.message();
        } catch (const std::exception &e) {
            text = QString::fromLocal8Bit(e.what());
        } catch (...) {
        }
        showErrorBox(text, owner);
    } catch (...) {
        // Nothing more can be done without risking the event loop.
    }
}
