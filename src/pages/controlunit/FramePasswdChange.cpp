/*
 * Runs a change of the unit's four-digit password as a chain of protocol steps built on
 * TPasswdFrame. WriteChanges checks the typed values, BeforeWriting copies them into members, and
 * FirstWriteStep picks the first step. Request sends each step, and TakeAnswer or the check
 * callbacks name the next one. With read-only access, the current password is checked against a
 * freshly read challenge before the change; with read/write access that check is skipped. Warnings
 * and refusals are deferred steps: their dialogs come from ShowDeferred, and AfterDeferred decides
 * whether the chain goes on.
 */
#include "FramePasswdChange.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "unitMessageDialogs.h"
#include "unitNumberEdit.h"
#include "unitPasswordTools.h"
#include "unitSettingsEdits.h"
#include "unitTamoServiceProtokoll.h"

namespace {
const QString kLineTab = QStringLiteral("\r\n\t");
const QString kRange = QStringLiteral("0000..9999");
}  // namespace

TfrmPasswdChangeFrame::TfrmPasswdChangeFrame(QWidget* parent) : TPasswdFrame(parent) {
    setObjectName(QStringLiteral("frmPasswdChange"));
    lblPasswd = MakeLabel(this, "lblPasswd");
    pbedtPasswd = MakePasswordField("pbedtPasswd", kPasswordDigits);
    lbl_PwVeriResult = MakeResultLabel("lbl_PwVeriResult");
    lblNewPasswd = MakeLabel(this, "lblNewPasswd");
    pbedtNewPasswd = MakePasswordField("pbedtNewPasswd", kNewPasswordDigits);
    lblNewPasswdRetyped = MakeLabel(this, "lblNewPasswdRetyped");
    pbedtNewPasswdRetyped = MakePasswordField("pbedtNewPasswdRetyped", kNewPasswordDigits);
    lbl_NewPwVeriResult = MakeResultLabel("lbl_NewPwVeriResult");
    cbx_ShowPasswd = MakeCheckBox(this, "cbx_ShowPasswd");

    auto* grid = new QGridLayout;
    grid->addWidget(lblPasswd, 0, 0);
    grid->addWidget(pbedtPasswd, 0, 1);
    grid->addWidget(lbl_PwVeriResult, 0, 2);
    // An empty row one text line high separates the current password from the new ones.
    grid->setRowMinimumHeight(1, fontMetrics().height());
    grid->addWidget(lblNewPasswd, 2, 0);
    grid->addWidget(pbedtNewPasswd, 2, 1);
    // The new password's result label spans rows 2 and 3, so one verdict or range text stands
    // beside both new fields.
    grid->addWidget(lbl_NewPwVeriResult, 2, 2, 2, 1);
    grid->addWidget(lblNewPasswdRetyped, 3, 0);
    grid->addWidget(pbedtNewPasswdRetyped, 3, 1);
    grid->addWidget(cbx_ShowPasswd, 4, 1, 1, 2);
    grid->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(fontMetrics().height());
    layout->addWidget(lbl_WaitTime);
    layout->addStretch();

    // An edit in any of the three fields marks the page as changed.
    for (TNumberEdit* field : {pbedtPasswd, pbedtNewPasswd, pbedtNewPasswdRetyped})
        connect(field, &QLineEdit::textEdited, this, &TfrmPasswdChangeFrame::ReportValueChanged);
    connect(pbedtPasswd, &QLineEdit::textEdited, this, &TfrmPasswdChangeFrame::PasswordEdited);
    connect(cbx_ShowPasswd, &QCheckBox::toggled, this, [this](bool shown) {
        for (TNumberEdit* field : {pbedtPasswd, pbedtNewPasswd, pbedtNewPasswdRetyped})
            SetMasked(field, !shown);
    });

    // The translation must be attached before ClearInputs, because ShowRange composes its text
    // through Text, which uses the translation without a null check.
    AttachTranslation(kTableFileName);
    ClearInputs();
    // Applies the access status the frame starts with, so the current password field is cleared
    // and greyed if m_readWrite is already set.
    AfterAccessStatus();
}

