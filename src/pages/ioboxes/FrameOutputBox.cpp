/*
 * Shows one output box's serial number, hold time and three option choices, and reads or writes
 * them through the service protocol in a cycle of steps. Both cycles go serial, hold time,
 * options, then End, and each answer is shown through ShowSerialNo, ShowHoldTime or ShowOptions.
 * These keep the unit's values in m_serialNo, m_holdTime and m_options. DiffersFromUnit compares
 * the fields with those values, and CheckForChanges reports a difference to the host. The options
 * written are composed from the options read and the three choices, fixed in BeforeWriting before
 * the cycle sends them.
 */
#include "FrameOutputBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "unitIOVocabulary.h"
#include "unitNumberEdit.h"
#include "unitTamoServiceProtokoll.h"
#include "unitWindowTranslation.h"

namespace {
// Side argument of the serial-number requests; the input box page passes 0 to the same calls.
constexpr int kOutputSide = 1;

// Length of the decimal text, a minus sign included; e.g. 12345 gives 5.
int DigitsOf(int value) {
    return int(QString::number(value).size());
}

// Index 1 of each list stands for its option bit set and index 0 for it clear, in both ShowOptions
// and ChosenOptions.
QComboBox* MakeList(QWidget* parent, const char* name, int entries) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The entries' texts come with the translation.
    for (int entry = 0; entry < entries; ++entry) list->addItem(QString());
    return list;
}

QLabel* MakeLabel(QWidget* parent, const char* name, QWidget* buddy) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setBuddy(buddy);
    return label;
}
}  // namespace

TfrmOutputBox::TfrmOutputBox(QWidget* parent) : TCyclePage(parent) {
    setObjectName(QStringLiteral("frmOutputBox"));
    pbspnedtOutputBoxNr = new QSpinBox(this);
    pbspnedtOutputBoxNr->setObjectName(QStringLiteral("pbspnedtOutputBoxNr"));
    pbspnedtOutputBoxNr->setRange(1, kIOBoxCount);
    pbspnedtOutputBoxNr->setKeyboardTracking(false);
    lblOutputNr = MakeLabel(this, "lblOutputNr", pbspnedtOutputBoxNr);
    // m_firmwareVersion still holds its default here; SetFirmwareVersion at the end of the
    // constructor sets digits and range again.
    pbnedtSerienNr = new TNumberEdit(IOVocabulary::IOBoxSerialDigits(m_firmwareVersion), this);
    pbnedtSerienNr->setObjectName(QStringLiteral("pbnedtSerienNr"));
    lblOutputBoxSn = MakeLabel(this, "lblOutputBoxSn", pbnedtSerienNr);
    pbnedtTimeOut = new TNumberEdit(kHoldTimeDigits, this);
    pbnedtTimeOut->setObjectName(QStringLiteral("pbnedtTimeOut"));
    // The hold time field takes 0..kMaxHoldTime.
    pbnedtTimeOut->SetRange(0, IOVocabulary::kMaxHoldTime);
    lblTimeOut = MakeLabel(this, "lblTimeOut", pbnedtTimeOut);
    cmbxReactionOnTimeOut = MakeList(this, "cmbxReactionOnTimeOut", 2);
    lblTimeOutRelayAction = MakeLabel(this, "lblTimeOutRelayAction", cmbxReactionOnTimeOut);
    cmbxWorkMode = MakeList(this, "cmbxWorkMode", 2);
    lblWorkMode = MakeLabel(this, "lblWorkMode", cmbxWorkMode);
    cmbxRelayDelay = MakeList(this, "cmbxRelayDelay", 2);
    lblRelayDelay = MakeLabel(this, "lblRelayDelay", cmbxRelayDelay);

    auto* grid = new QGridLayout;
    int row = 0;
    // One row per label and field in this order; column 2 stretches so the fields stay at the
    // left.
    for (const auto& [label, field] :
         std::initializer_list<std::pair<QLabel*, QWidget*>>{{lblOutputNr, pbspnedtOutputBoxNr},
                                                             {lblOutputBoxSn, pbnedtSerienNr},
                                                             {lblTimeOut, pbnedtTimeOut},
                                                             {lblTimeOutRelayAction, cmbxReactionOnTimeOut},
                                                             {lblWorkMode, cmbxWorkMode},
                                                             {lblRelayDelay, cmbxRelayDelay}}) {
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row++, 1, Qt::AlignLeft);
    }
    grid->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();

    connect(pbspnedtOutputBoxNr, &QSpinBox::valueChanged, this, &TfrmOutputBox::BoxNumberChosen);
    // Serial and hold time report while typing; leaving the hold time goes through HoldTimeLeft,
    // which may reset the action first.
    connect(pbnedtSerienNr, &QLineEdit::textEdited, this, &TfrmOutputBox::CheckForChanges);
    connect(pbnedtSerienNr, &QLineEdit::editingFinished, this, &TfrmOutputBox::CheckForChanges);
    connect(pbnedtTimeOut, &QLineEdit::textEdited, this, &TfrmOutputBox::CheckForChanges);
    connect(pbnedtTimeOut, &QLineEdit::editingFinished, this, &TfrmOutputBox::HoldTimeLeft);
    for (QComboBox* list : {cmbxReactionOnTimeOut, cmbxWorkMode, cmbxRelayDelay})
        connect(list, &QComboBox::activated, this, &TfrmOutputBox::CheckForChanges);

    m_translation = new TWindowTranslation(this, kTableFileName);
    m_translation->Apply();
    SetFirmwareVersion(m_firmwareVersion);
}

