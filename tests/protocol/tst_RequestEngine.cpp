/*
 * Qt tests for the request engine of TTamoServiceProtokoll, driven through a fixture whose port
 * records each written line and whose timer can be fired by hand. A request sends a line, waits
 * for an answer and retries on a bad answer or time-out, failing with an error code after three
 * tries. A verified write adds a read-back after "OK" that must match, and a mismatch repeats the
 * whole cycle. The tests cover this flow, the optional protocol override dialogue, argument checks
 * that send nothing, version answers, and the fixed-width integer and fixed-point parsers, which
 * must not follow the C or Qt locale.
 */
#include <QtTest>
#include <clocale>

#include "ProtocolFixture.h"
#include "StringTools.h"
#include "unitTamoServiceProtokoll.h"

namespace {

// Opens the protected parsers and helpers to the tests.
class TEngineProbe : public TProtocolProbe {
public:
    using TTamoServiceProtokoll::ParseFixed;
    using TTamoServiceProtokoll::ParseInteger;
    using TTamoServiceProtokoll::ReportError;
    using TTamoServiceProtokoll::RequestIOBox;
    using TTamoServiceProtokoll::RequestTank;
    using TTamoServiceProtokoll::RequestTankProbe;
    using TTamoServiceProtokoll::SameFlag;
    using TTamoServiceProtokoll::SameVolume;
    using TTamoServiceProtokoll::WriteIOBox;
    using TTamoServiceProtokoll::WriteTank;
};

using Fixture = TBasicProtocolFixture<TEngineProbe>;

}  // namespace

class TstRequestEngine : public QObject {
    Q_OBJECT

private slots:
    // When the environment variable is set, both the C locale and the Qt default switch to a
    // decimal comma. The comparison fails the run if the switch did not take effect, so a passing
    // run really exercised the parsers under a comma locale.
    void initTestCase() {
        if (qEnvironmentVariableIsSet("TAMO_TEST_GERMAN_LOCALE")) {
            std::setlocale(LC_ALL, "de_DE.UTF-8");
            QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
            QCOMPARE(QLocale().decimalPoint(), QString(","));
        }
    }

    // The host code is written right-aligned in three columns, 7 as "PH=  7". After "OK" the
    // engine moves to StateReadBack and sends "RH"; only the matching "RH=  7" completes the
    // request and stores the value.
    void verifiedWriteSucceeds() {
        Fixture f;
        f.engine.WriteHostCode(7);
        QCOMPARE(f.Lines(), QList<QByteArray>{"PH=  7"});
        QCOMPARE(f.engine.State(), TTamoServiceProtokoll::StateRequest);
        f.Answer("OK");
        QCOMPARE(f.engine.State(), TTamoServiceProtokoll::StateReadBack);
        QCOMPARE(f.Lines().last(), QByteArray("RH"));
        f.Answer("RH=  7");
        QCOMPARE(f.done, 1);
        QVERIFY(f.engine.IsIdle());
        QCOMPARE(f.engine.HostCode(), 7);
        QCOMPARE(f.engine.LastCommandName(), QString("RH"));
    }

    // Each mismatch repeats the whole write and read-back. Two mismatches count as two repeats,
    // and 123 on the third cycle completes with no failure.
    void readBackMatchesOnThirdCycle() {
        Fixture f;
        f.engine.WriteHostCode(123);
        f.Answer("OK");
        f.Answer("RH=122");
        f.Answer("OK");
        f.Answer("RH=121");
        f.Answer("OK");
        f.Answer("RH=123");
        QCOMPARE(f.Lines(), (QList<QByteArray>{"PH=123", "RH", "PH=123", "RH", "PH=123", "RH"}));
        QCOMPARE(f.repeats, 2);
        QCOMPARE(f.done, 1);
        QCOMPARE(f.failed, 0);
    }

    // Three cycles write six lines, and each read-back returns 999. After the third cycle the
    // request fails with 105 and the engine is idle again.
    void readBackNeverMatchesFailsWith105() {
        Fixture f;
        f.engine.WriteHostCode(123);
        for (int i = 0; i < 3; ++i) {
            f.Answer("OK");
            f.Answer("RH=999");
        }
        QCOMPARE(f.Lines().size(), 6);
        QCOMPARE(f.failed, 1);
        QCOMPARE(f.done, 0);
        QCOMPARE(f.engine.LastError(), 105);
        QVERIFY(f.engine.IsIdle());
        QCOMPARE(TTamoServiceProtokoll::GetProtocolErrorText(105), QString("Incorrect confirmation"));
    }

