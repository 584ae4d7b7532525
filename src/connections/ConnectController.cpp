/*
 * Drives one connect attempt as a small state machine. Connect puts the protocol object on the
 * link's port, through a trace port when Logging is on, and opens the link. Link events and
 * protocol callbacks only record the next step with Arm, and Proceed carries it out from the
 * single-shot proceed timer. The sequence is: version info, stored settings, required version, the
 * optional serial number, then RunConnection. RunConnection hands the protocol object over and, if
 * an override is active, switches it off before Free. Free tears down the protocol object, the
 * trace port and the link in that order, and it emits Idle only when leaving a non-idle state.
 */
#include "ConnectController.h"

#include <QEventLoop>
#include <QLoggingCategory>
#include <QTimer>

#include "FileVersion.h"
#include "PortTrace.h"
#include "TamoDomain.h"
#include "TamoSettings.h"
#include "unitTamoServiceProtokoll.h"

Q_LOGGING_CATEGORY(lcConnect, "tamo.connect")

TConnectController::TConnectController(QObject* parent) : QObject(parent), m_tmrProceed(new QTimer(this)) {
    m_tmrProceed->setObjectName(QStringLiteral("tmrProceed"));
    m_tmrProceed->setSingleShot(true);
    m_tmrProceed->setInterval(kProceedDelayMs);
    connect(m_tmrProceed, &QTimer::timeout, this, &TConnectController::Proceed);
}

// Clears the callbacks before the teardown, then frees in the same order as Free: protocol object,
// trace port, link. Unlike Free, it neither disconnects the link's signals nor emits Idle.
TConnectController::~TConnectController() {
    OnConnected = nullptr;
    OnIdentified = nullptr;
    OnConnectFailed = nullptr;
    ShowMessage = nullptr;
    m_tmrProceed->stop();
    m_protocol.reset();
    m_trace.reset();
    if (m_link)
        m_link->Release();
    m_link.reset();
}

// ReadInteger yields an optional here, so a missing setting compares unequal to 1 and the trace
// stays off.
bool TConnectController::LoggingSetting() {
    return TamoSettings::ReadInteger(QStringLiteral("Logging")) == 1;
}

// Every check runs before anything is stored, so a refused link is dropped with its unique_ptr and
// the state stays Idle.
void TConnectController::Connect(std::unique_ptr<TLink> link) {
    if (!link)
        throw Exception(QStringLiteral("Connect: no link"));
    if (m_state != TState::Idle)
        throw Exception(QStringLiteral("Connect: a connection is already being made"));
    // The shown message and the thrown text are separate fields of the refusal; an empty message
    // is not shown, but the exception is still thrown.
    if (const auto refusal = link->CheckSettings()) {
        if (ShowMessage && !refusal->Message.isEmpty())
            ShowMessage(refusal->Message, refusal->Icon);
        throw Exception(refusal->ExceptionText);
    }

    m_link = std::move(link);
    m_protocol = std::make_unique<TTamoServiceProtokoll>();
    // The protocol object writes into m_trace, which wraps the link's port, so every teardown
    // resets the protocol object before the trace port.
    if (Logging) {
        m_trace = std::make_unique<TTracingPort>(m_link->Port(), m_link->Description());
        m_protocol->SetPort(m_trace.get());
    } else {
        m_protocol->SetPort(m_link->Port());
    }
    m_link->SetLogging(Logging);
    m_protocol->OverrideEnabled = m_link->OverrideEnabled();
    ApplyTimeOuts();

    // Opening is set before Open because a link may report Opened or OpenFailed from inside Open,
    // as the serial link does; Arm only records the step, so the step still runs later from the
    // timer.
    m_state = TState::Opening;
    connect(m_link.get(), &TLink::Opened, this, [this] { Arm(TStep::SendVersionInfo); });
    connect(m_link.get(), &TLink::OpenFailed, this, [this](quint32 code) {
        m_openFailureCode = code;
        Arm(TStep::OpenFailed);
    });
    m_link->Open();
}

void TConnectController::ApplyTimeOuts() {
    // Zero or negative values would make every request time out at once; they count as absent.
    if (const auto readTimeOut = TamoSettings::ReadInteger(QStringLiteral("SerialReadTimeOut"));
        readTimeOut && *readTimeOut > 0)
        m_protocol->ReadTimeOut = *readTimeOut;
    if (const auto progTimeOut = TamoSettings::ReadInteger(QStringLiteral("SerialProgTimeOut"));
        progTimeOut && *progTimeOut > 0)
        m_protocol->WriteTimeOut = *progTimeOut;
}

// Only an attempt before Connected can be cancelled; during or after the connection this does
// nothing. The failure is reported after Free, so the callback sees an idle controller.
void TConnectController::Cancel() {
    if (m_state != TState::Opening && m_state != TState::Connecting)
        return;
    Free();
    if (OnConnectFailed)
        OnConnectFailed(Exception(kSilentCancelMessage));
}

// A second Arm before the timeout overwrites the step and restarts the 10 ms delay, so only the
// last armed step runs.
void TConnectController::Arm(TStep step) {
    m_step = step;
    m_tmrProceed->start();
}

