/*
 * Builds the control unit page's widgets and handles what the user does between two transfers. The
 * constructor creates the controls, fills the opener slots for the advanced settings dialog and
 * the serial settings editor, applies the translation table and finally the firmware version.
 * Every editor's signal leads into CheckForChanges. CheckForChanges compares the fields with the
 * m_unit values the cycles stored. Only when the page is idle and something differs does it mark
 * the page edited and report the change. UpdateControls is the one place that enables widgets,
 * from the firmware gates, the availability flags the read cycle sets and the cycle state.
 * RunDialog lends the protocol object to a modal dialog and can read again afterwards.
 */
#include "FrameMessauswertung.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "FormEditComSettings.h"
#include "FormMessauswErweitert.h"
#include "unitSettingsEdits.h"
#include "unitTamoServiceProtokoll.h"
#include "unitWindowTranslation.h"

TfrmMessauswertung::TfrmMessauswertung(QWidget* parent) : TCyclePage(parent) {
    setObjectName(QStringLiteral("frmMessauswertung"));
    CreateControls();

    // The advanced settings dialog is created on first use as a child of the page, so every later
    // click reuses the same instance.
    OpenAdvancedSettings = [this](TTamoServiceProtokoll* protocol, double firmwareVersion) {
        if (!m_advancedDialog)
            m_advancedDialog = new TfrmMessauswErweitert(this);
        m_advancedDialog->RunModal(protocol, firmwareVersion);
    };
    // Shows the program's serial settings dialog with this page as parent; its result is what
    // EditHostPortParams treats as OK or Cancel.
    EditPortSettings = [this](const QString& caption, QString& settings) {
        return EditComSettings(caption, settings, this);
    };

    m_translation = new TWindowTranslation(this, kTableFileName);
    m_translation->Apply();
    // Runs last, once the controls and the translation exist, so the firmware-gated controls start
    // in the state for the default m_firmwareVersion.
    SetFirmwareVersion(m_firmwareVersion);
}

TfrmMessauswertung::~TfrmMessauswertung() {
    // A field that loses the focus while the page is torn down reports "left" to a page that is gone.
    for (QLineEdit* field : findChildren<QLineEdit*>()) disconnect(field, nullptr, this, nullptr);
}

