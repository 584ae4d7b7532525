// Tables computed for a lying cylinder and a vertical tank, and how the page takes them.
#include <QtTest>
#include <cmath>

#include "ChartFixture.h"

namespace {

// The segment of a circle of radius r below a chord at height h, as a share of the full volume:
// V · (r² · acos((r − h) / r) − (r − h) · √(2rh − h²)) / (π r²).
long double ClosedFormVolume(long double h, long double diameter, long double volume) {
    // Checks the tank-table calculation against a closed form and against values worked by hand,
    // then checks how InsertCalculatedPoints puts the calculated points into a TTankChart. Each
    // test fills a TTankCalculation (shape, table type, point count, size, maximum volume), calls
    // CalculateTankTable for a list of points, and compares levels and volumes in long double. A
    // calculation given no Shape is treated as a lying cylinder, as horizontalLevelsRoundedToEven
    // relies on. ClosedFormVolume gives the reference volume of the cylinder, Near compares with a
    // relative tolerance, and Text prints 17 significant digits for failure messages.
    const long double r = diameter / 2;
    // acos(−1) taken in long double gives π at the full precision of that type.
    const long double pi = std::acos(-1.0L);
    // At h = 0 both terms are 0, giving 0; at h = d the acos term is π and the root is 0, giving V
    // · π r² / (π r²) = V.
    return volume * (r * r * std::acos((r - h) / r) - (r - h) * std::sqrt(2 * r * h - h * h)) / (pi * r * r);
}

bool Near(long double actual, long double expected, long double relative) {
    // A relative bound around an expected 0 would allow no error at all, so the tolerance is used
    // as an absolute one there; the h = 0 points need this.
    if (expected == 0)
        return std::fabs(actual) <= relative;
    return std::fabs(actual - expected) <= relative * std::fabs(expected);
}

QString Text(long double value) {
    return QString::number(double(value), 'g', 17);
}

}  // namespace

class TstTankTableCalculation : public QObject {
    Q_OBJECT
private slots:
    void horizontalVolume_data() {
        QTest::addColumn<double>("diameter");
        QTest::addColumn<double>("volume");
        // 10 is the smallest size accepted, so the formula is also checked at the small end.
        for (const double diameter : {2000.0, 2500.0, 3001.0, 10.0}) {
            for (const double volume : {30000.0, 12345.6}) {
                QTest::addRow("D %g, V %g", diameter, volume) << diameter << volume;
            }
        }
    }
    void horizontalVolume() {
        QFETCH(double, diameter);
        QFETCH(double, volume);
        const long double d = diameter;
        // Covers both ends, both quarters, the middle and one unit inside each end.
        for (const long double h : {0.0L, 1.0L, d / 4, d / 2, 3 * d / 4, d - 1, d}) {
            const long double actual = HorizontalCylinderVolume(h, d, volume);
            const long double expected = ClosedFormVolume(h, d, volume);
            QVERIFY2(
                Near(actual, expected, 1e-9L),
                qPrintable(QString("h %1: %2, closed form %3").arg(Text(h), Text(actual), Text(expected))));
        }
        // About 19.55 % at a quarter, 80.45 % at three quarters of the diameter.
        QVERIFY(std::fabs(HorizontalCylinderVolume(d / 4, d, volume) / volume - 0.1955L) < 0.0001L);
        QVERIFY(std::fabs(HorizontalCylinderVolume(3 * d / 4, d, volume) / volume - 0.8045L) < 0.0001L);
    }

    void verticalEleven() {
        TTankCalculation calculation;
        calculation.Shape = TTankShape::Vertical;
        calculation.PointCount = 11;
        calculation.Size = 2000;
        calculation.MaxVolume = 10000;
        // A vertical tank is linear: 11 points split 2000 mm and 10000 litres into 10 equal steps
        // of 200 mm and 1000, with no rounding error.
        const TTankChartPoints points = CalculateTankTable(calculation);
        QCOMPARE(int(points.size()), 11);
        for (int i = 0; i < 11; ++i) {
            QVERIFY(points[size_t(i)].level == 200.0L * i);
            QVERIFY(points[size_t(i)].volume == 1000.0L * i);
        }
    }

