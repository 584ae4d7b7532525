/*
 * Frame for the modem link: a port list filled through SerialPortList and a phone number field.
 * LoadSettings fills both from stored settings, and Connect hands a new TModemLink to the frame's
 * controller. btnCancel is on only while the controller is still busy after Connect; CancelCall
 * and ConnectionIdle turn it off again. CurrentLinkSettings and ShowLinkSettings convert between
 * the fields and a TLinkSettings of kind Modem.
 */
#include "FrameModemConnection.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ModemLink.h"
#include "TamoSettings.h"

TfrmModemConnection::TfrmModemConnection(QWidget* parent) : TConnectionFrame(parent) {
    setObjectName(QStringLiteral("frmModemConnection"));

    lblModem = new QLabel(this);
    lblModem->setObjectName(QStringLiteral("lblModem"));
    cmbxModem = new TPortComboBox(this);
    cmbxModem->setObjectName(QStringLiteral("cmbxModem"));
    lblModem->setBuddy(cmbxModem);
    lblPhoneNo = new QLabel(this);
    lblPhoneNo->setObjectName(QStringLiteral("lblPhoneNo"));
    pbedtPhoneNo = new QLineEdit(this);
    pbedtPhoneNo->setObjectName(QStringLiteral("pbedtPhoneNo"));
    lblPhoneNo->setBuddy(pbedtPhoneNo);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Off until a call is under way.
    btnCancel->setEnabled(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(lblModem, 0, 0);
    layout->addWidget(cmbxModem, 0, 1);
    layout->addWidget(lblPhoneNo, 1, 0);
    layout->addWidget(pbedtPhoneNo, 1, 1);
    layout->addWidget(btnCancel, 2, 1, Qt::AlignLeft);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(3, 1);

    // The list is rebuilt on each drop-down, so modems attached since the last look appear.
    connect(cmbxModem, &TPortComboBox::DropDown, this,
            [this] { RefillChoices(cmbxModem, SerialPortList::ModemChoices(Texts())); });
    connect(btnCancel, &QPushButton::clicked, this, &TfrmModemConnection::CancelCall);

    InitTranslation(kTableFileName);
}

void TfrmModemConnection::LoadSettings() {
    const SerialPortList::TChoiceList list = SerialPortList::ModemLoadSettings(Texts());
    FillChoices(cmbxModem, list.Entries, list.Selected);
    pbedtPhoneNo->setText(TamoSettings::ReadString(QStringLiteral("PhoneNo")).value_or(QString()));
    // Logging follows the stored setting anew on each load.
    Controller().Logging = TConnectController::LoggingSetting();
}

void TfrmModemConnection::Connect() {
    const TPortEntry entry = CurrentEntry(cmbxModem);
    // Turned off first so it stays off if Connect throws; afterwards it is enabled only if the
    // controller is not idle.
    btnCancel->setEnabled(false);
    Controller().Connect(
        std::make_unique<TModemLink>(entry.Text, entry.PortName, pbedtPhoneNo->text(), Texts()));
    btnCancel->setEnabled(!IsIdle());
}

TLinkSettings TfrmModemConnection::CurrentLinkSettings() const {
    TLinkSettings link;
    link.Kind = TLink::TKind::Modem;
    // "(Please select)" and "none" name no modem.
    const TPortEntry entry = CurrentEntry(cmbxModem);
    // The shown text is stored, which is what ShowLinkSettings later looks up with findText.
    link.Modem = entry.PortName.isEmpty() ? QString() : entry.Text;
    link.PhoneNo = pbedtPhoneNo->text();
    return link;
}

void TfrmModemConnection::ShowLinkSettings(const TLinkSettings& link) {
    // The modem is this computer's own: a site saved elsewhere may name one that is not here, and
    // then the modem chosen stays.
    const int index = cmbxModem->findText(link.Modem, Qt::MatchExactly);
    // An empty Modem leaves the choice as it is, even if some entry's text is empty.
    if (index >= 0 && !link.Modem.isEmpty())
        cmbxModem->setCurrentIndex(index);
    pbedtPhoneNo->setText(link.PhoneNo);
}

void TfrmModemConnection::CancelCall() {
    // Disabled at once, so a second click cannot reach Controller().Cancel again.
    btnCancel->setEnabled(false);
    Controller().Cancel();
}

void TfrmModemConnection::LanguageChanged() {
    RetranslatePleaseSelect(cmbxModem);
}

// With the controller idle there is no call to cancel.
void TfrmModemConnection::ConnectionIdle() {
    btnCancel->setEnabled(false);
}
