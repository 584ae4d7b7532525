/*
 * Shows one input box's serial number and its inputs in a grid, and reads or writes them through
 * the service protocol in a cycle of steps. FirstStep fixes the box for the cycle, Request sends
 * the request for a step, and TakeAnswer stores the unit's answer and returns the next step until
 * End. m_reference holds what the unit last answered and m_current holds the edits. m_marked flags
 * rows edited away from the unit's record, and m_rowRead flags rows read from the box. m_shownBox
 * matches m_box only after a cycle for that box succeeded, and that gates editing and writing.
 */
#include "FrameInputBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "FormEditInputBoxConfig.h"
#include "unitIOPageParts.h"
#include "unitIOVocabulary.h"
#include "unitNumberEdit.h"
#include "unitTamoServiceProtokoll.h"
#include "unitWindowTranslation.h"

namespace {
// Side argument of the serial-number requests; the output box page passes 1 to the same calls.
constexpr int kInputSide = 0;
constexpr int kNumberColumnWidth = 52;
constexpr int kActiveColumnWidth = 45;

// Length of the decimal text, a minus sign included; e.g. 12345 gives 5.
int DigitsOf(int value) {
    return int(QString::number(value).size());
}
}  // namespace

TfrmInputBox::TfrmInputBox(QWidget* parent) : TCyclePage(parent) {
    setObjectName(QStringLiteral("frmInputBox"));
    lblInputNr = new QLabel(this);
    lblInputNr->setObjectName(QStringLiteral("lblInputNr"));
    pbspnedtInputBoxNr = new QSpinBox(this);
    pbspnedtInputBoxNr->setObjectName(QStringLiteral("pbspnedtInputBoxNr"));
    // Same range that SetBoxNumber clamps to.
    pbspnedtInputBoxNr->setRange(1, kIOBoxCount);
    // The box is offered to the host when the number is complete, not at each key.
    pbspnedtInputBoxNr->setKeyboardTracking(false);
    lblInputNr->setBuddy(pbspnedtInputBoxNr);
    lblInputBoxSn = new QLabel(this);
    lblInputBoxSn->setObjectName(QStringLiteral("lblInputBoxSn"));
    // m_firmwareVersion still holds its default here; SetFirmwareVersion at the end of the
    // constructor sets digits and range again.
    pbnedtSerienNr = new TNumberEdit(IOVocabulary::IOBoxSerialDigits(m_firmwareVersion), this);
    pbnedtSerienNr->setObjectName(QStringLiteral("pbnedtSerienNr"));
    lblInputBoxSn->setBuddy(pbnedtSerienNr);
    advstrgrdInputConfig = new QTableWidget(this);
    advstrgrdInputConfig->setObjectName(QStringLiteral("advstrgrdInputConfig"));
    // One row per input, row r showing input r + 1.
    IOPageParts::SetupGrid(advstrgrdInputConfig, kInputCount);
    lblUnsavedChanges = new QLabel(this);
    lblUnsavedChanges->setObjectName(QStringLiteral("lblUnsavedChanges"));

    auto* grid = new QGridLayout;
    grid->addWidget(lblInputNr, 0, 0);
    grid->addWidget(pbspnedtInputBoxNr, 0, 1, Qt::AlignLeft);
    grid->addWidget(lblInputBoxSn, 1, 0);
    grid->addWidget(pbnedtSerienNr, 1, 1, Qt::AlignLeft);
    grid->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(advstrgrdInputConfig, 1);
    layout->addWidget(lblUnsavedChanges);

    connect(pbspnedtInputBoxNr, &QSpinBox::valueChanged, this, &TfrmInputBox::BoxNumberChosen);
    connect(pbnedtSerienNr, &QLineEdit::textEdited, this, &TfrmInputBox::SerialEdited);
    connect(pbnedtSerienNr, &QLineEdit::editingFinished, this, &TfrmInputBox::SerialEdited);
    // Rows count from 0 and inputs from 1, so a click on row 0 opens input 1.
    connect(advstrgrdInputConfig, &QTableWidget::cellClicked, this,
            [this](int row, int) { EditInput(row + 1); });

    // The default editor is the modal dialog; the public member can be replaced before the first
    // click.
    EditInputConfig = [this](int box, int input, TInputConfig& record, double firmware) {
        return RunEditInputBoxConfig(this, box, input, record, firmware);
    };
    // The callback redraws column widths, the legend and every row in the current language.
    m_translation = new TWindowTranslation(this, kTableFileName, [this] { Retranslate(); });
    m_translation->Apply();
    // Called so that serial digits, range and enabled controls match the default version before
    // any host sets one.
    SetFirmwareVersion(m_firmwareVersion);
}

