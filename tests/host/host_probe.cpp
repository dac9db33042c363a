// Small hosts run as child processes by host_module_test, for what cannot happen inside a test
// process that already has its QApplication:
//   dlclose  attaches the module, then unloads it without LibExit while the QApplication lives;
//   exit     attaches the module, then returns from main without LibExit or unloading;
//   noapp    a host without any application object: DBSync gives the module one, LibExit frees it;
//   coreapp  a host with a QCoreApplication only: DBSync is refused, the process goes on.
// Prints what happened on stdout; the module's own reports go to stderr.

#include "ctbreports.h"
#include "testdatabase.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <memory>

namespace {

struct Module {
    void* handle = nullptr;
    CtbDBSyncFn dbSync = nullptr;
    CtbLibExitFn libExit = nullptr;
    CtbLastErrorMessageFn lastError = nullptr;

    bool load() {
        handle = dlopen(CTB_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            std::fprintf(stderr, "%s\n", dlerror());
            return false;
        }
        dbSync = reinterpret_cast<CtbDBSyncFn>(dlsym(handle, "DBSync"));
        libExit = reinterpret_cast<CtbLibExitFn>(dlsym(handle, "LibExit"));
        lastError = reinterpret_cast<CtbLastErrorMessageFn>(dlsym(handle, "LastErrorMessage"));
        return dbSync && libExit && lastError;
    }
    // Prints the outcome of the last call as "<what>: ok" or "<what>: failed".
    bool report(const char* what) {
        const bool ok = *lastError() == '\0';
        std::printf("%s: %s\n", what, ok ? "ok" : "failed");
        std::fflush(stdout);
        return ok;
    }
};

} // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app;
    if (std::strcmp(mode, "coreapp") == 0)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else if (std::strcmp(mode, "noapp") != 0)
        app = std::make_unique<QApplication>(argc, argv);

    Module module;
    if (!module.load())
        return 3;
    {
        ctbtest::HostDatabase host;
        module.dbSync(0, reinterpret_cast<uintptr_t>(&host.db()), 0);
        module.report("DBSync");
        std::printf("application: %s\n", qobject_cast<QApplication*>(QCoreApplication::instance()) ? "widgets"
                                         : QCoreApplication::instance()                            ? "core"
                                                                                                   : "none");
        if (std::strcmp(mode, "dlclose") == 0) {
            dlclose(module.handle);
        } else if (std::strcmp(mode, "noapp") == 0 || std::strcmp(mode, "coreapp") == 0) {
            module.libExit();
            module.report("LibExit");
            std::printf("after LibExit: %s\n",
                        QCoreApplication::instance() ? "application" : "no application");
            dlclose(module.handle);
        }
    }
    app.reset();
    std::printf("survived\n");
    return 0;
}
