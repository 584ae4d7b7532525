/*
 * Lets a super password open a unit whose password is active, and shows the configuration key to
 * which that password belongs. The reading cycle also reads the firmware version, because
 * AfterLockTime continues with ReadVersion, so serial number, date and version are all present for
 * ConfigurationKey. A write checks the super password directly with CheckPassword at kSuperLevel,
 * without a challenge, and shows the verdict beside the field. A label warns when the protocol
 * runs as a simulation.
 */
#include "FramePasswdOveride.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "unitNumberEdit.h"
#include "unitPasswordTools.h"
#include "unitSettingsEdits.h"
#include "unitTamoServiceProtokoll.h"

namespace {
constexpr int kSuperPasswordDigits = 5;
constexpr int kSuperLevel = 1;
const QString kSimulationStyle = QStringLiteral("QLabel { color: #E00000; font-weight: bold; }");
}  // namespace

TfrmPasswdOverideFrame::TfrmPasswdOverideFrame(QWidget* parent) : TPasswdFrame(parent) {
    setObjectName(QStringLiteral("frmPasswdOveride"));
    // Gives two spaces before the end time in the wait time text.
    m_wideWaitGap = true;
    lblConfigKey = MakeLabel(this, "lblConfigKey");
    pbedtConfigKey = MakeShownText(this, "pbedtConfigKey");
    // Room for the 27 characters of a key.
    pbedtConfigKey->setMinimumWidth(
        pbedtConfigKey->fontMetrics().horizontalAdvance(QString(30, QLatin1Char('D'))));
    btnGetConfigKey = MakeButton(this, "btnGetConfigKey");
    lblSuperPw = MakeLabel(this, "lblSuperPw");
    pbedtSuperPw = MakePasswordField("pbedtSuperPw", kSuperPasswordDigits);
    cbx_ShowSuperPw = MakeCheckBox(this, "cbx_ShowSuperPw");
    lbl_PwVeriResult = MakeResultLabel("lbl_PwVeriResult");
    lblSimulation = MakeLabel(this, "lblSimulation");
    lblSimulation->setStyleSheet(kSimulationStyle);
    // Stays hidden until BeforeCycle finds the protocol in simulation during a reading cycle.
    lblSimulation->setVisible(false);

    auto* grid = new QGridLayout;
    grid->addWidget(lblConfigKey, 0, 0);
    grid->addWidget(pbedtConfigKey, 0, 1, 1, 2);
    grid->addWidget(btnGetConfigKey, 1, 1, 1, 2, Qt::AlignLeft);
    grid->setRowMinimumHeight(2, fontMetrics().height());
    grid->addWidget(lblSuperPw, 3, 0);
    grid->addWidget(pbedtSuperPw, 3, 1);
    grid->addWidget(lbl_PwVeriResult, 3, 2, Qt::AlignLeft);
    grid->addWidget(cbx_ShowSuperPw, 4, 1, 1, 2);
    grid->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblSimulation);
    layout->addLayout(grid);
    layout->addSpacing(fontMetrics().height());
    layout->addWidget(lbl_WaitTime);
    layout->addStretch();

    connect(btnGetConfigKey, &QPushButton::clicked, this, &TfrmPasswdOverideFrame::ShowConfigurationKey);
    connect(pbedtSuperPw, &QLineEdit::textEdited, this, &TfrmPasswdOverideFrame::ReportValueChanged);
    connect(cbx_ShowSuperPw, &QCheckBox::toggled, this,
            [this](bool shown) { SetMasked(pbedtSuperPw, !shown); });

    AttachTranslation(kTableFileName);
    ClearInputs();
    // Applies the initial m_passwordActive, so without protection the super password field starts
    // empty and greyed.
    AfterPasswordActive();
}

void TfrmPasswdOverideFrame::ClearInputs() {
    pbedtConfigKey->clear();
    pbedtSuperPw->clear();
    cbx_ShowSuperPw->setChecked(false);
    ClearResult(lbl_PwVeriResult);
}

// The key of the unit as read when the frame was read: its serial number, firmware and date.
QString TfrmPasswdOverideFrame::ConfigurationKey() const {
    // Only the date part of the unit's date and time goes into the key; the time of day is
    // dropped.
    return PasswordTools::ConfigurationKey(m_serialNo, m_softwareVersion, m_unitDateTime.date());
}

void TfrmPasswdOverideFrame::ShowConfigurationKey() {
    // Without valid read values the button leaves the key field unchanged.
    if (ValuesValid())
        pbedtConfigKey->setText(ConfigurationKey());
}

void TfrmPasswdOverideFrame::BeforeCycle() {
    // Visibility is decided only at the start of a reading cycle; writing cycles leave it as it
    // is.
    if (Cycle() == TCycle::Reading)
        lblSimulation->setVisible(Protocol() && Protocol()->IsSimulation());
    TPasswdFrame::BeforeCycle();
}

// Without a password there is nothing to override.
void TfrmPasswdOverideFrame::AfterPasswordActive() {
    SetFieldUsable(pbedtSuperPw, m_passwordActive);
    lblSuperPw->setEnabled(m_passwordActive);
    cbx_ShowSuperPw->setChecked(false);
    cbx_ShowSuperPw->setEnabled(m_passwordActive);
    if (!m_passwordActive)
        ClearResult(lbl_PwVeriResult);
}

void TfrmPasswdOverideFrame::CycleStateChanged() {
    const bool editing = Idle() && ValuesValid();
    pbedtSuperPw->setEnabled(editing && m_passwordActive);
    btnGetConfigKey->setEnabled(editing);
}

void TfrmPasswdOverideFrame::WriteChanges() {
    if (ValuesValid()) {
        const int super = NumberIn(pbedtSuperPw);
        // An empty field gives -1 and fails; kSuperPasswordRange itself fails too, because the
        // bound is exclusive.
        if (super < 0 || super >= PasswordTools::kSuperPasswordRange) {
            ReportLocalFailure(Text("SuperPasswordRange"));
            return;
        }
    }
    TPasswdFrame::WriteChanges();
}

void TfrmPasswdOverideFrame::BeforeWriting() {
    m_superPassword = NumberIn(pbedtSuperPw);
}

void TfrmPasswdOverideFrame::Request(TStep step) {
    if (step != TStep::CheckPassword)
        return TPasswdFrame::Request(step);
    ClearResult(lbl_PwVeriResult);
    // The super password goes as a plain number; no challenge is read first, since FirstWriteStep
    // starts at CheckPassword.
    Protocol()->CheckPassword(kSuperLevel, m_superPassword);
}

TPasswdStep TfrmPasswdOverideFrame::PasswordChecked(bool accepted) {
    ShowResult(lbl_PwVeriResult, accepted);
    return TStep::End;
}
