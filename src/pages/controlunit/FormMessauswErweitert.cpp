#include "FormMessauswErweitert.h"

#include <QLayout>
#include <QPushButton>

#include "FrameMessauswErweitert.h"
#include "unitWindowTranslation.h"

TfrmMessauswErweitert::TfrmMessauswErweitert(QWidget* owner) : TfrmPageDialog(owner) {
    setObjectName(QStringLiteral("frmMessauswErweitert"));
    frmMawErweitert = new TfrmMawErweitertFrame;
    AddFrame(frmMawErweitert);
    // A dialog border: the dialog takes the size its texts need in the active language.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    m_translation = new TWindowTranslation(this, kTableFileName, [this] { RetranslateComposedTexts(); });
    m_translation->Apply();
}

void TfrmMessauswErweitert::RetranslateComposedTexts() {
    setWindowTitle(m_translation->Text(QStringLiteral("Ueberschrift")));
}

void TfrmMessauswErweitert::PrepareShowing() {
    m_translation->PrepareTranslationEditing(TranslationButton());
    const QList<TWindowTranslation*> parts = frmMawErweitert->findChildren<TWindowTranslation*>();
    for (TWindowTranslation* part : parts) part->PrepareTranslationEditing(nullptr);
    RetranslateComposedTexts();
}

void TfrmMessauswErweitert::BeforeReading() {
    frmMawErweitert->ShowNothingRead(true);
}

// A failed read leaves nothing on show that Accept could write.
void TfrmMessauswErweitert::AfterFailure(bool whileReading) {
    if (whileReading)
        frmMawErweitert->ShowNothingRead(false);
}
