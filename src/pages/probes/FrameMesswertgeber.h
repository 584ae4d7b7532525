#pragma once

#include <QString>
#include <functional>

#include "TamoDomain.h"
#include "unitCyclePage.h"
#include "unitProbeSequence.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TNumberEdit;
class TTamoServiceProtokoll;
class TWindowTranslation;
class TfrmFreieProdQualitaet;

// The values the probes page last transferred with the control unit for its terminal: what it read,
// or what the unit read back after a write. Edits are changes against them.
struct TProbeTerminalSettings {
    int DataSource = 1;
    int SerialNo = 0;
    int FixedOffset = 0;
    int FloatOffset = 0;
    int QualityCode = 0;
    QString ProductName;
    // For a dispenser sump terminal: its sump ID.
    int ProductCode = 0;
    int MudLayer = 0;
};

// Page 3 of the main window: the settings the control unit keeps for one probe terminal, chosen with
// the tank-number selector above the page: where its data come from, the probe's serial number and
// offsets, the product and its code, and the mud-layer suppression, which is switched in a dialog of
// its own and never by Accept. What is shown and sent depends on the terminal kind and the firmware
// (the order of the requests is the table of unitProbeSequence).
//
// The layout is in this file's source, the editing and the checks before Accept in
// FrameMesswertgeberEditing.cpp, the read and write cycles in FrameMesswertgeberCycle.cpp.
class TfrmMesswertgeber : public TCyclePage<TMesswertgeberStep> {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FrameMesswertgeber.sil");
    static constexpr int kMinTank = 1;
    static constexpr int kMaxTank = kTerminalCount;
    static constexpr int cMaxDataSource = 4;
    static constexpr int kVisibleProducts = 12;
    static constexpr int kProductCodeDigits = 3;
    static constexpr int kSumpIdDigits = 2;
    static constexpr int kMaxProductCode = 255;
    static constexpr int kMaxSumpId = 99;
    static constexpr int kMudLayerDigits = 3;
    static constexpr int kFloatOffsetDigits = 3;
    static constexpr int kNarrowFloatOffset = 300;
    static constexpr int kWideFloatOffset = 999;
    static constexpr int kMaxNarrowProbeOffset = 999;
    static constexpr int kMaxWideProbeOffset = 9999;

    using TStep = TMesswertgeberStep;
    using TCycle = TCycleKind;

    // Opens an alarm or density dialog for the terminal and returns when it has closed; the dialog
    // takes the protocol object's events while it runs.
    using TTerminalDialogOpener =
        std::function<void(TTamoServiceProtokoll* protocol, int tank, int kind, double firmwareVersion)>;
    // Switches the mud-layer suppression of `tank`; `mudLayer` in: the stored value, out: the unit's.
    using TMudLayerRunner = std::function<bool(TTamoServiceProtokoll* protocol, int tank, int& mudLayer)>;

    explicit TfrmMesswertgeber(QWidget* parent = nullptr);
    ~TfrmMesswertgeber() override;

    void SetFirmwareVersion(double version) override;
    // Raises "Illegal Parameter" outside 1..16.
    void SetTankNumber(int tank) override;
    void SetTerminalKind(int kind) override;
    // Refuses values the unit would not take, with a message naming the field, before anything is sent.
    void WriteChanges() override;

    // Level and volume alarms, and density configuration; a button whose opener is unset stays
    // disabled.
    TTerminalDialogOpener OpenAlarmConfig;
    TTerminalDialogOpener OpenDensityConfig;
    // Set to RunMudLayerDialog.
    TMudLayerRunner RunMudLayer;

    // The application's one product quality wizard; it holds the density and coefficient of a free
    // product.
    TfrmFreieProdQualitaet* ProductWizard() const { return m_wizard; }

