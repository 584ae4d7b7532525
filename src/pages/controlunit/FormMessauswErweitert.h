#pragma once

#include <QString>

#include "FormPageDialog.h"

class TWindowTranslation;
class TfrmMawErweitertFrame;

// "Control Unit - Advanced Settings": the modal dialog of the control unit page around the frame with
// the communication address, the service port's special function and the probe protocol. Accept,
// Discard and Close work as in the main window.
class TfrmMessauswErweitert : public TfrmPageDialog {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FormMessauswErweitert.sil");

    explicit TfrmMessauswErweitert(QWidget* owner = nullptr);

    TfrmMawErweitertFrame* AdvancedFrame() const { return frmMawErweitert; }

protected:
    void PrepareShowing() override;
    void BeforeReading() override;
    void AfterFailure(bool whileReading) override;

private:
    void RetranslateComposedTexts();

    TfrmMawErweitertFrame* frmMawErweitert = nullptr;
    TWindowTranslation* m_translation = nullptr;
};
