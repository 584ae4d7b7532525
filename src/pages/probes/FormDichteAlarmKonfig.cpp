#include "FormDichteAlarmKonfig.h"

#include <QLayout>
#include <QPushButton>

#include "FormDichteAlarmTest.h"
#include "FrameDichteAlarmKonfig.h"
#include "TamoDomain.h"
#include "unitWindowTranslation.h"

namespace {
const char* TerminalNameKey(int kind) {
    switch (kind) {
        case ProbeInterstitial:
            return "TAMO-Stick Interstitial";
        case ProbeManholeSump:
            return "TAMO-Stick Sump Manhole";
        case ProbeDispenserSump:
            return "TAMO-Stick Sump Dispenser";
        default:
            return "TAMO-Stick";
    }
}
}  // namespace

TfrmDichteAlarmKonfig::TfrmDichteAlarmKonfig(QWidget* owner) : TfrmPageDialog(owner) {
    setObjectName(QStringLiteral("frmDichteAlarmKonfig"));
    frmDichteAlarmKonfig = new TfrmDichteAlarmKonfigFrame;
    AddFrame(frmDichteAlarmKonfig);
    btnAlarmeTesten = AddExtraButton(QStringLiteral("btnAlarmeTesten"));
    btnAlarmeTesten->setEnabled(false);
    connect(btnAlarmeTesten, &QPushButton::clicked, this, &TfrmDichteAlarmKonfig::RunAlarmTest);
    // A dialog border: the dialog takes the size its texts need in the active language.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    m_test = new TfrmDichteAlarmTest(this);
    OpenAlarmTest = [this](TTamoServiceProtokoll* protocol, int tank) { m_test->Run(protocol, tank); };

    m_translation = new TWindowTranslation(this, kTableFileName, [this] { RetranslateComposedTexts(); });
    m_translation->Apply();
}

void TfrmDichteAlarmKonfig::SetTankNum(int tank) {
    frmDichteAlarmKonfig->SetTankNum(tank);
    m_tank = tank;
}

void TfrmDichteAlarmKonfig::SetProbeType(int kind) {
    m_kind = kind;
    frmDichteAlarmKonfig->SetProbeType(kind);
}

void TfrmDichteAlarmKonfig::Run(TTamoServiceProtokoll* protocol, int tank, int kind, double firmwareVersion) {
    SetTankNum(tank);
    SetProbeType(kind);
    RunModal(protocol, firmwareVersion);
}

void TfrmDichteAlarmKonfig::RetranslateComposedTexts() {
    setWindowTitle(m_translation->Text(QStringLiteral("Alarmkonfig MwgAnschl Nr.:")) + QLatin1Char(' ') +
                   QString::number(m_tank) + QStringLiteral(" / ") +
                   m_translation->Text(QString::fromUtf8(TerminalNameKey(m_kind))));
}

void TfrmDichteAlarmKonfig::PrepareShowing() {
    m_translation->PrepareTranslationEditing(TranslationButton());
    const QList<TWindowTranslation*> parts = frmDichteAlarmKonfig->findChildren<TWindowTranslation*>();
    for (TWindowTranslation* part : parts) part->PrepareTranslationEditing(nullptr);
    RetranslateComposedTexts();
}

void TfrmDichteAlarmKonfig::BeforeReading() {
    frmDichteAlarmKonfig->ClearValues();
}

void TfrmDichteAlarmKonfig::UpdateExtraButtons(bool idle) {
    btnAlarmeTesten->setEnabled(idle && OpenAlarmTest && m_kind == ProbeTamoStick &&
                                FirmwareAtLeast(FirmwareVersion(), FirmwareGate::TankAlarmTest));
}

void TfrmDichteAlarmKonfig::RunAlarmTest() {
    if (OpenAlarmTest && Protocol() && btnAlarmeTesten->isEnabled())
        OpenAlarmTest(Protocol(), m_tank);
}
