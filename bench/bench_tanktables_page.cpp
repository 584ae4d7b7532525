// The tank tables page with a table of 2200 rows against the simulated unit answering without delay,
// so that what is measured is the page, the grid model, the plot and the engine, not the link:
// reading the table (88 block reads), writing it (88 block writes and the checksum), importing it as
// clipboard text, and showing the page with it (grid and plot painted).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>

#include "FramePeiltabellen.h"
#include "unitTamoServiceSimDevice.h"

namespace {

constexpr int kRows = 2200;

QString LargeTableText() {
    QStringList lines;
    for (int row = 0; row <= kRows; ++row)
        lines << QString("%1\t%2").arg(row * 10).arg(row * 37.5, 0, 'f', 1);
    return lines.join("\r\n");
}

struct TBenchPage {
    TBenchPage() {
        sim.SetSoftwareVersion(4.26);
        sim.AnswerTimer().setInterval(0);
        page.SetProtocol(&sim);
        page.SetFirmwareVersion(4.26);
        page.OnTransferDone = [this] { ++done; };
        page.OnProtocolError = [this](int) { failed = true; };
        page.OnLocalFailure = [this](const QString&) { failed = true; };
        page.resize(1000, 700);
        page.show();
    }
    ~TBenchPage() { page.SetProtocol(nullptr); }

    template <typename Start>
    bool Run(Start start) {
        const int before = done;
        start();
        while (done == before && !failed) loop.processEvents(QEventLoop::WaitForMoreEvents);
        return !failed;
    }
    void ChooseFixedDistance() {
        auto* types = page.findChild<QComboBox*>(QStringLiteral("cmbx_TableType"));
        types->setCurrentIndex(1);
        emit types->activated(1);
    }
    // A read, the fixed-distance type, the table as clipboard text; written when `write`.
    bool Prepare(bool write) {
        if (!Run([this] { page.StartReading(); }))
            return false;
        ChooseFixedDistance();
        page.InsertText(LargeTableText(), TPointSource::Clipboard, false);
        return page.Chart().RowCount() == kRows && (!write || Run([this] { page.WriteChanges(); }));
    }

    TTamoServiceSimDevice sim;
    TfrmPeiltab page;
    QEventLoop loop;
    int done = 0;
    bool failed = false;
};

void BM_TankTablesPageRead2200(benchmark::State& state) {
    TBenchPage bench;
    if (!bench.Prepare(true)) {
        state.SkipWithError("table not written");
        return;
    }
    for (auto _ : state) {
        if (!bench.Run([&] { bench.page.StartReading(); }) || bench.page.Chart().RowCount() != kRows) {
            state.SkipWithError("read failed");
            break;
        }
    }
    state.counters["rows/s"] =
        benchmark::Counter(double(state.iterations()) * kRows, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TankTablesPageRead2200)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_TankTablesPageWrite2200(benchmark::State& state) {
    TBenchPage bench;
    if (!bench.Prepare(false)) {
        state.SkipWithError("table not prepared");
        return;
    }
    for (auto _ : state) {
        // Every write sends the whole table: importing its first row as it is marks it changed again.
        bench.page.InsertText(QStringLiteral("10\t37.5"), TPointSource::Clipboard, false);
        if (!bench.Run([&] { bench.page.WriteChanges(); })) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.counters["rows/s"] =
        benchmark::Counter(double(state.iterations()) * kRows, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TankTablesPageWrite2200)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_TankTablesPageImport2200(benchmark::State& state) {
    TBenchPage bench;
    if (!bench.Run([&] { bench.page.StartReading(); })) {
        state.SkipWithError("read failed");
        return;
    }
    bench.ChooseFixedDistance();
    const QString text = LargeTableText();
    for (auto _ : state) {
        bench.page.Chart().Clear();
        bench.page.InsertText(text, TPointSource::Clipboard, false);
        if (bench.page.Chart().RowCount() != kRows) {
            state.SkipWithError("import incomplete");
            break;
        }
    }
    state.counters["lines/s"] =
        benchmark::Counter(double(state.iterations()) * kRows, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TankTablesPageImport2200)->UseRealTime()->Unit(benchmark::kMillisecond);

// The page with grid and plot painted into an image, as when it is shown or scrolled.
void BM_TankTablesPageShow2200(benchmark::State& state) {
    TBenchPage bench;
    if (!bench.Prepare(false)) {
        state.SkipWithError("table not prepared");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(bench.page.grab());
}
BENCHMARK(BM_TankTablesPageShow2200)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
