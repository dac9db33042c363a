/*
 * Converts between Julian-day REALs and civil date-times and builds Oracle-style date functions on
 * that conversion. Every conversion goes through whole milliseconds since 1970-01-01: fromJulian
 * rounds to the second and splits the result into a CivilTime, and toJulian goes back the other
 * way. formatDate and parseDate both walk an upper-cased copy of the model and use matchElement
 * with kElements to find elements. parseDate also keeps a second cursor in the text and builds its
 * result in a CivilTime that starts from the current year and month. truncDate, addMonths, lastDay
 * and monthsBetween change or compare CivilTime fields and then convert back.
 */
#include "oradate.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <iterator>

namespace vorta::server {

namespace {

// Julian days begin at noon, so midnight of 1970-01-01 falls at the fraction .5.
constexpr double kUnixEpochJd = 2440587.5;
constexpr int64_t kMsPerDay = 86400000;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Counts the year from March, so January and February belong to the year before and the leap
    // day is the last day of a counted year.
    y -= m <= 2;
    // Picks the 400-year era by flooring, including for negative years: y = -1 gives (-400)/400 =
    // -1.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year counted from March 1: March 1 gives 0, and January 1 (mp = 10) gives
    // (1530+2)/5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Moves the origin from 0000-03-01 to 1970-01-01. For 1970-01-01: y = 1969, era 4, yoe 369,
    // doe 135080, and 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Inverse of daysFromCivil: z = 0 gives 1970-01-01, and z = -1 gives 1969-12-31.
void civilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Removes the leap days at the 4, 100 and 400-year steps, so the year of the era stays within
    // 0..399 even on the last day of a 400-year cycle.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // Turns the March-based year back into the calendar year for January and February.
    y = static_cast<int>(yy + (m <= 2));
}

int64_t toMs(double jd) {
    // Rounding to the nearest millisecond absorbs the binary error of a day fraction. jd 2440588.0
    // gives 43200000, which is 1970-01-01 12:00.
    return static_cast<int64_t>(std::llround((jd - kUnixEpochJd) * static_cast<double>(kMsPerDay)));
}

double fromMs(int64_t ms) {
    return kUnixEpochJd + static_cast<double>(ms) / static_cast<double>(kMsPerDay);
}

// Rounds towards negative infinity, so instants before 1970 land on the day before: floorDiv(-1,
// 86400) is -1, not 0.
int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

const char* const kMonths[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                               "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
const char* const kDays[] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};

std::string upper(std::string_view s) {
    std::string r;
    for (char c : s)
        r.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return r;
}

// The format elements, longest first so that a prefix never wins over a longer element.
const char* const kElements[] = {"SYYYY", "MONTH", "RRRR", "YYYY", "HH24", "HH12", "YEAR", "DDD", "MON",
                                 "DAY",   "YYY",   "FM",   "RR",   "YY",   "MM",   "DD",   "DY",  "HH",
                                 "MI",    "SS",    "AM",   "PM",   "RM",   "Q",    "Y",    "D",   "J"};

std::string matchElement(const std::string& up, size_t pos) {
    for (const char* e : kElements) {
        const std::string_view ev(e);
        if (up.compare(pos, ev.size(), ev) == 0)
            return std::string(ev);
    }
    return {};
}

// Zero-fills to the width unless FM is on, with the sign outside the zeros: pad(-5, 4, false) is
// "-0005" and pad(7, 2, true) is "7".
std::string pad(int v, int width, bool fm) {
    std::string s = std::to_string(v < 0 ? -v : v);
    if (!fm)
        while (static_cast<int>(s.size()) < width)
            s.insert(s.begin(), '0');
    return v < 0 ? "-" + s : s;
}

// 1970-01-01 was a Thursday (4). Adding 7 keeps the remainder non-negative: day -1 gives
// (-1+7+4)%7 = 3, a Wednesday.
int dayOfWeek(int64_t daysSinceEpoch) // 0 = Sunday
{
    return static_cast<int>(((daysSinceEpoch % 7) + 7 + 4) % 7);
}

} // namespace

