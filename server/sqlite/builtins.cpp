// Oracle built-in functions with Oracle semantics, on Julian-day dates and decimal-exact money.
#include "decimal.h"
#include "oradate.h"
#include "session.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace vorta::server {

namespace {

bool isNumeric(sqlite3_value* v) {
    const int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

bool isDateValue(sqlite3_value* v) {
    return sqlite3_value_subtype(v) == kDateSubtype && isNumeric(v);
}

void resultDate(sqlite3_context* ctx, double jd) {
    if (!isValidJulian(jd)) {
        resultError(ctx, kDateRangeError);
        return;
    }
    sqlite3_result_double(ctx, jd);
    sqlite3_result_subtype(ctx, kDateSubtype);
}

void resultText(sqlite3_context* ctx, const std::string& s) {
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// A whole-number argument (a count, a position, decimal places) cut to [lo, hi] before it becomes an
// integer, so that no double is ever converted out of an integer's range.
int64_t wholeArg(sqlite3_value* v, int64_t lo, int64_t hi) {
    if (sqlite3_value_type(v) == SQLITE_INTEGER)
        return std::clamp<int64_t>(sqlite3_value_int64(v), lo, hi);
    const double d = std::trunc(sqlite3_value_double(v));
    if (std::isnan(d))
        return 0;
    return d <= static_cast<double>(lo) ? lo : d >= static_cast<double>(hi) ? hi : static_cast<int64_t>(d);
}

// A number argument: numeric values as they are, text converted as to_number does.
std::optional<double> numberArg(sqlite3_context* ctx, sqlite3_value* v) {
    if (isNumeric(v))
        return sqlite3_value_double(v);
    const auto n = parseNumber(textOf(v), sessionOf(ctx).decimalChar);
    return n;
}

void fnNvl(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_value(ctx, sqlite3_value_type(argv[0]) != SQLITE_NULL ? argv[0] : argv[1]);
}

// Oracle compares decode's expression with each search value; NULL matches NULL.
bool decodeMatches(sqlite3_value* a, sqlite3_value* b) {
    const int ta = sqlite3_value_type(a), tb = sqlite3_value_type(b);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL)
        return ta == tb;
    const bool na = ta == SQLITE_INTEGER || ta == SQLITE_FLOAT;
    const bool nb = tb == SQLITE_INTEGER || tb == SQLITE_FLOAT;
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER)
        return sqlite3_value_int64(a) == sqlite3_value_int64(b);
    if (na && nb)
        return sqlite3_value_double(a) == sqlite3_value_double(b);
    if (na || nb) {
        sqlite3_value* text = na ? b : a;
        const auto n = parseNumber(textOf(text), '.');
        return n && *n == sqlite3_value_double(na ? a : b);
    }
    const int la = sqlite3_value_bytes(a), lb = sqlite3_value_bytes(b);
    if (la != lb)
        return false;
    const void* pa =
        ta == SQLITE_BLOB ? sqlite3_value_blob(a) : static_cast<const void*>(sqlite3_value_text(a));
    const void* pb =
        tb == SQLITE_BLOB ? sqlite3_value_blob(b) : static_cast<const void*>(sqlite3_value_text(b));
    return la == 0 || std::memcmp(pa, pb, static_cast<size_t>(la)) == 0;
}

void fnDecode(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc < 3) {
        resultError(ctx, "ORA-00938: not enough arguments for function");
        return;
    }
    int i = 1;
    for (; i + 1 < argc; i += 2) {
        if (decodeMatches(argv[0], argv[i])) {
            sqlite3_result_value(ctx, argv[i + 1]);
            return;
        }
    }
    if (i < argc)
        sqlite3_result_value(ctx, argv[i]); // the default
    else
        sqlite3_result_null(ctx);
}

