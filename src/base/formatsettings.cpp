/*
 * Converts dates to and from text with one module-wide short date pattern instead of the
 * workstation's locale. formatSettings() holds the pattern, and toQtDateFormat() turns it into
 * Qt's notation before each call. Conversions use the C locale, and StrToDate throws on text that
 * does not parse.
 */
#include "base/formatsettings.h"

#include "base/errors.h"

#include <QLocale>

namespace ctb {

// Only 'M' is lowered, so a locale pattern such as "M/d/yy" becomes "m/d/yy"; Qt's 'MM' becomes
// the module's 'mm'.
QString systemShortDateFormat() {
    QString pattern = QLocale::system().dateFormat(QLocale::ShortFormat);
    QString result;
    result.reserve(pattern.size());
    for (QChar c : pattern)
        result += c == QLatin1Char('M') ? QLatin1Char('m') : c;
    return result;
}

FormatSettings& formatSettings() {
    // This is built on the first call, and every later caller gets this same object, so a pattern
    // change made once is seen by all later conversions.
    static FormatSettings settings{systemShortDateFormat()};
    return settings;
}

// Month letters of either case become 'M', and 'D' and 'Y' are lowered; for example "dd/mm/yyyy"
// gives "dd/MM/yyyy" and "DD/MM/YYYY" gives "dd/MM/yyyy".
QString toQtDateFormat(const QString& pattern) {
    QString result;
    result.reserve(pattern.size());
    for (QChar c : pattern) {
        if (c == QLatin1Char('m') || c == QLatin1Char('M'))
            result += QLatin1Char('M');
        else if (c == QLatin1Char('D'))
            result += QLatin1Char('d');
        else if (c == QLatin1Char('Y'))
            result += QLatin1Char('y');
        else
            result += c;
    }
    return result;
}

QString DateToStr(const QDate& date) {
    if (!date.isValid())
        return {};
    // The C locale keeps month and day names (if a pattern ever uses them) independent of the workstation.
    return QLocale::c().toString(date, toQtDateFormat(formatSettings().shortDateFormat));
}

QString DateToStr(const QDateTime& dateTime) {
    return DateToStr(dateTime.date());
}

QDate StrToDate(const QString& text) {
    const QDate date = QLocale::c().toDate(text.trimmed(), toQtDateFormat(formatSettings().shortDateFormat));
    if (!date.isValid())
        throw Error(QStringLiteral("'%1' is not a valid date").arg(text));
    return date;
}

} // namespace ctb
