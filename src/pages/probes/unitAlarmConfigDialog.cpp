/*
 * Builds the alarm configuration dialog around one probe frame. The constructor adds the frame,
 * adds a disabled alarm-test button and sets up a translation whose callback rebuilds the caption.
 * Run sets tank and kind on both the dialog and the frame before the modal run, so the caption and
 * the frame name the same terminal. The button is enabled only when the page is idle, an opener is
 * set and the subclass reports a test for the terminal. RunAlarmTest checks the opener, the
 * protocol and the button again before handing the protocol over.
 */
#include "unitAlarmConfigDialog.h"

#include <QLayout>
#include <QPushButton>

#include "TamoDomain.h"
#include "unitSetupPage.h"
#include "unitWindowTranslation.h"

namespace {
// The name of the terminal in the caption, by kind.
const char* TerminalNameKey(int kind) {
    // Any kind not listed, the tank probe among them, takes the plain stick name. The result is a
    // key into the translation table, not shown text.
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

TAlarmConfigDialog::TAlarmConfigDialog(QWidget* owner, const QString& objectName, TSetupPage* frame,
                                       const QString& tableFileName)
    : TfrmPageDialog(owner), m_frame(frame) {
    setObjectName(objectName);
    AddFrame(frame);
    btnAlarmeTesten = AddExtraButton(QStringLiteral("btnAlarmeTesten"));
    btnAlarmeTesten->setEnabled(false);
    connect(btnAlarmeTesten, &QPushButton::clicked, this, &TAlarmConfigDialog::RunAlarmTest);
    // A dialog border: the dialog takes the size its texts need in the active language.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // The callback rebuilds the caption whenever the language changes, because the caption is
    // composed from tank, kind and translated parts.
    m_translation = new TWindowTranslation(this, tableFileName, [this] { RetranslateComposedTexts(); });
    m_translation->Apply();
}

void TAlarmConfigDialog::SetTankNum(int tank) {
    m_frame->SetTankNumber(tank);
    m_tank = tank;
}

void TAlarmConfigDialog::SetProbeType(int kind) {
    m_kind = kind;
    m_frame->SetTerminalKind(kind);
}

void TAlarmConfigDialog::Run(TTamoServiceProtokoll* protocol, int tank, int kind, double firmwareVersion) {
    SetTankNum(tank);
    SetProbeType(kind);
    RunModal(protocol, firmwareVersion);
}

void TAlarmConfigDialog::RetranslateComposedTexts() {
    setWindowTitle(m_translation->Text(QStringLiteral("Alarmkonfig MwgAnschl Nr.:")) + QLatin1Char(' ') +
                   QString::number(m_tank) + QStringLiteral(" / ") +
                   m_translation->Text(QString::fromUtf8(TerminalNameKey(m_kind))));
}

void TAlarmConfigDialog::PrepareShowing() {
    m_translation->PrepareTranslationEditing(TranslationButton());
    const QList<TWindowTranslation*> parts = m_frame->findChildren<TWindowTranslation*>();
    // Only the dialog's own table is tied to the dialog's translation button; the frame's parts
    // get none.
    for (TWindowTranslation* part : parts) part->PrepareTranslationEditing(nullptr);
    RetranslateComposedTexts();
}

void TAlarmConfigDialog::UpdateExtraButtons(bool idle) {
    // Runs on every idle change; with OpenAlarmTest unset the button stays disabled whatever the
    // firmware.
    btnAlarmeTesten->setEnabled(idle && OpenAlarmTest && AlarmTestAvailable());
}

// The test takes the protocol object's events while it runs; the frame takes them back at its next
// read or write.
void TAlarmConfigDialog::RunAlarmTest() {
    if (OpenAlarmTest && Protocol() && btnAlarmeTesten->isEnabled())
        OpenAlarmTest(Protocol(), m_tank, m_kind);
}
