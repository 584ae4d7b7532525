#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "Links.h"
#include "TamoServiceprotoDefinitions.h"

class QTimer;
class TTamoServiceProtokoll;
class TTracingPort;

// The connect sequence every link frame shares: it creates the protocol object on the link's port,
// proves with "RVI" and "RVR" that a control unit answers, shows the version notice, hands the protocol
// object to OnConnected for the whole connection and tears the link down afterwards. Every step after
// a protocol callback or a link event runs from the 10 ms proceed timer, never inside the callback, so
// the protocol object is never freed while one of its own callbacks runs.
class TConnectController : public QObject {
    Q_OBJECT
public:
    static constexpr int kProceedDelayMs = 10;
    // How often the idle wait before the override switch-off looks at the protocol object.
    static constexpr int kIdlePollMs = 50;

    enum class TState { Idle, Opening, Connecting, Connected, Closing };

    explicit TConnectController(QObject* parent = nullptr);
    ~TConnectController() override;

    // Starts a connection over the link and returns at once. Throws Exception when nothing was started
    // (settings missing: the message has been shown through ShowMessage; or a connection is running).
    void Connect(std::unique_ptr<TLink> link);
    // The modem frame's Cancel: ends a connect attempt that is still dialling or waiting for the
    // control unit; the attempt ends with the silent cancel.
    void Cancel();

    TState State() const { return m_state; }
    bool IsIdle() const { return m_state == TState::Idle; }
    TTamoServiceProtokoll* Protocol() const { return m_protocol.get(); }
    TLink* Link() const { return m_link.get(); }
    QTimer* ProceedTimer() const { return m_tmrProceed; }

    // "Logging" as read when the frame's tab was shown.
    bool Logging = false;

    // A modal message (the message routine of the shell); returns when the user has closed it.
    std::function<void(const QString& text, TMessageIcon icon)> ShowMessage;
    // Runs the whole connection; returns when the main window has closed.
    std::function<void(TTamoServiceProtokoll* protocol)> OnConnected;
    // The control unit has answered: called from the proceed timer before OnConnected, never inside a
    // protocol callback, with the link's settings, the unit's serial number (read only while this is
    // set, and empty when the unit is too old to tell it or did not) and its firmware. It may show a
    // message. Units below the serial number's firmware are not asked.
    std::function<void(const TLinkSettings& link, const QString& serialNo, double firmware)> OnIdentified;
    // A connect attempt ended without a connection. The frame raises this to the start-up window's
    // exception hook: the silent cancel "#~ cancelled ~#" or a message to show.
    std::function<void(const Exception& failure)> OnConnectFailed;

    // "Logging" = 1 switches the trace on; anything else leaves it off.
    static bool LoggingSetting();

signals:
    // The link has been torn down and the controller is idle again (serial: enable Autodetect; modem:
    // disable Cancel).
    void Idle();

private:
    enum class TStep {
        None,
        SendVersionInfo,
        VersionInfoDone,
        RequiredVersionDone,
        SerialNoDone,
        ConnectFailed,
        OpenFailed,
        Free
    };

    void Arm(TStep step);
    void Proceed();
    void SendVersionInfo();
    void AfterRequiredVersion();
    void RunConnection();
    void Free();
    void Report(const TLinkFailure& failure);
    void ApplyTimeOuts();

    QTimer* m_tmrProceed;
    TStep m_step = TStep::None;
    TState m_state = TState::Idle;
    quint32 m_openFailureCode = 0;
    QString m_serialNo;
    std::unique_ptr<TLink> m_link;
    std::unique_ptr<TTracingPort> m_trace;
    std::unique_ptr<TTamoServiceProtokoll> m_protocol;
};
