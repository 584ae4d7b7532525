/*
 * Reads request patterns into token lists, matches request lines against them and formats the
 * value fields of answers. The TSimRequestPattern constructor splits a pattern once into
 * single-character literals and typed fields. Match then walks those tokens with one cursor over
 * the line and fills a local TSimRequest, which reaches the caller only when every token matched
 * and nothing of the line is left. Number fields share ParseNumberField, which reads blank-padded,
 * right-aligned numbers. The SimAnswer functions work the other way: they right-align values in
 * fixed widths through Fit, which throws EAnswerOverflow rather than cutting a value short.
 */
#include "SimRequestGrammar.h"

#include <QLocale>
#include <cmath>
#include <cstring>

#include "TableCrc.h"

namespace {
// The position of the letter in this string becomes the probe type, so 'l' at index 4 gives
// ProbeType 4.
constexpr char kProbeLetters[] = "abcdlmspt";
// Widths in characters of the fixed fields Match reads: tank, box and input indices take 2 and
// event and row indices take 3, so a line must carry exactly that many characters for each.
constexpr int kIndexWidth = 2;
constexpr int kEventWidth = 3;
constexpr int kRowWidth = 3;
constexpr int kPortParamsWidth = 10;
constexpr int kBlockVolumeWidth = 8;
constexpr int kCrcWidth = 5;
// The format and its width must agree: "dd.MM.yyyy hh:mm:ss" is 19 characters.
const QString kDateTimeFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");
constexpr int kDateTimeWidth = 19;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Blanks, an optional sign, then digits with at most one point among them: a number right-aligned
// in its field. `allowPoint` false takes integers only.
bool ParseNumberField(const QByteArray& field, bool allowPoint, double& out) {
    // Blanks are skipped only in front. A trailing or inner blank, or a blank between sign and
    // digits, is rejected by the loop below.
    qsizetype i = 0;
    while (i < field.size() && field[i] == ' ') ++i;
    const qsizetype start = i;
    if (i < field.size() && (field[i] == '-' || field[i] == '+'))
        ++i;
    int digits = 0;
    int points = 0;
    for (; i < field.size(); ++i) {
        if (IsDigit(field[i]))
            ++digits;
        else if (allowPoint && field[i] == '.' && ++points == 1)
            continue;
        else
            return false;
    }
    // A field of blanks alone, or a lone sign, has no digits and does not match.
    if (digits == 0)
        return false;
    bool ok = false;
    // The C locale makes '.' the decimal separator whatever the active language is.
    out = QLocale::c().toDouble(QLatin1StringView(field.mid(start)), &ok);
    return ok && std::isfinite(out);
}

// The whole width must be present and hold a non-negative integer: " 3" gives 3, while "-1" or
// "3." fail.
bool ParseIndex(const QByteArray& line, qsizetype pos, int width, int& out) {
    double value = 0;
    if (pos + width > line.size() || !ParseNumberField(line.mid(pos, width), false, value) || value < 0)
        return false;
    out = int(value);
    return true;
}
}  // namespace

TSimRequestPattern::TSimRequestPattern(const char* pattern) : m_text(pattern) {
    static const struct {
        const char* Name;
        TKind Kind;
    } kNamed[] = {{"t", TKind::Tank},       {"b", TKind::Box},          {"i", TKind::Input},
                  {"e", TKind::Event},      {"r", TKind::Row},          {"x", TKind::ProbeLetter},
                  {"io", TKind::BoxLetter}, {"n", TKind::DensityDigit}, {"d", TKind::Digit},
                  {"D", TKind::Digits},     {"pp", TKind::PortParams},  {"dt", TKind::DateTime},
                  {"*", TKind::Rest},       {"vols", TKind::Volumes},   {"crc", TKind::Crc}};
    // Each character outside braces becomes its own literal token, a tab included, so "PH={v3}"
    // gives P, H and = followed by one Integer field of width 3.
    for (qsizetype i = 0; i < m_text.size(); ++i) {
        if (m_text[i] != '{') {
            m_tokens.push_back({TKind::Literal, 1, m_text[i]});
            continue;
        }
        const qsizetype end = m_text.indexOf('}', i);
        if (end < 0)
            throw EBadPattern(pattern);
        const QByteArray name = m_text.mid(i + 1, end - i - 1);
        // The loop's ++i then resumes right after the closing brace.
        i = end;
        bool known = false;
        for (const auto& named : kNamed) {
            if (name == named.Name) {
                m_tokens.push_back({named.Kind});
                known = true;
                break;
            }
        }
        if (known)
            continue;
        bool ok = false;
        // A name outside the table is one letter followed by a width, for example "v12" for an
        // integer in 12 characters; an unclosed brace, an unknown letter or a width of zero or
        // less throws EBadPattern.
        const int width = name.mid(1).toInt(&ok);
        if (!ok || width <= 0 || name.isEmpty())
            throw EBadPattern(pattern);
        switch (name[0]) {
            case 'v':
                m_tokens.push_back({TKind::Integer, width});
                break;
            case 's':
                m_tokens.push_back({TKind::Signed, width});
                break;
            case 'f':
                m_tokens.push_back({TKind::Fixed, width});
                break;
            default:
                throw EBadPattern(pattern);
        }
    }
}

