/*
 * Checks the getters over the protocol engine's data image through a TProtocolProbe. The probe
 * gives write access to the raw arrays through Image() and sets the firmware through
 * SetSoftwareVersion. Each slot plants values directly in those arrays and compares them with what
 * the getters return. This exposes index ranges, limits that depend on firmware, and the cleared
 * state of an untouched image. The last slots check the kind table, the letter lookups and
 * IsValidPortParams of TTamoServiceProtokoll.
 */
#include <QtTest>

#include "ProtocolFixture.h"

class TstDataImage : public QObject {
    Q_OBJECT

private slots:
    // Filling every slot of tank 1 and 16 makes a getter that reads a neighbour show up as non-zero.
    void gettersAnswerZeroOutsideTheIndexRange() {
        // Tanks run from 1 to 16, and 0, 17 and -1 must read as zero or empty. The getters ignore
        // the planted neighbours of the border tanks.
        TProtocolProbe p;
        TTamoDataImage& img = p.Image();
        for (int tank : {1, 16}) {
            img.ProductLevel[tank] = 1.5;
            img.ProductName[tank] = "Diesel";
            img.SensorAlarm[tank].fill(7);
            img.SensorAlarmLimit[tank][1].fill(8.0);
            img.TankAlarmLimit[tank].fill(9.0);
            img.DensityAlarmLimit[tank].fill(10);
            img.TempProfile[tank][8].Count = 3;
        }
        for (int tank : {0, 17, -1}) {
            QCOMPARE(p.ProductLevel(tank), 0.0);
            QCOMPARE(p.ProductName(tank), QString());
            QCOMPARE(p.SensorAlarm(tank, 1), 0);
            QCOMPARE(p.SensorAlarmLimit(tank, 1, 1), 0.0);
            QCOMPARE(p.TankAlarmLimit(tank, 1), 0.0);
            QCOMPARE(p.DensityAlarmLimit(tank, 1), 0);
            QCOMPARE(p.TempProfile(tank, 8).Count, 0);
        }
        QCOMPARE(p.ProductLevel(16), 1.5);
        QCOMPARE(p.SensorAlarm(16, 8), 7);
        // The sensor getter stops at 8: index 9 reads zero.
        QCOMPARE(p.SensorAlarm(16, 9), 0);
        // TankAlarmLimit reads zero at 7, and DensityAlarmLimit stops after 8, although fill() set
        // every slot of both rows.
        QCOMPARE(p.TankAlarmLimit(1, 7), 0.0);
        QCOMPARE(p.DensityAlarmLimit(1, 9), 0);
        QCOMPARE(p.DensityAlarmLimit(1, 8), 10);
        QCOMPARE(p.TempProfile(1, 8).Count, 3);
    }

    // The TAMO-Stick's alarms live in ProductAlarm, WaterAlarm and TankAlarmLimit.
    void tamoStickHasNoSensorAlarms() {
        // With sensor index 0, SensorAlarm and SensorAlarmLimit read zero even though values are
        // stored there; the same limit under sensor 1 reads through unchanged.
        TProtocolProbe p;
        p.Image().SensorAlarm[3][0] = 5;
        p.Image().SensorAlarmLimit[3][0][2] = 1234.0;
        QCOMPARE(p.SensorAlarm(3, 0), 0);
        QCOMPARE(p.SensorAlarmLimit(3, 0, 2), 0.0);
        p.Image().SensorAlarmLimit[3][1][2] = 1234.0;
        QCOMPARE(p.SensorAlarmLimit(3, 1, 2), 1234.0);
    }

    void clearedTemperatureProfile() {
        TProtocolProbe p;
        // Tank 0 is out of range, so this gives the cleared profile: Count 0, every position -1
        // and every temperature -99.0.
        const TTempProfile t = p.TempProfile(0, 8);
        QCOMPARE(t.Count, 0);
        for (const auto& s : t.Sensors) {
            QCOMPARE(s.Position, -1);
            QCOMPARE(s.Temperature, -99.0);
        }
    }

    void boxAndEventGetters() {
        // The ranges shown here are: box numbers 1 to 8, box types 0 and 1, inputs 1 to 8, and
        // events 0 to 64. Values outside them read as zero.
        TProtocolProbe p;
        p.Image().IOBoxSerialNo[8][1] = 77;
        p.Image().InputConfig[8][8].Triggers = 5;
        p.Image().EventConfig[0].TargetBox = 3;
        p.Image().EventConfig[64].TargetBox = 4;
        QCOMPARE(p.IOBoxSerialNo(8, 1), 77);
        QCOMPARE(p.IOBoxSerialNo(9, 1), 0);
        QCOMPARE(p.IOBoxSerialNo(8, 2), 0);
        QCOMPARE(p.InputConfig(8, 8).Triggers, 5);
        QCOMPARE(p.InputConfig(8, 0).Triggers, 0);
        QCOMPARE(p.InputConfig(8, 9).Triggers, 0);
        QCOMPARE(p.EventConfig(0).TargetBox, 3);
        QCOMPARE(p.EventConfig(64).TargetBox, 4);
        QCOMPARE(p.EventConfig(65).TargetBox, 0);
        QCOMPARE(p.OutputBoxTimeout(0), 0);
    }

