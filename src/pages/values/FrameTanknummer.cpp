/*
 * Shows the tank-number selector: a label, a spin box for the terminal number and a combo box of
 * the probe kinds the firmware knows. User edits go through OnTankTextChanged and OnKindActivated.
 * These clamp the number to 1..16 and offer each new tank or kind to the owner's OnTankChange.
 * m_tank and m_kind hold the last accepted pair, and the controls are put back to it on refusal.
 * The setters store the accepted value before touching a control, and list rebuilds run with the
 * combo's signals blocked, so neither counts as a user choice.
 */
#include "FrameTanknummer.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include "TamoDomain.h"
#include "unitWindowTranslation.h"

namespace {

// One row of the kind list: the kind stored as item data, the translation key, and the firmware
// from which the kind is listed.
struct TKindEntry {
    int Kind;
    const char* Key;              // also the native text
    TFirmwareVersion ListedFrom;  // {0, 0}: always
};

// In kind order.
constexpr TKindEntry kKinds[] = {
    {ProbeTamoStick, "TAMO-Stick", {}},
    {ProbeInterstitial, "TAMO-Stick Interstitial", {}},
    {ProbeManholeSump, "TAMO-Stick Sump Manhole (blau)", {}},
    {ProbeDispenserSump, "TAMO-Stick Sump Dispenser (rot)", {}},
    {ProbeLomsPipe, "LOMS Produktleitung", FirmwareGate::Loms},
    {ProbeLomsTank, "LOMS Tank", FirmwareGate::Loms},
    {ProbeSludge, "TAMO-Sludge", FirmwareGate::Sludge},
    {ProbePressure, "DRK Pressure", FirmwareGate::Pressure},
    {ProbeStickTemp, "TAMO-Stick Temp", FirmwareGate::MultiPoint},
};

constexpr int kSelectorPixelSize = 16;
// All nine kinds fit in the popup without a scroll bar.
constexpr int kVisibleKinds = kProbeKindCount;
// Two digits: wide enough to type a number above the range, which is then pulled back to 16.
constexpr int kSpinMinimum = 0;
constexpr int kSpinMaximum = 99;

// Sets the 16-pixel font on a control and keeps its family; each call chooses bold or not.
void MakeLarge(QWidget* control, bool bold) {
    QFont font = control->font();
    font.setPixelSize(kSelectorPixelSize);
    font.setBold(bold);
    control->setFont(font);
}

}  // namespace

TfrmTanknummer::TfrmTanknummer(QWidget* parent) : TTankSelector(parent) {
    setObjectName(QStringLiteral("frmTanknummer"));

    lblTanknr = new QLabel(this);
    lblTanknr->setObjectName(QStringLiteral("lblTanknr"));
    lblTanknr->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    MakeLarge(lblTanknr, true);

    pbspnedtTankNr = new QSpinBox(this);
    pbspnedtTankNr->setObjectName(QStringLiteral("pbspnedtTankNr"));
    pbspnedtTankNr->setRange(kSpinMinimum, kSpinMaximum);
    pbspnedtTankNr->setValue(kMinTank);
    MakeLarge(pbspnedtTankNr, true);

    cmbxProbeType = new QComboBox(this);
    cmbxProbeType->setObjectName(QStringLiteral("cmbxProbeType"));
    cmbxProbeType->setMaxVisibleItems(kVisibleKinds);
    cmbxProbeType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    MakeLarge(cmbxProbeType, true);

    btnI18N = new QPushButton(this);
    btnI18N->setObjectName(QStringLiteral("btnI18N"));
    btnI18N->setAutoDefault(false);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(lblTanknr, 1);
    layout->addWidget(pbspnedtTankNr);
    layout->addWidget(cmbxProbeType);
    layout->addWidget(btnI18N);
    layout->addStretch();

    connect(pbspnedtTankNr, &QSpinBox::textChanged, this, &TfrmTanknummer::OnTankTextChanged);
    connect(cmbxProbeType, &QComboBox::activated, this, &TfrmTanknummer::OnKindActivated);

    // Stays disabled until SetFirmwareVersion reports firmware from 4.01 on.
    cmbxProbeType->setEnabled(false);
    m_translation = new TWindowTranslation(this, kTableFileName, [this] { RetranslateComposedTexts(); });
    m_translation->PrepareTranslationEditing(btnI18N);
}