TfrmInputBox::~TfrmInputBox() {
    // A field that loses the focus while the page is torn down reports "left" to a page that is gone.
    disconnect(pbnedtSerienNr, nullptr, this, nullptr);
}

QString TfrmInputBox::Text(const char* key) const {
    return m_translation->Text(QString::fromUtf8(key));
}

void TfrmInputBox::Retranslate() {
    IOPageParts::FitGridColumns(advstrgrdInputConfig, kNumberColumnWidth, kActiveColumnWidth);
    lblUnsavedChanges->setText(QStringLiteral("* = ") + Text("ungespeicherte Änderungen"));
    for (int input = 1; input <= kInputCount; ++input) ShowRow(input);
}

void TfrmInputBox::SetFirmwareVersion(double version) {
    m_firmwareVersion = version;
    // The field is as wide as the larger of the firmware's serial width and the shown serial, so a
    // longer serial is not cut; e.g. width 5 and serial 1234567 give 7 digits.
    pbnedtSerienNr->SetDigits(std::max(IOVocabulary::IOBoxSerialDigits(version), DigitsOf(m_serialNo)));
    pbnedtSerienNr->SetRange(0, IOVocabulary::MaxIOBoxSerialNo(version));
    // Records are shown reduced to what this firmware offers.
    for (int input = 1; input <= kInputCount; ++input) ShowRow(input);
    UpdateControls();
}

void TfrmInputBox::SetBoxNumber(int box) {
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
        for (int input = 1; input <= kInputCount; ++input) {
            m_rowRead[size_t(input)] = false;
            m_marked[size_t(input)] = false;
            ShowRow(input);
        }
    }
    // Keeps this setValue from reaching BoxNumberChosen and asking the host again.
    const QSignalBlocker blocker(pbspnedtInputBoxNr);
    pbspnedtInputBoxNr->setValue(m_box);
    UpdateControls();
}

bool TfrmInputBox::Editable() const {
    // Idle cycle, valid values, rows belonging to the box set, and firmware with IO boxes must all
    // hold.
    return Idle() && ValuesValid() && m_shownBox == m_box &&
           FirmwareAtLeast(m_firmwareVersion, FirmwareGate::IOBoxes);
}

void TfrmInputBox::UpdateControls() {
    const bool supported = FirmwareAtLeast(m_firmwareVersion, FirmwareGate::IOBoxes);
    // The box can only be switched between cycles; the grid stays enabled and EditInput filters
    // its clicks.
    pbspnedtInputBoxNr->setEnabled(supported && Idle());
    pbnedtSerienNr->setEnabled(Editable());
    advstrgrdInputConfig->setEnabled(supported);
}

void TfrmInputBox::CycleStateChanged() {
    UpdateControls();
}

void TfrmInputBox::CycleSucceeded() {
    // m_cycleBox, fixed in FirstStep, is the box the records came from, even if m_box was set anew
    // while the cycle ran.
    m_shownBox = m_cycleBox;
}

QString TfrmInputBox::NothingReadText() const {
    return Text("NothingRead");
}

void TfrmInputBox::StartReading() {
    // Without IO-box support nothing is sent, and the transfer is reported done at once.
    if (!FirmwareAtLeast(m_firmwareVersion, FirmwareGate::IOBoxes)) {
        ReportTransferDone();
        return;
    }
    TCyclePage::StartReading();
}

