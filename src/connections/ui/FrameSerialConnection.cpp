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
    lblComPort->setBuddy(cmbxComPort);
    btnAutodetect = new QPushButton(this);
    btnAutodetect->setObjectName(QStringLiteral("btnAutodetect"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(lblComPort, 0, 0);
    layout->addWidget(cmbxComPort, 0, 1);
    layout->addWidget(btnAutodetect, 1, 1, Qt::AlignLeft);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(2, 1);

    connect(cmbxComPort, &TPortComboBox::DropDown, this,
            [this] { RefillChoices(cmbxComPort, SerialPortList::SerialChoices(Texts())); });
    connect(btnAutodetect, &QPushButton::clicked, this, &TfrmSerialConnection::RunAutodetect);

    InitTranslation(kTableFileName);
}

void TfrmSerialConnection::LoadSettings() {
    const SerialPortList::TChoiceList list = SerialPortList::SerialLoadSettings(Texts());
    FillChoices(cmbxComPort, list.Entries, list.Selected);
    Controller().Logging = TConnectController::LoggingSetting();
}

void TfrmSerialConnection::Connect() {
    const TPortEntry entry = CurrentEntry(cmbxComPort);
    btnAutodetect->setEnabled(false);
    try {
        Controller().Connect(std::make_unique<TSerialLink>(entry.Text, entry.PortName, Texts()));
    } catch (...) {
        btnAutodetect->setEnabled(IsIdle());
        throw;
    }
}

TfrmAutodetect* TfrmSerialConnection::AutodetectDialog() {
    if (!m_autodetect)
        m_autodetect = new TfrmAutodetect(this);
    return m_autodetect;
}

void TfrmSerialConnection::RunAutodetect() {
    TfrmAutodetect* dialog = AutodetectDialog();
    int result = 0;
    try {
        result = dialog->RunAutodetect(SerialPortList::PortNames(), Controller().Logging);
    } catch (const Exception& failure) {
        ShowConnectionMessage(failure.Message(), TMessageIcon::None);
        return;
    }
    if (result == TAutodetectScan::ResultCancelled)
        return;
    const QString found = dialog->FoundPortName();
    if (found.isEmpty())
        return;
    for (int i = 0; i < cmbxComPort->count(); ++i) {
        if (cmbxComPort->itemData(i).toString() == found) {
            cmbxComPort->setCurrentIndex(i);
            cmbxComPort->setFocus();
            return;
        }
    }
}

void TfrmSerialConnection::LanguageChanged() {
    RetranslatePleaseSelect(cmbxComPort);
}

void TfrmSerialConnection::ConnectionIdle() {
    btnAutodetect->setEnabled(true);
}
