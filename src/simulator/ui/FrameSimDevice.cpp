/*
 * Builds the tab's row of label, firmware combo and a hidden translation button, and creates a
 * simulated unit on Connect. Each combo item carries its version as a number, so the selection
 * does not depend on item 0's text, which is retranslated. The translation object calls back into
 * RetranslateComposedTexts whenever the texts change.
 */
#include "FrameSimDevice.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "unitTamoServiceSimDevice.h"
#include "unitWindowTranslation.h"

namespace {

// The firmware versions the simulated unit can take, oldest first.
constexpr double kVersions[] = {2.00, 2.02, 3.00, 3.01, 3.13, 3.14, 3.15, 4.00, 4.01, 4.02, 4.04,
                                4.07, 4.09, 4.10, 4.13, 4.15, 4.16, 4.19, 4.23, 4.24, 4.25, 4.26};

// Two decimals keep 4.10 from showing as 4.1 and 2.00 from showing as 2.
QString VersionText(double version) {
    return QString::number(version, 'f', 2);
}

}  // namespace

TfrmSimDevice::TfrmSimDevice(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmSimDevice"));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cmbxFirmwareVersion = new QComboBox(this);
    cmbxFirmwareVersion->setObjectName(QStringLiteral("cmbxFirmwareVersion"));
    for (double version : kVersions) cmbxFirmwareVersion->addItem(VersionText(version), version);
    // The newest version is the last entry of kVersions.
    cmbxFirmwareVersion->setCurrentIndex(cmbxFirmwareVersion->count() - 1);
    btnI18N = new QPushButton(this);
    btnI18N->setObjectName(QStringLiteral("btnI18N"));
    btnI18N->setVisible(false);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(cmbxFirmwareVersion);
    layout->addStretch();
    layout->addWidget(btnI18N);

    m_translation = new TWindowTranslation(this, kTableFileName, [this] { RetranslateComposedTexts(); });
    m_translation->PrepareTranslationEditing(btnI18N);
}

void TfrmSimDevice::LoadSettings() {
    cmbxFirmwareVersion->setCurrentIndex(cmbxFirmwareVersion->count() - 1);
    RetranslateComposedTexts();
}

void TfrmSimDevice::Connect() {
    auto device = std::make_unique<TTamoServiceSimDevice>();
    // The version is set before the handler receives the unit.
    device->SetSoftwareVersion(SelectedVersion());
    if (m_onConnected)
        m_onConnected(device.get());
}

double TfrmSimDevice::SelectedVersion() const {
    const QVariant version = cmbxFirmwareVersion->currentData();
    // With no current item, currentData is invalid and the oldest version is returned.
    return version.isValid() ? version.toDouble() : kOldestVersion;
}

void TfrmSimDevice::RetranslateComposedTexts() {
    // Item 0 is 2.00, the first entry of kVersions. Only it gets the translated suffix; the other
    // items keep their plain number.
    cmbxFirmwareVersion->setItemText(
        0, VersionText(kOldestVersion) + QLatin1Char(' ') + m_translation->Text("IDS_1"));
}
