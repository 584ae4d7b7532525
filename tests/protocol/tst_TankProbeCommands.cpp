/*
 * Checks the tank and probe parameter requests of the protocol engine: the line each read or write
 * sends, the answers it accepts, the values its getters return and the calls it refuses. Reads,
 * writes and refused arguments are tables handed to the shared ProtocolCases helpers. Writes are
 * confirmed by a read-back request whose answer must match what was written. The remaining tests
 * cover what the tables cannot express: a slot the getter hides, a value that cannot be confirmed,
 * and the label shown during each half of a write.
 */
#include <QtTest>

#include "ProtocolFixture.h"

namespace {

using P = TProtocolProbe;

// RT_B keeps the product name exactly as answered, outer spaces included, and refuses seventeen
// characters. RT_O takes three characters before firmware 3.14 and four from it. A pressure limit,
// probe type 7, is read from ten or six characters with the sign first, and a letter inside the
// digits is refused.
const std::vector<TReadCase>& Reads() {
    // Each row gives the read call, its request line, and a good answer with the value the getter
    // should then return. It then gives an answer to another request, one with a malformed value,
    // and an optional version. Tank numbers fill two columns, so tank 1 is RT 1U and tank 10 is
    // RT10O, while RT 10O is the wrong request. Widths are fixed: RT 1U=2 is refused where RT 1U=
    // 2 gives 2, and RT 1A3=00001234 gives 1234.0 while an unpadded 1234 is refused.
    static const std::vector<TReadCase> rows = {
        {"RT_U", [](P& p) { p.ReadDataSource(1); }, "RT 1U", "RT 1U=  2",
         [](const P& p) { return QVariant(p.DataSource(1)); }, QVariant(2), "RT 1T=  2", "RT 1U=2"},
        {"RT_T", [](P& p) { p.ReadStickType(2); }, "RT 2T", "RT 2T=  3",
         [](const P& p) { return QVariant(p.StickType(2)); }, QVariant(3), "RT 2U=  3", "RT 2T=-03"},
        {"RT_B as it stands", [](P& p) { p.ReadProductName(3); }, "RT 3B", "RT 3B= Super 95 ",
         [](const P& p) { return QVariant(p.ProductName(3)); }, QVariant(" Super 95 "), "RT 3C=Super 95",
         "RT 3B=ABCDEFGHIJKLMNOPQ"},
        {"RT_C", [](P& p) { p.ReadProductCode(4); }, "RT 4C", "RT 4C=255",
         [](const P& p) { return QVariant(p.ProductCode(4)); }, QVariant(255), "RT 4D=255", "RT 4C=2550"},
        {"RT_D", [](P& p) { p.ReadDeliveryThreshold(5); }, "RT 5D", "RT 5D= 1.5",
         [](const P& p) { return QVariant(p.DeliveryThreshold(5)); }, QVariant(1.5), "RT 5G= 1.5",
         "RT 5D=1.50"},
        {"RT_F is probe type 0", [](P& p) { p.ReadProbeSerialNo(6); }, "RT 6F", "RT 6F=12345",
         [](const P& p) {
             // RT_F fills both the probe serial and the sensor serial of probe type 0, so one
             // answer of 12345 shows through two getters.
             return QVariant(QStringLiteral("%1 %2").arg(p.ProbeSerialNo(6)).arg(p.SensorSerialNo(6, 0)));
         },
         QVariant("12345 12345"), "RT 6Fa=12345", "RT 6F=123456"},
        {"RT_G", [](P& p) { p.ReadPermFillingRate(7); }, "RT 7G", "RT 7G=99.9",
         [](const P& p) { return QVariant(p.PermFillingRate(7)); }, QVariant(99.9), "RT 7D=99.9",
         "RT 7G=-9.9"},
        {"RT_I", [](P& p) { p.ReadMudSuppression(8); }, "RT 8I", "RT 8I=  50",
         [](const P& p) { return QVariant(p.MudSuppression(8)); }, QVariant(50), "RT 8J=  50", "RT 8I=50"},
        {"RT_K", [](P& p) { p.ReadRefTemperature(9); }, "RT 9K", "RT 9K=- 9.5",
         [](const P& p) { return QVariant(p.RefTemperature(9)); }, QVariant(-9.5), "RT 9k=- 9.5",
         "RT 9K=  9.5"},
        {"RT_O three characters", [](P& p) { p.ReadProbeOffset(10); }, "RT10O", "RT10O=120",
         [](const P& p) { return QVariant(p.ProbeOffset(10)); }, QVariant(120), "RT 10O=120", "RT10O=1200"},
        {"RT_O four characters from 3.14", [](P& p) { p.ReadProbeOffset(10); }, "RT10O", "RT10O=1500",
         [](const P& p) { return QVariant(p.ProbeOffset(10)); }, QVariant(1500), "RT10N=1500", "RT10O=15000",
         3.14},
        {"RT_N", [](P& p) { p.ReadFloatOffset(11); }, "RT11N", "RT11N=-350",
         [](const P& p) { return QVariant(p.FloatOffset(11)); }, QVariant(-350), "RT11O=-350", "RT11N=-35"},
        {"RT_Q", [](P& p) { p.ReadQualityCode(12); }, "RT12Q", "RT12Q= 99",
         [](const P& p) { return QVariant(p.QualityCode(12)); }, QVariant(99), "RT12C= 99", "RT12Q=99"},
        {"RT_X", [](P& p) { p.ReadProductDensity(13); }, "RT13X", "RT13X=0.8250",
         [](const P& p) { return QVariant(p.ProductDensity(13)); }, QVariant(0.825), "RT13Y=0.8250",
         "RT13X=.82500"},
        {"RT_Y", [](P& p) { p.ReadExpansionCoeff(14); }, "RT14Y", "RT14Y=0.0012",
         [](const P& p) { return QVariant(p.ExpansionCoeff(14)); }, QVariant(0.0012), "RT14X=0.0012",
         "RT14Y=0.001"},
        {"RT_Nd", [](P& p) { p.ReadDispSumpId(15); }, "RT15Nd", "RT15Nd=42",
         [](const P& p) { return QVariant(p.DispSumpId(15)); }, QVariant(42), "RT15N=42", "RT15Nd=420"},
        {"RT_A", [](P& p) { p.ReadTankAlarmLimit(1, 3); }, "RT 1A3", "RT 1A3=00001234",
         [](const P& p) { return QVariant(p.TankAlarmLimit(1, 3)); }, QVariant(1234.0), "RT 1A4=00001234",
         "RT 1A3=1234"},
        {"RT_J", [](P& p) { p.ReadDensityOffset(2, 1); }, "RT 2J2", "RT 2J2=+ 1.5",
         [](const P& p) { return QVariant(p.DensityOffset(2, 1)); }, QVariant(1.5), "RT 2J1=+ 1.5",
         "RT 2J2=  1.5"},
        {"RT_Tx", [](P& p) { p.ReadDensityAlarmLimit(3, 6); }, "RT 3T6", "RT 3T6=1100",
         [](const P& p) { return QVariant(p.DensityAlarmLimit(3, 6)); }, QVariant(1100), "RT 3T7=1100",
         "RT 3T6=110"},
        {"RT_Fx", [](P& p) { p.ReadSensorSerialNo(4, 1); }, "RT 4Fb", "RT 4Fb=001234567",
         [](const P& p) { return QVariant(p.SensorSerialNo(4, 1)); }, QVariant(1234567), "RT 4Fc=001234567",
         "RT 4Fb=1234567"},
        {"RT_Ax", [](P& p) { p.ReadSensorAlarmLimit(5, 2, 4); }, "RT 5Ac4", "RT 5Ac4=000250",
         [](const P& p) { return QVariant(p.SensorAlarmLimit(5, 2, 4)); }, QVariant(250.0), "RT 5Ac3=000250",
         "RT 5Ac4=250"},
        {"RT_Ax pressure ten characters", [](P& p) { p.ReadSensorAlarmLimit(5, 7, 1); }, "RT 5Ap1",
         "RT 5Ap1=-      250", [](const P& p) { return QVariant(p.SensorAlarmLimit(5, 7, 1)); },
         QVariant(-250.0), "RT 5Ap2=-      250", "RT 5Ap1=-250"},
        {"RT_Ax pressure six characters", [](P& p) { p.ReadSensorAlarmLimit(5, 7, 1); }, "RT 5Ap1",
         "RT 5Ap1=+  250", [](const P& p) { return QVariant(p.SensorAlarmLimit(5, 7, 1)); }, QVariant(250.0),
         "RT 5Ao1=+  250", "RT 5Ap1=+ 2x50"},
        {"RT_Ox", [](P& p) { p.ReadSensorOffset(6, 8); }, "RT 6Ot", "RT 6Ot=0120",
         [](const P& p) { return QVariant(p.SensorOffset(6, 8)); }, QVariant(120), "RT 6O=0120",
         "RT 6Ot=120"},
        {"RT_Tp", [](P& p) { p.ReadPressureSensorType(7, 7); }, "RT 7Tp", "RT 7Tp=  3",
         [](const P& p) { return QVariant(int(p.PressureData(7, 7).SensorType)); }, QVariant(3), "RT 7T7=  3",
         "RT 7Tp=  5"},
    };
    return rows;
}

// Signed fields differ in layout. Reference temperature and density offset carry the sign and a
// space, as in + 9.5 and - 1.5. A small float offset keeps the minus next to the digits, so -5
// goes out as   -5. A pressure limit puts the sign first and pads after it. Tank alarm index 0
// takes unit flag 5 from 4.07, and a limit of 1000000 is written only below 4.07.
const std::vector<TWriteCase>& Writes() {
    // Each row gives the write call, the line it sends, the read-back request that follows OK, an
    // answer that confirms the write, one that does not, and an optional version. The read-back
    // need not repeat the sent text: 1234 goes out right-aligned in eight columns and is confirmed
    // by 00001234, and sensor offset 120 goes out space-padded and is confirmed by 0120. Mud
    // suppression written as 1 is confirmed by a depth of 50 but not by 0.
    static const std::vector<TWriteCase> rows = {
        {"PT_U", [](P& p) { p.WriteDataSource(1, 2); }, "PT 1U=  2", "RT 1U", "RT 1U=  2", "RT 1U=  1"},
        {"PT_B", [](P& p) { p.WriteProductName(3, "Super 95"); }, "PT 3B=Super 95", "RT 3B", "RT 3B=Super 95",
         "RT 3B=super 95"},
        {"PT_C", [](P& p) { p.WriteProductCode(4, 255); }, "PT 4C=255", "RT 4C", "RT 4C=255", "RT 4C=254"},
        {"PT_D", [](P& p) { p.WriteDeliveryThreshold(5, 1.5); }, "PT 5D= 1.5", "RT 5D", "RT 5D= 1.5",
         "RT 5D= 1.6"},
        {"PT_F", [](P& p) { p.WriteProbeSerialNo(6, 12345); }, "PT 6F=12345", "RT 6F", "RT 6F=12345",
         "RT 6F=12346"},
        {"PT_G", [](P& p) { p.WritePermFillingRate(7, 0.0); }, "PT 7G= 0.0", "RT 7G", "RT 7G= 0.0",
         "RT 7G= 0.1"},
        {"PT_I on takes any depth", [](P& p) { p.WriteMudSuppression(8, 1); }, "PT 8I=1", "RT 8I",
         "RT 8I=  50", "RT 8I=   0"},
        {"PT_I off", [](P& p) { p.WriteMudSuppression(8, 0); }, "PT 8I=0", "RT 8I", "RT 8I=   0",
         "RT 8I=   1"},
        {"PT_K", [](P& p) { p.WriteRefTemperature(9, 9.5); }, "PT 9K=+ 9.5", "RT 9K", "RT 9K=+ 9.5",
         "RT 9K=- 9.5"},
        {"PT_K lowest", [](P& p) { p.WriteRefTemperature(9, -99.9); }, "PT 9K=-99.9", "RT 9K", "RT 9K=-99.9",
         "RT 9K=+99.9"},
        {"PT_O", [](P& p) { p.WriteProbeOffset(10, 120); }, "PT10O=120", "RT10O", "RT10O=120", "RT10O=121"},
        {"PT_O four characters from 3.14", [](P& p) { p.WriteProbeOffset(10, 1500); }, "PT10O=1500", "RT10O",
         "RT10O=1500", "RT10O=1499", 3.14},
        {"PT_N from 4.25", [](P& p) { p.WriteFloatOffset(11, -350); }, "PT11N=-350", "RT11N", "RT11N=-350",
         "RT11N= 350", 4.25},
        {"PT_N small", [](P& p) { p.WriteFloatOffset(11, -5); }, "PT11N=  -5", "RT11N", "RT11N=  -5",
         "RT11N=  -6"},
        {"PT_Q", [](P& p) { p.WriteQualityCode(12, 99); }, "PT12Q= 99", "RT12Q", "RT12Q= 99", "RT12Q= 98"},
        {"PT_X", [](P& p) { p.WriteProductDensity(13, 0.825); }, "PT13X=0.8250", "RT13X", "RT13X=0.8250",
         "RT13X=0.8251"},
        {"PT_X heavy from 3.14", [](P& p) { p.WriteProductDensity(13, 1.2); }, "PT13X=1.2000", "RT13X",
         "RT13X=1.2000", "RT13X=0.8900", 3.14},
        {"PT_Y", [](P& p) { p.WriteExpansionCoeff(14, 0.0012); }, "PT14Y=0.0012", "RT14Y", "RT14Y=0.0012",
         "RT14Y=0.0013"},
        {"PT_Nd", [](P& p) { p.WriteDispSumpId(15, 42); }, "PT15Nd=42", "RT15Nd", "RT15Nd=42", "RT15Nd=43"},
        {"PT_A", [](P& p) { p.WriteTankAlarmLimit(1, 3, 1234); }, "PT 1A3=    1234", "RT 1A3",
         "RT 1A3=00001234", "RT 1A3=00001235"},
        {"PT_A unit flags from 4.07", [](P& p) { p.WriteTankAlarmLimit(1, 0, 5); }, "PT 1A0=       5",
         "RT 1A0", "RT 1A0=00000005", "RT 1A0=00000003", 4.07},
        {"PT_A wide below 4.07", [](P& p) { p.WriteTankAlarmLimit(1, 1, 1000000); }, "PT 1A1= 1000000",
         "RT 1A1", "RT 1A1=01000000", "RT 1A1=00100000"},
        {"PT_J", [](P& p) { p.WriteDensityOffset(2, 1, -1.5); }, "PT 2J2=- 1.5", "RT 2J2", "RT 2J2=- 1.5",
         "RT 2J2=+ 1.5"},
        {"PT_Tx", [](P& p) { p.WriteDensityAlarmLimit(3, 6, 1100); }, "PT 3T6=1100", "RT 3T6", "RT 3T6=1100",
         "RT 3T6=1000"},
        {"PT_Fx", [](P& p) { p.WriteSensorSerialNo(4, 1, 1234567); }, "PT 4Fb=  1234567", "RT 4Fb",
         "RT 4Fb=001234567", "RT 4Fb=001234568"},
        {"PT_Ax", [](P& p) { p.WriteSensorAlarmLimit(5, 2, 4, 250); }, "PT 5Ac4=   250", "RT 5Ac4",
         "RT 5Ac4=000250", "RT 5Ac4=000251"},
        {"PT_Ax pressure", [](P& p) { p.WriteSensorAlarmLimit(5, 7, 1, -250); }, "PT 5Ap1=-      250",
         "RT 5Ap1", "RT 5Ap1=-      250", "RT 5Ap1=+      250"},
        {"PT_Ox", [](P& p) { p.WriteSensorOffset(6, 8, 120); }, "PT 6Ot= 120", "RT 6Ot", "RT 6Ot=0120",
         "RT 6Ot=0121", 4.24},
    };
    return rows;
}

const std::vector<TArgumentCase>& Arguments() {
    // Generic message for rows where no command label or parameter name is expected.
    static const QString ip = QStringLiteral("Illegal Parameter");
    // Each row is a call that must be refused with the given message. The tank is checked before
    // the value, and the message names the read request: WriteDataSource(0, 9) and
    // WriteDataSource(17, 1) both report RT_U TankNum. Version limits cut both ways: probe offset
    // 1500 is refused at 3.13 and written at 3.14, while tank alarm limit 1000000 is written below
    // 4.07 and refused from it.
    static const std::vector<TArgumentCase> rows = {
        {"RT_U tank 0", [](P& p) { p.ReadDataSource(0); }, "RT_U: Illegal Parameter - TankNum"},
        {"PT_U tank 17 names the read", [](P& p) { p.WriteDataSource(17, 1); },
         "RT_U: Illegal Parameter - TankNum"},
        {"PT_U tank before value", [](P& p) { p.WriteDataSource(0, 9); },
         "RT_U: Illegal Parameter - TankNum"},
        {"PT_U 3", [](P& p) { p.WriteDataSource(1, 3); }, ip},
        {"PT_B 17 characters", [](P& p) { p.WriteProductName(1, "ABCDEFGHIJKLMNOPQ"); }, ip},
        {"PT_B line break", [](P& p) { p.WriteProductName(1, "A\r\nPH=1"); }, ip},
        {"PT_C 256", [](P& p) { p.WriteProductCode(1, 256); }, ip},
        {"PT_D 0.05", [](P& p) { p.WriteDeliveryThreshold(1, 0.05); }, ip},
        {"PT_D 100", [](P& p) { p.WriteDeliveryThreshold(1, 100.0); }, ip},
        {"PT_F 100000", [](P& p) { p.WriteProbeSerialNo(1, 100000); }, ip},
        {"PT_G -0.1", [](P& p) { p.WritePermFillingRate(1, -0.1); }, ip},
        {"PT_I 2", [](P& p) { p.WriteMudSuppression(1, 2); }, ip},
        {"PT_K 100", [](P& p) { p.WriteRefTemperature(1, 100.0); }, ip},
        {"PT_O 1500 at 3.13", [](P& p) { p.WriteProbeOffset(1, 1500); }, ip, 3.13},
        {"PT_O 10000 at 3.14", [](P& p) { p.WriteProbeOffset(1, 10000); }, ip, 3.14},
        {"PT_N -350 at 4.24", [](P& p) { p.WriteFloatOffset(1, -350); }, ip, 4.24},
        {"PT_N 1000 at 4.25", [](P& p) { p.WriteFloatOffset(1, 1000); }, ip, 4.25},
        {"PT_Q -1", [](P& p) { p.WriteQualityCode(1, -1); }, ip},
        {"PT_X 0.9 at 3.13", [](P& p) { p.WriteProductDensity(1, 0.9); }, ip, 3.13},
        {"PT_X 1.21 at 3.14", [](P& p) { p.WriteProductDensity(1, 1.21); }, ip, 3.14},
        {"PT_X 0.59", [](P& p) { p.WriteProductDensity(1, 0.59); }, ip, 3.14},
        {"PT_Y 2", [](P& p) { p.WriteExpansionCoeff(1, 2.0); }, ip},
        {"PT_Nd 100", [](P& p) { p.WriteDispSumpId(1, 100); }, ip},
        {"RT_A index 7", [](P& p) { p.ReadTankAlarmLimit(1, 7); }, ip},
        {"PT_A index 7", [](P& p) { p.WriteTankAlarmLimit(1, 7, 1); }, ip},
        {"PT_A flags 5 below 4.07", [](P& p) { p.WriteTankAlarmLimit(1, 0, 5); }, ip, 4.06},
        {"PT_A flags 7 from 4.07", [](P& p) { p.WriteTankAlarmLimit(1, 0, 7); }, ip, 4.07},
        {"PT_A 1000000 from 4.07", [](P& p) { p.WriteTankAlarmLimit(1, 1, 1000000); }, ip, 4.07},
        {"PT_A negative", [](P& p) { p.WriteTankAlarmLimit(1, 1, -1); }, ip},
        {"RT_J index 2", [](P& p) { p.ReadDensityOffset(1, 2); }, ip},
        {"PT_J 100", [](P& p) { p.WriteDensityOffset(1, 0, 100.0); }, ip},
        {"RT_Tx index 9", [](P& p) { p.ReadDensityAlarmLimit(1, 9); }, ip},
        {"PT_Tx index -1", [](P& p) { p.WriteDensityAlarmLimit(1, -1, 500); }, ip},
        {"RT_Fx type 9", [](P& p) { p.ReadSensorSerialNo(1, 9); }, "RT_Fx: Illegal Parameter - ProbeType"},
        {"RT_Fx tank 17", [](P& p) { p.ReadSensorSerialNo(17, 1); }, "RT_Fx: Illegal Parameter - TankNum"},
        {"PT_Fx 2000000 from 4.07", [](P& p) { p.WriteSensorSerialNo(1, 1, 2000000); }, ip, 4.07},
        {"PT_Fx type 9", [](P& p) { p.WriteSensorSerialNo(1, 9, 1); }, ip},
        {"RT_Ax type 9", [](P& p) { p.ReadSensorAlarmLimit(1, 9, 1); },
         "RT_Ax: Illegal Parameter - ProbeType"},
        {"RT_Ax index 7", [](P& p) { p.ReadSensorAlarmLimit(1, 1, 7); }, ip},
        {"PT_Ax TAMO-Stick", [](P& p) { p.WriteSensorAlarmLimit(1, 0, 1, 1); }, ip},
        {"PT_Ax flags 4", [](P& p) { p.WriteSensorAlarmLimit(1, 2, 0, 4); }, ip},
        {"PT_Ax pressure too low", [](P& p) { p.WriteSensorAlarmLimit(1, 7, 1, -1000000); }, ip},
        {"PT_Ax negative", [](P& p) { p.WriteSensorAlarmLimit(1, 1, 1, -1); }, ip},
        {"PT_Ax 1000000", [](P& p) { p.WriteSensorAlarmLimit(1, 1, 1, 1000000); }, ip},
        {"PT_Ox pressure", [](P& p) { p.WriteSensorOffset(1, 7, 1); }, ip, 4.24},
        {"PT_Ox below 4.24", [](P& p) { p.WriteSensorOffset(1, 8, 1); }, ip, 4.23},
        {"PT_Ox 10000", [](P& p) { p.WriteSensorOffset(1, 8, 10000); }, ip, 4.24},
        {"RT_Tp sludge", [](P& p) { p.ReadPressureSensorType(1, 6); }, ip},
    };
    return rows;
}

}  // namespace

