#pragma once
#include "common/error.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <type_traits>
#include <utility>

// Shows the standard error box for the exception being handled: AppError with
// its message, anything else with kUnexpectedErrorMessage (its own text goes
// to the log). Never throws. Call only inside a catch block.
inline const QString kUnexpectedErrorMessage = QStringLiteral("เกิดข้อผิดพลาดในโปรแกรม รายการนี้ไม่สำเร็จ");
void reportCurrentException(QWidget *owner) noexcept;
// The same box for a failure a window caught itself, `lead` before its text.
// Both follow one rule: a failure to reach the server is told once per
// outage in a window, and not at all by a window that is not shown (the
// user meets the outage in the window they use).
void reportError(QWidget *owner, const AppError &e, const QString &lead = QString()) noexcept;
// The same for a text a window words itself, for a failure of `outage`.
void reportFailure(QWidget *owner, const QString &text, qint64 outage) noexcept;
// A value the user typed that the failure `e` kept from being stored, and
// that the window has just put back to the stored one: `dropped` says so.
// It is told once, when it is dropped, even in an outage the window has
// told already: with the outage's box when that is still to come, else in
// a box of its own, once per outage for the same words.
void reportDropped(QWidget *owner, const AppError &e, const QString &dropped) noexcept;

// Runs a handler; a failure shows the standard error box and stops the
// handler there. No exception crosses the event loop. True when it completed.
template <typename F>
bool guarded(QWidget *owner, F &&fn) noexcept
{
    try {
        std::invoke(std::forward<F>(fn));
        return true;
    } catch (...) {
        reportCurrentException(owner);
        return false;
    }
}

namespace handler_detail {
// Calls `fn` with `args` when it takes them, else with none. A template of its
// own so that the call not taken is never compiled: written in guard()'s
// lambda, `fn()` does not depend on the lambda's arguments, and clang checks
// it as soon as guard() is made for a handler that takes arguments.
template <typename F, typename... Args>
void callTaking(F &fn, Args &&...args)
{
    if constexpr (std::is_invocable_v<F &, Args...>)
        std::invoke(fn, std::forward<Args>(args)...);
    else
        std::invoke(fn);
}
} // namespace handler_detail

// `fn` wrapped for connect(): the signal's arguments are passed on when `fn`
// takes them.
//   connect(button, &QPushButton::clicked, this, guard(this, [this] { save(); }));
template <typename F>
auto guard(QWidget *owner, F fn)
{
    return [owner = QPointer<QWidget>(owner), fn = std::move(fn)](auto &&...args) mutable {
        guarded(owner.data(), [&] { handler_detail::callTaking(fn, std::forward<decltype(args)>(args)...); });
    };
}
