/*
 * Alarm settings dialog of a probe terminal: it clears the frame's values before each reading and
 * sends the alarm test to the tank test or the sensor test by probe kind.
 */
#include "FormAlarmKonfig.h"

#include "FormAlarmTest.h"
#include "FormEnvmentAlarmTest.h"
#include "FrameAlarmKonfig.h"
#include "unitAlarmLimits.h"

TfrmAlarmKonfig::TfrmAlarmKonfig(QWidget* owner)
    : TAlarmConfigDialog(owner, QStringLiteral("frmAlarmKonfig"), new TfrmAlarmKonfigFrame, kTableFileName) {
    frmAlarmKonfig = findChild<TfrmAlarmKonfigFrame*>();
    m_tankTest = new TfrmAlarmTest(this);
    m_sensorTest = new TfrmEnvmentAlarmTest(this);
    OpenAlarmTest = [this](TTamoServiceProtokoll* protocol, int tank, int kind) {
        // The terminal goes to the tank test; any other kind goes to the sensor test, which also
        // gets the kind.
        if (kind == ProbeTamoStick)
            m_tankTest->Run(protocol, tank);
        else
            m_sensorTest->Run(protocol, tank, kind);
    };
}

void TfrmAlarmKonfig::BeforeReading() {
    frmAlarmKonfig->ClearValues();
}

bool TfrmAlarmKonfig::AlarmTestAvailable() const {
    return ::AlarmTestAvailable(ProbeType(), FirmwareVersion());
}