// ctb_decode_pick(x, s1, ..., sn): the position of the first search value that x matches as decode
// compares them, NULL when none does. The SQL translator writes decode as a CASE over it, so that only
// the chosen result is evaluated, as Oracle does.
void fnDecodePick(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc < 2) {
        resultError(ctx, "ORA-00938: not enough arguments for function");
        return;
    }
    for (int i = 1; i < argc; ++i) {
        if (decodeMatches(argv[0], argv[i])) {
            sqlite3_result_int(ctx, i);
            return;
        }
    }
    sqlite3_result_null(ctx);
}

void fnToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (resultNullOnNullArgument(ctx, argc, argv))
        return;
    sqlite3_value* v = argv[0];
    Session& s = sessionOf(ctx);
    if (argc == 1) {
        if (isDateValue(v)) {
            if (!isValidJulian(sqlite3_value_double(v)))
                resultError(ctx, kDateRangeError);
            else if (auto t = formatDate(sqlite3_value_double(v), s.dateFormat))
                resultText(ctx, *t);
            else
                resultError(ctx, "ORA-01821: date format not recognized");
        } else if (isNumeric(v)) {
            if (sqlite3_value_type(v) == SQLITE_INTEGER)
                resultText(ctx, std::to_string(sqlite3_value_int64(v)));
            else
                resultText(ctx, numberText(sqlite3_value_double(v)));
        } else {
            sqlite3_result_value(ctx, v);
        }
        return;
    }
    const std::string fmt = textOf(argv[1]);
    if (!isDateValue(v)) {
        if (const auto n = numberArg(ctx, v)) {
            if (auto t = formatNumber(*n, fmt, s.decimalChar, s.groupChar)) {
                resultText(ctx, *t);
                return;
            }
            if (!isNumeric(v)) {
                resultError(ctx, "ORA-01481: invalid number format model");
                return;
            }
        } else {
            resultError(ctx, "ORA-01722: invalid number");
            return;
        }
    }
    // A date (a Julian day number) with a date format model.
    if (!isValidJulian(sqlite3_value_double(v)))
        resultError(ctx, kDateRangeError);
    else if (auto t = formatDate(sqlite3_value_double(v), fmt))
        resultText(ctx, *t);
    else
        resultError(ctx, "ORA-01821: date format not recognized");
}

void fnToNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    if (sqlite3_value_type(v) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    if (isNumeric(v)) {
        sqlite3_result_value(ctx, v);
        return;
    }
    const std::string s = textOf(v);
    if (s.find_first_not_of(" \t") == std::string::npos) { // Oracle's empty string is NULL
        sqlite3_result_null(ctx);
        return;
    }
    if (const auto n = parseNumber(s, sessionOf(ctx).decimalChar))
        resultNumber(ctx, *n);
    else
        resultError(ctx, "ORA-01722: invalid number");
}

void fnToDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (resultNullOnNullArgument(ctx, argc, argv))
        return;
    sqlite3_value* v = argv[0];
    if (isNumeric(v)) { // already a date
        resultDate(ctx, sqlite3_value_double(v));
        return;
    }
    const std::string s = textOf(v);
    if (s.empty()) {
        sqlite3_result_null(ctx);
        return;
    }
    if (argc == 1) {
        if (const auto d = dateArgument(ctx, v))
            resultDate(ctx, *d);
        return;
    }
    std::string error;
    if (const auto d = parseDate(s, textOf(argv[1]), &error))
        resultDate(ctx, *d);
    else
        resultDateError(ctx, error);
}

// The numeric forms of round and trunc: an integer with places >= 0 stays as it is, any other number
// goes through `decimalFn` on its decimal value.
void roundNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv, double (*decimalFn)(double, int)) {
    sqlite3_value* v = argv[0];
    const auto n = numberArg(ctx, v);
    if (!n) {
        resultError(ctx, "ORA-01722: invalid number");
        return;
    }
    // Beyond 400 places either way a double's decimal value is kept whole or gone entirely.
    const int places = argc > 1 ? static_cast<int>(wholeArg(argv[1], -400, 400)) : 0;
    if (sqlite3_value_type(v) == SQLITE_INTEGER && places >= 0)
        sqlite3_result_int64(ctx, sqlite3_value_int64(v));
    else
        sqlite3_result_double(ctx, decimalFn(*n, places));
}

void fnTrunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (resultNullOnNullArgument(ctx, argc, argv))
        return;
    sqlite3_value* v = argv[0];
    const bool dateFormat = argc > 1 && sqlite3_value_type(argv[1]) == SQLITE_TEXT &&
                            !parseNumber(textOf(argv[1]), '.').has_value();
    if (dateFormat || (argc == 1 && isDateValue(v))) {
        const auto jd = dateArgument(ctx, v);
        if (!jd)
            return;
        const auto r = truncDate(*jd, dateFormat ? textOf(argv[1]) : std::string("DD"));
        if (r)
            resultDate(ctx, *r);
        else
            resultError(ctx, "ORA-01898: too many precision specifiers");
        return;
    }
    roundNumber(ctx, argc, argv, truncDecimal);
}

void fnRound(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (resultNullOnNullArgument(ctx, argc, argv))
        return;
    if (argc == 1 && isDateValue(argv[0])) { // round(date): the nearest midnight
        const double jd = sqlite3_value_double(argv[0]);
        if (isValidJulian(jd))
            resultDate(ctx, *truncDate(jd + 0.5, "DD"));
        else
            resultError(ctx, kDateRangeError);
        return;
    }
    roundNumber(ctx, argc, argv, roundDecimal);
}

template <typename F> void withDate(sqlite3_context* ctx, sqlite3_value* v, F f) {
    if (sqlite3_value_type(v) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    if (const auto jd = dateArgument(ctx, v))
        f(*jd);
}

void fnAddMonths(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const int64_t months = wholeArg(argv[1], -1000000, 1000000); // far beyond the range of dates
    withDate(ctx, argv[0], [&](double jd) { resultDate(ctx, addMonths(jd, months)); });
}

void fnLastDay(sqlite3_context* ctx, int, sqlite3_value** argv) {
    withDate(ctx, argv[0], [&](double jd) { resultDate(ctx, lastDay(jd)); });
}

void fnMonthsBetween(sqlite3_context* ctx, int, sqlite3_value** argv) {
    withDate(ctx, argv[0], [&](double a) {
        withDate(ctx, argv[1],
                 [&](double b) { sqlite3_result_double(ctx, normalizeDecimal(monthsBetween(a, b))); });
    });
}

void fnSysdate(sqlite3_context* ctx, int, sqlite3_value**) {
    resultDate(ctx, nowJulian());
}

void fnUser(sqlite3_context* ctx, int, sqlite3_value**) {
    const Session& s = sessionOf(ctx);
    if (s.user)
        resultText(ctx, *s.user);
    else
        sqlite3_result_null(ctx);
}

// replace(s, search[, with]): Oracle removes the search text when the replacement is NULL.
void fnReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const std::string s = textOf(argv[0]);
    const std::string from = textOf(argv[1]);
    const std::string to = argc > 2 ? textOf(argv[2]) : std::string();
    if (from.empty()) {
        resultText(ctx, s);
        return;
    }
    std::string out;
    size_t pos = 0;
    for (size_t hit; (hit = s.find(from, pos)) != std::string::npos; pos = hit + from.size())
        out.append(s, pos, hit - pos).append(to);
    out.append(s, pos, std::string::npos);
    if (out.empty())
        sqlite3_result_null(ctx); // Oracle's empty string is NULL
    else
        resultText(ctx, out);
}

