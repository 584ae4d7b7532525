/*
 * Builds the table of canned control-unit answers that the value-page tests start from, together
 * with ValueMnemonic, which reduces a sent request to a key of that table. A test strips a request
 * with ValueMnemonic and then looks the result up in DefaultAnswers.
 */
#pragma once

#include <QByteArray>
#include <QMap>

// What a control unit answers, by request with the tank taken out ("Sa 3" -> "Sa"): the value after
// "=", or a whole answer when it starts with "ERROR".
inline QMap<QByteArray, QByteArray> DefaultAnswers() {
    // Values keep their blanks, signs and leading zeros, as in "    12.375" for Wa. Answers with
    // several fields separate them with '=' and '$'.
    QMap<QByteArray, QByteArray> a{
        {"Z1", "1"},
        {"S", "00"},
        {"XRFB", "4"},
        {"XRFF", "3"},
        {"XRFA", "000059"},
        {"L", "1234.5"},
        {"W", "012.5"},
        {"Wa", "    12.375"},
        {"T", "+15.5"},
        {"VR", "00012345"},
        {"VT", "00012000"},
        {"VG", "+00005000"},
        {"AP", "0"},
        {"AW", "0"},
        {"Ab", "  0"},
        {"Ac", "  0"},
        {"Ad", "  0"},
        {"Al", "00000"},
        {"Am", "00000"},
        {"Ap", "0"},
        {"DP2", "01200"},
        {"DM2", "812.34"},
        {"DR2", "815.10"},
        {"DT2", "+12.345"},
        {"ADP", "0"},
        {"DP1", "00100"},
        {"DM1", "998.00"},
        {"DR1", "999.10"},
        {"DT1", "+11.000"},
        {"ADS", "0"},
        {"Dl", "+ 12345=- 00012=  7"},
        {"Dm", "+ 12345=- 00012=  7"},
        {"Ds", "  123.4=+12.5"},
        {"RTTp", "  1"},
        {"Dp", "+   1.2345=-12.5"},
        {"TPt", "03=  200$  400$  600"},
        {"TVt", "03=+ 12.50$-  1.25$+  3.00"},
    };
    // Each terminal letter adds suffixed copies of five requests; 'b', for example, adds Sb,
    // XRFBb, XRFFb, DAb and Lb.
    for (const char letter : {'a', 'b', 'c', 'd', 'l', 'm', 's', 'p', 't'}) {
        const QByteArray x(1, letter);
        a.insert("S" + x, "00");
        a.insert("XRFB" + x, "4");
        a.insert("XRFF" + x, "3");
        a.insert("DA" + x, "000059");
        a.insert("L" + x, "  1234.567");
    }
    return a;
}

// The request without its tank field ("Sa 3" -> "Sa").
inline QByteArray ValueMnemonic(QByteArray line, int tank) {
    // Only the first " <tank>" is removed, and a line without it is returned unchanged.
    const QByteArray tankField = QByteArray(" ") + QByteArray::number(tank);
    const qsizetype at = line.indexOf(tankField);
    if (at >= 0)
        line.remove(at, tankField.size());
    return line;
}