CivilTime fromJulian(double jd) {
    const int64_t ms = toMs(jd);
    // Adding 500 before the floor division rounds to the nearest second, for example 1499 ms gives
    // 1 s and 1500 ms gives 2 s.
    const int64_t secs = floorDiv(ms + 500, 1000);
    const int64_t days = floorDiv(secs, 86400);
    const int64_t sod = secs - days * 86400;
    CivilTime t;
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(sod / 3600);
    t.minute = static_cast<int>((sod / 60) % 60);
    t.second = static_cast<int>(sod % 60);
    return t;
}

double toJulian(const CivilTime& t) {
    const int64_t days = daysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day));
    const int64_t secs = days * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
    return fromMs(secs * 1000);
}

int daysInMonth(int year, int month) {
    static const int kLen[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian leap rule: 2000 and 2024 give 29, while 1900 gives 28.
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    return kLen[(month - 1) % 12];
}

// Matching uses the upper-cased copy, but case, quoted text and punctuation are read from the
// model as written.
std::optional<std::string> formatDate(double jd, std::string_view fmtIn) {
    const CivilTime t = fromJulian(jd);
    const int64_t days = daysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day));
    const std::string up = upper(fmtIn);
    std::string out;
    bool fm = false;
    size_t i = 0;
    while (i < up.size()) {
        const char c = fmtIn[i];
        // Quoted text is copied without the quotes and keeps its case. A quote with no closing
        // quote makes the model invalid.
        if (c == '"') {
            const size_t end = fmtIn.find('"', i + 1);
            if (end == std::string_view::npos)
                return std::nullopt;
            out.append(fmtIn.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        // Blanks and punctuation are copied to the output unchanged.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            out.push_back(c);
            ++i;
            continue;
        }
        const std::string e = matchElement(up, i);
        if (e.empty())
            return std::nullopt;
        // Case of month and day names follows the case of the element's first two letters.
        const bool lowerAll = std::islower(static_cast<unsigned char>(fmtIn[i])) && e.size() > 1 &&
                              std::islower(static_cast<unsigned char>(fmtIn[i + 1]));
        const bool capital = std::isupper(static_cast<unsigned char>(fmtIn[i])) && e.size() > 1 &&
                             std::islower(static_cast<unsigned char>(fmtIn[i + 1]));
        auto name = [&](std::string s, size_t width) {
            if (lowerAll || capital)
                for (size_t k = capital ? 1 : 0; k < s.size(); ++k)
                    s[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[k])));
            if (!fm)
                while (s.size() < width)
                    s.push_back(' ');
            return s;
        };
        i += e.size();
        if (e == "FM") {
            // FM toggles the setting, so a second FM turns padding back on for the elements that
            // follow it.
            fm = !fm;
        } else if (e == "YYYY" || e == "RRRR" || e == "SYYYY") {
            out += pad(t.year, 4, fm);
        } else if (e == "YYY") {
            // Keeps the low digits of the year: 2024 gives "024" for YYY and "24" for YY.
            out += pad(t.year % 1000, 3, fm);
        } else if (e == "YY" || e == "RR") {
            out += pad(t.year % 100, 2, fm);
        } else if (e == "Y") {
            out += pad(t.year % 10, 1, fm);
        } else if (e == "MM") {
            out += pad(t.month, 2, fm);
        } else if (e == "MON") {
            out += name(std::string(kMonths[t.month - 1]).substr(0, 3), 3);
        } else if (e == "MONTH") {
            out += name(kMonths[t.month - 1], 9);
        } else if (e == "RM") {
            static const char* const kRoman[] = {"I",   "II",   "III", "IV", "V",  "VI",
                                                 "VII", "VIII", "IX",  "X",  "XI", "XII"};
            out += name(kRoman[t.month - 1], 4);
        } else if (e == "DD") {
            out += pad(t.day, 2, fm);
        } else if (e == "DDD") {
            // Day of the year counted from 1: February 1 gives "032".
            out += pad(static_cast<int>(days - daysFromCivil(t.year, 1, 1) + 1), 3, fm);
        } else if (e == "D") {
            out += std::to_string(dayOfWeek(days) + 1);
        } else if (e == "DY") {
            out += name(std::string(kDays[dayOfWeek(days)]).substr(0, 3), 3);
        } else if (e == "DAY") {
            out += name(kDays[dayOfWeek(days)], 9);
        } else if (e == "HH24") {
            out += pad(t.hour, 2, fm);
        } else if (e == "HH" || e == "HH12") {
            // Maps hour 0 to 12 and hour 13 to 1.
            const int h = t.hour % 12 == 0 ? 12 : t.hour % 12;
            out += pad(h, 2, fm);
        } else if (e == "MI") {
            out += pad(t.minute, 2, fm);
        } else if (e == "SS") {
            out += pad(t.second, 2, fm);
        } else if (e == "AM" || e == "PM") {
            // Prints the meridian of the time itself, whichever of AM or PM the model wrote.
            out += t.hour < 12 ? "AM" : "PM";
        } else if (e == "Q") {
            out += std::to_string((t.month - 1) / 3 + 1);
        } else if (e == "J") {
            // Julian day number of the date at noon: 1970-01-01 gives 2440588.
            out += std::to_string(days + 2440588);
        } else if (e == "YEAR") {
            return std::nullopt;
        }
    }
    return out;
}

