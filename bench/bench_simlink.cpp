// tamo-setup-sim's paced line: a 2,000-byte exchange at 9600 baud on a pseudo-terminal, request and
// answer bytes each taking their 10 bit times, against the bound the wire itself sets
// (2,000 x 10 / 9600 s). The ratio counter is the measured time over that bound.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSerialPort>
#include <QTimer>

#include "SimLinkServer.h"
#include "TableCrc.h"

namespace {

constexpr int kExchangeBytes = 2000;
// 16 block reads of 9 rows: 22 bytes of request and 103 of answer each, 2,000 bytes in all.
constexpr int kReads = 16;
constexpr int kRowsPerRead = 9;
constexpr int kAnswerWaitMs = 10000;

QByteArray BlockRead(int firstRow) {
    const QByteArray head = "RT 1ZV=" + QByteArray::number(firstRow).rightJustified(4, ' ') + '=' +
                            QByteArray::number(kRowsPerRead).rightJustified(2, ' ') + '=';
    return head + QByteArray::number(TableCrc(head)).rightJustified(5, ' ') + "\r\n";
}

// One request line out, its answer line back; the number of bytes that crossed the line.
qsizetype Exchange(QSerialPort& port, const QByteArray& request) {
    port.write(request);
    port.flush();
    QByteArray answer;
    QEventLoop loop;
    QObject::connect(&port, &QSerialPort::readyRead, &loop, [&] {
        answer += port.readAll();
        if (answer.endsWith("\r\n"))
            loop.quit();
    });
    QTimer::singleShot(kAnswerWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    return answer.endsWith("\r\n") ? request.size() + answer.size() : -1;
}

void RunExchange(benchmark::State& state, int baud) {
    TSimServerSettings settings;
    settings.Baud = baud;
    TSimLinkServer server(new TPtySimListener, settings);
    // Only the line's own time counts: the unit answers at once.
    server.LineServer().SetReactionMs(0);
    server.Unit().SetSoftwareVersion(4.26);
    QString error;
    if (!server.Start(error)) {
        state.SkipWithError("cannot open a pseudo-terminal");
        return;
    }
    QSerialPort port(server.Address());
    if (!port.open(QIODevice::ReadWrite)) {
        state.SkipWithError("cannot open the pseudo-terminal's slave side");
        return;
    }
    qsizetype bytes = 0;
    double totalS = 0.0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        bytes = 0;
        for (int i = 0; i < kReads; ++i) {
            const qsizetype moved = Exchange(port, BlockRead(1 + i * kRowsPerRead));
            if (moved < 0) {
                state.SkipWithError("no answer");
                return;
            }
            bytes += moved;
        }
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        totalS += seconds;
        state.SetIterationTime(seconds);
    }
    if (bytes != kExchangeBytes) {
        state.SkipWithError("the exchange did not move 2,000 bytes");
        return;
    }
    state.counters["bytes"] = double(bytes);
    if (baud > 0) {
        const double boundS = double(bytes) * 10.0 / baud;
        state.counters["wire_bound_ms"] = boundS * 1000.0;
        // Measured over bound, averaged over the iterations: 1.05 would be 5 % slower than the wire.
        state.counters["ratio"] = totalS / (boundS * double(state.iterations()));
    }
}

void BM_PacedExchange9600(benchmark::State& state) {
    RunExchange(state, 9600);
}
BENCHMARK(BM_PacedExchange9600)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The same exchange unpaced: what the pseudo-terminal and the unit cost on their own.
void BM_UnpacedExchange(benchmark::State& state) {
    RunExchange(state, 0);
}
BENCHMARK(BM_UnpacedExchange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
