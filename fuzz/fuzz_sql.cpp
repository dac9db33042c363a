// The SQL tokenizer and the Oracle-to-SQLite translator on any text: tokens always give the text back,
// and a text the translator cannot take is refused with ctb::Error, never a crash or another exception.
#include "base/errors.h"
#include "db/sqldialect.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString joined;
    for (const ctb::SqlToken& token : ctb::tokenizeSql(text))
        joined += token.text;
    if (joined != text)
        std::abort();
    ctb::SqlDialect::paramNamesOf(text);
    const ctb::SqliteDialect dialect; // a fresh one: the translation cache must not grow across inputs
    try {
        dialect.translate(text);
    } catch (const ctb::Error&) {
    }
    return 0;
}