void TfrmMessauswertung::CreateControls() {
    lblHardwareVersion = MakeLabel(this, "lblHardwareVersion");
    pbedtHardwareVersion = MakeShownText(this, "pbedtHardwareVersion");
    lblSoftwareVersion = MakeLabel(this, "lblSoftwareVersion");
    pbedtSoftwareVersion = MakeShownText(this, "pbedtSoftwareVersion");
    lblSerialNo = MakeLabel(this, "lblSerialNo");
    // The serial number field starts read-only; ApplySerialNoEditing later makes it editable only
    // under the conditions of SerialNoEditable.
    pbedtSerialNo = new TNumberEdit(kSerialNoDigits, this);
    pbedtSerialNo->setObjectName(QStringLiteral("pbedtSerialNo"));
    pbedtSerialNo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Wide enough for the longest serial number a unit reports.
    pbedtSerialNo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    SetEditable(pbedtSerialNo, false);
    lblMinSetupVersion = MakeLabel(this, "lblMinSetupVersion");
    pbedtMinSetupVersion = MakeShownText(this, "pbedtMinSetupVersion");

    lblHostcode = MakeLabel(this, "lblHostcode");
    pbnedtHostcode = new TNumberEdit(kHostCodeDigits, this);
    pbnedtHostcode->setObjectName(QStringLiteral("pbnedtHostcode"));
    lblSpecialHostParam = MakeLabel(this, "lblSpecialHostParam");
    chkbxSpecialHostParam = MakeCheckBox(this, "chkbxSpecialHostParam");
    pbedtHostPortParam = new TPortParamsField(this);
    pbedtHostPortParam->setObjectName(QStringLiteral("pbedtHostPortParam"));
    spdbtnHostPortEdit = MakeEditButton(this, QStringLiteral("spdbtnHostPortEdit"));
    lblErweiterungsPort = MakeLabel(this, "lblErweiterungsPort");
    chkbxErweiterungsPort = MakeCheckBox(this, "chkbxErweiterungsPort");
    lblRFMode = MakeLabel(this, "lblRFMode");
    chkbxRFMode = MakeCheckBox(this, "chkbxRFMode");
    lblRFTimeout = MakeLabel(this, "lblRFTimeout");
    pbnedtRFTimeout = new TNumberEdit(kRFTimeoutDigits, this);
    pbnedtRFTimeout->setObjectName(QStringLiteral("pbnedtRFTimeout"));
    lblRFTimeoutUnit = MakeLabel(this, "lblRFTimeoutUnit");

    btnSucheMesswertgeber = new QPushButton(this);
    btnSucheMesswertgeber->setObjectName(QStringLiteral("btnSucheMesswertgeber"));
    btnErweitert = new QPushButton(this);
    btnErweitert->setObjectName(QStringLiteral("btnErweitert"));
    btnPassword = new QPushButton(this);
    btnPassword->setObjectName(QStringLiteral("btnPassword"));
    // The dialog buttons start disabled; UpdateControls enables each one only when idle with valid
    // values, no unsaved edits, a protocol object and an opener set.
    for (QPushButton* button : {btnSucheMesswertgeber, btnErweitert, btnPassword}) {
        button->setAutoDefault(false);
        button->setEnabled(false);
    }
    // Three padlock labels share one spot; ShowLock makes at most one visible.
    imgLockGreyOpen = MakePadlock(this, "imgLockGreyOpen", TPadlock::GreyOpen);
    imgLockGoldOpen = MakePadlock(this, "imgLockGoldOpen", TPadlock::GoldOpen);
    imgLockGoldClosed = MakePadlock(this, "imgLockGoldClosed", TPadlock::GoldClosed);

    // Labels left, the values beside them; a number keeps the width of its digits.
    auto* grid = new QGridLayout;
    int row = 0;
    // Each call fills one grid row and advances row, so the order of the calls below is the order
    // on screen.
    const auto addRow = [&](QLabel* label, QWidget* field) {
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row++, 1);
    };
    // Puts a horizontal group with a trailing stretch into column 1, so a short field keeps its
    // own width; zero margins line it up with the plain widgets above.
    const auto addRowLeft = [&](QLabel* label, QLayout* fields) {
        grid->addWidget(label, row, 0);
        fields->setContentsMargins(0, 0, 0, 0);
        grid->addLayout(fields, row++, 1);
    };
    addRow(lblHardwareVersion, pbedtHardwareVersion);
    addRow(lblSoftwareVersion, pbedtSoftwareVersion);
    addRow(lblSerialNo, pbedtSerialNo);
    addRow(lblMinSetupVersion, pbedtMinSetupVersion);
    // An empty row one text line high separates the identity block from the settings.
    grid->setRowMinimumHeight(row++, fontMetrics().height());
    auto* hostCode = new QHBoxLayout;
    hostCode->addWidget(pbnedtHostcode);
    hostCode->addStretch();
    addRowLeft(lblHostcode, hostCode);
    auto* hostPort = new QHBoxLayout;
    hostPort->addWidget(chkbxSpecialHostParam);
    hostPort->addWidget(pbedtHostPortParam);
    hostPort->addWidget(spdbtnHostPortEdit);
    hostPort->addStretch();
    addRowLeft(lblSpecialHostParam, hostPort);
    addRow(lblErweiterungsPort, chkbxErweiterungsPort);
    addRow(lblRFMode, chkbxRFMode);
    auto* timeout = new QHBoxLayout;
    timeout->addWidget(pbnedtRFTimeout);
    timeout->addWidget(lblRFTimeoutUnit);
    timeout->addStretch();
    addRowLeft(lblRFTimeout, timeout);
    // Column 2 stays empty and takes all spare width, so columns 0 and 1 keep their natural
    // widths.
    grid->setColumnStretch(2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnSucheMesswertgeber);
    buttons->addWidget(btnErweitert);
    buttons->addWidget(btnPassword);
    // One padlock at a time, always in the same place.
    buttons->addWidget(imgLockGreyOpen);
    buttons->addWidget(imgLockGoldOpen);
    buttons->addWidget(imgLockGoldClosed);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);

    // textEdited fires only for typing, not for setText from the cycles, so values the unit
    // reports never count as edits; editingFinished cuts the value into range when the field is
    // left.
    connect(pbnedtHostcode, &QLineEdit::textEdited, this, &TfrmMessauswertung::CheckForChanges);
    connect(pbnedtHostcode, &QLineEdit::editingFinished, this, &TfrmMessauswertung::HostCodeLeft);
    connect(pbnedtRFTimeout, &QLineEdit::textEdited, this, &TfrmMessauswertung::CheckForChanges);
    connect(pbnedtRFTimeout, &QLineEdit::editingFinished, this, &TfrmMessauswertung::RFTimeoutLeft);
    connect(pbedtSerialNo, &QLineEdit::textEdited, this, &TfrmMessauswertung::CheckForChanges);
    // clicked, unlike toggled, is not emitted by setChecked, so the cycles setting a box from the
    // unit's answer do not count as edits.
    connect(chkbxSpecialHostParam, &QCheckBox::clicked, this, &TfrmMessauswertung::CustomHostPortClicked);
    connect(chkbxErweiterungsPort, &QCheckBox::clicked, this, &TfrmMessauswertung::CheckForChanges);
    connect(chkbxRFMode, &QCheckBox::clicked, this, &TfrmMessauswertung::CheckForChanges);
    connect(pbedtHostPortParam, &TPortParamsField::EditRequested, this,
            &TfrmMessauswertung::EditHostPortParams);
    connect(spdbtnHostPortEdit, &QToolButton::clicked, this, &TfrmMessauswertung::EditHostPortParams);
    // The advanced settings and the passwords read the page again when their dialog closes; the
    // probe search does not.
    connect(btnErweitert, &QPushButton::clicked, this, [this] { RunDialog(OpenAdvancedSettings, true); });
    connect(btnPassword, &QPushButton::clicked, this, [this] { RunDialog(OpenPassword, true); });
    connect(btnSucheMesswertgeber, &QPushButton::clicked, this,
            [this] { RunDialog(OpenProbeSearch, false); });
}

