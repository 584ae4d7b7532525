/*
 * Table-driven Qt tests for the measured-value read commands. Each read method is called on a
 * probe, the fixture feeds an answer line back, and the stored value is read through the matching
 * getter. The Reads and Arguments tables are built once as function-local statics and handed to
 * ProtocolCases for both the data slot and the test slot. The hand-written slots after them drive
 * TProtocolFixture directly for cases one row cannot express: two commands sharing one value, a
 * temperature profile filled by two commands, failed profile answers, and a stored field that the
 * answer does not carry.
 */
#include <QtTest>

#include "ProtocolFixture.h"

namespace {

using P = TProtocolProbe;

// Renders a profile as its count followed by one value per slot, either positions or temperatures.
// It covers max(Count, 2) slots, capped at kCapacity, so the first two slots show even when the
// count is 0 or 1, and a count larger than the record cannot index past it. Example: count 2 with
// temperatures 12.5 and -1.25 gives "2 12.5 -1.25", the value the TVt row expects.
QString ProfileText(const TTempProfile& t, bool positions) {
    QStringList parts{QString::number(t.Count)};
    for (int i = 0; i < std::max(t.Count, 2) && i < TTempProfile::kCapacity; ++i)
        parts << (positions ? QString::number(t.Sensors[size_t(i)].Position)
                            : QString::number(t.Sensors[size_t(i)].Temperature));
    return parts.join(' ');
}

// Each row gives a name, the read call, the line expected on the wire, a well-formed answer, a
// getter with the value it must yield, and two altered answers. One altered answer changes the
// command, tank or probe letter in its prefix; the other changes the value field's width, sign or
// separator, or adds a stray character. The tank number takes two blank-padded columns: tank 3 is
// sent as "AP 3" and tank 12 as "AW12". Probe-type commands add a letter after the command (type 4
// gives "Al 3"), and density commands add the index plus one (index 0 gives "DP1 1").
const std::vector<TReadCase>& Reads() {
    // Built on first use and kept for the whole run, so the data slot and the test slot both index
    // the same vector.
    static const std::vector<TReadCase> rows = {
        {"AP", [](P& p) { p.ReadProductAlarm(3); }, "AP 3", "AP 3=1",
         [](const P& p) { return QVariant(p.ProductAlarm(3)); }, QVariant(1), "AW 3=1", "AP 3=12"},
        {"AW", [](P& p) { p.ReadWaterAlarm(12); }, "AW12", "AW12=2",
         [](const P& p) { return QVariant(p.WaterAlarm(12)); }, QVariant(2), "AW 12=2", "AW12="},
        {"L", [](P& p) { p.ReadProductLevel(1); }, "L 1", "L 1=0123.4",
         [](const P& p) { return QVariant(p.ProductLevel(1)); }, QVariant(123.4), "W 1=0123.4", "L 1=-123.4"},
        {"W five characters", [](P& p) { p.ReadWaterLevel(2); }, "W 2", "W 2=123.4",
         [](const P& p) { return QVariant(p.WaterLevel(2)); }, QVariant(123.4), "Wa 2=123.4", "W 2=12.34"},
        {"W six characters", [](P& p) { p.ReadWaterLevel(2); }, "W 2", "W 2=1234.5",
         [](const P& p) { return QVariant(p.WaterLevel(2)); }, QVariant(1234.5), "W  2=1234.5",
         "W 2=12345.6"},
        {"Wa", [](P& p) { p.ReadWaterLevelFine(2); }, "Wa 2", "Wa 2=   123.456",
         [](const P& p) { return QVariant(p.WaterLevel(2)); }, QVariant(123.456), "W 2=   123.456",
         "Wa 2=123.456"},
        {"T", [](P& p) { p.ReadProductTemperature(4); }, "T 4", "T 4=-12.5",
         [](const P& p) { return QVariant(p.ProductTemperature(4)); }, QVariant(-12.5), "L 4=-12.5",
         "T 4= 12.5"},
        {"VA", [](P& p) { p.ReadVolumeVA(5); }, "VA 5", "VA 5=00012345",
         [](const P& p) { return QVariant(p.VolumeVA(5)); }, QVariant(12345), "VR 5=00012345",
         "VA 5=-0012345"},
        {"VR", [](P& p) { p.ReadRealVolume(5); }, "VR 5", "VR 5=   12345",
         [](const P& p) { return QVariant(p.RealVolume(5)); }, QVariant(12345), "VT 5=   12345",
         "VR 5=12345"},
        {"VT", [](P& p) { p.ReadCompensatedVolume(16); }, "VT16", "VT16=99999999",
         [](const P& p) { return QVariant(p.CompensatedVolume(16)); }, QVariant(99999999), "VT 16=99999999",
         "VT16=9999999x"},
        {"VG negative", [](P& p) { p.ReadUllage(6); }, "VG 6", "VG 6=-00001234",
         [](const P& p) { return QVariant(p.Ullage(6)); }, QVariant(-1234), "VA 6=-00001234",
         "VG 6=000001234"},
        {"VG blank sign", [](P& p) { p.ReadUllage(6); }, "VG 6", "VG 6= 00001234",
         [](const P& p) { return QVariant(p.Ullage(6)); }, QVariant(1234), "VG 6 = 00001234",
         "VG 6= 0000123"},
        {"S", [](P& p) { p.ReadProbeStatus(7); }, "S 7", "S 7=99",
         [](const P& p) { return QVariant(p.ProbeStatus(7)); }, QVariant(99), "Sa 7=99", "S 7=-1"},
        {"XRFA", [](P& p) { p.ReadDataAge(8); }, "XRFA 8", "XRFA 8=000120",
         [](const P& p) { return QVariant(p.DataAge(8)); }, QVariant(120), "XRFB 8=000120", "XRFA 8=12"},
        {"XRFB", [](P& p) { p.ReadBatteryState(9); }, "XRFB 9", "XRFB 9=3",
         [](const P& p) { return QVariant(p.BatteryState(9)); }, QVariant(3), "XRFF 9=3", "XRFB 9=33"},
        {"XRFF", [](P& p) { p.ReadFieldStrength(10); }, "XRFF10", "XRFF10=4",
         [](const P& p) { return QVariant(p.FieldStrength(10)); }, QVariant(4), "XRFB10=4", "XRFF10=x"},
        {"Ax interstitial", [](P& p) { p.ReadSensorAlarm(3, 1); }, "Ab 3", "Ab 3=  2",
         [](const P& p) { return QVariant(p.SensorAlarm(3, 1)); }, QVariant(2), "Ac 3=  2", "Ab 3=2"},
        {"Ax LOMS five characters", [](P& p) { p.ReadSensorAlarm(3, 4); }, "Al 3", "Al 3=00012",
         [](const P& p) { return QVariant(p.SensorAlarm(3, 4)); }, QVariant(12), "Am 3=00012", "Al 3=012"},
        {"Ax pressure one character", [](P& p) { p.ReadSensorAlarm(3, 7); }, "Ap 3", "Ap 3=1",
         [](const P& p) { return QVariant(p.SensorAlarm(3, 7)); }, QVariant(1), "Ap 4=1", "Ap 3=001"},
        {"Lx", [](P& p) { p.ReadSensorLevel(1, 2); }, "Lc 1", "Lc 1=   123.456",
         [](const P& p) { return QVariant(p.SensorLevel(1, 2)); }, QVariant(123.456), "L 1=   123.456",
         "Lc 1=  123.4567"},
        {"Sx", [](P& p) { p.ReadSensorStatus(2, 3); }, "Sd 2", "Sd 2=12",
         [](const P& p) { return QVariant(p.SensorStatus(2, 3)); }, QVariant(12), "Sc 2=12", "Sd 2=123"},
        {"DAx", [](P& p) { p.ReadSensorDataAge(3, 4); }, "DAl 3", "DAl 3=000010",
         [](const P& p) { return QVariant(p.SensorDataAge(3, 4)); }, QVariant(10), "DA 3=000010",
         "DAl 3=00001"},
        {"XRFBx", [](P& p) { p.ReadSensorBatteryState(3, 1); }, "XRFBb 3", "XRFBb 3=5",
         [](const P& p) { return QVariant(p.SensorBatteryState(3, 1)); }, QVariant(5), "XRFB 3=5",
         "XRFBb 3=55"},
        {"XRFFx", [](P& p) { p.ReadSensorFieldStrength(11, 8); }, "XRFFt11", "XRFFt11=6",
         [](const P& p) { return QVariant(p.SensorFieldStrength(11, 8)); }, QVariant(6), "XRFFs11=6",
         "XRFFt11=+"},
        {"DP sump", [](P& p) { p.ReadDensityPosition(1, 0); }, "DP1 1", "DP1 1=01200",
         [](const P& p) { return QVariant(p.DensityPosition(1, 0)); }, QVariant(1200), "DP2 1=01200",
         "DP1 1=1200"},
        {"DM product", [](P& p) { p.ReadDensity(1, 1); }, "DM2 1", "DM2 1=0.8123",
         [](const P& p) { return QVariant(p.Density(1, 1)); }, QVariant(0.8123), "DM1 1=0.8123",
         "DM2 1=0.81a3"},
        {"DR sump", [](P& p) { p.ReadCompDensity(1, 0); }, "DR1 1", "DR1 1= 0.800",
         [](const P& p) { return QVariant(p.CompDensity(1, 0)); }, QVariant(0.8), "DM1 1= 0.800",
         "DR1 1=0.8000 "},
        {"DT product", [](P& p) { p.ReadDensityTemperature(1, 1); }, "DT2 1", "DT2 1=+12.345",
         [](const P& p) { return QVariant(p.DensityTemperature(1, 1)); }, QVariant(12.345), "DT1 1=+12.345",
         "DT2 1=+12.34"},
        {"ADS", [](P& p) { p.ReadDensityAlarm(2, 0); }, "ADS 2", "ADS 2=1",
         [](const P& p) { return QVariant(p.DensityAlarm(2, 0)); }, QVariant(1), "ADP 2=1", "ADS 2=1 "},
        {"ADP", [](P& p) { p.ReadDensityAlarm(2, 1); }, "ADP 2", "ADP 2=2",
         [](const P& p) { return QVariant(p.DensityAlarm(2, 1)); }, QVariant(2), "ADS 2=2", "ADP 2=."},
        {"Dx LOMS", [](P& p) { p.ReadLomsData(1, 4); }, "Dl 1", "Dl 1=+ 12345=- 00012=  7",
         [](const P& p) {
             // The LOMS answer has three fields separated by '='. The expected text reads the
             // first two with one implied decimal place: 12345 becomes 1234.5, and 00012 with its
             // '-' becomes -1.2. The third field, the tightness, stays a plain integer.
             const TLomsData d = p.LomsData(1, 4);
             return QVariant(
                 QStringLiteral("%1 %2 %3").arg(d.CurrentPressure).arg(d.AlarmPressure).arg(d.Tightness));
         },
         QVariant("1234.5 -1.2 7"), "Dm 1=+ 12345=- 00012=  7", "Dl 1=+ 12345-- 00012=  7"},
        {"Ds", [](P& p) { p.ReadSludgeData(1, 6); }, "Ds 1", "Ds 1=  123.4=+12.5",
         [](const P& p) {
             // Sludge level and temperature arrive as two fields joined by '='. The row flattens
             // them into one string, so a single QVariant comparison covers both.
             const TSludgeData d = p.SludgeData(1, 6);
             return QVariant(QStringLiteral("%1 %2").arg(d.SludgeLevel).arg(d.SludgeTemperature));
         },
         QVariant("123.4 12.5"), "Dt 1=  123.4=+12.5", "Ds 1=  123.4=+12.5 "},
        {"Dp", [](P& p) { p.ReadPressureData(1, 7); }, "Dp 1", "Dp 1=+   1.2345=-12.5",
         [](const P& p) {
             // The pressure keeps its four decimals and the temperature its sign, so "+
             // 1.2345=-12.5" must read as 1.2345 and -12.5.
             const TPressureData d = p.PressureData(1, 7);
             return QVariant(QStringLiteral("%1 %2").arg(d.Pressure).arg(d.Temperature));
         },
         QVariant("1.2345 -12.5"), "Dp 2=+   1.2345=-12.5", "Dp 1=+   1.2,45=-12.5"},
        {"TVt", [](P& p) { p.ReadSensorTemperatures(1, 8); }, "TVt 1", "TVt 1=02=+ 12.50$-  1.25",
         [](const P& p) { return QVariant(ProfileText(p.TempProfile(1, 8), false)); },
         QVariant("2 12.5 -1.25"), "TPt 1=02=+ 12.50$-  1.25", "TVt 1=2"},
        {"TPt", [](P& p) { p.ReadSensorPositions(1, 8); }, "TPt 1", "TPt 1=02=  200$  400",
         [](const P& p) { return QVariant(ProfileText(p.TempProfile(1, 8), true)); }, QVariant("2 200 400"),
         "TVt 1=02=  200$  400", "TPt 1=0"},
    };
    return rows;
}

// Each row expects the call to be refused with the given message. Calls that check a tank or probe
// type name the command and the parameter, as in "VG: Illegal Parameter - TankNum"; density index,
// data-block and profile rows expect only the bare text. Tanks 0 and 17 are refused while Reads
// uses 1 to 16, and probe types 0, 9, -1 and 200 are refused for the sensor commands.
const std::vector<TArgumentCase>& Arguments() {
    // Shared by the rows whose message carries no command or parameter name.
    static const QString illegal = QStringLiteral("Illegal Parameter");
    // The data-block and profile rows pair each command with a probe type that Reads uses for a
    // different block (Dx with 6, Ds with 4, Dp with 6, TVt with 7), so a type valid for one block
    // is refused by another.
    static const std::vector<TArgumentCase> rows = {
        {"AP tank 0", [](P& p) { p.ReadProductAlarm(0); }, "AP: Illegal Parameter - TankNum"},
        {"VG tank 17", [](P& p) { p.ReadUllage(17); }, "VG: Illegal Parameter - TankNum"},
        {"XRFBx tank 17", [](P& p) { p.ReadSensorBatteryState(17, 1); },
         "XRFBx: Illegal Parameter - TankNum"},
        {"Ax TAMO-Stick", [](P& p) { p.ReadSensorAlarm(1, 0); }, "Ax: Illegal Parameter - ProbeType"},
        {"Ax type 9", [](P& p) { p.ReadSensorAlarm(1, 9); }, "Ax: Illegal Parameter - ProbeType"},
        {"Lx type -1", [](P& p) { p.ReadSensorLevel(1, -1); }, "Lx: Illegal Parameter - ProbeType"},
        {"DAx type 200", [](P& p) { p.ReadSensorDataAge(1, 200); }, "DAx: Illegal Parameter - ProbeType"},
        {"ADS index 2", [](P& p) { p.ReadDensityAlarm(1, 2); }, illegal},
        {"DM index 2", [](P& p) { p.ReadDensity(1, 2); }, illegal},
        {"DP index -1", [](P& p) { p.ReadDensityPosition(1, -1); }, illegal},
        {"DM tank 0", [](P& p) { p.ReadDensity(0, 1); }, "DM: Illegal Parameter - TankNum"},
        {"Dx sludge", [](P& p) { p.ReadLomsData(1, 6); }, illegal},
        {"Ds LOMS", [](P& p) { p.ReadSludgeData(1, 4); }, illegal},
        {"Dp sludge", [](P& p) { p.ReadPressureData(1, 6); }, illegal},
        {"TVt pressure", [](P& p) { p.ReadSensorTemperatures(1, 7); }, illegal},
        {"TPt TAMO-Stick", [](P& p) { p.ReadSensorPositions(1, 0); }, illegal},
    };
    return rows;
}

}  // namespace

