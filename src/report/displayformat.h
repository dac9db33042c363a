#pragma once
// Display formats of report fields: the picture language of number formats ("0", "#", ",", ".", ";"
// sections, literals) and date formats ("dd/mm/yyyy hh:nn"), with the separators of a locale.

#include <QLocale>
#include <QString>
#include <QVariant>

namespace ctb::report {

// Formats a number with a picture. Sections: positive;negative;zero. Without a negative section a
// negative value prints with a leading minus; with one, the absolute value goes through that section.
// Rounding is decimal, half away from zero, on the value's 15 significant digits.
QString formatNumber(double value, const QString& picture, const QLocale& locale);

// Converts a date/time picture of the report language (d, m, y, h, n for minutes, s) to Qt's.
QString toQtDateTimeFormat(const QString& picture);

// A field value as the report prints it: null prints empty; numbers through their picture (or plainly:
// up to 15 significant digits, no grouping); dates as "dd/mm/yyyy" unless a picture is given.
QString formatValue(const QVariant& value, const QString& picture, const QLocale& locale);

// True for a numeric value equal to zero (the "blank when zero" test).
bool isZeroNumber(const QVariant& value);

} // namespace ctb::report
