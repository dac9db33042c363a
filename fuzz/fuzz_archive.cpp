// The report archive reader: any file either loads as a page model or is refused with ctb::Error.
#include "base/errors.h"
#include "report/pagemodel.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        const ctb::report::PageModel model = ctb::report::PageModel::load(buffer);
        // What was loaded saves again.
        QByteArray again;
        QBuffer out(&again);
        out.open(QIODevice::WriteOnly);
        model.save(out);
    } catch (const ctb::Error&) {
    }
    return 0;
}
