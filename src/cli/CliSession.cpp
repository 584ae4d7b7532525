/*
 * Connects to a unit, identifies it, runs one command against it, then undoes the override if
 * needed and releases the link. Run either builds a simulated device or opens a serial, TCP or
 * modem link. Once the link is ready, SendVersionInfo chains two requests through the protocol's
 * OnRequestDone and OnRequestFailed callbacks, and Opened starts the command. When the command
 * finishes, Close may send SetProtocolOverride(0) before End releases everything and emits
 * Finished a single time. Callbacks are deferred to the event loop and check a QPointer to the
 * session before using it.
 */
#include "CliSession.h"

#include <QPointer>
#include <QTimer>

#include "CliCommand.h"
#include "CliOutput.h"
#include "CliTexts.h"
#include "FileVersion.h"
#include "ModemLink.h"
#include "TamoServiceprotoDefinitions.h"
#include "unitTamoServiceProtokoll.h"
#include "unitTamoServiceSimDevice.h"

TCliSession::TCliSession(TCliOutput& output, QObject* parent) : QObject(parent), m_output(output) {}

// Clears the callbacks before the protocol goes, since they capture the session.
TCliSession::~TCliSession() {
    if (m_protocol) {
        m_protocol->OnRequestDone = nullptr;
        m_protocol->OnRequestFailed = nullptr;
    }
    m_protocol.reset();
    if (m_link)
        m_link->Release();
}

void TCliSession::Run(const TCliLinkOptions& options, TCliCommand* command) {
    m_command = command;
    connect(command, &TCliCommand::Finished, this, &TCliSession::CommandFinished);
    // A command without a link starts at once with a null protocol, and the link options are
    // ignored.
    if (!command->NeedsLink()) {
        m_commandRunning = true;
        command->Start(nullptr);
        return;
    }
    switch (options.Kind) {
        case TCliLinkOptions::TKind::Sim: {
            auto sim = std::make_unique<TTamoServiceSimDevice>();
            sim->SetSoftwareVersion(options.SimFirmware);
            m_protocol = std::move(sim);
            // The simulated device has no link, so m_link stays null, and ConnectFailure and
            // Release are skipped later.
            QTimer::singleShot(0, this, &TCliSession::SendVersionInfo);
            return;
        }
        case TCliLinkOptions::TKind::Serial: {
            auto serial = std::make_unique<TSerialLink>(options.SerialPath, options.SerialPath);
            serial->SetTypedByUser(true);
            serial->SetLineSettings(options.Serial);
            m_link = std::move(serial);
            break;
        }
        case TCliLinkOptions::TKind::Tcp:
            m_link = std::make_unique<TTcpLink>(options.Host, options.Port);
            break;
        case TCliLinkOptions::TKind::Modem:
            m_link = std::make_unique<TModemLink>(options.ModemDevice, options.ModemDevice, options.Phone);
            break;
        // No link, or a site, ends with the Usage code. End is deferred so that Finished is
        // emitted only after Run has returned.
        case TCliLinkOptions::TKind::None:
        case TCliLinkOptions::TKind::Site:
            m_exitCode = CliExit::Usage;
            m_output.Message(CliTexts::Text("ErrNoLink"));
            QTimer::singleShot(0, this, &TCliSession::End);
            return;
    }
    // A refusal of the settings is reported before any protocol is created; the message is
    // preferred over the exception text.
    if (const auto refusal = m_link->CheckSettings()) {
        const QString text = refusal->Message.isEmpty() ? refusal->ExceptionText : refusal->Message;
        QTimer::singleShot(0, this, [this, text] { ConnectFailed(text); });
        return;
    }
    m_protocol = std::make_unique<TTamoServiceProtokoll>();
    m_protocol->SetPort(m_link->Port());
    m_protocol->OverrideEnabled = m_link->OverrideEnabled();
    connect(m_link.get(), &TLink::Opened, this,
            [this] { QTimer::singleShot(0, this, &TCliSession::SendVersionInfo); });
    connect(m_link.get(), &TLink::OpenFailed, this, [this](quint32 code) {
        const TLinkFailure failure = m_link->OpenFailure(code);
        const QString text = failure.Message.isEmpty() ? failure.ExceptionText : failure.Message;
        QTimer::singleShot(0, this, [this, text] { ConnectFailed(text); });
    });
    m_link->Open();
}

