// Oracle DATE semantics on Julian day numbers (REAL, midnight at fraction .5, time of day as fraction).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorta::server {

struct CivilTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

CivilTime fromJulian(double jd); // rounded to the second
double toJulian(const CivilTime& t);
int daysInMonth(int year, int month);

// to_char(date, fmt). Elements (case-insensitive): YYYY, YYY, YY, Y, RRRR, RR, MM, MON, MONTH, DD, DDD,
// DY, DAY, D, HH, HH12, HH24, MI, SS, AM, PM, Q, FM; punctuation, blanks and "quoted text" are copied.
// nullopt when the model holds an unknown element.
std::optional<std::string> formatDate(double jd, std::string_view fmt);

// to_date(text, fmt) with the elements above that carry a value (YYYY, YY, RRRR, RR, MM, MON, MONTH,
// DD, HH, HH12, HH24, MI, SS, AM, PM). Digits may be fewer than the element's width; any punctuation in
// the text matches any punctuation of the model. Missing year and month default to the current ones,
// as Oracle does; the day defaults to 1. On failure returns nullopt and an Oracle-style message.
std::optional<double> parseDate(std::string_view text, std::string_view fmt, std::string* error);

// trunc(date, fmt): fmt one of DD/DDD/J (day), MM/MON/MONTH/RM (month), YYYY/YYY/YY/Y/YEAR/SYYYY/RRRR/RR
// (year), Q (quarter), HH/HH12/HH24 (hour), MI (minute). nullopt for another model.
std::optional<double> truncDate(double jd, std::string_view fmt);

// Oracle's range of dates: 1 January 4712 BC up to the last second of 31 December 9999. Every date a
// routine reads or returns lies inside it; kDateRangeError is the error of one outside.
bool isValidJulian(double jd);
inline constexpr const char* kDateRangeError =
    "ORA-01841: (full) year must be between -4713 and +9999, and not be 0";

// The caller keeps jd valid; the result may fall outside the range (check it with isValidJulian).
double addMonths(double jd, int64_t months);
double lastDay(double jd);
double monthsBetween(double a, double b);

// The workstation-independent server clock: local time of this process, as a Julian day.
double nowJulian();

} // namespace vorta::server