namespace {

// The server's local clock, to the second.
CivilTime localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills local using the process's time zone.
    localtime_r(&now, &local);
    CivilTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec;
    return t;
}

// Elements read as up to two digits into one field, with the field's range and Oracle's error outside it.
struct TwoDigitField {
    const char* element;
    int low;
    int high;
    int CivilTime::*field;
    const char* error;
};

constexpr TwoDigitField kTwoDigitFields[] = {
    {"MM", 1, 12, &CivilTime::month, "ORA-01843: not a valid month"},
    {"DD", 1, 31, &CivilTime::day, "ORA-01847: day of month must be between 1 and last day of month"},
    {"HH24", 0, 23, &CivilTime::hour, "ORA-01850: hour must be between 0 and 23"},
    {"MI", 0, 59, &CivilTime::minute, "ORA-01851: minutes must be between 0 and 59"},
    {"SS", 0, 59, &CivilTime::second, "ORA-01852: seconds must be between 0 and 59"},
};

} // namespace

// Keeps two cursors, i in the model and p in the text. Literals and month names are compared on
// the upper-cased text, and digits are read from the original text.
std::optional<double> parseDate(std::string_view text, std::string_view fmtIn, std::string* error) {
    auto fail = [&](const char* msg) -> std::optional<double> {
        if (error)
            *error = msg;
        return std::nullopt;
    };
    // Year and month the model leaves out are the current ones.
    CivilTime t;
    // Day, hour, minute and second keep the CivilTime defaults of 1 and 0 when the model leaves
    // them out.
    const CivilTime now = localNow();
    t.year = now.year;
    t.month = now.month;
    bool pm = false, meridian = false;
    const std::string up = upper(fmtIn);
    const std::string utext = upper(text);
    size_t i = 0, p = 0;
    auto skipBlanks = [&] {
        while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p])))
            ++p;
    };
    // Skips blanks and then reads at most maxDigits digits. It returns false when no digit is
    // found: "7/" reads 7 and stops at the '/'.
    auto readInt = [&](int maxDigits, int& value) {
        skipBlanks();
        const size_t start = p;
        value = 0;
        while (p < text.size() && p - start < static_cast<size_t>(maxDigits) &&
               std::isdigit(static_cast<unsigned char>(text[p])))
            value = value * 10 + (text[p++] - '0');
        return p > start;
    };
    while (i < up.size()) {
        const char c = up[i];
        if (c == '"') {
            const size_t end = up.find('"', i + 1);
            if (end == std::string::npos)
                return fail("ORA-01821: date format not recognized");
            const size_t len = end - i - 1;
            // The quoted literal must appear at p, compared without regard to case.
            if (utext.compare(p, len, up, i + 1, len) != 0)
                return fail("ORA-01861: literal does not match format string");
            p += len;
            i = end + 1;
            continue;
        }
        // One punctuation character or blank in the model consumes blanks and at most one
        // non-alphanumeric character of the text, so "2024/01-05" matches "YYYY-MM-DD". If the
        // text has no separator there, nothing more is consumed.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            ++i;
            skipBlanks();
            if (p < text.size() && !std::isalnum(static_cast<unsigned char>(text[p])))
                ++p;
            continue;
        }
        const std::string e = matchElement(up, i);
        if (e.empty())
            return fail("ORA-01821: date format not recognized");
        i += e.size();
        int v = 0;
        const auto* field = std::find_if(std::begin(kTwoDigitFields), std::end(kTwoDigitFields),
                                         [&](const TwoDigitField& f) { return e == f.element; });
        if (field != std::end(kTwoDigitFields)) {
            if (!readInt(2, v) || v < field->low || v > field->high)
                return fail(field->error);
            t.*(field->field) = v;
        } else if (e == "FM") {
            continue;
        } else if (e == "YYYY" || e == "RRRR" || e == "SYYYY") {
            if (!readInt(4, v))
                return fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
            t.year = v;
        } else if (e == "YY" || e == "RR") {
            if (!readInt(4, v))
                return fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
            // Values of three or four digits are taken as the full year. YY takes the current
            // century. RR pivots at 50, so 49 gives 2049 and 50 gives 1950.
            const int century = now.year / 100 * 100;
            if (v >= 100)
                t.year = v;
            else if (e == "RR")
                t.year = v < 50 ? 2000 + v : 1900 + v;
            else
                t.year = century + v;
        } else if (e == "MON" || e == "MONTH") {
            skipBlanks();
            int found = 0;
            // For each month, the full name is tried before the three-letter abbreviation: "MARCH"
            // advances 5 characters and "MAR" advances 3.
            for (int m = 0; m < 12 && !found; ++m) {
                const std::string full = kMonths[m];
                if (utext.compare(p, full.size(), full) == 0) {
                    p += full.size();
                    found = m + 1;
                } else if (utext.compare(p, 3, full, 0, 3) == 0) {
                    p += 3;
                    found = m + 1;
                }
            }
            if (!found)
                return fail("ORA-01843: not a valid month");
            t.month = found;
        } else if (e == "HH" || e == "HH12") {
            if (!readInt(2, v) || v < 1 || v > 12)
                return fail("ORA-01849: hour must be between 1 and 12");
            // 12 is stored as 0, so 12 AM is midnight and 12 PM becomes 12 once the PM hours are
            // added.
            t.hour = v % 12;
        } else if (e == "AM" || e == "PM") {
            skipBlanks();
            meridian = true;
            if (utext.compare(p, 2, "PM") == 0)
                pm = true;
            else if (utext.compare(p, 2, "AM") != 0)
                return fail("ORA-01855: AM/A.M. or PM/P.M. required");
            p += 2;
        } else {
            return fail("ORA-01821: date format not recognized");
        }
    }
    // Trailing blanks are allowed, but any other text left over is an error.
    skipBlanks();
    if (p < text.size())
        return fail("ORA-01830: date format picture ends before converting entire input string");
    // PM is applied only after the whole model has been read, so the AM or PM element may come
    // before or after the hour.
    if (meridian && pm)
        t.hour += 12;
    // Parsed dates must have a year from 1 to 9999.
    if (t.year < 1 || t.year > 9999)
        return fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    // The day is checked only at the end because the month may come after it in the model, so "31"
    // with month 04 fails here.
    if (t.day > daysInMonth(t.year, t.month))
        return fail("ORA-01839: date not valid for month specified");
    return toJulian(t);
}