bool TSimRequestPattern::Match(const QByteArray& line, TSimRequest& request) const {
    // The caller's request is only overwritten at the end, so a failed match leaves it as it was.
    TSimRequest r;
    r.Line = line;
    qsizetype pos = 0;
    // Captures pos by reference, so each call reads at the current position.
    const auto field = [&](int width) { return line.mid(pos, width); };
    for (const TToken& token : m_tokens) {
        const bool room = pos < line.size();
        switch (token.Kind) {
            case TKind::Literal:
                if (!room || line[pos] != token.Literal)
                    return false;
                ++pos;
                break;
            case TKind::Tank:
            case TKind::Box:
            case TKind::Input: {
                // Binds to the field of r that this kind fills, so a single parse serves all three
                // indices.
                int& target = token.Kind == TKind::Tank ? r.Tank : token.Kind == TKind::Box ? r.Box : r.Input;
                if (!ParseIndex(line, pos, kIndexWidth, target))
                    return false;
                pos += kIndexWidth;
                break;
            }
            case TKind::Event:
            case TKind::Row:
                if (!ParseIndex(line, pos, token.Kind == TKind::Event ? kEventWidth : kRowWidth,
                                token.Kind == TKind::Event ? r.Event : r.Row))
                    return false;
                pos += token.Kind == TKind::Event ? kEventWidth : kRowWidth;
                break;
            case TKind::ProbeLetter: {
                // std::strchr also finds the string's terminator when asked for '\0', which the
                // second check excludes.
                const char* letter = room ? std::strchr(kProbeLetters, line[pos]) : nullptr;
                if (!letter || line[pos] == '\0')
                    return false;
                r.ProbeType = int(letter - kProbeLetters);
                ++pos;
                break;
            }
            case TKind::BoxLetter:
                if (!room || (line[pos] != 'I' && line[pos] != 'O'))
                    return false;
                r.BoxType = line[pos] == 'I' ? 0 : 1;
                ++pos;
                break;
            case TKind::DensityDigit:
                if (!room || (line[pos] != '1' && line[pos] != '2'))
                    return false;
                // '1' becomes 0 (sump) and '2' becomes 1 (product).
                r.Density = line[pos] - '1';
                ++pos;
                break;
            case TKind::Digit:
                if (!room || !IsDigit(line[pos]))
                    return false;
                r.Values << line[pos] - '0';
                ++pos;
                break;
            case TKind::Digits: {
                const qsizetype start = pos;
                while (pos < line.size() && IsDigit(line[pos]) && pos - start < 9) ++pos;
                if (pos == start)
                    return false;
                r.Values << line.mid(start, pos - start).toInt();
                break;
            }
            // Integer and Fixed differ only in whether a decimal point is allowed.
            case TKind::Integer:
            case TKind::Fixed: {
                double value = 0;
                if (pos + token.Width > line.size() ||
                    !ParseNumberField(field(token.Width), token.Kind == TKind::Fixed, value))
                    return false;
                r.Values << value;
                pos += token.Width;
                break;
            }
            // The sign sits in front of the width and is required. For {s5}, "- 12.5" gives -12.5
            // and advances 6 characters.
            case TKind::Signed: {
                double value = 0;
                if (!room || (line[pos] != '+' && line[pos] != '-') || pos + 1 + token.Width > line.size())
                    return false;
                const QByteArray magnitude = line.mid(pos + 1, token.Width);
                // ParseNumberField would accept a sign of its own, so one inside the magnitude is
                // refused here.
                if (magnitude.contains('-') || magnitude.contains('+') ||
                    !ParseNumberField(magnitude, true, value))
                    return false;
                r.Values << (line[pos] == '-' ? -value : value);
                pos += 1 + token.Width;
                break;
            }
            // The layout is "  9600:8N1": baud in 6 characters, ':' at 6, data bits at 7, parity
            // at 8 (not checked) and stop bits at 9. A short line fails the size check because mid
            // returns fewer characters.
            case TKind::PortParams: {
                const QByteArray text = field(kPortParamsWidth);
                double baud = 0;
                if (text.size() != kPortParamsWidth || text[6] != ':' ||
                    !ParseNumberField(text.left(6), false, baud) || !IsDigit(text[7]) || !IsDigit(text[9]))
                    return false;
                // The mode is left as a blank, since the line does not carry one.
                r.Port = {int(baud), text[7] - '0', text[8], text[9] - '0', ' '};
                pos += kPortParamsWidth;
                break;
            }
            case TKind::DateTime: {
                // A text too short or not in the format gives an invalid QDateTime and the match
                // fails.
                r.DateTime =
                    QDateTime::fromString(QString::fromLatin1(field(kDateTimeWidth)), kDateTimeFormat);
                if (!r.DateTime.isValid())
                    return false;
                pos += kDateTimeWidth;
                break;
            }
            // Takes everything to the end, so any token after it can only match if it consumes
            // nothing.
            case TKind::Rest:
                r.Text = QString::fromLatin1(line.mid(pos));
                pos = line.size();
                break;
            case TKind::Volumes: {
                // The count is the last number read so far, so a pattern must place its count
                // field before {vols}. No numbers, or a count of zero or less, reads no blocks.
                const int count = r.Values.isEmpty() ? 0 : int(r.Values.last());
                // Each block is a volume in 8 characters followed by '='; a count of 2 consumes 18
                // characters.
                for (int i = 0; i < count; ++i) {
                    double volume = 0;
                    if (pos + kBlockVolumeWidth + 1 > line.size() ||
                        !ParseNumberField(field(kBlockVolumeWidth), false, volume) ||
                        line[pos + kBlockVolumeWidth] != '=')
                        return false;
                    r.Volumes << volume;
                    pos += kBlockVolumeWidth + 1;
                }
                break;
            }
            case TKind::Crc: {
                double crc = 0;
                if (pos + kCrcWidth > line.size() || !ParseNumberField(field(kCrcWidth), false, crc))
                    return false;
                // The checksum covers everything before this field. A wrong value still matches;
                // it only clears ChecksumOk, which leaves the decision to the handler.
                r.ChecksumOk = int(crc) == TableCrc(line.left(pos));
                pos += kCrcWidth;
                break;
            }
        }
    }
    // Unread characters at the end mean no match, so "RH" does not match a line "RHX".
    if (pos != line.size())
        return false;
    request = r;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Answer values

namespace SimAnswer {

namespace {
// Pads with blanks on the left: Fit("42", 5) gives "   42".
QByteArray Fit(const QByteArray& text, int width) {
    if (text.size() > width)
        throw EAnswerOverflow(
            QByteArray(text + " does not fit in " + QByteArray::number(width)).toStdString());
    return QByteArray(width - text.size(), ' ') + text;
}
// Zero and negative zero both get "+", since neither is below 0.
QByteArray Sign(double value) {
    return value < 0 ? QByteArrayLiteral("-") : QByteArrayLiteral("+");
}
}  // namespace

QByteArray Int(qint64 value, int width) {
    return Fit(QByteArray::number(value), width);
}

// std::llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
QByteArray Rounded(double value, int width) {
    return Int(std::llround(value), width);
}

// The sign takes one of the width's characters: SignedInt(-42, 4) gives "-" followed by " 42".
QByteArray SignedInt(qint64 value, int width) {
    return Sign(double(value)) + Fit(QByteArray::number(qAbs(value)), width - 1);
}

QByteArray Fixed(double value, int width, int decimals) {
    return Fit(QByteArray::number(value, 'f', decimals), width);
}

QByteArray SignedFixed(double value, int width, int decimals) {
    return Sign(value) + Fit(QByteArray::number(std::abs(value), 'f', decimals), width - 1);
}

// Tries decimals from maxDecimals downward. For 123.456 in width 6 with up to 3 decimals,
// "123.456" is too long and "123.46" fits. If even 0 decimals is too long, Fit throws.
QByteArray Number(double value, int width, int maxDecimals) {
    for (int decimals = maxDecimals; decimals > 0; --decimals) {
        const QByteArray text = QByteArray::number(value, 'f', decimals);
        if (text.size() <= width)
            return Fit(text, width);
    }
    return Fit(QByteArray::number(value, 'f', 0), width);
}

// The magnitude is formatted in width - 1 so that the sign fits in front.
QByteArray SignedNumber(double value, int width, int maxDecimals) {
    return Sign(value) + Number(std::abs(value), width - 1, maxDecimals);
}

QByteArray Text(const QString& text, int width) {
    return Fit(text.toLatin1(), width);
}

// "RH" with the value " 12" gives "RH= 12".
QByteArray Echo(const TSimRequest& request, const QByteArray& value) {
    return request.Line + '=' + value;
}

}  // namespace SimAnswer
