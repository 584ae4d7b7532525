#pragma once

#include <QPointer>
#include <QString>
#include <functional>

#include "TamoDomain.h"
#include "TamoServiceDataImage.h"
#include "unitSetupPage.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;
class TNumberEdit;
class TPortParamsField;
class TTamoServiceProtokoll;
class TWindowTranslation;
class TfrmMessauswErweitert;

// Page 1 of the main window: who the connected control unit is (hardware, software version, serial
// number, the oldest TAMO-Setup it accepts) and its host interface and wireless settings. It reads when
// shown and writes on Accept; three buttons lead to the advanced settings, the passwords and the probe
// search.
//
// The layout and the editing are in this file's source, the read and write cycles in
// FrameMessauswertungCycle.cpp.
class TfrmMessauswertung : public TSetupPage {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FrameMessauswertung.sil");
    static constexpr int kHostCodeDigits = 3;
    static constexpr int kMaxHostCode = 255;
    static constexpr int kRFTimeoutDigits = 2;
    static constexpr int kMinRFTimeout = 1;
    static constexpr int kMaxRFTimeout = 99;
    // The longest serial number the control unit takes; longer ones it reports are only shown.
    static constexpr int kSerialNoDigits = 5;

    // The request a cycle waits for. Idle: no cycle runs; Restart: the running cycle starts over when
    // the outstanding answer arrives. HostCodeRefused and ResetWait wait for a message or for the
    // unit's restart, not for an answer.
    enum class TStep : quint8 {
        Idle = 0,
        Restart,
        // Reading
        ReadVersion,
        ReadSerialNo,
        ReadPasswordActive,
        ReadAccessStatus,
        ReadRequiredVersion,
        ReadHostCode,
        ReadHostPort,
        ReadExtPort,
        ReadRFMode,
        ReadRFTimeout,
        ReadScanState,
        // Writing
        WriteSerialNo,
        WriteHostCode,
        HostCodeRefused,
        WriteHostPort,
        RefreshHostPort,
        WriteExtPort,
        WriteRFMode,
        ResetWait,
        WriteRFTimeout,
        WriteScanState,
        // Not a request: the cycle has ended.
        End,
    };
    enum class TCycle : quint8 { None, Reading, Writing };
    // Which padlock shows the password state (firmware 4.24 on).
    enum class TLock : quint8 { None, GreyOpen, GoldOpen, GoldClosed };

    // Opens a dialog with the page's protocol object and firmware version and returns when it has
    // closed; the dialog takes the protocol object's events while it runs.
    using TDialogOpener = std::function<void(TTamoServiceProtokoll* protocol, double firmwareVersion)>;
    // Lets the user edit serial parameters ("9600, 8, N, 1") under `caption`; true on OK.
    using TPortSettingsEditor = std::function<bool(const QString& caption, QString& settings)>;

    explicit TfrmMessauswertung(QWidget* parent = nullptr);
    ~TfrmMessauswertung() override;

    void SetProtocol(TTamoServiceProtokoll* protocol) override;
    void SetFirmwareVersion(double version) override;
    void SetInternalUse(bool on) override;
    void StartReading() override;
    void WriteChanges() override;
    void LeavePage() override;

    // The advanced settings (set to this page's own dialog), the password dialog and the probe search.
    // A button whose opener is unset stays disabled.
    TDialogOpener OpenAdvancedSettings;
    TDialogOpener OpenPassword;
    TDialogOpener OpenProbeSearch;
    // Set to the program's serial settings dialog.
    TPortSettingsEditor EditPortSettings;

    double FirmwareVersion() const { return m_firmwareVersion; }
    bool InternalUse() const { return m_internalUse; }
    TStep Step() const { return m_step; }
    TCycle Cycle() const { return m_cycle; }
    bool ScanStateReadable() const { return m_scanStateReadable; }
    bool ResetSeen() const { return m_resetSeen; }
    // The user has changed values since the last transfer.
    bool HasEdits() const { return m_hasEdits; }
    // A read has succeeded since the last failed one: the editors show what the unit holds.
    bool ValuesValid() const { return m_valuesValid; }
    TLock Lock() const { return m_lock; }

private:
    // ---- Layout and editing (FrameMessauswertung.cpp)
    void CreateControls();
    QString Text(const char* key) const;
    void HostCodeLeft();
    void RFTimeoutLeft();
    void CustomHostPortClicked();
    void EditHostPortParams();
    void CheckForChanges();
    bool DiffersFromUnit() const;
    // Enables the editors and buttons as the firmware, the unit's refusals and the cycle allow.
    void UpdateControls();
    bool SerialNoEditable() const;
    void ApplySerialNoEditing();
    void ShowLock(TLock lock);
    void ClampEdits();
    void RunDialog(const TDialogOpener& opener, bool readAgain);

