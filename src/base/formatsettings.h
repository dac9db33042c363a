#pragma once
// The module's default format settings: every conversion between dates and text inside the module goes
// through them, so the module writes and reads dates the same way whatever the workstation's locale.

#include <QDate>
#include <QDateTime>
#include <QString>

namespace ctb {

struct FormatSettings {
    // Short date pattern in the module's own notation: d, dd (day), m, mm (month), yy, yyyy (year);
    // every other character is taken literally. Starts as the workstation's short date format; the
    // module fixes it to "dd/mm/yyyy" when it loads.
    QString shortDateFormat;
};

// The module-wide settings object.
FormatSettings& formatSettings();

// The short date pattern of the workstation's locale, in the module's notation.
QString systemShortDateFormat();

// The pattern in Qt's notation (month letters upper-cased), for QDate::toString / fromString.
QString toQtDateFormat(const QString& pattern);

// A date as text with the module's short date format (an invalid date gives an empty text).
QString DateToStr(const QDate& date);
QString DateToStr(const QDateTime& dateTime);

// A text in the module's short date format as a date; throws ctb::Error naming the text when it is
// not a valid date in that format.
QDate StrToDate(const QString& text);

} // namespace ctb
