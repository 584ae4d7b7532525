#pragma once

#include <array>
#include <QDateTime>
#include <QString>

#include "TamoServiceDataImage.h"
#include "TamoServiceprotoDefinitions.h"
#include "unitTermCharProtokoll.h"

// One pending request.
struct TRequest {
    int Kind = 0;
    QString Name;
    QString Command;
    int RepeatCount = 0;
    bool Verify = false;
    int TimeOut = 0;
    TNotifyEvent DoneHandler;
    TNotifyEvent FailedHandler;
    TNotifyEvent RepeatHandler;
};

// The protocol object of one connection: the request engine with its write-and-read-back dialogue,
// the control unit's data image and one request operation per command.
//
// Request operations check their arguments (throwing Exception before anything is sent), start one
// exchange and return; the outcome arrives through OnRequestDone or OnRequestFailed.
class TTamoServiceProtokoll : public TTermCharProtokoll {
    Q_OBJECT
public:
    enum TState : quint8 { StateIdle = 0, StateRequest = 1, StateReadBack = 2, StateOverride = 3 };

    static constexpr int kDefaultReadTimeOutMs = 1000;
    static constexpr int kDefaultWriteTimeOutMs = 1000;
    // The first request of a connection may meet a control unit that is still waking its interface.
    static constexpr int kFirstRequestExtraMs = 300;
    static constexpr int kOverrideTimeOutMs = 1000;
    static constexpr int kMaxKind = 150;
    static constexpr int kOverrideKind = 136;

    enum class TSign { Unsigned, Signed, Any };

    explicit TTamoServiceProtokoll(QObject* owner = nullptr);
    ~TTamoServiceProtokoll() override;

    bool IsIdle() const { return m_State == StateIdle; }
    TState State() const { return m_State; }
    bool FirstRequest() const { return m_FirstRequest; }
    int LastError() const { return m_LastError; }
    const QString& LastCommandName() const { return m_LastCommandName; }
    bool OverrideActive() const { return m_OverrideActive; }
    bool ResetSeen() const { return m_ResetSeen; }
    bool IsSimulation() const { return m_IsSimulation; }

    // Sends TAB + "prt=" + mode; mode 0 switches the override off again before the link is released.
    virtual void SetProtocolOverride(int mode);

    // The translated text of a result code; `text` stays as it is for a code without text.
    static void GetProtocolErrorText(int code, QString& text);
    static QString GetProtocolErrorText(int code);
    static QString GetVersionNoticeText();
    // "a.b" -> a + b/100 with b made two digits ("2.1" -> 2.01, "2.10" -> 2.10).
    static double ParseVersionNumber(const QString& text);
    bool SoftwareAtLeast(double version) const;
    static bool IsValidTank(int tank) { return tank >= 1 && tank <= 16; }

    // Control unit: version and host interface.
    virtual void ReadVersionInfo();
    virtual void ReadRequiredVersion();
    virtual void ReadHostCode();
    virtual void WriteHostCode(int hostCode);

    // Data image getters.
    double SoftwareVersion() const { return m_Image.SoftwareVersion; }
    QString VersionText() const { return m_Image.VersionText; }
    double RequiredVersion() const { return m_Image.RequiredVersion; }
    int HostCode() const { return m_Image.HostCode; }

    int ReadTimeOut = kDefaultReadTimeOutMs;
    int WriteTimeOut = kDefaultWriteTimeOutMs;
    bool OverrideEnabled = false;
    TNotifyEvent OnRequestDone;
    TNotifyEvent OnRequestFailed;
    TNotifyEvent OnRequestRepeat;

protected:
    void BuildRequest(TRequest& slot, const QString& command, int timeOut, bool verify, const QString& name,
                      int kind);
    void StartRequest(TRequest& slot);
    // Throws EWriteBeforeAnswerException while a request is outstanding.
    void EnsureIdle() const;
    void SendRequest(TRequest& slot);
    void RequestTank(int tank, const QString& command, const QString& name, int kind);
    void RequestTankProbe(int tank, int probeType, const QString& name, int kind, const QString& command);
    void WriteTank(int tank, const QString& writeCommand, const QString& readName, int readKind,
                   const QString& readBackCommand, const QString& writeName, int writeKind);
    void WriteTankProbe(int tank, int probeType, const QString& writeCommand, const QString& readName,
                        int readKind, const QString& readBackCommand, const QString& writeName, int writeKind);
    void RequestIOBox(int box, int boxType, const QString& name, int kind, const QString& command);
    void WriteIOBox(int box, int boxType, const QString& writeCommand, const QString& readName, int readKind,
                    const QString& readBackCommand, const QString& writeName, int writeKind);
    // Fails the request operation at once with a result code, without any exchange.
    virtual void ReportError(int code);