TfrmOutputBox::~TfrmOutputBox() {
    // A field that loses the focus while the page is torn down reports "left" to a page that is gone.
    for (QLineEdit* field : {static_cast<QLineEdit*>(pbnedtSerienNr), static_cast<QLineEdit*>(pbnedtTimeOut)})
        disconnect(field, nullptr, this, nullptr);
}

QString TfrmOutputBox::Text(const char* key) const {
    return m_translation->Text(QString::fromUtf8(key));
}

void TfrmOutputBox::SetFirmwareVersion(double version) {
    m_firmwareVersion = version;
    // The field is as wide as the larger of the firmware's serial width and the shown serial, so a
    // longer serial is not cut.
    pbnedtSerienNr->SetDigits(std::max(IOVocabulary::IOBoxSerialDigits(version), DigitsOf(m_serialNo)));
    pbnedtSerienNr->SetRange(0, IOVocabulary::MaxIOBoxSerialNo(version));
    UpdateControls();
}

void TfrmOutputBox::SetBoxNumber(int box) {
    // Numbers outside 1..kIOBoxCount are pulled in, e.g. 0 becomes 1.
    box = std::clamp(box, 1, kIOBoxCount);
    if (box != m_box) {
        // Nothing of the box shown before may stand under the new number, not even after its read
        // failed.
        m_box = box;
        // With m_shownBox at 0, Editable stays false and WriteChanges refuses until a cycle for
        // the new box succeeds.
        m_shownBox = 0;
        pbnedtSerienNr->clear();
        pbnedtTimeOut->clear();
        for (QComboBox* list : {cmbxReactionOnTimeOut, cmbxWorkMode, cmbxRelayDelay}) {
            const QSignalBlocker blocker(list);
            // Index -1 leaves a list blank; ChosenOptions then counts its bit as clear.
            list->setCurrentIndex(-1);
        }
    }
    // Keeps this setValue from reaching BoxNumberChosen and asking the host again.
    const QSignalBlocker blocker(pbspnedtOutputBoxNr);
    pbspnedtOutputBoxNr->setValue(m_box);
    UpdateControls();
}

bool TfrmOutputBox::Editable() const {
    return Idle() && ValuesValid() && m_shownBox == m_box &&
           FirmwareAtLeast(m_firmwareVersion, FirmwareGate::IOBoxes);
}

void TfrmOutputBox::UpdateControls() {
    const bool supported = FirmwareAtLeast(m_firmwareVersion, FirmwareGate::IOBoxes);
    pbspnedtOutputBoxNr->setEnabled(supported && Idle());
    const bool editable = Editable();
    // The action list is left out here and enabled below.
    for (QWidget* field :
         std::initializer_list<QWidget*>{pbnedtSerienNr, pbnedtTimeOut, cmbxWorkMode, cmbxRelayDelay})
        field->setEnabled(editable);
    // Without a hold time the box never acts on its own, so its action is not chosen.
    const bool action = editable && pbnedtTimeOut->Value() > 0;
    lblTimeOutRelayAction->setEnabled(action);
    cmbxReactionOnTimeOut->setEnabled(action);
}

