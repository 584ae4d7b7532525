/*
 * Logs in to the unit with its password, or sets read/write access back to read-only, through the
 * step chain of TPasswdFrame. A reading cycle fills the password and access state, and
 * AfterAccessStatus and CycleStateChanged then decide which inputs are open. A write starts either
 * with SetReadOnly or with reading a challenge; the answer to that challenge carries the typed
 * password in CheckPassword. The verdict is shown beside the field and ends the chain.
 */
#include "FramePasswdCheck.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "unitNumberEdit.h"
#include "unitSettingsEdits.h"
#include "unitTamoServiceProtokoll.h"

namespace {
// The access status value that the SetReadOnly step sends.
constexpr int kReadOnly = 0;
}  // namespace

TfrmPasswdCheckFrame::TfrmPasswdCheckFrame(QWidget* parent) : TPasswdFrame(parent) {
    setObjectName(QStringLiteral("frmPasswdCheck"));
    lblPasswd = MakeLabel(this, "lblPasswd");
    pbedtPasswd = MakePasswordField("pbedtPasswd", kPasswordDigits);
    cbx_ShowPasswd = MakeCheckBox(this, "cbx_ShowPasswd");
    lbl_PwVeriResult = MakeResultLabel("lbl_PwVeriResult");
    cbx_Set_ReadOnly = MakeCheckBox(this, "cbx_Set_ReadOnly");

    auto* grid = new QGridLayout;
    grid->addWidget(lblPasswd, 0, 0);
    grid->addWidget(pbedtPasswd, 0, 1);
    grid->addWidget(lbl_PwVeriResult, 0, 2);
    grid->addWidget(cbx_ShowPasswd, 1, 1, 1, 2);
    grid->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(fontMetrics().height());
    layout->addWidget(cbx_Set_ReadOnly);
    layout->addSpacing(fontMetrics().height());
    layout->addWidget(lbl_WaitTime);
    layout->addStretch();

    connect(pbedtPasswd, &QLineEdit::textEdited, this, &TfrmPasswdCheckFrame::PasswordEdited);
    connect(cbx_ShowPasswd, &QCheckBox::toggled, this,
            [this](bool shown) { SetMasked(pbedtPasswd, !shown); });
    connect(cbx_Set_ReadOnly, &QCheckBox::clicked, this, &TfrmPasswdCheckFrame::ReadOnlyClicked);

    AttachTranslation(kTableFileName);
    ClearInputs();
    AfterAccessStatus();
}

void TfrmPasswdCheckFrame::ClearInputs() {
    pbedtPasswd->clear();
    ClearResult(lbl_PwVeriResult);
    cbx_ShowPasswd->setChecked(false);
    cbx_Set_ReadOnly->setChecked(false);
}

void TfrmPasswdCheckFrame::PasswordEdited() {
    if (Protocol())
        Protocol()->SetEnteredPassword(NumberIn(pbedtPasswd));
    // Emptying the field does not mark the page as changed; only a typed number does, though the
    // protocol still receives -1.
    if (!pbedtPasswd->text().isEmpty())
        ReportValueChanged();
}

void TfrmPasswdCheckFrame::ReadOnlyClicked() {
    // Choosing read-only makes a typed password meaningless, so it is dropped together with its
    // old verdict.
    pbedtPasswd->clear();
    ClearResult(lbl_PwVeriResult);
    ReportValueChanged();
}

// Read/write access: nothing to log in with, but read-only may be chosen (only where a password
// protects the unit). Read-only: the password is asked for.
void TfrmPasswdCheckFrame::AfterAccessStatus() {
    SetFieldUsable(pbedtPasswd, !m_readWrite);
    // With read/write access, a verdict left from an earlier check is cleared.
    if (m_readWrite)
        ClearResult(lbl_PwVeriResult);
    cbx_ShowPasswd->setChecked(false);
    cbx_ShowPasswd->setEnabled(!m_readWrite);
    // Read-only is offered only where a password protects the unit and access is read/write.
    const bool offerReadOnly = m_passwordActive && m_readWrite;
    // Unchecked on every new access status, so an earlier choice is not sent after a re-read.
    cbx_Set_ReadOnly->setChecked(false);
    cbx_Set_ReadOnly->setEnabled(offerReadOnly);
    cbx_Set_ReadOnly->setVisible(offerReadOnly);
}

void TfrmPasswdCheckFrame::CycleStateChanged() {
    // Nothing typed may go out with a read under way or after a failed one.
    const bool editing = Idle() && ValuesValid();
    lblPasswd->setEnabled(!m_readWrite);
    if (!editing) {
        pbedtPasswd->setEnabled(false);
        cbx_Set_ReadOnly->setEnabled(false);
    } else {
        pbedtPasswd->setEnabled(!m_readWrite);
        // Same condition as offerReadOnly in AfterAccessStatus.
        cbx_Set_ReadOnly->setEnabled(m_passwordActive && m_readWrite);
    }
}

void TfrmPasswdCheckFrame::WriteChanges() {
    // With read/write access, SetFieldUsable has emptied and disabled the field, so only the
    // read-only choice passes this check.
    if (ValuesValid() && !cbx_Set_ReadOnly->isChecked() && NumberIn(pbedtPasswd) < 0) {
        ReportLocalFailure(Text("NoPassword"));
        return;
    }
    TPasswdFrame::WriteChanges();
}

void TfrmPasswdCheckFrame::BeforeWriting() {
    m_enteredPassword = NumberIn(pbedtPasswd);
}

TPasswdStep TfrmPasswdCheckFrame::FirstWriteStep() {
    return cbx_Set_ReadOnly->isChecked() ? TStep::SetReadOnly : TStep::ReadChallenge;
}

void TfrmPasswdCheckFrame::Request(TStep step) {
    TTamoServiceProtokoll& p = *Protocol();
    switch (step) {
        case TStep::SetReadOnly:
            return p.SetAccessStatus(kReadOnly);
        case TStep::CheckPassword:
            ClearResult(lbl_PwVeriResult);
            return p.CheckPassword(0,
                                   TTamoServiceProtokoll::PasswordResponse(m_challenge, m_enteredPassword));
        default:
            return TPasswdFrame::Request(step);
    }
}

TPasswdStep TfrmPasswdCheckFrame::TakeAnswer(TStep step) {
    switch (step) {
        case TStep::SetReadOnly:
            // The access status is read back from the protocol after the set, not assumed to be
            // read-only.
            m_readWrite = Protocol()->AccessStatus() > 0;
            return TStep::End;
        case TStep::ReadChallenge:
            m_challenge = Protocol()->PasswordChallenge();
            return TStep::CheckPassword;
        default:
            return TPasswdFrame::TakeAnswer(step);
    }
}

TPasswdStep TfrmPasswdCheckFrame::PasswordChecked(bool accepted) {
    ShowResult(lbl_PwVeriResult, accepted);
    // The verdict ends the chain either way; no refusal dialog follows.
    return TStep::End;
}
