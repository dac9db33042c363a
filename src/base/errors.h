#pragma once
// Errors of the module and the single place an error raised inside a window's handler goes to.

#include <QString>
#include <QtGlobal>
#include <exception>
#include <functional>
#include <stdexcept>

class QObject;

namespace ctb {

// The module's ordinary error: its text is what the exception handler translates and shows.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message);
    QString message() const;
};

// Ends the current action without any message; the exception handler never sees it.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override;
};

// Raises the silent abort.
[[noreturn]] void Abort();

// The text of any error object, decoded as UTF-8.
QString messageOf(const std::exception& error);

// The application-wide exception handler: receives every error raised and not caught inside a
// handler of the module's windows. Until one is installed the standard error box shows the error.
using ExceptionHandler = std::function<void(QObject* sender, const std::exception& error)>;
void setExceptionHandler(ExceptionHandler handler);
void clearExceptionHandler();
bool hasExceptionHandler();

// Routes a caught error: a silent abort is swallowed, a std::exception goes to the installed handler
// (or the standard error box), anything else is shown by the standard error box. Never throws; an
// error raised by the handler itself is shown by the standard error box.
void handleException(QObject* sender, std::exception_ptr error) noexcept;

// How many errors handleException has routed to a handler or the error box so far (silent aborts not
// counted). Code that triggers other handlers (a focus change running exit checks, say) compares the
// count before and after to learn whether one of them failed.
quint64 handledErrorCount() noexcept;

// The standard error box (icon Critical, button OK) through the dialog service.
void showStandardErrorBox(const QString& message) noexcept;

} // namespace ctb
