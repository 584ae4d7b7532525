// Limits, rounding, point lists and their resampling to fixed-distance tables, block spans.
#include "unitTankChartTools.h"

#include <algorithm>
#include <cmath>

#include "TamoDomain.h"

namespace {

TChartNumber RoundVolume(TChartNumber volume, bool oneDecimal) {
    return oneDecimal ? RoundHalfAway(volume * 10) / 10 : RoundHalfAway(volume);
}

// The volume at level c, given the first point `at` whose level is c or more (points.size() when
// there is none), before rounding. Below the first point its volume holds, beyond the last point the
// last volume.
TChartNumber InterpolatedVolume(const TTankChartPoints& points, size_t at, TChartNumber c) {
    if (at == 0)
        return points.front().volume;
    if (at >= points.size())
        return points.back().volume;
    const TankChartRow& below = points[at - 1];
    const TankChartRow& above = points[at];
    // Never a division by zero: `above` is the first point at or above c, so `below` lies under c.
    return below.volume + (above.volume - below.volume) / (above.level - below.level) * (c - below.level);
}

// VolumeAtLevel for a point list, its rounded last level, and a way to find the first point at or
// above c.
template <typename TFindAt>
TChartNumber VolumeAt(const TTankChartPoints& points, TChartNumber lastLevel, TChartNumber c, bool oneDecimal,
                      TFindAt findAt) {
    TChartNumber volume = 0;
    if (points.empty())
        volume = 0;
    else if (c >= lastLevel)
        volume = points.back().volume;
    else if (points.size() < 2)
        volume = 0;
    else
        volume = InterpolatedVolume(points, findAt(), c);
    return RoundVolume(volume, oneDecimal);
}

// Whole 10-mm rows below `level`, at most the largest table.
int RowsBelowLevel(TChartNumber level) {
    if (!(level >= TankChart::kRowPitchMm))
        return 0;
    const TChartNumber rows = std::trunc(level / TankChart::kRowPitchMm);
    return rows >= TankChart::kLargeTableRows ? TankChart::kLargeTableRows : int(rows);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Limits and rounding

TChartNumber RoundHalfAway(TChartNumber value) {
    // Adding one half first would carry the largest number below 0.5 up to 1.
    return std::round(value);
}

int MaxTankChartRows(int type, double firmware) {
    return type == TankChart::kTypeFixedDistance &&
                   FirmwareAtLeast(firmware, TankChart::kFixedDistanceFirmware)
               ? TankChart::kLargeTableRows
               : TankChart::kSmallTableRows;
}

bool IsLevelInRange(double firmware, double level) {
    // The loader's own rule: the larger limit only above 4.07, not from it.
    const bool above407 = TFirmwareVersion::FromNumber(firmware) > TankChart::kUnitsFirmware;
    return level >= 0 && level <= (above407 ? TankChart::kMaxLevel : TankChart::kMaxLevelBefore407);
}

int LevelLimit(double firmware) {
    return FirmwareAtLeast(firmware, TankChart::kUnitsFirmware) ? TankChart::kMaxLevel
                                                                : TankChart::kMaxLevelBefore407;
}

qint32 RawVolumeLimit(double firmware) {
    return FirmwareAtLeast(firmware, TankChart::kUnitsFirmware) ? TankChart::kMaxRawVolume
                                                                : TankChart::kMaxVolumeBefore407;
}

std::optional<int> TankTableTypeFromUnit(int received) {
    if (received == 0)
        return TankChart::kTypeSmall;
    if (received == TankChart::kTypeSmall || received == TankChart::kTypeFixedDistance)
        return received;
    return std::nullopt;
}

QString InvalidTankTableTypeMessage(int received) {
    return TankChartText(QStringLiteral("InvalidTankTableTypeReceived")) + QStringLiteral(": ") +
           QString::number(received);
}

// ---------------------------------------------------------------------------------------------
// Point lists

void SortByLevel(TTankChartPoints& points) {
    const auto byLevel = [](const TankChartRow& a, const TankChartRow& b) { return a.level < b.level; };
    // Strapping files come in order as a rule; looking costs less than sorting.
    if (!std::is_sorted(points.begin(), points.end(), byLevel))
        std::stable_sort(points.begin(), points.end(), byLevel);
}

void EnsureZeroRow(TTankChartPoints& points) {
    if (points.empty() || points.front().level != 0 || points.front().volume != 0)
        points.insert(points.begin(), TankChartRow{0, 0});
}

bool RemoveDuplicateLevels(TTankChartPoints& points) {
    const auto end =
        std::unique(points.begin(), points.end(),
                    [](const TankChartRow& a, const TankChartRow& b) { return a.level == b.level; });
    const bool nothingRemoved = end == points.end();
    points.erase(end, points.end());
    return nothingRemoved;
}

TChartNumber VolumeAtLevel(const TTankChartPoints& points, TChartNumber level, bool oneDecimal) {
    const TChartNumber lastLevel = points.empty() ? 0 : RoundHalfAway(points.back().level);
    return VolumeAt(points, lastLevel, level, oneDecimal, [&] {
        const auto it =
            std::lower_bound(points.begin(), points.end(), level,
                             [](const TankChartRow& row, TChartNumber c) { return row.level < c; });
        return size_t(it - points.begin());
    });
}

void ResampleFixedDistance(TTankChartPoints points, bool oneDecimal, TPointSource source, TTankChart& table) {
    SortByLevel(points);
    EnsureZeroRow(points);
    RemoveDuplicateLevels(points);
    const TChartNumber last = points.back().level;
    const TChartNumber roundedLast = RoundHalfAway(last);
    const int rows = RowsBelowLevel(source == TPointSource::File ? roundedLast : last);

    // The levels only grow, so the first point at or above each of them is found by moving on.
    TTankChart::TBulkChange bulk(table);
    size_t cursor = 0;
    for (int k = 1; k <= rows; ++k) {
        const TChartNumber level = TChartNumber(k) * TankChart::kRowPitchMm;
        while (cursor < points.size() && points[cursor].level < level) ++cursor;
        table.InsertRow(level, VolumeAt(points, roundedLast, level, oneDecimal, [cursor] { return cursor; }));
    }
}

int FixedDistanceRowCount(const TTankChartPoints& points) {
    return points.empty() ? 0 : RowsBelowLevel(points.back().level);
}

TBlockSpan NextBlock(int firstRow, int rowCount) {
    const int remaining = rowCount - firstRow + 1;
    if (remaining > TankChart::kBlockRows)
        return {firstRow + TankChart::kBlockRows - 1, TankChart::kBlockRows};
    return {rowCount, std::max(remaining, 0)};
}

TTankTableBlock MakeTableBlock(const TTankChart& table, int firstRow, int rows) {
    TTankTableBlock block;
    block.FirstRow = firstRow;
    const int available = firstRow >= 1 ? std::max(table.RowCount() - firstRow + 1, 0) : 0;
    block.Count = std::clamp(rows, 0, std::min(TTankTableBlock::kCapacity, available));
    for (int i = 0; i < block.Count; ++i) {
        const TTankChart::TRow& row = table.Row(firstRow - 1 + i);
        block.Rows[size_t(i)] = {double(row.Level), double(row.RawVolume)};
    }
    return block;
}
