#include "report/displayformat.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace ctb::report {

namespace {

bool isNumeric(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// Splits a picture into its sections at ';' outside quoted literals.
QStringList splitSections(const QString& picture) {
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : picture) {
        if (!quote.isNull()) {
            cur += c;
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            cur += c;
        } else if (c == u';') {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

struct Picture {
    QString prefix, suffix;
    int intZeros = 0; // digits always printed before the point
    int decZeros = 0; // decimals always printed
    int decMax = 0;   // decimals printed when significant
    bool grouping = false;
    bool hasPlaceholder = false;
};

Picture parsePicture(const QString& section) {
    Picture p;
    bool afterPoint = false;
    QString pending; // literals met between placeholders go after the number
    QChar quote;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (p.hasPlaceholder ? pending : p.prefix) += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            continue;
        }
        if (c == u'0' || c == u'#') {
            p.hasPlaceholder = true;
            if (afterPoint) {
                ++p.decMax;
                if (c == u'0')
                    p.decZeros = p.decMax;
            } else if (c == u'0') {
                ++p.intZeros;
            }
            continue;
        }
        if (c == u',' && !afterPoint) {
            p.grouping = true;
            continue;
        }
        if (c == u'.' && !afterPoint) {
            afterPoint = true;
            p.hasPlaceholder = true;
            continue;
        }
        (p.hasPlaceholder ? pending : p.prefix) += c;
    }
    p.suffix += pending;
    return p;
}

// A number picture split into its sections and parsed: positive; negative (when given); zero (when
// given).
struct NumberPicture {
    Picture positive;
    std::optional<Picture> negative, zero;
};

// Pictures are few and a report formats thousands of values with each: they are parsed once per
// thread (generation may run in a worker).
const NumberPicture& numberPicture(const QString& picture) {
    thread_local QHash<QString, NumberPicture> cache;
    const auto it = cache.constFind(picture);
    if (it != cache.constEnd())
        return *it;
    if (cache.size() >= 256)
        cache.clear();
    const QStringList sections = splitSections(picture);
    NumberPicture parsed;
    parsed.positive = parsePicture(sections[0]);
    if (sections.size() >= 2 && !sections[1].isEmpty())
        parsed.negative = parsePicture(sections[1]);
    if (sections.size() >= 3 && !sections[2].isEmpty())
        parsed.zero = parsePicture(sections[2]);
    return *cache.insert(picture, std::move(parsed));
}

// The grouping and decimal characters of a locale, looked up again only when the locale changes.
struct Separators {
    QString group, point;
};

const Separators& separatorsOf(const QLocale& locale) {
    thread_local std::optional<QLocale> last;
    thread_local Separators separators;
    if (!last || !(*last == locale)) {
        last = locale;
        separators = {locale.groupSeparator(), locale.decimalPoint()};
    }
    return separators;
}

// The decimal digits of a value rounded to a number of decimals: `digits` holds the integer part
// (its first `pointPos` digits, possibly with leading zeros) followed by exactly the decimals.
struct RoundedDigits {
    QVarLengthArray<char, 64> digits;
    qsizetype pointPos = 0;
};

// The decimal a double stands for, as d.ddd...e[+-]XX in `buf`: its 15 significant digits when those
// lie within two units in the last place of the value (the rest is noise of the arithmetic, as in
// 1.1249999999999998 for 1.125), else the shortest text that reads back as the same double (a large
// value such as 242253788811.57471 keeps the digits that make it, so it is rounded only once).
void decimalDigits(double absValue, char (&buf)[64]) {
    auto result = std::to_chars(buf, buf + sizeof buf - 1, absValue, std::chars_format::scientific, 14);
    *result.ptr = '\0';
    double fifteen = 0;
    std::from_chars(buf, result.ptr, fifteen);
    const double ulp = std::nextafter(absValue, HUGE_VAL) - absValue;
    if (std::fabs(fifteen - absValue) <= 2 * ulp)
        return;
    result = std::to_chars(buf, buf + sizeof buf - 1, absValue, std::chars_format::scientific);
    *result.ptr = '\0';
}

// Rounds |value| (finite) half away from zero to `decimals` places, from the decimal it stands for.
RoundedDigits roundDecimal(double value, int decimals) {
    char buf[64];
    decimalDigits(std::fabs(value), buf);
    RoundedDigits r;
    QVarLengthArray<char, 64>& digits = r.digits;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits.append(*p);
    const int exponent = (*p == 'e') ? std::atoi(p + 1) : 0;
    // Place of the decimal point within digits: after (exponent + 1) digits.
    qsizetype pointPos = exponent + 1;
    if (pointPos < 0) {
        digits.insert(digits.begin(), -pointPos, '0');
        pointPos = 0;
    }
    const qsizetype keep = pointPos + decimals;
    if (digits.size() < keep + 1)
        digits.insert(digits.end(), keep + 1 - digits.size(), '0');
    // Keep pointPos + decimals digits, round on the next one.
    const bool up = digits[keep] >= '5';
    digits.resize(keep);
    if (up) {
        qsizetype i = keep - 1;
        for (; i >= 0; --i) {
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                break;
            }
        }
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            ++pointPos;
        }
    }
    r.pointPos = pointPos;
    return r;
}