std::optional<double> truncDate(double jd, std::string_view fmtIn) {
    // The whole model is compared as a single element, so "FMDD" or "YYYY-MM" give nullopt.
    const std::string f = upper(fmtIn);
    CivilTime t = fromJulian(jd);
    if (f == "DD" || f == "DDD" || f == "J") {
        t.hour = t.minute = t.second = 0;
    } else if (f == "MM" || f == "MON" || f == "MONTH" || f == "RM") {
        t.hour = t.minute = t.second = 0;
        t.day = 1;
    } else if (f == "YYYY" || f == "YYY" || f == "YY" || f == "Y" || f == "YEAR" || f == "SYYYY" ||
               f == "RRRR" || f == "RR" || f == "SYEAR") {
        t.hour = t.minute = t.second = 0;
        t.day = 1;
        t.month = 1;
    } else if (f == "Q") {
        t.hour = t.minute = t.second = 0;
        t.day = 1;
        // Start month of the quarter: August (8) gives (7/3)*3+1 = 7, which is July.
        t.month = (t.month - 1) / 3 * 3 + 1;
    } else if (f == "HH" || f == "HH12" || f == "HH24") {
        t.minute = t.second = 0;
    } else if (f == "MI") {
        t.second = 0;
    } else {
        return std::nullopt;
    }
    return toJulian(t);
}

