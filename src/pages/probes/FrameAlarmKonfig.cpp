/*
 * Shows and edits the alarm thresholds that one probe terminal holds, and moves them to and from
 * the unit through TCyclePage steps, one step per slot of the probe kind. CreateControls builds
 * one TThreshold row per kRowNames entry. SetProbeType and SetFirmwareVersion both rerun
 * ApplyLayout, which zeroes the rows the kind lacks, narrows the units and reformats every row.
 * Each row keeps the raw value last transferred and a display factor, and a typed value is
 * converted back through that factor only when it is written. Reading and writing both walk
 * AlarmSlots(m_kind) in order: Request sends the step's command, and TakeAnswer stores the reply
 * and returns the next step.
 */
#include "FrameAlarmKonfig.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "TamoServiceprotoDefinitions.h"
#include "unitNumberEdit.h"
#include "unitTamoServiceProtokoll.h"
#include "unitWindowTranslation.h"

namespace {

using TStep = TfrmAlarmKonfigFrame::TStep;
using TCycle = TfrmAlarmKonfigFrame::TCycle;

// Item positions in the two-item unit lists: the product and water lists hold mm then the volume
// unit, and the volume list holds litre then m³. SelectedUnits and SelectUnits translate between
// these positions and TAlarmUnits.
constexpr int kMillimetreItem = 0;
constexpr int kVolumeItem = 1;
constexpr int kLitreItem = 0;
constexpr int kCubicMetreItem = 1;

// Object names of one threshold row. Entry i names the widgets of m_rows[i], and that row's slot
// must also sit at index TankAlarmIndex(slot) - 1 so that Row() finds it.
struct TRowNames {
    TAlarmSlot Slot;
    const char* Caption;
    const char* Edit;
    const char* Unit;
};
constexpr TRowNames kRowNames[] = {
    {TAlarmSlot::ProductVeryHigh, "Label3", "pbnedtProduktSehrHoch", "lblUnitP1"},
    {TAlarmSlot::ProductHigh, "Label4", "pbnedtProduktHoch", "lblUnitP2"},
    {TAlarmSlot::ProductLow, "Label5", "pbnedtProduktNiedrig", "lblUnitP3"},
    {TAlarmSlot::ProductVeryLow, "Label6", "pbnedtProduktSehrNiedrig", "lblUnitP4"},
    {TAlarmSlot::WaterVeryHigh, "Label7", "pbnedtWasserSehrHoch", "lblUnitW1"},
    {TAlarmSlot::WaterHigh, "Label8", "pbnedtWasserHoch", "lblUnitW2"},
};

// The steps of the threshold slots follow the slots one to one, after Idle and Restart.
constexpr int kFirstSlotStep = int(TStep::Units);
// Slot to step by the fixed offset kFirstSlotStep, the value of TStep::Units; for example, a slot
// of value 1 maps to step 3.
TStep StepOf(TAlarmSlot slot) {
    return TStep(int(slot) + kFirstSlotStep);
}
// Inverse of StepOf: step 3 gives the slot of value 1.
TAlarmSlot SlotOf(TStep step) {
    return TAlarmSlot(int(step) - kFirstSlotStep);
}

// The title key of the first group and the hint key, by kind.
const char* GroupTitleKey(int kind) {
    switch (kind) {
        case ProbeInterstitial:
            return "Interstitial Alarm";
        case ProbeManholeSump:
            return "Tanksumpf-Alarm";
        case ProbeDispenserSump:
            return "Säulensumpf-Alarm";
        case ProbePressure:
            return "DRK Pressure Alarm";
        default:
            return "Produktalarm";
    }
}
// Null: the kind has no hint (a blank line keeps the layout).
const char* HintKey(int kind) {
    switch (kind) {
        case ProbeTamoStick:
            return "AlarmHinweis";
        case ProbePressure:
            return "HinweisDRK";
        default:
            return nullptr;
    }
}

QLabel* MakeLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// Both items start empty. ApplyUnitTexts fills their texts, and the item constants above assume
// exactly these two items.
QComboBox* MakeList(QWidget* parent, const char* name) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    list->addItem(QString());
    list->addItem(QString());
    return list;
}

}  // namespace

