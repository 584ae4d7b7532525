#pragma once

#include "ConnectionFrame.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The modem link: a call over a Hayes AT modem on one of the serial ports.
class TfrmModemConnection : public TConnectionFrame {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FrameModemConnection.sil");

    explicit TfrmModemConnection(QWidget* parent = nullptr);

    // The modem list with "(Please select)" first and the stored "Modem" selected; "PhoneNo" into
    // the phone number field.
    void LoadSettings() override;
    // Dials; Cancel is enabled while the call is being made.
    void Connect() override;
    TLinkSettings CurrentLinkSettings() const override;
    void ShowLinkSettings(const TLinkSettings& link) override;

private:
    void CancelCall();
    void LanguageChanged() override;
    void ConnectionIdle() override;

    QLabel* lblModem;
    TPortComboBox* cmbxModem;
    QLabel* lblPhoneNo;
    QLineEdit* pbedtPhoneNo;
    QPushButton* btnCancel;
};
