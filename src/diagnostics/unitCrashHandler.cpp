/*
 * Installs one handler for SIGSEGV, SIGABRT, SIGBUS, SIGFPE and SIGILL. It writes a description of
 * the fault and its stack to the log, then restores the earlier handlers so the signal takes its
 * course. The log pointer is atomic and a later Install replaces it, but handlers and the
 * alternate stack are set up only the first time. Uninstall reverses this. Without POSIX signals,
 * every function does nothing.
 */
#include "unitCrashHandler.h"

#include <array>
#include <atomic>
#include <cstdint>

#include "RawStack.h"
#include "unitExceptionDescription.h"
#include "unitLogFile.h"

#if __has_include(<signal.h>) && __has_include(<unistd.h>) && !defined(_WIN32)
#define TAMO_POSIX_SIGNALS 1
#include <signal.h>
#include <unistd.h>
#if __has_include(<ucontext.h>)
#include <ucontext.h>
#endif
#endif

namespace CrashHandler {

#ifdef TAMO_POSIX_SIGNALS
namespace {

constexpr std::array kSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

std::atomic<TLogFile*> g_log{nullptr};
// Indexed like kSignals: entry i holds the action that was in place for kSignals[i] before
// Install.
std::array<struct sigaction, kSignals.size()> g_previous{};
// Set by the first fault and never cleared, so any later fault skips logging and goes straight to
// the earlier handler.
std::atomic_flag g_reporting = ATOMIC_FLAG_INIT;
bool g_installed = false;
char* g_alternateStack = nullptr;

std::uintptr_t InterruptedInstruction(void* context) {
    // Reads the program counter from the saved machine context. Elsewhere it yields 0, which
    // DescribeSignal treats as unknown, keeping the whole stack.
    [[maybe_unused]] auto* machine = static_cast<ucontext_t*>(context);
#if defined(__linux__) && defined(__x86_64__)
    return std::uintptr_t(machine->uc_mcontext.gregs[REG_RIP]);
#elif defined(__linux__) && defined(__i386__)
    return std::uintptr_t(machine->uc_mcontext.gregs[REG_EIP]);
#elif defined(__linux__) && defined(__aarch64__)
    return std::uintptr_t(machine->uc_mcontext.pc);
#else
    return 0;
#endif
}

void RestorePrevious() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
}

void OnFatalSignal(int signal, siginfo_t* info, void* context) {
    // A fault while the first one is being written down: nothing more can be done.
    if (g_reporting.test_and_set()) {
        RestorePrevious();
        raise(signal);
        return;
    }
    // The handler does not catch SIGALRM, so its default action ends the process if writing takes
    // longer than kReportSeconds.
    alarm(kReportSeconds);
    const TRawStack stack = CaptureRawStack();
    if (TLogFile* log = g_log.load())
        log->AddFinal(
            TLogLevel::Except,
            ExceptionDescription::DescribeSignal(signal, stack, InterruptedInstruction(context)).LogText());
    RestorePrevious();
    // A fault comes again from the same instruction when the handler returns; a signal that was sent
    // (abort, kill) has to be sent again.
    if (info->si_code <= 0)
        raise(signal);
}

}  // namespace

void Install(TLogFile* log) {
    // The log is stored before the early return, so a repeated Install only swaps the log.
    g_log.store(log);
    if (g_installed)
        return;
    // Taken once now, so that the first stack taken in a handler does not have to load anything.
    (void)CaptureRawStack();
    stack_t current{};
    int flags = SA_SIGINFO;
    // An alternate stack is allocated only when the thread has none. An existing one is used only
    // if it holds at least kAlternateStackSize bytes, and SA_ONSTACK is set only when a stack is
    // in place.
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        g_alternateStack = new char[kAlternateStackSize];
        stack_t alternate{};
        alternate.ss_sp = g_alternateStack;
        alternate.ss_size = kAlternateStackSize;
        if (sigaltstack(&alternate, nullptr) == 0)
            flags |= SA_ONSTACK;
    } else if (current.ss_size >= kAlternateStackSize) {
        flags |= SA_ONSTACK;
    }
    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    // Every signal's earlier action is saved into g_previous so that RestorePrevious can put it
    // back.
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &g_previous[i]);
    g_installed = true;
}

void Uninstall() {
    if (!g_installed)
        return;
    RestorePrevious();
    g_installed = false;
    g_log.store(nullptr);
    // Only a stack this code allocated is switched off, and it is switched off before its memory
    // is freed.
    if (g_alternateStack) {
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        delete[] g_alternateStack;
        g_alternateStack = nullptr;
    }
}

bool Installed() {
    return g_installed;
}

#else

void Install(TLogFile*) {}
void Uninstall() {}
bool Installed() {
    return false;
}

#endif

}  // namespace CrashHandler