TfrmAlarmKonfigFrame::TfrmAlarmKonfigFrame(QWidget* parent) : TCyclePage(parent) {
    setObjectName(QStringLiteral("frmAlarmKonfig"));
    CreateControls();
    // The translation must exist before SetProbeType runs, because ApplyLayout reaches Text()
    // through RetranslateComposedTexts. The callback rebuilds the texts that are composed from
    // several keys.
    m_translation = new TWindowTranslation(this, kTableFileName, [this] { RetranslateComposedTexts(); });
    m_translation->Apply();
    // Runs ApplyLayout once for the default kind, so rows, units and enabled states start out
    // consistent.
    SetProbeType(m_kind);
}

TfrmAlarmKonfigFrame::~TfrmAlarmKonfigFrame() {
    // The editors may lose the focus while the frame is torn down.
    for (TThreshold& row : m_rows) disconnect(row.Edit, nullptr, this, nullptr);
}

void TfrmAlarmKonfigFrame::CreateControls() {
    mHinweis = MakeLabel(this, "mHinweis");
    QFont bold = mHinweis->font();
    bold.setBold(true);
    mHinweis->setFont(bold);
    mHinweis->setTextInteractionFlags(Qt::NoTextInteraction);
    lblVolumeUnits = MakeLabel(this, "lblVolumeUnits");
    cmbxVolumeUnit = MakeList(this, "cmbxVolumeUnit");

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Label1 = MakeLabel(GroupBox1, "Label1");
    cmbxEinheitProduktAlarm = MakeList(GroupBox1, "cmbxEinheitProduktAlarm");
    GroupBox2 = new QGroupBox(this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    Label2 = MakeLabel(GroupBox2, "Label2");
    cmbxEinheitWasserAlarm = MakeList(GroupBox2, "cmbxEinheitWasserAlarm");

    auto* productGrid = new QGridLayout(GroupBox1);
    productGrid->addWidget(Label1, 0, 0);
    productGrid->addWidget(cmbxEinheitProduktAlarm, 0, 1, 1, 2, Qt::AlignLeft);
    auto* waterGrid = new QGridLayout(GroupBox2);
    waterGrid->addWidget(Label2, 0, 0);
    waterGrid->addWidget(cmbxEinheitWasserAlarm, 0, 1, 1, 2, Qt::AlignLeft);

    for (size_t i = 0; i < m_rows.size(); ++i) {
        const TRowNames& names = kRowNames[i];
        TThreshold& row = m_rows[i];
        QGroupBox* group = IsWater(names.Slot) ? GroupBox2 : GroupBox1;
        QGridLayout* grid = IsWater(names.Slot) ? waterGrid : productGrid;
        row.Slot = names.Slot;
        row.Caption = MakeLabel(group, names.Caption);
        row.Edit = new TNumberEdit(kLimitDigits, group);
        row.Edit->setObjectName(QLatin1String(names.Edit));
        row.Unit = MakeLabel(group, names.Unit);
        const int line = grid->rowCount();
        grid->addWidget(row.Caption, line, 0);
        grid->addWidget(row.Edit, line, 1);
        grid->addWidget(row.Unit, line, 2);
        // The lambda holds a reference into m_rows, which lives as long as the frame. textEdited
        // fires only when the user types, so only typing marks a row Edited.
        connect(row.Edit, &QLineEdit::textEdited, this, [this, &row] { ThresholdEdited(row); });
        connect(row.Edit, &QLineEdit::editingFinished, this, &TfrmAlarmKonfigFrame::CheckForChanges);
        connect(row.Edit, &TNumberEdit::EnterPressed, this, [this] { focusNextChild(); });
    }
    productGrid->setColumnStretch(2, 1);
    waterGrid->setColumnStretch(2, 1);

    auto* volume = new QHBoxLayout;
    volume->addWidget(lblVolumeUnits);
    volume->addWidget(cmbxVolumeUnit);
    volume->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mHinweis);
    layout->addLayout(volume);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    layout->addStretch();

    // Each unit list gets the Enter filter. activated fires only on a user's choice, so
    // SelectUnits changing the index never reaches UnitsChosen.
    for (QComboBox* list : {cmbxVolumeUnit, cmbxEinheitProduktAlarm, cmbxEinheitWasserAlarm}) {
        list->installEventFilter(this);
        connect(list, &QComboBox::activated, this, &TfrmAlarmKonfigFrame::UnitsChosen);
    }
}

