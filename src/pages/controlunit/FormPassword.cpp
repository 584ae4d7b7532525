/*
 * Builds the password dialog from three password frames and a status grid below them: two label
 * rows and three padlock images sharing one cell. The status is filled from the protocol object
 * after each transfer and cleared before each read. m_statusShown records whether the labels hold
 * an answer, so a change of language redraws them only then. Each showing clears the inputs of
 * every frame, and a discard clears those of the active frame.
 */
#include "FormPassword.h"

#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include "FramePasswdChange.h"
#include "FramePasswdCheck.h"
#include "FramePasswdOveride.h"
#include "unitSettingsEdits.h"
#include "unitTamoServiceProtokoll.h"
#include "unitWindowTranslation.h"

TfrmPassword::TfrmPassword(QWidget* owner) : TfrmPageDialog(owner) {
    setObjectName(QStringLiteral("frmPassword"));
    frmPasswdCheck = new TfrmPasswdCheckFrame;
    frmPasswdChange = new TfrmPasswdChangeFrame;
    frmPasswdOveride = new TfrmPasswdOverideFrame;
    // Added in the order of TFrameIndex: check, change, override.
    AddFrame(frmPasswdCheck, QStringLiteral("lmdshpbtnPasswd"));
    AddFrame(frmPasswdChange, QStringLiteral("lmdshpbtnPasswdChg"));
    AddFrame(frmPasswdOveride, QStringLiteral("lmdshpbtnPasswdOvr"));

    lblProtectionStatus = MakeLabel(this, "lblProtectionStatus");
    lblProtectionStatusValue = MakeLabel(this, "lblProtectionStatusValue");
    lblAccessStatus = MakeLabel(this, "lblAccessStatus");
    lblAccessStatusValue = MakeLabel(this, "lblAccessStatusValue");
    imgLockGreyOpen = MakePadlock(this, "imgLockGreyOpen", TPadlock::GreyOpen);
    imgLockGoldOpen = MakePadlock(this, "imgLockGoldOpen", TPadlock::GoldOpen);
    imgLockGoldClosed = MakePadlock(this, "imgLockGoldClosed", TPadlock::GoldClosed);
    for (QLabel* value : {lblProtectionStatusValue, lblAccessStatusValue}) {
        QFont bold = value->font();
        bold.setBold(true);
        value->setFont(bold);
    }

    auto* status = new QGridLayout;
    status->addWidget(lblProtectionStatus, 0, 0);
    status->addWidget(lblProtectionStatusValue, 0, 1);
    status->addWidget(lblAccessStatus, 1, 0);
    status->addWidget(lblAccessStatusValue, 1, 1);
    // One padlock at a time, always in the same place.
    for (QLabel* lock : {imgLockGreyOpen, imgLockGoldOpen, imgLockGoldClosed})
        status->addWidget(lock, 0, 2, 2, 1, Qt::AlignCenter);
    // The empty column takes all extra width, which keeps the status at the left.
    status->setColumnStretch(3, 1);
    ContentLayout()->addLayout(status);
    // A dialog border: the dialog takes the size its texts need in the active language.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    m_translation = new TWindowTranslation(this, kTableFileName, [this] { RetranslateComposedTexts(); });
    m_translation->Apply();
    // Until the first answer both values are empty and no padlock shows.
    ClearStatus();
}

TPasswdFrame* TfrmPassword::PasswdFrame(int index) const {
    // Relies on every added frame being a TPasswdFrame, as all three are.
    return static_cast<TPasswdFrame*>(Frame(index));
}

void TfrmPassword::RetranslateComposedTexts() {
    setWindowTitle(m_translation->Text(QStringLiteral("Ueberschrift")));
    if (m_statusShown)
        ShowStatus();
}

// Each showing starts on the check page with nothing typed.
void TfrmPassword::PrepareShowing() {
    m_translation->PrepareTranslationEditing(TranslationButton());
    for (int i = 0; i < FrameCount(); ++i) {
        for (TWindowTranslation* part : Frame(i)->findChildren<TWindowTranslation*>())
            part->PrepareTranslationEditing(nullptr);
        PasswdFrame(i)->ClearInputs();
    }
    RetranslateComposedTexts();
}

void TfrmPassword::BeforeReading() {
    ClearStatus();
}

void TfrmPassword::AfterTransfer() {
    ShowStatus();
}

void TfrmPassword::DiscardEdits() {
    // A null frame, which PasswdFrame passes through unchanged, is skipped.
    if (TPasswdFrame* frame = PasswdFrame(ActiveFrameIndex()))
        frame->ClearInputs();
}

void TfrmPassword::AfterFailure(bool whileReading) {
    Q_UNUSED(whileReading);
    // Only the check frame loses its input, whichever frame failed.
    frmPasswdCheck->ClearInputs();
}

void TfrmPassword::ClearStatus() {
    m_statusShown = false;
    lblProtectionStatusValue->clear();
    lblAccessStatusValue->clear();
    for (QLabel* lock : {imgLockGreyOpen, imgLockGoldOpen, imgLockGoldClosed}) lock->setVisible(false);
}

// What the unit answered last: the image of the protocol object, which every frame's read fills.
void TfrmPassword::ShowStatus() {
    const TTamoServiceProtokoll* protocol = Protocol();
    // Without a protocol the status stays cleared and m_statusShown stays false.
    if (!protocol)
        return;
    m_statusShown = true;
    // Zero and negative values both count as not activated.
    const bool active = protocol->PasswordActive() > 0;
    const bool readWrite = protocol->AccessStatus() > 0;
    const auto text = [this](const char* key) { return m_translation->Text(QString::fromUtf8(key)); };
    lblProtectionStatusValue->setText(text(active ? "Activated" : "Not Activated"));
    lblAccessStatusValue->setText(text(readWrite ? "Read/Write" : "Read-only"));
    // Not activated shows the grey open lock, read/write the gold open one and read-only the gold
    // closed one, so exactly one padlock shows.
    imgLockGreyOpen->setVisible(!active);
    imgLockGoldOpen->setVisible(active && readWrite);
    imgLockGoldClosed->setVisible(active && !readWrite);
}
