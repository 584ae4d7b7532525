// tamo-setup-cli saving the demonstration unit of a tamo-setup-sim paced at 9600 baud, both as the
// programs a script runs, compared with the time the wire itself needs for the bytes exchanged, and
// with that time plus the time the unit took to react to each request (its log tells both).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

constexpr int kBaud = 9600;
constexpr int kBitsPerByte = 10;
constexpr int kRunMs = 900000;

struct TWire {
    qint64 Bytes = 0;
    qint64 Requests = 0;
    // From a request's arrival to the end of its answer, less the answer's own wire time.
    double UnitS = 0.0;
    // From the end of an answer to the arrival of the next request, less that request's wire time.
    double ProgramS = 0.0;
};

double WireSeconds(qint64 bytes) {
    return double(bytes) * kBitsPerByte / kBaud;
}

// Bytes of every line that crossed the link, both ways, with their CR LF; the requests received; and
// who the time between the lines went to. The log stamps a line when its last byte has arrived or left.
TWire WireOf(const QString& logPath) {
    TWire wire;
    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly))
        return wire;
    QString lastDirection;
    double lastT = 0.0;
    while (!log.atEnd()) {
        const QJsonObject entry = QJsonDocument::fromJson(log.readLine()).object();
        if (!entry.contains(QStringLiteral("line")))
            continue;
        const qint64 bytes = entry.value(QStringLiteral("line")).toString().toLatin1().size() + 2;
        const QString direction = entry.value(QStringLiteral("dir")).toString();
        const double t = entry.value(QStringLiteral("t")).toDouble() / 1000.0;
        wire.Bytes += bytes;
        if (direction == QLatin1String("in"))
            ++wire.Requests;
        if (lastDirection == QLatin1String("in") && direction == QLatin1String("out"))
            wire.UnitS += t - lastT - WireSeconds(bytes);
        else if (lastDirection == QLatin1String("out") && direction == QLatin1String("in"))
            wire.ProgramS += t - lastT - WireSeconds(bytes);
        lastDirection = direction;
        lastT = t;
    }
    return wire;
}

void BM_CliSave426At9600(benchmark::State& state) {
    QTemporaryDir dir;
    const QString logPath = dir.filePath("link.jsonl");
    QProcess sim;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath("config"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    sim.setProcessEnvironment(environment);
    sim.start(QStringLiteral(TAMO_SIM_EXECUTABLE), {"--pty", "--baud", QString::number(kBaud), "--firmware",
                                                    "4.26", "--preset", "demo", "--log", logPath});
    if (!sim.waitForStarted() || !sim.waitForReadyRead(30000)) {
        state.SkipWithError("tamo-setup-sim did not start");
        return;
    }
    const QString address = QString::fromLocal8Bit(sim.readLine()).trimmed();

    double totalS = 0.0;
    TWire wire;
    for (auto _ : state) {
        QFile::resize(logPath, 0);
        QProcess cli;
        cli.setProcessEnvironment(environment);
        QElapsedTimer clock;
        clock.start();
        cli.start(QStringLiteral(TAMO_CLI_EXECUTABLE),
                  {"--serial", address, "save", dir.filePath("unit.xtm")});
        if (!cli.waitForFinished(kRunMs) || cli.exitCode() != 0) {
            state.SkipWithError(
                qPrintable("the save failed: " + QString::fromLocal8Bit(cli.readAllStandardError())));
            return;
        }
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        totalS += seconds;
        wire = WireOf(logPath);
    }
    sim.kill();
    sim.waitForFinished();
    const double iterations = double(state.iterations());
    const double boundS = WireSeconds(wire.Bytes);
    state.counters["bytes"] = double(wire.Bytes);
    state.counters["requests"] = double(wire.Requests);
    state.counters["wire_bound_s"] = boundS;
    // The simulated unit answers each request after TTamoServiceSimDevice::kAnswerDelayMs at the least.
    state.counters["unit_s"] = wire.UnitS;
    state.counters["program_side_s"] = wire.ProgramS;
    state.counters["ratio"] = totalS / (boundS * iterations);
    state.counters["ratio_wire_and_unit"] = totalS / ((boundS + wire.UnitS) * iterations);
}
BENCHMARK(BM_CliSave426At9600)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
