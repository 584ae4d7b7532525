/*
 * Builds the environmental alarm test from one group: a no-alarm button and four threshold
 * buttons. Only the thresholds that SensorAlarmTestCodes offers for the current kind are enabled,
 * and the group title follows that kind. SetProbeType is the shared step: the constructor, Run and
 * PrepareShowing all call it, so the buttons and title match m_kind before each showing. SendTest
 * sends the code with that same kind.
 */
#include "FormEnvmentAlarmTest.h"

#include <QGroupBox>
#include <QToolButton>

#include "unitAlarmLimits.h"
#include "unitTamoServiceProtokoll.h"
#include "unitWindowTranslation.h"

namespace {
// Any kind not matched below gets the interstitial title.
const char* GroupTitleKey(int kind) {
    switch (kind) {
        case ProbeManholeSump:
            return "Manhole Sump Alarm";
        case ProbeDispenserSump:
            return "Dispenser Sump Alarm";
        case ProbePressure:
            return "DRK_Pressure_Alarm";
        default:
            return "Interstitial Alarm";
    }
}
// The codes of the buttons after "no alarm": very high, high, low, very low.
constexpr int kSensorCodes[] = {4, 3, 2, 1};
}  // namespace

TfrmEnvmentAlarmTest::TfrmEnvmentAlarmTest(QWidget* owner)
    : TAlarmTestDialog(owner, QStringLiteral("frmEnvmentAlarmTest")) {
    grpbxEnvironmentalAlarms =
        AddGroup("grpbxEnvironmentalAlarms",
                 {"spdbtnKeinAlarm", "spdbtnAlarmSehrHoch", "spdbtnAlarmHoch", "spdbtnAlarmNiedrig",
                  "spdbtnAlarmSehrNiedrig"},
                 {kNoAlarm, kSensorCodes[0], kSensorCodes[1], kSensorCodes[2], kSensorCodes[3]});
    SetTranslation(new TWindowTranslation(this, kTableFileName, [this] { RetranslateComposedTexts(); }));
    // Applies the default kind so that the buttons and the title start out consistent with m_kind.
    SetProbeType(m_kind);
}

void TfrmEnvmentAlarmTest::SetProbeType(int kind) {
    m_kind = kind;
    const QList<int> offered = SensorAlarmTestCodes(kind);
    // The no-alarm button is not in kSensorCodes, so it stays enabled for every kind. For example,
    // a kind offering {3, 2} leaves only the high and low buttons enabled.
    for (const int code : kSensorCodes) Button(code)->setEnabled(offered.contains(code));
    // This is called again because the group title depends on the kind that was just set.
    RetranslateComposedTexts();
}

void TfrmEnvmentAlarmTest::Run(TTamoServiceProtokoll* protocol, int tank, int kind) {
    SetProbeType(kind);
    RunModal(protocol, tank);
}

void TfrmEnvmentAlarmTest::RetranslateComposedTexts() {
    TAlarmTestDialog::RetranslateComposedTexts();
    // The title is left as it is while no translation is set.
    if (Translation())
        grpbxEnvironmentalAlarms->setTitle(QLatin1Char(' ') +
                                           Translation()->Text(QString::fromUtf8(GroupTitleKey(m_kind))) +
                                           QLatin1Char(' '));
}

void TfrmEnvmentAlarmTest::PrepareShowing() {
    SetProbeType(m_kind);
}

void TfrmEnvmentAlarmTest::SendTest(TTamoServiceProtokoll& protocol, int tank, int code) {
    protocol.TestSensorAlarm(tank, m_kind, code);
}