    // ---- Cycles (FrameMessauswertungCycle.cpp)
    void AttachHandlers();
    void DetachHandlers();
    void HandleRequestDone();
    void HandleRequestFailed();
    template <typename Action>
    void Guarded(Action action);
    void StartCycle();
    void Send(TStep step);
    void Request(TStep step);
    // Takes the answer to `step` into the page and names the request to send next.
    TStep TakeAnswer(TStep step);
    bool HandleRefusal(int error);
    TStep AfterVersion() const;
    TStep AfterSerialNo() const;
    TStep AfterHostCode() const;
    TStep AfterHostCodeWritten();
    TStep TakeLock();
    TStep AfterHostPortWritten() const;
    TStep AfterExtPortWritten() const;
    TStep AfterRFModeWritten() const;
    TStep FirstWriteStep() const;
    static bool IsDeferred(TStep step) { return step == TStep::HostCodeRefused || step == TStep::ResetWait; }
    void DeferredStep();
    void EndCycle();
    void FailCycle(int error);
    void FailLocally(const QString& text);
    bool AtLeast(TFirmwareVersion gate) const { return FirmwareAtLeast(m_firmwareVersion, gate); }

    // Identity
    QLabel* lblHardwareVersion = nullptr;
    QLineEdit* pbedtHardwareVersion = nullptr;
    QLabel* lblSoftwareVersion = nullptr;
    QLineEdit* pbedtSoftwareVersion = nullptr;
    QLabel* lblSerialNo = nullptr;
    TNumberEdit* pbedtSerialNo = nullptr;
    QLabel* lblMinSetupVersion = nullptr;
    QLineEdit* pbedtMinSetupVersion = nullptr;
    // Host interface and wireless mode
    QLabel* lblHostcode = nullptr;
    TNumberEdit* pbnedtHostcode = nullptr;
    QLabel* lblSpecialHostParam = nullptr;
    QCheckBox* chkbxSpecialHostParam = nullptr;
    TPortParamsField* pbedtHostPortParam = nullptr;
    QToolButton* spdbtnHostPortEdit = nullptr;
    QLabel* lblErweiterungsPort = nullptr;
    QCheckBox* chkbxErweiterungsPort = nullptr;
    QLabel* lblRFMode = nullptr;
    QCheckBox* chkbxRFMode = nullptr;
    QLabel* lblRFTimeout = nullptr;
    TNumberEdit* pbnedtRFTimeout = nullptr;
    QLabel* lblRFTimeoutUnit = nullptr;
    // Buttons
    QPushButton* btnSucheMesswertgeber = nullptr;
    QPushButton* btnErweitert = nullptr;
    QPushButton* btnPassword = nullptr;
    QLabel* imgLockGreyOpen = nullptr;
    QLabel* imgLockGoldOpen = nullptr;
    QLabel* imgLockGoldClosed = nullptr;

    // Shows a message or waits out a reset after the protocol callback has returned.
    QTimer* tmrDeferredStep = nullptr;
    TWindowTranslation* m_translation = nullptr;
    TfrmMessauswErweitert* m_advancedDialog = nullptr;

    QPointer<TTamoServiceProtokoll> m_protocol;
    double m_firmwareVersion = 1.0;
    bool m_internalUse = false;
    TCycle m_cycle = TCycle::None;
    TStep m_step = TStep::Idle;
    // The running cycle starts over as soon as nothing of it is outstanding any more.
    bool m_restart = false;

    // What the control unit holds, as last transferred.
    int m_unitHostCode = 0;
    QString m_unitHostPortText;
    bool m_unitCustomHostPort = false;
    bool m_unitExtPort = false;
    bool m_unitRFMode = false;
    int m_unitRFTimeout = 0;
    QString m_unitSerialNo;

    // Optional settings the unit answered (an older unit refuses them).
    bool m_extPortAvailable = false;
    bool m_rfModeAvailable = false;
    bool m_rfTimeoutAvailable = false;
    bool m_scanStateReadable = false;
    bool m_resetSeen = false;
    bool m_valuesValid = false;
    bool m_hasEdits = false;
    // The host code sent last, for the message when the unit refuses it.
    int m_sentHostCode = 0;
    bool m_focusHostCode = false;
    // The custom host port parameters the write cycle sends.
    TPortParams m_hostPortToWrite;
    TLock m_lock = TLock::None;
};
