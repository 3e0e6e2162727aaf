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

// `fn` wrapped for connect(): the signal's arguments are passed on when `fn`
// takes them.
//   connect(button, &QPushButton::clicked, this, guard(this, [this] { save(); }));
template <typename F>
auto guard(QWidget *owner, F fn)
{
    return [owner = QPointer<QWidget>(owner), fn = std::move(fn)](auto &&...args) mutable {
        guarded(owner.data(), [&] {
            if constexpr (std::is_invocable_v<F &, decltype(args)...>)
                std::invoke(fn, std::forward<decltype(args)>(args)...);
            else
                std::invoke(fn);
        });
    };
}
