#pragma once

#include "unitAlarmTestDialog.h"

class QGroupBox;

// The alarm test of an interstitial, sump or pressure terminal: one group whose buttons are those of
// the thresholds the kind has (interstitial high 3 and low 2, sumps very high 4 and high 3, pressure
// all four), sent with "PT_Zx" for the kind.
class TfrmEnvmentAlarmTest : public TAlarmTestDialog {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FormEnvmentAlarmTest.sil");

    explicit TfrmEnvmentAlarmTest(QWidget* owner = nullptr);

    void SetProbeType(int kind);
    int ProbeType() const { return m_kind; }
    void Run(TTamoServiceProtokoll* protocol, int tank, int kind);

protected:
    void SendTest(TTamoServiceProtokoll& protocol, int tank, int code) override;
    void RetranslateComposedTexts() override;
    void PrepareShowing() override;

private:
    QGroupBox* grpbxEnvironmentalAlarms = nullptr;
    int m_kind = 1;
};
