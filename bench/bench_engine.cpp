// Verified write-and-read-back cycles through the engine against a peer that answers at once.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QSerialPort>

#include "IODevicePort.h"
#include "PtyPeer.h"
#include "ScriptedPort.h"
#include "unitTamoServiceProtokoll.h"

namespace {

// Plays the unit for the host code. A "PH=" write stores its number and is answered with OK. Any
// other line is taken as the read and answered with the stored code right-justified to three
// places, so after "PH=42" the reply is "RH= 42".
QByteArray AnswerHostCode(int& hostCode, const QByteArray& line) {
    if (line.startsWith("PH=")) {
        hostCode = line.mid(3).trimmed().toInt();
        return "OK\r\n";
    }
    return "RH=" + QByteArray::number(hostCode).rightJustified(3, ' ') + "\r\n";
}

void RunCycles(benchmark::State& state, TTamoServiceProtokoll& engine) {
    bool done = false;
    bool failed = false;
    // The callbacks set these locals. done is reset for each cycle, while a single failure ends
    // the run.
    engine.OnRequestDone = [&](QObject*) { done = true; };
    engine.OnRequestFailed = [&](QObject*) { failed = true; };
    QEventLoop loop;
    int value = 0;
    for (auto _ : state) {
        done = false;
        engine.WriteHostCode(value);
        // Values cycle from 0 to 999, so each one fits the three places of the answer.
        value = (value + 1) % 1000;
        while (!done && !failed) loop.processEvents(QEventLoop::WaitForMoreEvents);
        if (failed) {
            state.SkipWithError("verified write failed");
            break;
        }
    }
    state.counters["cycles/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_VerifiedWriteInMemory(benchmark::State& state) {
    TScriptedPort port;
    int hostCode = 0;
    // The same responder as the pseudo-terminal case, so the two benchmarks differ only in the
    // transport.
    port.Responder = [&](const QByteArray& line) { return AnswerHostCode(hostCode, line); };
    TTamoServiceProtokoll engine;
    engine.SetPort(&port);
    RunCycles(state, engine);
}
BENCHMARK(BM_VerifiedWriteInMemory)->UseRealTime();

void BM_VerifiedWritePty(benchmark::State& state) {
    TPtyPeer peer;
    int hostCode = 0;
    peer.Responder = [&](const QByteArray& line) { return AnswerHostCode(hostCode, line); };
    QSerialPort serial(peer.SlavePath());
    // The slave side is set to 9600 baud before it is opened; the peer answers on the other side
    // of the pseudo-terminal.
    serial.setBaudRate(QSerialPort::Baud9600);
    if (!serial.open(QIODevice::ReadWrite)) {
        state.SkipWithError("cannot open pseudo-terminal");
        return;
    }
    TIODevicePort port(&serial);
    TTamoServiceProtokoll engine;
    engine.SetPort(&port);
    RunCycles(state, engine);
}
BENCHMARK(BM_VerifiedWritePty)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
