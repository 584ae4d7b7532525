// Whole read and write cycles of the control unit page against a scripted unit that answers on the
// next turn of the event loop: what the page itself adds to each request (taking the answer into
// its editors, enabling them) beside the engine.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>

#include "ControlUnitFixture.h"
#include "FrameMessauswertung.h"
#include "ScriptedControlUnit.h"
#include "ScriptedPort.h"
#include "unitTamoServiceProtokoll.h"

namespace {

struct TBenchUnit {
    TBenchUnit() {
        FillControlUnit(unit, 4.26);
        // Custom host port parameters: the write cycle sends them too.
        unit.Set("RCH", "  9600:8N1C");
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
    TfrmMessauswertung page;
    QEventLoop loop;
    int done = 0;
    bool failed = false;
};

void BM_PageReadCycle(benchmark::State& state) {
    TBenchUnit bench;
    for (auto _ : state) {
        if (!bench.Run([&] { bench.page.StartReading(); })) {
            state.SkipWithError("read cycle failed");
            break;
        }
    }
    state.counters["cycles/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PageReadCycle)->UseRealTime();

// A write with custom host port parameters: four verified writes and two reads.
void BM_PageWriteCycle(benchmark::State& state) {
    TBenchUnit bench;
    if (!bench.Run([&] { bench.page.StartReading(); })) {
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
BENCHMARK(BM_PageWriteCycle)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Headless: the page is never shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