// substr(s, position[, length]) counting characters; position 0 counts as 1, as in Oracle.
void fnSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (resultNullOnNullArgument(ctx, argc, argv))
        return;
    const std::string s = textOf(argv[0]);
    std::vector<size_t> starts; // byte offset of every character
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    const int64_t count = static_cast<int64_t>(starts.size());
    int64_t pos = wholeArg(argv[1], -count - 1, count + 1);
    if (pos == 0)
        pos = 1;
    if (pos < 0)
        pos = count + pos + 1;
    int64_t len = argc > 2 ? wholeArg(argv[2], -1, count) : count;
    if (pos < 1 || pos > count || len < 1) {
        sqlite3_result_null(ctx);
        return;
    }
    const int64_t last = std::min(count, pos - 1 + len);
    const size_t b = starts[static_cast<size_t>(pos - 1)];
    const size_t e = last >= count ? s.size() : starts[static_cast<size_t>(last)];
    resultText(ctx, s.substr(b, e - b));
}

// A value as Oracle's implicit conversion to text writes it: a real number as to_char does (".5").
std::string oracleText(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_FLOAT ? numberText(sqlite3_value_double(v)) : textOf(v);
}

// concat(a, b, ...): NULL arguments count as empty text; NULL only when every argument is.
void fnConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    std::string out;
    bool any = false;
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            continue;
        any = true;
        out += oracleText(argv[i]);
    }
    if (any && !out.empty())
        resultText(ctx, out);
    else
        sqlite3_result_null(ctx);
}

// The characters of a UTF-8 text. A byte that does not start a well-formed sequence stands for itself
// (as a value above the Unicode range), so malformed text still compares byte by byte.
std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        const size_t length = b < 0x80             ? 1
                              : (b & 0xE0) == 0xC0 ? 2
                              : (b & 0xF0) == 0xE0 ? 3
                              : (b & 0xF8) == 0xF0 ? 4
                                                   : 0;
        bool wellFormed = length > 0 && i + length <= s.size();
        char32_t c = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
        for (size_t k = 1; wellFormed && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(s[i + k]);
            wellFormed = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        if (wellFormed) {
            out.push_back(c);
            i += length;
        } else {
            out.push_back(0x110000 + b);
            ++i;
        }
    }
    return out;
}

// like(pattern, text[, escape]), behind SQLite's LIKE operator: Oracle's LIKE, which tells upper from
// lower case (SQLite's own folds ASCII letters). % matches any run of characters, _ exactly one
// character (not one byte); the escape character makes the next %, _ or escape character literal.
struct LikeItem {
    enum Kind { Literal, One, Any } kind;
    char32_t c;
};

bool likeMatches(const std::vector<LikeItem>& pattern, const std::u32string& text) {
    // Greedy scan that returns to the last % on a mismatch: at most length × length steps.
    size_t p = 0, t = 0, star = std::string::npos, starText = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p].kind == LikeItem::One ||
                                   (pattern[p].kind == LikeItem::Literal && pattern[p].c == text[t]))) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p].kind == LikeItem::Any) {
            star = p++;
            starText = t;
        } else if (star != std::string::npos) {
            p = star + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p].kind == LikeItem::Any)
        ++p;
    return p == pattern.size();
}

void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (resultNullOnNullArgument(ctx, argc, argv))
        return;
    std::optional<char32_t> escape;
    if (argc > 2) {
        const std::u32string e = decodeUtf8(textOf(argv[2]));
        if (e.size() != 1) {
            resultError(ctx, "ORA-01425: escape character must be character string of length 1");
            return;
        }
        escape = e[0];
    }
    const std::u32string source = decodeUtf8(oracleText(argv[0]));
    std::vector<LikeItem> pattern;
    pattern.reserve(source.size());
    for (size_t i = 0; i < source.size(); ++i) {
        const char32_t c = source[i];
        if (escape && c == *escape) {
            if (i + 1 == source.size() ||
                (source[i + 1] != U'%' && source[i + 1] != U'_' && source[i + 1] != *escape)) {
                resultError(ctx, "ORA-01424: missing or illegal character following the escape character");
                return;
            }
            pattern.push_back({LikeItem::Literal, source[++i]});
        } else if (c == U'%') {
            if (pattern.empty() || pattern.back().kind != LikeItem::Any)
                pattern.push_back({LikeItem::Any, c});
        } else {
            pattern.push_back({c == U'_' ? LikeItem::One : LikeItem::Literal, c});
        }
    }
    sqlite3_result_int(ctx, likeMatches(pattern, decodeUtf8(oracleText(argv[1]))) ? 1 : 0);
}

