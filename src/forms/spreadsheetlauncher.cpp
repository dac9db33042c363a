/*
 * Selects the launcher through a global override, or else a function-static desktop instance. The
 * default-application path needs both xdg tools. It runs the MIME query beside the event loop, and
 * only when the query printed an application name does it open the file with xdg-open, detached.
 * `done` runs at most once: queued through reportLater when a tool is missing, or through `finish`
 * once the query process ends. The office-suite path starts the first of libreoffice or soffice
 * found on the PATH.
 */
#include "forms/spreadsheetlauncher.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

#include <memory>

namespace ctb {

SpreadsheetLauncher::~SpreadsheetLauncher() = default;

namespace {
SpreadsheetLauncher* g_launcher = nullptr;

// Calls `done` once, later, from the event loop.
void reportLater(std::function<void(bool)> done, bool started) {
    // Queued, so `done` never runs inside the caller's own call, the same as on the asynchronous
    // path.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [done = std::move(done), started] { done(started); },
        Qt::QueuedConnection);
}
} // namespace

SpreadsheetLauncher& spreadsheetLauncher() {
    static DesktopSpreadsheetLauncher desktop;
    // The desktop launcher is built on the first call; an installed launcher takes precedence over
    // it.
    return g_launcher ? *g_launcher : desktop;
}

void setSpreadsheetLauncher(SpreadsheetLauncher* launcher) {
    g_launcher = launcher;
}

void DesktopSpreadsheetLauncher::openWithDefaultApplication(const QString& file,
                                                            std::function<void(bool)> done) {
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (query.isEmpty() || opener.isEmpty()) {
        reportLater(std::move(done), false);
        return;
    }
    // The type is taken from the file name alone, so "a.xlsx" yields the spreadsheet type whatever
    // the file contains.
    const QString mimeType = QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension).name();
    const QString path = QFileInfo(file).absoluteFilePath();
    // The look-up runs beside the event loop; the process object belongs to the application, so it
    // outlives a form that closes in the meantime.
    auto* lookup = new QProcess(QCoreApplication::instance());
    // Shared among the handlers' copies of `finish`. The callback is moved out and nulled before
    // it is called, so a second call does nothing.
    auto once = std::make_shared<std::function<void(bool)>>(std::move(done));
    const auto finish = [lookup, once](bool started) {
        if (*once) {
            auto callback = std::move(*once);
            *once = nullptr;
            callback(started);
        }
        lookup->deleteLater();
    };
    QObject::connect(lookup, &QProcess::errorOccurred, lookup, [finish](QProcess::ProcessError error) {
        // Only FailedToStart is handled here, because a process that fails to start emits no
        // finished signal. A process that started always ends through the finished handler.
        if (error == QProcess::FailedToStart)
            finish(false);
    });
    QObject::connect(lookup, &QProcess::finished, lookup,
                     [lookup, finish, opener, path](int exitCode, QProcess::ExitStatus status) {
                         const QByteArray application = lookup->readAllStandardOutput().trimmed();
                         // Exit code 0 with an empty output means no application is associated
                         // with the type. In that case xdg-open is not run and the result is
                         // false.
                         const bool known =
                             status == QProcess::NormalExit && exitCode == 0 && !application.isEmpty();
                         finish(known && QProcess::startDetached(opener, {path}));
                     });
    lookup->start(query, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
}

bool DesktopSpreadsheetLauncher::openWithOfficeSuite(const QString& file) {
    // The first program found is the only one tried. If it fails to start, the result is false
    // without trying the second name.
    for (const char* name : {"libreoffice", "soffice"}) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!program.isEmpty())
            return QProcess::startDetached(program, {QFileInfo(file).absoluteFilePath()});
    }
    return false;
}

} // namespace ctb
