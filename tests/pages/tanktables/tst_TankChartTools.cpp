// Rounding, limits, point lists and their resampling to fixed-distance tables, block spans.
#include <QtTest>
#include <cmath>

#include "ChartFixture.h"
#include "unitLanguageDispatcher.h"

namespace {

// Runs the chart helpers one by one through Qt data-driven tests: each *_data slot lists rows, and
// the slot of the same name fetches them with QFETCH and checks the helper's answer. Point lists
// are written as "level:volume" text, turned into lists by Points and back into text by
// PointsText, and rows that end up in a TTankChart are read back with RowsText, so every
// comparison is against text. initTestCase makes English the active language before any slot runs,
// and tableTypeFromUnit compares against English message text. StepsTowardZero moves a value the
// given number of representable steps toward zero in TChartNumber's own precision, and returns it
// unchanged for zero steps.
TChartNumber StepsTowardZero(TChartNumber value, int steps) {
    // std::nextafter picks the overload for the argument type, so each step is one unit in the
    // last place of TChartNumber, not of double.
    for (int i = 0; i < steps; ++i) value = std::nextafter(value, TChartNumber(0));
    return value;
}

}  // namespace

class TstTankChartTools : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before the first test slot, so the English message compared in tableTypeFromUnit
    // does not depend on slot order.
    void initTestCase() { TLanguageDispatcher::Instance().SetActiveLanguage(TamoLanguage::English); }

    // Halves go away from zero, and nothing below a half goes up: "x + 0.5" carries the largest
    // number below 0.5 up to 1, in double as in extended precision.
    void roundHalfAway_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("extendedStep");  // one step down in extended precision, not in double
        QTest::addColumn<double>("expected");
        QTest::newRow("2.5") << 2.5 << false << 3.0;
        QTest::newRow("-2.5") << -2.5 << false << -3.0;
        QTest::newRow("0.5") << 0.5 << false << 1.0;
        QTest::newRow("-0.5") << -0.5 << false << -1.0;
        QTest::newRow("largest double below 0.5") << std::nextafter(0.5, 0.0) << false << 0.0;
        QTest::newRow("largest double above -0.5") << std::nextafter(-0.5, 0.0) << false << 0.0;
        QTest::newRow("largest extended below 0.5") << 0.5 << true << 0.0;
        QTest::newRow("largest double below 1.5") << std::nextafter(1.5, 0.0) << false << 1.0;
        // Just below 2^52 a double still holds halves, so this is a true tie, and it goes up to
        // exactly 2^52.
        QTest::newRow("2^52 - 0.5") << 4503599627370495.5 << false << 4503599627370496.0;
        // From 2^53 upward doubles hold only whole numbers, so in double 9007199254740991 + 0.5
        // rounds up to 2^53; the value must come back unchanged.
        QTest::newRow("2^53 - 1 is whole") << 9007199254740991.0 << false << 9007199254740991.0;
        QTest::newRow("1234.4") << 1234.4 << false << 1234.0;
        QTest::newRow("-1234.6") << -1234.6 << false << -1235.0;
        QTest::newRow("zero") << 0.0 << false << 0.0;
    }
    void roundHalfAway() {
        QFETCH(double, value);
        QFETCH(bool, extendedStep);
        QFETCH(double, expected);
        // The double from the row is widened first and stepped afterwards, so extendedStep can
        // reach inputs that no double can hold.
        const TChartNumber input = StepsTowardZero(TChartNumber(value), extendedStep ? 1 : 0);
        const TChartNumber result = RoundHalfAway(input);
        // Exact equality is used because the result is whole; the message prints 17 significant
        // digits, so a miss shows which neighbour came back.
        QVERIFY2(result == TChartNumber(expected), qPrintable(QString::number(double(result), 'g', 17)));
    }

    void maxTankChartRows_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("firmware");
        QTest::addColumn<int>("expected");
        QTest::newRow("type 1 on 4.26") << 1 << 4.26 << 128;
        QTest::newRow("type 2 on 4.26") << 2 << 4.26 << 2200;
        QTest::newRow("type 2 on 4.25") << 2 << 4.25 << 128;
        QTest::newRow("type 2 on 5.0") << 2 << 5.0 << 2200;
        // A version parsed from text can land just under 4.26; the expected 2200 means the
        // firmware check accepts it and is not a plain comparison with 4.26.
        QTest::newRow("type 2 parsed a hair below 4.26") << 2 << 4.2599999999 << 2200;
        QTest::newRow("type 0") << 0 << 4.26 << 128;
        QTest::newRow("type 3") << 3 << 4.26 << 128;
    }
    void maxTankChartRows() {
        QFETCH(int, type);
        QFETCH(double, firmware);
        QFETCH(int, expected);
        QCOMPARE(MaxTankChartRows(type, firmware), expected);
        // The chart's own limit must match the free function once table type and firmware are set
        // on it.
        TTankChart chart;
        chart.SetTableType(type);
        chart.SetFirmwareVersion(firmware);
        QCOMPARE(chart.MaxRows(), expected);
    }

    // The limits of the table itself, and the loader's own level rule, which keeps 9999 at 4.07.
    void limits_data() {
        QTest::addColumn<double>("firmware");
        QTest::addColumn<double>("level");
        QTest::addColumn<bool>("loaderAccepts");
        QTest::addColumn<int>("levelLimit");
        QTest::addColumn<int>("volumeLimit");
        // Before 4.07 the level limit is 9999 and the raw volume limit 99999999; from 4.07 on they
        // are 65535 and 999999.
        QTest::newRow("4.06, 9999") << 4.06 << 9999.0 << true << 9999 << 99999999;
        // LevelLimit is already 65535 here, yet the loader refuses 10000, so IsLevelInRange and
        // LevelLimit are separate rules.
        QTest::newRow("4.07, 10000") << 4.07 << 10000.0 << false << 65535 << 999999;
        QTest::newRow("4.07, 9999") << 4.07 << 9999.0 << true << 65535 << 999999;
        QTest::newRow("4.08, 10000") << 4.08 << 10000.0 << true << 65535 << 999999;
        QTest::newRow("4.08, 65535") << 4.08 << 65535.0 << true << 65535 << 999999;
        QTest::newRow("4.08, 65536") << 4.08 << 65536.0 << false << 65535 << 999999;
        QTest::newRow("3.10, negative") << 3.10 << -1.0 << false << 9999 << 99999999;
    }
    void limits() {
        QFETCH(double, firmware);
        QFETCH(double, level);
        QFETCH(bool, loaderAccepts);
        QFETCH(int, levelLimit);
        QFETCH(int, volumeLimit);
        QCOMPARE(IsLevelInRange(firmware, level), loaderAccepts);
        QCOMPARE(LevelLimit(firmware), levelLimit);
        QCOMPARE(RawVolumeLimit(firmware), volumeLimit);
    }

    void tableTypeFromUnit_data() {
        QTest::addColumn<int>("received");
        QTest::addColumn<int>("type");  // 0: refused
        // A received 0 is taken as type 1; 3 and -1 give no type, and value_or(0) turns that into
        // the column's 0.
        QTest::newRow("0 counts as 1") << 0 << 1;
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("2") << 2 << 2;
        QTest::newRow("3") << 3 << 0;
        QTest::newRow("-1") << -1 << 0;
    }
    void tableTypeFromUnit() {
        QFETCH(int, received);
        QFETCH(int, type);
        QCOMPARE(TankTableTypeFromUnit(received).value_or(0), type);
        // The message is checked for every row, refused or not, and it shows the number exactly as
        // received, sign included.
        QCOMPARE(InvalidTankTableTypeMessage(received),
                 QStringLiteral("Invalid Tank Table Type received: ") + QString::number(received));
    }

    void sortAndRemoveDuplicates_data() {
        QTest::addColumn<QString>("points");
        QTest::addColumn<QString>("sorted");
        QTest::addColumn<QString>("unique");
        QTest::addColumn<bool>("nothingRemoved");
        // Of two points with the same level the one met first stays: the first line of a file wins.
        QTest::newRow("equal levels keep their order") << "100:1,50:2,100:3,50:4"
                                                       << "50:2,50:4,100:1,100:3"
                                                       << "50:2,100:1" << false;
        QTest::newRow("run of three") << "10:1,10:2,10:3,20:4"
                                      << "10:1,10:2,10:3,20:4"
                                      << "10:1,20:4" << false;
        // RemoveDuplicateLevels returns true only when it dropped nothing, as in this row and the
        // two below it.
        QTest::newRow("already in order") << "0:0,10:5,20:9"
                                          << "0:0,10:5,20:9"
                                          << "0:0,10:5,20:9" << true;
        QTest::newRow("reversed") << "30:3,20:2,10:1"
                                  << "10:1,20:2,30:3"
                                  << "10:1,20:2,30:3" << true;
        QTest::newRow("empty") << ""
                               << ""
                               << "" << true;
    }
    void sortAndRemoveDuplicates() {
        QFETCH(QString, points);
        QFETCH(QString, sorted);
        QFETCH(QString, unique);
        QFETCH(bool, nothingRemoved);
        // Sorting must be stable, because the sorted column keeps equal levels in input order;
        // removal then keeps the first point of each run.
        TTankChartPoints list = Points(points);
        SortByLevel(list);
        QCOMPARE(PointsText(list), sorted);
        QCOMPARE(RemoveDuplicateLevels(list), nothingRemoved);
        QCOMPARE(PointsText(list), unique);
    }

    // A long import with many repeated levels: the order among equal levels is that of the lines.
    void sortKeepsLineOrderInLongImports() {
        TTankChartPoints points;
        constexpr int kLines = 1000;
        constexpr int kLevels = 37;
        // 17 and 37 share no factor, so each run of 37 lines visits every level from 0 to 36 once;
        // 1000 lines give 36 levels 27 times and one level 28 times, with volumes rising in line
        // order.
        for (int line = 0; line < kLines; ++line)
            points.push_back({TChartNumber((line * 17) % kLevels), TChartNumber(line)});
        SortByLevel(points);
        for (size_t i = 1; i < points.size(); ++i) {
            QVERIFY(points[i - 1].level <= points[i].level);
            // Volume is the line number, so rising volumes within one level show that the sort
            // kept line order.
            if (points[i - 1].level == points[i].level)
                QVERIFY(points[i - 1].volume < points[i].volume);
        }
        // Duplicates were dropped, so the call must return false, and exactly 37 levels remain.
        QVERIFY(!RemoveDuplicateLevels(points));
        QCOMPARE(int(points.size()), kLevels);
        // Each level keeps its first line.
        for (const TankChartRow& point : points) QVERIFY(int(point.volume) < kLevels);
    }

    void ensureZeroRow_data() {
        QTest::addColumn<QString>("points");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << ""
                               << "0:0";
        QTest::newRow("starts with 0/0") << "0:0,10:5"
                                         << "0:0,10:5";
        QTest::newRow("starts at 10 mm") << "10:0,20:5"
                                         << "0:0,10:0,20:5";
        // The 0:0 row goes in front whenever the list does not start with exactly 0:0, even if
        // level 0 is already there with a volume; the points already present stay.
        QTest::newRow("level 0 with a volume") << "0:5,20:9"
                                               << "0:0,0:5,20:9";
    }
    void ensureZeroRow() {
        QFETCH(QString, points);
        QFETCH(QString, expected);
        TTankChartPoints list = Points(points);
        EnsureZeroRow(list);
        QCOMPARE(PointsText(list), expected);
    }

    void volumeAtLevel_data() {
        QTest::addColumn<QString>("points");
        QTest::addColumn<double>("level");
        QTest::addColumn<bool>("oneDecimal");
        QTest::addColumn<double>("expected");
        // 10 mm lies 10/25 of the way from 0:0 to 25:100, which gives 40; at 30 mm it is 100 +
        // 5/15 · 60 = 120.
        QTest::newRow("between points") << "0:0,25:100,40:160" << 10.0 << false << 40.0;
        QTest::newRow("on a point") << "0:0,25:100,40:160" << 25.0 << false << 100.0;
        QTest::newRow("second interval") << "0:0,25:100,40:160" << 30.0 << false << 120.0;
        QTest::newRow("at the last point") << "0:0,25:100,40:160" << 40.0 << false << 160.0;
        // Past the last point the last volume is kept. Below the first of several points the first
        // volume is kept, but below a single point the result is 0.
        QTest::newRow("beyond the last point") << "0:0,25:100,40:160" << 900.0 << false << 160.0;
        QTest::newRow("below the first point") << "10:5,20:10" << 4.0 << false << 5.0;
        QTest::newRow("one point, below it") << "20:10" << 5.0 << false << 0.0;
        QTest::newRow("one point, at it") << "20:10" << 20.0 << false << 10.0;
        QTest::newRow("no points") << "" << 20.0 << false << 0.0;
        // 10 of 20 mm gives 0.5, which rounds half away to 1; a third, 0.333…, gives 0 as a whole
        // number and 0.3 in tenths.
        QTest::newRow("half rounds up") << "0:0,20:1" << 10.0 << false << 1.0;
        QTest::newRow("third to integer") << "0:0,30:1" << 10.0 << false << 0.0;
        QTest::newRow("third to tenths") << "0:0,30:1" << 10.0 << true << 0.3;
        QTest::newRow("two thirds to tenths") << "0:0,30:1" << 20.0 << true << 0.7;
        QTest::newRow("last volume is rounded too") << "0:0,30:1.26" << 30.0 << true << 1.3;
        // The last level counts as rounded: 1239.5 still interpolates, 1239.7 lies beyond the point.
        QTest::newRow("just below the rounded last level")
            << "0:0,1239.6:12396" << 1239.5 << false << 12395.0;
        QTest::newRow("between last level and its rounding")
            << "0:0,1239.6:12396" << 1239.7 << false << 12396.0;
    }
    void volumeAtLevel() {
        QFETCH(QString, points);
        QFETCH(double, level);
        QFETCH(bool, oneDecimal);
        QFETCH(double, expected);
        // oneDecimal chooses rounding to tenths rather than to whole numbers.
        const TChartNumber volume = VolumeAtLevel(Points(points), level, oneDecimal);
        // Results are whole numbers or tenths; compare the tenths as integers.
        QCOMPARE(qint64(std::llround(double(volume) * 10)), qint64(std::llround(expected * 10)));
    }

    void resampleFixedDistance_data() {
        QTest::addColumn<QString>("points");
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("fromFile");
        QTest::addColumn<QString>("expected");  // level:raw
        QTest::newRow("points of a file, litres")
            << "0:0,25:100,40:160" << 0 << true << "10:40,20:80,30:120,40:160";
        QTest::newRow("unsorted with a repeated level")
            << "40:160,0:0,25:100,25:999" << 0 << false << "10:40,20:80,30:120,40:160";
        // Without a point at 0 a 0:0 row is added first, so 10 mm gets half of 100.
        QTest::newRow("no zero point") << "20:100,40:300" << 0 << true << "10:50,20:100,30:200,40:300";
        QTest::newRow("zero level with a volume gives way to 0/0")
            << "0:5,20:100" << 0 << true << "10:50,20:100";
        QTest::newRow("last level 1239.6 from the clipboard")
            << "0:0,1239.6:12396" << 0 << false << Series(123, 10, 10, 10);
        QTest::newRow("last level 1239.6 from a file")
            << "0:0,1239.6:12396" << 0 << true << Series(123, 10, 10, 10) + ",1240:12396";
        // In m³ the raw values are tenths: 1/3 → 0.3 → 3, 2/3 → 7, 1 → 10.
        QTest::newRow("m³ to tenths") << "0:0,30:1" << 1 << true << "10:3,20:7,30:10";
        // 499999.5 m³ would be ten times the largest raw volume of the request.
        QTest::newRow("m³ cut at the raw limit") << "0:0,20:999999" << 1 << true << "10:999999,20:999999";
        // 30000 mm would give 3000 rows; the table stops at 2200, the limit for type 2 on 4.26.
        QTest::newRow("at most 2200 rows") << "0:0,30000:300000" << 0 << true << Series(2200, 10, 10, 10);
        QTest::newRow("file, below 9.5 mm no row") << "0:0,9.4:5" << 0 << true << "";
        // A file's last level of 9.5 rounds to 10 and yields one row, and 9.4 rounds to 9 and
        // yields none; clipboard levels are not rounded, so 9.9 yields none.
        QTest::newRow("file, 9.5 mm rounds to one row") << "0:0,9.5:5" << 0 << true << "10:5";
        QTest::newRow("clipboard, 9.9 mm no row") << "0:0,9.9:5" << 0 << false << "";
    }
    void resampleFixedDistance() {
        QFETCH(QString, points);
        QFETCH(int, unit);
        QFETCH(bool, fromFile);
        QFETCH(QString, expected);
        TTankChart chart;
        chart.SetFirmwareVersion(4.26);
        chart.SetTableType(TankChart::kTypeFixedDistance);
        chart.SetVolumeUnit(unit);
        // The spies are attached just before the call, so only signals from this resampling are
        // counted.
        QSignalSpy resets(&chart, &TTankChart::ModelReset);
        QSignalSpy inserts(&chart, &TTankChart::RowsInserted);
        ResampleFixedDistance(Points(points), unit == TankChart::kUnitCubicMetres,
                              fromFile ? TPointSource::File : TPointSource::Clipboard, chart);
        QCOMPARE(RowsText(chart), expected);
        // The grid hears one reset, not one insertion per row.
        QCOMPARE(resets.count(), 1);
        QCOMPARE(inserts.count(), 0);
    }

    void fixedDistanceRowCount_data() {
        QTest::addColumn<QString>("points");
        QTest::addColumn<int>("expected");
        QTest::newRow("empty") << "" << 0;
        // One row for each whole 10 mm up to the last level, with no rounding of that level:
        // 1239.6 gives 123, and anything from 22000 up gives 2200.
        QTest::newRow("last at 1239.6") << "0:0,1239.6:1" << 123;
        QTest::newRow("last at 22000") << "0:0,22000:1" << 2200;
        QTest::newRow("last beyond 22000") << "0:0,30000:1" << 2200;
        QTest::newRow("last below 10") << "0:0,9.9:1" << 0;
    }
    void fixedDistanceRowCount() {
        QFETCH(QString, points);
        QFETCH(int, expected);
        QCOMPARE(FixedDistanceRowCount(Points(points)), expected);
    }

    void nextBlock_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("blocks");
        QTest::addColumn<int>("lastBlockRows");
        // Spans hold 1 to kBlockRows rows; the counts fit 25 per block: 300 rows are 12 full
        // blocks, and 301 add a block of 1.
        QTest::newRow("300 rows") << 300 << 12 << 25;
        QTest::newRow("301 rows") << 301 << 13 << 1;
        QTest::newRow("10 rows") << 10 << 1 << 10;
        QTest::newRow("2200 rows") << 2200 << 88 << 25;
    }
    void nextBlock() {
        QFETCH(int, rows);
        QFETCH(int, blocks);
        QFETCH(int, lastBlockRows);
        // Rows are numbered from 1, and each span starts right after the previous one ended.
        int first = 1;
        int count = 0;
        TBlockSpan span;
        while (first <= rows) {
            span = NextBlock(first, rows);
            QVERIFY(span.Rows >= 1 && span.Rows <= TankChart::kBlockRows);
            QCOMPARE(span.LastRow, first + span.Rows - 1);
            first = span.LastRow + 1;
            ++count;
        }
        QCOMPARE(count, blocks);
        // span still holds the last block returned, which must be the short one and must end at
        // the last row.
        QCOMPARE(span.Rows, lastBlockRows);
        QCOMPARE(span.LastRow, rows);
        // Asking from past the last row gives an empty span, which is what ends a caller's loop.
        QCOMPARE(NextBlock(rows + 1, rows).Rows, 0);
    }

    // The block carries raw volumes whatever the unit shows.
    void makeTableBlock() {
        TTankChart chart;
        chart.SetFirmwareVersion(4.26);
        chart.SetTableType(TankChart::kTypeFixedDistance);
        chart.SetVolumeUnit(TankChart::kUnitCubicMetres);
        FillRaw(chart, Series(30, 10, 10, 3));
        // Rows 26 to 30 of 30: a block asked for 25 rows is cut at the end of the table, leaving
        // 5.
        const TTankTableBlock block = MakeTableBlock(chart, 26, 25);
        QCOMPARE(block.FirstRow, 26);
        QCOMPARE(block.Count, 5);
        for (int i = 0; i < block.Count; ++i) {
            QCOMPARE(block.Rows[size_t(i)].Level, double((26 + i) * 10));
            // The raw volume is 30 per 10 mm although the unit is m³, so no conversion to the
            // shown unit takes place.
            QCOMPARE(block.Rows[size_t(i)].Volume, double((26 + i) * 30));
        }
        // Row 0 lies before the first row, which is 1, and row 31 after the last; both give empty
        // blocks.
        QCOMPARE(MakeTableBlock(chart, 0, 25).Count, 0);
        QCOMPARE(MakeTableBlock(chart, 31, 25).Count, 0);
    }
};

QTEST_GUILESS_MAIN(TstTankChartTools)
#include "tst_TankChartTools.moc"
