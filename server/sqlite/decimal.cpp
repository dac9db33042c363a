#include "decimal.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace vorta::server {

namespace {

constexpr int kDigits = 15;

// x as up to 15 significant digits: value = 0.d1d2...dk * 10^point (digits without trailing zeros).
struct Decimal {
    bool negative = false;
    std::string digits; // empty for zero
    int point = 0;      // digits before the decimal point (may be negative or above size)
};

// Drops the zeros after the last significant digit; zero has no sign.
Decimal withoutTrailingZeros(Decimal d) {
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.negative = false;
    return d;
}

Decimal toDecimal(double x) {
    Decimal d;
    if (x == 0 || !std::isfinite(x))
        return d;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", kDigits - 1, x);
    const char* p = buf;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    for (; *p && *p != 'e'; ++p)
        if (std::isdigit(static_cast<unsigned char>(*p)))
            d.digits.push_back(*p);
    const int e = std::atoi(p + 1);
    d.point = e + 1;
    return withoutTrailingZeros(std::move(d));
}

double fromDecimal(const Decimal& d) {
    if (d.digits.empty())
        return 0.0;
    std::string s = d.negative ? "-0." : "0.";
    s += d.digits;
    // Appended piece by piece: GCC 12 at -O3 sees a possible overlap (-Wrestrict, a false positive)
    // in "literal" + std::string temporaries, here and below.
    s += 'e';
    s += std::to_string(d.point);
    return std::strtod(s.c_str(), nullptr);
}

// Keeps the digits down to 10^-n; roundUp decides on the first dropped digit.
Decimal cut(Decimal d, int n, bool roundHalfUp) {
    const int keep = d.point + n;
    if (keep >= static_cast<int>(d.digits.size()))
        return d;
    bool up = false;
    if (keep < 0) {
        up = false;
    } else {
        up = roundHalfUp && d.digits[static_cast<size_t>(keep)] >= '5';
    }
    if (keep <= 0) {
        d.digits.clear();
        if (up) { // only possible for keep == 0: 0.5 of the unit rounds to one unit
            d.digits.assign(1, '1');
            d.point = -n + 1;
            return d;
        }
        d.negative = false;
        return d;
    }
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
            d.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        } else {
            ++d.digits[static_cast<size_t>(i)];
        }
    }
    return withoutTrailingZeros(std::move(d));
}

// Integer and fraction digit strings of d, the fraction padded or cut to `decimals` places.
void splitDigits(const Decimal& d, int decimals, std::string& intPart, std::string& fracPart) {
    intPart.clear();
    fracPart.clear();
    for (int i = 0; i < d.point; ++i)
        intPart.push_back(i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(i)] : '0');
    for (int i = 0; i < decimals; ++i) {
        const int idx = d.point + i;
        fracPart.push_back(
            idx >= 0 && idx < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(idx)] : '0');
    }
}

} // namespace

double normalizeDecimal(double x) {
    if (!std::isfinite(x))
        return x;
    if (x == 0)
        return 0.0; // zero has no sign
    // Quick answer for the common case, a value that already is the nearest double to a decimal of at
    // most 15 significant digits y / 10^k (whole amounts, cents, the digits of a sum already taken):
    // x differs from that decimal by at most half an ulp, far less than half a unit of its 15th
    // digit, so the decimal is x's 15-digit value and x is its nearest double. y / 10^k is one
    // correctly rounded division, so it equals x exactly when x is that nearest double.
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    for (const double p : kPowers) {
        const double y = x * p;
        if (!(std::fabs(y) < 1e15))
            break;
        if (y == std::nearbyint(y) && y / p == x)
            return x;
    }
    return fromDecimal(toDecimal(x));
}

double roundDecimal(double x, int n) {
    if (!std::isfinite(x))
        return x;
    return fromDecimal(cut(toDecimal(x), n, true));
}

double truncDecimal(double x, int n) {
    if (!std::isfinite(x))
        return x;
    return fromDecimal(cut(toDecimal(x), n, false));
}

