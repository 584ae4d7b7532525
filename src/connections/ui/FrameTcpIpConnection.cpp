/*
 * Builds the network link frame: a host field and a port field that LoadSettings fills from the
 * settings. Connect turns them into a TTcpLink, and the site book reads or sets them as
 * TLinkSettings.
 */
#include "FrameTcpIpConnection.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "TamoSettings.h"

TfrmTcpIpConnection::TfrmTcpIpConnection(QWidget* parent) : TConnectionFrame(parent) {
    setObjectName(QStringLiteral("frmTcpIpConnection"));

    lblHost = new QLabel(this);
    lblHost->setObjectName(QStringLiteral("lblHost"));
    pbedtHost = new QLineEdit(this);
    pbedtHost->setObjectName(QStringLiteral("pbedtHost"));
    lblHost->setBuddy(pbedtHost);
    lblPort = new QLabel(this);
    lblPort->setObjectName(QStringLiteral("lblPort"));
    // The port field starts with kDefaultPort, which LoadSettings later overwrites, even with an
    // empty value.
    pbedtPort = new QLineEdit(kDefaultPort, this);
    pbedtPort->setObjectName(QStringLiteral("pbedtPort"));
    lblPort->setBuddy(pbedtPort);

    auto* layout = new QGridLayout(this);
    layout->addWidget(lblHost, 0, 0);
    layout->addWidget(pbedtHost, 0, 1);
    layout->addWidget(lblPort, 1, 0);
    layout->addWidget(pbedtPort, 1, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(2, 1);

    InitTranslation(kTableFileName);
}

void TfrmTcpIpConnection::LoadSettings() {
    pbedtHost->setText(TamoSettings::ReadString(QStringLiteral("TcpIpHost")).value_or(QString()));
    pbedtPort->setText(TamoSettings::ReadString(QStringLiteral("TcpIpPort")).value_or(QString()));
    // The controller's logging switch is read again on each load.
    Controller().Logging = TConnectController::LoggingSetting();
}

void TfrmTcpIpConnection::Connect() {
    // Host and port go to the link as typed; Texts() lets the link look up its messages in this
    // frame's table.
    Controller().Connect(std::make_unique<TTcpLink>(pbedtHost->text(), pbedtPort->text(), Texts()));
}

TLinkSettings TfrmTcpIpConnection::CurrentLinkSettings() const {
    TLinkSettings link;
    // Only the network fields are set; the others stay empty.
    link.Kind = TLink::TKind::Network;
    link.Host = pbedtHost->text();
    link.Port = pbedtPort->text();
    return link;
}

void TfrmTcpIpConnection::ShowLinkSettings(const TLinkSettings& link) {
    pbedtHost->setText(link.Host);
    pbedtPort->setText(link.Port);
}
