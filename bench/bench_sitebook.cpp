// The site book of a large team: reading and writing its shared file, searching it, and the store
// written after a connect. A book of a few thousand sites should stay well within what a click allows.
#include <benchmark/benchmark.h>

#include <QSettings>
#include <QTemporaryDir>

#include "unitSiteBook.h"

namespace {

// A team's book of `count` sites of every kind, with notes that need quoting.
struct TTeamBook {
    QTemporaryDir dir;
    QSettings store{dir.filePath("book.ini"), QSettings::IniFormat};
    TSiteBook book{&store};

    explicit TTeamBook(int count) {
        QList<TSiteEntry> entries;
        for (int i = 0; i < count; ++i) {
            TSiteEntry entry;
            entry.Name = QString("Tankstelle %1, Halle \"%2\"").arg(i).arg(i % 7);
            entry.Link.Kind = static_cast<TLink::TKind>(i % 3);
            entry.Link.ComPort = QString("/dev/ttyUSB%1").arg(i % 8);
            entry.Link.Host = QString("10.%1.%2.%3").arg(i / 65536).arg(i / 256 % 256).arg(i % 256);
            entry.Link.Port = "4001";
            entry.Link.PhoneNo = QString("+49 30 %1").arg(1000000 + i);
            entry.SerialNo = QString::number(10000 + i);
            entry.Firmware = "4.26";
            entry.Notes = QString("Schlüssel beim Pächter,\nTor %1").arg(i % 5);
            entries.append(entry);
        }
        book.Merge(entries);
    }
};

void SitesCounter(benchmark::State& state, int sites) {
    state.counters["sites/s"] =
        benchmark::Counter(double(state.iterations()) * sites, benchmark::Counter::kIsRate);
}

void BM_ReadTeamFile(benchmark::State& state) {
    const int sites = int(state.range(0));
    TTeamBook team(sites);
    const QByteArray file = team.book.Export(TSiteBook::TFileFormat::Csv);
    for (auto _ : state) {
        const TSiteImport read = TSiteBook::Parse(file);
        benchmark::DoNotOptimize(read.Entries.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * file.size());
    SitesCounter(state, sites);
}
BENCHMARK(BM_ReadTeamFile)->Arg(100)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_WriteTeamFile(benchmark::State& state) {
    const int sites = int(state.range(0));
    TTeamBook team(sites);
    for (auto _ : state) benchmark::DoNotOptimize(team.book.Export(TSiteBook::TFileFormat::Csv).size());
    SitesCounter(state, sites);
}
BENCHMARK(BM_WriteTeamFile)->Arg(100)->Arg(5000)->Unit(benchmark::kMillisecond);

// Every key typed into the search field lists the book again.
void BM_Search(benchmark::State& state) {
    const int sites = int(state.range(0));
    TTeamBook team(sites);
    for (auto _ : state) benchmark::DoNotOptimize(team.book.Search("pächter,\ntor 3").size());
    SitesCounter(state, sites);
}
BENCHMARK(BM_Search)->Arg(100)->Arg(5000)->Unit(benchmark::kMillisecond);

// What a connect adds before the main window opens: the site found and the book stored.
void BM_RecordConnect(benchmark::State& state) {
    const int sites = int(state.range(0));
    TTeamBook team(sites);
    const TLinkSettings link = team.book.Entries()[sites / 2].Link;
    QDateTime when = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        when = when.addSecs(1);
        benchmark::DoNotOptimize(team.book.RecordConnect(link, "12345", 4.26, when).Site.size());
    }
}
BENCHMARK(BM_RecordConnect)->Arg(100)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
