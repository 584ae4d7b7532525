// Whole read and write cycles of the output events page (64 events, every one active with a long
// description) and of the input box page, against a scripted unit that answers on the next turn of
// the event loop: what the pages add to each request (cleaning the record, building its description,
// laying out the grid row) beside the engine. And the description of one event alone.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>

#include "IOBoxFixture.h"
#include "unitIOVocabulary.h"

namespace {

template <typename TPage>
struct TBenchUnit {
    TBenchUnit() {
        FillControlUnit(unit, 4.26);
        FillIOBoxes(unit);
        for (int event = 1; event <= TTamoDataImage::kEventCount; ++event)
            unit.Set(EventLine(event), EventAnswer(1, 0xFFFF, 16369, 8, 255));
        for (int input = 1; input <= TTamoDataImage::kInputCount; ++input)
            unit.Set(InputLine(1, input), InputAnswer(5, 0xFFFF, 15, 1));
        port.Responder = unit.Responder();
        engine.SetPort(&port);
        page.SetProtocol(&engine);
        page.SetFirmwareVersion(4.26);
        page.OnTransferDone = [this] { ++done; };
        page.OnProtocolError = [this](int) { failed = true; };
        page.OnLocalFailure = [this](const QString&) { failed = true; };
        page.resize(900, 700);
        page.show();
    }
    ~TBenchUnit() { page.SetProtocol(nullptr); }

    bool ReadVersion() {
        engine.ReadVersionInfo();
        while (!engine.IsIdle()) loop.processEvents(QEventLoop::WaitForMoreEvents);
        unit.Lines.clear();
        return engine.SoftwareVersion() > 0.0;
    }
    // One cycle to its end; false when it failed.
    template <typename Start>
    bool Run(Start start) {
        const int before = done;
        start();
        while (done == before && !failed) loop.processEvents(QEventLoop::WaitForMoreEvents);
        unit.Lines.clear();
        return !failed;
    }

    TScriptedControlUnit unit;
    TScriptedPort port;
    TTamoServiceProtokoll engine;
    TPage page;
    QEventLoop loop;
    int done = 0;
    bool failed = false;
};

template <typename TPage>
void RunCycles(benchmark::State& state, bool write) {
    TBenchUnit<TPage> bench;
    if (!bench.ReadVersion() || (write && !bench.Run([&] { bench.page.StartReading(); }))) {
        state.SkipWithError("first read failed");
        return;
    }
    for (auto _ : state) {
        const bool ran = bench.Run([&] {
            if (write)
                bench.page.WriteChanges();
            else
                bench.page.StartReading();
        });
        if (!ran) {
            state.SkipWithError("cycle failed");
            break;
        }
    }
    state.counters["cycles/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// 64 reads.
void BM_OutputEventsReadCycle(benchmark::State& state) {
    RunCycles<TfrmOutputEvents>(state, false);
}
BENCHMARK(BM_OutputEventsReadCycle)->UseRealTime()->Unit(benchmark::kMillisecond);

// 64 verified writes.
void BM_OutputEventsWriteCycle(benchmark::State& state) {
    RunCycles<TfrmOutputEvents>(state, true);
}
BENCHMARK(BM_OutputEventsWriteCycle)->UseRealTime()->Unit(benchmark::kMillisecond);

// The serial number and eight inputs.
void BM_InputBoxReadCycle(benchmark::State& state) {
    RunCycles<TfrmInputBox>(state, false);
}
BENCHMARK(BM_InputBoxReadCycle)->UseRealTime()->Unit(benchmark::kMillisecond);

// The description of an event with every terminal, trigger and output set.
void BM_EventDescription(benchmark::State& state) {
    IOVocabulary::TDescriptionTexts texts;
    texts.Protocol = [](const QString& key) { return key; };
    texts.TerminalNo = "Tank/Probe terminal no.";
    texts.OutputBoxNo = "TAMO-Output device no.";
    texts.Trigger = "Trigger";
    texts.None = "-none-";
    texts.Relays = "Relay terminal(s)";
    const TEventConfig event{1, 1, 0xFFFF, 16369, 8, 255};
    for (auto _ : state) benchmark::DoNotOptimize(IOVocabulary::EventDescription(event, 4.26, texts));
}
BENCHMARK(BM_EventDescription);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
