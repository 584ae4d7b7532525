#pragma once

#include <QDateTime>
#include <QString>

#include "unitCyclePage.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class TNumberEdit;
class TWindowTranslation;

// The request a cycle of one of the password frames waits for. PasswordRefused, ConfirmPasswordZero
// and NewPasswordRefused wait for a message or a question, not for an answer.
enum class TPasswdStep : quint8 {
    Idle = 0,
    Restart,
    // Reading: what every frame shows
    ReadDateTime,
    ReadSerialNo,
    ReadPasswordActive,
    ReadAccessStatus,
    ReadLockTime,
    ReadVersion,
    // Writing
    SetReadOnly,
    ReadChallenge,
    CheckPassword,
    PasswordRefused,
    ConfirmPasswordZero,
    ReadChangeChallenge,
    ChangePassword,
    NewPasswordRefused,
    End,
};

// The texts of the time left until the unit takes the next password check.
struct TWaitTimeTexts {
    QString Caption;  // "Wait time until next valid Password check"
    QString Hours;    // "h"
    QString Minutes;  // "min"
    QString Seconds;  // "sec"
};

// "<caption>:", a line break, the time left ("1h 1min 40sec ") and the moment of the next allowed
// check (now plus the lock time plus 10 s, "dd.mm.yyyy hh:nn:ss") in parentheses; empty without a
// lock. `wideGap` puts two blanks before the parenthesis.
QString PasswdWaitTimeText(int lockSeconds, const QDateTime& now, const TWaitTimeTexts& texts,
                           bool wideGap = false);

// What the three frames of the password dialog share: the status they read from the unit (its clock,
// serial number, whether a password protects it, the access it grants now, the lock time after
// refused checks), the wait-time label, the result labels and the password fields.
class TPasswdFrame : public TCyclePage<TPasswdStep> {
    Q_OBJECT
public:
    using TStep = TPasswdStep;
    using TCycle = TCycleKind;

    // The unit counts the lock from its own clock; the next check is safe a little later.
    static constexpr int kLockMarginS = 10;
    // The longest password the check takes, and the four digits of a new one.
    static constexpr int kPasswordDigits = 8;
    static constexpr int kNewPasswordDigits = 4;

    explicit TPasswdFrame(QWidget* parent = nullptr);

    void SetFirmwareVersion(double version) override { m_firmwareVersion = version; }
    // Leaving a frame forgets what was typed into it.
    void LeavePage() override;
    // Empties every entry field and result label and unchecks the check boxes.
    virtual void ClearInputs() = 0;

    bool PasswordActive() const { return m_passwordActive; }
    bool ReadWrite() const { return m_readWrite; }
    int LockTime() const { return m_lockTime; }

protected:
    // ---- Steps shared by the frames
    TStep FirstStep(TCycle cycle) override;
    void Request(TStep step) override;
    TStep TakeAnswer(TStep step) override;
    std::optional<TStep> TakeRefusal(TStep step, int error) override;
    QString NothingReadText() const override;

    // A frame's own reactions to what was read, and the step after the lock time.
    virtual void AfterPasswordActive() {}
    virtual void AfterAccessStatus() {}
    virtual TStep AfterLockTime() { return TStep::End; }
    // The first step of a write.
    virtual TStep FirstWriteStep() = 0;
    // A check or a change the unit answered; a refusal ("ERROR 7") comes here as not accepted.
    virtual TStep PasswordChecked(bool accepted) {
        Q_UNUSED(accepted);
        return TStep::End;
    }
    virtual TStep NewPasswordChecked(bool accepted) {
        Q_UNUSED(accepted);
        return TStep::End;
    }

    // ---- Building blocks of the frames' windows
    // A masked field of digits.
    TNumberEdit* MakePasswordField(const char* name, int digits);
    QLabel* MakeResultLabel(const char* name);
    // Binds the frame to its translation table once its controls exist.
    void AttachTranslation(const QString& fileName);
    QString Text(const char* key) const;
    // Composed texts after a language change.
    virtual void RetranslateComposedTexts();

    // "accepted" on green or "not accepted" on red, both in white.
    void ShowResult(QLabel* label, bool accepted);
    void ClearResult(QLabel* label);
    void ShowWaitTime();
    // A field's number, or -1 while it holds none.
    static int NumberIn(const TNumberEdit* field);
    static void SetMasked(TNumberEdit* field, bool masked);
    static void SetFieldUsable(TNumberEdit* field, bool usable);

    QLabel* lbl_WaitTime = nullptr;

    double m_firmwareVersion = 1.0;
    // What the unit reported in the last read.
    QDateTime m_unitDateTime;
    QString m_serialNo;
    double m_softwareVersion = 0.0;
    bool m_passwordActive = false;
    bool m_readWrite = false;
    int m_lockTime = 0;
    QDateTime m_lockReadAt;
    int m_challenge = 0;
    // Two blanks before the moment of the next check (the override frame's layout).
    bool m_wideWaitGap = false;

private:
    TWindowTranslation* m_translation = nullptr;
};
