/*
 * Runs the tool from arguments to exit code. It parses the call and answers help and version at
 * once, then builds the command, checks its link and resolves a site link. Only then does it run a
 * TCliSession on a local event loop until Finished hands over the exit code. On systems other than
 * Windows, a socket pair carries SIGINT and SIGTERM from the signal handler into that loop, where
 * they ask the session to stop. On Windows the signal watch does nothing.
 */
#include "CliTool.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <csignal>

#ifndef Q_OS_WIN
#include <sys/socket.h>
#include <unistd.h>
#endif

#include "CliCommand.h"
#include "CliOptions.h"
#include "CliOutput.h"
#include "CliSession.h"
#include "CliTexts.h"

namespace {

#ifndef Q_OS_WIN
// The self-pipe: a signal handler may only write a byte; the event loop reads it.
int g_signalFds[2] = {-1, -1};

// Only write(2) is used because it may be called inside a signal handler. A failed write is
// ignored, and the byte's value carries no meaning.
void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalFds[0], &byte, 1);
}

class TSignalWatch {
public:
    // If the socket pair cannot be made, no handler is installed and the notifier stays null, so
    // the signals keep their earlier actions.
    explicit TSignalWatch(std::function<void()> onSignal) {
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalFds) != 0)
            return;
        m_notifier = std::make_unique<QSocketNotifier>(g_signalFds[1], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated,
                         [this, onSignal = std::move(onSignal)] {
                             char byte = 0;
                             [[maybe_unused]] const auto read = ::read(g_signalFds[1], &byte, 1);
                             // The first interrupt ends the command properly; a second one is the user's
                             // "now".
                             sigaction(SIGINT, &m_oldInt, nullptr);
                             // After both actions are restored, onSignal runs once per watch, and
                             // a further signal goes to the earlier handler.
                             sigaction(SIGTERM, &m_oldTerm, nullptr);
                             onSignal();
                         });
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        // SA_RESTART lets system calls cut off by the signal resume instead of failing with EINTR.
        action.sa_flags = SA_RESTART;
        sigaction(SIGINT, &action, &m_oldInt);
        sigaction(SIGTERM, &action, &m_oldTerm);
    }
    // Restores the earlier actions before closing the pair, so the handler is no longer installed
    // when its descriptor goes away.
    ~TSignalWatch() {
        if (!m_notifier)
            return;
        sigaction(SIGINT, &m_oldInt, nullptr);
        sigaction(SIGTERM, &m_oldTerm, nullptr);
        m_notifier.reset();
        ::close(g_signalFds[0]);
        ::close(g_signalFds[1]);
        g_signalFds[0] = g_signalFds[1] = -1;
    }
    TSignalWatch(const TSignalWatch&) = delete;
    TSignalWatch& operator=(const TSignalWatch&) = delete;

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct sigaction m_oldInt {};
    struct sigaction m_oldTerm {};
};
#else
class TSignalWatch {
public:
    explicit TSignalWatch(std::function<void()>) {}
};
#endif

}  // namespace

int RunCli(const QString& programName, const QStringList& arguments) {
    CliTexts::ApplyEnvironmentLanguage();
    TCliOutput output;
    TCliInvocation call;
    QString error;
    if (!ParseCliArguments(arguments, call, error)) {
        output.Message(error);
        return CliExit::Usage;
    }
    if (call.Help) {
        output.Line(CliHelpText(programName, call.Command));
        return CliExit::Done;
    }
    if (call.Version) {
        output.Line(programName + QLatin1Char(' ') + QCoreApplication::applicationVersion());
        return CliExit::Done;
    }
    output.Json = call.Json;
    std::unique_ptr<TCliCommand> command = call.Command->Make(call, output, error);
    if (!command) {
        output.Message(error);
        return CliExit::Usage;
    }
    if (command->NeedsLink() && call.Link.Kind == TCliLinkOptions::TKind::None) {
        output.Message(CliTexts::Text("ErrNoLink") + QLatin1Char('\n') + CliTexts::Text("SeeHelp"));
        return CliExit::Usage;
    }
    if (command->NeedsLink() && call.Link.Kind == TCliLinkOptions::TKind::Site &&
        !ResolveCliSite(call.Link, error)) {
        output.Message(error);
        return CliExit::Usage;
    }
    // A command that is not confirmed ends with Failed before any link is opened.
    if (!command->Confirmed())
        return CliExit::Failed;

    TCliSession session(output);
    // Stays Failed unless Finished arrives before the loop quits.
    int exitCode = CliExit::Failed;
    QEventLoop loop;
    QObject::connect(&session, &TCliSession::Finished, &loop, [&](int code) {
        exitCode = code;
        loop.quit();
    });
    // The watch lives only while the session runs. Its destructor restores the earlier signal
    // actions when RunCli returns.
    TSignalWatch interrupts([&session] { session.RequestStop(); });
    session.Run(call.Link, command.get());
    loop.exec();
    return exitCode;
}
