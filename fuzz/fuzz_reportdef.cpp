// Report definitions: any JSON text either becomes a definition or is refused with ctb::Error.
#include "base/errors.h"
#include "report/definition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray json(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const auto definition = ctb::report::ReportDefinition::fromJson(json);
        for (ctb::report::Band* band : definition->bands())
            definition->findElement(band->name);
    } catch (const ctb::Error&) {
    }
    return 0;
}