// Each private slot is one test; a slot named x_data supplies the rows that slot x runs once each.
class TstMeasuredValueCommands : public QObject {
    Q_OBJECT

private slots:
    void reads_data() { ProtocolCases::AddRows(Reads()); }
    void reads() { ProtocolCases::RunRow(Reads(), ProtocolCases::CheckRead); }

    void argumentChecks_data() { ProtocolCases::AddRows(Arguments()); }
    void argumentChecks() { ProtocolCases::RunRow(Arguments(), ProtocolCases::CheckArgument); }

    // W and Wa both store into WaterLevel. The coarse answer "012.5" gives 12.5, then the fine
    // answer with three decimals overwrites it with 12.375.
    void waterLevelReadsShareOneValue() {
        TProtocolFixture f;
        f.engine.ReadWaterLevel(3);
        f.Answer("W 3=012.5");
        QCOMPARE(f.engine.WaterLevel(3), 12.5);
        f.engine.ReadWaterLevelFine(3);
        f.Answer("Wa 3=    12.375");
        QCOMPARE(f.engine.WaterLevel(3), 12.375);
    }

    // A temperature read that cannot be completed leaves the cleared temperatures, never stale ones.
    void temperatureProfileAnswers_data() {
        // The test slot first fills the profile with 1.00 and 2.00. Each row then gives the second
        // answer, the error code it must leave, and the count and slot texts expected afterwards.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("profile");
        // The count says 3 but only two entries follow. The read fails with 103 and every
        // temperature is cleared, while the count of 3 is still stored.
        QTest::newRow("count 3, two entries")
            << QByteArray("TVt 1=03=+ 12.50$-  1.25") << 103 << "3 -99 -99 -99";
        QTest::newRow("count 0") << QByteArray("TVt 1= 0") << 0 << "0 -99 -99";
        // With '#' in place of '$' the answer is accepted with code 0. The first entry is stored
        // and the second slot stays cleared.
        QTest::newRow("damaged separator skipped")
            << QByteArray("TVt 1=02=+ 12.50#-  1.25") << 0 << "2 12.5 -99";
        QTest::newRow("garbled temperature") << QByteArray("TVt 1=02=+ 12.50$-  1x25") << 103 << "2 -99 -99";
        // "33" asks for more entries than the record can hold. The count keeps its earlier 2 while
        // the temperatures are cleared.
        QTest::newRow("more than the record holds") << QByteArray("TVt 1=33") << 103 << "2 -99 -99";
        QTest::newRow("count not a number") << QByteArray("TVt 1=a2=+ 12.50") << 103 << "2 -99 -99";
        // An answer for tank 2 to a tank 1 request fails with 102 and neither clears nor
        // overwrites anything, so 1 and 2 from the first answer remain.
        QTest::newRow("wrong prefix leaves the old values")
            << QByteArray("TVt 2=01=+ 99.00") << 102 << "2 1 2";
    }
    // Every row starts from a profile filled by a successful read, so a cleared slot can be told
    // apart from one that was never written.
    void temperatureProfileAnswers() {
        QFETCH(QByteArray, answer);
        QFETCH(int, code);
        QFETCH(QString, profile);
        TProtocolFixture f;
        f.engine.ReadSensorTemperatures(1, 8);
        f.Answer("TVt 1=02=+  1.00$+  2.00");
        QCOMPARE(f.engine.LastError(), 0);
        f.engine.ReadSensorTemperatures(1, 8);
        f.AnswerUntilIdle(answer);
        QCOMPARE(f.engine.LastError(), code);
        const TTempProfile t = f.engine.TempProfile(1, 8);
        QStringList parts{QString::number(t.Count)};
        for (int i = 0; i < std::max(t.Count, 2); ++i)
            parts << QString::number(t.Sensors[size_t(i)].Temperature);
        QCOMPARE(parts.join(' '), profile);
        // Slots past the compared ones, up to kCapacity, must all hold kNoTemperature. This proves
        // a failed read leaves no value from the first answer anywhere in the record.
        for (int i = std::max(t.Count, 2); i < TTempProfile::kCapacity; ++i)
            QCOMPARE(t.Sensors[size_t(i)].Temperature, TTempProfile::kNoTemperature);
    }

