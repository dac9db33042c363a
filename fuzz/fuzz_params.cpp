// The connection parameter list the host writes: any text, read by the names the module asks for.
#include "db/database.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ctb::fuzz::Input in{data, size};
    const QString name = QString::fromUtf8(in.bytes(in.byte() % 16));
    const ctb::ParamList list = ctb::ParamList::fromText(in.rest());
    for (const QString& key : {name, QStringLiteral("LANGUAGE"), QStringLiteral("DEFAULT COMPANY"),
                               QStringLiteral("SERVER NAME"), QStringLiteral("PASSWORD")}) {
        list.contains(key);
        list.value(key);
        list.intValue(key, 1);
        list.floatValue(key, 0);
    }
    return 0;
}
