/*
 * Sets up the density alarm configuration dialog with a density frame and a density alarm test
 * that it owns. It offers that test only for the ProbeTamoStick type with firmware at or past the
 * tank alarm test gate.
 */
#include "FormDichteAlarmKonfig.h"

#include "FormDichteAlarmTest.h"
#include "FrameDichteAlarmKonfig.h"
#include "TamoDomain.h"

TfrmDichteAlarmKonfig::TfrmDichteAlarmKonfig(QWidget* owner)
    : TAlarmConfigDialog(owner, QStringLiteral("frmDichteAlarmKonfig"), new TfrmDichteAlarmKonfigFrame,
                         kTableFileName) {
    // The frame was handed to the base constructor, so it is looked up again among the children to
    // keep a typed pointer to it.
    frmDichteAlarmKonfig = findChild<TfrmDichteAlarmKonfigFrame*>();
    m_test = new TfrmDichteAlarmTest(this);
    // The third callback argument is ignored, because the density test needs only the protocol and
    // the tank.
    OpenAlarmTest = [this](TTamoServiceProtokoll* protocol, int tank, int) { m_test->Run(protocol, tank); };
}

void TfrmDichteAlarmKonfig::BeforeReading() {
    frmDichteAlarmKonfig->ClearValues();
}

bool TfrmDichteAlarmKonfig::AlarmTestAvailable() const {
    return ProbeType() == ProbeTamoStick && FirmwareAtLeast(FirmwareVersion(), FirmwareGate::TankAlarmTest);
}
