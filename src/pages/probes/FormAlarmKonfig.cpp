#include "FormAlarmKonfig.h"

#include <QLayout>
#include <QPushButton>

#include "FormAlarmTest.h"
#include "FormEnvmentAlarmTest.h"
#include "FrameAlarmKonfig.h"
#include "unitAlarmLimits.h"
#include "unitWindowTranslation.h"

namespace {
// The name of the terminal in the caption, by kind.
const char* TerminalNameKey(int kind) {
    switch (kind) {
        case ProbeInterstitial:
            return "TAMO-Stick Interstitial";
        case ProbeManholeSump:
            return "TAMO-Stick Sump Manhole";
        case ProbeDispenserSump:
            return "TAMO-Stick Sump Dispenser";
        case ProbePressure:
            return "DRK Pressure";
        default:
            return "TAMO-Stick";
    }
}
}  // namespace

TfrmAlarmKonfig::TfrmAlarmKonfig(QWidget* owner) : TfrmPageDialog(owner) {
    setObjectName(QStringLiteral("frmAlarmKonfig"));
    frmAlarmKonfig = new TfrmAlarmKonfigFrame;
    AddFrame(frmAlarmKonfig);
    btnAlarmeTesten = AddExtraButton(QStringLiteral("btnAlarmeTesten"));
    btnAlarmeTesten->setEnabled(false);
    connect(btnAlarmeTesten, &QPushButton::clicked, this, &TfrmAlarmKonfig::RunAlarmTest);
    // A dialog border: the dialog takes the size its texts need in the active language.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    m_tankTest = new TfrmAlarmTest(this);
    m_sensorTest = new TfrmEnvmentAlarmTest(this);
    OpenAlarmTest = [this](TTamoServiceProtokoll* protocol, int tank, int kind) {
        if (kind == ProbeTamoStick)
            m_tankTest->Run(protocol, tank);
        else
            m_sensorTest->Run(protocol, tank, kind);
    };

    m_translation = new TWindowTranslation(this, kTableFileName, [this] { RetranslateComposedTexts(); });
    m_translation->Apply();
}

void TfrmAlarmKonfig::SetTankNum(int tank) {
    frmAlarmKonfig->SetTankNum(tank);
    m_tank = tank;
}

void TfrmAlarmKonfig::SetProbeType(int kind) {
    m_kind = kind;
    frmAlarmKonfig->SetProbeType(kind);
}

void TfrmAlarmKonfig::Run(TTamoServiceProtokoll* protocol, int tank, int kind, double firmwareVersion) {
    SetTankNum(tank);
    SetProbeType(kind);
    RunModal(protocol, firmwareVersion);
}

void TfrmAlarmKonfig::RetranslateComposedTexts() {
    setWindowTitle(m_translation->Text(QStringLiteral("Alarmkonfig MwgAnschl Nr.:")) + QLatin1Char(' ') +
                   QString::number(m_tank) + QStringLiteral(" / ") +
                   m_translation->Text(QString::fromUtf8(TerminalNameKey(m_kind))));
}

void TfrmAlarmKonfig::PrepareShowing() {
    m_translation->PrepareTranslationEditing(TranslationButton());
    const QList<TWindowTranslation*> parts = frmAlarmKonfig->findChildren<TWindowTranslation*>();
    for (TWindowTranslation* part : parts) part->PrepareTranslationEditing(nullptr);
    RetranslateComposedTexts();
}

void TfrmAlarmKonfig::BeforeReading() {
    frmAlarmKonfig->ClearValues();
}

void TfrmAlarmKonfig::UpdateExtraButtons(bool idle) {
    btnAlarmeTesten->setEnabled(idle && OpenAlarmTest && AlarmTestAvailable(m_kind, FirmwareVersion()));
}

// The test takes the protocol object's events while it runs; the frame takes them back at its next
// read or write.
void TfrmAlarmKonfig::RunAlarmTest() {
    if (OpenAlarmTest && Protocol() && btnAlarmeTesten->isEnabled())
        OpenAlarmTest(Protocol(), m_tank, m_kind);
}