// upper(s) / lower(s) as Oracle's: letters of Latin-1 and Latin Extended-A change case too
// ('ação' <-> 'AÇÃO'); SQLite's own change only a to z.
char32_t caseMapped(char32_t c, bool toUpper) {
    if (toUpper) {
        if (c >= 'a' && c <= 'z')
            return c - 32;
        if ((c >= 0xE0 && c <= 0xFE && c != 0xF7))
            return c - 32;
        if (c == 0xFF)
            return 0x178;
    } else {
        if (c >= 'A' && c <= 'Z')
            return c + 32;
        if ((c >= 0xC0 && c <= 0xDE && c != 0xD7))
            return c + 32;
        if (c == 0x178)
            return 0xFF;
    }
    // Latin Extended-A: pairs of upper (even) and lower (odd) letters, shifted by one in 0139..0148
    // and 0179..017E; 0130, 0131, 0138, 0149 and 017F have no simple partner.
    const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F &&
        c != 0x178) {
        const bool isUpper = ((c & 1) == 0) != oddUpper;
        if (toUpper && !isUpper)
            return c - 1;
        if (!toUpper && isUpper)
            return c + 1;
    }
    return c;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void changeCase(sqlite3_context* ctx, sqlite3_value* v, bool toUpper) {
    if (sqlite3_value_type(v) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const std::string s = textOf(v);
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        // Only two-byte sequences can hold the letters mapped here; everything else is copied.
        if ((b & 0xE0) == 0xC0 && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) {
            const char32_t c =
                (char32_t(b & 0x1F) << 6) | char32_t(static_cast<unsigned char>(s[i + 1]) & 0x3F);
            appendUtf8(out, caseMapped(c, toUpper));
            i += 2;
        } else if (b < 0x80) {
            out.push_back(static_cast<char>(caseMapped(b, toUpper)));
            ++i;
        } else {
            out.push_back(s[i]);
            ++i;
        }
    }
    resultText(ctx, out);
}

void fnUpper(sqlite3_context* ctx, int, sqlite3_value** argv) {
    changeCase(ctx, argv[0], true);
}

void fnLower(sqlite3_context* ctx, int, sqlite3_value** argv) {
    changeCase(ctx, argv[0], false);
}

// sum(x), also as a window function: integers exactly, reals with Neumaier's compensated
// summation, the result on its 15-significant-digit decimal value. NULL when no value was summed.
// (Kept free of types wider than 8 bytes: SQLite's aggregate context is only 8-byte aligned.)
struct SumState {
    int64_t ints;
    int64_t overflow;
    double hi;
    double lo;
    int64_t values;
    int64_t reals;
};

void neumaierAdd(SumState& s, double x) {
    const double t = s.hi + x;
    if (std::fabs(s.hi) >= std::fabs(x))
        s.lo += (s.hi - t) + x;
    else
        s.lo += (x - t) + s.hi;
    s.hi = t;
}

// Takes one value into the sum (direction 1), or out of it again as a window frame moves on (-1).
void sumApply(sqlite3_context* ctx, sqlite3_value* v, int direction) {
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
    if (!s)
        return;
    switch (sqlite3_value_numeric_type(v)) {
    case SQLITE_INTEGER: {
        const int64_t x = sqlite3_value_int64(v);
        if (direction > 0 ? __builtin_add_overflow(s->ints, x, &s->ints)
                          : __builtin_sub_overflow(s->ints, x, &s->ints))
            s->overflow = 1;
        s->values += direction;
        break;
    }
    case SQLITE_FLOAT:
        neumaierAdd(*s, direction * sqlite3_value_double(v));
        s->values += direction;
        s->reals += direction;
        break;
    case SQLITE_NULL:
        break;
    default: // text that is not a number counts 0, as in SQLite
        s->values += direction;
        s->reals += direction;
        break;
    }
}

void sumStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sumApply(ctx, argv[0], 1);
}

void sumInverse(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sumApply(ctx, argv[0], -1);
}

void sumValue(sqlite3_context* ctx) {
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || s->values == 0) {
        sqlite3_result_null(ctx);
        return;
    }
    if (s->reals == 0) {
        if (s->overflow)
            resultError(ctx, "integer overflow");
        else
            sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(s->ints));
        return;
    }
    SumState t = *s;
    neumaierAdd(t, static_cast<double>(s->ints));
    sqlite3_result_double(ctx, normalizeDecimal(t.hi + t.lo));
}

struct Scalar {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    bool deterministic;
};

} // namespace

std::optional<double> dateFromValue(const Session& session, sqlite3_value* v, std::string* error) {
    std::optional<double> d;
    if (isNumeric(v)) {
        d = sqlite3_value_double(v);
    } else {
        const std::string s = textOf(v);
        d = parseDate(s, session.dateFormat, error);
        for (const char* f : {"YYYY-MM-DD HH24:MI:SS", "YYYY-MM-DD", "DD/MM/YYYY HH24:MI:SS"})
            if (!d)
                d = parseDate(s, f, nullptr);
        if (!d)
            return std::nullopt;
    }
    if (!isValidJulian(*d)) {
        if (error)
            *error = kDateRangeError;
        return std::nullopt;
    }
    return d;
}

int registerBuiltins(sqlite3* db, Session* session) {
    const Scalar scalars[] = {
        {"nvl", 2, guarded<fnNvl>, true},
        {"decode", -1, guarded<fnDecode>, true},
        {"ctb_decode_pick", -1, guarded<fnDecodePick>, true},
        {"to_char", 1, guarded<fnToChar>, false},
        {"to_char", 2, guarded<fnToChar>, false},
        {"to_number", 1, guarded<fnToNumber>, false},
        {"to_number", 2, guarded<fnToNumber>, false},
        {"to_date", 1, guarded<fnToDate>, false},
        {"to_date", 2, guarded<fnToDate>, false},
        {"trunc", 1, guarded<fnTrunc>, false},
        {"trunc", 2, guarded<fnTrunc>, false},
        {"round", 1, guarded<fnRound>, false},
        {"round", 2, guarded<fnRound>, false},
        {"add_months", 2, guarded<fnAddMonths>, false},
        {"last_day", 1, guarded<fnLastDay>, false},
        {"months_between", 2, guarded<fnMonthsBetween>, false},
        {"sysdate", 0, guarded<fnSysdate>, false},
        {"user", 0, guarded<fnUser>, false},
        {"replace", 2, guarded<fnReplace>, true},
        {"replace", 3, guarded<fnReplace>, true},
        {"substr", 2, guarded<fnSubstr>, true},
        {"substr", 3, guarded<fnSubstr>, true},
        {"concat", -1, guarded<fnConcat>, true},
        {"upper", 1, guarded<fnUpper>, true},
        {"lower", 1, guarded<fnLower>, true},
        {"like", 2, guarded<fnLike>, true},
        {"like", 3, guarded<fnLike>, true},
    };
    for (const Scalar& f : scalars) {
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        const int rc =
            sqlite3_create_function_v2(db, f.name, f.args, flags, session, f.fn, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            return rc;
    }
    return sqlite3_create_window_function(db, "sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, session, sumStep,
                                          sumValue, sumValue, sumInverse, nullptr);
}

} // namespace vorta::server
