// Tables computed for a lying cylinder and for a vertical tank (a prism: volume proportional to level).
// The formulas are evaluated in the order written, in extended precision.
#include <cmath>

#include "unitTankChartTools.h"

namespace {

constexpr TChartNumber kTwoPi = 6.283185307179586477L;

bool IsVertical(const TTankCalculation& calculation) {
    return calculation.Shape == TTankShape::Vertical;
}

// Rows every 10 mm from 10 mm on; no point at level 0. The last lies below the size when the size is
// not a multiple of 10.
TTankChartPoints FixedDistancePoints(const TTankCalculation& calculation) {
    const TChartNumber size = std::trunc(calculation.Size);
    const TChartNumber volume = calculation.MaxVolume;
    const int count = FixedDistancePointCount(size);
    TTankChartPoints points;
    points.reserve(size_t(count));
    for (int c = 1; c <= count; ++c) {
        const TChartNumber level = TChartNumber(c) * TankChart::kRowPitchMm;
        points.push_back({level, IsVertical(calculation) ? volume / size * TankChart::kRowPitchMm * c
                                                         : HorizontalCylinderVolume(level, size, volume)});
    }
    return points;
}

TTankChartPoints CountedPoints(const TTankCalculation& calculation) {
    const int count = calculation.PointCount;
    const TChartNumber size = calculation.Size;
    const TChartNumber volume = calculation.MaxVolume;
    const int intervals = count - 1;
    TTankChartPoints points;
    points.reserve(size_t(count));
    if (IsVertical(calculation)) {
        // The levels stay as computed; the page rounds them when it takes the points.
        for (int i = 0; i < count; ++i) points.push_back({size / intervals * i, i * (volume / intervals)});
        return points;
    }
    points.push_back({0, 0});
    for (int i = 1; i < intervals; ++i) {
        // The volume belongs to the level the table will hold, so the level is rounded first (ties to
        // even).
        const TChartNumber level = std::nearbyint(size / intervals * i);
        points.push_back({level, HorizontalCylinderVolume(level, size, volume)});
    }
    points.push_back({size, volume});
    return points;
}

}  // namespace

bool TankSizeAccepted(TChartNumber size) {
    return size >= TankChart::kMinTankSizeMm;
}

int FixedDistancePointCount(TChartNumber size) {
    if (!(size >= TankChart::kRowPitchMm))
        return 0;
    const TChartNumber rows = std::trunc(std::trunc(size) / TankChart::kRowPitchMm);
    return rows >= TankChart::kLargeTableRows ? TankChart::kLargeTableRows : int(rows);
}

TChartNumber HorizontalCylinderVolume(TChartNumber level, TChartNumber diameter, TChartNumber volume) {
    // Outside the tank it is empty or full; the formulas would give no number there.
    if (level <= 0)
        return 0;
    if (level >= diameter)
        return volume;
    // θ is the central angle of the filled segment; above half the diameter the empty segment is
    // taken instead, by the symmetry of the circle.
    // At half the diameter θ is π and the volume exactly half; the arcsine of √½ misses π by its last
    // bit, which decides the rounding of an odd volume's half.
    if (2 * level == diameter)
        return volume / 2;
    if (level <= diameter / 2) {
        const TChartNumber theta = 4 * std::asin(std::sqrt(level / diameter));
        return (theta - std::sin(theta)) * volume / kTwoPi;
    }
    const TChartNumber theta = 4 * std::asin(std::sqrt(1 - level / diameter));
    return (1 - (theta - std::sin(theta)) / kTwoPi) * volume;
}

TTankChartPoints CalculateTankTable(const TTankCalculation& calculation) {
    if (!TankSizeAccepted(calculation.Size))
        return {};
    if (calculation.TableType == TankChart::kTypeFixedDistance)
        return FixedDistancePoints(calculation);
    if (calculation.PointCount < 2)
        return {};
    return CountedPoints(calculation);
}

void InsertCalculatedPoints(TTankChart& table, const TTankChartPoints& points) {
    TTankChart::TBulkChange bulk(table);
    table.Clear();
    for (const TankChartRow& point : points) table.InsertRow(RoundHalfAway(point.level), point.volume);
}