void TfrmPasswdChangeFrame::ClearInputs() {
    for (TNumberEdit* field : {pbedtPasswd, pbedtNewPasswd, pbedtNewPasswdRetyped}) field->clear();
    ClearResult(lbl_PwVeriResult);
    cbx_ShowPasswd->setChecked(false);
    // Resetting the flag lets a later retranslation rewrite the range text again.
    m_changeTried = false;
    ShowRange();
}

void TfrmPasswdChangeFrame::RetranslateComposedTexts() {
    TPasswdFrame::RetranslateComposedTexts();
    // Once a change was tried, the label holds its verdict, and the base call has already
    // retranslated that from the label's "accepted" property.
    if (!m_changeTried)
        ShowRange();
}

void TfrmPasswdChangeFrame::ShowRange() {
    // ClearResult drops the "accepted" property, so the base retranslation no longer treats this
    // label as a verdict and cannot overwrite the range.
    ClearResult(lbl_NewPwVeriResult);
    lbl_NewPwVeriResult->setText(Text("Range") + QStringLiteral(": ") + kRange);
}

void TfrmPasswdChangeFrame::PasswordEdited() {
    // Passes every edit of the current password to the protocol; an empty or unreadable field goes
    // as -1.
    if (Protocol())
        Protocol()->SetEnteredPassword(NumberIn(pbedtPasswd));
}

void TfrmPasswdChangeFrame::AfterAccessStatus() {
    SetFieldUsable(pbedtPasswd, !m_readWrite);
}

void TfrmPasswdChangeFrame::CycleStateChanged() {
    // Inputs are open only while no cycle runs and the last read succeeded; the current password
    // field also needs read-only access.
    const bool editing = Idle() && ValuesValid();
    lblPasswd->setEnabled(!m_readWrite);
    pbedtPasswd->setEnabled(editing && !m_readWrite);
    pbedtNewPasswd->setEnabled(editing);
    pbedtNewPasswdRetyped->setEnabled(editing);
}

// Nothing goes out for a new password that is no number of four digits or differs from its copy,
// nor for a check of the current password that was not typed.
void TfrmPasswdChangeFrame::WriteChanges() {
    // The checks run only on valid read values; otherwise the write goes to the base call
    // unchecked.
    if (ValuesValid()) {
        // An empty field gives -1, which fails the lower bound. Example: 1234 typed and 1243
        // retyped differ, so the message is shown and nothing is sent.
        const int newPassword = NumberIn(pbedtNewPasswd);
        if (newPassword < 0 || newPassword > PasswordTools::kMaxPassword ||
            newPassword != NumberIn(pbedtNewPasswdRetyped)) {
            ReportLocalFailure(Text("Error in new Password:") + kLineTab + Text("range:") + QLatin1Char(' ') +
                               kRange + QLatin1Char(' ') + Text("and") + kLineTab +
                               Text("new and re-typed password have to be equal."));
            return;
        }
        // With read/write access no current password is needed, because CheckOrChange then skips
        // the check step.
        if (!m_readWrite && NumberIn(pbedtPasswd) < 0) {
            ReportLocalFailure(Text("NoPassword"));
            return;
        }
    }
    TPasswdFrame::WriteChanges();
}

void TfrmPasswdChangeFrame::BeforeWriting() {
    // Request reads these frozen members, not the fields, for the whole step chain.
    m_enteredPassword = NumberIn(pbedtPasswd);
    m_newPassword = NumberIn(pbedtNewPasswd);
    m_zeroConfirmed = false;
}

TPasswdStep TfrmPasswdChangeFrame::FirstWriteStep() {
    // New password 0 is warned about only while a password is active; with protection already off,
    // 0 goes straight on. Example: active, 0 typed → ConfirmPasswordZero → Yes → CheckOrChange.
    return m_passwordActive && m_newPassword == 0 ? TStep::ConfirmPasswordZero : CheckOrChange();
}

