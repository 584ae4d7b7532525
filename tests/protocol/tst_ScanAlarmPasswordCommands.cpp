/*
 * Drives the protocol engine through the scan, alarm-test and password requests against a fake
 * line, and checks three things: the exact line sent, which answers are taken, and the state left
 * behind. Read and argument tables go to the shared ProtocolCases helpers. The command rows only
 * expect OK, so they are run here. Every test builds a fresh TProtocolFixture, so the firmware
 * version, the last search and the password flags never carry over between rows.
 */
#include <QtTest>

#include "ProtocolFixture.h"

namespace {

using P = TProtocolProbe;

const std::vector<TReadCase>& Reads() {
    // Each row names a request, the call that issues it, the line it must send, and a well-formed
    // answer with the getter value it should leave. It then gives an answer to another request and
    // one with a malformed value. Zero padding is read through: Z6=00300 gives 300, while an
    // unpadded 300 is refused. Z5 is a set, yet its Z5=1 answer leaves AccessStatus at 1, the same
    // getter the Z1 row reads.
    static const std::vector<TReadCase> rows = {
        {"RSC", [](P& p) { p.ReadScanState(); }, "RSC", "RSC=1",
         [](const P& p) { return QVariant(p.ScanState()); }, QVariant(1), "RSD=1", "RSC=12"},
        {"Z0", [](P& p) { p.ReadPasswordActive(); }, "Z0", "Z0=1",
         [](const P& p) { return QVariant(p.PasswordActive()); }, QVariant(1), "Z1=1", "Z0="},
        {"Z1", [](P& p) { p.ReadAccessStatus(); }, "Z1", "Z1=1",
         [](const P& p) { return QVariant(p.AccessStatus()); }, QVariant(1), "Z0=1", "Z1=x"},
        {"Z2", [](P& p) { p.ReadPasswordChallenge(); }, "Z2", "Z2=12345",
         [](const P& p) { return QVariant(p.PasswordChallenge()); }, QVariant(12345), "Z3=12345", "Z2=1234"},
        {"Z5", [](P& p) { p.SetAccessStatus(1); }, "Z5=1", "Z5=1",
         [](const P& p) { return QVariant(p.AccessStatus()); }, QVariant(1), "Z1=1", "Z5=01"},
        {"Z6", [](P& p) { p.ReadPasswordLockTime(); }, "Z6", "Z6=00300",
         [](const P& p) { return QVariant(p.PasswordLockTime()); }, QVariant(300), "Z5=00300", "Z6=300"},
    };
    return rows;
}

// Commands answered "OK" without a read-back.
struct TCommandCase {
    const char* Name;
    std::function<void(P&)> Call;
    QByteArray Sent;
    QString Label;
    // Handed to SetSoftwareVersion before the call; the 4.09 and 4.07 rows are refused in
    // Arguments() at 4.08 and 4.06.
    double Version = 0.0;
};

const std::vector<TCommandCase>& Commands() {
    // The probe type becomes a letter after PSC and is not sent as a number: 8 gives PSCt, 4 gives
    // PSCl and 0 gives PSCa, each followed by the scan type. Tank numbers fill two columns, so
    // tank 3 is PT 3 and tank 13 is PT13. PT_Zx values are right-aligned in three columns, and Z3
    // passwords in five after the level, so 4711 at level 0 goes out as Z3=0= 4711.
    static const std::vector<TCommandCase> rows = {
        {"PSC", [](P& p) { p.StartProbeScan(2); }, "PSC=2", "PSC"},
        {"PSCx", [](P& p) { p.StartProbeScanForType(3, 8); }, "PSCt=3", "PSCx"},
        {"PSCx LOMS from 4.09", [](P& p) { p.StartProbeScanForType(1, 4); }, "PSCl=1", "PSCx", 4.09},
        {"PSCx offsets of the TAMO-Stick", [](P& p) { p.StartProbeScanForType(4, 0); }, "PSCa=4", "PSCx"},
        {"PT_Z", [](P& p) { p.TestTankAlarm(3, 6); }, "PT 3Z=6", "PT_Z"},
        {"PT_Zx interstitial", [](P& p) { p.TestSensorAlarm(3, 1, 2); }, "PT 3Zb=  2", "PT_Zx"},
        {"PT_Zx density from 4.07", [](P& p) { p.TestSensorAlarm(13, 0, 10); }, "PT13Za= 10", "PT_Zx", 4.07},
        {"PT_Zx sump", [](P& p) { p.TestSensorAlarm(3, 3, 4); }, "PT 3Zd=  4", "PT_Zx"},
        {"PT_Zx pressure", [](P& p) { p.TestSensorAlarm(3, 7, 4); }, "PT 3Zp=  4", "PT_Zx"},
        {"PT_Zx unchecked type", [](P& p) { p.TestSensorAlarm(3, 6, 9); }, "PT 3Zs=  9", "PT_Zx"},
        {"Z3", [](P& p) { p.CheckPassword(0, 4711); }, "Z3=0= 4711", "Z3"},
        {"Z3 highest super password", [](P& p) { p.CheckPassword(1, 65535); }, "Z3=1=65535", "Z3"},
        {"Z4", [](P& p) { p.ChangePassword("4711"); }, "Z4=4711", "Z4"},
    };
    return rows;
}

const std::vector<TArgumentCase>& Arguments() {
    static const QString ip = QStringLiteral("Illegal Parameter");
    // Each row is a call that must be refused with the given message, at an optional firmware
    // version. The same call can pass or fail by version: StartProbeScanForType(1, 4) is sent at
    // 4.09 but refused at 4.08, and density alarm 10 is sent at 4.07 while 7 is refused at 4.06.
    static const std::vector<TArgumentCase> rows = {
        {"PSC 0", [](P& p) { p.StartProbeScan(0); }, "PSC: Illegal Parameter - ScanType"},
        {"PSC 10", [](P& p) { p.StartProbeScan(10); }, "PSC: Illegal Parameter - ScanType"},
        {"PSCx 0", [](P& p) { p.StartProbeScanForType(0, 1); }, "PSCx: Illegal Parameter - ScanType"},
        {"PSCx 4 with interstitial", [](P& p) { p.StartProbeScanForType(4, 1); },
         "PSCx: Illegal Parameter - ProbeType at this ScanType"},
        {"PSCx LOMS pipe below 4.09", [](P& p) { p.StartProbeScanForType(1, 4); },
         "PSCx: Illegal Parameter - ProbeType at this Firmware", 4.08},
        {"PSCx LOMS tank before RVI", [](P& p) { p.StartProbeScanForType(1, 5); },
         "PSCx: Illegal Parameter - ProbeType at this Firmware"},
        {"PSCx type 9", [](P& p) { p.StartProbeScanForType(1, 9); },
         "Internal Error: Implementation incomplete (ProbeTypeCode)."},
        {"RT_E tank 17", [](P& p) { p.ReadScanResult(17); }, "RT_E: Illegal Parameter - TankNum"},
        {"PT_Z tank 0", [](P& p) { p.TestTankAlarm(0, 1); }, "PT_Z: Illegal Parameter - TankNum"},
        {"PT_Z alarm 7", [](P& p) { p.TestTankAlarm(1, 7); }, ip},
        {"PT_Zx tank 17", [](P& p) { p.TestSensorAlarm(17, 1, 0); }, "PT_Zx: Illegal Parameter - TankNum"},
        {"PT_Zx interstitial 1", [](P& p) { p.TestSensorAlarm(1, 1, 1); }, ip},
        {"PT_Zx density 7 below 4.07", [](P& p) { p.TestSensorAlarm(1, 0, 7); }, ip, 4.06},
        {"PT_Zx density 11", [](P& p) { p.TestSensorAlarm(1, 0, 11); }, ip, 4.26},
        {"PT_Zx manhole 2", [](P& p) { p.TestSensorAlarm(1, 2, 2); }, ip},
        {"PT_Zx pressure 5", [](P& p) { p.TestSensorAlarm(1, 7, 5); }, ip},
        {"PT_Zx type 9", [](P& p) { p.TestSensorAlarm(1, 9, 0); }, ip},
        {"Z4 line break", [](P& p) { p.ChangePassword("12\r\nPH=1"); }, ip},
        // Five digits go out: a sixth would be cut off the front and check another password.
        {"Z3 response of six digits", [](P& p) { p.CheckPassword(1, 123456); }, ip},
        {"Z3 response above 16 bits", [](P& p) { p.CheckPassword(1, 65536); }, ip},
        {"Z3 negative response", [](P& p) { p.CheckPassword(0, -1); }, ip},
        {"Z3 level of two digits", [](P& p) { p.CheckPassword(10, 1); }, ip},
    };
    return rows;
}

}  // namespace