QString TfrmAlarmKonfigFrame::Text(const char* key) const {
    return m_translation->Text(QString::fromUtf8(key));
}

// Enter in a unit list moves on instead of pressing a button of the dialog.
bool TfrmAlarmKonfigFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && qobject_cast<QComboBox*>(watched)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return TCyclePage::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Rows

bool TfrmAlarmKonfigFrame::IsWater(TAlarmSlot slot) const {
    return slot == TAlarmSlot::WaterVeryHigh || slot == TAlarmSlot::WaterHigh;
}

// A slot counts as present when AlarmSlots lists it for the current kind. Absent rows are zeroed
// by ApplyLayout and disabled by UpdateControls.
bool TfrmAlarmKonfigFrame::IsOn(TAlarmSlot slot) const {
    return AlarmSlots(m_kind).contains(slot);
}

// Rows are stored from TankAlarmIndex 1 on, so index 1 is m_rows[0]. The Units slot has no row,
// and its callers keep it away from here.
TfrmAlarmKonfigFrame::TThreshold& TfrmAlarmKonfigFrame::Row(TAlarmSlot slot) {
    return m_rows[size_t(TankAlarmIndex(slot) - 1)];
}

const TfrmAlarmKonfigFrame::TThreshold& TfrmAlarmKonfigFrame::Row(TAlarmSlot slot) const {
    return m_rows[size_t(TankAlarmIndex(slot) - 1)];
}

// An untouched row returns the raw value exactly as read, so display rounding never changes it. A
// typed row converts the shown value back through the row's current factor.
double TfrmAlarmKonfigFrame::ValueToWrite(TAlarmSlot slot) const {
    const TThreshold& row = Row(slot);
    return row.Edited ? RawAlarmLimit(row.Edit->Value(), row.Factor) : row.Raw;
}

// A value the user typed keeps its meaning across a change of factor; one read from the unit keeps its
// raw number.
void TfrmAlarmKonfigFrame::ShowThreshold(TThreshold& row, double factor) {
    // Example: a typed 500 shown under factor 1.0 becomes 250 when the factor turns 0.5, the same
    // amount in the new unit. A row nobody typed into is recomputed from Raw instead.
    const double shown =
        row.Edited ? row.Edit->Value() / row.Factor * factor : ShownAlarmLimit(m_kind, row.Raw, factor);
    row.Factor = factor;
    const bool tenths = factor == kCubicMetreFactor;
    // Signals are blocked so that reformatting and SetValue do not run the row's connected
    // handlers.
    const QSignalBlocker blocker(row.Edit);
    row.Edit->SetSigned(m_kind == ProbePressure);
    row.Edit->SetDecimals(tenths ? 1 : 0);
    row.Edit->SetDigits(tenths ? kCubicMetreDigits : kLimitDigits);
    if (m_kind == ProbePressure)
        row.Edit->SetRange(kMinPressureLimit, kMaxLimit);
    else
        row.Edit->SetRange(0.0, tenths ? kMaxLimit * kCubicMetreFactor : kMaxLimit);
    row.Edit->SetValue(shown);
}

// A freshly transferred value replaces any typing and is shown under the factor the row already
// has.
void TfrmAlarmKonfigFrame::TakeLimit(TAlarmSlot slot, double raw) {
    TThreshold& row = Row(slot);
    row.Raw = raw;
    row.Edited = false;
    ShowThreshold(row, row.Factor);
}

