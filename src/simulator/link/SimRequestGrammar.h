#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <stdexcept>
#include <vector>

#include "TamoServiceDataImage.h"

// One request line as the control unit reads it: the indices it names and its values in order.
struct TSimRequest {
    QByteArray Line;
    int Tank = 0;
    int Box = 0;
    int BoxType = 0;
    int Input = 0;
    int Event = 0;
    int Row = 0;
    int ProbeType = 0;
    int Density = 0;         // 0 sump, 1 product
    QList<double> Values;    // every number field, in the order of the line
    QString Text;            // the rest of the line ({*})
    QDateTime DateTime;      // {dt}
    TPortParams Port;        // {pp}
    QList<double> Volumes;   // the rows of a block ({vols})
    bool Restart = false;    // the write changes a setting that restarts the unit
    bool ChecksumOk = true;  // {crc} agreed with the line

    int Int(int i) const { return int(Values.value(i)); }
};

// The shape of a request line, written as literal characters and fields:
//   {t} tank, {b} box, {i} input (2 characters each), {e} event, {r} table row (3 characters),
//   {x} probe-type letter, {io} box letter "I"/"O", {n} density digit "1"/"2",
//   {d} one digit, {D} digits without padding, {vN} integer right-aligned in N,
//   {sN} sign and number right-aligned in N, {fN} fixed-point number right-aligned in N,
//   {pp} port parameters, {dt} date and time, {*} the rest of the line,
//   {vols} as many "volume in 8, =" as the last number said, {crc} the checksum of all before it in 5.
// A line matches when the whole of it is consumed; numbers are right-aligned with blanks, never zeros.
class TSimRequestPattern {
public:
    explicit TSimRequestPattern(const char* pattern);

    const QByteArray& Text() const { return m_text; }
    bool Match(const QByteArray& line, TSimRequest& request) const;

    // A pattern that cannot be read is a programming error, found by the first test that builds it.
    struct EBadPattern : std::logic_error {
        using std::logic_error::logic_error;
    };

private:
    enum class TKind {
        Literal,
        Tank,
        Box,
        Input,
        Event,
        Row,
        ProbeLetter,
        BoxLetter,
        DensityDigit,
        Digit,
        Digits,
        Integer,
        Signed,
        Fixed,
        PortParams,
        DateTime,
        Rest,
        Volumes,
        Crc
    };
    struct TToken {
        TKind Kind;
        int Width = 0;
        char Literal = 0;
    };
    std::vector<TToken> m_tokens;
    QByteArray m_text;
};

// Wire formats of answer values, as the request engine's parsers read them. A value that does not
// fit its field raises EAnswerOverflow rather than going out cut short.
namespace SimAnswer {

struct EAnswerOverflow : std::runtime_error {
    using std::runtime_error::runtime_error;
};

QByteArray Int(qint64 value, int width);
// A number the image keeps as floating point that travels as an integer.
QByteArray Rounded(double value, int width);
// "+" or "-" first, then the magnitude in width - 1.
QByteArray SignedInt(qint64 value, int width);
QByteArray Fixed(double value, int width, int decimals);
QByteArray SignedFixed(double value, int width, int decimals);
// A number in `width` with as many decimals (up to `maxDecimals`) as fit.
QByteArray Number(double value, int width, int maxDecimals);
QByteArray SignedNumber(double value, int width, int maxDecimals);
// Right-aligned text; longer text overflows.
QByteArray Text(const QString& text, int width);
// The request itself followed by "=" and the value: the answer of every plain read.
QByteArray Echo(const TSimRequest& request, const QByteArray& value);

}  // namespace SimAnswer
