// Whole read and write cycles of the probes page for a TAMO-Stick terminal with a free product, against
// a scripted unit that answers on the next turn of the event loop: what the page adds to each request
// (walking its request table, taking the answer into its editors and the wizard, enabling them)
// beside the engine. And the walk of the request table alone, over every kind.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>

#include "ProbeFixture.h"
#include "unitProbeSequence.h"

namespace {

struct TBenchUnit {
    TBenchUnit() {
        FillControlUnit(unit, 4.26);
        FillProbeTerminal(unit);
        // A free product: density and coefficient are read and written too.
        unit.Set("RT 1Q", " 99");
        port.Responder = unit.Responder();
        engine.SetPort(&port);
        page.SetProtocol(&engine);
        page.SetFirmwareVersion(4.26);
        page.OnTransferDone = [this] { ++done; };
        page.OnProtocolError = [this](int) { failed = true; };
        page.OnLocalFailure = [this](const QString&) { failed = true; };
    }
    ~TBenchUnit() { page.SetProtocol(nullptr); }

    // One cycle to its end; false when it failed.
    template <typename Start>
    bool Run(Start start) {
        const int before = done;
        start();
        while (done == before && !failed) loop.processEvents(QEventLoop::WaitForMoreEvents);
        // Lines sent are kept by the unit; a long run must not measure a growing list.
        unit.Lines.clear();
        return !failed;
    }

    TScriptedControlUnit unit;
    TScriptedPort port;
    TTamoServiceProtokoll engine;
    TfrmMesswertgeber page;
    QEventLoop loop;
    int done = 0;
    bool failed = false;
};

bool ReadVersion(TBenchUnit& bench) {
    bench.engine.ReadVersionInfo();
    while (!bench.engine.IsIdle()) bench.loop.processEvents(QEventLoop::WaitForMoreEvents);
    bench.unit.Lines.clear();
    return bench.engine.SoftwareVersion() > 0.0;
}

// Eleven reads.
void BM_ProbesPageReadCycle(benchmark::State& state) {
    TBenchUnit bench;
    if (!ReadVersion(bench)) {
        state.SkipWithError("version not read");
        return;
    }
    for (auto _ : state) {
        if (!bench.Run([&] { bench.page.StartReading(); })) {
            state.SkipWithError("read cycle failed");
            break;
        }
    }
    state.counters["cycles/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ProbesPageReadCycle)->UseRealTime();

// Eight verified writes and the mud-layer read.
void BM_ProbesPageWriteCycle(benchmark::State& state) {
    TBenchUnit bench;
    if (!ReadVersion(bench) || !bench.Run([&] { bench.page.StartReading(); })) {
        state.SkipWithError("first read failed");
        return;
    }
    for (auto _ : state) {
        if (!bench.Run([&] { bench.page.WriteChanges(); })) {
            state.SkipWithError("write cycle failed");
            break;
        }
    }
    state.counters["cycles/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ProbesPageWriteCycle)->UseRealTime();

// Every step of a read and a write for each of the nine kinds.
void BM_ProbeSequenceWalk(benchmark::State& state) {
    int steps = 0;
    for (auto _ : state) {
        for (int kind = 0; kind < kProbeKindCount; ++kind) {
            const TProbeSequenceContext context{kind, 4.26, true, true};
            for (const TProbeCycle cycle : {TProbeCycle::Reading, TProbeCycle::Writing}) {
                for (TMesswertgeberStep step = NextProbeStep(cycle, TMesswertgeberStep::Idle, context);
                     step != TMesswertgeberStep::End; step = NextProbeStep(cycle, step, context))
                    ++steps;
            }
        }
        benchmark::DoNotOptimize(steps);
    }
    state.counters["steps/s"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ProbeSequenceWalk);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
