#pragma once

#include <QString>
#include <functional>

#include "TamoDomain.h"
#include "TamoServiceDataImage.h"
#include "unitCyclePage.h"

class QComboBox;
class QLabel;
class QToolButton;
class TNumberEdit;
class TPortParamsField;
class TTamoServiceProtokoll;
class TWindowTranslation;

// The request a cycle of the advanced settings waits for.
enum class TMawErweitertStep : quint8 {
    Idle = 0,
    Restart,
    ReadAddress,
    ReadSlaveProto,
    ReadServicePort,
    ReadProbeProto,
    WriteAddress,
    WriteSlaveProto,
    WriteServicePort,
    WriteProbeProto,
    // Not a request: the unit restarts after a new probe protocol.
    ResetWait,
    End,
};

// The settings of a control unit that a technician rarely changes: its communication address, the
// special function of its service port with that port's serial parameters, and the data protocol
// towards its TAMO-Stick probes. Hosted by the advanced settings dialog, which drives it like a page.
class TfrmMawErweitertFrame : public TCyclePage<TMawErweitertStep> {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FrameMessauswErweitert.sil");
    static constexpr int kAddressDigits = 2;
    static constexpr int kMaxNarrowAddress = 31;
    static constexpr int kMaxWideAddress = 99;
    // The special-function list holds at most this many entries.
    static constexpr int kMaxSlaveProto = 8;
    static constexpr int kNoSelection = -1;

    using TStep = TMawErweitertStep;
    using TCycle = TCycleKind;

    using TPortSettingsEditor = std::function<bool(const QString& caption, QString& settings)>;

    explicit TfrmMawErweitertFrame(QWidget* parent = nullptr);
    ~TfrmMawErweitertFrame() override;

    // Also rebuilds both lists in the active language.
    void SetFirmwareVersion(double version) override;

    // Before a read (address 0) or after a failed one (no address): nothing else, all disabled.
    void ShowNothingRead(bool zeroAddress);

    // Set to the program's serial settings dialog.
    TPortSettingsEditor EditPortSettings;

    bool ResetSeen() const { return m_resetSeen; }
    // The value of the selected special function, or kNoSelection.
    int SlaveProtoValue() const;
    // The value of the selected probe protocol (1..3), or kNoSelection.
    int ProbeProtoValue() const;
    int HighestAddress() const;

protected:
    TStep FirstStep(TCycle cycle) override;
    void Request(TStep step) override;
    TStep TakeAnswer(TStep step) override;
    std::optional<TStep> TakeRefusal(TStep step, int error) override;
    bool IsDeferred(TStep step) const override { return step == TStep::ResetWait; }
    void ShowDeferred(TStep step) override;
    void CycleStateChanged() override { UpdateControls(); }
    void BeforeWriting() override;
    QString NothingReadText() const override;

private:
    void CreateControls();
    void RebuildLists();
    void AddSlaveProto(int value, const QString& text);
    void SelectSlaveProto(int value);
    void SelectProbeProto(int value);
    QString Text(const char* key) const;
    void AddressLeft();
    void EditServicePortParams();
    void CheckForChanges();
    bool DiffersFromUnit() const;
    void UpdateControls();
    bool AtLeast(TFirmwareVersion gate) const { return FirmwareAtLeast(m_firmwareVersion, gate); }

    TStep AfterAddress() const;
    TStep AfterServicePort() const;
    TStep AfterAddressWritten();
    TStep AfterSlaveProtoWritten();
    TStep AfterServicePortWritten() const;

    QLabel* lblKomAdresse = nullptr;
    TNumberEdit* pbnedtKomAdresse = nullptr;
    QLabel* lblSlaveProto1 = nullptr;
    QLabel* lblSlaveProto2 = nullptr;
    QLabel* lblSlaveProto3 = nullptr;
    QComboBox* cmbxSlaveProto = nullptr;
    QLabel* lblServicePortParam = nullptr;
    TPortParamsField* pbedtServicePortParam = nullptr;
    QToolButton* spdbtnServicePortEdit = nullptr;
    QLabel* lblProbeProto = nullptr;
    QComboBox* cmbxProbeProto = nullptr;

    TWindowTranslation* m_translation = nullptr;

    double m_firmwareVersion = 1.0;

    // What the control unit holds, as last transferred.
    int m_unitAddress = 0;
    int m_unitSlaveProto = kNoSelection;
    QString m_unitServicePortText;
    int m_unitProbeProto = kNoSelection;

    bool m_addressAvailable = false;
    bool m_resetSeen = false;
    TPortParams m_servicePortToWrite;
};
