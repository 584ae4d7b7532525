/*
 * Checks the string helpers at their edges: cutting from either end, fields split at a separator,
 * left padding, runs of one character, case-blind prefixes, and number text with a chosen decimal
 * separator. parts_data computes each helper's result while it builds the table, so parts() only
 * has to compare the result with the expected text.
 */
#include <QtTest>

#include "StringTools.h"
#include "TamoServiceprotoDefinitions.h"

using namespace StringTools;

class TstStringTools : public QObject {
    Q_OBJECT
private slots:
    void parts_data() {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("expected");
        QTest::newRow("right") << RightPart("abcdef", 2) << "ef";
        // A length past the end gives the whole string. A zero or negative length gives an empty
        // one.
        QTest::newRow("right short") << RightPart("ab", 5) << "ab";
        QTest::newRow("right zero") << RightPart("ab", 0) << "";
        QTest::newRow("right negative") << RightPart("ab", -3) << "";
        QTest::newRow("left") << LeftPart("abcdef", 2) << "ab";
        QTest::newRow("left short") << LeftPart("ab", 5) << "ab";
        QTest::newRow("left zero") << LeftPart("ab", 0) << "";
        // Fields count from 1: field 2 of "a;b;c" is "b". Field 0, or one past the last field,
        // gives an empty string.
        QTest::newRow("field 2") << ExtractField("a;b;c", 2, ';') << "b";
        QTest::newRow("field empty") << ExtractField("a;;c", 2, ';') << "";
        QTest::newRow("field beyond") << ExtractField("a;b", 3, ';') << "";
        QTest::newRow("field zero") << ExtractField("a;b", 0, ';') << "";
        QTest::newRow("pad") << PadLeft("5", 3) << "  5";
        // A text wider than the width keeps its rightmost characters: "12345" at width 3 becomes
        // "345".
        QTest::newRow("pad cut") << PadLeft("12345", 3) << "345";
        QTest::newRow("pad with") << PadLeftWith("7", '0', 4) << "0007";
        QTest::newRow("pad zero width") << PadLeft("7", 0) << "";
        // A run of the character, of any length and at either end, becomes one copy of the
        // replacement. An empty replacement removes the run.
        QTest::newRow("runs") << ReplaceCharRuns("a  b   c", ' ', ";") << "a;b;c";
        QTest::newRow("runs at ends") << ReplaceCharRuns("  a ", ' ', "_") << "_a_";
        QTest::newRow("runs remove") << ReplaceCharRuns("a\t\tb", '\t', "") << "ab";
    }
    void parts() {
        QFETCH(QString, result);
        QFETCH(QString, expected);
        QCOMPARE(result, expected);
    }

    void startsText() {
        QVERIFY(StartsTextIgnoreCase("RVI=abc", "rvi="));
        // An empty prefix matches any text, but a prefix longer than the text never matches.
        QVERIFY(StartsTextIgnoreCase("abc", ""));
        QVERIFY(!StartsTextIgnoreCase("ab", "abc"));
    }

    void floats() {
        QCOMPARE(StrToFloatSep("12,5", ','), 12.5);
        QCOMPARE(StrToFloatSep(" -3.25 ", '.'), -3.25);
        QVERIFY_THROWS_EXCEPTION(Exception,
                                 StrToFloatSep("12.5", ','));  // a foreign point is not a separator
        QVERIFY_THROWS_EXCEPTION(Exception, StrToFloatSep("abc", '.'));
        QVERIFY_THROWS_EXCEPTION(Exception, StrToFloatSep("", '.'));
        // A comma used for grouping is not skipped, so "1,234.5" is refused.
        QVERIFY_THROWS_EXCEPTION(Exception, StrToFloatSep("1,234.5", '.'));
        QCOMPARE(FloatToStrSep(TFloatFormat::Fixed, 15, 2, ',', 3.14159), QString("3,14"));
        QCOMPARE(FloatToStrSep(TFloatFormat::Fixed, 15, 0, '.', 2.5), QString("3"));
        // A precision of 3 cannot hold 12345 in fixed form, so the result falls back to exponent
        // form with three significant digits.
        QCOMPARE(FloatToStrSep(TFloatFormat::Fixed, 3, 1, '.', 12345.0), QString("1.23E+04"));
        QCOMPARE(FloatToStrSep(TFloatFormat::General, 15, 0, ',', 0.125), QString("0,125"));
    }
};

QTEST_GUILESS_MAIN(TstStringTools)
#include "tst_StringTools.moc"
