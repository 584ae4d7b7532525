#pragma once

#include <QString>
#include <functional>

#include "FormPageDialog.h"

class QPushButton;
class TTamoServiceProtokoll;
class TWindowTranslation;
class TfrmAlarmKonfigFrame;
class TfrmAlarmTest;
class TfrmEnvmentAlarmTest;

// The level and volume alarm dialog of the probes page (for the other kinds: interstitial, sump and
// pressure alarms): the thresholds of one probe terminal with Accept, Discard and Close as in the main
// window, and "&Test Alarms..." for the alarm test of the terminal.
class TfrmAlarmKonfig : public TfrmPageDialog {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FormAlarmKonfig.sil");

    // Runs the alarm test of a terminal modally.
    using TAlarmTestOpener = std::function<void(TTamoServiceProtokoll* protocol, int tank, int kind)>;

    explicit TfrmAlarmKonfig(QWidget* owner = nullptr);

    // Raises "Illegal Parameter" outside 1..16.
    void SetTankNum(int tank);
    void SetProbeType(int kind);
    // The opener of the probes page: shows the dialog modally for one terminal.
    void Run(TTamoServiceProtokoll* protocol, int tank, int kind, double firmwareVersion);

    TfrmAlarmKonfigFrame* AlarmFrame() const { return frmAlarmKonfig; }
    TfrmAlarmTest* TankAlarmTest() const { return m_tankTest; }
    TfrmEnvmentAlarmTest* SensorAlarmTest() const { return m_sensorTest; }

    // Set to the dialog's own alarm tests; unset, the button stays disabled.
    TAlarmTestOpener OpenAlarmTest;

protected:
    void PrepareShowing() override;
    void BeforeReading() override;
    void UpdateExtraButtons(bool idle) override;

private:
    void RetranslateComposedTexts();
    void RunAlarmTest();

    TfrmAlarmKonfigFrame* frmAlarmKonfig = nullptr;
    QPushButton* btnAlarmeTesten = nullptr;
    TfrmAlarmTest* m_tankTest = nullptr;
    TfrmEnvmentAlarmTest* m_sensorTest = nullptr;
    TWindowTranslation* m_translation = nullptr;
    int m_tank = 1;
    int m_kind = 0;
};
