// tamo-setup-cli saving the demonstration unit of a tamo-setup-sim paced at 9600 baud, and loading
// that configuration into a unit as it comes from the factory, both as the programs a script runs,
// compared with the time the wire itself needs for the bytes exchanged, and with that time plus the
// time the unit took to react to each request (its log tells both).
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

// A tamo-setup-sim on a pseudo-terminal paced at kBaud, logging every line; its address, or empty.
QString StartSim(QProcess& sim, const QProcessEnvironment& environment, const QStringList& more,
                 const QString& logPath) {
    sim.setProcessEnvironment(environment);
    sim.start(QStringLiteral(TAMO_SIM_EXECUTABLE),
              QStringList{"--pty", "--baud", QString::number(kBaud), "--firmware", "4.26", "--log", logPath} +
                  more);
    if (!sim.waitForStarted() || !sim.waitForReadyRead(30000))
        return {};
    return QString::fromLocal8Bit(sim.readLine()).trimmed();
}

QProcessEnvironment Environment(const QTemporaryDir& dir) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath("config"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    return environment;
}

// Runs the tool to its end; the seconds it took, or a negative number when it failed.
double RunCli(const QProcessEnvironment& environment, const QStringList& arguments, QString& error) {
    QProcess cli;
    cli.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    cli.start(QStringLiteral(TAMO_CLI_EXECUTABLE), arguments);
    if (!cli.waitForFinished(kRunMs) || cli.exitStatus() != QProcess::NormalExit || cli.exitCode() != 0) {
        error = QString::fromLocal8Bit(cli.readAllStandardError());
        return -1.0;
    }
    return double(clock.nsecsElapsed()) / 1e9;
}

void SetCounters(benchmark::State& state, const TWire& wire, double totalS) {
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

void BM_CliSave426At9600(benchmark::State& state) {
    QTemporaryDir dir;
    const QString logPath = dir.filePath("link.jsonl");
    const QProcessEnvironment environment = Environment(dir);
    QProcess sim;
    const QString address = StartSim(sim, environment, {"--preset", "demo"}, logPath);
    if (address.isEmpty()) {
        state.SkipWithError("tamo-setup-sim did not start");
        return;
    }
    double totalS = 0.0;
    TWire wire;
    for (auto _ : state) {
        QFile::resize(logPath, 0);
        QString error;
        const double seconds =
            RunCli(environment, {"--serial", address, "save", dir.filePath("unit.xtm")}, error);
        if (seconds < 0) {
            state.SkipWithError(qPrintable("the save failed: " + error));
            return;
        }
        state.SetIterationTime(seconds);
        totalS += seconds;
        wire = WireOf(logPath);
    }
    sim.kill();
    sim.waitForFinished();
    SetCounters(state, wire, totalS);
}
BENCHMARK(BM_CliSave426At9600)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The demonstration unit's configuration, saved beforehand over a link without pacing, loaded into a
// plain unit.
void BM_CliLoad426At9600(benchmark::State& state) {
    QTemporaryDir dir;
    const QProcessEnvironment environment = Environment(dir);
    const QString file = dir.filePath("demo.xtm");
    {
        QProcess demo;
        demo.setProcessEnvironment(environment);
        demo.start(QStringLiteral(TAMO_SIM_EXECUTABLE), {"--pty", "--firmware", "4.26", "--preset", "demo"});
        if (!demo.waitForStarted() || !demo.waitForReadyRead(30000)) {
            state.SkipWithError("tamo-setup-sim did not start");
            return;
        }
        QString error;
        const QString address = QString::fromLocal8Bit(demo.readLine()).trimmed();
        if (RunCli(environment, {"--serial", address, "save", file}, error) < 0) {
            state.SkipWithError(qPrintable("the save failed: " + error));
            return;
        }
        demo.kill();
        demo.waitForFinished();
    }
    const QString logPath = dir.filePath("link.jsonl");
    double totalS = 0.0;
    TWire wire;
    for (auto _ : state) {
        // A fresh unit each time: a second load into the same one would write the same values.
        QFile::remove(logPath);
        QProcess sim;
        const QString address = StartSim(sim, environment, {}, logPath);
        if (address.isEmpty()) {
            state.SkipWithError("tamo-setup-sim did not start");
            return;
        }
        QString error;
        const double seconds = RunCli(environment, {"--serial", address, "load", file, "--yes"}, error);
        if (seconds < 0) {
            state.SkipWithError(qPrintable("the load failed: " + error));
            return;
        }
        state.SetIterationTime(seconds);
        totalS += seconds;
        wire = WireOf(logPath);
        sim.kill();
        sim.waitForFinished();
    }
    SetCounters(state, wire, totalS);
}
BENCHMARK(BM_CliLoad426At9600)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
