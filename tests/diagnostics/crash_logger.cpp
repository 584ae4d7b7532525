// Starts a log with the crash handler, then dies the way the first argument says: "segv" writes through
// a null pointer, "abort" aborts. The log file is the second argument.
#include <QCoreApplication>
#include <cstdlib>
#include <cstring>

#include "unitCrashHandler.h"
#include "unitLogFile.h"

// The sanitizers would stop the program before the fault: this one is meant to arrive.
__attribute__((noinline, no_sanitize("address", "undefined"))) void WriteThroughNullPointer(int value) {
    volatile int* volatile target = nullptr;
    *target = value;
}

__attribute__((noinline)) void AbortTheProgram() {
    std::abort();
}

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    TLogFile log(QString::fromLocal8Bit(argv[2]));
    if (!log.Start(TProgramFacts::Current()))
        return 3;
    CrashHandler::Install(&log);
    log.Add(TLogLevel::Info, QStringLiteral("about to crash"));
    if (std::strcmp(argv[1], "segv") == 0)
        WriteThroughNullPointer(42);
    else if (std::strcmp(argv[1], "abort") == 0)
        AbortTheProgram();
    return 0;
}