QString TfrmMessauswertung::Text(const char* key) const {
    return m_translation->Text(QString::fromUtf8(key));
}

// ---------------------------------------------------------------------------------------------
// Page operations that are not cycles

void TfrmMessauswertung::SetFirmwareVersion(double version) {
    m_firmwareVersion = version;
    // Values the current firmware cannot hold are dropped from the editors, so they are neither
    // shown nor compared as custom parameters.
    if (!AtLeast(FirmwareGate::CustomHostPort)) {
        pbedtHostPortParam->clear();
        chkbxSpecialHostParam->setChecked(false);
    }
    if (!AtLeast(FirmwareGate::UnitSerialNo))
        pbedtSerialNo->clear();
    const bool passwords = AtLeast(FirmwareGate::Passwords);
    btnPassword->setVisible(passwords);
    // Without passwords no padlock is shown at all.
    if (!passwords)
        ShowLock(TLock::None);
    UpdateControls();
}

void TfrmMessauswertung::SetInternalUse(bool on) {
    // Internal use is one of the conditions for an editable serial number, so the enabling is
    // worked out again.
    m_internalUse = on;
    UpdateControls();
}

// ---------------------------------------------------------------------------------------------
// Editing

void TfrmMessauswertung::HostCodeLeft() {
    // An empty field counts as 0 and is left alone; above 255 it is cut to 255 (typing 300 gives
    // 255), and because that value was not typed the change check is repeated here.
    if (pbnedtHostcode->isEnabled() && pbnedtHostcode->IntValue().value_or(0) > kMaxHostCode) {
        pbnedtHostcode->SetValue(kMaxHostCode);
        CheckForChanges();
    }
}