    // Answer parsing. Each returns a result code; on 0 the value is in `out`.
    static int CheckPrefix(const QString& answer, const QString& prefix, QString& value);
    static int ParseInteger(const QString& value, int width, TSign sign, int& out);
    static int ParseFixed(const QString& value, int width, int decimals, TSign sign, double& out);
    static int ExpectOk(const QString& answer);

    // Read-back comparisons.
    static bool SameNumber(double image, double pending) { return std::abs(image - pending) < 1e-10; }
    static bool SameVolume(double image, double pending);
    static bool SameFlag(int image, int pending) { return pending == 0 ? image == 0 : image > 0; }

    // The simulated unit fills the image itself; pages only read it through the getters.
    TTamoDataImage& Image() { return m_Image; }
    const TTamoDataImage& Image() const { return m_Image; }

    void SetIsSimulation(bool on) { m_IsSimulation = on; }
    void SetLastError(int code) { m_LastError = code; }
    void SetLastCommandName(const QString& name) { m_LastCommandName = name; }
    void SetState(TState state) { m_State = state; }
    void SetResetSeen(bool on) { m_ResetSeen = on; }

    TRequest Current;
    TRequest ReadBack;
    TRequest Override;

    // Pending values of the last write, compared after the read-back.
    int PendingInt = 0;
    QString PendingText;
    QDateTime PendingDateTime;
    double PendingNumber = 0.0;

    // Request context: indices of the last request, for rebuilding the answer prefix.
    int ReqTank = 0;
    int ReqProbeType = 0;
    int ReqIOBox = 0;
    int ReqIOBoxType = 0;
    int ReqInput = 0;
    int ReqEvent = 0;
    int ReqDensityIndex = 0;
    int ReqTableRow = 0;
    int ReqAlarmIndex = 0;

    // Per request kind: its answer parser and, for writes, the read-back comparison.
    using TParser = int (TTamoServiceProtokoll::*)(const QString& answer);
    using TVerifier = bool (TTamoServiceProtokoll::*)() const;
    struct TKindEntry {
        TParser Parse = nullptr;
        TVerifier Verify = nullptr;
    };
    using TKindTable = std::array<TKindEntry, kMaxKind + 1>;
    static const TKindTable& KindTable();

    int ParseAnswer(int kind, const QString& answer);
    bool VerifyWrite(int kind) const;

private:
    static void RegisterEngineKinds(TKindTable& table);
    static void RegisterControlUnitKinds(TKindTable& table);

    void HandleLine(const QString& line);
    void HandleTransportRepeat();
    void HandleTransportTimeOut();
    void Fire(const TNotifyEvent& handler);
    void RepeatOrFail(TRequest& slot, const TNotifyEvent& failedHandler);
    static int MapErrorAnswer(const QString& answer, int parserCode);

    int ParseOk(const QString& answer);
    int ParseVersionInfo(const QString& answer);
    int ParseRequiredVersion(const QString& answer);
    int ParseHostCode(const QString& answer);
    bool VerifyHostCode() const;

    TTamoDataImage m_Image;
    TState m_State = StateIdle;
    bool m_FirstRequest = true;
    int m_LastError = 0;
    QString m_LastCommandName;
    bool m_OverrideActive = false;
    bool m_ResetSeen = false;
    bool m_IsSimulation = false;
};