    // Table rows count from 1, so row 0 reads zero. Rows end at 128 unless the tank's table type
    // is 2 and the firmware is at least as new as 4.26. Only then does the limit rise to 2200.
    void tableRowsBeyondTheRowLimitReadZero() {
        TProtocolProbe p;
        p.Image().TankTableLevel[2][128] = 1280.0;
        p.Image().TankTableLevel[2][129] = 1290.0;
        p.Image().TankTableVolume[2][2200] = 5.0;
        QCOMPARE(p.TableRowLimit(2), 128);
        QCOMPARE(p.TankTableLevel(2, 128), 1280.0);
        QCOMPARE(p.TankTableLevel(2, 129), 0.0);
        QCOMPARE(p.TankTableLevel(2, 0), 0.0);
        // Large tables need both the firmware and the table type.
        p.Image().TankTableType[2] = 2;
        QCOMPARE(p.TableRowLimit(2), 128);
        p.SetSoftwareVersion(4.26);
        QCOMPARE(p.TableRowLimit(2), 2200);
        QCOMPARE(p.TankTableLevel(2, 129), 1290.0);
        QCOMPARE(p.TankTableVolume(2, 2200), 5.0);
        QCOMPARE(p.TankTableVolume(2, 2201), 0.0);
        QCOMPARE(p.TankTableVolume(17, 1), 0.0);
    }

    // Every kind of the command set has its parser, and exactly the writes have a read-back rule;
    // two groups claiming the same kind would leave another one empty.
    void kindTableIsComplete() {
        // Exactly these kind numbers must have a Verify entry, and every other kind must have only
        // Parse.
        const QList<int> writes = {23, 25, 27, 29,  31,  33,  35,  37,  42,  44,  47,  49,  53,  55,  57, 60,
                                   62, 64, 66, 68,  70,  72,  74,  76,  78,  80,  82,  84,  86,  88,  90, 92,
                                   94, 96, 98, 100, 102, 104, 107, 109, 111, 115, 125, 127, 135, 145, 147};
        const auto& table = TProtocolProbe::KindTable();
        // The loop runs from 0 up to and including kMaxKind, and on a failure it prints the kind
        // number.
        for (int kind = 0; kind <= TTamoServiceProtokoll::kMaxKind; ++kind) {
            QVERIFY2(table[size_t(kind)].Parse, qPrintable(QString::number(kind)));
            QVERIFY2(bool(table[size_t(kind)].Verify) == writes.contains(kind),
                     qPrintable(QString::number(kind)));
        }
    }

    void letters() {
        // Codes 0 to 8 map to letters; 9 and -1 both raise the same internal-error text.
        // IOBoxLetter gives 'I' for type 0 and 'O' for type 1, the letters seen in requests such
        // as "RT 1FO".
        QCOMPARE(QString(TTamoServiceProtokoll::ProbeTypeLetter(0)), QString("a"));
        QCOMPARE(QString(TTamoServiceProtokoll::ProbeTypeLetter(4)), QString("l"));
        QCOMPARE(QString(TTamoServiceProtokoll::ProbeTypeLetter(8)), QString("t"));
        QCOMPARE(RaisedMessage([] { TTamoServiceProtokoll::ProbeTypeLetter(9); }),
                 QString("Internal Error: Implementation incomplete (ProbeTypeCode)."));
        QCOMPARE(RaisedMessage([] { TTamoServiceProtokoll::ProbeTypeLetter(-1); }),
                 QString("Internal Error: Implementation incomplete (ProbeTypeCode)."));
        QCOMPARE(QString(TTamoServiceProtokoll::IOBoxLetter(0)), QString("I"));
        QCOMPARE(QString(TTamoServiceProtokoll::IOBoxLetter(1)), QString("O"));
    }

    // Accepted values are baud rates 300, 9600 and 28800 (38400 is refused), data bits 7 and 8,
    // parity N, E and O, and stop bits 1 and 2.
    void portParameterValidity_data() {
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("dataBits");
        QTest::addColumn<char>("parity");
        QTest::addColumn<int>("stopBits");
        QTest::addColumn<bool>("valid");
        QTest::newRow("9600 8N1") << 9600 << 8 << 'N' << 1 << true;
        QTest::newRow("28800 7E2") << 28800 << 7 << 'E' << 2 << true;
        QTest::newRow("300 8O1") << 300 << 8 << 'O' << 1 << true;
        QTest::newRow("38400") << 38400 << 8 << 'N' << 1 << false;
        QTest::newRow("6 data bits") << 9600 << 6 << 'N' << 1 << false;
        QTest::newRow("parity M") << 9600 << 8 << 'M' << 1 << false;
        QTest::newRow("0 stop bits") << 9600 << 8 << 'N' << 0 << false;
    }
    void portParameterValidity() {
        QFETCH(int, baud);
        QFETCH(int, dataBits);
        QFETCH(char, parity);
        QFETCH(int, stopBits);
        QFETCH(bool, valid);
        // Every row passes '\0' as the mode, so only the first four fields vary.
        QCOMPARE(TTamoServiceProtokoll::IsValidPortParams({baud, dataBits, parity, stopBits, '\0'}), valid);
    }
};

QTEST_GUILESS_MAIN(TstDataImage)
#include "tst_DataImage.moc"