void TfrmMessauswertung::RFTimeoutLeft() {
    // Keeps the timeout in 1..99 and repeats the change check when Clamp reports true; disabled
    // during a cycle or without the setting, nothing happens.
    if (pbnedtRFTimeout->isEnabled() && pbnedtRFTimeout->Clamp(kMinRFTimeout, kMaxRFTimeout))
        CheckForChanges();
}

void TfrmMessauswertung::CustomHostPortClicked() {
    // The tick decides whether the parameter field and its button are enabled, and the tick itself
    // can be the difference from the unit.
    UpdateControls();
    CheckForChanges();
}

void TfrmMessauswertung::EditHostPortParams() {
    // Reached both from the field's EditRequested signal and from the button, so the button's
    // enabled state stands in for the tick, the firmware and the idle check.
    if (!Protocol() || !EditPortSettings || !spdbtnHostPortEdit->isEnabled())
        return;
    QString settings = pbedtHostPortParam->text();
    // On Cancel the field keeps its text and nothing is marked changed.
    if (!EditPortSettings(Text("Host-Schnittstelle"), settings))
        return;
    pbedtHostPortParam->setText(settings);
    CheckForChanges();
}

// Optional settings the unit refused, and the host port of an older unit, count only as far as they
// will be written.
bool TfrmMessauswertung::DiffersFromUnit() const {
    // An empty host code counts as 0, so clearing the field of a unit that holds 0 is no change.
    if (pbnedtHostcode->IntValue().value_or(0) != m_unitHostCode)
        return true;
    if (AtLeast(FirmwareGate::CustomHostPort)) {
        if (chkbxSpecialHostParam->isChecked() != m_unitCustomHostPort)
            return true;
        // The custom parameter text counts only while the tick is set; unticked, the write cycle
        // reads the unit's own parameters instead of sending the text.
        if (chkbxSpecialHostParam->isChecked() && pbedtHostPortParam->text() != m_unitHostPortText)
            return true;
    }
    if (m_extPortAvailable && chkbxErweiterungsPort->isChecked() != m_unitExtPort)
        return true;
    if (m_rfModeAvailable && chkbxRFMode->isChecked() != m_unitRFMode)
        return true;
    // An empty timeout field counts as 0, which differs from any timeout the unit holds.
    if (m_rfTimeoutAvailable && pbnedtRFTimeout->IntValue().value_or(0) != m_unitRFTimeout)
        return true;
    return SerialNoEditable() && pbedtSerialNo->text() != m_unitSerialNo;
}

void TfrmMessauswertung::CheckForChanges() {
    // Nothing is recorded during a cycle or before a successful read; m_hasEdits is not cleared
    // here when the fields return to the unit's values, only by BeforeCycle on a read or by
    // CycleSucceeded.
    if (!Idle() || !ValuesValid() || !DiffersFromUnit())
        return;
    // The buttons that open other dialogs read the page again afterwards, which would drop the edits
    // while the main window still counts them as unsaved.
    m_hasEdits = true;
    UpdateControls();
    ReportValueChanged();
}

void TfrmMessauswertung::ClampEdits() {
    // Runs before writing, so a value that never passed editingFinished is still cut into range
    // before it is sent; the timeout only when the unit has one.
    pbnedtHostcode->Clamp(0, kMaxHostCode);
    if (m_rfTimeoutAvailable)
        pbnedtRFTimeout->Clamp(kMinRFTimeout, kMaxRFTimeout);
}

