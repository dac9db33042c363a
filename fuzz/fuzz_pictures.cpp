// Display pictures: any number (NaN, infinities, subnormals included) through any number picture, any
// date through any date picture, in two locales.
#include "fuzzsupport.h"
#include "report/displayformat.h"

#include <QDateTime>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ctb::fuzz::Input in{data, size};
    const double value = in.raw<double>();
    const qint64 msecs = in.raw<qint64>() % (qint64(400000) * 365 * 86400000); // within Qt's range
    const bool english = in.byte() & 1;
    const QString picture = in.rest();
    const QLocale locale = english ? QLocale(QLocale::English, QLocale::UnitedStates)
                                   : QLocale(QLocale::Portuguese, QLocale::Brazil);
    ctb::report::formatNumber(value, picture, locale);
    ctb::report::formatValue(QVariant(value), picture, locale);
    ctb::report::formatValue(QVariant(picture), picture, locale);
    ctb::report::formatDateTime(QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC), picture, locale);
    return 0;
}
