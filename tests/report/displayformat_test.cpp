// Display formats: pictures with sections, grouping, rounding and literals, in two locales.
#include "report/displayformat.h"

#include <QDate>
#include <QDateTime>
#include <cmath>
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
        NumberCase{123456789.123, "", "123456789,123", "123456789.123"},
        // values that are not finite never print as a figure
        NumberCase{HUGE_VAL, "#,0.00", "∞", "∞"}, NumberCase{-HUGE_VAL, "#,0.00", "-∞", "-∞"},
        NumberCase{std::nan(""), "#,0.00", "NaN", "NaN"}, NumberCase{std::nan(""), "", "NaN", "NaN"},
        NumberCase{-HUGE_VAL, "#,0.00;(#,0.00)", "-∞", "-∞"},
        // a section of text alone prints its text; zero is told by the positive section's decimals
        NumberCase{-1.5, "R$ #,##0.00;-;zero", "-", "-"},
        NumberCase{1.5, "R$ #,##0.00;-;zero", "R$ 1,50", "R$ 1.50"},
        NumberCase{0.0, "R$ #,##0.00;-;zero", "zero", "zero"},
        NumberCase{-0.001, "R$ #,##0.00;-;zero", "zero", "zero"}, // rounds to 0,00
        NumberCase{-0.4, "0.00;'negativo'", "negativo", "negativo"},
        // rounded once, from the digits the double needs: 242253788811.57471 -> ,57 (not ,575 -> ,58)
        NumberCase{242253788811.57471, "#,0.00", "242.253.788.811,57", "242,253,788,811.57"},
        // noise of the arithmetic one unit in the last place below 1.125 still rounds as 1.125
        NumberCase{1.1249999999999998, "0.00", "1,13", "1.13"}),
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

// Only d, m, y, h, n and s act in a date picture; other letters and quoted text print as written, and
// month and day names are the locale's.
TEST(FormatValue, DatePicturesCopyTheirTextAndNameMonthsInTheLocale) {
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QVariant leapDay(QDateTime(QDate(2024, 2, 29), QTime(14, 7, 9)));
    const struct {
        const char* picture;
        const QLocale& locale;
        const char* text;
    } cases[] = {
        {"\"Data:\" dd/mm/yyyy", br, "Data: 29/02/2024"},
        {"'Emitido em' dd/mm/yyyy 'às' hh:nn", br, "Emitido em 29/02/2024 às 14:07"},
        {"Data: dd/mm/yyyy", br, "29ata: 29/02/2024"}, // D is the day; a, t, : and the blank are text
        {"dd/mm/yyyy t z ap", br, "29/02/2024 t z ap"},
        {"mmmm/yyyy", br, "fevereiro/2024"},
        {"mmmm/yyyy", us, "February/2024"},
        {"dd 'de' mmmm 'de' yyyy", br, "29 de fevereiro de 2024"},
        {"hh:nn:ss", br, "14:07:09"},
        {"'dia' d", br, "dia 29"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatValue(leapDay, QString::fromUtf8(c.picture), c.locale), QString::fromUtf8(c.text))
            << c.picture;
}

TEST(FormatValue, BlankWhenZeroTest) {
    EXPECT_TRUE(ctb::report::isZeroNumber(QVariant(0.0)));
    EXPECT_TRUE(ctb::report::isZeroNumber(QVariant(0)));
    EXPECT_FALSE(ctb::report::isZeroNumber(QVariant(0.001)));
    EXPECT_FALSE(ctb::report::isZeroNumber(QVariant()));
    EXPECT_FALSE(ctb::report::isZeroNumber(QVariant(QStringLiteral("0"))));
}

} // namespace