    // The middle point lies at half the diameter: exactly half the volume, so that an odd volume's
    // half rounds away from zero in the table.
    void horizontalThreePointsGiveHalf_data() {
        QTest::addColumn<double>("diameter");
        QTest::addColumn<double>("volume");
        QTest::addColumn<int>("tableVolume");
        QTest::newRow("D 2000, V 30000") << 2000.0 << 30000.0 << 15000;
        // 12345 / 2 = 6172.5 becomes 6173, and 99999 / 2 = 49999.5 becomes 50000.
        QTest::newRow("D 3000, V 12345") << 3000.0 << 12345.0 << 6173;
        QTest::newRow("D 1234, V 99999") << 1234.0 << 99999.0 << 50000;
    }
    void horizontalThreePointsGiveHalf() {
        QFETCH(double, diameter);
        QFETCH(double, volume);
        QFETCH(int, tableVolume);
        TTankCalculation calculation;
        calculation.PointCount = 3;
        calculation.Size = diameter;
        calculation.MaxVolume = volume;
        const TTankChartPoints points = CalculateTankTable(calculation);
        QCOMPARE(int(points.size()), 3);
        QVERIFY(points[0].level == 0 && points[0].volume == 0);
        QVERIFY(points[1].level == diameter / 2);
        // Exact equality, because any error in the middle volume would move it off the tie and
        // change the rounding.
        QVERIFY2(points[1].volume == volume / 2.0L, qPrintable(Text(points[1].volume)));
        QVERIFY(points[2].level == diameter && points[2].volume == volume);

        TTankChart chart;
        chart.SetFirmwareVersion(4.26);
        InsertCalculatedPoints(chart, points);
        // Row index 1 holds the middle point, after the 0:0 row.
        QCOMPARE(chart.RawVolume(1), qint32(tableVolume));
    }

    // Type 1 levels of a lying cylinder are rounded ties to even before the volume is computed.
    void horizontalLevelsRoundedToEven() {
        TTankCalculation calculation;
        calculation.PointCount = 5;
        calculation.Size = 21;  // levels 5.25, 10.5, 15.75
        calculation.MaxVolume = 1000;
        const TTankChartPoints points = CalculateTankTable(calculation);
        QCOMPARE(int(points.size()), 5);
        // 5.25 → 5, 10.5 → 10 by ties to even, 15.75 → 16; the volumes must match the closed form
        // at these rounded levels.
        const long double levels[] = {0, 5, 10, 16, 21};
        for (int i = 0; i < 5; ++i) {
            QVERIFY2(points[size_t(i)].level == levels[i], qPrintable(Text(points[size_t(i)].level)));
            QVERIFY(Near(points[size_t(i)].volume, ClosedFormVolume(levels[i], 21, 1000), 1e-9L));
        }
    }

    void fixedDistance_data() {
        QTest::addColumn<int>("shape");
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("volume");
        QTest::addColumn<int>("count");
        // Type 2 places a point every 10 mm from 10 up to the size: 1234 → 123, 22000 → 2200, and
        // 30000 still 2200.
        QTest::newRow("vertical, H 1234") << int(TTankShape::Vertical) << 1234.0 << 5000.0 << 123;
        QTest::newRow("vertical, H 22000") << int(TTankShape::Vertical) << 22000.0 << 999999.0 << 2200;
        QTest::newRow("vertical, H 30000 keeps 2200")
            << int(TTankShape::Vertical) << 30000.0 << 100.0 << 2200;
        // D 2005 gives 200 points; the lying cylinder's volumes are compared against the closed
        // form with the truncated diameter, 2005.
        QTest::newRow("horizontal, D 2005")
            << int(TTankShape::HorizontalCylinder) << 2005.0 << 30000.0 << 200;
        QTest::newRow("horizontal, D 100") << int(TTankShape::HorizontalCylinder) << 100.0 << 50.5 << 10;
        // 1239.9 is truncated, not rounded, and gives 123 points.
        QTest::newRow("size with a fraction") << int(TTankShape::Vertical) << 1239.9 << 5000.0 << 123;
    }
    void fixedDistance() {
        QFETCH(int, shape);
        QFETCH(double, size);
        QFETCH(double, volume);
        QFETCH(int, count);
        TTankCalculation calculation;
        calculation.Shape = TTankShape(shape);
        calculation.TableType = TankChart::kTypeFixedDistance;
        calculation.PointCount = 10;  // not used for type 2
        calculation.Size = size;
        calculation.MaxVolume = volume;
        const TTankChartPoints points = CalculateTankTable(calculation);
        QCOMPARE(int(points.size()), count);
        QCOMPARE(FixedDistancePointCount(size), count);
        // The reference uses the size cut to a whole number; a vertical volume grows by V / s for
        // each mm.
        const long double s = std::trunc(static_cast<long double>(size));
        for (int c = 1; c <= count; ++c) {
            const TankChartRow& point = points[size_t(c - 1)];
            QVERIFY(point.level == 10.0L * c);
            const long double expected = calculation.Shape == TTankShape::Vertical
                                             ? static_cast<long double>(volume) / s * 10 * c
                                             : ClosedFormVolume(10.0L * c, s, volume);
            QVERIFY2(Near(point.volume, expected, 1e-9L), qPrintable(QString("point %1").arg(c)));
        }
    }

