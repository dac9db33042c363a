#include "host/boundary.h"

#include <cstdio>
#include <string>

namespace ctb::host {

namespace {
std::string& lastError() {
    static std::string text;
    return text;
}
} // namespace

const char* lastErrorMessage() noexcept {
    return lastError().c_str();
}

void clearLastError() noexcept {
    lastError().clear();
}

void recordFailure(const char* exportName, std::exception_ptr error) noexcept {
    std::string text;
    try {
        std::rethrow_exception(error);
    } catch (const SilentAbort&) {
        // A silent abort ends an action inside a window; escaping an export it still means the call
        // did not do its work, so the host is told.
        text = "A chamada foi interrompida.";
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {
        text = "Erro desconhecido.";
    }
    if (text.empty())
        text = "Erro desconhecido.";
    try {
        lastError() = text;
    } catch (...) {
        // out of memory: the stderr line below still tells what happened
    }
    std::fprintf(stderr, "ctbreports: %s falhou: %s\n", exportName, text.c_str());
    std::fflush(stderr);
}

} // namespace ctb::host
