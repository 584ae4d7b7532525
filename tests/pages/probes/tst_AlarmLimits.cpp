// The units code of a tank's alarms, the request index of each threshold per kind, the display of raw
// thresholds, and the density limits.
#include <QtTest>

#include "unitAlarmLimits.h"

using Slots = QList<TAlarmSlot>;
using Codes = QList<int>;

// Qt Test runs each slot once per row that the matching _data slot adds, fetching the row's
// columns by name.
class TstAlarmLimits : public QObject {
    Q_OBJECT
private slots:
    // The rows follow one rule: product adds 1, water adds 2, and cubic metres adds 3 more. For
    // example, water in m³ is 2 + 3 = 5.
    void unitsCode_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("product");
        QTest::addColumn<bool>("water");
        QTest::addColumn<bool>("cubicMetres");
        QTest::newRow("0 both in mm") << 0 << false << false << false;
        QTest::newRow("1 product in litres") << 1 << true << false << false;
        QTest::newRow("2 water in litres") << 2 << false << true << false;
        QTest::newRow("3 both in litres") << 3 << true << true << false;
        QTest::newRow("4 product in m3") << 4 << true << false << true;
        QTest::newRow("5 water in m3") << 5 << false << true << true;
        QTest::newRow("6 both in m3") << 6 << true << true << true;
    }
    void unitsCode() {
        QFETCH(int, code);
        QFETCH(bool, product);
        QFETCH(bool, water);
        QFETCH(bool, cubicMetres);
        // The braces fill the fields in the order product, water, cubic metres, matching the table
        // columns.
        const TAlarmUnits units{product, water, cubicMetres};
        QCOMPARE(EncodeAlarmUnits(units), code);
        // The round trip in both directions holds only for the listed rows. Code 0 is never
        // decoded with cubic metres set, as the next test shows.
        QCOMPARE(DecodeAlarmUnits(code), units);
        // The unit stores the code as a number; a stored 4.6 counts as 5.
        QCOMPARE(DecodeAlarmUnits(code - 0.4), units);
    }

    // With both thresholds in mm the volume unit leaves no trace in the code.
    void bothInMillimetresIgnoreTheVolumeUnit() {
        // Here cubic metres is set, yet the code is 0, the same as mm with litres.
        QCOMPARE(EncodeAlarmUnits({false, false, true}), 0);
        // Decoding 0 therefore cannot return the input above, which is why the round-trip table
        // has no such row.
        QCOMPARE(DecodeAlarmUnits(0).CubicMetres, false);
    }

    // The order column lists the slots a kind offers. The sensor index column is the request index
    // of each slot in that order, and the test codes column lists the codes its alarm test may
    // send.
    void slotsPerKind_data() {
        using S = TAlarmSlot;
        QTest::addColumn<int>("kind");
        QTest::addColumn<Slots>("order");
        QTest::addColumn<Codes>("sensorIndices");
        QTest::addColumn<Codes>("testCodes");
        // For the stick, the units slot and both water slots have no sensor index (-1). The
        // product slots count down from 4 for very high to 1 for very low, and the stick has no
        // sensor test codes.
        QTest::newRow("TAMO-Stick") << int(ProbeTamoStick)
                                    << Slots{S::Units,      S::ProductVeryHigh, S::ProductHigh,
                                             S::ProductLow, S::ProductVeryLow,  S::WaterVeryHigh,
                                             S::WaterHigh}
                                    << Codes{-1, 4, 3, 2, 1, -1, -1} << Codes{};
        QTest::newRow("interstitial")
            << int(ProbeInterstitial) << Slots{S::ProductHigh, S::ProductLow} << Codes{3, 2} << Codes{3, 2};
        QTest::newRow("manhole sump") << int(ProbeManholeSump) << Slots{S::ProductVeryHigh, S::ProductHigh}
                                      << Codes{4, 3} << Codes{4, 3};
        QTest::newRow("dispenser sump")
            << int(ProbeDispenserSump) << Slots{S::ProductVeryHigh, S::ProductHigh} << Codes{4, 3}
            << Codes{4, 3};
        QTest::newRow("DRK pressure")
            << int(ProbePressure)
            << Slots{S::ProductVeryHigh, S::ProductHigh, S::ProductLow, S::ProductVeryLow}
            << Codes{4, 3, 2, 1} << Codes{4, 3, 2, 1};
        // Kinds without thresholds give empty lists everywhere, and HasAlarmThresholds is false
        // for them.
        for (const int kind : {int(ProbeLomsPipe), int(ProbeLomsTank), int(ProbeSludge), int(ProbeStickTemp)})
            QTest::addRow("kind %d has none", kind) << kind << Slots{} << Codes{} << Codes{};
    }
    void slotsPerKind() {
        QFETCH(int, kind);
        QFETCH(Slots, order);
        QFETCH(Codes, sensorIndices);
        QFETCH(Codes, testCodes);
        QCOMPARE(AlarmSlots(kind), order);
        // HasAlarmThresholds must agree with AlarmSlots, so a kind can't offer thresholds without
        // slots.
        QCOMPARE(HasAlarmThresholds(kind), !order.isEmpty());
        Codes indices;
        // SensorAlarmIndex sees only the slot, not the kind, so a slot has the same index in every
        // kind. For example, ProductHigh is 3 for the stick, interstitial, sumps and pressure.
        for (const TAlarmSlot slot : order) indices << SensorAlarmIndex(slot);
        QCOMPARE(indices, sensorIndices);
        // For every sensor kind the test codes equal the sensor indices of its slots.
        QCOMPARE(SensorAlarmTestCodes(kind), testCodes);
    }

    // What a threshold shows and what is written back after the user has typed exactly what it shows.
    void display_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("inVolume");
        QTest::addColumn<bool>("cubicMetres");
        QTest::addColumn<double>("raw");
        QTest::addColumn<double>("shown");
        QTest::addColumn<double>("written");
        QTest::newRow("mm") << int(ProbeTamoStick) << false << true << 1234.0 << 1234.0 << 1234.0;
        QTest::newRow("litres") << int(ProbeTamoStick) << true << false << 1234.0 << 1234.0 << 1234.0;
        // In m³ the raw number counts tenths: 1234 is shown as 123.4, and typing 123.4 writes 1234
        // again.
        QTest::newRow("m3 in tenths") << int(ProbeTamoStick) << true << true << 1234.0 << 123.4 << 1234.0;
        // The cut is lossy: 2500000 shows as 999999, and writing back what is shown gives 999999,
        // not the raw number.
        QTest::newRow("tank limit cut for display")
            << int(ProbeTamoStick) << false << false << 2500000.0 << 999999.0 << 999999.0;
        // Pressure raw values count thousandths of a mbar: -30000 is shown as -30.
        QTest::newRow("DRK in thousandths of a mbar")
            << int(ProbePressure) << false << false << -30000.0 << -30.0 << -30000.0;
        // A raw value that is not a whole number of mbar keeps its fraction: 1500 is shown as 1.5.
        QTest::newRow("DRK fraction") << int(ProbePressure) << false << false << 1500.0 << 1.5 << 1500.0;
        // The interstitial row ignores both unit flags and the 999999 cut.
        QTest::newRow("interstitial as it is")
            << int(ProbeInterstitial) << true << true << 2500000.0 << 2500000.0 << 2500000.0;
    }
    void display() {
        QFETCH(int, kind);
        QFETCH(bool, inVolume);
        QFETCH(bool, cubicMetres);
        QFETCH(double, raw);
        QFETCH(double, shown);
        QFETCH(double, written);
        // The factor depends on the kind and both unit flags. ShownAlarmLimit also takes the kind,
        // so the display cut can differ per kind.
        const double factor = AlarmDisplayFactor(kind, inVolume, cubicMetres);
        const double onScreen = ShownAlarmLimit(kind, raw, factor);
        // A tolerance is used because a value such as 123.4 has no exact binary form. The message
        // prints 17 digits so the exact difference can be seen.
        QVERIFY2(qAbs(onScreen - shown) < 1e-9, qPrintable(QString::number(onScreen, 'g', 17)));
        // Exactly a whole number: the read-back compares with what was sent.
        QCOMPARE(RawAlarmLimit(onScreen, factor), written);
    }

    // Every tenth of a m³ and every mbar typed comes back as the whole raw number behind it.
    void typedValuesBecomeWholeRawNumbers() {
        // A step of 7 samples the whole range up to 999999 tenths without trying every value.
        for (int tenths = 0; tenths <= 999999; tenths += 7) {
            const double shown = tenths / 10.0;
            // The comparison is exact, not within a tolerance, so RawAlarmLimit must return the
            // whole number itself.
            if (RawAlarmLimit(shown, kCubicMetreFactor) != tenths)
                QFAIL(qPrintable(QString::number(shown)));
        }
        // The range starts at -30, the lowest pressure value in these tests. A step of 13 covers
        // negative, zero and large values.
        for (int mbar = -30; mbar <= 999999; mbar += 13) {
            // For example, -30 mbar must become exactly -30000.
            if (RawAlarmLimit(mbar, kPressureFactor) != mbar * 1000.0)
                QFAIL(qPrintable(QString::number(mbar)));
        }
    }

    // The rows sit on both sides of each firmware gate: the stick from 3.01, interstitial from
    // 4.07. LOMS tank has no thresholds and gets no test even at 4.26.
    void alarmTest_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("firmware");
        QTest::addColumn<bool>("available");
        QTest::newRow("stick 3.00") << int(ProbeTamoStick) << 3.00 << false;
        QTest::newRow("stick 3.01") << int(ProbeTamoStick) << 3.01 << true;
        QTest::newRow("interstitial 4.06") << int(ProbeInterstitial) << 4.06 << false;
        QTest::newRow("interstitial 4.07") << int(ProbeInterstitial) << 4.07 << true;
        QTest::newRow("dispenser sump 4.07") << int(ProbeDispenserSump) << 4.07 << true;
        QTest::newRow("pressure 4.16") << int(ProbePressure) << 4.16 << true;
        QTest::newRow("LOMS tank 4.26") << int(ProbeLomsTank) << 4.26 << false;
    }
    void alarmTest() {
        QFETCH(int, kind);
        QFETCH(double, firmware);
        QFETCH(bool, available);
        // The firmware is compared as a double, so 3.00 against 3.01 tests a gate one hundredth
        // wide.
        QCOMPARE(AlarmTestAvailable(kind, firmware), available);
    }

    // 0 is kept so the alarm can be switched off. Any other value is clamped into the range 400 to
    // 1200, so 1 becomes 400 and 9999 becomes 1200.
    void densityLimit_data() {
        QTest::addColumn<int>("typed");
        QTest::addColumn<int>("kept");
        QTest::newRow("0 switches the alarm off") << 0 << 0;
        QTest::newRow("1 is raised") << 1 << 400;
        QTest::newRow("250 is raised") << 250 << 400;
        QTest::newRow("399") << 399 << 400;
        QTest::newRow("400") << 400 << 400;
        QTest::newRow("850") << 850 << 850;
        QTest::newRow("1200") << 1200 << 1200;
        QTest::newRow("1201") << 1201 << 1200;
        QTest::newRow("1500 is lowered") << 1500 << 1200;
        QTest::newRow("9999") << 9999 << 1200;
    }
    void densityLimit() {
        QFETCH(int, typed);
        QFETCH(int, kept);
        QCOMPARE(ClampDensityLimit(typed), kept);
    }

    // The allowed offset widens with firmware. Up to 4.12 it is ±5, from 4.13 to 4.15 it is ±10,
    // and from 4.16 -12.5 is kept. At 4.20 and 4.26 the bound is ±50.
    void densityOffset_data() {
        QTest::addColumn<double>("firmware");
        QTest::addColumn<double>("typed");
        QTest::addColumn<double>("kept");
        QTest::newRow("4.10 +5.0") << 4.10 << 5.0 << 5.0;
        QTest::newRow("4.10 -7.5") << 4.10 << -7.5 << -5.0;
        QTest::newRow("4.12 +9.9") << 4.12 << 9.9 << 5.0;
        QTest::newRow("4.13 +9.9") << 4.13 << 9.9 << 9.9;
        QTest::newRow("4.14 -12.5") << 4.14 << -12.5 << -10.0;
        QTest::newRow("4.15 +10.1") << 4.15 << 10.1 << 10.0;
        QTest::newRow("4.16 -12.5") << 4.16 << -12.5 << -12.5;
        QTest::newRow("4.20 -12.5") << 4.20 << -12.5 << -12.5;
        QTest::newRow("4.20 +50.1") << 4.20 << 50.1 << 50.0;
        QTest::newRow("4.26 -99.9") << 4.26 << -99.9 << -50.0;
    }
    void densityOffset() {
        QFETCH(double, firmware);
        QFETCH(double, typed);
        QFETCH(double, kept);
        // The typed value comes first and the firmware second, the reverse of the table columns.
        QCOMPARE(ClampDensityOffset(typed, firmware), kept);
    }
};

// Only free functions are tested here, so a GUI-less application object is enough.
QTEST_GUILESS_MAIN(TstAlarmLimits)
#include "tst_AlarmLimits.moc"
