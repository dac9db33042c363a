// Display formats: pictures with sections, grouping, rounding and literals, in two locales.
#include "report/displayformat.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

using ctb::report::formatNumber;
using ctb::report::formatValue;

namespace {

struct NumberCase {
    double value;
    const char* picture;
    const char* brazil; // with "." grouping and "," decimals
    const char* us;     // with "," grouping and "." decimals
};

void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.value << " with \"" << c.picture << '"';
}

class NumberFormat : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberFormat, PrintsAsThePictureSays) {
    const NumberCase& c = GetParam();
    EXPECT_EQ(
        formatNumber(c.value, QString::fromUtf8(c.picture), QLocale(QLocale::Portuguese, QLocale::Brazil)),
        QString::fromUtf8(c.brazil))
        << c.value << " " << c.picture;
    EXPECT_EQ(
        formatNumber(c.value, QString::fromUtf8(c.picture), QLocale(QLocale::English, QLocale::UnitedStates)),
        QString::fromUtf8(c.us))
        << c.value << " " << c.picture;
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, NumberFormat,
    ::testing::Values(
        NumberCase{1234.56, "##,#0.00", "1.234,56", "1,234.56"},
        NumberCase{-1234.56, "##,#0.00", "-1.234,56", "-1,234.56"}, // no negative section: leading minus
        NumberCase{1234.56, "#,0.00;(#,0.00)", "1.234,56", "1,234.56"},
        NumberCase{-1234.56, "#,0.00;(#,0.00)", "(1.234,56)", "(1,234.56)"}, // negative section, no sign
        NumberCase{0.0, "##,#0.00", "0,00", "0.00"},
        NumberCase{-0.004, "#,0.00;(#,0.00)", "0,00", "0.00"}, // rounds to zero: positive section, no sign
        NumberCase{-0.004, "##,#0.00", "0,00", "0.00"},
        NumberCase{2.675, "0.00", "2,68", "2.68"}, // decimal rounding, half away from zero
        NumberCase{-2.675, "0.00", "-2,68", "-2.68"},
        NumberCase{999.995, "#,0.00", "1.000,00", "1,000.00"}, // carry into a new group
        NumberCase{1234567.0, "#,0;-#,0", "1.234.567", "1,234,567"},
        NumberCase{-1234567.0, "#,0;-#,0", "-1.234.567", "-1,234,567"},
        NumberCase{12.3456, "##,#0.000", "12,346", "12.346"}, NumberCase{1234.5, "##,#0", "1.235", "1,235"},
        NumberCase{0.5, "#.##", ",5", ".5"}, NumberCase{0.0, "#", "", ""},
        NumberCase{7.0, "000", "007", "007"},
        NumberCase{1234.5, "\"R$ \"#,0.00", "R$ 1.234,50", "R$ 1,234.50"},
        NumberCase{12.0, "0' kg'", "12 kg", "12 kg"}, NumberCase{0.005, "0.00", "0,01", "0.01"},
        NumberCase{5.0, "00000,0", "000.005", "000,005"},
        NumberCase{123456789012.345, "#,0.00", "123.456.789.012,35", "123,456,789,012.35"},
        NumberCase{1e20, "#,0", "100.000.000.000.000.000.000", "100,000,000,000,000,000,000"},
        NumberCase{0.0, "#,0.00;(#,0.00);'zero'", "zero", "zero"}, NumberCase{5.0, "", "5", "5"},
        NumberCase{-5.25, "", "-5,25", "-5.25"},
        NumberCase{123456789.123, "", "123456789,123", "123456789.123"}),
    [](const ::testing::TestParamInfo<NumberCase>& info) { return "case" + std::to_string(info.index); });

TEST(FormatValue, NullsEmptyTextsAndDates) {
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    EXPECT_EQ(formatValue(QVariant(), "##,#0.00", br), "");
    EXPECT_EQ(formatValue(QVariant(QMetaType(QMetaType::Double)), "##,#0.00", br), ""); // typed null
    EXPECT_EQ(formatValue(QVariant(QStringLiteral("CAIXA")), "", br), "CAIXA");
    EXPECT_EQ(formatValue(QVariant(42), "", br), "42");
    EXPECT_EQ(formatValue(QVariant(QDate(2024, 3, 5)), "", br), "05/03/2024");
    EXPECT_EQ(formatValue(QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), "", br), "05/03/2024");
    EXPECT_EQ(formatValue(QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 7))), "dd/mm/yyyy hh:nn", br),
              "05/03/2024 14:07");
    EXPECT_EQ(formatValue(QVariant(QDate(2024, 11, 9)), "mm/yyyy", br), "11/2024");
}

TEST(FormatValue, BlankWhenZeroTest) {
    EXPECT_TRUE(ctb::report::isZeroNumber(QVariant(0.0)));
    EXPECT_TRUE(ctb::report::isZeroNumber(QVariant(0)));
    EXPECT_FALSE(ctb::report::isZeroNumber(QVariant(0.001)));
    EXPECT_FALSE(ctb::report::isZeroNumber(QVariant()));
    EXPECT_FALSE(ctb::report::isZeroNumber(QVariant(QStringLiteral("0"))));
}

} // namespace
