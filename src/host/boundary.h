#pragma once
// The C boundary of the module: no error ever unwinds into the host. An error that escapes an export is
// caught here, written to stderr and kept for the host to read through LastErrorMessage.

#include "base/errors.h"

#include <exception>

namespace ctb::host {

// The outcome of the most recent export call: empty when it succeeded, otherwise the reason it failed
// (UTF-8). The text stays valid until the next export call.
const char* lastErrorMessage() noexcept;

// Forgets the previous outcome (each export call starts with this).
void clearLastError() noexcept;

// Records the failure of `exportName` with the error held by `error`, and writes it to stderr.
void recordFailure(const char* exportName, std::exception_ptr error) noexcept;

// Runs the body of an export: clears the previous outcome and records any error the body raises.
// Returns true when the body completed.
template <class F> bool atBoundary(const char* exportName, F&& body) noexcept {
    clearLastError();
    try {
        body();
        return true;
    } catch (...) {
        recordFailure(exportName, std::current_exception());
        return false;
    }
}

} // namespace ctb::host
