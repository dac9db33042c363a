#pragma once
// The report module as the host sees it: the library loaded with QLibrary and its five exports.

#include <QLibrary>
#include <QString>

#include "ctbreports.h"

class QSqlDatabase;

namespace ctbhost {

class ModuleLibrary {
public:
    ModuleLibrary() = default;
    ~ModuleLibrary(); // LibExit (when still due) and unload
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;

    // Where the module is looked for: CTB_MODULE, then beside the program, then the build tree.
    static QString defaultPath();

    // Loads the library and resolves the exports; throws ctb::Error.
    void load(const QString& path);
    bool isLoaded() const { return m_library.isLoaded(); }
    QString fileName() const { return m_library.fileName(); }

    // Each call returns the module's reason when it failed, an empty text when it succeeded.
    QString dbSync(QSqlDatabase* database);
    QString incomeStatement(bool modal);
    QString balanceSheet(bool modal);
    QString libExit();
    // LibExit (when not yet called) and unload.
    void unload();

private:
    QString lastError() const;

    QLibrary m_library;
    CtbDBSyncFn m_dbSync = nullptr;
    CtbReportExportFn m_incomeStatement = nullptr;
    CtbReportExportFn m_balanceSheet = nullptr;
    CtbLibExitFn m_libExit = nullptr;
    CtbLastErrorMessageFn m_lastError = nullptr;
    bool m_exited = false;
};

} // namespace ctbhost
