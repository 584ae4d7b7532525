/*
 * Frame for the serial link: an editable port list and an autodetect button. ChosenPort decides
 * whether the list shows a listed entry or typed text, and turns typed text into a TPortEntry.
 * Connect, CurrentLinkSettings and RunAutodetect all read the port through it. RunAutodetect runs
 * the shared or the frame's own TfrmAutodetect over the listed ports plus a typed character
 * device, then selects the port found. btnAutodetect is off from Connect until ConnectionIdle.
 */
#include "FrameSerialConnection.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "FormAutodetect.h"

TfrmSerialConnection::TfrmSerialConnection(QWidget* parent) : TConnectionFrame(parent) {
    setObjectName(QStringLiteral("frmSerialConnection"));

    lblComPort = new QLabel(this);
    lblComPort->setObjectName(QStringLiteral("lblComPort"));
    cmbxComPort = new TPortComboBox(this);
    cmbxComPort->setObjectName(QStringLiteral("cmbxComPort"));
    // Typing lets the user enter a device path that the list does not hold.
    cmbxComPort->SetTypingAllowed(true);
    lblComPort->setBuddy(cmbxComPort);
    btnAutodetect = new QPushButton(this);
    btnAutodetect->setObjectName(QStringLiteral("btnAutodetect"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(lblComPort, 0, 0);
    layout->addWidget(cmbxComPort, 0, 1);
    layout->addWidget(btnAutodetect, 1, 1, Qt::AlignLeft);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(2, 1);

    // Rebuilt on each drop-down, so ports plugged in meanwhile are listed.
    connect(cmbxComPort, &TPortComboBox::DropDown, this,
            [this] { RefillChoices(cmbxComPort, SerialPortList::SerialChoices(Texts())); });
    connect(btnAutodetect, &QPushButton::clicked, this, &TfrmSerialConnection::RunAutodetect);

    InitTranslation(kTableFileName);
}

void TfrmSerialConnection::LoadSettings() {
    const SerialPortList::TChoiceList list = SerialPortList::SerialLoadSettings(Texts());
    FillChoices(cmbxComPort, list.Entries, list.Selected);
    // A stored typed path is put back as edit text over the selection.
    if (!list.TypedText.isEmpty())
        cmbxComPort->setEditText(list.TypedText);
    Controller().Logging = TConnectController::LoggingSetting();
}

TPortEntry TfrmSerialConnection::ChosenPort(bool* typed) const {
    *typed = ShowsTypedText(cmbxComPort);
    if (!*typed)
        return CurrentEntry(cmbxComPort);
    // Blanks around a pasted path are no part of it; "(…)", "none" and busy texts name no port.
    const QString text = cmbxComPort->currentText().trimmed();
    return {text, SerialPortList::PortNameFromEntryText(text, Text(QStringLiteral("IDS_7")),
                                                        Text(QStringLiteral("IDS_8")))};
}

void TfrmSerialConnection::Connect() {
    bool typed = false;
    const TPortEntry entry = ChosenPort(&typed);
    // Off while connecting; ConnectionIdle turns it on again.
    btnAutodetect->setEnabled(false);
    try {
        auto link = std::make_unique<TSerialLink>(entry.Text, entry.PortName, Texts());
        link->SetTypedByUser(typed);
        Controller().Connect(std::move(link));
    } catch (...) {
        // On a failure it comes back only if the controller is idle; the exception then goes on to
        // the caller.
        btnAutodetect->setEnabled(IsIdle());
        throw;
    }
}

TLinkSettings TfrmSerialConnection::CurrentLinkSettings() const {
    bool typed = false;
    TLinkSettings link;
    link.Kind = TLink::TKind::Serial;
    // "(Please select)", "none" and a busy port name no port.
    const TPortEntry entry = ChosenPort(&typed);
    // The shown text is stored, since ShowLinkSettings finds the entry by its text.
    link.ComPort = entry.PortName.isEmpty() ? QString() : entry.Text;
    return link;
}

void TfrmSerialConnection::ShowLinkSettings(const TLinkSettings& link) {
    int index = cmbxComPort->findText(link.ComPort, Qt::MatchExactly);
    // A port in use shows as such, so that Connect says why it cannot use it.
    if (index < 0 && !link.ComPort.isEmpty())
        index = cmbxComPort->findText(link.ComPort + Text(QStringLiteral("IDS_7")), Qt::MatchExactly);
    if (index >= 0)
        cmbxComPort->setCurrentIndex(index);
    else  // a device path, or a port this computer does not have: shown as typed, checked at Connect
        cmbxComPort->setEditText(link.ComPort);
}

TfrmAutodetect* TfrmSerialConnection::AutodetectDialog() {
    // The QPointer turns null when the dialog is destroyed, and then a new one is made with this
    // frame as parent.
    if (!m_autodetect)
        m_autodetect = new TfrmAutodetect(this);
    return m_autodetect;
}

void TfrmSerialConnection::RunAutodetect() {
    TfrmAutodetect* dialog = AutodetectDialog();
    QStringList ports = SerialPortList::PortNames();
    bool typed = false;
    const TPortEntry chosen = ChosenPort(&typed);
    // A typed device is searched too, after the listed ones.
    if (typed && !chosen.PortName.isEmpty() && !ports.contains(chosen.PortName) &&
        SerialPortList::CheckDevice(chosen.PortName) == SerialPortList::TDeviceCheck::CharacterDevice)
        ports.append(chosen.PortName);
    // The search runs over DistinctDevices of the list; a worker failure arrives as Exception and
    // is shown as a plain message.
    int result = 0;
    try {
        result = dialog->RunAutodetect(SerialPortList::DistinctDevices(ports), Controller().Logging);
    } catch (const Exception& failure) {
        ShowConnectionMessage(failure.Message(), TMessageIcon::None);
        return;
    }
    // A cancelled search leaves the list as it was.
    if (result == TAutodetectScan::ResultCancelled)
        return;
    const QString found = dialog->FoundPortName();
    if (found.isEmpty())
        return;
    for (int i = 0; i < cmbxComPort->count(); ++i) {
        // Compared with the item's data, the port name, not with the shown text, which may carry
        // extra wording.
        if (cmbxComPort->itemData(i).toString() == found) {
            cmbxComPort->setCurrentIndex(i);
            cmbxComPort->setFocus();
            return;
        }
    }
    // Found on a port the list does not hold: the typed one, or one plugged in meanwhile.
    cmbxComPort->setEditText(found);
    cmbxComPort->setFocus();
}

void TfrmSerialConnection::LanguageChanged() {
    RetranslatePleaseSelect(cmbxComPort);
}

void TfrmSerialConnection::ConnectionIdle() {
    // The controller is idle again, so a search may start.
    btnAutodetect->setEnabled(true);
}
