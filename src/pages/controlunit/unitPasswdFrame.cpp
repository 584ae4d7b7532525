/*
 * Base of the password frames: a step machine over the unit's service protocol, plus the widgets
 * and texts they share. A reading cycle walks from date and time through serial number, password
 * state, access status and lock time. Along the way it calls AfterPasswordActive,
 * AfterAccessStatus and AfterLockTime so derived frames can adapt; a writing cycle starts at the
 * derived FirstWriteStep. Request sends a step, TakeAnswer stores its answer and names the next
 * step, and TakeRefusal turns the unit's refusals into negative verdicts. Verdict labels carry an
 * "accepted" property so that a language change can rewrite them.
 */
#include "unitPasswdFrame.h"

#include <QCheckBox>
#include <QLabel>

#include "TamoServiceprotoDefinitions.h"
#include "unitNumberEdit.h"
#include "unitSettingsEdits.h"
#include "unitTamoServiceProtokoll.h"
#include "unitWindowTranslation.h"

namespace {

constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;

const QString kAcceptedStyle =
    QStringLiteral("QLabel { background-color: #008000; color: white; padding: 1px 4px; }");
const QString kRefusedStyle =
    QStringLiteral("QLabel { background-color: #C00000; color: white; padding: 1px 4px; }");

}  // namespace

// Builds the lock wait text from the seconds left. Example: 3725 s gives 1 h, then 125 s gives 2
// min, leaving 5 s, so "1h 2min 5sec" followed by the end time now + 3725 s + kLockMarginS. Hours
// and minutes appear only once the time reaches them: 90 s gives "1min 30sec".
QString PasswdWaitTimeText(int lockSeconds, const QDateTime& now, const TWaitTimeTexts& texts, bool wideGap) {
    // No lock means no text, so the label becomes empty.
    if (lockSeconds <= 0)
        return {};
    const int hours = lockSeconds / kSecondsPerHour;
    const int minutes = lockSeconds % kSecondsPerHour / kSecondsPerMinute;
    const int seconds = lockSeconds % kSecondsPerMinute;
    QString left;
    if (lockSeconds >= kSecondsPerHour)
        left += QString::number(hours) + texts.Hours + QLatin1Char(' ');
    if (lockSeconds >= kSecondsPerMinute)
        left += QString::number(minutes) + texts.Minutes + QLatin1Char(' ');
    left += QString::number(seconds) + texts.Seconds + QLatin1Char(' ');
    // The end time shown is kLockMarginS seconds later than the lock time itself.
    const QDateTime next = now.addSecs(lockSeconds + TPasswdFrame::kLockMarginS);
    return texts.Caption + QStringLiteral(":\n") + left +
           (wideGap ? QStringLiteral("  (") : QStringLiteral(" (")) +
           next.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) + QStringLiteral(").");
}

TPasswdFrame::TPasswdFrame(QWidget* parent) : TCyclePage(parent) {
    // Created here for every frame; each derived constructor places it in its own layout.
    lbl_WaitTime = MakeLabel(this, "lbl_WaitTime");
    lbl_WaitTime->setWordWrap(true);
}

void TPasswdFrame::LeavePage() {
    TCyclePage::LeavePage();
    // Typed passwords and verdicts are dropped whenever the page is left.
    ClearInputs();
}

// ---------------------------------------------------------------------------------------------
// Building blocks

TNumberEdit* TPasswdFrame::MakePasswordField(const char* name, int digits) {
    auto* field = new TNumberEdit(digits, this);
    field->setObjectName(QLatin1String(name));
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Every password field starts masked; the frames' show checkboxes unmask it.
    SetMasked(field, true);
    return field;
}