class TstScanAlarmPasswordCommands : public QObject {
    Q_OBJECT

private slots:
    void reads_data() { ProtocolCases::AddRows(Reads()); }
    void reads() { ProtocolCases::RunRow(Reads(), ProtocolCases::CheckRead); }

    void commands_data() { ProtocolCases::AddRows(Commands()); }
    // The version is set before the call because the call itself checks it. One sent line and one
    // OK must then finish the request with a single done signal and no further request.
    void commands() {
        QFETCH(int, row);
        const TCommandCase& c = Commands()[size_t(row)];
        TProtocolFixture f;
        f.engine.SetSoftwareVersion(c.Version);
        c.Call(f.engine);
        QCOMPARE(f.Lines(), QList<QByteArray>{c.Sent});
        QCOMPARE(f.engine.LastCommandName(), c.Label);
        f.Answer("OK");
        QCOMPARE(f.done, 1);
        QVERIFY(f.engine.IsIdle());
    }

    void argumentChecks_data() { ProtocolCases::AddRows(Arguments()); }
    void argumentChecks() { ProtocolCases::RunRow(Arguments(), ProtocolCases::CheckArgument); }

    // The search is stored as soon as the call is made and survives a failed request; both values
    // are 0 on a fresh engine. Probe type 7 is kept as variant 9, so LastScanVariant is not the
    // probe-type argument.
    void searchIsRememberedBeforeItIsSent() {
        TProtocolFixture f;
        QCOMPARE(f.engine.LastScanType(), 0);
        QCOMPARE(f.engine.LastScanVariant(), 0);
        f.engine.StartProbeScanForType(3, 7);
        QCOMPARE(f.engine.LastScanType(), 3);
        QCOMPARE(f.engine.LastScanVariant(), 9);
        f.AnswerUntilIdle("ERROR 5");
        QCOMPARE(f.failed, 1);
        QCOMPARE(f.engine.LastScanVariant(), 9);
        // A refused call changes nothing.
        QVERIFY_THROWS_EXCEPTION(Exception, f.engine.StartProbeScan(0));
        // The throwing call left the stored search as it was.
        QCOMPARE(f.engine.LastScanType(), 3);
    }