// QtTest runs the private slots in declaration order, each _data slot feeding the test of the same
// name. Every test builds its own fixture, so no row sees another's version or stored values.
class TstTankProbeCommands : public QObject {
    Q_OBJECT

private slots:
    void reads_data() { ProtocolCases::AddRows(Reads()); }
    void reads() { ProtocolCases::RunRow(Reads(), ProtocolCases::CheckRead); }

    // Unlike a read row, each write row takes two answers: OK to the PT line, then the answer to
    // the read-back.
    void writes_data() { ProtocolCases::AddRows(Writes()); }
    void writes() { ProtocolCases::RunRow(Writes(), ProtocolCases::CheckWrite); }

    void argumentChecks_data() { ProtocolCases::AddRows(Arguments()); }
    void argumentChecks() { ProtocolCases::RunRow(Arguments(), ProtocolCases::CheckArgument); }

    // The read fills the slot, but the TAMO-Stick's limits are TankAlarmLimit, so the getter shows 0.
    void sensorAlarmLimitOfTamoStickReadsZero() {
        TProtocolFixture f;
        // Probe type 0 goes out as the letter a, giving RT 2Aa3 for tank 2 and limit 3.
        f.engine.ReadSensorAlarmLimit(2, 0, 3);
        QCOMPARE(f.LastLine(), QByteArray("RT 2Aa3"));
        f.Answer("RT 2Aa3=001234");
        QCOMPARE(f.done, 1);
        QCOMPARE(f.engine.Image().SensorAlarmLimit[2][0][3], 1234.0);
        QCOMPARE(f.engine.SensorAlarmLimit(2, 0, 3), 0.0);
    }

