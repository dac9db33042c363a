#pragma once
// The guarded binding: every handler of a module window runs through it, so no exception ever
// crosses Qt's event loop. Errors go to the installed exception handler; the silent abort is swallowed.

#include "base/errors.h"

#include <QObject>
#include <type_traits>
#include <utility>

namespace ctb {

// Calls `g` without the signal's arguments. A call that names them keeps the call dependent on them,
// so clang checks it only where it is used.
template <class G, class... Args> void callWithoutArguments(G& g, Args&&...) {
    g();
}

// Wraps a callable so that it never throws. The wrapper accepts the signal's arguments and passes
// them on when the callable takes them, otherwise calls it without arguments.
template <class F> auto guarded(QObject* sender, F&& f) {
    return [sender, fn = std::forward<F>(f)](auto&&... args) mutable {
        try {
            if constexpr (std::is_invocable_v<decltype(fn)&, decltype(args)...>)
                fn(std::forward<decltype(args)>(args)...);
            else
                callWithoutArguments(fn, args...);
        } catch (...) {
            handleException(sender, std::current_exception());
        }
    };
}

// Connects a signal to a handler through the guard; the context object ends the connection.
template <class Sender, class Signal, class F>
QMetaObject::Connection bind(Sender* sender, Signal signal, const QObject* context, F&& handler) {
    return QObject::connect(sender, signal, context, guarded(sender, std::forward<F>(handler)));
}

// Runs a callable once through the guard (for code reached from the event loop outside a signal).
template <class F> void runGuarded(QObject* sender, F&& f) {
    guarded(sender, std::forward<F>(f))();
}

} // namespace ctb