void TCliSession::SendVersionInfo() {
    // A stop requested while connecting ends here with Failed before any request is sent.
    if (m_stopRequested) {
        m_exitCode = CliExit::Failed;
        Close();
        return;
    }
    const QPointer<TCliSession> self(this);
    TTamoServiceProtokoll* protocol = m_protocol.get();
    const auto failed = [self, protocol](QObject*) {
        const int code = protocol->LastError();
        const QString label = protocol->LastCommandName();
        if (!self)
            return;
        QTimer::singleShot(0, self, [self, code, label] {
            const TLinkFailure failure = self->m_link ? self->m_link->ConnectFailure() : TLinkFailure{};
            QString text =
                failure.Message.trimmed().isEmpty() ? CliTexts::Text("NoAnswer") : failure.Message.trimmed();
            // A unit that answers with a refusal is there; only silence is a dead link.
            if (code != ResultCode::TimeOut) {
                self->ConnectFailed(text + QLatin1Char('\n') + RequestFailureText(code, label),
                                    CliExit::Failed);
                return;
            }
            self->ConnectFailed(text);
        });
    };
    m_protocol->OnRequestFailed = failed;
    // One failure handler serves both requests. When the version info is done, a deferred step
    // installs a done handler that leads to Opened, then asks for the required version. The
    // handlers are swapped from the event loop, not from inside the running callback.
    m_protocol->OnRequestDone = [self, failed](QObject*) {
        if (!self)
            return;
        QTimer::singleShot(0, self, [self, failed] {
            self->m_protocol->OnRequestFailed = failed;
            self->m_protocol->OnRequestDone = [self](QObject*) {
                if (!self)
                    return;
                QTimer::singleShot(0, self, [self] { self->Opened(); });
            };
            self->m_protocol->ReadRequiredVersion();
        });
    };
    m_protocol->ReadVersionInfo();
}

void TCliSession::Opened() {
    m_protocol->OnRequestDone = nullptr;
    m_protocol->OnRequestFailed = nullptr;
    // Compared in hundredths, as the program does: a script learns it as the program's user would.
    if (qRound(ProgramVersionNumber() * 100) < qRound(m_protocol->RequiredVersion() * 100))
        m_output.Message(
            CliTexts::Text("ProgramTooOld").arg(QString::number(m_protocol->RequiredVersion(), 'f', 2)));
    if (m_stopRequested) {
        m_exitCode = CliExit::Failed;
        Close();
        return;
    }
    // From here on, RequestStop is passed on to the command.
    m_commandRunning = true;
    m_command->Start(m_protocol.get());
}

void TCliSession::ConnectFailed(const QString& text, int exitCode) {
    m_output.Message(text.trimmed());
    m_exitCode = exitCode;
    End();
}

void TCliSession::CommandFinished(int exitCode) {
    m_commandRunning = false;
    m_exitCode = exitCode;
    Close();
}

void TCliSession::Close() {
    // A lost link has nobody to switch back; a unit that did not need the override has nothing to undo.
    if (!m_protocol || m_exitCode == CliExit::LinkLost || !m_protocol->OverrideActive() ||
        !m_protocol->IsIdle()) {
        End();
        return;
    }
    const QPointer<TCliSession> self(this);
    // Whether resetting the override succeeds or fails, the session ends with the command's exit
    // code; a failure only adds a warning.
    m_protocol->OnRequestDone = [self](QObject*) {
        if (self)
            QTimer::singleShot(0, self, &TCliSession::End);
    };
    m_protocol->OnRequestFailed = [self](QObject*) {
        if (!self)
            return;
        QTimer::singleShot(0, self, [self] {
            self->m_output.Message(CliTexts::Text("OverrideNotEnded"));
            self->End();
        });
    };
    m_protocol->SetProtocolOverride(0);
}

// Guarded by m_ended, so Finished is emitted once, even when Close and a late callback both reach
// here.
void TCliSession::End() {
    if (m_ended)
        return;
    m_ended = true;
    if (m_protocol) {
        m_protocol->OnRequestDone = nullptr;
        m_protocol->OnRequestFailed = nullptr;
    }
    if (m_link)
        m_link->Release();
    emit Finished(m_exitCode);
}

// A stop before the command runs is picked up in SendVersionInfo or Opened; during the command, it
// is passed on.
void TCliSession::RequestStop() {
    m_stopRequested = true;
    if (m_commandRunning && m_command)
        m_command->RequestStop();
}
