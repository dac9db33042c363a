#pragma once
// The bodies of the library's exports, with the C boundary applied: none of them ever throws. The
// exported C functions of libctbreports.so forward here; programs that link the module statically (the
// tests) call these directly.

#include <cstdint>

namespace ctb::host::entry {

void Load() noexcept;
void Unload() noexcept;
void DBSync(std::uintptr_t ignored1, std::uintptr_t handle, std::uintptr_t ignored3) noexcept;
void Ex_F_RDemonstrativoResultadoExercicio(std::uintptr_t ignored, std::uintptr_t modal) noexcept;
void Ex_F_RBalancoPatrimonialFinanceiro(std::uintptr_t ignored, std::uintptr_t modal) noexcept;
void LibExit() noexcept;
const char* LastErrorMessage() noexcept;

// The modal flag is a Boolean of one byte: only the lowest byte of the machine word counts.
constexpr bool modalFlag(std::uintptr_t word) {
    return (word & 0xFFu) != 0;
}

} // namespace ctb::host::entry