// ---------------------------------------------------------------------------------------------
// Units

TAlarmUnits TfrmAlarmKonfigFrame::SelectedUnits() const {
    TAlarmUnits units;
    units.ProductInVolume = cmbxEinheitProduktAlarm->currentIndex() == kVolumeItem;
    units.WaterInVolume = cmbxEinheitWasserAlarm->currentIndex() == kVolumeItem;
    units.CubicMetres = cmbxVolumeUnit->currentIndex() == kCubicMetreItem;
    return units;
}

// Signals are blocked so the programmatic selection is not taken as a choice. The unit texts and
// every row's format then follow the new selection.
void TfrmAlarmKonfigFrame::SelectUnits(const TAlarmUnits& units) {
    const QSignalBlocker volume(cmbxVolumeUnit);
    const QSignalBlocker product(cmbxEinheitProduktAlarm);
    const QSignalBlocker water(cmbxEinheitWasserAlarm);
    cmbxVolumeUnit->setCurrentIndex(units.CubicMetres ? kCubicMetreItem : kLitreItem);
    cmbxEinheitProduktAlarm->setCurrentIndex(units.ProductInVolume ? kVolumeItem : kMillimetreItem);
    cmbxEinheitWasserAlarm->setCurrentIndex(units.WaterInVolume ? kVolumeItem : kMillimetreItem);
    ApplyUnitTexts();
    ApplyFormat();
}

void TfrmAlarmKonfigFrame::ApplyUnitTexts() {
    const QString volume = cmbxVolumeUnit->currentIndex() == kCubicMetreItem ? Text("m3") : Text("Liter");
    for (QComboBox* list : {cmbxEinheitProduktAlarm, cmbxEinheitWasserAlarm}) {
        list->setItemText(kMillimetreItem, Text("mm"));
        list->setItemText(kVolumeItem, volume);
    }
    cmbxVolumeUnit->setItemText(kLitreItem, Text("Liter"));
    cmbxVolumeUnit->setItemText(kCubicMetreItem, Text("m3"));
    // Pressure thresholds show mbar, whatever the product list says.
    const QString productUnit =
        m_kind == ProbePressure ? Text("mbar") : cmbxEinheitProduktAlarm->currentText();
    for (TThreshold& row : m_rows)
        row.Unit->setText(IsWater(row.Slot) ? cmbxEinheitWasserAlarm->currentText() : productUnit);
}

// Each row's factor comes from the kind, from whether its group counts in volume, and from whether
// volume is in m³. Water rows follow the water list, and the rest follow the product list.
void TfrmAlarmKonfigFrame::ApplyFormat() {
    const TAlarmUnits units = SelectedUnits();
    for (TThreshold& row : m_rows) {
        const bool inVolume = IsWater(row.Slot) ? units.WaterInVolume : units.ProductInVolume;
        ShowThreshold(row, AlarmDisplayFactor(m_kind, inVolume, units.CubicMetres));
    }
}

void TfrmAlarmKonfigFrame::UnitsChosen() {
    ApplyUnitTexts();
    ApplyFormat();
    CheckForChanges();
}

// ---------------------------------------------------------------------------------------------
// Kind, firmware, texts

void TfrmAlarmKonfigFrame::SetTankNum(int tank) {
    // An out-of-range number throws before m_tank changes, so the previous terminal stays
    // selected.
    if (tank < 1 || tank > kTerminalCount)
        throw Exception(QStringLiteral("Illegal Parameter"));
    m_tank = tank;
}

void TfrmAlarmKonfigFrame::SetProbeType(int kind) {
    m_kind = kind;
    ApplyLayout();
}

void TfrmAlarmKonfigFrame::SetFirmwareVersion(double version) {
    m_firmwareVersion = version;
    ApplyLayout();
}

