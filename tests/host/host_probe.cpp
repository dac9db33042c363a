// A host that breaks the calling order: it loads the module, attaches it and then unloads it (or simply
// ends) without calling LibExit. Mode "dlclose" unloads while the QApplication lives; mode "exit" returns
// from main and leaves the unloading to the end of the process.

#include "ctbreports.h"
#include "testdatabase.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <dlfcn.h>

int main(int argc, char** argv) {
    const bool viaDlclose = argc > 1 && std::strcmp(argv[1], "dlclose") == 0;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    void* module = nullptr;
    {
        QApplication app(argc, argv);
        module = dlopen(CTB_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            std::fprintf(stderr, "%s\n", dlerror());
            return 3;
        }
        auto dbSync = reinterpret_cast<CtbDBSyncFn>(dlsym(module, "DBSync"));
        auto lastError = reinterpret_cast<CtbLastErrorMessageFn>(dlsym(module, "LastErrorMessage"));
        {
            ctbtest::HostDatabase host;
            dbSync(0, reinterpret_cast<uintptr_t>(&host.db()), 0);
            if (*lastError() != '\0') {
                std::fprintf(stderr, "DBSync: %s\n", lastError());
                return 4;
            }
            std::printf("attached\n");
            std::fflush(stdout);
            if (viaDlclose)
                dlclose(module);
        }
    }
    return 0;
}
