// Configuration files: building and writing, and reading and checking, the largest document (16
// level probe terminals with 2200 points each and every I/O record); the legacy import of a file of
// that size; the comparison of that document with a copy; a whole save against the simulated unit on
// a pseudo-terminal paced at 9600 baud, compared with the time the wire itself needs for the bytes
// exchanged; the load of that file into the same unit on the same link, compared in the same way; and
// the dry run of that file, the load against a simulated unit that answers at once.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTimer>

#include "IODevicePort.h"
#include "SimLinkServer.h"
#include "SimPresets.h"
#include "unitImportTmcFile.h"
#include "unitXMLConfigDryRun.h"
#include "unitXMLConfigCompare.h"
#include "unitXMLConfigLoad.h"
#include "unitXMLConfigSave.h"
#include "unitXMLTools.h"
#include "unitXMLValidateSetup.h"

namespace {

// Sixteen terminals, each with a table of 2200 points after its zero row, so BuildLargest writes
// 2201 ROW leaves per terminal, 35216 in all.
constexpr int kTerminals = 16;
constexpr int kRows = 2200;
// Ten minutes: the longest any RunUntil or dry run here waits before giving up.
constexpr int kSaveWaitMs = 600000;

using XmlTools::AppendLeaf;

// The largest document a save writes: every terminal with a large table full to its limit.
void BuildLargest(pugi::xml_document& doc) {
    XmlTools::StartDocument(doc);
    pugi::xml_node root = doc.append_child(XmlTools::kRoot);
    pugi::xml_node program = root.append_child("PROGRAM");
    AppendLeaf(program, "NAME", "TAMO-Setup");
    AppendLeaf(program, "VERSION", "4.26.0.255");
    AppendLeaf(root.append_child("CONTROL_UNIT"), "HOSTCODE", "12");
    AppendLeaf(root.append_child("DATE_TIME"), "DAYLIGHT_SAVING", "True");
    // Terminals are numbered from 1 to kTerminals and all get the same probe, product and table;
    // only PROBE_TERMINAL_NO tells them apart.
    for (int t = 1; t <= kTerminals; ++t) {
        pugi::xml_node stick = root.append_child("TAMO_STICK");
        AppendLeaf(stick, "PROBE_TERMINAL_NO", XmlTools::FormatInteger(t));
        pugi::xml_node probe = stick.append_child("PROBE");
        AppendLeaf(probe, "SERIALNO", "4711");
        AppendLeaf(probe, "OFFSET", "0");
        pugi::xml_node product = stick.append_child("PRODUCT");
        AppendLeaf(product, "QUALITY_CODE", "3");
        AppendLeaf(product, "NAME", QString::fromUtf8("Heiz\xC3\xB6l"));
        AppendLeaf(product, "PRODUCT_CODE", "3");
        pugi::xml_node table = stick.append_child("TANKTABLE");
        AppendLeaf(table, "TKTAB_TYPE", "2");
        AppendLeaf(table, "VOL_UNITS", "Liter");
        // The table opens with a zero row, and each further row grows level by 10 and volume by
        // 37: row 5 gives level 50 and volume 185, and the last row gives level 22000 and volume
        // 81400.
        AppendLeaf(table, "ROW", "   0;        0");
        for (int row = 1; row <= kRows; ++row)
            AppendLeaf(table, "ROW", XmlTools::FormatRow(row * 10, row * 37, XmlTools::kRowLevelWidth));
        AppendLeaf(stick, "REF_TEMPERATURE", XmlTools::FormatFixed(15.0, 1));
        AppendLeaf(stick, "PERM_FILLING_RATE", XmlTools::FormatFixed(95.0, 1));
    }
}

void BM_BuildAndWrite(benchmark::State& state) {
    // The counter reports the size of the last document written; every iteration builds the same
    // one.
    qsizetype bytes = 0;
    for (auto _ : state) {
        // A fresh document each time, so building the tree is timed along with writing it.
        pugi::xml_document doc;
        BuildLargest(doc);
        bytes = XmlTools::SaveToBytes(doc).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_BuildAndWrite)->Unit(benchmark::kMillisecond);

void BM_ReadAndCheck(benchmark::State& state) {
    // Built and serialized once, outside the loop, so only parsing and validation are timed.
    pugi::xml_document built;
    BuildLargest(built);
    const QByteArray bytes = XmlTools::SaveToBytes(built);
    for (auto _ : state) {
        pugi::xml_document doc;
        // Any refusal by the parser ends the benchmark rather than timing validation of a document
        // that was not read.
        if (XmlTools::ParseBytes(bytes, doc) != XmlTools::TRefusal::None) {
            state.SkipWithError("the document was refused");
            return;
        }
        // The result of the check is not looked at; only the time it takes counts.
        ValidateSetup(doc, 4.26);
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_ReadAndCheck)->Unit(benchmark::kMillisecond);

// The comparison of the largest document with a copy in which every table differs in its last row.
void BM_CompareLargest(benchmark::State& state) {
    pugi::xml_document unit;
    BuildLargest(unit);
    pugi::xml_document file;
    // file starts as a copy of unit; the loop below then raises the volume in each terminal's last
    // table row by one, from 81400 to 81401, and keeps level 22000.
    file.reset(unit);
    for (pugi::xml_node stick = file.document_element().child("TAMO_STICK"); stick;
         stick = stick.next_sibling("TAMO_STICK"))
        XmlTools::SetText(stick.child("TANKTABLE").last_child(),
                          XmlTools::FormatRow(kRows * 10, kRows * 37 + 1, XmlTools::kRowLevelWidth));
    size_t differing = 0;
    for (auto _ : state) {
        const TConfigComparison comparison = CompareConfigurations(unit, file, 4.26);
        differing = comparison.DifferingSections().size();
        benchmark::DoNotOptimize(differing);
    }
    // The 16 tables should be the only differing sections; any other count means the comparison
    // did not see the documents as they were built here.
    if (differing != size_t(kTerminals))
        state.SkipWithError("every table should differ, and nothing else");
}
BENCHMARK(BM_CompareLargest)->Unit(benchmark::kMillisecond);

void BM_ImportLegacy(benchmark::State& state) {
    // The legacy text: a host code line, then for each terminal a point count, and for each point
    // a level line and a volume line, each ended with CR LF.
    QByteArray text = "RH=12\r\n";
    for (int t = 1; t <= kTerminals; ++t) {
        // The terminal number is right-justified to two places: terminal 3 gives "RT 3", so its
        // count line reads "RT 3P=2200".
        const QByteArray part = "RT" + QByteArray::number(t).rightJustified(2, ' ');
        text += part + "P=" + QByteArray::number(kRows) + "\r\n";
        for (int p = 1; p <= kRows; ++p) {
            const QByteArray point = QByteArray::number(p).rightJustified(3, ' ');
            // For terminal 3 and point 7 the two lines are "RT 3L  7=" with level 70 padded to six
            // characters, and "RT 3V  7=" with volume 259 padded to nine.
            text += part + "L" + point + "=" + QByteArray::number(p * 10).rightJustified(6, ' ') + "\r\n";
            text += part + "V" + point + "=" + QByteArray::number(p * 37).rightJustified(9, ' ') + "\r\n";
        }
    }
    for (auto _ : state) {
        pugi::xml_document doc;
        ImportTmcBytes(text, doc);
        // Reading the root uses the import's result, so the optimizer cannot drop the work.
        benchmark::DoNotOptimize(doc.document_element());
    }
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_ImportLegacy)->Unit(benchmark::kMillisecond);

// A save host that shows nothing. It records how the save ended and the last failure text, and it
// answers every timeout question with no.
struct TQuietHost : TXMLConfigSaveHost {
    // Empty while the save runs. SaveEnded sets it to whether the file was written, so a wait that
    // ran out (still empty) can be told from a failed save (false).
    std::optional<bool> Ended;
    QString Failure;
    void SaveStepped(int) override {}
    void SaveRestarted() override {}
    void SaveStatus(const QString&) override {}
    bool AskRetryAfterTimeOut(const QString& text) override {
        Failure = text;
        // No retry is ever accepted: false is returned for every timeout, and its text is kept for
        // the error message.
        return false;
    }
    void ShowSaveFailure(const QString& text) override { Failure = text; }
    void SaveEnded(bool written) override { Ended = written; }
};

// Runs the event loop until `done` holds, at most `timeOutMs`.
bool RunUntil(const std::function<bool()>& done, int timeOutMs) {
    QEventLoop loop;
    QTimer poll;
    // Polls done every millisecond, since nothing else tells the loop that the condition changed.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(1);
    // Bounds the wait: if done never holds, the loop quits after timeOutMs and the final check
    // returns false.
    QTimer::singleShot(timeOutMs, &loop, &QEventLoop::quit);
    // A condition that already holds skips the loop entirely.
    if (!done())
        loop.exec();
    // Checked once more so the caller learns whether the condition or the time limit ended the
    // loop.
    return done();
}

// Bytes of every line that crossed the link, both ways, with their CR LF.
qint64 WireBytes(const QString& logPath) {
    QFile log(logPath);
    // Returning -1 tells an unreadable log apart from an empty one, which gives 0.
    if (!log.open(QIODevice::ReadOnly))
        return -1;
    qint64 bytes = 0;
    while (!log.atEnd()) {
        // Each line of the log is one JSON object; entries without a "line" field add nothing.
        const QJsonObject entry = QJsonDocument::fromJson(log.readLine()).object();
        if (entry.contains(QStringLiteral("line")))
            bytes += entry.value(QStringLiteral("line")).toString().toLatin1().size() + 2;
    }
    return bytes;
}

// A whole save of the demonstration unit, the unit answering at once: what remains is the wire and
// the program.
void RunSave(benchmark::State& state, double firmware, int baud) {
    QTemporaryDir dir;
    TSimServerSettings settings;
    settings.Baud = baud;
    settings.LogPath = dir.filePath("link.jsonl");
    TSimLinkServer server(new TPtySimListener, settings);
    server.Unit().SetSoftwareVersion(firmware);
    bool presetDone = false;
    // The preset reports its end through the callback. The wait below keeps the server from
    // starting before the demo values are all in place.
    SimPresets::Apply(server.Unit(), SimPresets::kDemo, [&] { presetDone = true; });
    RunUntil([&] { return presetDone; }, kSaveWaitMs);
    // Reaction time is set to zero only after the preset, so the unit answers at once and the
    // timing holds only the wire and the program.
    server.LineServer().SetReactionMs(0);
    QString error;
    if (!server.Start(error)) {
        state.SkipWithError("cannot open a pseudo-terminal");
        return;
    }
    // The program side opens the slave path the server reports, as it would open a real serial
    // port.
    QSerialPort serial(server.Address());
    if (!serial.open(QIODevice::ReadWrite)) {
        state.SkipWithError("cannot open the pseudo-terminal's slave side");
        return;
    }
    TIODevicePort port(&serial);
    TTamoServiceProtokoll engine;
    engine.SetPort(&port);

    double totalS = 0.0;
    qint64 bytes = 0;
    for (auto _ : state) {
        // Emptying the log keeps each byte count to that iteration's save alone.
        QFile::resize(settings.LogPath, 0);
        TQuietHost host;
        // A new host and machine for each iteration, so no state from an earlier save carries
        // over.
        TXMLConfigSaveMachine machine(host);
        QElapsedTimer clock;
        clock.start();
        machine.Start(dir.filePath("unit.xtm"), &engine, firmware);
        RunUntil([&] { return host.Ended.has_value(); }, kSaveWaitMs);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        // A save still running when the wait ran out and a save that ended unwritten both differ
        // from true, and both skip.
        if (host.Ended != std::optional<bool>(true)) {
            state.SkipWithError(qPrintable("the save failed: " + host.Failure));
            return;
        }
        state.SetIterationTime(seconds);
        totalS += seconds;
        // Only the last iteration's count is kept; with Iterations(1) that is the one save.
        bytes = WireBytes(settings.LogPath);
    }
    state.counters["bytes"] = double(bytes);
    // Without a positive baud there is no wire time, and the division below would be by zero.
    if (baud > 0) {
        // Ten bits on the wire per byte: 96000 bytes at 9600 baud take 100 s, so a save that took
        // 150 s in one iteration gives a ratio of 1.5.
        const double boundS = double(bytes) * 10.0 / baud;
        state.counters["wire_bound_s"] = boundS;
        state.counters["ratio"] = totalS / (boundS * double(state.iterations()));
    }
}

void BM_Save310At9600(benchmark::State& state) {
    RunSave(state, 3.10, 9600);
}
// One iteration, timed by hand, so the setup of the server and the preset is not counted.
BENCHMARK(BM_Save310At9600)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Save426At9600(benchmark::State& state) {
    RunSave(state, 4.26, 9600);
}
BENCHMARK(BM_Save426At9600)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// A load host that shows nothing. It collects every message and timeout text and records whether
// the load completed.
struct TQuietLoadHost : TXMLConfigLoadHost {
    std::optional<bool> Ended;
    QStringList Messages;
    void LoadStepped() override {}
    void LoadRestarted() override {}
    void LoadStatus(const QString&) override {}
    void ShowLoadMessage(const QString& text) override { Messages << text; }
    bool AskRetryAfterTimeOut(const QString& text) override {
        Messages << text;
        return false;
    }
    void WaitForReset() override {}
    // The second argument is dropped; only completion is kept.
    void LoadEnded(bool completed, const QString&) override { Ended = completed; }
};

// The demonstration unit's configuration saved, then loaded into the same unit again and again; the
// unit answers at once, so what remains is the wire and the program.
void RunLoad(benchmark::State& state, double firmware, int baud) {
    QTemporaryDir dir;
    TSimServerSettings settings;
    settings.Baud = baud;
    settings.LogPath = dir.filePath("link.jsonl");
    TSimLinkServer server(new TPtySimListener, settings);
    server.Unit().SetSoftwareVersion(firmware);
    bool presetDone = false;
    SimPresets::Apply(server.Unit(), SimPresets::kDemo, [&] { presetDone = true; });
    RunUntil([&] { return presetDone; }, kSaveWaitMs);
    server.LineServer().SetReactionMs(0);
    QString error;
    if (!server.Start(error)) {
        state.SkipWithError("cannot open a pseudo-terminal");
        return;
    }
    QSerialPort serial(server.Address());
    if (!serial.open(QIODevice::ReadWrite)) {
        state.SkipWithError("cannot open the pseudo-terminal's slave side");
        return;
    }
    TIODevicePort port(&serial);
    TTamoServiceProtokoll engine;
    engine.SetPort(&port);

    // The file to load comes from a save of the same unit first. The block ends the save's host
    // and machine before any load starts.
    const QString fileName = dir.filePath("unit.xtm");
    {
        TQuietHost host;
        TXMLConfigSaveMachine machine(host);
        machine.Start(fileName, &engine, firmware);
        RunUntil([&] { return host.Ended.has_value(); }, kSaveWaitMs);
        if (host.Ended != std::optional<bool>(true)) {
            state.SkipWithError(qPrintable("the save failed: " + host.Failure));
            return;
        }
    }

    double totalS = 0.0;
    qint64 bytes = 0;
    int written = 0;
    for (auto _ : state) {
        QFile::resize(settings.LogPath, 0);
        pugi::xml_document doc;
        // The document is opened fresh for each iteration because Start takes it by move.
        TXMLConfigLoadMachine::OpenDocument(fileName, firmware, doc);
        TQuietLoadHost host;
        TXMLConfigLoadMachine machine(host);
        QElapsedTimer clock;
        clock.start();
        machine.Start(std::move(doc), &engine, firmware);
        RunUntil([&] { return host.Ended.has_value(); }, kSaveWaitMs);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        // A load that completed but showed any message also counts as failed.
        if (host.Ended != std::optional<bool>(true) || !host.Messages.isEmpty()) {
            state.SkipWithError(qPrintable("the load failed: " + host.Messages.join(" / ")));
            return;
        }
        state.SetIterationTime(seconds);
        totalS += seconds;
        bytes = WireBytes(settings.LogPath);
        // The count of values written, taken from the summary of this iteration's load.
        written = machine.Summary().Written;
    }
    state.counters["bytes"] = double(bytes);
    state.counters["written"] = double(written);
    if (baud > 0) {
        const double boundS = double(bytes) * 10.0 / baud;
        state.counters["wire_bound_s"] = boundS;
        state.counters["ratio"] = totalS / (boundS * double(state.iterations()));
    }
}

void BM_Load426At9600(benchmark::State& state) {
    RunLoad(state, 4.26, 9600);
}
BENCHMARK(BM_Load426At9600)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Load310At9600(benchmark::State& state) {
    RunLoad(state, 3.10, 9600);
}
BENCHMARK(BM_Load310At9600)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DryRunLargest(benchmark::State& state) {
    pugi::xml_document doc;
    BuildLargest(doc);
    int written = 0;
    for (auto _ : state) {
        TXMLConfigDryRun dryRun;
        QEventLoop loop;
        // Finished ends the loop. The single shot also ends it after kSaveWaitMs.
        QObject::connect(&dryRun, &TXMLConfigDryRun::Finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(kSaveWaitMs, &loop, &QEventLoop::quit);
        dryRun.Start(doc, 4.26);
        loop.exec();
        // A dry run still running after the loop was stopped by the time limit; one that ended
        // without completing skips as well.
        if (dryRun.IsRunning() || !dryRun.Result().Completed) {
            state.SkipWithError("the dry run did not end");
            return;
        }
        written = dryRun.Result().Written;
    }
    state.counters["written"] = double(written);
}
BENCHMARK(BM_DryRunLargest)->Unit(benchmark::kMillisecond);

}  // namespace

// The application object comes first: the event loops, timers and serial ports the benchmarks use
// need it.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
