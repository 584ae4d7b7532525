// What the diagnostics cost the running program: taking the stack of every exception where it is
// made, seeing every throw, adding a line to a full log, and naming a stack for the report.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <stdexcept>

#include "TamoServiceprotoDefinitions.h"
#include "unitCallStack.h"
#include "unitExceptionDescription.h"
#include "unitLogFile.h"
#include "unitThrowSites.h"

namespace {

// A few frames between the catch and the throw, as between the event loop and a page's step.
__attribute__((noinline)) void ThrowOwn(int depth) {
    if (depth > 0)
        return ThrowOwn(depth - 1);
    throw EWriteBeforeAnswerException();
}

__attribute__((noinline)) void ThrowStandard(int depth) {
    if (depth > 0)
        return ThrowStandard(depth - 1);
    throw std::runtime_error("port gone");
}

constexpr int kDepth = 8;

void BM_ThrowOwnException(benchmark::State& state) {
    ThrowSites::SetRecording(state.range(0) != 0);
    for (auto _ : state) {
        try {
            ThrowOwn(kDepth);
        } catch (const Exception& error) {
            benchmark::DoNotOptimize(error.Origin().Count);
        }
    }
    ThrowSites::SetRecording(false);
}
BENCHMARK(BM_ThrowOwnException)->ArgName("recording")->Arg(0)->Arg(1);

void BM_ThrowStandardException(benchmark::State& state) {
    ThrowSites::SetRecording(state.range(0) != 0);
    for (auto _ : state) {
        try {
            ThrowStandard(kDepth);
        } catch (const std::exception& error) {
            benchmark::DoNotOptimize(error.what());
        }
    }
    ThrowSites::SetRecording(false);
}
BENCHMARK(BM_ThrowStandardException)->ArgName("recording")->Arg(0)->Arg(1);

void BM_CaptureRawStack(benchmark::State& state) {
    for (auto _ : state) {
        const TRawStack stack = CaptureRawStack();
        benchmark::DoNotOptimize(stack.Count);
    }
}
BENCHMARK(BM_CaptureRawStack);

// One line into a log that is full: the list drops its oldest line, and every 100th line the whole
// file (5000 lines) is replaced.
void BM_LogAddToFullLog(benchmark::State& state) {
    QTemporaryDir dir;
    TLogFile log(dir.filePath("bench.log"));
    log.Start(TProgramFacts::Current());
    for (int i = 0; i < TLogFile::kMaxLines; ++i)
        log.Add(TLogLevel::Info, QStringLiteral("filling line %1 of the log with a typical length").arg(i));
    int i = 0;
    for (auto _ : state)
        log.Add(TLogLevel::Info, QStringLiteral("request RH answered RH=%1 in 12 ms").arg(++i));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogAddToFullLog);

// What the report waits for: an exception described with the names of its stack.
void BM_DescribeException(benchmark::State& state) {
    ThrowSites::SetRecording(true);
    for (auto _ : state) {
        try {
            ThrowStandard(kDepth);
        } catch (const std::exception& error) {
            const TExceptionDescription description = ExceptionDescription::Describe(error, {});
            benchmark::DoNotOptimize(description.CallStack.size());
        }
    }
    ThrowSites::SetRecording(false);
}
BENCHMARK(BM_DescribeException)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
