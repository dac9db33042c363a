// The library's exports and its load and unload hooks; everything else of the module stays hidden
// (see ctbreports.map).

#include "ctbreports.h"

#include "host/entrypoints.h"

#define CTB_EXPORT __attribute__((visibility("default")))

namespace {
// Version of the library, kept in the binary for anyone inspecting it (strings libctbreports.so).
[[gnu::used]] const char kVersionInfo[] = "ctbreports FileVersion=1.0.0.0 ProductVersion=0.0.0.0 Patch=1";
} // namespace

__attribute__((constructor)) static void ctbreportsLoad() {
    ctb::host::entry::Load();
}

__attribute__((destructor)) static void ctbreportsUnload() {
    ctb::host::entry::Unload();
}

extern "C" {

CTB_EXPORT void DBSync(uintptr_t ignored1, uintptr_t handle, uintptr_t ignored3) {
    ctb::host::entry::DBSync(ignored1, handle, ignored3);
}

CTB_EXPORT void Ex_F_RDemonstrativoResultadoExercicio(uintptr_t ignored, uintptr_t modal) {
    ctb::host::entry::Ex_F_RDemonstrativoResultadoExercicio(ignored, modal);
}

CTB_EXPORT void Ex_F_RBalancoPatrimonialFinanceiro(uintptr_t ignored, uintptr_t modal) {
    ctb::host::entry::Ex_F_RBalancoPatrimonialFinanceiro(ignored, modal);
}

CTB_EXPORT void LibExit(void) {
    ctb::host::entry::LibExit();
}

CTB_EXPORT const char* LastErrorMessage(void) {
    return ctb::host::entry::LastErrorMessage();
}

} // extern "C"
