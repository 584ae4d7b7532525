#pragma once

#include <QString>
#include <functional>

#include "TamoDomain.h"
#include "TamoServiceDataImage.h"
#include "unitCyclePage.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TNumberEdit;
class TPortParamsField;
class TTamoServiceProtokoll;
class TWindowTranslation;
class TfrmMessauswErweitert;

// The request a cycle of the control unit page waits for. HostCodeRefused and ResetWait wait for a
// message or for the unit's restart, not for an answer.
enum class TMessauswertungStep : quint8 {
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

// Page 1 of the main window: who the connected control unit is (hardware, software version, serial
// number, the oldest TAMO-Setup it accepts) and its host interface and wireless settings. It reads when
// shown and writes on Accept; three buttons lead to the advanced settings, the passwords and the probe
// search.
//
// The layout and the editing are in this file's source, the read and write cycles in
// FrameMessauswertungCycle.cpp.
class TfrmMessauswertung : public TCyclePage<TMessauswertungStep> {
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

    using TStep = TMessauswertungStep;
    using TCycle = TCycleKind;
    // Which padlock shows the password state (firmware 4.24 on).
    enum class TLock : quint8 { None, GreyOpen, GoldOpen, GoldClosed };

    // Opens a dialog with the page's protocol object and firmware version and returns when it has
    // closed; the dialog takes the protocol object's events while it runs.
    using TDialogOpener = std::function<void(TTamoServiceProtokoll* protocol, double firmwareVersion)>;
    // Lets the user edit serial parameters ("9600, 8, N, 1") under `caption`; true on OK.
    using TPortSettingsEditor = std::function<bool(const QString& caption, QString& settings)>;

    explicit TfrmMessauswertung(QWidget* parent = nullptr);
    ~TfrmMessauswertung() override;

    void SetFirmwareVersion(double version) override;
    void SetInternalUse(bool on) override;

    // The advanced settings (set to this page's own dialog), the password dialog and the probe search.
    // A button whose opener is unset stays disabled.
    TDialogOpener OpenAdvancedSettings;
    TDialogOpener OpenPassword;
    TDialogOpener OpenProbeSearch;
    // Set to the program's serial settings dialog.
    TPortSettingsEditor EditPortSettings;

    double FirmwareVersion() const { return m_firmwareVersion; }
    bool InternalUse() const { return m_internalUse; }
    bool ScanStateReadable() const { return m_scanStateReadable; }
    bool ResetSeen() const { return m_resetSeen; }
    // The user has changed values since the last transfer.
    bool HasEdits() const { return m_hasEdits; }
    TLock Lock() const { return m_lock; }

protected:
    // ---- The cycles' steps (FrameMessauswertungCycle.cpp)
    TStep FirstStep(TCycle cycle) override;
    void Request(TStep step) override;
    TStep TakeAnswer(TStep step) override;
    std::optional<TStep> TakeRefusal(TStep step, int error) override;
    bool IsDeferred(TStep step) const override {
        return step == TStep::HostCodeRefused || step == TStep::ResetWait;
    }
    void ShowDeferred(TStep step) override;
    TStep AfterDeferred(TStep step) override;
    void BeforeCycle() override;
    void CycleStateChanged() override;
    void CycleSucceeded() override;
    void BeforeWriting() override;
    QString NothingReadText() const override;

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

    // ---- Steps (FrameMessauswertungCycle.cpp)
    TStep TakeLock();
    TStep AfterVersion() const;
    TStep AfterSerialNo() const;
    TStep AfterHostCode() const;
    TStep AfterHostCodeWritten();
    TStep AfterHostPortWritten() const;
    TStep AfterExtPortWritten() const;
    TStep AfterRFModeWritten() const;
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

    TWindowTranslation* m_translation = nullptr;
    TfrmMessauswErweitert* m_advancedDialog = nullptr;

    double m_firmwareVersion = 1.0;
    bool m_internalUse = false;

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
    bool m_hasEdits = false;
    // The host code sent last, for the message when the unit refuses it.
    int m_sentHostCode = 0;
    bool m_focusHostCode = false;
    // The custom host port parameters the write cycle sends.
    TPortParams m_hostPortToWrite;
    TLock m_lock = TLock::None;
};
