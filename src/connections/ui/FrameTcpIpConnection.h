#pragma once

#include "ConnectionFrame.h"

class QLabel;
class QLineEdit;

// The network link: a TCP connection to a serial-to-network converter in front of the control unit.
class TfrmTcpIpConnection : public TConnectionFrame {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FrameTcpIpConnection.sil");
    // The port field's text until settings are loaded.
    static inline const QString kDefaultPort = QStringLiteral("telnet");

    explicit TfrmTcpIpConnection(QWidget* parent = nullptr);

    // "TcpIpHost" and "TcpIpPort" into the two fields; an absent value leaves its field empty.
    void LoadSettings() override;
    void Connect() override;
    TLinkSettings CurrentLinkSettings() const override;
    void ShowLinkSettings(const TLinkSettings& link) override;

private:
    QLabel* lblHost;
    QLineEdit* pbedtHost;
    QLabel* lblPort;
    QLineEdit* pbedtPort;
};