TPasswdStep TfrmPasswdChangeFrame::CheckOrChange() const {
    // ReadChangeChallenge skips the check of the current password and leads straight to
    // ChangePassword.
    return m_readWrite ? TStep::ReadChangeChallenge : TStep::ReadChallenge;
}

bool TfrmPasswdChangeFrame::IsDeferred(TStep step) const {
    // These three steps send nothing; they only show a dialog through ShowDeferred and continue
    // through AfterDeferred.
    return step == TStep::ConfirmPasswordZero || step == TStep::PasswordRefused ||
           step == TStep::NewPasswordRefused;
}

// After the protocol callback has returned: the warning about password 0 and the refusals.
void TfrmPasswdChangeFrame::ShowDeferred(TStep step) {
    switch (step) {
        case TStep::ConfirmPasswordZero:
            // Only Yes continues; No and Cancel both leave the flag false, and AfterDeferred then
            // ends the chain.
            m_zeroConfirmed =
                ShowMessageDialog(Text("WarningPasswd0disablesProtection"), QMessageBox::Warning,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) ==
                QMessageBox::Yes;
            break;
        case TStep::PasswordRefused:
            ShowRawMessage(Text("Password not accepted:") + kLineTab +
                               Text("enter the correct Password and") + kLineTab + Text("try again."),
                           TRawMessageFlag::SystemModal);
            break;
        case TStep::NewPasswordRefused:
            ShowRawMessage(Text("New Password not accepted:") + kLineTab + Text("try again."),
                           TRawMessageFlag::SystemModal);
            break;
        default:
            break;
    }
}

TPasswdStep TfrmPasswdChangeFrame::AfterDeferred(TStep step) {
    if (step == TStep::ConfirmPasswordZero && m_zeroConfirmed)
        return CheckOrChange();
    return TStep::End;
}

void TfrmPasswdChangeFrame::Request(TStep step) {
    TTamoServiceProtokoll& p = *Protocol();
    switch (step) {
        case TStep::CheckPassword:
            ClearResult(lbl_PwVeriResult);
            // The response is built from the challenge read in the preceding ReadChallenge step
            // and the current password frozen in BeforeWriting.
            return p.CheckPassword(0,
                                   TTamoServiceProtokoll::PasswordResponse(m_challenge, m_enteredPassword));
        case TStep::ChangePassword:
            // Only the simulated unit keeps this; a real one reads the password from the text.
            p.SetStoredPassword(m_newPassword);
            // The change text is built from the challenge read in ReadChangeChallenge, so that
            // step must come directly before this one.
            return p.ChangePassword(PasswordTools::ChangeText(m_challenge, m_newPassword));
        default:
            return TPasswdFrame::Request(step);
    }
}

TPasswdStep TfrmPasswdChangeFrame::TakeAnswer(TStep step) {
    switch (step) {
        case TStep::ReadChallenge:
            m_challenge = Protocol()->PasswordChallenge();
            return TStep::CheckPassword;
        case TStep::ReadChangeChallenge:
            m_challenge = Protocol()->PasswordChallenge();
            // From here on, the new password's label shows the change result instead of the range,
            // also after a retranslation.
            m_changeTried = true;
            ClearResult(lbl_NewPwVeriResult);
            return TStep::ChangePassword;
        default:
            return TPasswdFrame::TakeAnswer(step);
    }
}

TPasswdStep TfrmPasswdChangeFrame::PasswordChecked(bool accepted) {
    ShowResult(lbl_PwVeriResult, accepted);
    // An accepted check reads a new challenge for the change; a refused one shows the refusal
    // dialog and ends.
    return accepted ? TStep::ReadChangeChallenge : TStep::PasswordRefused;
}

TPasswdStep TfrmPasswdChangeFrame::NewPasswordChecked(bool accepted) {
    ShowResult(lbl_NewPwVeriResult, accepted);
    // The verdict stands beside the new fields; a refusal adds a deferred dialog, and then the
    // chain ends.
    return accepted ? TStep::End : TStep::NewPasswordRefused;
}