void TfrmOutputBox::CycleStateChanged() {
    UpdateControls();
}

void TfrmOutputBox::CycleSucceeded() {
    // m_cycleBox, fixed in FirstStep, is the box the values came from.
    m_shownBox = m_cycleBox;
}

QString TfrmOutputBox::NothingReadText() const {
    return Text("NothingRead");
}

void TfrmOutputBox::StartReading() {
    // Without IO-box support nothing is sent, and the transfer is reported done at once.
    if (!FirmwareAtLeast(m_firmwareVersion, FirmwareGate::IOBoxes)) {
        ReportTransferDone();
        return;
    }
    TCyclePage::StartReading();
}

void TfrmOutputBox::WriteChanges() {
    if (!FirmwareAtLeast(m_firmwareVersion, FirmwareGate::IOBoxes)) {
        ReportTransferDone();
        return;
    }
    // The fields belong to another box than the one the page is set to.
    if (Idle() && Protocol() && m_shownBox != m_box) {
        ReportLocalFailure(NothingReadText());
        return;
    }
    // Bits the unit keeps beyond what it takes cannot be written back as read; nothing is sent then.
    if (Idle() && Protocol() && ValuesValid() && ChosenOptions() > IOVocabulary::kMaxOptionsWritten) {
        ReportLocalFailure(
            Text("OptionenNichtSchreibbar").arg(ChosenOptions()).arg(IOVocabulary::kMaxOptionsWritten));
        return;
    }
    TCyclePage::WriteChanges();
}

// ---------------------------------------------------------------------------------------------
// Editing

int TfrmOutputBox::ChosenOptions() const {
    // Each list at index 1 sets its bit; 0 or -1 clears it.
    return IOVocabulary::ComposeOptions(m_options, cmbxReactionOnTimeOut->currentIndex() == 1,
                                        cmbxWorkMode->currentIndex() == 1,
                                        cmbxRelayDelay->currentIndex() == 1);
}

void TfrmOutputBox::BoxNumberChosen(int box) {
    if (box == m_box)
        return;
    // When the host declines, the spin box silently goes back to the box still set.
    if (AskBoxChange(box)) {
        SetBoxNumber(box);
        return;
    }
    const QSignalBlocker blocker(pbspnedtOutputBoxNr);
    pbspnedtOutputBoxNr->setValue(m_box);
}

void TfrmOutputBox::HoldTimeLeft() {
    // The field has cut the value into 0..240 already; a hold time of 0 takes the action read.
    if (pbnedtTimeOut->Value() <= 0) {
        const QSignalBlocker blocker(cmbxReactionOnTimeOut);
        // The action goes back to the bit last read, so a hold time of 0 never counts as a changed
        // action.
        cmbxReactionOnTimeOut->setCurrentIndex((m_options & IOVocabulary::kOptionAlarmAfterTimeOut) ? 1 : 0);
    }
    CheckForChanges();
}

bool TfrmOutputBox::DiffersFromUnit() const {
    // Empty fields count as -1 and so differ; options are compared on the low 16 bits only, e.g.
    // m_options 0x10003 compares as 0x0003.
    return pbnedtSerienNr->IntValue().value_or(-1) != m_serialNo ||
           pbnedtTimeOut->IntValue().value_or(-1) != m_holdTime || ChosenOptions() != (m_options & 0xFFFF);
}

void TfrmOutputBox::CheckForChanges() {
    // Runs first so the action list follows the new hold time even when nothing differs.
    UpdateControls();
    if (Editable() && DiffersFromUnit())
        ReportValueChanged();
}

void TfrmOutputBox::ShowSerialNo(int serialNo) {
    m_serialNo = serialNo;
    pbnedtSerienNr->SetDigits(
        std::max(IOVocabulary::IOBoxSerialDigits(m_firmwareVersion), DigitsOf(serialNo)));
    pbnedtSerienNr->SetValue(serialNo);
}

