// The date and time page's clock refresh, which runs every 100 ms while the page is shown, against a
// scripted unit that answers on the next turn of the event loop; and the change text of a password
// change, written and read back as the simulated unit reads it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>

#include "FrameDatumUhrzeit.h"
#include "ManualTimer.h"
#include "ScriptedControlUnit.h"
#include "ScriptedPort.h"
#include "unitPasswordTools.h"
#include "unitTamoServiceProtokoll.h"

namespace {

struct TClockPage {
    TClockPage() {
        unit.Set("RDT", "3 05.06.2024 07:08:09");
        unit.Set("RDA", "1");
        port.Responder = unit.Responder();
        engine.SetPort(&port);
        auto manual = std::make_unique<TManualTimer>();
        refresh = manual.get();
        page.ReplaceRefreshTimerForTest(std::move(manual));
        page.SetProtocol(&engine);
        page.SetFirmwareVersion(4.26);
        page.OnTransferDone = [this] { ++done; };
        page.OnProtocolError = [this](int) { failed = true; };
    }
    ~TClockPage() { page.SetProtocol(nullptr); }

    // Until the refresh timer is armed again: the refresh has ended.
    bool Refreshed() {
        while (!refresh->IsActive() && !failed) loop.processEvents(QEventLoop::WaitForMoreEvents);
        unit.Lines.clear();
        return !failed;
    }

    TScriptedControlUnit unit;
    TScriptedPort port;
    TTamoServiceProtokoll engine;
    TfrmDatumUhrzeit page;
    TManualTimer* refresh = nullptr;
    QEventLoop loop;
    int done = 0;
    bool failed = false;
};

void BM_ClockRefresh(benchmark::State& state) {
    TClockPage bench;
    bench.page.StartReading();
    if (!bench.Refreshed()) {
        state.SkipWithError("read failed");
        return;
    }
    for (auto _ : state) {
        bench.refresh->Fire();
        if (!bench.Refreshed()) {
            state.SkipWithError("refresh failed");
            break;
        }
    }
    state.counters["refreshes/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClockRefresh)->UseRealTime();

void BM_ChangeText(benchmark::State& state) {
    int challenge = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PasswordTools::ChangeText(challenge, 1234));
        challenge = (challenge + 1) & PasswordTools::kMaxChallenge;
    }
}
BENCHMARK(BM_ChangeText);

void BM_ReadChangeText(benchmark::State& state) {
    const QString text = PasswordTools::ChangeText(4711, 1234, 0x5A5A);
    for (auto _ : state) benchmark::DoNotOptimize(PasswordTools::ReadChangeText(text));
}
BENCHMARK(BM_ReadChangeText);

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
