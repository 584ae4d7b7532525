#pragma once

#include <QString>
#include <QWidget>

#include "unitLinkFrame.h"

class QComboBox;
class QLabel;
class QPushButton;
class TWindowTranslation;

// The link frame of the "Virtual Device" tab: the firmware version the simulated control unit
// reports. A connection needs no link and no version check; the simulated unit lives exactly as long
// as the connection.
class TfrmSimDevice : public QWidget, public TLinkFrame {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FrameSimDevice.sil");
    // The oldest entry stands for every version up to it.
    static constexpr double kOldestVersion = 2.00;

    explicit TfrmSimDevice(QWidget* parent = nullptr);

    QWidget* Widget() override { return this; }
    // Selects the newest version and re-texts the oldest entry; there are no stored settings.
    void LoadSettings() override;
    void Connect() override;
    void SetOnConnected(TConnectedHandler handler) override { m_onConnected = std::move(handler); }

    double SelectedVersion() const;

private:
    void RetranslateComposedTexts();

    QLabel* Label1 = nullptr;
    QComboBox* cmbxFirmwareVersion = nullptr;
    QPushButton* btnI18N = nullptr;
    TWindowTranslation* m_translation = nullptr;
    TConnectedHandler m_onConnected;
};
