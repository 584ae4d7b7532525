#pragma once

#include <QString>
#include <array>

#include "TamoDomain.h"
#include "unitCyclePage.h"

class QLabel;
class TNumberEdit;
class TWindowTranslation;

// The request a cycle of the density settings waits for.
enum class TDichteAlarmKonfigStep : quint8 {
    Idle = 0,
    Restart,
    ProductHigh,
    ProductLow,
    SumpHigh,
    SumpLow,
    ProductOffset,
    SumpOffset,
    End,
};

// The density alarms of a TAMO-Stick with density measuring units: high and low thresholds of the
// product and of the sump density (0, or 400..1200 g/l) and, from firmware 4.10, a density offset for
// each. Hosted by the density configuration dialog. A terminal of another kind has none: its cycles
// end at once.
class TfrmDichteAlarmKonfigFrame : public TCyclePage<TDichteAlarmKonfigStep> {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FrameDichteAlarmKonfig.sil");
    static constexpr int kLimitDigits = 4;
    // Five characters with the sign, the separator and one decimal.
    static constexpr int kOffsetDigits = 2;

    using TStep = TDichteAlarmKonfigStep;
    using TCycle = TCycleKind;

    explicit TfrmDichteAlarmKonfigFrame(QWidget* parent = nullptr);
    ~TfrmDichteAlarmKonfigFrame() override;

    // Raises "Illegal Parameter" outside 1..16.
    void SetTankNum(int tank);
    void SetProbeType(int kind);
    void SetFirmwareVersion(double version) override;
    void SetTankNumber(int tank) override { SetTankNum(tank); }
    void SetTerminalKind(int kind) override { SetProbeType(kind); }
    // The four thresholds to 0; the offsets stay.
    void ClearValues();
    void StopTransfer() { LeavePage(); }

    int TankNum() const { return m_tank; }
    int ProbeType() const { return m_kind; }

protected:
    TStep FirstStep(TCycle cycle) override;
    void Request(TStep step) override;
    TStep TakeAnswer(TStep step) override;
    std::optional<TStep> TakeRefusal(TStep step, int error) override;
    void CycleStateChanged() override { UpdateControls(); }
    void BeforeWriting() override;
    QString NothingReadText() const override;

private:
    struct TValueRow {
        TStep Step = TStep::Idle;
        TNumberEdit* Edit = nullptr;
        // What the unit holds, as last transferred.
        double Reference = 0.0;
    };

    void CreateControls();
    QString Text(const char* key) const;
    TValueRow& Row(TStep step);
    void ClampLimit(TValueRow& row);
    void ClampOffset(TValueRow& row);
    void Show(TValueRow& row, double value);
    void UpdateControls();
    void CheckForChanges();
    bool DiffersFromUnit() const;
    bool HasOffsets() const;
    bool AtLeast(TFirmwareVersion gate) const { return FirmwareAtLeast(m_firmwareVersion, gate); }

    QLabel* mHinweis = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* TntLabel1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* TntLabel2 = nullptr;
    // Product high, product low, sump high, sump low, product offset, sump offset.
    std::array<TValueRow, 6> m_rows;

    TWindowTranslation* m_translation = nullptr;
    int m_tank = 1;
    int m_kind = ProbeTamoStick;
    double m_firmwareVersion = 1.0;
};
