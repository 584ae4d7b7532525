/*
 * Builds the tank alarm test from a product group and a water group of alarm buttons, each group
 * starting with a no-alarm button. It sends the chosen code through the protocol's tank alarm test
 * for the given tank.
 */
#include "FormAlarmTest.h"

#include "unitTamoServiceProtokoll.h"
#include "unitWindowTranslation.h"

TfrmAlarmTest::TfrmAlarmTest(QWidget* owner) : TAlarmTestDialog(owner, QStringLiteral("frmAlarmTest")) {
    AddGroup("GroupBox1",
             {"spdbtnProdKeinAlarm", "spdbtnProdSehrHoch", "spdbtnProdHoch", "spdbtnProdNiedrig",
              "spdbtnProdSehrNiedrig"},
             {kNoAlarm, 1, 2, 3, 4});
    AddGroup("GroupBox2", {"spdbtnWasserKeinAlarm", "spdbtnWasserSehrHoch", "spdbtnWasserHoch"},
             {kNoAlarm, 5, 6});
    // The translation is given a callback so that the texts the base dialog composes are redone
    // along with the table texts.
    SetTranslation(new TWindowTranslation(this, kTableFileName, [this] { RetranslateComposedTexts(); }));
}

void TfrmAlarmTest::SendTest(TTamoServiceProtokoll& protocol, int tank, int code) {
    protocol.TestTankAlarm(tank, code);
}