    int TankNumber() const { return m_tank; }
    int TerminalKind() const { return m_kind; }
    double FirmwareVersion() const { return m_firmwareVersion; }
    const TProbeTerminalSettings& Settings() const { return m_settings; }
    // The product quality chosen in the list (a code read that the list does not offer is kept).
    int SelectedQualityCode() const;
    // The data source chosen; 0 when none is.
    int SelectedDataSource() const;
    // The page shows what the unit holds for the terminal it is set to, and may be edited.
    bool Editable() const;

protected:
    // ---- The cycles' steps (FrameMesswertgeberCycle.cpp)
    TStep FirstStep(TCycle cycle) override;
    void Request(TStep step) override;
    TStep TakeAnswer(TStep step) override;
    std::optional<TStep> TakeRefusal(TStep step, int error) override;
    void BeforeCycle() override;
    void CycleStateChanged() override;
    void CycleSucceeded() override;
    QString NothingReadText() const override;

private:
    // ---- Layout (FrameMesswertgeber.cpp)
    void CreateControls();
    void ConnectEditors();
    QString Text(const char* key) const;
    void RetranslateComposedTexts();
    void FillProductList();
    void FillDataSourceList();
    void ShowQualityCode(int code);
    void ShowDataSource(int code);
    void ShowStickType(int type);
    void ShowPressureSensorType(int type);
    void ApplyLabelRule();
    // Clears what the kind does not have, then ApplyKindTexts.
    void ApplyLayoutRule();
    // Captions that follow the kind and the data source, and the enabling.
    void ApplyKindTexts();
    void UpdateControls();
    void ApplyFirmwareLimits();
    void ShowMudLayer(int value);
    static void ShowNumber(QLineEdit* field, int value);

    // ---- Editing (FrameMesswertgeberEditing.cpp)
    void QualityActivated();
    void DataSourceActivated();
    void OpenWizard();
    void MudLayerClicked(bool checked);
    void ProductCodeExitCheck();
    void CheckForChanges();
    bool DiffersFromUnit() const;
    QString RefusalOfEdits() const;
    QString RangeRefusal(const QLabel* label, const QString& lowest, const QString& highest) const;
    void RunTerminalDialog(const TTerminalDialogOpener& opener);
    bool AtLeast(TFirmwareVersion gate) const { return FirmwareAtLeast(m_firmwareVersion, gate); }
    bool Stick() const { return m_kind == ProbeTamoStick; }

    // ---- Steps (FrameMesswertgeberCycle.cpp)
    TProbeSequenceContext Context(TCycle cycle) const;

    // Data source
    QLabel* lblDataSource = nullptr;
    QComboBox* cmbxDataSource = nullptr;
    // Serial number
    QLabel* lblMwGeberSn = nullptr;
    TNumberEdit* pbnedtSerienNr = nullptr;
    // Probe type
    QLabel* lblStickTyp = nullptr;
    QLineEdit* pbedtStickType = nullptr;
    // Fixed offset
    QLabel* lblMwGeberEo = nullptr;
    TNumberEdit* pbnedtEinbauOffset = nullptr;
    QLabel* lblMwGeberMm = nullptr;
    // Float offset
    QLabel* lblProdSchwOff = nullptr;
    TNumberEdit* pbnedtProdSchwOffset = nullptr;
    QLabel* lblProdSchwMm = nullptr;
    // Product
    QLabel* lblMwGeberPq = nullptr;
    QComboBox* cmbxProdQualitaet = nullptr;
    QToolButton* spdbtnProduktKonfig = nullptr;
    QLabel* lblMwGeberPb = nullptr;
    QLineEdit* edtProdBezeichnung = nullptr;
    QLabel* lblMwGeberPc = nullptr;
    TNumberEdit* pbnedtProdCode = nullptr;
    // Mud layer
    QLabel* lblMudSupress = nullptr;
    QCheckBox* chkbxMudSuppress = nullptr;
    TNumberEdit* pbnedtMudSuppress = nullptr;
    QLabel* lblMudSupMm = nullptr;
    // Dialogs
    QPushButton* btnAlarmKonfig = nullptr;
    QPushButton* btnDensityAlarms = nullptr;

    TWindowTranslation* m_translation = nullptr;
    TfrmFreieProdQualitaet* m_wizard = nullptr;

    int m_tank = kMinTank;
    int m_kind = ProbeTamoStick;
    double m_firmwareVersion = 1.0;
    TProbeTerminalSettings m_settings;
    // The terminal the running cycle is for; answers go with it even when the selector moved on.
    int m_cycleTank = kMinTank;
    int m_cycleKind = ProbeTamoStick;
    // The terminal whose values the page shows, after a read or a write that succeeded; -1: none.
    int m_shownTank = -1;
    int m_shownKind = -1;
    // The product quality selected before the user chose another (put back when the wizard is
    // cancelled).
    int m_shownQualityCode = 0;
    // A code read that the list does not offer; shown and written back as it is.
    int m_keptQualityCode = -1;
    bool m_stickTypeRead = false;
    bool m_pressureTypeRead = false;
};
