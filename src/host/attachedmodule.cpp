/*
 * Loads the module and attaches it to a connection for the object's lifetime, finishing and
 * unloading it on destruction.
 */
#include "host/attachedmodule.h"

#include "base/errors.h"
#include "host/entrypoints.h"

#include <cstdint>

namespace ctb::host {

AttachedModule::AttachedModule(QSqlDatabase& db) {
    entry::Load();
    entry::DBSync(0, reinterpret_cast<std::uintptr_t>(&db), 0);
    const QString error = QString::fromUtf8(entry::LastErrorMessage());
    // A throwing constructor never reaches the destructor, so the module is finished and unloaded
    // here.
    if (!error.isEmpty()) {
        entry::LibExit();
        entry::Unload();
        throw Error(QStringLiteral("DBSync failed: %1").arg(error));
    }
}

AttachedModule::~AttachedModule() {
    entry::LibExit();
    entry::Unload();
}

} // namespace ctb::host