void TfrmInputBox::WriteChanges() {
    if (!FirmwareAtLeast(m_firmwareVersion, FirmwareGate::IOBoxes)) {
        ReportTransferDone();
        return;
    }
    // The records shown belong to another box than the one the page is set to.
    if (Idle() && Protocol() && m_shownBox != m_box) {
        ReportLocalFailure(NothingReadText());
        return;
    }
    TCyclePage::WriteChanges();
}

// ---------------------------------------------------------------------------------------------
// Editing

void TfrmInputBox::BoxNumberChosen(int box) {
    if (box == m_box)
        return;
    // When the host declines, the spin box silently goes back to the box still set.
    if (AskBoxChange(box)) {
        // The host may have set it already.
        SetBoxNumber(box);
        return;
    }
    const QSignalBlocker blocker(pbspnedtInputBoxNr);
    pbspnedtInputBoxNr->setValue(m_box);
}

void TfrmInputBox::SerialEdited() {
    // An empty or unreadable field counts as -1, so it differs from any serial read and reports a
    // change.
    if (Editable() && pbnedtSerienNr->IntValue().value_or(-1) != m_serialNo)
        ReportValueChanged();
}

void TfrmInputBox::EditInput(int input) {
    // EditInput is public, so the input number is checked here as well as the state.
    if (input < 1 || input > kInputCount || !Editable() || !EditInputConfig)
        return;
    // The dialog works on a copy; m_current changes only after OK while the page is still
    // editable.
    TInputConfig record = m_current.at(size_t(input));
    if (!EditInputConfig(m_box, input, record, m_firmwareVersion))
        return;
    // The dialog may have been open across a change of connection or box.
    if (!Editable())
        return;
    m_current[size_t(input)] = record;
    // A change is reported and the row marked only when the edit differs from the record last
    // read.
    if (record != m_reference.at(size_t(input))) {
        ReportValueChanged();
        m_marked[size_t(input)] = true;
    }
    ShowRow(input);
}

void TfrmInputBox::ShowRow(int input) {
    // A row not read shows only its number, unmarked and inactive, with no description.
    if (!m_rowRead.at(size_t(input))) {
        IOPageParts::ShowGridRow(advstrgrdInputConfig, input - 1, input, false, false, QString());
        return;
    }
    const TInputConfig& record = m_current.at(size_t(input));
    // The active column is set for every source type other than the deactivated one.
    IOPageParts::ShowGridRow(
        advstrgrdInputConfig, input - 1, input, m_marked.at(size_t(input)),
        record.SourceType != IOVocabulary::kSourceDeactivated,
        IOVocabulary::InputDescription(record, m_firmwareVersion,
                                       IOPageParts::DescriptionTexts(*m_translation, false)));
}

void TfrmInputBox::ShowSerialNo(int serialNo) {
    m_serialNo = serialNo;
    pbnedtSerienNr->SetDigits(
        std::max(IOVocabulary::IOBoxSerialDigits(m_firmwareVersion), DigitsOf(serialNo)));
    pbnedtSerienNr->SetValue(serialNo);
}

// ---------------------------------------------------------------------------------------------
// The cycles

TInputBoxStep TfrmInputBox::FirstStep(TCycleKind cycle) {
    // The box is fixed for the whole cycle; requests and answers use m_cycleBox even if the page
    // is switched meanwhile.
    m_cycleBox = m_box;
    // Both cycles begin with the serial number.
    return cycle == TCycleKind::Writing ? TStep::WriteSerial : TStep::ReadSerial;
}

void TfrmInputBox::BeforeWriting() {
    // What the unit refuses is pulled into its range or left out here, so that no request of the
    // write can be refused for its arguments.
    pbnedtSerienNr->Clamp(0, IOVocabulary::MaxIOBoxSerialNo(m_firmwareVersion));
    m_leftOut.clear();
    // Records that InputConfigWritable rejects are collected in m_leftOut and skipped by
    // NextWritable.
    for (int input = 1; input <= kInputCount; ++input) {
        if (!IOVocabulary::InputConfigWritable(m_current.at(size_t(input))))
            m_leftOut << input;
    }
}