    // A value with more decimals than the wire carries can never be confirmed.
    void extraDecimalsEndIn105() {
        TProtocolFixture f;
        // The read-back answers 1.6, which never equals the requested 1.55.
        f.engine.WriteDeliveryThreshold(5, 1.55);
        // Each try is one OK to the write and one read-back answer. After kDefaultTries rounds the
        // engine stops with one failure signal and code 105.
        for (int i = 0; i < TTermCharProtokoll::kDefaultTries; ++i) {
            f.Answer("OK");
            f.Answer("RT 5D= 1.6");
        }
        QCOMPARE(f.failed, 1);
        QCOMPARE(f.engine.LastError(), 105);
    }

    // The label follows the request in flight: PT_Ax while the write waits for OK, then RT_Ax once
    // OK has sent the read-back.
    void writeLabels() {
        TProtocolFixture f;
        f.engine.WriteSensorAlarmLimit(1, 3, 2, 10);
        QCOMPARE(f.engine.LastCommandName(), QString("PT_Ax"));
        f.Answer("OK");
        QCOMPARE(f.engine.LastCommandName(), QString("RT_Ax"));
    }
};

// Builds a main without a GUI application that runs this test object.
QTEST_GUILESS_MAIN(TstTankProbeCommands)
#include "tst_TankProbeCommands.moc"
