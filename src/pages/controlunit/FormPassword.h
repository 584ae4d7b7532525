#pragma once

#include <QString>

#include "FormPageDialog.h"

class QLabel;
class TPasswdFrame;
class TWindowTranslation;
class TfrmPasswdChangeFrame;
class TfrmPasswdCheckFrame;
class TfrmPasswdOverideFrame;

// "Password Functions": the modal dialog of the control unit page (firmware 4.24 on) with its three
// frames behind a bar (check, change, override) and, below them, the unit's protection and access
// status with its padlock. Accept, Discard and Close work as in the main window; after each Accept
// the frame is read again, so the status always shows the unit's answer.
class TfrmPassword : public TfrmPageDialog {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FormPassword.sil");
    enum TFrameIndex { FrameCheck = 0, FrameChange = 1, FrameOveride = 2 };

    explicit TfrmPassword(QWidget* owner = nullptr);

    TfrmPasswdCheckFrame* CheckFrame() const { return frmPasswdCheck; }
    TfrmPasswdChangeFrame* ChangeFrame() const { return frmPasswdChange; }
    TfrmPasswdOverideFrame* OverideFrame() const { return frmPasswdOveride; }

protected:
    void PrepareShowing() override;
    void BeforeReading() override;
    void AfterTransfer() override;
    void DiscardEdits() override;
    void AfterFailure(bool whileReading) override;
    bool ReadAgainAfterWrite() const override { return true; }

private:
    void RetranslateComposedTexts();
    void ShowStatus();
    void ClearStatus();
    TPasswdFrame* PasswdFrame(int index) const;

    TfrmPasswdCheckFrame* frmPasswdCheck = nullptr;
    TfrmPasswdChangeFrame* frmPasswdChange = nullptr;
    TfrmPasswdOverideFrame* frmPasswdOveride = nullptr;
    QLabel* lblProtectionStatus = nullptr;
    QLabel* lblProtectionStatusValue = nullptr;
    QLabel* lblAccessStatus = nullptr;
    QLabel* lblAccessStatusValue = nullptr;
    QLabel* imgLockGreyOpen = nullptr;
    QLabel* imgLockGoldOpen = nullptr;
    QLabel* imgLockGoldClosed = nullptr;
    TWindowTranslation* m_translation = nullptr;
    bool m_statusShown = false;
};