void TfrmTanknummer::SetTankNumber(int tank) {
    // Stored first, so the change handler sees no change to ask about.
    m_tank = tank;
    pbspnedtTankNr->setValue(tank);
}

void TfrmTanknummer::SetTerminalKind(int kind) {
    m_kind = kind;
    SelectKind(kind);
}

void TfrmTanknummer::SetFirmwareVersion(double version) {
    m_firmwareVersion = version;
    cmbxProbeType->setEnabled(FirmwareAtLeast(version, FirmwareGate::TerminalKinds));
    // The kinds listed follow the firmware at once, not only at the next language change.
    if (m_translation)
        FillKindList();
}

int TfrmTanknummer::TankNumber() const {
    return pbspnedtTankNr->value();
}

// With no item selected (an empty list, or a kind findData did not find) the result is 0, the
// TAMO-Stick kind.
int TfrmTanknummer::TerminalKind() const {
    const QVariant kind = cmbxProbeType->currentData();
    return kind.isValid() ? kind.toInt() : 0;
}

// Runs on every edit, also while the user is typing.
void TfrmTanknummer::OnTankTextChanged(const QString& text) {
    // A field emptied while typing is left alone rather than forced to a number.
    if (text.isEmpty())
        return;
    bool isNumber = false;
    const int value = text.toInt(&isNumber);
    if (!isNumber) {
        pbspnedtTankNr->setValue(kMinTank);
        return;
    }
    // Typing 20 sets 16, and the second pass with 16 goes on to the owner check; 0 likewise
    // becomes 1.
    if (value > kMaxTank) {
        pbspnedtTankNr->setValue(kMaxTank);  // runs this handler again with 16
        return;
    }
    if (value < kMinTank) {
        pbspnedtTankNr->setValue(kMinTank);
        return;
    }
    // Also ends the second pass after SetTankNumber or a refusal, both of which set the spin box
    // to m_tank. Each keystroke that yields a valid number reaches the owner, so typing 12 over
    // tank 3 first offers tank 1.
    if (value == m_tank)
        return;
    // Without an owner callback every change is kept. On refusal the spin box goes back to m_tank,
    // and the re-entered handler stops at the equality test.
    if (!OnTankChange || OnTankChange(value, TerminalKind()))
        m_tank = value;
    else
        pbspnedtTankNr->setValue(m_tank);
}

// activated fires only for a choice made by the user, so SelectKind and list rebuilds never reach
// here.
void TfrmTanknummer::OnKindActivated() {
    const int wanted = TerminalKind();
    if (wanted == m_kind)
        return;
    // The owner is asked with the tank currently shown. A refusal reselects the last accepted kind
    // with signals blocked.
    if (!OnTankChange || OnTankChange(pbspnedtTankNr->value(), wanted))
        m_kind = wanted;
    else
        SelectKind(m_kind);
}

// Runs when the translation object reports a language change; the kinds are relabelled in the new
// language.
void TfrmTanknummer::RetranslateComposedTexts() {
    // Bold CJK glyphs blur at this size.
    MakeLarge(lblTanknr, m_translation->Language() != TamoLanguage::Chinese);
    FillKindList();
}

// Rebuilds the combo from kKinds, listing each kind whose firmware gate the stored version
// reaches. With 4.09 the LOMS kinds appear, but Sludge, Pressure and Stick Temp do not.
void TfrmTanknummer::FillKindList() {
    // Read before clear() so the same kind can be reselected. If that kind is no longer listed,
    // nothing stays selected, while m_kind keeps the old value.
    const int selected = TerminalKind();
    const QSignalBlocker blocker(cmbxProbeType);
    cmbxProbeType->clear();
    for (const TKindEntry& entry : kKinds) {
        if (FirmwareAtLeast(m_firmwareVersion, entry.ListedFrom))
            cmbxProbeType->addItem(m_translation->Text(QLatin1String(entry.Key)), entry.Kind);
    }
    SelectKind(selected);
}

// findData gives -1 for an unlisted kind, which leaves the combo with no selection.
void TfrmTanknummer::SelectKind(int kind) {
    const QSignalBlocker blocker(cmbxProbeType);
    cmbxProbeType->setCurrentIndex(cmbxProbeType->findData(kind));
}