void TConnectController::Proceed() {
    // The step is cleared before it runs, so a step that arms the next one is not overwritten
    // afterwards, and a stray timeout runs nothing.
    const TStep step = m_step;
    m_step = TStep::None;
    switch (step) {
        case TStep::None:
            return;
        case TStep::SendVersionInfo:
            SendVersionInfo();
            return;
        // The link's settings are stored only once the unit has answered the version request, so a
        // failed attempt leaves the saved ones as they were.
        case TStep::VersionInfoDone:
            m_link->StoreSettings();
            m_protocol->OnRequestDone = [this](QObject*) { Arm(TStep::RequiredVersionDone); };
            m_protocol->ReadRequiredVersion();
            return;
        case TStep::RequiredVersionDone:
            AfterRequiredVersion();
            return;
        case TStep::SerialNoDone:
            RunConnection();
            return;
        case TStep::ConnectFailed: {
            // The failure text is taken before Free deletes the link, and it is reported after
            // Free so the callbacks find the controller idle.
            const TLinkFailure failure = m_link->ConnectFailure();
            Free();
            Report(failure);
            return;
        }
        case TStep::OpenFailed: {
            const TLinkFailure failure = m_link->OpenFailure(m_openFailureCode);
            Free();
            Report(failure);
            return;
        }
        case TStep::Free:
            Free();
            return;
    }
}

void TConnectController::SendVersionInfo() {
    m_state = TState::Connecting;
    m_protocol->OnRequestDone = [this](QObject*) { Arm(TStep::VersionInfoDone); };
    m_protocol->OnRequestFailed = [this](QObject*) { Arm(TStep::ConnectFailed); };
    m_protocol->ReadVersionInfo();
}

void TConnectController::AfterRequiredVersion() {
    m_serialNo.clear();
    // Without OnIdentified, or with firmware below FirmwareGate::UnitSerialNo, no serial number is
    // asked for and m_serialNo stays empty.
    if (!OnIdentified || !FirmwareAtLeast(m_protocol->SoftwareVersion(), FirmwareGate::UnitSerialNo)) {
        RunConnection();
        return;
    }
    // Only for telling one unit from another: a unit that does not answer it is still connected.
    m_protocol->OnRequestDone = [this](QObject*) {
        m_serialNo = m_protocol->SerialNo();
        Arm(TStep::SerialNoDone);
    };
    m_protocol->OnRequestFailed = [this](QObject*) {
        qCWarning(lcConnect) << "the control unit did not tell its serial number";
        Arm(TStep::SerialNoDone);
    };
    m_protocol->ReadSerialNo();
}

// Example of the version comparison below: program 1.2 against required 1.21 gives 120 < 121, so
// the notice shows; rounding keeps a product such as 119.999 from counting as below 120.
void TConnectController::RunConnection() {
    // Compared in hundredths: both numbers stand for texts with two decimals.
    if (qRound(ProgramVersionNumber() * 100) < qRound(m_protocol->RequiredVersion() * 100) && ShowMessage)
        ShowMessage(TTamoServiceProtokoll::GetVersionNoticeText(), TMessageIcon::Warning);
    if (OnIdentified) {
        OnIdentified(m_link->Settings(), m_serialNo, m_protocol->SoftwareVersion());
        if (!m_protocol)
            return;  // torn down while the notice was open
    }

    // The callbacks are cleared before OnConnected, so requests made during the connection cannot
    // arm steps of the connect sequence.
    m_state = TState::Connected;
    m_protocol->OnRequestDone = nullptr;
    m_protocol->OnRequestFailed = nullptr;
    if (OnConnected)
        OnConnected(m_protocol.get());
    if (!m_protocol)
        return;  // torn down while the connection ran

    // From here on the state is Closing, so Cancel no longer applies; without an active override
    // the link is freed at once.
    m_state = TState::Closing;
    if (!m_protocol->OverrideActive()) {
        Free();
        return;
    }
    // A page may have left a request running when the main window closed.
    if (!m_protocol->IsIdle()) {
        // A nested event loop checks every kIdlePollMs whether the protocol object is idle or has
        // been torn down, so the switch-off request never starts while another request runs.
        QEventLoop loop;
        QTimer poll;
        connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!m_protocol || m_protocol->IsIdle())
                loop.quit();
        });
        poll.start(kIdlePollMs);
        loop.exec();
        if (!m_protocol)
            return;
    }
    // The link is released after the answer either way: a unit that does not confirm the switch-off
    // must not keep the port and the frame busy for good.
    m_protocol->OnRequestDone = [this](QObject*) { Arm(TStep::Free); };
    m_protocol->OnRequestFailed = [this](QObject*) {
        qCWarning(lcConnect) << "the control unit did not confirm the end of the protocol override";
        Arm(TStep::Free);
    };
    m_protocol->SetProtocolOverride(0);
}

void TConnectController::Free() {
    // The timer is stopped and the step cleared first, so no armed step can run on the objects
    // freed below.
    m_tmrProceed->stop();
    m_step = TStep::None;
    m_protocol.reset();
    m_trace.reset();
    if (m_link) {
        // Disconnecting before Release keeps a late Opened or OpenFailed from the link from arming
        // a step on a freed controller.
        disconnect(m_link.get(), nullptr, this, nullptr);
        m_link->Release();
    }
    m_link.reset();
    const bool wasIdle = m_state == TState::Idle;
    m_state = TState::Idle;
    if (!wasIdle)
        emit Idle();
}

// The message is modal and comes first; the exception text reaches OnConnectFailed only after the
// user has closed it.
void TConnectController::Report(const TLinkFailure& failure) {
    if (!failure.Message.isEmpty() && ShowMessage)
        ShowMessage(failure.Message, failure.Icon);
    if (OnConnectFailed)
        OnConnectFailed(Exception(failure.ExceptionText));
}
