/*
 * Checks the decimal helpers against tables of worked cases. They round half away from zero and
 * truncate at a number of places, format by to_char-style models with caller-given separators,
 * write and read number text, and normalize a double to 15 significant digits. The normalization
 * test also compares against a print-and-reread reference, on chosen cases and then on a generated
 * sweep of amounts.
 */
#include "decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iomanip>

using namespace vorta::server;

namespace {

// Places may be negative: 1234.5 at -2 rounds and truncates to 1200, while 1250 rounds up to 1300.
struct RoundCase {
    double x;
    int places;
    double rounded;
    double truncated;
};

// The double nearest 1.005 lies just below it, so rounding the raw binary at two places would give
// 1.0. The table expects 1.01, so both functions must work on the decimal value the double stands
// for.
TEST(DecimalTest, RoundsHalfAwayFromZeroAndTruncatesOnTheDecimalValue) {
    const RoundCase cases[] = {
        {1.005, 2, 1.01, 1.0},    {-2.675, 2, -2.68, -2.67},
        {2.5, 0, 3, 2},           {-2.5, 0, -3, -2},
        {0.125, 2, 0.13, 0.12},   {1234.5, -2, 1200, 1200},
        {1250, -2, 1300, 1200},   {0.0049, 2, 0, 0},
        {0.005, 2, 0.01, 0},      {9.995, 2, 10, 9.99},
        {0.1 + 0.2, 2, 0.3, 0.3}, {123.456789, 6, 123.456789, 123.456789},
        {-0.004, 2, 0, 0},        {999999.995, 2, 1000000, 999999.99},
        {1.1 * 3, 1, 3.3, 3.3}, // 3.3000000000000003 in binary
    };
    for (const auto& c : cases) {
        // Exact equality: the result must be the very double the expected literal gives.
        EXPECT_EQ(roundDecimal(c.x, c.places), c.rounded) << "round(" << c.x << ", " << c.places << ")";
        EXPECT_EQ(truncDecimal(c.x, c.places), c.truncated) << "trunc(" << c.x << ", " << c.places << ")";
    }
    // -0.004 rounds to zero, and the input's sign bit must not carry over into that zero.
    EXPECT_FALSE(std::signbit(roundDecimal(-0.004, 2))) << "no negative zero";
}

struct FormatCase {
    double x;
    const char* model;
    const char* text;
};

// The third and fourth arguments are the decimal and group characters, so 1234.567 in '9G999D99'
// gives ' 1.234,57'. Without FM a leading blank holds the sign. A value too wide for its model
// fills it with '#', as 123 in '00' does, and so does 999.996, which rounds to 1000.00 and no
// longer fits '999.99'.
TEST(DecimalTest, FormatsNumbersWithOracleModels) {
    const FormatCase cases[] = {
        {1, "00", " 01"},
        {-1, "00", "-01"},
        {12, "00", " 12"},
        {123, "00", "###"},
        {0, "00", " 00"},
        {7, "fm00", "07"},
        {-5, "FM999", "-5"},
        {0, "999", "   0"},
        {5, "999", "   5"},
        {0.5, "99.99", "   .50"},
        {1.5, "FM999.99", "1.5"},
        {1.5, "FM990.00", "1.50"},
        {12.3, "S99.9", "+12.3"},
        {-12.3, "99.9MI", "12.3-"},
        {1234.567, "9,999.99", " 1,234.57"},
        {1234.567, "9G999D99", " 1.234,57"}, // D and G take the session characters below
        {-0.005, "0.00", "-0.01"},
        {999.996, "999.99", "#######"},
    };
    for (const auto& c : cases) {
        const auto t = formatNumber(c.x, c.model, ',', '.');
        // ASSERT stops the loop before the dereference below when a model is refused.
        ASSERT_TRUE(t.has_value()) << c.model;
        EXPECT_EQ(*t, c.text) << "to_char(" << c.x << ", '" << c.model << "')";
    }
    // These must be refused: an unknown element, two decimal points, an empty model, FM alone and
    // a group separator after the decimal marker.
    for (const char* bad : {"XX", "9.9.9", "", "FM", "99D9,9"})
        EXPECT_FALSE(formatNumber(1, bad, '.', ',').has_value()) << bad;
}

// The zero before the point and trailing zeros are dropped, and 0.1 + 0.2 is written as .3.
TEST(DecimalTest, WritesAndReadsNumberText) {
    const std::pair<double, const char*> texts[] = {
        {0.5, ".5"}, {-0.5, "-.5"}, {100, "100"}, {1.25, "1.25"}, {0.1 + 0.2, ".3"}, {0, "0"}, {1e-3, ".001"},
    };
    for (const auto& [x, t] : texts)
        EXPECT_EQ(numberText(x), t);

    // Surrounding blanks are trimmed and the given decimal character is used, so '-3,25' read with
    // ',' is -3.25.
    EXPECT_EQ(parseNumber(" 12.5 ", '.'), 12.5);
    EXPECT_EQ(parseNumber("-3,25", ','), -3.25);
    EXPECT_EQ(parseNumber("1e3", '.'), 1000.0);
    EXPECT_EQ(parseNumber(".75", '.'), 0.75);
    for (const char* bad : {"", "  ", "abc", "1.2.3", "12a", "1e", "-"})
        EXPECT_FALSE(parseNumber(bad, '.').has_value()) << "'" << bad << "'";
}

// The nearest double to x's value at 15 significant digits, worked out the long way: printed with 15
// digits, read back.
double fifteenDigits(double x) {
    char text[64];
    // %.14e gives one digit before the point and fourteen after, 15 significant digits: 0.1 + 0.2
    // prints as 3.00000000000000e-01 and reads back as 0.3.
    std::snprintf(text, sizeof text, "%.14e", x);
    return std::strtod(text, nullptr);
}

TEST(DecimalTest, NormalizesToTheNearestDoubleOfTheFifteenDigitValue) {
    const struct {
        double x;
        double normalized;
    } cases[] = {
        {466547.72 + 0.1, 466547.82}, // the noise of a binary sum goes
        {0.1 + 0.2, 0.3},
        {1000.1 - 999.9, 0.200000000000045}, // what is left beyond the operands' digits stays
        {150.0, 150.0},
        {9249760.8, 9249760.8},
        {90214684.9136513, 90214684.9136513},
        {-125179052.22, -125179052.22},
        {1.0 / 3.0, 0.333333333333333},
        {2.0 / 3.0, 0.666666666666667},
        {123456789012345.6, 123456789012346.0}, // 16 digits: the 16th rounds
        {999999999999999.9, 1e15},
        {1e15 + 2, 1e15}, // 16 digits: the units go
        {-0.0, 0.0},      // zero has no sign
        {1e-20 / 3, 3.33333333333333e-21},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(normalizeDecimal(k.x), fifteenDigits(k.x)) << k.x;
        EXPECT_EQ(normalizeDecimal(k.x), k.normalized) << k.x;
        // Only a zero input is checked for its sign, so -0.0 must come back as +0.0.
        EXPECT_FALSE(std::signbit(normalizeDecimal(k.x)) && k.x == 0) << k.x;
    }
    // Amounts as sums and shares make them: whole numbers, cents, shares of a total, products of a
    // quantity and a factor, in both signs and across the magnitudes, against the long way.
    int differences = 0;
    // i * 7919 peaks at 158380000, within int range, and the remainder keeps cents below about
    // 1000000.07.
    for (int i = 1; i <= 20000; ++i) {
        const double cents = static_cast<double>(i * 7919 % 100000007) / 100.0;
        const double values[] = {cents,
                                 -cents,
                                 cents * 1000.0,
                                 cents / 7.0,
                                 cents * (static_cast<double>(i % 97) / 13.0),
                                 static_cast<double>(i) * 0.1 + 0.2,
                                 static_cast<double>(i) * 1e9 + 0.5,
                                 cents * 1e-12};
        for (const double v : values)
            if (normalizeDecimal(v) != fifteenDigits(v)) {
                ++differences;
                ADD_FAILURE() << std::setprecision(17) << v << ": " << normalizeDecimal(v) << " vs "
                              << fifteenDigits(v);
                // After eleven differences the test returns, to keep the failure output short.
                if (differences > 10)
                    return;
            }
    }
}

} // namespace