QString applyPicture(double absValue, const Picture& pic, const Separators& sep, bool* roundsToZero) {
    const RoundedDigits r = roundDecimal(absValue, pic.decMax);
    const char* digits = r.digits.data();
    *roundsToZero = std::all_of(r.digits.begin(), r.digits.end(), [](char d) { return d == '0'; });
    if (!pic.hasPlaceholder) // a section of text alone ("-", "zero") prints just its text
        return pic.prefix + pic.suffix;
    // Decimals: the significant ones, at least decZeros.
    qsizetype fracEnd = r.digits.size();
    while (fracEnd - r.pointPos > pic.decZeros && digits[fracEnd - 1] == '0')
        --fracEnd;
    // Integer digits without leading zeros, padded to intZeros.
    qsizetype lead = 0;
    while (lead < r.pointPos && digits[lead] == '0')
        ++lead;
    const qsizetype intDigits = r.pointPos - lead;
    const qsizetype padding = std::max<qsizetype>(0, pic.intZeros - intDigits);
    const qsizetype n = intDigits + padding;

    // Written into one buffer, made a string once.
    QVarLengthArray<char16_t, 64> out;
    const auto put = [&out](const QString& s) {
        out.append(reinterpret_cast<const char16_t*>(s.utf16()), s.size());
    };
    put(pic.prefix);
    for (qsizetype i = 0; i < n; ++i) {
        if (pic.grouping && n > 3 && i > 0 && (n - i) % 3 == 0)
            put(sep.group);
        out.append(i < padding ? u'0' : char16_t(digits[lead + i - padding]));
    }
    if (fracEnd > r.pointPos) {
        put(sep.point);
        for (qsizetype i = r.pointPos; i < fracEnd; ++i)
            out.append(char16_t(digits[i]));
    }
    put(pic.suffix);
    return QString(reinterpret_cast<const QChar*>(out.constData()), out.size());
}

QString plainNumber(double v, const QLocale& locale) {
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("∞") : QStringLiteral("-∞");
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<long long>(v));
    QString s = QString::number(v, 'g', 15);
    s.replace(u'.', locale.decimalPoint());
    return s;
}

} // namespace

QString formatNumber(double value, const QString& picture, const QLocale& locale) {
    if (picture.isEmpty())
        return plainNumber(value, locale);
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("∞") : QStringLiteral("-∞");
    const NumberPicture& pic = numberPicture(picture);
    const Separators& sep = separatorsOf(locale);
    const bool negative = value < 0;
    bool zero = false;
    if (negative && pic.negative) {
        // A negative section of text alone tells zero by the positive section's decimals.
        const QString neg =
            applyPicture(-value, pic.negative->hasPlaceholder ? *pic.negative : pic.positive, sep, &zero);
        if (!zero)
            return pic.negative->hasPlaceholder ? neg : pic.negative->prefix + pic.negative->suffix;
    }
    QString text = applyPicture(std::fabs(value), pic.positive, sep, &zero);
    if (zero && pic.zero) {
        bool dummy = false;
        return applyPicture(0.0, *pic.zero, sep, &dummy);
    }
    if (negative && !zero)
        text.prepend(u'-');
    return text;
}

QString toQtDateTimeFormat(const QString& picture) {
    // Only d, m, y, h, n and s are elements; every other character, and text in double or single
    // quotes, is copied as it stands (quoted for Qt, whose own letters a, t, z... must not act).
    QString out;
    QString literal;
    const auto flushLiteral = [&] {
        if (literal.isEmpty())
            return;
        out += u'\'' + QString(literal).replace(QStringLiteral("'"), QStringLiteral("''")) + u'\'';
        literal.clear();
    };
    bool afterHour = false;
    for (qsizetype i = 0; i < picture.size();) {
        const QChar quote = picture[i];
        if (quote == u'"' || quote == u'\'') {
            const qsizetype end = picture.indexOf(quote, i + 1);
            const qsizetype stop = end < 0 ? picture.size() : end;
            literal += picture.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        const QChar c = picture[i].toLower();
        qsizetype run = 1;
        while (i + run < picture.size() && picture[i + run].toLower() == c)
            ++run;
        const bool element = c == u'd' || c == u'y' || c == u's' || c == u'h' || c == u'n' || c == u'm';
        if (!element) {
            literal += picture.mid(i, run);
        } else {
            flushLiteral();
            switch (c.unicode()) {
            case u'h':
                out += QString(run, u'h');
                break;
            case u'n':
                out += QString(run, u'm');
                break;
            case u'm':
                out += QString(run, afterHour && run <= 2 ? u'm' : u'M');
                break;
            default:
                out += QString(run, c);
                break;
            }
        }
        if (c == u'h')
            afterHour = true;
        else if (c.isLetter())
            afterHour = false;
        i += run;
    }
    flushLiteral();
    return out;
}

QString formatDateTime(const QDateTime& value, const QString& picture, const QLocale& locale) {
    return locale.toString(value, toQtDateTimeFormat(picture));
}

bool isZeroNumber(const QVariant& value) {
    return !value.isNull() && isNumeric(value) && value.toDouble() == 0.0;
}

QString formatValue(const QVariant& value, const QString& picture, const QLocale& locale) {
    if (!value.isValid() || value.isNull())
        return {};
    if (isNumeric(value))
        return formatNumber(value.toDouble(), picture, locale);
    const int type = value.metaType().id();
    if (type == QMetaType::QDateTime || type == QMetaType::QDate) {
        const QDateTime dt = value.toDateTime();
        if (!picture.isEmpty())
            return formatDateTime(dt, picture, locale);
        if (type == QMetaType::QDate || dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    if (!picture.isEmpty() && type == QMetaType::QString) {
        // A numeric text under a number picture prints as a number.
        bool ok = false;
        const double d = value.toString().toDouble(&ok);
        if (ok)
            return formatNumber(d, picture, locale);
    }
    return value.toString();
}

} // namespace ctb::report
