#pragma once

#include <QString>
#include <array>

#include "unitAlarmLimits.h"
#include "unitCyclePage.h"

class QComboBox;
class QGroupBox;
class QLabel;
class TNumberEdit;
class TWindowTranslation;

// The request a cycle of the alarm thresholds waits for: one per threshold slot.
enum class TAlarmKonfigStep : quint8 {
    Idle = 0,
    Restart,
    Units,
    ProductVeryHigh,
    ProductHigh,
    ProductLow,
    ProductVeryLow,
    WaterVeryHigh,
    WaterHigh,
    End,
};

// The level, volume, interstitial, sump or pressure alarm thresholds the control unit holds for one
// probe terminal, hosted by the alarm dialog. A threshold shows the raw value times its display factor
// (tenths of a m³, thousandths of a mbar); a threshold the user has not typed into is written back as
// the raw value read, so neither the display factor nor the display limit can change it.
class TfrmAlarmKonfigFrame : public TCyclePage<TAlarmKonfigStep> {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FrameAlarmKonfig.sil");
    static constexpr int kLimitDigits = 6;
    // Seven characters with the decimal separator and one decimal.
    static constexpr int kCubicMetreDigits = 5;
    static constexpr double kMaxLimit = 999999.0;
    static constexpr double kMinPressureLimit = -30.0;

    using TStep = TAlarmKonfigStep;
    using TCycle = TCycleKind;

    explicit TfrmAlarmKonfigFrame(QWidget* parent = nullptr);
    ~TfrmAlarmKonfigFrame() override;

    // Raises "Illegal Parameter" outside 1..16.
    void SetTankNum(int tank);
    void SetProbeType(int kind);
    void SetFirmwareVersion(double version) override;
    void SetTankNumber(int tank) override { SetTankNum(tank); }
    void SetTerminalKind(int kind) override { SetProbeType(kind); }
    // Units back to mm, every threshold 0.
    void ClearValues();
    // The dialog closes: nothing of a cycle goes on.
    void StopTransfer() { LeavePage(); }

    int TankNum() const { return m_tank; }
    int ProbeType() const { return m_kind; }
    // The units as selected now.
    TAlarmUnits SelectedUnits() const;
    // The raw value a write would send for `slot` now.
    double ValueToWrite(TAlarmSlot slot) const;

protected:
    TStep FirstStep(TCycle cycle) override;
    void Request(TStep step) override;
    TStep TakeAnswer(TStep step) override;
    std::optional<TStep> TakeRefusal(TStep step, int error) override;
    void CycleStateChanged() override { UpdateControls(); }
    void BeforeWriting() override;
    QString NothingReadText() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One threshold row: its caption, editor and unit label.
    struct TThreshold {
        TAlarmSlot Slot = TAlarmSlot::ProductVeryHigh;
        QLabel* Caption = nullptr;
        TNumberEdit* Edit = nullptr;
        QLabel* Unit = nullptr;
        // The value the unit holds, as last transferred.
        double Raw = 0.0;
        // Typed into since the last transfer: the shown value counts, not the raw one.
        bool Edited = false;
        double Factor = 1.0;
    };

    void CreateControls();
    QString Text(const char* key) const;
    void RetranslateComposedTexts();
    void ApplyUnitTexts();
    void ApplyLayout();
    void ApplyFormat();
    void ShowThreshold(TThreshold& row, double factor);
    void UpdateControls();
    bool IsOn(TAlarmSlot slot) const;
    bool IsWater(TAlarmSlot slot) const;
    TThreshold& Row(TAlarmSlot slot);
    const TThreshold& Row(TAlarmSlot slot) const;
    void SelectUnits(const TAlarmUnits& units);
    void UnitsChosen();
    void ThresholdEdited(TThreshold& row);
    void CheckForChanges();
    bool DiffersFromUnit() const;
    void TakeLimit(TAlarmSlot slot, double raw);
    TStep NextStep(TStep step) const;
    bool AtLeast(TFirmwareVersion gate) const { return FirmwareAtLeast(m_firmwareVersion, gate); }

    QLabel* mHinweis = nullptr;
    QLabel* lblVolumeUnits = nullptr;
    QComboBox* cmbxVolumeUnit = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cmbxEinheitProduktAlarm = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* cmbxEinheitWasserAlarm = nullptr;
    std::array<TThreshold, kAlarmSlotCount - 1> m_rows;

    TWindowTranslation* m_translation = nullptr;
    int m_tank = 1;
    int m_kind = ProbeTamoStick;
    double m_firmwareVersion = 1.0;
    // The units the unit holds, as last transferred.
    TAlarmUnits m_unitUnits;
};
