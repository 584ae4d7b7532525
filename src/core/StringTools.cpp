/*
 * Cutting, padding and number conversion helpers on QString, most of which return an empty string
 * for a non-positive length instead of failing. Number conversions take the decimal separator as a
 * parameter and always go through the C locale, so results do not depend on the user's locale.
 * Malformed numbers throw Exception.
 */
#include "StringTools.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "TamoException.h"

namespace StringTools {

QString RightPart(const QString& text, int n) {
    if (n <= 0)
        return {};
    return text.size() <= n ? text : text.right(n);
}

QString LeftPart(const QString& text, int n) {
    if (n <= 0)
        return {};
    return text.size() <= n ? text : text.left(n);
}

QString ExtractField(const QString& text, int n, QChar separator) {
    if (n <= 0)
        return {};
    const QStringList fields = text.split(separator);
    // n is 1-based, so ExtractField("a;b;c", 2, ';') gives "b", and an n past the last field gives
    // an empty string.
    return n <= fields.size() ? fields.at(n - 1) : QString();
}

QString PadLeft(const QString& text, int n) {
    return PadLeftWith(text, QLatin1Char(' '), n);
}

QString PadLeftWith(const QString& text, QChar fill, int n) {
    if (n <= 0)
        return {};
    // Prefixing n fill characters makes the text at least n long, so taking the right n both pads
    // and truncates: ("42", '0', 5) gives "00042", and ("123456", ' ', 3) gives "456".
    return RightPart(QString(n, fill) + text, n);
}

double StrToFloatSep(const QString& text, QChar separator) {
    QString s = text.trimmed();
    const qsizetype pos = s.indexOf(separator);
    // With ',' as separator, "1,5" becomes "1.5". Only the first separator is swapped, so "1,2,3"
    // becomes "1.2,3", which the group-separator rejection below refuses.
    if (separator != QLatin1Char('.')) {
        // A "." that is not the separator would otherwise be read as the decimal point.
        if (s.contains(QLatin1Char('.')))
            throw Exception(QStringLiteral("'%1' is not a valid floating point value").arg(text));
        if (pos >= 0)
            s[pos] = QLatin1Char('.');
    }
    bool ok = false;
    QLocale c = QLocale::c();
    // Otherwise the C locale would accept ',' as a thousands separator.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    const double value = c.toDouble(s, &ok);
    if (!ok || !std::isfinite(value))
        throw Exception(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

QString FloatToStrSep(TFloatFormat format, int precision, int digits, QChar separator, double value) {
    precision = std::clamp(precision, 1, 18);
    digits = std::clamp(digits, 0, 18);
    QString s;
    switch (format) {
        case TFloatFormat::Fixed: {
            // Like the classic fixed format: fall back to exponent notation when the integer part alone
            // needs more significant digits than the precision allows.
            const double magnitude = std::fabs(value);
            // The floor of log10 plus one counts the integer digits. For example, 123456.0 has 6
            // digits, which exceeds a precision of 4, so it is written as 1.235E+05.
            if (magnitude >= 1.0 && std::floor(std::log10(magnitude)) + 1 > precision)
                s = QString::number(value, 'E', precision - 1);
            else
                s = QString::number(value, 'f', digits);
            break;
        }
        case TFloatFormat::Exponent:
            s = QString::number(value, 'E', precision - 1);
            break;
        case TFloatFormat::General:
            s = QString::number(value, 'g', precision);
            break;
    }
    if (separator != QLatin1Char('.'))
        s.replace(QLatin1Char('.'), separator);
    return s;
}

bool StartsTextIgnoreCase(const QString& text, const QString& prefix) {
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

QString ReplaceCharRuns(const QString& text, QChar ch, const QString& replacement) {
    QString result;
    result.reserve(text.size());
    bool inRun = false;
    for (const QChar c : text) {
        if (c == ch) {
            // A run of repeated ch collapses into a single replacement: ("a  b", ' ', "_") gives
            // "a_b".
            if (!inRun)
                result += replacement;
            inRun = true;
        } else {
            result += c;
            inRun = false;
        }
    }
    return result;
}

}  // namespace StringTools
