/*
 * Defines the module's error types and the single routing point for errors escaping window
 * handlers. handleException rethrows the captured exception to classify it: a SilentAbort is
 * dropped, any other std::exception is counted and goes to the installed handler or the standard
 * error box, and anything else is counted and shown as an unknown error. The handler lives in a
 * function-local std::function, and the error box goes through dialogs(), so a scripted dialog
 * service receives it.
 */
#include "base/errors.h"

#include "base/dialogservice.h"

#include <QCoreApplication>
#include <cstdio>

namespace ctb {

// toStdString encodes as UTF-8, and message() decodes the same bytes back.
Error::Error(const QString& message) : std::runtime_error(message.toStdString()) {}

QString Error::message() const {
    return QString::fromUtf8(what());
}

const char* SilentAbort::what() const noexcept {
    return "Operação interrompida";
}

void Abort() {
    throw SilentAbort();
}

QString messageOf(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

namespace {
// A plain counter read and written without synchronization.
quint64 g_handledErrors = 0;

ExceptionHandler& installedHandler() {
    static ExceptionHandler handler;
    return handler;
}
} // namespace

quint64 handledErrorCount() noexcept {
    return g_handledErrors;
}

void setExceptionHandler(ExceptionHandler handler) {
    installedHandler() = std::move(handler);
}

void clearExceptionHandler() {
    installedHandler() = nullptr;
}

bool hasExceptionHandler() {
    return static_cast<bool>(installedHandler());
}

void showStandardErrorBox(const QString& message) noexcept {
    try {
        QString text = message;
        // "Disco cheio" becomes "Disco cheio."; an empty message stays empty.
        if (!text.isEmpty() && !text.endsWith(QLatin1Char('.')))
            text += QLatin1Char('.');
        dialogs().message({nullptr, MsgIcon::Critical, QCoreApplication::applicationName(), text,
                           QMessageBox::Ok, QMessageBox::Ok});
    } catch (...) {
        // When showing the box throws, the message goes to stderr instead, keeping the function
        // noexcept.
        std::fprintf(stderr, "ctbreports: %s\n", message.toLocal8Bit().constData());
    }
}

void handleException(QObject* sender, std::exception_ptr error) noexcept {
    try {
        std::rethrow_exception(error);
    } catch (const SilentAbort&) {
        // ends the action with no message
    } catch (const std::exception& e) {
        ++g_handledErrors;
        ExceptionHandler handler = installedHandler(); // a copy: the handler may replace itself
        if (!handler) {
            showStandardErrorBox(messageOf(e));
            return;
        }
        // The error was counted before this call, so a handler that ends in SilentAbort still
        // counts as handled, and an error it raises is shown by the standard box.
        try {
            handler(sender, e);
        } catch (const SilentAbort&) {
        } catch (const std::exception& inner) {
            showStandardErrorBox(messageOf(inner));
        } catch (...) {
            showStandardErrorBox(QStringLiteral("Erro desconhecido"));
        }
    } catch (...) {
        ++g_handledErrors;
        showStandardErrorBox(QStringLiteral("Erro desconhecido"));
    }
}

} // namespace ctb