std::string numberText(double x) {
    if (std::isnan(x))
        return "NaN";
    if (std::isinf(x))
        return x > 0 ? "~" : "-~";
    const Decimal d = toDecimal(x);
    if (d.digits.empty())
        return "0";
    std::string out = d.negative ? "-" : "";
    const int size = static_cast<int>(d.digits.size());
    if (d.point > 40 || d.point < -40) { // scientific, as Oracle does for very large or small values
        out += d.digits.substr(0, 1);
        if (size > 1) {
            out += '.';
            out.append(d.digits, 1);
        }
        const int e = d.point - 1;
        out += e < 0 ? "E-" : "E+";
        const int ae = e < 0 ? -e : e;
        if (ae < 10)
            out += "0";
        out += std::to_string(ae);
        return out;
    }
    if (d.point <= 0) {
        out += '.';
        out.append(static_cast<size_t>(-d.point), '0');
        out += d.digits;
    } else if (d.point >= size) {
        out += d.digits + std::string(static_cast<size_t>(d.point - size), '0');
    } else {
        out += d.digits.substr(0, static_cast<size_t>(d.point)) + "." +
               d.digits.substr(static_cast<size_t>(d.point));
    }
    return out;
}

std::optional<std::string> formatNumber(double x, std::string_view fmtIn, char decimalChar, char groupChar) {
    std::string fmt;
    for (char c : fmtIn)
        fmt.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    bool fm = false;
    if (fmt.rfind("FM", 0) == 0) {
        fm = true;
        fmt.erase(0, 2);
    }
    bool leadingS = false, trailingS = false, trailingMI = false;
    if (!fmt.empty() && fmt.front() == 'S') {
        leadingS = true;
        fmt.erase(0, 1);
    }
    if (fmt.size() >= 2 && fmt.compare(fmt.size() - 2, 2, "MI") == 0) {
        trailingMI = true;
        fmt.erase(fmt.size() - 2);
    } else if (!leadingS && !fmt.empty() && fmt.back() == 'S') {
        trailingS = true;
        fmt.pop_back();
    }
    // Body: digits and separators, at most one decimal point.
    std::string intModel, fracModel;
    bool seenPoint = false;
    for (char c : fmt) {
        if (c == '9' || c == '0' || c == ',' || c == 'G') {
            if (seenPoint) {
                if (c == ',' || c == 'G')
                    return std::nullopt;
                fracModel.push_back(c);
            } else {
                intModel.push_back(c);
            }
        } else if (c == '.' || c == 'D') {
            if (seenPoint)
                return std::nullopt;
            seenPoint = true;
            fracModel.clear();
            intModel.push_back(c == 'D' ? 'D' : '.'); // marker kept at the end of intModel
        } else {
            return std::nullopt;
        }
    }
    char pointChar = 0;
    if (seenPoint) {
        pointChar = intModel.back() == 'D' ? decimalChar : '.';
        intModel.pop_back();
    }
    int intSlots = 0;
    for (char c : intModel)
        if (c == '9' || c == '0')
            ++intSlots;
    const int decimals = static_cast<int>(fracModel.size());
    if (intSlots == 0 && decimals == 0)
        return std::nullopt;

    const Decimal d = cut(toDecimal(x), decimals, true);
    std::string intDigits, fracDigits;
    splitDigits(d, decimals, intDigits, fracDigits);
    while (!intDigits.empty() && intDigits.front() == '0')
        intDigits.erase(0, 1);
    const bool negative = d.negative;
    const size_t width = fmtIn.size() - (fm ? 2 : 0) + ((leadingS || trailingS || trailingMI) ? 0 : 1);
    if (static_cast<int>(intDigits.size()) > intSlots)
        return std::string(width, '#');

    // A zero with only 9s before the point and no decimals still prints one 0.
    const bool forceZero = intDigits.empty() && decimals == 0;
    // Integer part, from the right.
    std::string body;
    int digitIdx = static_cast<int>(intDigits.size()) - 1;
    int slotFromRight = 0;
    size_t firstZeroSlot = intModel.find('0'); // left-most forced-zero position
    bool anyPrinted = false;
    std::string rev;
    for (int i = static_cast<int>(intModel.size()) - 1; i >= 0; --i) {
        const char m = intModel[static_cast<size_t>(i)];
        if (m == '9' || m == '0') {
            if (digitIdx >= 0) {
                rev.push_back(intDigits[static_cast<size_t>(digitIdx--)]);
                anyPrinted = true;
            } else if ((firstZeroSlot != std::string::npos && static_cast<size_t>(i) >= firstZeroSlot) ||
                       (forceZero && slotFromRight == 0)) {
                rev.push_back('0');
                anyPrinted = true;
            } else {
                rev.push_back(' ');
            }
            ++slotFromRight;
        } else { // group separator: printed only between printed digits
            bool digitsLeft = digitIdx >= 0 ||
                              (firstZeroSlot != std::string::npos && static_cast<size_t>(i) > firstZeroSlot);
            rev.push_back(digitsLeft && anyPrinted ? (m == 'G' ? groupChar : ',') : ' ');
        }
    }
    body.assign(rev.rbegin(), rev.rend());
    if (seenPoint) {
        body.push_back(pointChar);
        body += fracDigits;
    }
    if (fm) {
        // FM: no padding blanks, and trailing 9-decimals that are zero are dropped.
        size_t start = body.find_first_not_of(' ');
        body = start == std::string::npos ? std::string() : body.substr(start);
        if (seenPoint) {
            size_t lastZeroModel = fracModel.rfind('0');
            size_t minKeep = lastZeroModel == std::string::npos ? 0 : lastZeroModel + 1;
            size_t fracStart = body.size() - fracDigits.size();
            size_t keep = fracDigits.size();
            while (keep > minKeep && body[fracStart + keep - 1] == '0')
                --keep;
            body.resize(fracStart + keep);
        }
    }
    // Sign.
    if (leadingS || trailingS) {
        const char sign = negative ? '-' : '+';
        if (leadingS) {
            size_t pos = body.find_first_not_of(' ');
            if (pos == std::string::npos)
                pos = body.size();
            body.insert(pos, 1, sign);
        } else {
            body.push_back(sign);
        }
        return body;
    }
    if (trailingMI) {
        body.push_back(negative ? '-' : (fm ? '\0' : ' '));
        if (!body.empty() && body.back() == '\0')
            body.pop_back();
        return body;
    }
    // Default: a leading sign position, blank for non-negative numbers, right before the digits.
    size_t pos = body.find_first_not_of(' ');
    if (pos == std::string::npos)
        pos = body.size();
    if (negative)
        body.insert(pos, 1, '-');
    else if (!fm)
        body.insert(pos, 1, ' ');
    return body;
}

std::optional<double> parseNumber(std::string_view text, char decimalChar) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    if (b == e)
        return std::nullopt;
    std::string s;
    size_t i = b;
    if (text[i] == '+' || text[i] == '-')
        s.push_back(text[i++]);
    bool digits = false, point = false;
    for (; i < e; ++i) {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            s.push_back(c);
            digits = true;
        } else if ((c == '.' || c == decimalChar) && !point) {
            s.push_back('.');
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return std::nullopt;
    if (i < e && (text[i] == 'e' || text[i] == 'E')) {
        s.push_back('e');
        ++i;
        if (i < e && (text[i] == '+' || text[i] == '-'))
            s.push_back(text[i++]);
        bool expDigits = false;
        for (; i < e && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
            s.push_back(text[i]);
            expDigits = true;
        }
        if (!expDigits)
            return std::nullopt;
    }
    if (i != e)
        return std::nullopt;
    return std::strtod(s.c_str(), nullptr);
}

} // namespace vorta::server
