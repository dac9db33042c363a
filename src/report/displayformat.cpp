#include "report/displayformat.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <charconv>
#include <cmath>
#include <cstdlib>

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

// The decimal digits of |value| rounded half away from zero to `decimals` places, from its 15
// significant digits: integer part and fraction part (fraction exactly `decimals` long).
void roundDecimal(double value, int decimals, QString& intPart, QString& fracPart) {
    char buf[64];
    // 15 significant digits: d.dddddddddddddde[+-]XX
    const auto result =
        std::to_chars(buf, buf + sizeof buf - 1, std::fabs(value), std::chars_format::scientific, 14);
    *result.ptr = '\0';
    QString digits;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits += QLatin1Char(*p);
    const int exponent = (*p == 'e') ? std::atoi(p + 1) : 0;
    // Place of the decimal point within digits: after (exponent + 1) digits.
    int pointPos = exponent + 1;
    if (pointPos < 0) {
        digits = QString(-pointPos, u'0') + digits;
        pointPos = 0;
    }
    if (digits.size() < pointPos + decimals + 1)
        digits += QString(pointPos + decimals + 1 - digits.size(), u'0');
    // Keep pointPos + decimals digits, round on the next one.
    const int keep = pointPos + decimals;
    const bool up = digits.at(keep).unicode() >= u'5';
    QString kept = digits.left(keep);
    if (up) {
        int i = kept.size() - 1;
        for (; i >= 0; --i) {
            if (kept[i] == u'9') {
                kept[i] = u'0';
            } else {
                kept[i] = QChar(kept[i].unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            kept.prepend(u'1');
            ++pointPos;
        }
    }
    intPart = kept.left(pointPos);
    fracPart = kept.mid(pointPos);
}

QString applyPicture(double absValue, const Picture& pic, const QLocale& locale, bool* roundsToZero) {
    QString intPart, fracPart;
    roundDecimal(absValue, pic.decMax, intPart, fracPart);
    *roundsToZero = true;
    for (QChar d : intPart + fracPart)
        if (d != u'0')
            *roundsToZero = false;
    while (fracPart.size() > pic.decZeros && fracPart.endsWith(u'0'))
        fracPart.chop(1);
    int lead = 0;
    while (lead < intPart.size() && intPart[lead] == u'0')
        ++lead;
    intPart = intPart.mid(lead);
    if (intPart.size() < pic.intZeros)
        intPart.prepend(QString(pic.intZeros - intPart.size(), u'0'));
    if (pic.grouping && intPart.size() > 3) {
        const QString sep = locale.groupSeparator();
        QString grouped;
        const int n = int(intPart.size());
        for (int i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0)
                grouped += sep;
            grouped += intPart[i];
        }
        intPart = grouped;
    }
    QString number = intPart;
    if (!fracPart.isEmpty())
        number += locale.decimalPoint() + fracPart;
    return pic.prefix + number + pic.suffix;
}

QString plainNumber(double v, const QLocale& locale) {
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
    const QStringList sections = splitSections(picture);
    const bool negative = value < 0;
    bool zero = false;
    if (negative && sections.size() >= 2 && !sections[1].isEmpty()) {
        const QString neg = applyPicture(-value, parsePicture(sections[1]), locale, &zero);
        if (!zero)
            return neg;
    }
    const Picture positive = parsePicture(sections[0]);
    QString text = applyPicture(std::fabs(value), positive, locale, &zero);
    if (zero && sections.size() >= 3 && !sections[2].isEmpty()) {
        bool dummy = false;
        return applyPicture(0.0, parsePicture(sections[2]), locale, &dummy);
    }
    if (negative && !zero)
        text.prepend(u'-');
    return text;
}

QString toQtDateTimeFormat(const QString& picture) {
    QString out;
    bool afterHour = false;
    for (qsizetype i = 0; i < picture.size();) {
        const QChar c = picture[i].toLower();
        qsizetype run = 1;
        while (i + run < picture.size() && picture[i + run].toLower() == c)
            ++run;
        switch (c.unicode()) {
        case u'd':
        case u'y':
        case u's':
            out += QString(run, c);
            break;
        case u'h':
            out += QString(run, u'h');
            afterHour = true;
            break;
        case u'n':
            out += QString(run, u'm');
            break;
        case u'm':
            out += QString(run, afterHour ? u'm' : u'M');
            break;
        default:
            out += picture.mid(i, run);
            break;
        }
        if (c != u'h' && c.isLetter())
            afterHour = false;
        i += run;
    }
    return out;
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
            return dt.toString(toQtDateTimeFormat(picture));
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
