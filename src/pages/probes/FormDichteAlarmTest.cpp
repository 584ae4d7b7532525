/*
 * Builds the density alarm test from a product group and a sump group, each with a no-alarm button
 * and a high and a low button. It sends the chosen code as a sensor alarm test.
 */
#include "FormDichteAlarmTest.h"

#include "TamoDomain.h"
#include "unitTamoServiceProtokoll.h"
#include "unitWindowTranslation.h"

TfrmDichteAlarmTest::TfrmDichteAlarmTest(QWidget* owner)
    : TAlarmTestDialog(owner, QStringLiteral("frmDichteAlarmTest")) {
    AddGroup("GroupBox1", {"spdbtnProdKeinAlarm", "spdbtnProdHoch", "spdbtnProdNiedrig"}, {kNoAlarm, 10, 9});
    AddGroup("GroupBox2", {"spdbtnSumpKeinAlarm", "spdbtnSumpHoch", "spdbtnSumpNiedrig"}, {kNoAlarm, 8, 7});
    SetTranslation(new TWindowTranslation(this, kTableFileName, [this] { RetranslateComposedTexts(); }));
}

void TfrmDichteAlarmTest::SendTest(TTamoServiceProtokoll& protocol, int tank, int code) {
    // The probe kind is always ProbeTamoStick here, whereas the environmental test passes on the
    // kind it was given.
    protocol.TestSensorAlarm(tank, ProbeTamoStick, code);
}
