// How the simulated unit reads request lines and writes answer values, without any link: the lines
// that look alike reach the right request form, malformed ones are refused as a unit would refuse
// them, and values keep the widths the engine's parsers require.
#include <QSignalSpy>
#include <QtTest>

#include "SimLineServer.h"
#include "SimOptions.h"
#include "SimRequestTable.h"
#include "SimTexts.h"
#include "TableCrc.h"
#include "unitTranslationTable.h"

namespace {
// The answer the line server gives to one line, once the unit has completed it.
QByteArray Answer(TSimLineServer& server, const QByteArray& line) {
    // The line server may hand over its answer at once or only later from the unit's timers, so
    // the callback only stores it, and the wait below keeps the event loop turning until the
    // callback has run.
    QByteArray answer;
    bool answered = false;
    server.Handle(line, [&](const QByteArray& a) {
        answer = a;
        answered = true;
    });
    // After five seconds without an answer, a marker text comes back instead of an empty array, so
    // a failing comparison shows that nothing arrived rather than an empty answer.
    if (!QTest::qWaitFor([&] { return answered; }, 5000))
        return "(no answer)";
    return answer;
}

// The checksum is written in decimal and padded on the left with blanks to five characters; a
// checksum of 42 gives "   42". A checksum with more than five digits is not cut short.
QByteArray WithCrc(const QByteArray& head) {
    return head + QByteArray::number(TableCrc(head)).rightJustified(5, ' ');
}
}  // namespace

