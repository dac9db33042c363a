#pragma once
// Display formats of report fields: the picture language of number formats ("0", "#", ",", ".", ";"
// sections, literals) and date formats ("dd/mm/yyyy hh:nn"), with the separators of a locale.

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

namespace ctb::report {

// Formats a number with a picture. Sections: positive;negative;zero. Without a negative section a
// negative value prints with a leading minus; with one, the absolute value goes through that section.
// Rounding is decimal, half away from zero, on the decimal the value stands for (its 15 significant
// digits unless more are needed to tell the double). A section without digit placeholders prints only
// its text. A value that is not a number prints "NaN", an infinite one "∞" or "-∞".
QString formatNumber(double value, const QString& picture, const QLocale& locale);

// Converts a date/time picture of the report language (d, m, y, h, n for minutes, s; "mmm"/"mmmm" and
// "ddd"/"dddd" are month and day names) to Qt's. Any other character and quoted text print as written.
QString toQtDateTimeFormat(const QString& picture);

// A date/time through a picture, with the month and day names of `locale`.
QString formatDateTime(const QDateTime& value, const QString& picture, const QLocale& locale);

// A field value as the report prints it: null prints empty; numbers through their picture (or plainly:
// up to 15 significant digits, no grouping); dates as "dd/mm/yyyy" unless a picture is given.
QString formatValue(const QVariant& value, const QString& picture, const QLocale& locale);

// True for a numeric value equal to zero (the "blank when zero" test).
bool isZeroNumber(const QVariant& value);

} // namespace ctb::report
