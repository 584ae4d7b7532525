/*
 * Checks the control-unit commands of the service protocol engine, mostly from three row tables
 * and partly through hand-written exchanges. Reads, Writes and Arguments each build their rows
 * once in a function-local static vector. Every table-driven slot pair hands that same vector to
 * ProtocolCases::AddRows in its _data slot and to ProtocolCases::RunRow, with CheckRead,
 * CheckWrite or CheckArgument, in the test slot. The other slots drive a TProtocolFixture
 * directly: they start a request, feed answer lines with Answer or AnswerUntilIdle, and then
 * compare LastError, State, ResetSeen and the parsed values.
 */
#include <QtTest>

#include "ProtocolFixture.h"

namespace {

using P = TProtocolProbe;

// Joins the five port parameters with blanks so that one QVariant compares them all. A '\0' parity
// or mode prints as '0', so an unset letter still gives a visible field: {9600, 8, 'N', 1, '\0'}
// gives "9600 8 N 1 0".
QString PortText(const TPortParams& pp) {
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(pp.Baudrate)
        .arg(pp.DataBits)
        .arg(QLatin1Char(pp.Parity ? pp.Parity : '0'))
        .arg(pp.StopBits)
        .arg(QLatin1Char(pp.Mode ? pp.Mode : '0'));
}

// Each read row holds, in this order: the row name, the call, the request line it must send, a
// good answer, a getter that turns the parsed result into a QVariant, and the expected value. Then
// come two answers that differ from the good one, the first in front of the value (mnemonic or
// separator) and the second in the value itself. A firmware version closes some rows.
const std::vector<TReadCase>& Reads() {
    // Examples from the rows: "TAMO-COMMANV04.26" splits into the text "TAMO-COMMAN" and the
    // version 4.26. The serial field widens with firmware, from five characters to seven from 4.01
    // and nine from 4.19, and leading blanks are dropped, so "RSN=  120" gives "120". The RCS row
    // expects "19200 7 E 2  ", so an answer without a mode letter leaves a blank as the mode, not
    // '\0'.
    static const std::vector<TReadCase> rows = {
        {"RVI", [](P& p) { p.ReadVersionInfo(); }, "RVI", "RVI=TAMO-COMMANV04.26",
         [](const P& p) { return QVariant(p.VersionText() + QString::number(p.SoftwareVersion())); },
         QVariant("TAMO-COMMAN4.26"), "RVR=TAMO-COMMANV04.26", "RVI=TAMO-COMMANV4.26"},
        {"RVR", [](P& p) { p.ReadRequiredVersion(); }, "RVR", "RVR=04.10",
         [](const P& p) { return QVariant(p.RequiredVersion()); }, QVariant(4.10), "RVI=04.10", "RVR=041.0"},
        {"RH", [](P& p) { p.ReadHostCode(); }, "RH", "RH=123",
         [](const P& p) { return QVariant(p.HostCode()); }, QVariant(123), "RA=123", "RH=12"},
        {"RCH", [](P& p) { p.ReadHostPortParams(); }, "RCH", "RCH=  9600:8N1C",
         [](const P& p) { return QVariant(PortText(p.HostPortParams())); }, QVariant("9600 8 N 1 C"),
         "RCS=  9600:8N1C", "RCH=  9600:8N1X"},
        {"RCS", [](P& p) { p.ReadServicePortParams(); }, "RCS", "RCS= 19200:7E2",
         [](const P& p) { return QVariant(PortText(p.ServicePortParams())); }, QVariant("19200 7 E 2  "),
         "RCH= 19200:7E2", "RCS= 19200:7E2C"},
        {"RSP", [](P& p) { p.ReadServicePortProto(); }, "RSP", "RSP=  3",
         [](const P& p) { return QVariant(p.ServicePortProto()); }, QVariant(3), "RSH=  3", "RSP= 3"},
        {"RA", [](P& p) { p.ReadCommAdress(); }, "RA", "RA=12",
         [](const P& p) { return QVariant(p.CommAdress()); }, QVariant(12), "RH=12", "RA=123"},
        {"RE", [](P& p) { p.ReadExtPortFlag(); }, "RE", "RE=1",
         [](const P& p) { return QVariant(p.ExtPortFlag()); }, QVariant(1), "RA=1", "RE=x"},
        {"RDT", [](P& p) { p.ReadDateTime(); }, "RDT", "RDT=3 15.06.2026 13:45:10",
         [](const P& p) {
             // Weekday and date are joined into one text so that one expected value covers both:
             // "RDT=3 15.06.2026 13:45:10" becomes "3 2026-06-15 13:45:10".
             return QVariant(QString::number(p.DayOfWeek()) +
                             p.ControlUnitDateTime().toString(" yyyy-MM-dd hh:mm:ss"));
         },
         QVariant("3 2026-06-15 13:45:10"), "RDA=3 15.06.2026 13:45:10", "RDT=8 15.06.2026 13:45:10"},
        {"RDA", [](P& p) { p.ReadDaylightSavingFlag(); }, "RDA", "RDA=1",
         [](const P& p) { return QVariant(p.DaylightSavingFlag()); }, QVariant(1), "RDT=1", "RDA=11"},
        {"RSN 5 characters", [](P& p) { p.ReadSerialNo(); }, "RSN", "RSN=  120",
         [](const P& p) { return QVariant(p.SerialNo()); }, QVariant("120"), "RSM=  120", "RSN=    120"},
        {"RSN 7 characters from 4.01", [](P& p) { p.ReadSerialNo(); }, "RSN", "RSN=1234567",
         [](const P& p) { return QVariant(p.SerialNo()); }, QVariant("1234567"), "RS=1234567",
         "RSN=123456789", 4.01},
        {"RSN 9 characters from 4.19", [](P& p) { p.ReadSerialNo(); }, "RSN", "RSN= 12345678",
         [](const P& p) { return QVariant(p.SerialNo()); }, QVariant("12345678"), "RSN:12345678",
         "RSN=123456", 4.19},
        {"RRF", [](P& p) { p.ReadRFModeFlag(); }, "RRF", "RRF=1",
         [](const P& p) { return QVariant(p.RFModeFlag()); }, QVariant(1), "RRT=1", "RRF=-"},
        {"RRT", [](P& p) { p.ReadRFTimeout(); }, "RRT", "RRT=15",
         [](const P& p) { return QVariant(p.RFTimeout()); }, QVariant(15), "RRF=15", "RRT=1"},
        {"RRD", [](P& p) { p.ReadRFDeliveryFlag(); }, "RRD", "RRD=1",
         [](const P& p) { return QVariant(p.RFDeliveryFlag()); }, QVariant(1), "RRF=1", "RRD= "},
        {"RPP", [](P& p) { p.ReadProbeProtocolType(); }, "RPP", "RPP=  2",
         [](const P& p) { return QVariant(p.ProbeProtocolType()); }, QVariant(2), "RP=  2", "RPP=2"},
    };
    // The reference to the same static vector is returned on every call, so the _data slot and the
    // test slot see identical rows.
    return rows;
}

// Each write row holds the row name, the call, the exact line sent, the read-back request, a
// read-back answer that confirms the write, one that does not, and an optional firmware version.
// Examples: 7 goes out right-aligned in three places as "PH=  7". The serial " 000120 " is trimmed
// and stripped of leading zeros to "PSN=  120", and an empty serial becomes "    0". "RSN=00120"
// counts as a mismatch, although it has the same number.
const std::vector<TWriteCase>& Writes() {
    static const std::vector<TWriteCase> rows = {
        {"PH", [](P& p) { p.WriteHostCode(7); }, "PH=  7", "RH", "RH=  7", "RH=  8"},
        {"PCH",
         [](P& p) {
             // The '\0' mode sends no mode letter ("PCH=  9600:8N1"). Still, the row takes the
             // read-back "9600:8N1C" as confirmation and lists "9600:8N1D" as the mismatch.
             p.WriteHostPortParams({9600, 8, 'N', 1, '\0'});
         },
         "PCH=  9600:8N1", "RCH", "RCH=  9600:8N1C", "RCH=  9600:8N1D"},
        {"PCS",
         [](P& p) {
             // Here the mismatching read-back differs only in the stop bits: 7E1 instead of 7E2.
             p.WriteServicePortParams({19200, 7, 'E', 2, '\0'});
         },
         "PCS= 19200:7E2", "RCS", "RCS= 19200:7E2", "RCS= 19200:7E1"},
        {"PSP", [](P& p) { p.WriteServicePortProto(5); }, "PSP=  5", "RSP", "RSP=  5", "RSP=  4"},
        {"PA below 4.2", [](P& p) { p.WriteCommAdress(31); }, "PA=31", "RA", "RA=31", "RA=30"},
        {"PA from 4.2", [](P& p) { p.WriteCommAdress(50); }, "PA=50", "RA", "RA=50", "RA=51", 4.2},
        {"PE", [](P& p) { p.WriteExtPortFlag(1); }, "PE=1", "RE", "RE=1", "RE=0"},
        {"PDT drops the milliseconds",
         [](P& p) { p.WriteDateTime(QDateTime(QDate(2026, 6, 15), QTime(13, 45, 10, 789))); },
         "PDT=15.06.2026 13:45:10", "RDT", "RDT=1 15.06.2026 13:45:10", "RDT=1 15.06.2026 13:45:11"},
        {"PDA", [](P& p) { p.WriteDaylightSavingFlag(1); }, "PDA=1", "RDA", "RDA=1", "RDA=0"},
        {"PSN without leading zeros", [](P& p) { p.WriteSerialNo(" 000120 "); }, "PSN=  120", "RSN",
         "RSN=  120", "RSN=00120"},
        {"PSN empty is 0", [](P& p) { p.WriteSerialNo(""); }, "PSN=    0", "RSN", "RSN=    0", "RSN=    1"},
        {"PRF", [](P& p) { p.WriteRFModeFlag(1); }, "PRF=1", "RRF", "RRF=1", "RRF=0"},
        {"PRT", [](P& p) { p.WriteRFTimeout(15); }, "PRT=15", "RRT", "RRT=15", "RRT=16"},
        {"PRD", [](P& p) { p.WriteRFDeliveryFlag(0); }, "PRD=0", "RRD", "RRD=0", "RRD=1"},
        {"PPP", [](P& p) { p.WriteProbeProtocolType(3); }, "PPP=  3", "RPP", "RPP=  3", "RPP=  1"},
    };
    // Same static vector on every call, as for Reads.
    return rows;
}

// Each argument row holds the row name, the call, the exact refusal message and an optional
// firmware version. Together with Writes, these rows show that the CommAdress range depends on
// firmware. 31 is taken below 4.2 and 50 from 4.2. 50 is refused when no version has been read or
// at 4.19, and 100 is refused at 4.26.
const std::vector<TArgumentCase>& Arguments() {
    // Only the two PPP rows expect this bare text, without a command prefix or parameter name.
    static const QString illegal = QStringLiteral("Illegal Parameter");
    static const std::vector<TArgumentCase> rows = {
        {"PH 1000", [](P& p) { p.WriteHostCode(1000); }, "PH: Illegal Parameter - HostCode"},
        {"PH -1", [](P& p) { p.WriteHostCode(-1); }, "PH: Illegal Parameter - HostCode"},
        {"PCH baud rate",
         [](P& p) {
             // 1234 is not an offered baud rate, while 9600 is accepted in Writes.
             p.WriteHostPortParams({1234, 8, 'N', 1, '\0'});
         },
         "PCH: Illegal Parameter - PortParams"},
        {"PCS parity",
         [](P& p) {
             p.WriteServicePortParams({9600, 8, 'X', 1, '\0'});
         },
         "PCS: Illegal Parameter - PortParams"},
        {"PCS data bits",
         [](P& p) {
             // Six data bits are refused; the accepted rows use 7 and 8.
             p.WriteServicePortParams({9600, 6, 'N', 1, '\0'});
         },
         "PCS: Illegal Parameter - PortParams"},
        {"PSP 6", [](P& p) { p.WriteServicePortProto(6); }, "PSP: Illegal Parameter - ServicePortProto"},
        {"PA 50 before RVI", [](P& p) { p.WriteCommAdress(50); }, "PA: Illegal Parameter - CommAdress"},
        {"PA 50 at 4.19", [](P& p) { p.WriteCommAdress(50); }, "PA: Illegal Parameter - CommAdress", 4.19},
        {"PA 100 at 4.26", [](P& p) { p.WriteCommAdress(100); }, "PA: Illegal Parameter - CommAdress", 4.26},
        {"PE 2", [](P& p) { p.WriteExtPortFlag(2); }, "PE: Illegal Parameter - ExtPortFlag"},
        {"PDA -1", [](P& p) { p.WriteDaylightSavingFlag(-1); },
         "PDA: Illegal Parameter - DaylightSavingFlag"},
        {"PSN too long", [](P& p) { p.WriteSerialNo("123456"); },
         "PSN: Illegal Parameter - SerialNo too long"},
        {"PSN letters", [](P& p) { p.WriteSerialNo("12a"); }, "PSN: Illegal Parameter - not numeric"},
        {"PSN inner blank", [](P& p) { p.WriteSerialNo("1 2"); }, "PSN: Illegal Parameter - not numeric"},
        {"PRF 2", [](P& p) { p.WriteRFModeFlag(2); }, "PRF: Illegal Parameter - RFModeFlag"},
        {"PRT 0", [](P& p) { p.WriteRFTimeout(0); }, "PRT: Illegal Parameter - RFTimeout"},
        {"PRT 100", [](P& p) { p.WriteRFTimeout(100); }, "PRT: Illegal Parameter - RFTimeout"},
        {"PRD 2", [](P& p) { p.WriteRFDeliveryFlag(2); }, "PRD: Illegal Parameter - RFDeliveryFlag"},
        {"PPP 0", [](P& p) { p.WriteProbeProtocolType(0); }, illegal},
        {"PPP 4", [](P& p) { p.WriteProbeProtocolType(4); }, illegal},
    };
    // Same static vector on every call, as for Reads.
    return rows;
}

}  // namespace

