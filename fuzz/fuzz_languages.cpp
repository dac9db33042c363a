// The interface language files: the translation table a translated form carries and the translation
// file of Qt's standard texts. Any input is read or refused with ctb::Error, never a crash or another
// exception; a table that is read writes back to exactly the same bytes.
#include "base/errors.h"
#include "lang/localizer.h"
#include "lang/silang.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const ctb::lang::TranslationTable table = ctb::lang::readTable(bytes);
        if (ctb::lang::writeTable(table) != bytes)
            std::abort();
    } catch (const ctb::Error&) {
    }
    try {
        ctb::lang::parseLocalizerFile(bytes);
    } catch (const ctb::Error&) {
    }
    return 0;
}
