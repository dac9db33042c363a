/*
 * Wraps the report module's shared library. load resolves all five exports or keeps none. Each
 * call wrapper invokes one export and then reads LastErrorMessage. m_exited lets unload, and so
 * the destructor, run LibExit only when it has not run since the last load. Calls other than load
 * and unload need a successful load first, because they use the resolved pointers without a check.
 */
#include "modulelibrary.h"

#include "base/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>

namespace ctbhost {

ModuleLibrary::~ModuleLibrary() {
    unload();
}

QString ModuleLibrary::defaultPath() {
    const QString fromEnvironment = qEnvironmentVariable("CTB_MODULE");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // applicationDirPath needs an application object, so without one the lookup goes straight to
    // the build-tree path.
    if (QCoreApplication::instance()) {
        const QString beside =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libctbreports.so"));
        if (QFileInfo::exists(beside))
            return beside;
    }
    return QStringLiteral(CTB_MODULE_BUILD_PATH);
}

void ModuleLibrary::load(const QString& path) {
    // Loading again first runs LibExit for the previous library, if still due, and unloads it.
    unload();
    m_library.setFileName(path);
    if (!m_library.load())
        throw ctb::Error(QStringLiteral("Cannot load the report module: %1").arg(m_library.errorString()));
    // Every export is resolved before any is kept: a library that lacks one is unloaded again and no
    // half-filled set of entry points is ever called (LibExit included).
    QString missing;
    // Only the first missing name is kept for the error, but every export is still looked up.
    const auto resolve = [&](const char* name) {
        QFunctionPointer function = m_library.resolve(name);
        if (!function && missing.isEmpty())
            missing = QLatin1String(name);
        return function;
    };
    const auto dbSync = reinterpret_cast<CtbDBSyncFn>(resolve("DBSync"));
    const auto incomeStatement =
        reinterpret_cast<CtbReportExportFn>(resolve("Ex_F_RDemonstrativoResultadoExercicio"));
    const auto balanceSheet =
        reinterpret_cast<CtbReportExportFn>(resolve("Ex_F_RBalancoPatrimonialFinanceiro"));
    const auto libExit = reinterpret_cast<CtbLibExitFn>(resolve("LibExit"));
    const auto lastError = reinterpret_cast<CtbLastErrorMessageFn>(resolve("LastErrorMessage"));
    if (!missing.isEmpty()) {
        const QString file = m_library.fileName();
        m_library.unload();
        throw ctb::Error(
            QStringLiteral("%1 is not the report module: it lacks the export %2").arg(file, missing));
    }
    m_dbSync = dbSync;
    m_incomeStatement = incomeStatement;
    m_balanceSheet = balanceSheet;
    m_libExit = libExit;
    m_lastError = lastError;
    // A fresh load owes LibExit again.
    m_exited = false;
}

QString ModuleLibrary::lastError() const {
    return QString::fromUtf8(m_lastError());
}

// The connection's address is passed as an integer; the other two arguments are zero.
QString ModuleLibrary::dbSync(QSqlDatabase* database) {
    m_dbSync(0, reinterpret_cast<uintptr_t>(database), 0);
    return lastError();
}

QString ModuleLibrary::incomeStatement(bool modal) {
    m_incomeStatement(0, modal ? 1 : 0);
    return lastError();
}

QString ModuleLibrary::balanceSheet(bool modal) {
    m_balanceSheet(0, modal ? 1 : 0);
    return lastError();
}

QString ModuleLibrary::libExit() {
    m_libExit();
    m_exited = true;
    return lastError();
}

void ModuleLibrary::unload() {
    // A null m_libExit means no load has succeeded since the last unload, because load sets it
    // only after all exports resolved.
    if (!m_library.isLoaded() || !m_libExit)
        return;
    if (!m_exited)
        libExit();
    m_library.unload();
    m_dbSync = nullptr;
    m_incomeStatement = nullptr;
    m_balanceSheet = nullptr;
    m_libExit = nullptr;
    m_lastError = nullptr;
}

} // namespace ctbhost