class TstControlUnitCommands : public QObject {
    Q_OBJECT

private slots:
    void reads_data() { ProtocolCases::AddRows(Reads()); }
    void reads() { ProtocolCases::RunRow(Reads(), ProtocolCases::CheckRead); }

    void writes_data() { ProtocolCases::AddRows(Writes()); }
    void writes() { ProtocolCases::RunRow(Writes(), ProtocolCases::CheckWrite); }

    void argumentChecks_data() { ProtocolCases::AddRows(Arguments()); }
    void argumentChecks() { ProtocolCases::RunRow(Arguments(), ProtocolCases::CheckArgument); }

    // Only "RCH= 28800:8O2D" is accepted, with code 0. Each other row breaks one part of the
    // layout and must give code 103: the baud rate, the colon, the data bits, the stop bits, a
    // lower-case parity or a missing mode letter.
    void portParameterAnswers_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("code");
        QTest::newRow("default mode") << QByteArray("RCH= 28800:8O2D") << 0;
        QTest::newRow("baud rate not offered") << QByteArray("RCH=  1234:8N1C") << 103;
        QTest::newRow("no colon") << QByteArray("RCH=  9600;8N1C") << 103;
        QTest::newRow("data bits 9") << QByteArray("RCH=  9600:9N1C") << 103;
        QTest::newRow("stop bits 3") << QByteArray("RCH=  9600:8N3C") << 103;
        QTest::newRow("lower-case parity") << QByteArray("RCH=  9600:8n1C") << 103;
        QTest::newRow("mode missing") << QByteArray("RCH=  9600:8N1") << 103;
    }
    void portParameterAnswers() {
        QFETCH(QByteArray, answer);
        QFETCH(int, code);
        TProtocolFixture f;
        f.engine.ReadHostPortParams();
        f.AnswerUntilIdle(answer);
        QCOMPARE(f.engine.LastError(), code);
        // On a rejected answer the baud rate stays 0, so nothing of the bad answer reaches the
        // stored parameters.
        QCOMPARE(f.engine.HostPortParams().Baudrate, code == 0 ? 28800 : 0);
    }

    // The first row shows that only the digit positions are checked: "7x31-12-1999x23-59-59"
    // passes. Weekday 0, 31 February, hour 24, a blank-padded day and a two-digit year each give
    // code 103.
    void dateTimeAnswers_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("code");
        QTest::newRow("separators not looked at") << QByteArray("RDT=7x31-12-1999x23-59-59") << 0;
        QTest::newRow("weekday 0") << QByteArray("RDT=0 15.06.2026 13:45:10") << 103;
        QTest::newRow("no such day") << QByteArray("RDT=1 31.02.2026 13:45:10") << 103;
        QTest::newRow("hour 24") << QByteArray("RDT=1 15.06.2026 24:00:00") << 103;
        QTest::newRow("blank in day") << QByteArray("RDT=1  5.06.2026 13:45:10") << 103;
        QTest::newRow("short") << QByteArray("RDT=1 15.06.26 13:45:10") << 103;
    }
    void dateTimeAnswers() {
        QFETCH(QByteArray, answer);
        QFETCH(int, code);
        TProtocolFixture f;
        f.engine.ReadDateTime();
        f.AnswerUntilIdle(answer);
        QCOMPARE(f.engine.LastError(), code);
        // The stored date-time is valid exactly when the answer was accepted.
        QCOMPARE(f.engine.ControlUnitDateTime().isValid(), code == 0);
    }

    // The unit restarts after these two writes; the read-back still has to confirm the value.
    void resetAnswerCountsForTwoWritesOnly_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("PRF") << 0 << true;
        QTest::newRow("PPP") << 1 << true;
        QTest::newRow("PE") << 2 << false;
    }
    // The value of which picks both the write and its entry in readBack. After PRF or PPP, a
    // "RESET" answer sets ResetSeen and moves to StateReadBack, and the matching read-back
    // finishes the exchange with done at 1. After PE, the same answer gives error 102, and the
    // engine stays in StateRequest without the flag.
    void resetAnswerCountsForTwoWritesOnly() {
        QFETCH(int, which);
        QFETCH(bool, accepted);
        TProtocolFixture f;
        const QByteArray readBack[] = {"RRF=1", "RPP=  1", "RE=1"};
        if (which == 0)
            f.engine.WriteRFModeFlag(1);
        else if (which == 1)
            f.engine.WriteProbeProtocolType(1);
        else
            f.engine.WriteExtPortFlag(1);
        f.Answer("RESET");
        if (!accepted) {
            QCOMPARE(f.engine.State(), TTamoServiceProtokoll::StateRequest);
            QCOMPARE(f.engine.LastError(), 102);
            QVERIFY(!f.engine.ResetSeen());
            return;
        }
        QVERIFY(f.engine.ResetSeen());
        QCOMPARE(f.engine.State(), TTamoServiceProtokoll::StateReadBack);
        f.Answer(readBack[which]);
        QCOMPARE(f.done, 1);
        // The next request starts with a clean flag.
        f.engine.ReadHostCode();
        QVERIFY(!f.engine.ResetSeen());
    }

    // A second write made while the first still waits for its answer throws
    // EWriteBeforeAnswerException, whether it is the same command or another. The first exchange
    // is left as it was: "OK" and the read-back "RSN=   42" still finish it, with done at 1 and
    // SerialNo "42".
    void refusedWriteLeavesOutstandingExchange() {
        TProtocolFixture f;
        f.engine.WriteSerialNo("42");
        QVERIFY_THROWS_EXCEPTION(EWriteBeforeAnswerException, f.engine.WriteSerialNo("43"));
        QVERIFY_THROWS_EXCEPTION(EWriteBeforeAnswerException,
                                 f.engine.WriteDateTime(QDateTime::currentDateTime()));
        f.Answer("OK");
        f.Answer("RSN=   42");
        QCOMPARE(f.done, 1);
        QCOMPARE(f.engine.SerialNo(), QString("42"));
    }
};

// Runs the slots under a QCoreApplication, with no widgets.
QTEST_GUILESS_MAIN(TstControlUnitCommands)
#include "tst_ControlUnitCommands.moc"
