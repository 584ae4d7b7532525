#pragma once

#include "unitPasswdFrame.h"

// "Check Password": logs in with the password (read/write access afterwards) or, with access
// granted, drops back to read-only.
class TfrmPasswdCheckFrame : public TPasswdFrame {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FramePasswdCheck.sil");

    explicit TfrmPasswdCheckFrame(QWidget* parent = nullptr);

    // A password is needed unless the access is set back to read-only; without one nothing is sent.
    void WriteChanges() override;
    void ClearInputs() override;

protected:
    void Request(TStep step) override;
    TStep TakeAnswer(TStep step) override;
    void AfterAccessStatus() override;
    TStep FirstWriteStep() override;
    TStep PasswordChecked(bool accepted) override;
    void BeforeWriting() override;
    void CycleStateChanged() override;

private:
    void PasswordEdited();
    void ReadOnlyClicked();

    QLabel* lblPasswd = nullptr;
    TNumberEdit* pbedtPasswd = nullptr;
    QCheckBox* cbx_ShowPasswd = nullptr;
    QLabel* lbl_PwVeriResult = nullptr;
    QCheckBox* cbx_Set_ReadOnly = nullptr;

    // The password the running check sends.
    int m_enteredPassword = -1;
};
