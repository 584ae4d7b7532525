#pragma once

#include "unitPasswdFrame.h"

class QPushButton;

// "Password Override": a forgotten password is overridden with a super password that the maker's
// service issues for the configuration key shown here (derived from the unit's serial number,
// firmware version and date).
class TfrmPasswdOverideFrame : public TPasswdFrame {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FramePasswdOveride.sil");

    explicit TfrmPasswdOverideFrame(QWidget* parent = nullptr);

    // Only a super password of 0..65535 is sent: the check carries five digits of a 16-bit number.
    void WriteChanges() override;
    void ClearInputs() override;
    QString ConfigurationKey() const;

protected:
    void Request(TStep step) override;
    void AfterPasswordActive() override;
    TStep AfterLockTime() override { return TStep::ReadVersion; }
    TStep FirstWriteStep() override { return TStep::CheckPassword; }
    TStep PasswordChecked(bool accepted) override;
    void BeforeCycle() override;
    void BeforeWriting() override;
    void CycleStateChanged() override;

private:
    void ShowConfigurationKey();

    QLabel* lblConfigKey = nullptr;
    QLineEdit* pbedtConfigKey = nullptr;
    QPushButton* btnGetConfigKey = nullptr;
    QLabel* lblSuperPw = nullptr;
    TNumberEdit* pbedtSuperPw = nullptr;
    QCheckBox* cbx_ShowSuperPw = nullptr;
    QLabel* lbl_PwVeriResult = nullptr;
    QLabel* lblSimulation = nullptr;

    int m_superPassword = -1;
};
