#include "decimal.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorta::server;

namespace {

struct RoundCase {
    double x;
    int places;
    double rounded;
    double truncated;
};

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
        EXPECT_EQ(roundDecimal(c.x, c.places), c.rounded) << "round(" << c.x << ", " << c.places << ")";
        EXPECT_EQ(truncDecimal(c.x, c.places), c.truncated) << "trunc(" << c.x << ", " << c.places << ")";
    }
    EXPECT_FALSE(std::signbit(roundDecimal(-0.004, 2))) << "no negative zero";
}

struct FormatCase {
    double x;
    const char* model;
    const char* text;
};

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
        ASSERT_TRUE(t.has_value()) << c.model;
        EXPECT_EQ(*t, c.text) << "to_char(" << c.x << ", '" << c.model << "')";
    }
    for (const char* bad : {"XX", "9.9.9", "", "FM", "99D9,9"})
        EXPECT_FALSE(formatNumber(1, bad, '.', ',').has_value()) << bad;
}

TEST(DecimalTest, WritesAndReadsNumberText) {
    const std::pair<double, const char*> texts[] = {
        {0.5, ".5"}, {-0.5, "-.5"}, {100, "100"}, {1.25, "1.25"}, {0.1 + 0.2, ".3"}, {0, "0"}, {1e-3, ".001"},
    };
    for (const auto& [x, t] : texts)
        EXPECT_EQ(numberText(x), t);

    EXPECT_EQ(parseNumber(" 12.5 ", '.'), 12.5);
    EXPECT_EQ(parseNumber("-3,25", ','), -3.25);
    EXPECT_EQ(parseNumber("1e3", '.'), 1000.0);
    EXPECT_EQ(parseNumber(".75", '.'), 0.75);
    for (const char* bad : {"", "  ", "abc", "1.2.3", "12a", "1e", "-"})
        EXPECT_FALSE(parseNumber(bad, '.').has_value()) << "'" << bad << "'";
}

} // namespace