// Each slot builds its own line server or parser, so no state passes between rows apart from the
// shared text table used in the last slot.
class TstSimLinkGrammar : public QObject {
    Q_OBJECT
private slots:
    // Lines that share their beginning: each must reach the form whose whole shape it has.
    void lookAlikeLinesReachTheirForm_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("pattern");
        // The first three rows all begin with "RT" followed by a number and "T", so matching on
        // the start alone would send all of them to "RT{t}T". Only the full shape tells them
        // apart, and each pair below is built the same way.
        QTest::newRow("stick type") << QByteArray("RT 1T") << QByteArray("RT{t}T");
        QTest::newRow("density alarm limit") << QByteArray("RT 1T6") << QByteArray("RT{t}T{D}");
        QTest::newRow("pressure sensor type") << QByteArray("RT 7Tp") << QByteArray("RT{t}T{x}");
        QTest::newRow("output box time-out") << QByteArray("RT 1TO") << QByteArray("RT{b}TO");
        QTest::newRow("probe offset") << QByteArray("RT 1O") << QByteArray("RT{t}O");
        QTest::newRow("sensor offset") << QByteArray("RT 8Ot") << QByteArray("RT{t}O{x}");
        QTest::newRow("output box options") << QByteArray("RT 1OO") << QByteArray("RT{b}OO");
        QTest::newRow("probe serial") << QByteArray("RT12F") << QByteArray("RT{t}F");
        QTest::newRow("sensor serial") << QByteArray("RT12Fd") << QByteArray("RT{t}F{x}");
        QTest::newRow("box serial") << QByteArray("RT 2FO") << QByteArray("RT{b}F{io}");
        QTest::newRow("table level") << QByteArray("RT 1L 12") << QByteArray("RT{t}L{r}");
        QTest::newRow("table level fine") << QByteArray("RT 1La 12") << QByteArray("RT{t}La{r}");
        QTest::newRow("product level") << QByteArray("L 1") << QByteArray("L{t}");
        QTest::newRow("sensor level") << QByteArray("La 1") << QByteArray("L{x}{t}");
        QTest::newRow("water level fine") << QByteArray("Wa 1") << QByteArray("Wa{t}");
        QTest::newRow("sensor data age") << QByteArray("DAl 5") << QByteArray("DA{x}{t}");
        QTest::newRow("LOMS data") << QByteArray("Dl 5") << QByteArray("D{x}{t}");
        QTest::newRow("density position") << QByteArray("DP1 5") << QByteArray("DP{n}{t}");
        QTest::newRow("float offset") << QByteArray("PT 1N=-350") << QByteArray("PT{t}N={v4}");
        QTest::newRow("sump id") << QByteArray("PT 1Nd=42") << QByteArray("PT{t}Nd={v2}");
        // These two rows share "PT 7A" and differ only in the letter after it and in the width and
        // sign of the value, so each must land on its own form.
        QTest::newRow("DRK alarm limit") << QByteArray("PT 7Ap3=-      250") << QByteArray("PT{t}Ap{d}={s9}");
        QTest::newRow("sensor alarm limit")
            << QByteArray("PT 7Ab3=   250") << QByteArray("PT{t}A{x}{d}={v6}");
        QTest::newRow("tank alarm test") << QByteArray("PT 1Z=3") << QByteArray("PT{t}Z={d}");
        QTest::newRow("sensor alarm test") << QByteArray("PT 1Zb=  2") << QByteArray("PT{t}Z{x}={v3}");
        QTest::newRow("table type") << QByteArray("PT 1ZT=2") << QByteArray("PT{t}ZT={v1}");
        // The override line begins with a tab character, not with a letter.
        QTest::newRow("override") << QByteArray("\tprt=1") << QByteArray("\tprt={d}");
        // The blanks before and after the name belong to the value, and the {*} form must still
        // take the line.
        QTest::newRow("product name with blanks")
            << QByteArray("PT 1B= Super 95 ") << QByteArray("PT{t}B={*}");
    }
    // FindSimRequest fills the request and returns the matching row, or null when no form fits;
    // QVERIFY stops the test before a null row could be dereferenced.
    void lookAlikeLinesReachTheirForm() {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, pattern);
        TSimRequest request;
        const TSimRequestRow* row = FindSimRequest(line, request);
        QVERIFY(row);
        QCOMPARE(row->Pattern.Text(), pattern);
    }

    // What a unit answers to lines it cannot take, and to requests it refuses.
    void refusals_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("unknown command") << QByteArray("HELLO") << QByteArray("ERROR 1");
        // The whole line must match a form: one trailing blank already makes a known command
        // unreadable.
        QTest::newRow("trailing character") << QByteArray("RH ") << QByteArray("ERROR 1");
        // Values have fixed widths: "PH= 77" is taken elsewhere, but "PH=42" lacks the leading
        // blank and is refused.
        QTest::newRow("value too short") << QByteArray("PH=42") << QByteArray("ERROR 1");
        QTest::newRow("tank 17") << QByteArray("RT17U") << QByteArray("ERROR 2");
        // XOR with 1 flips the lowest bit, so the checksum is off by exactly one and can never
        // match the line.
        QTest::newRow("block read with a wrong checksum")
            << QByteArray("RT 1ZV=   1=10=") +
                   QByteArray::number(TableCrc(QByteArray("RT 1ZV=   1=10=")) ^ 1).rightJustified(5)
            << QByteArray("ERROR 3");
        QTest::newRow("block write with a wrong checksum")
            << QByteArray("PT 6ZV=   1= 1=    1000=    0") << QByteArray("ERROR 3");
        QTest::newRow("port parameters the unit cannot set")
            << QByteArray("PCH=  1234:8N1") << QByteArray("ERROR 3");
        QTest::newRow("LOMS read of a TAMO-Stick") << QByteArray("Da 1") << QByteArray("ERROR 3");
        QTest::newRow("mud suppression on") << QByteArray("PT 1I=1") << QByteArray("ERROR 3");
        QTest::newRow("table size the type does not allow")
            << QByteArray("PT 1P=  5") << QByteArray("ERROR 3");
        QTest::newRow("communication address") << QByteArray("RA") << QByteArray("ERROR 5");
        // This row checks the other direction: a correct checksum is accepted, and the answer
        // carries its own checksum computed over the whole answer text.
        QTest::newRow("a good block read")
            << WithCrc("RT 1ZV=   1= 2=") << WithCrc("RT 1ZV=   1= 2=       0=       0=");
    }
    void refusals() {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, answer);
        TSimLineServer server;
        server.Unit().SetSoftwareVersion(4.26);
        QCOMPARE(Answer(server, line), answer);
        // After answering, even with a refusal, the server must be free to take the next line.
        QVERIFY(!server.Busy());
    }

    // Answer values in the widths and layouts the engine's parsers take.
    void valueWidths_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("integer") << SimAnswer::Int(7, 3) << QByteArray("  7");
        QTest::newRow("negative integer") << SimAnswer::Int(-350, 4) << QByteArray("-350");
        // The sign comes first and the padding sits between the sign and the digits, which gives
        // nine characters in all.
        QTest::newRow("signed integer") << SimAnswer::SignedInt(1234, 9) << QByteArray("+    1234");
        QTest::newRow("fixed") << SimAnswer::Fixed(123.4, 6, 1) << QByteArray(" 123.4");
        QTest::newRow("signed fixed") << SimAnswer::SignedFixed(-9.5, 5, 1) << QByteArray("- 9.5");
        QTest::newRow("number keeps its decimals") << SimAnswer::Number(0.835, 6, 4) << QByteArray("0.8350");
        // Four decimals would give "1234.5600", nine characters, which does not fit in six, so
        // decimals are given up until the value fits, leaving "1234.6".
        QTest::newRow("number gives up decimals") << SimAnswer::Number(1234.56, 6, 4) << QByteArray("1234.6");
        QTest::newRow("text") << SimAnswer::Text(QStringLiteral("123"), 5) << QByteArray("  123");
    }
    void valueWidths() {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, expected);
        QCOMPARE(value, expected);
    }

    // A value too wide for its field is not sent cut short: the request is refused and said so.
    void overflowingValueIsRefused() {
        // "1000" needs four characters, and the field allows three.
        QVERIFY_THROWS_EXCEPTION(SimAnswer::EAnswerOverflow, SimAnswer::Int(1000, 3));
        TSimLineServer server;
        server.Unit().SetSoftwareVersion(4.26);
        QSignalSpy overflow(&server, &TSimLineServer::ValueOverflow);
        // The simulated unit keeps any serial number a probe write gives it; the wire holds 5 digits.
        QCOMPARE(Answer(server, "PT 1F=99999"), QByteArray("OK"));
        QCOMPARE(Answer(server, "RT 1F"), QByteArray("RT 1F=99999"));
        // This write goes straight to the unit, not over the wire, so the unit holds a six-digit
        // serial number that no five-digit field can carry.
        server.Unit().WriteProbeSerialNo(1, 123456);
        // The direct write finishes through the unit's answer timer, so the read is sent only once
        // that timer has stopped.
        QVERIFY(QTest::qWaitFor([&] { return !server.Unit().AnswerTimer().isActive(); }));
        QCOMPARE(Answer(server, "RT 1F"), QByteArray("ERROR 3"));
        // Exactly one overflow is reported, and it carries the request line that could not be
        // answered.
        QCOMPARE(overflow.size(), 1);
        QCOMPARE(overflow.first().at(0).toByteArray(), QByteArray("RT 1F"));
    }

    // The command line of tamo-setup-sim.
    void options_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("check");
        QTest::newRow("tcp") << QStringList{"--tcp", "5000"} << true << "tcp 5000 127.0.0.1";
        // Both "--tcp=0" and "--tcp 0" are accepted, and port 0 is valid.
        QTest::newRow("tcp with address") << QStringList{"--tcp=0", "--listen", "::1"} << true << "tcp 0 ::1";
        QTest::newRow("pty with faults") << QStringList{"--pty", "--drop-every", "3", "--error-every",
                                                        "5",     "--error-code", "0", "--override-needed"}
                                         << true << "pty drop 3 error 5/0 override";
        // Parity and stop bits are compared as the integers of their enums, so "E" shows up as 2
        // here and no parity shows up as 0 in the next row.
        QTest::newRow("serial with settings") << QStringList{"--serial", "/dev/ttyUSB0:19200,7,E,2"} << true
                                              << "serial /dev/ttyUSB0 19200 7 2 2";
        QTest::newRow("serial plain")
            << QStringList{"--serial", "/dev/ttyS1"} << true << "serial /dev/ttyS1 9600 8 0 1";
        QTest::newRow("firmware and preset")
            << QStringList{"--pty", "--firmware", "4.07", "--preset", "demo"} << true << "firmware 4.07 demo";
        QTest::newRow("help alone") << QStringList{"-h"} << true << "help";
        QTest::newRow("no link") << QStringList{"--baud", "9600"} << false << "";
        QTest::newRow("two links") << QStringList{"--pty", "--tcp", "1"} << false << "";
        QTest::newRow("listen without tcp") << QStringList{"--pty", "--listen", "127.0.0.1"} << false << "";
        QTest::newRow("bad address") << QStringList{"--tcp", "1", "--listen", "localhost:1"} << false << "";
        QTest::newRow("port too large") << QStringList{"--tcp", "65536"} << false << "";
        QTest::newRow("negative count") << QStringList{"--pty", "--drop-every", "-1"} << false << "";
        // Error code 0 is accepted in the pty row above; 8 lies outside the allowed range.
        QTest::newRow("error code 8") << QStringList{"--pty", "--error-code", "8"} << false << "";
        QTest::newRow("firmware without two decimals")
            << QStringList{"--pty", "--firmware", "4.1"} << false << "";
        QTest::newRow("unknown preset") << QStringList{"--pty", "--preset", "full"} << false << "";
        QTest::newRow("bad parity") << QStringList{"--serial", "/dev/ttyS0:9600,8,X,1"} << false << "";
        QTest::newRow("missing value") << QStringList{"--pty", "--log"} << false << "";
        QTest::newRow("value on a switch") << QStringList{"--pty=1"} << false << "";
        QTest::newRow("unknown option") << QStringList{"--pty", "--fast"} << false << "";
    }
    void options() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, valid);
        QFETCH(QString, check);
        TSimOptions o;
        QString error;
        QCOMPARE(ParseSimOptions(arguments, o, error), valid);
        // Parsing fails exactly when an error text is set, so a failure can never be silent and a
        // success never carries a message.
        QCOMPARE(error.isEmpty(), valid);
        if (!valid)
            return;
        QString seen;
        const TLinkFaults& f = o.Server.Faults;
        // Help is checked first. Firmware rows are picked by the prefix of the expected text
        // because they are pty links too and would otherwise reach the fault summary at the end.
        if (o.Help)
            seen = QStringLiteral("help");
        else if (check.startsWith(QLatin1String("firmware")))
            seen = QStringLiteral("firmware %1 %2").arg(o.Firmware, 0, 'f', 2).arg(o.Preset);
        else if (o.Link == TSimOptions::TLink::Tcp)
            seen = QStringLiteral("tcp %1 %2").arg(o.TcpPort).arg(o.ListenAddress.toString());
        else if (o.Link == TSimOptions::TLink::Serial)
            seen = QStringLiteral("serial %1 %2 %3 %4 %5")
                       .arg(o.Serial.Path)
                       .arg(o.Serial.Baud)
                       .arg(int(o.Serial.DataBits))
                       .arg(int(o.Serial.Parity))
                       .arg(int(o.Serial.StopBits));
        else
            seen = QStringLiteral("pty drop %1 error %2/%3%4")
                       .arg(f.DropEvery)
                       .arg(f.ErrorEvery)
                       .arg(f.ErrorCode)
                       .arg(f.OverrideNeeded ? QStringLiteral(" override") : QString());
        QCOMPARE(seen, check);
    }

    // Messages follow the language: every option is described in each of the nine.
    void helpInEveryLanguage() {
        // Languages are numbered from 1 up to and including TamoLanguage::Count.
        for (int language = 1; language <= TamoLanguage::Count; ++language) {
            SimTexts::Table().SetActiveLanguage(language);
            const QString help = SimHelpText(QStringLiteral("tamo-setup-sim"));
            // Only keys that start with "Opt" are checked, and each must appear in the help text
            // in the current language.
            for (const QString& key : SimTexts::Table().Keys(TTranslationTable::TSection::Strings)) {
                if (key.startsWith(QLatin1String("Opt")))
                    QVERIFY2(help.contains(SimTexts::Text(key)), qPrintable(key));
            }
        }
        // Setting English again undoes the loop, which leaves the last language active.
        SimTexts::Table().SetActiveLanguage(TamoLanguage::English);
    }
};

// The test runs without a GUI application, but the event loop is still needed for the waits above.
QTEST_GUILESS_MAIN(TstSimLinkGrammar)
#include "tst_SimLinkGrammar.moc"
