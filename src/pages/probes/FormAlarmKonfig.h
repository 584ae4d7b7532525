#pragma once

#include <QString>

#include "unitAlarmConfigDialog.h"

class TfrmAlarmKonfigFrame;
class TfrmAlarmTest;
class TfrmEnvmentAlarmTest;

// The level and volume alarm dialog of the probes page (for the other kinds: interstitial, sump and
// pressure alarms): the thresholds of one probe terminal, and the tank or sensor alarm test of the
// terminal.
class TfrmAlarmKonfig : public TAlarmConfigDialog {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FormAlarmKonfig.sil");

    explicit TfrmAlarmKonfig(QWidget* owner = nullptr);

    TfrmAlarmKonfigFrame* AlarmFrame() const { return frmAlarmKonfig; }
    TfrmAlarmTest* TankAlarmTest() const { return m_tankTest; }
    TfrmEnvmentAlarmTest* SensorAlarmTest() const { return m_sensorTest; }

protected:
    void BeforeReading() override;
    bool AlarmTestAvailable() const override;

private:
    TfrmAlarmKonfigFrame* frmAlarmKonfig = nullptr;
    TfrmAlarmTest* m_tankTest = nullptr;
    TfrmEnvmentAlarmTest* m_sensorTest = nullptr;
};
