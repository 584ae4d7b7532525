#pragma once

class TLogFile;

// A program that dies by a fatal signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) first writes an
// exception entry with the stack of the fault to the log; then the signal takes its course as before
// (the handler that was installed before runs, or the program ends as the signal's default says).
// Only where the platform has POSIX signals; elsewhere installing does nothing.
namespace CrashHandler {

// Writing the entry may itself hang (the fault may have left a lock taken): after this many seconds
// the program ends anyway.
constexpr unsigned kReportSeconds = 10;
// The stack the handler runs on, so that even a stack overflow can be reported; only set up when the
// thread has none yet (a sanitizer brings its own).
constexpr unsigned long kAlternateStackSize = 512UL * 1024UL;

// `log` must stay alive until Uninstall.
void Install(TLogFile* log);
void Uninstall();
bool Installed();

}  // namespace CrashHandler
