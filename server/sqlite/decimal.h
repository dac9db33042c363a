// Decimal arithmetic on binary doubles the way Oracle's NUMBER sees them: a double stands for the
// decimal value of its first 15 significant digits, so 1.005 is one thousand and five thousandths.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorta::server {

// Nearest double to the 15-significant-digit decimal value of x.
double normalizeDecimal(double x);

// round(x, n): half away from zero on the decimal value; n may be negative (tens, hundreds...).
double roundDecimal(double x, int n);

// trunc(x, n): towards zero on the decimal value.
double truncDecimal(double x, int n);

// Oracle's to_char(n) without a format: shortest decimal text, no leading zero before the point
// (".5"), "-" for negatives, at most 15 significant digits.
std::string numberText(double x);

// Oracle number format model (to_char(n, fmt)): elements FM, S (leading or trailing), MI (trailing),
// 9, 0, "." / D (decimal point), "," / G (group separator), $ and literal blanks are not supported.
// D and G print the session's decimal and group characters. Without FM the result carries a leading
// position for the sign (blank for non-negative numbers). A value too wide for the model gives '#'s.
// Returns nullopt when fmt is not a valid number model.
std::optional<std::string> formatNumber(double x, std::string_view fmt, char decimalChar, char groupChar);

// to_number(text): optional blanks and sign, digits with a decimal point ('.' or the session's
// decimal character), optional exponent. nullopt when the text is not a number.
std::optional<double> parseNumber(std::string_view text, char decimalChar);

} // namespace vorta::server