    // "RT_E" answers are read by the layout of the search started last.
    void scanResults_data() {
        QTest::addColumn<int>("scanType");
        QTest::addColumn<int>("probeType");  // -1: search over all probe types, -2: no search
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("code");
        QTest::addColumn<QVariant>("result");
        // Without a search there is no layout, so a well-formed serial gets 103 and the slot stays
        // 0.
        QTest::newRow("no search") << 1 << -2 << QByteArray("05000") << 103 << QVariant(0);
        // Over all probe types, scan 1 takes five or nine digits, both giving 5000, but not seven.
        // Scan 2 reads 01.23 as 1.23 and refuses a comma. Scan 3 takes four digits, scan 4 takes
        // one, and scan 5 takes none.
        QTest::newRow("all, serial 5") << 1 << -1 << QByteArray("05000") << 0 << QVariant(5000);
        QTest::newRow("all, serial 9") << 1 << -1 << QByteArray("000005000") << 0 << QVariant(5000);
        QTest::newRow("all, serial 7") << 1 << -1 << QByteArray("0005000") << 103 << QVariant(0);
        QTest::newRow("all, dotted") << 2 << -1 << QByteArray("01.23") << 0 << QVariant(1.23);
        QTest::newRow("all, dotted without point") << 2 << -1 << QByteArray("01,23") << 103 << QVariant(0.0);
        QTest::newRow("all, offset 4") << 3 << -1 << QByteArray("1800") << 0 << QVariant(1800);
        QTest::newRow("all, offset 6") << 3 << -1 << QByteArray("001800") << 103 << QVariant(0);
        QTest::newRow("all, scan 4") << 4 << -1 << QByteArray("2") << 0 << QVariant(2);
        QTest::newRow("all, scan 5 has no layout") << 5 << -1 << QByteArray("2") << 103 << QVariant(0);
        // A search for one probe type changes the layout. Scan 2 becomes three dotted groups
        // returned as a string without leading zeros, so 010.000.999 gives 10.0.999. Scan 1 needs
        // nine digits where five were enough over all types.
        QTest::newRow("one, dotted") << 2 << 0 << QByteArray("001.002.003") << 0
                                     << QVariant(QString("1.2.3"));
        QTest::newRow("one, dotted zero group")
            << 2 << 1 << QByteArray("010.000.999") << 0 << QVariant(QString("10.0.999"));
        QTest::newRow("one, dotted point missing")
            << 2 << 0 << QByteArray("001-002.003") << 103 << QVariant(QString("0.0.0"));
        QTest::newRow("one, serial 9") << 1 << 1 << QByteArray("000022000") << 0 << QVariant(22000);
        QTest::newRow("one, serial 5") << 1 << 1 << QByteArray("22000") << 103 << QVariant(0);
        QTest::newRow("one, offset") << 3 << 8 << QByteArray("  400") << 0 << QVariant(400);
        QTest::newRow("one, garbage") << 3 << 8 << QByteArray("  4x0") << 103 << QVariant(0);
    }
    void scanResults() {
        QFETCH(int, scanType);
        QFETCH(int, probeType);
        QFETCH(QByteArray, value);
        QFETCH(int, code);
        QFETCH(QVariant, result);
        TProtocolFixture f;
        // Starting a search and answering its OK leaves the engine idle with the layout set; -2
        // skips both, so ReadScanResult runs with no search at all.
        if (probeType == -1)
            f.engine.StartProbeScan(scanType);
        else if (probeType >= 0)
            f.engine.StartProbeScanForType(scanType, probeType);
        if (probeType != -2)
            f.Answer("OK");
        f.engine.ReadScanResult(3);
        QCOMPARE(f.LastLine(), QByteArray("RT 3E"));
        // The same answer is repeated until the engine is idle, so a refused value is given on
        // every retry.
        f.AnswerUntilIdle("RT 3E=" + value);
        QCOMPARE(f.engine.LastError(), code);
        QCOMPARE(f.engine.ScanResult(3), result);
    }

