#pragma once

#include <QString>

#include "TamoDomain.h"
#include "unitSetupPage.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TWindowTranslation;

// The tank-number selector above the current values, probes and tank tables pages: the probe
// terminal 1..16 and its kind. It asks its owner before it keeps a new choice and goes back to the
// accepted one when the owner refuses.
class TfrmTanknummer : public TTankSelector {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FrameTanknummer.sil");
    static constexpr int kMinTank = 1;
    static constexpr int kMaxTank = kTerminalCount;

    explicit TfrmTanknummer(QWidget* parent = nullptr);

    void SetTankNumber(int tank) override;
    void SetTerminalKind(int kind) override;
    void SetFirmwareVersion(double version) override;
    // What the controls show now.
    int TankNumber() const override;
    int TerminalKind() const override;

    double FirmwareVersion() const { return m_firmwareVersion; }

private:
    void OnTankTextChanged(const QString& text);
    void OnKindActivated();
    void RetranslateComposedTexts();
    void FillKindList();
    void SelectKind(int kind);

    QLabel* lblTanknr = nullptr;
    QSpinBox* pbspnedtTankNr = nullptr;
    QComboBox* cmbxProbeType = nullptr;
    QPushButton* btnI18N = nullptr;
    TWindowTranslation* m_translation = nullptr;

    int m_tank = kMinTank;
    int m_kind = 0;
    double m_firmwareVersion = 0.0;
};
