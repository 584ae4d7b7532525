#pragma once

#include "unitPasswdFrame.h"

// "Change Password": a new password of four digits, typed twice. With read-only access the current
// password is checked first; password 0 switches the protection off (after a warning).
class TfrmPasswdChangeFrame : public TPasswdFrame {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FramePasswdChange.sil");

    explicit TfrmPasswdChangeFrame(QWidget* parent = nullptr);

    // The new password and its copy are checked before anything is sent.
    void WriteChanges() override;
    void ClearInputs() override;

protected:
    void Request(TStep step) override;
    TStep TakeAnswer(TStep step) override;
    bool IsDeferred(TStep step) const override;
    void ShowDeferred(TStep step) override;
    TStep AfterDeferred(TStep step) override;
    void AfterAccessStatus() override;
    TStep FirstWriteStep() override;
    TStep PasswordChecked(bool accepted) override;
    TStep NewPasswordChecked(bool accepted) override;
    void BeforeWriting() override;
    void CycleStateChanged() override;
    void RetranslateComposedTexts() override;

private:
    void PasswordEdited();
    void ShowRange();
    // After the warning about password 0, or without it.
    TStep CheckOrChange() const;

    QLabel* lblPasswd = nullptr;
    TNumberEdit* pbedtPasswd = nullptr;
    QLabel* lbl_PwVeriResult = nullptr;
    QLabel* lblNewPasswd = nullptr;
    TNumberEdit* pbedtNewPasswd = nullptr;
    QLabel* lblNewPasswdRetyped = nullptr;
    TNumberEdit* pbedtNewPasswdRetyped = nullptr;
    QLabel* lbl_NewPwVeriResult = nullptr;
    QCheckBox* cbx_ShowPasswd = nullptr;

    // What the running change sends.
    int m_enteredPassword = -1;
    int m_newPassword = -1;
    bool m_zeroConfirmed = false;
    // A change has been tried since the inputs were cleared: the new password's label shows its
    // result instead of the range.
    bool m_changeTried = false;
};