    // An ERROR carrying a control-unit code passes that code through. A plain ERROR without
    // override gives 201. The unknown code 8 and any wrong or lower-case prefix give 102, and a
    // value of wrong width, sign or characters gives 103.
    void errorAnswersRepeatThenFail_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("code");
        QTest::newRow("ERROR 3") << QByteArray("ERROR 3") << 3;
        QTest::newRow("ERROR 7") << QByteArray("ERROR 7") << 7;
        QTest::newRow("plain ERROR, no override") << QByteArray("ERROR") << 201;
        QTest::newRow("ERROR 8 is no control unit code") << QByteArray("ERROR 8") << 102;
        QTest::newRow("wrong prefix") << QByteArray("RA=123") << 102;
        QTest::newRow("too short") << QByteArray("RH=12") << 103;
        QTest::newRow("too long") << QByteArray("RH=1234") << 103;
        QTest::newRow("negative") << QByteArray("RH=-12") << 103;
        QTest::newRow("lower-case prefix") << QByteArray("rh=123") << 102;
        // The explicit length 6 keeps the NUL byte: R, H, =, 1, NUL and 3.
        QTest::newRow("NUL in value") << QByteArray(
                                             "RH=1\0"
                                             "3",
                                             6)
                                      << 103;
        QTest::newRow("8-bit garbage") << QByteArray("RH=\xff\xfe\xfd") << 103;
    }
    void errorAnswersRepeatThenFail() {
        QFETCH(QByteArray, answer);
        QFETCH(int, code);
        Fixture f;
        f.engine.ReadHostCode();
        // Each bad answer makes the engine resend "RH"; the third bad answer ends the request.
        for (int i = 0; i < 3; ++i) f.Answer(answer);
        QCOMPARE(f.Lines(), (QList<QByteArray>{"RH", "RH", "RH"}));
        QCOMPARE(f.repeats, 2);
        QCOMPARE(f.failed, 1);
        QCOMPARE(f.engine.LastError(), code);
        QCOMPARE(f.engine.HostCode(), 0);  // nothing stored from a bad answer
    }

    // An ERROR to the write line is retried like a read: the write line is resent three times and
    // no read-back starts.
    void errorAnswerToTheWriteItself() {
        Fixture f;
        f.engine.WriteHostCode(5);
        for (int i = 0; i < 3; ++i) f.Answer("ERROR 7");
        QCOMPARE(f.Lines(), (QList<QByteArray>{"PH=  5", "PH=  5", "PH=  5"}));
        QCOMPARE(f.engine.LastError(), 7);
        QCOMPARE(f.failed, 1);
    }

    // With OverrideEnabled, a plain ERROR sends the override line, a tab followed by prt=1,
    // instead of a retry. Its "OK" activates the override, and the original "RH" is sent again.
    void overrideDialogue() {
        Fixture f;
        f.engine.OverrideEnabled = true;
        f.engine.ReadHostCode();
        f.Answer("ERROR");
        QCOMPARE(f.Lines().last(), QByteArray("\tprt=1"));
        QCOMPARE(f.engine.State(), TTamoServiceProtokoll::StateOverride);
        QCOMPARE(f.engine.LastCommandName(), QString("Override Protocol"));
        f.Answer("OK");
        QVERIFY(f.engine.OverrideActive());
        QCOMPARE(f.Lines().last(), QByteArray("RH"));
        f.Answer("RH= 42");
        QCOMPARE(f.done, 1);
        QCOMPARE(f.engine.HostCode(), 42);
        QCOMPARE(f.Lines(), (QList<QByteArray>{"RH", "\tprt=1", "RH"}));
    }

    // The first ERROR starts the override. The following ERROR, NO and "OK " with its trailing
    // blank are three refused override answers, so the request fails with 102 and the override
    // stays inactive.
    void overrideRefusedThreeTimesFails() {
        Fixture f;
        f.engine.OverrideEnabled = true;
        f.engine.ReadHostCode();
        f.Answer("ERROR");
        f.Answer("ERROR");
        f.Answer("NO");
        f.Answer("OK ");
        QCOMPARE(f.failed, 1);
        QCOMPARE(f.engine.LastError(), 102);
        QVERIFY(!f.engine.OverrideActive());
        QCOMPARE(f.Lines(), (QList<QByteArray>{"RH", "\tprt=1", "\tprt=1", "\tprt=1"}));
    }

    // A unit that does not know a command answers "ERROR" in any protocol mode. The override is tried
    // once per request; after it the request takes its tries and ends with 201.
    void overrideIsTriedOncePerRequest() {
        Fixture f;
        f.engine.OverrideEnabled = true;
        // The responder answers every written line: OK to a tab-led line and ERROR to anything
        // else. QTRY_COMPARE then waits until the whole exchange has run.
        f.port.Responder = [](const QByteArray& line) {
            return line.startsWith('\t') ? QByteArray("OK\r\n") : QByteArray("ERROR\r\n");
        };
        f.engine.ReadHostCode();
        QTRY_COMPARE(f.failed, 1);
        QCOMPARE(f.engine.LastError(), 201);
        // After the accepted override, "RH" gets its three tries and ends with 201; no second
        // override line is sent.
        QCOMPARE(f.Lines(), (QList<QByteArray>{"RH", "\tprt=1", "RH", "RH", "RH"}));
        QVERIFY(f.engine.IsIdle());

        // The next request may try it once again.
        f.ClearLines();
        // A new request is allowed the override again and produces the same five lines.
        f.engine.ReadHostCode();
        QTRY_COMPARE(f.failed, 2);
        QCOMPARE(f.Lines(), (QList<QByteArray>{"RH", "\tprt=1", "RH", "RH", "RH"}));
    }

    void overrideSwitchOff() {
        Fixture f;
        // Mode 3 is refused with an exception. Mode 0 sends a tab followed by prt=0 and completes
        // on the first "OK" with no read-back.
        QVERIFY_THROWS_EXCEPTION(Exception, f.engine.SetProtocolOverride(3));
        f.engine.SetProtocolOverride(0);
        QCOMPARE(f.Lines(), QList<QByteArray>{"\tprt=0"});
        f.Answer("OK");
        QCOMPARE(f.done, 1);
    }

    // A ReadTimeOut of 1000 gives 1300 for every try of the first request, repeats included, and
    // the plain 1000 from the next request on. FirstRequest turns false as soon as the first
    // request starts.
    void firstRequestGetsExtraTimeOnce() {
        Fixture f;
        f.engine.ReadTimeOut = 1000;
        QVERIFY(f.engine.FirstRequest());
        f.engine.ReadHostCode();
        QVERIFY(!f.engine.FirstRequest());
        // Transport repeats send the same line with the same (extended) interval.
        for (int i = 0; i < 3; ++i) f.timer->Fire();
        QCOMPARE(f.repeats, 2);
        QCOMPARE(f.failed, 1);
        // Three time-outs end the request with 101.
        QCOMPARE(f.engine.LastError(), 101);
        f.engine.ReadHostCode();
        QCOMPARE(f.timer->Started, (std::vector<int>{1300, 1300, 1300, 1000}));
    }

    void timeOutDuringReadBackUsesReadBackHandler() {
        Fixture f;
        int readBackFailures = 0;
        f.engine.WriteHostCode(1);
        f.Answer("OK");
        // The handler copied into the slots at build time is the one that fires, not a later one.
        f.engine.OnRequestFailed = [&](QObject*) { ++readBackFailures; };
        for (int i = 0; i < 3; ++i) f.timer->Fire();
        QCOMPARE(f.failed, 1);
        QCOMPARE(readBackFailures, 0);
        QCOMPARE(f.engine.LastError(), 101);
        QVERIFY(f.engine.IsIdle());
    }

    // Calling while a request is running throws EWriteBeforeAnswerException and sends nothing. The
    // running write and its read-back still finish normally.
    void secondRequestWhileBusyRaisesAndLeavesFirstIntact() {
        Fixture f;
        f.engine.WriteHostCode(12);
        QVERIFY_THROWS_EXCEPTION(EWriteBeforeAnswerException, f.engine.WriteHostCode(99));
        QVERIFY_THROWS_EXCEPTION(EWriteBeforeAnswerException, f.engine.ReadVersionInfo());
        QVERIFY_THROWS_EXCEPTION(EWriteBeforeAnswerException, f.engine.RequestTank(3, "AP 3", "AP", 0));
        f.Answer("OK");
        f.Answer("RH= 12");
        QCOMPARE(f.done, 1);
        QCOMPARE(f.Lines(), (QList<QByteArray>{"PH= 12", "RH"}));
    }

    void argumentChecksSendNothing() {
        Fixture f;
        // Returns the message of the Exception the call throws, or an empty string if it throws
        // none.
        const auto message = [](auto&& call) -> QString {
            try {
                call();
            } catch (const Exception& e) {
                return e.Message();
            }
            return {};
        };
        // Host codes -1 and 1000 are refused, while 7, 12 and 123 are accepted elsewhere in this
        // file.
        QCOMPARE(message([&] { f.engine.WriteHostCode(1000); }), QString("PH: Illegal Parameter - HostCode"));
        QCOMPARE(message([&] { f.engine.WriteHostCode(-1); }), QString("PH: Illegal Parameter - HostCode"));
        QCOMPARE(message([&] { f.engine.RequestTank(0, "AP 0", "AP", 0); }),
                 QString("AP: Illegal Parameter - TankNum"));
        QCOMPARE(message([&] { f.engine.RequestTank(17, "AP17", "AP", 0); }),
                 QString("AP: Illegal Parameter - TankNum"));
        QCOMPARE(message([&] { f.engine.RequestTankProbe(1, 9, "Ax", 2, "A 1a"); }),
                 QString("Ax: Illegal Parameter - ProbeType"));
        QCOMPARE(message([&] { f.engine.RequestIOBox(1, 2, "RT_FIO", 1, "x"); }),
                 QString("RT_FIO: Illegal Parameter - IOBoxType"));
        QCOMPARE(message([&] { f.engine.RequestIOBox(9, 0, "RT_FIO", 1, "x"); }),
                 QString("RT_FIO: Illegal Parameter - IOBoxNum"));
        QCOMPARE(message([&] { f.engine.WriteIOBox(0, 0, "x", "r", 1, "y", "w", 2); }),
                 QString("Illegal Parameter"));
        QCOMPARE(message([&] { f.engine.WriteTank(17, "x", "r", 1, "y", "PT", 2); }),
                 QString("PT: Illegal Parameter - TankNum"));
        // No refused call may reach the port or leave the engine busy.
        QVERIFY(f.port.Written.isEmpty());
        QVERIFY(f.engine.IsIdle());
    }

    // ReportError needs no running request: after a completed read it fails at once with the given
    // code and command name.
    void reportErrorFailsAtOnce() {
        Fixture f;
        f.engine.ReadHostCode();
        f.Answer("RH=  1");
        f.engine.ReportError(106, "PT_P");
        QCOMPARE(f.failed, 1);
        QCOMPARE(f.engine.LastError(), 106);
        // The refused request is named, not the one answered before it.
        QCOMPARE(f.engine.LastCommandName(), QString("PT_P"));
        f.ClearLines();
        QVERIFY(f.port.Written.isEmpty());
    }

    // The RVI answer splits at the 'V' into the text before it and a version, "04.26" giving 4.26.
    // SoftwareAtLeast compares against that version and is false while none is known.
    void versionAnswers() {
        Fixture f;
        QVERIFY(!f.engine.SoftwareAtLeast(TFirmwareVersion(1, 0)));  // nothing known before "RVI"
        f.engine.ReadVersionInfo();
        f.Answer("RVI=TAMO-COMMANV04.26");
        QCOMPARE(f.engine.LastError(), 0);
        QCOMPARE(f.engine.VersionText(), QString("TAMO-COMMAN"));
        QCOMPARE(f.engine.SoftwareVersion(), 4.26);
        QVERIFY(f.engine.SoftwareAtLeast(TFirmwareVersion(4, 26)));
        QVERIFY(f.engine.SoftwareAtLeast(TFirmwareVersion(4, 20)));
        QVERIFY(!f.engine.SoftwareAtLeast(TFirmwareVersion(4, 27)));
        f.engine.ReadRequiredVersion();
        f.Answer("RVR= 4.10");
        QCOMPARE(f.engine.RequiredVersion(), 4.10);
    }

    // A missing 'V', a comma instead of the point or a one-digit major number gives 103. An RVR
    // prefix to an RVI request gives 102. SoftwareVersion stays 0 in every row.
    void badVersionAnswers_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("code");
        QTest::newRow("no V") << QByteArray("RVI=TAMO-COMMANX04.26") << 103;
        QTest::newRow("no point") << QByteArray("RVI=TAMO-COMMANV04,26") << 103;
        QTest::newRow("short") << QByteArray("RVI=TAMO-COMMANV4.26") << 103;
        QTest::newRow("prefix") << QByteArray("RVR=TAMO-COMMANV04.26") << 102;
    }
    void badVersionAnswers() {
        QFETCH(QByteArray, answer);
        QFETCH(int, code);
        Fixture f;
        f.engine.ReadVersionInfo();
        for (int i = 0; i < 3; ++i) f.Answer(answer);
        QCOMPARE(f.engine.LastError(), code);
        QCOMPARE(f.engine.SoftwareVersion(), 0.0);
    }

    void integerFormats_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("sign");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("expected");
        const int u = int(TTamoServiceProtokoll::TSign::Unsigned);
        const int s = int(TTamoServiceProtokoll::TSign::Signed);
        const int a = int(TTamoServiceProtokoll::TSign::Any);
        // The width must match exactly and blanks may only lead. "  5" and "005" read 5, "5" is
        // too short, and "12 " and "1 2" are refused.
        QTest::newRow("padded") << "  5" << 3 << u << 0 << 5;
        QTest::newRow("zeros") << "005" << 3 << u << 0 << 5;
        QTest::newRow("width") << "5" << 3 << u << 103 << 0;
        QTest::newRow("blank") << "   " << 3 << u << 103 << 0;
        QTest::newRow("inner blank") << "1 2" << 3 << u << 103 << 0;
        QTest::newRow("trailing blank") << "12 " << 3 << u << 103 << 0;
        QTest::newRow("unsigned negative") << " -5" << 3 << u << 103 << 0;
        // Signed needs a sign in the first column, followed by blanks or zeros: "+  12" is 12,
        // "-0012" is -12, and "  012" without a sign is refused. Any accepts a minus after leading
        // blanks.
        QTest::newRow("signed plus") << "+  12" << 5 << s << 0 << 12;
        QTest::newRow("signed minus") << "-0012" << 5 << s << 0 << -12;
        QTest::newRow("signed needs sign") << "  012" << 5 << s << 103 << 0;
        QTest::newRow("any negative") << "  -12" << 5 << a << 0 << -12;
        // Eleven nines exceed int and are refused with 103, with out left at 0.
        QTest::newRow("overflow") << "99999999999" << 11 << u << 103 << 0;
        QTest::newRow("hex") << "0x1" << 3 << u << 103 << 0;
    }
    void integerFormats() {
        QFETCH(QString, value);
        QFETCH(int, width);
        QFETCH(int, sign);
        QFETCH(int, code);
        QFETCH(int, expected);
        int out = 0;
        // Every refused row expects out to be 0, the value it started at.
        QCOMPARE(TEngineProbe::ParseInteger(value, width, TTamoServiceProtokoll::TSign(sign), out), code);
        QCOMPARE(out, expected);
    }

    void fixedFormats_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<int>("sign");
        QTest::addColumn<int>("code");
        QTest::addColumn<double>("expected");
        const int u = int(TTamoServiceProtokoll::TSign::Unsigned);
        const int s = int(TTamoServiceProtokoll::TSign::Signed);
        // The point position follows from width and decimals. Width 6 with one decimal puts it at
        // the fifth character, so "1234.5" and " 123.5" pass and "123.45" does not.
        QTest::newRow("four digits") << "1234.5" << 6 << 1 << u << 0 << 1234.5;
        QTest::newRow("leading blank") << " 123.5" << 6 << 1 << u << 0 << 123.5;
        QTest::newRow("point misplaced") << "123.45" << 6 << 1 << u << 103 << 0.0;
        QTest::newRow("comma") << "1234,5" << 6 << 1 << u << 103 << 0.0;
        QTest::newRow("width") << "234.5" << 6 << 1 << u << 103 << 0.0;
        QTest::newRow("negative unsigned") << "-123.5" << 6 << 1 << u << 103 << 0.0;
        QTest::newRow("signed") << "+ 12.5" << 6 << 1 << s << 0 << 12.5;
        // 5 + 1 is width 6: the sign plus five characters.
        QTest::newRow("signed negative") << "- 12.5" << 5 + 1 << 1 << s << 0 << -12.5;
        QTest::newRow("signed without sign") << "  12.5" << 6 << 1 << s << 103 << 0.0;
        // Width 10 with three decimals is the layout of the Wa answer in the read tests.
        QTest::newRow("fine water") << "    12.345" << 10 << 3 << u << 0 << 12.345;
        QTest::newRow("letters") << "12a4.5" << 6 << 1 << u << 103 << 0.0;
        QTest::newRow("exponent") << "1e04.5" << 6 << 1 << u << 103 << 0.0;
        // A point with digits only after it reads as 0.5, but a point with no digit at all is
        // refused.
        QTest::newRow("only point") << "    .5" << 6 << 1 << u << 0 << 0.5;
        QTest::newRow("blank") << "    . " << 6 << 1 << u << 103 << 0.0;
    }
    void fixedFormats() {
        QFETCH(QString, value);
        QFETCH(int, width);
        QFETCH(int, decimals);
        QFETCH(int, sign);
        QFETCH(int, code);
        QFETCH(double, expected);
        double out = 0.0;
        QCOMPARE(TEngineProbe::ParseFixed(value, width, decimals, TTamoServiceProtokoll::TSign(sign), out),
                 code);
        QCOMPARE(out, expected);
    }

    // SameFlag treats all non-zero values as one state: 2 matches 1, and 0 matches only 0.
    // SameVolume lets 12345678 match 12345679 but not 12345700, and 999 does not match 999.001.
    void readBackRules() {
        QVERIFY(TEngineProbe::SameFlag(0, 0));
        QVERIFY(!TEngineProbe::SameFlag(2, 0));
        QVERIFY(TEngineProbe::SameFlag(2, 1));
        QVERIFY(!TEngineProbe::SameFlag(0, 1));
        QVERIFY(TEngineProbe::SameVolume(12345678.0, 12345679.0));
        QVERIFY(!TEngineProbe::SameVolume(12345678.0, 12345700.0));
        QVERIFY(!TEngineProbe::SameVolume(999.0, 999.001));
    }

    // The part after the point is a minor number in hundredths, not a decimal fraction: "2.1" is 2
    // + 1/100 = 2.01, "2.10" is 2.10, and with no point the minor part is 0.
    void versionNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::newRow("2.1") << "2.1" << 2.01;
        QTest::newRow("2.10") << "2.10" << 2.10;
        QTest::newRow("4.26") << "4.26" << 4.26;
        QTest::newRow("4.5") << "4.5" << 4.05;
        QTest::newRow("4") << "4" << 4.0;
    }
    void versionNumbers() {
        QFETCH(QString, text);
        QFETCH(double, number);
        QCOMPARE(TTamoServiceProtokoll::ParseVersionNumber(text), number);
    }

    // The two-argument form writes text only for some codes. 201 and 107 leave "unchanged" as it
    // was, while 101 replaces it.
    void errorTexts() {
        QString text = "unchanged";
        TTamoServiceProtokoll::GetProtocolErrorText(201, text);
        QCOMPARE(text, QString("unchanged"));
        TTamoServiceProtokoll::GetProtocolErrorText(107, text);
        QCOMPARE(text, QString("unchanged"));
        TTamoServiceProtokoll::GetProtocolErrorText(101, text);
        QCOMPARE(text, QString("Timeout"));
        QVERIFY(
            TTamoServiceProtokoll::GetVersionNoticeText().startsWith("The current version of TAMO-Setup"));
    }

    // Both helpers take the separator explicitly, and ParseFixed reads " 4.26" with a point. These
    // checks therefore pass under the comma locale set in initTestCase too.
    void wireNumbersIgnoreLocale() {
        QCOMPARE(StringTools::FloatToStrSep(StringTools::TFloatFormat::Fixed, 15, 1, '.', 1234.5),
                 QString("1234.5"));
        QCOMPARE(StringTools::StrToFloatSep("12.75", '.'), 12.75);
        double out = 0;
        QCOMPARE(TEngineProbe::ParseFixed(" 4.26", 5, 2, TTamoServiceProtokoll::TSign::Unsigned, out), 0);
        QCOMPARE(out, 4.26);
    }
};

QTEST_GUILESS_MAIN(TstRequestEngine)
#include "tst_RequestEngine.moc"