bool isValidJulian(double jd) {
    // -4712-01-01 00:00 and 10000-01-01 00:00 of the proleptic calendar used here.
    static const double kFirst = toJulian(CivilTime{-4712, 1, 1, 0, 0, 0});
    static const double kEnd = toJulian(CivilTime{10000, 1, 1, 0, 0, 0});
    return std::isfinite(jd) && jd >= kFirst && jd < kEnd;
}

double addMonths(double jd, int64_t months) {
    CivilTime t = fromJulian(jd);
    // A date on the last day of its month stays on the last day: 2023-02-28 plus one month gives
    // 2023-03-31.
    const bool wasLast = t.day == daysInMonth(t.year, t.month);
    // Any month count that leaves the range of dates ends up far outside it, never wrapped around.
    constexpr int64_t kLimit = 12 * 20000;
    // Limits the count to 20000 years either way, so the year arithmetic below stays within int.
    months = std::clamp<int64_t>(months, -kLimit, kLimit);
    // Counts months from year 0. For 2023-11 plus 3: 24276+10+3 = 24289, which floors to year 2024
    // with remainder 1, giving month 2.
    const int64_t total = int64_t{t.year} * 12 + (t.month - 1) + months;
    const int64_t year = floorDiv(total, 12);
    t.year = static_cast<int>(year);
    t.month = static_cast<int>(total - year * 12) + 1;
    const int len = daysInMonth(t.year, t.month);
    // Also clamps a day that does not exist in the target month: January 31 plus one month gives
    // February 28 or 29.
    if (wasLast || t.day > len)
        t.day = len;
    return toJulian(t);
}

double lastDay(double jd) {
    CivilTime t = fromJulian(jd);
    t.day = daysInMonth(t.year, t.month);
    return toJulian(t);
}

double monthsBetween(double a, double b) {
    const CivilTime x = fromJulian(a), y = fromJulian(b);
    const int whole = (x.year - y.year) * 12 + (x.month - y.month);
    const bool xLast = x.day == daysInMonth(x.year, x.month);
    const bool yLast = y.day == daysInMonth(y.year, y.month);
    // Same day of the month, or both dates on the last day of their months, gives whole months: 31
    // March against 28 February gives 1.
    if (x.day == y.day || (xLast && yLast))
        return whole;
    const double xs = x.day + (x.hour * 3600 + x.minute * 60 + x.second) / 86400.0;
    const double ys = y.day + (y.hour * 3600 + y.minute * 60 + y.second) / 86400.0;
    // The remainder counts days and time of day over a 31-day month: 15 March against 1 February
    // gives 1 + 14/31.
    return whole + (xs - ys) / 31.0;
}

double nowJulian() {
    // The local wall-clock time is stored as a civil time with no offset applied.
    return toJulian(localNow());
}

} // namespace vorta::server