// ---------------------------------------------------------------------------------------------
// Enabling

// A serial number longer than the unit takes cannot be written back: it is only shown.
bool TfrmMessauswertung::SerialNoEditable() const {
    // The unit's last reported number decides: "123456" has six characters, more than the five the
    // unit takes, so the field stays read-only.
    return m_internalUse && AtLeast(FirmwareGate::UnitSerialNo) && ValuesValid() &&
           m_unitSerialNo.size() <= kSerialNoDigits;
}

void TfrmMessauswertung::ApplySerialNoEditing() {
    // Read-only also while any cycle runs.
    SetEditable(pbedtSerialNo, SerialNoEditable() && Idle());
}

void TfrmMessauswertung::UpdateControls() {
    // editing means idle with valid values; labels follow only the firmware or the availability
    // flags, so a setting the unit lacks stays greyed even when idle.
    const bool editing = Idle() && ValuesValid();
    const bool hostPort = AtLeast(FirmwareGate::CustomHostPort);
    const bool serialNo = AtLeast(FirmwareGate::UnitSerialNo);

    lblSerialNo->setEnabled(serialNo);
    pbedtSerialNo->setEnabled(serialNo);
    ApplySerialNoEditing();

    pbnedtHostcode->setEnabled(editing);
    lblSpecialHostParam->setEnabled(hostPort);
    chkbxSpecialHostParam->setEnabled(hostPort && editing);
    const bool custom = hostPort && chkbxSpecialHostParam->isChecked();
    // The custom parameters are editable only with the firmware gate, the tick and the editing
    // state together.
    pbedtHostPortParam->setEnabled(custom && editing);
    spdbtnHostPortEdit->setEnabled(custom && editing);
    lblErweiterungsPort->setEnabled(m_extPortAvailable);
    chkbxErweiterungsPort->setEnabled(m_extPortAvailable && editing);
    lblRFMode->setEnabled(m_rfModeAvailable);
    chkbxRFMode->setEnabled(m_rfModeAvailable && editing);
    lblRFTimeout->setEnabled(m_rfTimeoutAvailable);
    lblRFTimeoutUnit->setEnabled(m_rfTimeoutAvailable);
    pbnedtRFTimeout->setEnabled(m_rfTimeoutAvailable && editing);

    // Unsaved edits keep every dialog button disabled; the probe search also needs the scan state
    // to have answered in the last read.
    const bool dialogs = editing && !m_hasEdits && Protocol();
    btnErweitert->setEnabled(dialogs && OpenAdvancedSettings);
    btnPassword->setEnabled(dialogs && OpenPassword && AtLeast(FirmwareGate::Passwords));
    btnSucheMesswertgeber->setEnabled(dialogs && OpenProbeSearch && m_scanStateReadable);
}

void TfrmMessauswertung::ShowLock(TLock lock) {
    // TLock::None hides all three padlocks.
    m_lock = lock;
    imgLockGreyOpen->setVisible(lock == TLock::GreyOpen);
    imgLockGoldOpen->setVisible(lock == TLock::GoldOpen);
    imgLockGoldClosed->setVisible(lock == TLock::GoldClosed);
}

// ---------------------------------------------------------------------------------------------
// Dialogs opened from the page

void TfrmMessauswertung::RunDialog(const TDialogOpener& opener, bool readAgain) {
    // Does nothing without an opener or a protocol object, or while a cycle runs.
    if (!opener || !Protocol() || !Idle())
        return;
    // If the page is deleted while the modal dialog runs, the QPointer becomes null and the page
    // is not touched afterwards.
    const QPointer<TfrmMessauswertung> page(this);
    // The dialog takes the protocol object's events while it runs.
    opener(Protocol(), m_firmwareVersion);
    // The protocol object is asked for again after the dialog closed before a read is started.
    if (page && readAgain && Protocol())
        StartReading();
}
