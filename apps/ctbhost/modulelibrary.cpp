#include "modulelibrary.h"

#include "host/errors.h"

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
    if (QCoreApplication::instance()) {
        const QString beside =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libctbreports.so"));
        if (QFileInfo::exists(beside))
            return beside;
    }
    return QStringLiteral(CTB_MODULE_BUILD_PATH);
}

void ModuleLibrary::load(const QString& path) {
    m_library.setFileName(path);
    if (!m_library.load())
        throw ctb::Error(QStringLiteral("Cannot load the report module: %1").arg(m_library.errorString()));
    const auto resolve = [this](const char* name) {
        QFunctionPointer function = m_library.resolve(name);
        if (!function)
            throw ctb::Error(
                QStringLiteral("The report module lacks the export %1").arg(QLatin1String(name)));
        return function;
    };
    m_dbSync = reinterpret_cast<CtbDBSyncFn>(resolve("DBSync"));
    m_incomeStatement = reinterpret_cast<CtbReportExportFn>(resolve("Ex_F_RDemonstrativoResultadoExercicio"));
    m_balanceSheet = reinterpret_cast<CtbReportExportFn>(resolve("Ex_F_RBalancoPatrimonialFinanceiro"));
    m_libExit = reinterpret_cast<CtbLibExitFn>(resolve("LibExit"));
    m_lastError = reinterpret_cast<CtbLastErrorMessageFn>(resolve("LastErrorMessage"));
    m_exited = false;
}

QString ModuleLibrary::lastError() const {
    return QString::fromUtf8(m_lastError());
}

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
    if (!m_library.isLoaded())
        return;
    if (!m_exited)
        libExit();
    m_library.unload();
}

} // namespace ctbhost