    // Positions and temperatures are read one after the other into the same record.
    void positionsAndTemperaturesShareTheRecord() {
        TProtocolFixture f;
        f.engine.ReadSensorPositions(5, 8);
        f.Answer("TPt 5=03=  200$  400$ 1000");
        // The temperatures answer writes into the same record without clearing the positions the
        // TPt answer stored.
        f.engine.ReadSensorTemperatures(5, 8);
        f.Answer("TVt 5=03=+ 12.50$-  1.25$+  0.00");
        const TTempProfile t = f.engine.TempProfile(5, 8);
        QCOMPARE(t.Count, 3);
        QCOMPARE(t.Sensors[2].Position, 1000);
        QCOMPARE(t.Sensors[2].Temperature, 0.0);
        // Slot 3 lies beyond the count of 3, so it keeps kNoPosition.
        QCOMPARE(t.Sensors[3].Position, TTempProfile::kNoPosition);
        QCOMPARE(t.Sensors[0].Temperature, 12.5);
        // A shorter positions answer clears the positions beyond it but keeps the temperatures.
        f.engine.ReadSensorPositions(5, 8);
        f.Answer("TPt 5=01=  250");
        const TTempProfile u = f.engine.TempProfile(5, 8);
        QCOMPARE(u.Count, 1);
        QCOMPARE(u.Sensors[0].Position, 250);
        QCOMPARE(u.Sensors[1].Position, TTempProfile::kNoPosition);
        QCOMPARE(u.Sensors[1].Temperature, -1.25);
    }

    void pressureReadKeepsSensorType() {
        TProtocolFixture f;
        // The type is set directly in the image before the read. The Dp answer carries only
        // pressure and temperature, so the read must leave the type at 3.
        f.engine.Image().PressureData[2][7].SensorType = 3;
        f.engine.ReadPressureData(2, 7);
        // "-  12.5000" is a signed pressure with four decimals, and "+20.0" is a signed
        // temperature.
        f.Answer("Dp 2=-  12.5000=+20.0");
        const TPressureData d = f.engine.PressureData(2, 7);
        QCOMPARE(d.SensorType, quint8(3));
        QCOMPARE(d.Pressure, -12.5);
        QCOMPARE(d.Temperature, 20.0);
    }
};

QTEST_GUILESS_MAIN(TstMeasuredValueCommands)
#include "tst_MeasuredValueCommands.moc"