void TfrmAlarmKonfigFrame::RetranslateComposedTexts() {
    GroupBox1->setTitle(QLatin1Char(' ') + Text(GroupTitleKey(m_kind)) + QLatin1Char(' '));
    const char* hint = HintKey(m_kind);
    mHinweis->setText(hint ? Text(hint) : QStringLiteral(" "));
    // The unit item texts are translated too, so they are rebuilt here.
    ApplyUnitTexts();
}

// Thresholds the kind does not have show 0; only a TAMO-Stick counts in a volume unit, and in m³ only
// from the firmware that knows it.
void TfrmAlarmKonfigFrame::ApplyLayout() {
    for (TThreshold& row : m_rows) {
        if (!IsOn(row.Slot)) {
            row.Raw = 0.0;
            row.Edited = false;
        }
    }
    // Kinds other than ProbeTamoStick fall back to the default units. A stick keeps its selection,
    // except that m³ is dropped below the AlarmCubicMetres gate.
    TAlarmUnits units = SelectedUnits();
    if (m_kind != ProbeTamoStick)
        units = TAlarmUnits{};
    else if (!AtLeast(FirmwareGate::AlarmCubicMetres))
        units.CubicMetres = false;
    SelectUnits(units);
    RetranslateComposedTexts();
    UpdateControls();
}

void TfrmAlarmKonfigFrame::ClearValues() {
    for (TThreshold& row : m_rows) {
        row.Raw = 0.0;
        row.Edited = false;
    }
    SelectUnits(TAlarmUnits{});
}

void TfrmAlarmKonfigFrame::UpdateControls() {
    // Editors and lists open only with a protocol, an idle cycle and valid values. Captions and
    // unit labels follow the kind alone.
    const bool editing = Protocol() && Idle() && ValuesValid();
    const bool stick = m_kind == ProbeTamoStick;
    const bool cubicMetres = stick && AtLeast(FirmwareGate::AlarmCubicMetres);
    lblVolumeUnits->setEnabled(cubicMetres);
    cmbxVolumeUnit->setEnabled(cubicMetres && editing);
    Label1->setEnabled(stick);
    cmbxEinheitProduktAlarm->setEnabled(stick && editing);
    // Disabling the whole water group also disables its rows for every kind except ProbeTamoStick,
    // whatever IsOn says.
    GroupBox2->setEnabled(stick);
    Label2->setEnabled(stick);
    cmbxEinheitWasserAlarm->setEnabled(stick && editing);
    for (TThreshold& row : m_rows) {
        const bool on = IsOn(row.Slot);
        row.Caption->setEnabled(on);
        row.Unit->setEnabled(on);
        row.Edit->setEnabled(on && editing);
    }
}

// ---------------------------------------------------------------------------------------------
// Editing

void TfrmAlarmKonfigFrame::ThresholdEdited(TThreshold& row) {
    row.Edited = true;
    CheckForChanges();
}

bool TfrmAlarmKonfigFrame::DiffersFromUnit() const {
    // For a stick, a unit selection that differs from the one last read also counts. After that,
    // each threshold slot of the kind compares what a write would send with Raw, so a typed value
    // that converts back to the same raw number counts as unchanged.
    if (m_kind == ProbeTamoStick && SelectedUnits() != m_unitUnits)
        return true;
    for (const TAlarmSlot slot : AlarmSlots(m_kind)) {
        if (slot != TAlarmSlot::Units && ValueToWrite(slot) != Row(slot).Raw)
            return true;
    }
    return false;
}

void TfrmAlarmKonfigFrame::CheckForChanges() {
    // Nothing is reported during a cycle or while any value is invalid.
    if (Idle() && ValuesValid() && DiffersFromUnit())
        ReportValueChanged();
}

// ---------------------------------------------------------------------------------------------
// Steps

// A value typed without leaving its field is pulled into range here as well.
void TfrmAlarmKonfigFrame::BeforeWriting() {
    // Unedited rows are written from Raw and need no clamping.
    for (TThreshold& row : m_rows) {
        if (row.Edited) {
            const QSignalBlocker blocker(row.Edit);
            row.Edit->CutToRange();
        }
    }
}