    // Dotted results are kept as one integer; only the getter splits them again.
    void dottedScanResultsAreStoredAsOneNumber() {
        TProtocolFixture f;
        f.engine.StartProbeScan(2);
        f.Answer("OK");
        f.engine.ReadScanResult(3);
        f.Answer("RT 3E=01.23");
        // The two digits after the point become the low digits: 01.23 is held as 1*100 + 23 = 123.
        QCOMPARE(f.engine.Image().ScanResult[3], 123);
        f.engine.StartProbeScanForType(2, 0);
        f.Answer("OK");
        f.engine.ReadScanResult(3);
        f.Answer("RT 3E=001.002.003");
        // Each later dotted group takes three decimal digits: 1*1000000 + 2*1000 + 3 = 1002003,
        // which the getter splits back into 1.2.3.
        QCOMPARE(f.engine.Image().ScanResult[3], 1002003);
    }

    // An answer for tank 4 to a read of tank 3 gets 102, kept apart from the 103 given for a bad
    // value field.
    void scanResultPrefix() {
        TProtocolFixture f;
        f.engine.StartProbeScan(4);
        f.Answer("OK");
        f.engine.ReadScanResult(3);
        f.AnswerUntilIdle("RT 4E=2");
        QCOMPARE(f.engine.LastError(), 102);
    }

    // A refusal is an answer, not a failure; the other error answers are failures.
    void passwordAnswers_data() {
        QTest::addColumn<bool>("change");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("accepted");
        // Rows are added for both Z4 and Z3, so both requests must treat each answer alike.
        for (bool change : {false, true}) {
            const char* what = change ? "change " : "check ";
            QTest::addRow("%sOK", what) << change << QByteArray("OK") << 0 << true;
            // ERROR 7 and any line other than OK are refusals: no error code, one done signal, and
            // the accepted flag cleared.
            QTest::addRow("%sERROR 7", what) << change << QByteArray("ERROR 7") << 0 << false;
            QTest::addRow("%sother line", what) << change << QByteArray("NO") << 0 << false;
            // ERROR 3 keeps its number and bare ERROR gets 201; as failures they leave the flag at
            // the preset true.
            QTest::addRow("%sERROR 3", what) << change << QByteArray("ERROR 3") << 3 << true;
            QTest::addRow("%sERROR", what) << change << QByteArray("ERROR") << 201 << true;
        }
    }
    void passwordAnswers() {
        QFETCH(bool, change);
        QFETCH(QByteArray, answer);
        QFETCH(int, code);
        QFETCH(bool, accepted);
        TProtocolFixture f;
        // Start from the accepted state so that a refusal visibly clears it.
        f.engine.Image().PasswordAccepted = true;
        f.engine.Image().NewPasswordAccepted = true;
        if (change)
            f.engine.ChangePassword("4711");
        else
            f.engine.CheckPassword(0, 12);
        f.AnswerUntilIdle(answer);
        QCOMPARE(f.engine.LastError(), code);
        QCOMPARE(f.done, code == 0 ? 1 : 0);
        QCOMPARE(change ? f.engine.NewPasswordAccepted() : f.engine.PasswordAccepted(), accepted);
        // The request label, never the password, is what an error message shows.
        QCOMPARE(f.engine.LastCommandName(), QString(change ? "Z4" : "Z3"));
    }

    void passwordResponse() {
        // The response is checked by its relations, not by a fixed number. Equal inputs repeat it,
        // while a one-bit change in the second input, or swapped inputs, give another.
        const quint16 r = TTamoServiceProtokoll::PasswordResponse(0x1234, 0x5678);
        QCOMPARE(TTamoServiceProtokoll::PasswordResponse(0x1234, 0x5678), r);
        // Only the low 16 bits of each count.
        QCOMPARE(TTamoServiceProtokoll::PasswordResponse(0x71234, 0x35678), r);
        QVERIFY(TTamoServiceProtokoll::PasswordResponse(0x1234, 0x5679) != r);
        QVERIFY(TTamoServiceProtokoll::PasswordResponse(0x5678, 0x1234) != r);
    }
};

QTEST_GUILESS_MAIN(TstScanAlarmPasswordCommands)
#include "tst_ScanAlarmPasswordCommands.moc"
