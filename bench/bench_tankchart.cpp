// Tank charts of the largest size: calculation, resampling of imports, checksum and checks, and the
// interpolation over a long import. Each should stay far below a millisecond per 2200-row table.
#include <benchmark/benchmark.h>

#include <cmath>

#include "unitTankChartTools.h"

namespace {

constexpr int kLargeRows = TankChart::kLargeTableRows;

TTankCalculation LargestTank(TTankShape shape) {
    TTankCalculation calculation;
    calculation.Shape = shape;
    calculation.TableType = TankChart::kTypeFixedDistance;
    calculation.Size = 22000;
    calculation.MaxVolume = 999999;
    return calculation;
}

void SetUpLarge(TTankChart& chart) {
    chart.SetFirmwareVersion(4.26);
    chart.SetTableType(TankChart::kTypeFixedDistance);
}

// A strapping import of `lines` points up to 22000 mm with a curved volume, not in 10-mm steps.
TTankChartPoints Import(int lines) {
    TTankChartPoints points;
    points.reserve(size_t(lines));
    for (int i = 1; i <= lines; ++i) {
        const TChartNumber level = TChartNumber(22000) * i / lines;
        points.push_back({level, HorizontalCylinderVolume(level, 22000, 999999)});
    }
    return points;
}

void RowsCounter(benchmark::State& state, int rows) {
    state.counters["rows/s"] =
        benchmark::Counter(double(state.iterations()) * rows, benchmark::Counter::kIsRate);
}

void BM_CalculateFixedDistance(benchmark::State& state) {
    const TTankCalculation calculation = LargestTank(TTankShape(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(CalculateTankTable(calculation));
    RowsCounter(state, kLargeRows);
}
BENCHMARK(BM_CalculateFixedDistance)
    ->Arg(int(TTankShape::HorizontalCylinder))
    ->Arg(int(TTankShape::Vertical))
    ->Unit(benchmark::kMicrosecond);

// What the page does with the dialog's points: an emptied table takes every row.
void BM_InsertCalculatedPoints(benchmark::State& state) {
    const TTankChartPoints points = CalculateTankTable(LargestTank(TTankShape::HorizontalCylinder));
    TTankChart chart;
    SetUpLarge(chart);
    for (auto _ : state) {
        InsertCalculatedPoints(chart, points);
        benchmark::DoNotOptimize(chart.RowCount());
    }
    RowsCounter(state, kLargeRows);
}
BENCHMARK(BM_InsertCalculatedPoints)->Unit(benchmark::kMicrosecond);

// An import of 2200 to 100,000 lines resampled to the 2200 rows of a fixed-distance table.
void BM_ResampleFixedDistance(benchmark::State& state) {
    const TTankChartPoints points = Import(int(state.range(0)));
    TTankChart chart;
    SetUpLarge(chart);
    for (auto _ : state) {
        chart.Clear();
        ResampleFixedDistance(points, false, TPointSource::File, chart);
        benchmark::DoNotOptimize(chart.RowCount());
    }
    RowsCounter(state, kLargeRows);
}
BENCHMARK(BM_ResampleFixedDistance)->Arg(kLargeRows)->Arg(100000)->Unit(benchmark::kMicrosecond);

// 2200 interpolations, one per row level, each on its own over a 100,000-line import.
void BM_VolumeAtLevel(benchmark::State& state) {
    const TTankChartPoints points = Import(int(state.range(0)));
    for (auto _ : state) {
        TChartNumber sum = 0;
        for (int k = 1; k <= kLargeRows; ++k) sum += VolumeAtLevel(points, TChartNumber(k) * 10, true);
        benchmark::DoNotOptimize(sum);
    }
    RowsCounter(state, kLargeRows);
}
BENCHMARK(BM_VolumeAtLevel)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_TankChartChecksum(benchmark::State& state) {
    TTankChart chart;
    SetUpLarge(chart);
    InsertCalculatedPoints(chart, CalculateTankTable(LargestTank(TTankShape::HorizontalCylinder)));
    for (auto _ : state) benchmark::DoNotOptimize(TankChartChecksum(chart));
    RowsCounter(state, kLargeRows);
}
BENCHMARK(BM_TankChartChecksum)->Unit(benchmark::kMicrosecond);

void BM_CheckFixedDistanceTable(benchmark::State& state) {
    TTankChart chart;
    SetUpLarge(chart);
    InsertCalculatedPoints(chart, CalculateTankTable(LargestTank(TTankShape::Vertical)));
    for (auto _ : state) benchmark::DoNotOptimize(CheckFixedDistanceTable(chart).Passed);
    RowsCounter(state, kLargeRows);
}
BENCHMARK(BM_CheckFixedDistanceTable)->Unit(benchmark::kMicrosecond);

// Typed points, the page's edit operation: rows going in at the end and rows going in at the front.
void BM_InsertRow(benchmark::State& state) {
    const bool atFront = state.range(0) != 0;
    TTankChart chart;
    SetUpLarge(chart);
    for (auto _ : state) {
        chart.Clear();
        for (int k = 1; k <= kLargeRows; ++k)
            chart.InsertRow(TChartNumber(atFront ? kLargeRows + 1 - k : k) * 10, k);
        benchmark::DoNotOptimize(chart.RowCount());
    }
    RowsCounter(state, kLargeRows);
}
BENCHMARK(BM_InsertRow)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
