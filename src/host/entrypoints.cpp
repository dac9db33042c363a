/*
 * Wraps each export body in atBoundary so that any error becomes LastErrorMessage text and a
 * stderr line instead of escaping. All the work goes to the single ModuleApplication instance.
 */
#include "host/entrypoints.h"

#include "host/boundary.h"
#include "host/moduleapp.h"

#include <QString>

namespace ctb::host::entry {

namespace {
ModuleApplication& app() {
    return ModuleApplication::instance();
}
} // namespace

void Load() noexcept {
    atBoundary("library load", [] { app().load(); });
}

void Unload() noexcept {
    // Not wrapped: unload is noexcept and writes its own messages to stderr, and it leaves the
    // previous outcome in place.
    app().unload();
}

void DBSync(std::uintptr_t, std::uintptr_t handle, std::uintptr_t) noexcept {
    atBoundary("DBSync", [handle] { app().dbSync(static_cast<quintptr>(handle)); });
}

// Only the lowest byte of modal counts, so 0x100 opens the form modeless.
void Ex_F_RDemonstrativoResultadoExercicio(std::uintptr_t, std::uintptr_t modal) noexcept {
    atBoundary("Ex_F_RDemonstrativoResultadoExercicio", [modal] {
        app().reportExport(QStringLiteral("TF_RDemonstrativoResultadoExercicio"), modalFlag(modal));
    });
}

void Ex_F_RBalancoPatrimonialFinanceiro(std::uintptr_t, std::uintptr_t modal) noexcept {
    atBoundary("Ex_F_RBalancoPatrimonialFinanceiro", [modal] {
        app().reportExport(QStringLiteral("TF_RBalancoPatrimonialFinanceiro"), modalFlag(modal));
    });
}

void LibExit() noexcept {
    atBoundary("LibExit", [] { app().libExit(); });
}

const char* LastErrorMessage() noexcept {
    return lastErrorMessage();
}

} // namespace ctb::host::entry
