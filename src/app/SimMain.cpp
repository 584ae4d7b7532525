// tamo-setup-sim: the simulated control unit on a serial line, a pseudo-terminal or TCP, with faults
// on demand. Standard output carries only the address to give the program (one line, again after
// each new address); everything for people goes to standard error.
#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

#include "SimLinkServer.h"
#include "SimOptions.h"
#include "SimPresets.h"
#include "SimTexts.h"
#include "TamoSetupVersion.h"

namespace {

// Exit code for arguments that cannot be parsed; the failure code below is for a listener or a
// start that fails once the event loop runs.
constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;

// The stream is flushed after every line, so a script reading standard output through a pipe gets
// the address as soon as it is printed rather than when the buffer fills.
void PrintTo(FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// Looks up the notice text by key and fills its placeholders in order. A default argument is a
// null QString and is skipped, so a notice with one placeholder takes only `a`. An empty but
// non-null string still fills a placeholder.
void Tell(const char* key, const QString& a = {}, const QString& b = {}) {
    QString text = SimTexts::Text(QString::fromLatin1(key));
    if (!a.isNull())
        text = text.arg(a);
    if (!b.isNull())
        text = text.arg(b);
    PrintTo(stderr, text);
}

// Request lines may hold a TAB (the protocol override); show it so that the notice stays one line.
QString Printable(const QByteArray& line) {
    return QString::fromLatin1(line).replace(QLatin1Char('\t'), QStringLiteral("\\t"));
}

// Each fault kind gets its own notice naming the request. Error also shows the answer built for
// the configured error code, and Delay shows the delay in milliseconds, both taken from the fault
// settings copied at connect time.
void TellFault(TLinkFault fault, const QByteArray& line, const TLinkFaults& faults) {
    const QString request = Printable(line);
    switch (fault) {
        case TLinkFault::Silent:
            return Tell("FaultSilent", request);
        case TLinkFault::Drop:
            return Tell("FaultDrop", request);
        case TLinkFault::Garble:
            return Tell("FaultGarble", request);
        case TLinkFault::Error:
            return Tell("FaultError", request,
                        QString::fromLatin1(TFaultPlan::ErrorAnswer(faults.ErrorCode)));
        case TLinkFault::Delay:
            return Tell("FaultDelay", request, QString::number(faults.AnswerDelayMs));
        case TLinkFault::OverrideNeeded:
            return Tell("FaultOverride", request);
        case TLinkFault::Close:
            return Tell("FaultClose", request);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tamo-setup-sim"));
    QCoreApplication::setOrganizationName(QStringLiteral("BRELOM"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAMO_SETUP_VERSION_TEXT));
    SimTexts::ApplyStoredLanguage();

    TSimOptions options;
    QString error;
    QStringList arguments = QCoreApplication::arguments();
    const QString programName = QFileInfo(arguments.takeFirst()).fileName();
    // A parse error goes to standard error and ends the program with the usage code before any
    // server or listener is created.
    if (!ParseSimOptions(arguments, options, error)) {
        PrintTo(stderr, error);
        return kExitUsage;
    }
    if (options.Help) {
        PrintTo(stdout, SimHelpText(programName));
        return 0;
    }
    if (options.Version) {
        PrintTo(stdout, programName + QLatin1Char(' ') + QCoreApplication::applicationVersion());
        return 0;
    }

    TSimLinkServer server(MakeSimListener(options), options.Server);
    server.Unit().SetSoftwareVersion(options.Firmware);
    // Copied so the fault lambda holds its own settings for as long as the connection lives.
    const TLinkFaults faults = options.Server.Faults;
    QObject::connect(&server, &TSimLinkServer::FaultFired, &app,
                     [faults](TLinkFault fault, const QByteArray& line) { TellFault(fault, line, faults); });
    QObject::connect(&server, &TSimLinkServer::LinkOpened, &app,
                     [](const QString& link) { Tell("LinkOpened", link); });
    QObject::connect(&server, &TSimLinkServer::LinkClosed, &app,
                     [](const QString& link) { Tell("LinkClosed", link); });
    // Every new address is printed to standard output again, so a script following the line always
    // has the current one; the readable notice goes to standard error.
    QObject::connect(&server, &TSimLinkServer::AddressChanged, &app, [](const QString& address) {
        PrintTo(stdout, address);
        Tell("AddressChanged", address);
    });
    QObject::connect(&server, &TSimLinkServer::ValueOverflow, &app,
                     [](const QByteArray& line, const QString& detail) {
                         Tell("ValueOverflow", Printable(line), detail);
                     });
    // A listener failure ends the event loop, and with it the program, with the failure code.
    QObject::connect(&server, &TSimLinkServer::ListenerFailed, &app, [](const QString& why) {
        Tell("ListenerFailed", why);
        QCoreApplication::exit(kExitFailure);
    });

    // The configuration is in place before the first program can connect. Inside the event loop, so
    // that a failed start can end it.
    QTimer::singleShot(0, &app, [&server, &options] {
        // The server starts only inside the callback, once the preset has been applied to the
        // unit, so no program can connect to a half-configured unit.
        SimPresets::Apply(server.Unit(), options.Preset, [&server, &options] {
            if (!options.Preset.isEmpty())
                Tell("PresetApplied", options.Preset);
            QString why;
            if (!server.Start(why)) {
                Tell("StartFailed", why);
                QCoreApplication::exit(kExitFailure);
                return;
            }
            // The bare address comes first on standard output; the Ready notice repeats it for
            // people on standard error.
            PrintTo(stdout, server.Address());
            Tell("Ready", QString::number(options.Firmware, 'f', 2), server.Address());
        });
    });
    // Returns the code passed to QCoreApplication::exit, which is the failure code after a failed
    // start or listener.
    return QCoreApplication::exec();
}
