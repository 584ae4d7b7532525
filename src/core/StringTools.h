#pragma once

#include <QString>

// Small text routines shared by the protocol and the pages. Wire numbers always use "." no matter what
// locale the user runs, which is why the float conversions take the separator explicitly.
namespace StringTools {

enum class TFloatFormat { General, Exponent, Fixed };

QString RightPart(const QString& text, int n);
QString LeftPart(const QString& text, int n);
QString ExtractField(const QString& text, int n, QChar separator);
QString PadLeft(const QString& text, int n);
QString PadLeftWith(const QString& text, QChar fill, int n);

// Throws Exception when the text is not a number.
double StrToFloatSep(const QString& text, QChar separator);
QString FloatToStrSep(TFloatFormat format, int precision, int digits, QChar separator, double value);

bool StartsTextIgnoreCase(const QString& text, const QString& prefix);
QString ReplaceCharRuns(const QString& text, QChar ch, const QString& replacement);

}  // namespace StringTools