    // H 1234: 123 points from 10 to 1230 mm, the last at about 4983.8 litres.
    void fixedDistanceVerticalLastPoint() {
        TTankCalculation calculation;
        calculation.Shape = TTankShape::Vertical;
        calculation.TableType = TankChart::kTypeFixedDistance;
        calculation.Size = 1234;
        calculation.MaxVolume = 5000;
        const TTankChartPoints points = CalculateTankTable(calculation);
        QVERIFY(points.back().level == 1230.0L);
        // 5000 / 1234 · 1230 = 4983.79…, compared in tenths as 49838.
        QCOMPARE(qRound(double(points.back().volume) * 10), 49838);
        QVERIFY(points.front().level == 10.0L);
    }

    // A tank below 10 mm would give no volumes (a diameter of 0 divides by zero); it is refused.
    void refused_data() {
        QTest::addColumn<int>("shape");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("pointCount");
        QTest::addColumn<double>("size");
        QTest::addColumn<bool>("accepted");
        const int h = int(TTankShape::HorizontalCylinder);
        const int v = int(TTankShape::Vertical);
        QTest::newRow("horizontal, D 0") << h << 1 << 10 << 0.0 << false;
        QTest::newRow("vertical, H 0") << v << 1 << 10 << 0.0 << false;
        QTest::newRow("horizontal, D 9.9") << h << 1 << 10 << 9.9 << false;
        QTest::newRow("type 2, H 9") << v << 2 << 10 << 9.0 << false;
        QTest::newRow("horizontal, D 10") << h << 1 << 10 << 10.0 << true;
        QTest::newRow("type 2, H 10") << v << 2 << 10 << 10.0 << true;
        QTest::newRow("one point only") << h << 1 << 1 << 2000.0 << true;
    }
    void refused() {
        QFETCH(int, shape);
        QFETCH(int, type);
        QFETCH(int, pointCount);
        QFETCH(double, size);
        QFETCH(bool, accepted);
        QCOMPARE(TankSizeAccepted(size), accepted);
        TTankCalculation calculation;
        calculation.Shape = TTankShape(shape);
        calculation.TableType = type;
        calculation.PointCount = pointCount;
        calculation.Size = size;
        calculation.MaxVolume = 1000;
        const TTankChartPoints points = CalculateTankTable(calculation);
        // The list is empty when the size is refused, or for type 1 with fewer than 2 points; any
        // points returned must have finite volumes.
        QCOMPARE(points.empty(), !accepted || (type == 1 && pointCount < 2));
        for (const TankChartRow& point : points) QVERIFY(std::isfinite(double(point.volume)));
    }

    // The page takes every point with its level rounded half away from zero and its volume rounded
    // to the unit's step, into an emptied table.
    void insertCalculatedPoints_data() {
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("volume");
        QTest::addColumn<QString>("expected");
        QTest::newRow("litres, levels 100.5 apart")
            << 0 << 1005.0 << 1000.0
            << "0:0,101:100,201:200,302:300,402:400,503:500,603:600,704:700,804:800,905:900,1005:1000";
        // Raw m³ volumes are tenths, so 10 m³ becomes 100.
        QTest::newRow("m³") << 1 << 1000.0 << 10.0
                            << "0:0,100:10,200:20,300:30,400:40,500:50,600:60,700:70,800:80,900:90,1000:100";
        QTest::newRow("m³ to tenths")
            << 1 << 1000.0 << 0.5 << "0:0,100:1,200:1,300:2,400:2,500:3,600:3,700:4,800:4,900:5,1000:5";
    }
    void insertCalculatedPoints() {
        QFETCH(int, unit);
        QFETCH(double, height);
        QFETCH(double, volume);
        QFETCH(QString, expected);
        TTankChart chart;
        chart.SetFirmwareVersion(4.26);
        chart.SetVolumeUnit(unit);
        // Three unrelated rows are put in first; none of them may be left after the insert, not
        // even 0:0 as a kept row.
        FillRaw(chart, "0:0,50:5,5000:7");
        TTankCalculation calculation;
        calculation.Shape = TTankShape::Vertical;
        calculation.PointCount = 11;
        calculation.Size = height;
        calculation.MaxVolume = volume;
        InsertCalculatedPoints(chart, CalculateTankTable(calculation));
        QCOMPARE(RowsText(chart), expected);
    }
};

QTEST_GUILESS_MAIN(TstTankTableCalculation)
#include "tst_TankTableCalculation.moc"