void TfrmOutputBox::ShowHoldTime(int minutes) {
    // m_holdTime keeps the value as read, so DiffersFromUnit compares against it unclamped.
    m_holdTime = minutes;
    // A hold time the field cannot take is shown as read; Accept pulls it into 0..240.
    pbnedtTimeOut->setText(QString::number(minutes));
    UpdateControls();
}

void TfrmOutputBox::ShowOptions(int options) {
    m_options = options;
    // Signals stay blocked while the lists are set from the unit's value.
    const QSignalBlocker blocker1(cmbxReactionOnTimeOut);
    const QSignalBlocker blocker2(cmbxWorkMode);
    const QSignalBlocker blocker3(cmbxRelayDelay);
    cmbxReactionOnTimeOut->setCurrentIndex((options & IOVocabulary::kOptionAlarmAfterTimeOut) ? 1 : 0);
    cmbxWorkMode->setCurrentIndex((options & IOVocabulary::kOptionFailsafe) ? 1 : 0);
    cmbxRelayDelay->setCurrentIndex((options & IOVocabulary::kOptionRelayDelay) ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// The cycles

TOutputBoxStep TfrmOutputBox::FirstStep(TCycleKind cycle) {
    // The box is fixed for the whole cycle; requests and answers use m_cycleBox even if the page
    // is switched meanwhile.
    m_cycleBox = m_box;
    return cycle == TCycleKind::Writing ? TStep::WriteSerial : TStep::ReadSerial;
}

void TfrmOutputBox::BeforeWriting() {
    // Values are pulled into the unit's ranges before the write, and a hold time of 0 resets the
    // action as leaving the field does.
    pbnedtSerienNr->Clamp(0, IOVocabulary::MaxIOBoxSerialNo(m_firmwareVersion));
    pbnedtTimeOut->Clamp(0, IOVocabulary::kMaxHoldTime);
    if (pbnedtTimeOut->Value() <= 0)
        HoldTimeLeft();
    // Composed once here, so WriteOptions sends this value whatever the lists show by the time it
    // is requested.
    m_writtenOptions = ChosenOptions();
}

void TfrmOutputBox::Request(TStep step) {
    TTamoServiceProtokoll& p = *Protocol();
    switch (step) {
        case TStep::ReadSerial:
            return p.ReadIOBoxSerialNo(m_cycleBox, kOutputSide);
        case TStep::ReadTimeout:
            return p.ReadOutputBoxTimeout(m_cycleBox);
        case TStep::ReadOptions:
            return p.ReadOutputBoxOptions(m_cycleBox);
        case TStep::WriteSerial:
            return p.WriteIOBoxSerialNo(m_cycleBox, kOutputSide,
                                        pbnedtSerienNr->IntValue().value_or(m_serialNo));
        case TStep::WriteTimeout:
            // An unreadable hold time is written as 0.
            return p.WriteOutputBoxTimeout(m_cycleBox, pbnedtTimeOut->IntValue().value_or(0));
        case TStep::WriteOptions:
            return p.WriteOutputBoxOptions(m_cycleBox, m_writtenOptions);
        default:
            return;
    }
}

TOutputBoxStep TfrmOutputBox::TakeAnswer(TStep step) {
    TTamoServiceProtokoll& p = *Protocol();
    switch (step) {
        case TStep::ReadSerial:
        case TStep::WriteSerial:
            ShowSerialNo(p.IOBoxSerialNo(m_cycleBox, kOutputSide));
            // Read and write answers are handled alike; each step moves to the next step of its
            // own cycle.
            return step == TStep::ReadSerial ? TStep::ReadTimeout : TStep::WriteTimeout;
        case TStep::ReadTimeout:
        case TStep::WriteTimeout:
            ShowHoldTime(p.OutputBoxTimeout(m_cycleBox));
            return step == TStep::ReadTimeout ? TStep::ReadOptions : TStep::WriteOptions;
        case TStep::ReadOptions:
        case TStep::WriteOptions:
            // The options answer ends either cycle.
            ShowOptions(p.OutputBoxOptions(m_cycleBox));
            return TStep::End;
        default:
            return TStep::End;
    }
}

// Every refusal ends the cycle; the host reports it.
std::optional<TOutputBoxStep> TfrmOutputBox::TakeRefusal(TStep step, int error) {
    Q_UNUSED(step);
    Q_UNUSED(error);
    return std::nullopt;
}