QString TfrmAlarmKonfigFrame::NothingReadText() const {
    return Text("NothingRead");
}

TStep TfrmAlarmKonfigFrame::FirstStep(TCycle cycle) {
    Q_UNUSED(cycle);
    // Reading and writing walk the same order, and a kind with no slots ends at once.
    const QList<TAlarmSlot> order = AlarmSlots(m_kind);
    return order.isEmpty() ? TStep::End : StepOf(order.first());
}

TStep TfrmAlarmKonfigFrame::NextStep(TStep step) const {
    const QList<TAlarmSlot> order = AlarmSlots(m_kind);
    // indexOf gives -1 for a slot not in the order, so next is 0 and the cycle ends. For example,
    // with the order Units, ProductVeryHigh, ProductHigh, step ProductHigh gives next 3, which
    // equals the size, so End follows.
    const qsizetype next = order.indexOf(SlotOf(step)) + 1;
    return next > 0 && next < order.size() ? StepOf(order.at(next)) : TStep::End;
}

void TfrmAlarmKonfigFrame::Request(TStep step) {
    TTamoServiceProtokoll& p = *Protocol();
    const TAlarmSlot slot = SlotOf(step);
    const bool tank = m_kind == ProbeTamoStick;
    // The label for the error text: RT or PT by cycle, then _A for a stick's tank command or _Ax
    // for the sensor command.
    const QString label = (Cycle() == TCycle::Reading ? QStringLiteral("RT") : QStringLiteral("PT")) +
                          (tank ? QStringLiteral("_A") : QStringLiteral("_Ax"));
    try {
        if (Cycle() == TCycle::Reading) {
            if (tank)
                p.ReadTankAlarmLimit(m_tank, TankAlarmIndex(slot));
            else
                p.ReadSensorAlarmLimit(m_tank, m_kind, SensorAlarmIndex(slot));
        } else if (slot == TAlarmSlot::Units) {
            // The units slot writes the encoded unit selection, not a threshold.
            p.WriteTankAlarmLimit(m_tank, TankAlarmIndex(slot), EncodeAlarmUnits(SelectedUnits()));
        } else if (tank) {
            p.WriteTankAlarmLimit(m_tank, TankAlarmIndex(slot), ValueToWrite(slot));
        } else {
            p.WriteSensorAlarmLimit(m_tank, m_kind, SensorAlarmIndex(slot), ValueToWrite(slot));
        }
    } catch (const EWriteBeforeAnswerException&) {
        throw;
    } catch (const Exception& e) {
        // Named by the request refused, not by the one before it that the protocol object last sent.
        throw Exception(Text("ExceptionAtCommand").arg(e.Message(), label));
    }
}

TStep TfrmAlarmKonfigFrame::TakeAnswer(TStep step) {
    const TTamoServiceProtokoll& p = *Protocol();
    const TAlarmSlot slot = SlotOf(step);
    if (slot == TAlarmSlot::Units) {
        // m_unitUnits keeps the units exactly as the unit reports them, for DiffersFromUnit. Only
        // the shown copy loses m³ below the firmware gate.
        m_unitUnits = DecodeAlarmUnits(p.TankAlarmLimit(m_tank, TankAlarmIndex(slot)));
        TAlarmUnits shown = m_unitUnits;
        if (!AtLeast(FirmwareGate::AlarmCubicMetres))
            shown.CubicMetres = false;
        SelectUnits(shown);
    } else if (m_kind == ProbeTamoStick) {
        TakeLimit(slot, p.TankAlarmLimit(m_tank, TankAlarmIndex(slot)));
    } else {
        TakeLimit(slot, p.SensorAlarmLimit(m_tank, m_kind, SensorAlarmIndex(slot)));
    }
    return NextStep(step);
}

// Every refusal yields no step, whatever the step or error code.
std::optional<TStep> TfrmAlarmKonfigFrame::TakeRefusal(TStep step, int error) {
    Q_UNUSED(step);
    Q_UNUSED(error);
    return std::nullopt;
}