// With m_leftOut holding 1 and 2, NextWritable(1) returns 3; with every input left out it returns
// 0.
int TfrmInputBox::NextWritable(int after) const {
    for (int input = after; input <= kInputCount; ++input) {
        if (!m_leftOut.contains(input))
            return input;
    }
    return 0;
}

void TfrmInputBox::Request(TStep step) {
    TTamoServiceProtokoll& p = *Protocol();
    switch (step) {
        case TStep::ReadSerial:
            return p.ReadIOBoxSerialNo(m_cycleBox, kInputSide);
        case TStep::ReadInput:
            return p.ReadInputConfig(m_cycleBox, m_index);
        case TStep::WriteSerial:
            return p.WriteIOBoxSerialNo(m_cycleBox, kInputSide,
                                        pbnedtSerienNr->IntValue().value_or(m_serialNo));
        case TStep::WriteInput:
            return p.WriteInputConfig(m_cycleBox, m_index, m_current.at(size_t(m_index)));
        // Sends nothing: it throws with the left-out inputs joined, e.g. "3, 7", after all other
        // inputs were written.
        case TStep::ReportLeftOut: {
            QStringList inputs;
            for (int input : std::as_const(m_leftOut)) inputs << QString::number(input);
            throw Exception(Text("EingangNichtGeschrieben").arg(inputs.join(QStringLiteral(", "))));
        }
        default:
            return;
    }
}

TInputBoxStep TfrmInputBox::TakeAnswer(TStep step) {
    TTamoServiceProtokoll& p = *Protocol();
    switch (step) {
        case TStep::ReadSerial:
            ShowSerialNo(p.IOBoxSerialNo(m_cycleBox, kInputSide));
            // The rows of another box, or of a read that failed, are not shown as this box's.
            for (int input = 1; input <= kInputCount; ++input) {
                m_marked[size_t(input)] = false;
                m_rowRead[size_t(input)] = false;
                ShowRow(input);
            }
            // The read then walks the inputs from 1, one request each.
            m_index = 1;
            return TStep::ReadInput;
        case TStep::ReadInput: {
            TInputConfig record = p.InputConfig(m_cycleBox, m_index);
            // A trigger the firmware does not offer for the source type is dropped from both copies,
            // so the record is unchanged until the user edits it.
            record.Triggers &= IOVocabulary::AllowedInputTriggerMask(record.SourceType, m_firmwareVersion);
            m_reference[size_t(m_index)] = record;
            m_current[size_t(m_index)] = record;
            m_marked[size_t(m_index)] = false;
            m_rowRead[size_t(m_index)] = true;
            ShowRow(m_index);
            // The answer for the last input ends the read.
            if (m_index >= kInputCount)
                return TStep::End;
            ++m_index;
            return TStep::ReadInput;
        }
        case TStep::WriteSerial:
            // The answer shows the serial the unit holds after the write.
            ShowSerialNo(p.IOBoxSerialNo(m_cycleBox, kInputSide));
            m_index = NextWritable(1);
            // With every input left out the write goes straight to ReportLeftOut; with none left
            // out and none writable it ends.
            return m_index ? TStep::WriteInput : (m_leftOut.isEmpty() ? TStep::End : TStep::ReportLeftOut);
        case TStep::WriteInput: {
            // The unit's answer becomes the new reference while m_current keeps the edit, and the
            // row is shown unmarked.
            TInputConfig record = p.InputConfig(m_cycleBox, m_index);
            record.Triggers &= IOVocabulary::AllowedInputTriggerMask(record.SourceType, m_firmwareVersion);
            m_reference[size_t(m_index)] = record;
            m_marked[size_t(m_index)] = false;
            ShowRow(m_index);
            m_index = NextWritable(m_index + 1);
            return m_index ? TStep::WriteInput : (m_leftOut.isEmpty() ? TStep::End : TStep::ReportLeftOut);
        }
        default:
            return TStep::End;
    }
}

// Every refusal ends the cycle; the host reports it.
std::optional<TInputBoxStep> TfrmInputBox::TakeRefusal(TStep step, int error) {
    Q_UNUSED(step);
    Q_UNUSED(error);
    return std::nullopt;
}