QLabel* TPasswdFrame::MakeResultLabel(const char* name) {
    QLabel* label = MakeLabel(this, name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

void TPasswdFrame::AttachTranslation(const QString& fileName) {
    // Text needs m_translation, so derived constructors must call this before composing any text.
    m_translation = new TWindowTranslation(this, fileName, [this] { RetranslateComposedTexts(); });
    m_translation->Apply();
}

QString TPasswdFrame::Text(const char* key) const {
    return m_translation->Text(QString::fromUtf8(key));
}

QString TPasswdFrame::NothingReadText() const {
    return Text("NothingRead");
}

void TPasswdFrame::RetranslateComposedTexts() {
    ShowWaitTime();
    // Only labels carrying the "accepted" property set by ShowResult are rewritten; ClearResult
    // removes that property.
    for (QLabel* label : findChildren<QLabel*>()) {
        const QVariant accepted = label->property("accepted");
        if (accepted.isValid())
            ShowResult(label, accepted.toBool());
    }
}

void TPasswdFrame::ShowResult(QLabel* label, bool accepted) {
    label->setText(Text(accepted ? "accepted" : "not accepted"));
    label->setStyleSheet(accepted ? kAcceptedStyle : kRefusedStyle);
    label->setProperty("accepted", accepted);
}

void TPasswdFrame::ClearResult(QLabel* label) {
    label->clear();
    label->setStyleSheet(QString());
    label->setProperty("accepted", QVariant());
}

void TPasswdFrame::ShowWaitTime() {
    // Guards against calls that arrive before AttachTranslation.
    if (!m_translation)
        return;
    const TWaitTimeTexts texts{Text("WaitTimeUntilNextValidPasswdCheck"), Text("h"), Text("min"),
                               Text("sec")};
    // Using m_lockReadAt as now keeps the end time fixed on retranslation instead of moving with
    // the clock.
    lbl_WaitTime->setText(PasswdWaitTimeText(m_lockTime, m_lockReadAt, texts, m_wideWaitGap));
}

int TPasswdFrame::NumberIn(const TNumberEdit* field) {
    // -1 marks an empty or unreadable field; callers test for negative values.
    return field->IntValue().value_or(-1);
}

void TPasswdFrame::SetMasked(TNumberEdit* field, bool masked) {
    field->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
}

// A field that cannot be used is empty, disabled and greyed.
void TPasswdFrame::SetFieldUsable(TNumberEdit* field, bool usable) {
    if (!usable)
        field->clear();
    field->setEnabled(usable);
    field->SetGreyedReadOnly(!usable);
}

// ---------------------------------------------------------------------------------------------
// Steps

TPasswdStep TPasswdFrame::FirstStep(TCycle cycle) {
    return cycle == TCycle::Reading ? TStep::ReadDateTime : FirstWriteStep();
}

void TPasswdFrame::Request(TStep step) {
    TTamoServiceProtokoll& p = *Protocol();
    switch (step) {
        case TStep::ReadDateTime:
            return p.ReadDateTime();
        case TStep::ReadSerialNo:
            return p.ReadSerialNo();
        case TStep::ReadPasswordActive:
            return p.ReadPasswordActive();
        case TStep::ReadAccessStatus:
            return p.ReadAccessStatus();
        case TStep::ReadLockTime:
            return p.ReadPasswordLockTime();
        case TStep::ReadVersion:
            return p.ReadVersionInfo();
        case TStep::ReadChallenge:
        case TStep::ReadChangeChallenge:
            // Both challenge steps send the same request; TakeAnswer tells them apart by step.
            return p.ReadPasswordChallenge();
        default:
            break;
    }
    // A step that neither a derived Request nor this one handles is a programming error.
    throw Exception(QStringLiteral("Implementation Error (Request)."));
}

TPasswdStep TPasswdFrame::TakeAnswer(TStep step) {
    const TTamoServiceProtokoll& p = *Protocol();
    switch (step) {
        case TStep::ReadDateTime:
            m_unitDateTime = p.ControlUnitDateTime();
            return TStep::ReadSerialNo;
        case TStep::ReadSerialNo:
            m_serialNo = p.SerialNo();
            return TStep::ReadPasswordActive;
        case TStep::ReadPasswordActive:
            // Each hook runs right after its flag is stored and before the next read, so the
            // widgets follow every answer.
            m_passwordActive = p.PasswordActive() > 0;
            AfterPasswordActive();
            return TStep::ReadAccessStatus;
        case TStep::ReadAccessStatus:
            m_readWrite = p.AccessStatus() > 0;
            AfterAccessStatus();
            return TStep::ReadLockTime;
        case TStep::ReadLockTime:
            m_lockTime = p.PasswordLockTime();
            // The moment of reading is kept as the base of the end time shown later.
            m_lockReadAt = QDateTime::currentDateTime();
            ShowWaitTime();
            // Reading ends here unless the derived frame continues, as the override frame does
            // with ReadVersion.
            return AfterLockTime();
        case TStep::ReadVersion:
            m_softwareVersion = p.SoftwareVersion();
            return TStep::End;
        case TStep::CheckPassword:
            return PasswordChecked(p.PasswordAccepted());
        case TStep::ChangePassword:
            return NewPasswordChecked(p.NewPasswordAccepted());
        default:
            break;
    }
    // Steps that have no answer to take end the chain.
    return TStep::End;
}

// The unit refuses a password by answering the check or the change with error 7; whoever reports
// that as a failure, it is a refusal, and the cycle ends with "not accepted".
std::optional<TPasswdStep> TPasswdFrame::TakeRefusal(TStep step, int error) {
    // Any other error, or error 7 on another step, returns no step, so it is not turned into a
    // refusal here.
    if (error != ResultCode::WriteProtected)
        return std::nullopt;
    if (step == TStep::CheckPassword)
        return PasswordChecked(false);
    if (step == TStep::ChangePassword)
        return NewPasswordChecked(false);
    return std::nullopt;
}
