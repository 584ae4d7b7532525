/*
 * Shows and edits the density alarm limits and density offsets of a ProbeTamoStick terminal, and
 * moves them through TCyclePage steps. Six TValueRow entries map one to one onto the steps from
 * ProductHigh on: product high and low, sump high and low, then the product and sump offsets. Each
 * row keeps the value last read as its Reference, and a change is reported whenever a shown value
 * differs from it. Below the DensityOffset firmware gate the offsets stay at 0, stay disabled and
 * are left out of the cycle, which then ends after SumpLow. Any other kind starts no cycle and
 * cannot edit.
 */
#include "FrameDichteAlarmKonfig.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "TamoServiceprotoDefinitions.h"
#include "unitAlarmLimits.h"
#include "unitNumberEdit.h"
#include "unitTamoServiceProtokoll.h"
#include "unitWindowTranslation.h"

namespace {

using TStep = TfrmDichteAlarmKonfigFrame::TStep;
using TCycle = TfrmDichteAlarmKonfigFrame::TCycle;

// Row index is step minus ProductHigh, so SumpHigh, the third row created, is index 2.
constexpr int kFirstRowStep = int(TStep::ProductHigh);
// Bounds the editor only; the narrower bound from ClampDensityLimit is applied when editing
// finishes.
constexpr double kMaxShownLimit = 9999.0;
constexpr double kMaxShownOffset = 99.9;

bool IsOffset(TStep step) {
    return step == TStep::ProductOffset || step == TStep::SumpOffset;
}

// The "RT_Tx" index of a threshold step, in the order kDensityLimitOrder gives.
int LimitIndex(TStep step) {
    // Valid only for the four limit steps, whose row indices 0 to 3 select the entry.
    return kDensityLimitOrder[size_t(int(step) - kFirstRowStep)];
}

// Any step other than ProductOffset picks the sump selector, so only offset steps may be passed.
int OffsetSelector(TStep step) {
    return step == TStep::ProductOffset ? kProductDensityOffset : kSumpDensityOffset;
}

QLabel* MakeLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

}  // namespace

TfrmDichteAlarmKonfigFrame::TfrmDichteAlarmKonfigFrame(QWidget* parent) : TCyclePage(parent) {
    setObjectName(QStringLiteral("frmDichteAlarmKonfig"));
    CreateControls();
    m_translation = new TWindowTranslation(this, kTableFileName);
    m_translation->Apply();
    // Applies the default firmware, zeroing the offsets if it lacks them, and sets the enabled
    // states.
    SetFirmwareVersion(m_firmwareVersion);
}

TfrmDichteAlarmKonfigFrame::~TfrmDichteAlarmKonfigFrame() {
    // The editors may lose the focus while the frame is torn down.
    for (TValueRow& row : m_rows) disconnect(row.Edit, nullptr, this, nullptr);
}

void TfrmDichteAlarmKonfigFrame::CreateControls() {
    mHinweis = MakeLabel(this, "mHinweis");
    QFont bold = mHinweis->font();
    bold.setBold(true);
    mHinweis->setFont(bold);

    struct TNames {
        const char* Group;
        const char* HighCaption;
        const char* High;
        const char* HighUnit;
        const char* LowCaption;
        const char* Low;
        const char* LowUnit;
    };
    const TNames groups[] = {
        {"GroupBox1", "Label3", "pbnedtProduktDichteHoch", "lblUnit1", "Label4", "pbnedtProduktDichteNiedrig",
         "lblUnit2"},
        {"GroupBox2", "Label5", "pbnedtSumpfDichteHoch", "lblUnit3", "Label6", "pbnedtSumpfDichteNiedrig",
         "lblUnit4"},
    };
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mHinweis);
    // next runs across both loops over all six rows, and this creation order fixes each row's
    // step.
    size_t next = 0;
    for (const TNames& names : groups) {
        auto* group = new QGroupBox(this);
        group->setObjectName(QLatin1String(names.Group));
        auto* grid = new QGridLayout(group);
        const char* captions[] = {names.HighCaption, names.LowCaption};
        const char* edits[] = {names.High, names.Low};
        const char* units[] = {names.HighUnit, names.LowUnit};
        for (int line = 0; line < 2; ++line, ++next) {
            TValueRow& row = m_rows[next];
            row.Step = TStep(kFirstRowStep + int(next));
            row.Edit = new TNumberEdit(kLimitDigits, group);
            row.Edit->setObjectName(QLatin1String(edits[line]));
            row.Edit->SetRange(0.0, kMaxShownLimit);
            grid->addWidget(MakeLabel(group, captions[line]), line, 0);
            grid->addWidget(row.Edit, line, 1);
            grid->addWidget(MakeLabel(group, units[line]), line, 2);
            // The value is clamped first, so CheckForChanges compares the value the unit would
            // accept. The reference to the row stays valid for the frame's lifetime.
            connect(row.Edit, &QLineEdit::editingFinished, this, [this, &row] {
                ClampLimit(row);
                CheckForChanges();
            });
        }
        grid->setColumnStretch(2, 1);
        layout->addWidget(group);
    }

    auto* offsets = new QGridLayout;
    Label1 = MakeLabel(this, "Label1");
    TntLabel1 = MakeLabel(this, "TntLabel1");
    Label2 = MakeLabel(this, "Label2");
    TntLabel2 = MakeLabel(this, "TntLabel2");
    const char* offsetEdits[] = {"pbnedtProduktDichteOffset", "pbnedtSumpfDichteOffset"};
    QLabel* captions[] = {Label1, Label2};
    QLabel* units[] = {TntLabel1, TntLabel2};
    for (int line = 0; line < 2; ++line, ++next) {
        TValueRow& row = m_rows[next];
        row.Step = TStep(kFirstRowStep + int(next));
        row.Edit = new TNumberEdit(kOffsetDigits, this);
        row.Edit->setObjectName(QLatin1String(offsetEdits[line]));
        row.Edit->SetSigned(true);
        row.Edit->SetDecimals(1);
        // Offsets are signed with one decimal; the firmware-dependent bound comes from
        // ClampOffset.
        row.Edit->SetRange(-kMaxShownOffset, kMaxShownOffset);
        offsets->addWidget(captions[line], line, 0);
        offsets->addWidget(row.Edit, line, 1);
        offsets->addWidget(units[line], line, 2);
        connect(row.Edit, &QLineEdit::editingFinished, this, [this, &row] {
            ClampOffset(row);
            CheckForChanges();
        });
    }
    offsets->setColumnStretch(2, 1);
    layout->addLayout(offsets);
    layout->addStretch();

    // Starting at 0 matches a Reference of 0, so no change shows before a read. textEdited
    // rechecks on each keystroke.
    for (TValueRow& row : m_rows) {
        row.Edit->SetValue(0.0);
        connect(row.Edit, &QLineEdit::textEdited, this, &TfrmDichteAlarmKonfigFrame::CheckForChanges);
        connect(row.Edit, &TNumberEdit::EnterPressed, this, [this] { focusNextChild(); });
    }
}

QString TfrmDichteAlarmKonfigFrame::Text(const char* key) const {
    return m_translation->Text(QString::fromUtf8(key));
}

TfrmDichteAlarmKonfigFrame::TValueRow& TfrmDichteAlarmKonfigFrame::Row(TStep step) {
    return m_rows[size_t(int(step) - kFirstRowStep)];
}

// Signals are blocked so that showing a value does not trigger the edit handlers.
void TfrmDichteAlarmKonfigFrame::Show(TValueRow& row, double value) {
    const QSignalBlocker blocker(row.Edit);
    row.Edit->SetValue(value);
}

// 0 switches the alarm off; anything else the unit takes lies in 400..1200 g/l.
void TfrmDichteAlarmKonfigFrame::ClampLimit(TValueRow& row) {
    if (row.Edit->text().isEmpty())
        return;
    // A text with no integer value is treated as 0 for clamping.
    const int value = row.Edit->IntValue().value_or(0);
    if (ClampDensityLimit(value) != value)
        Show(row, ClampDensityLimit(value));
}

void TfrmDichteAlarmKonfigFrame::ClampOffset(TValueRow& row) {
    if (row.Edit->text().isEmpty())
        return;
    const double value = row.Edit->Value();
    if (ClampDensityOffset(value, m_firmwareVersion) != value)
        Show(row, ClampDensityOffset(value, m_firmwareVersion));
}

// ---------------------------------------------------------------------------------------------
// Kind, firmware

void TfrmDichteAlarmKonfigFrame::SetTankNum(int tank) {
    if (tank < 1 || tank > kTerminalCount)
        throw Exception(QStringLiteral("Illegal Parameter"));
    m_tank = tank;
}

void TfrmDichteAlarmKonfigFrame::SetProbeType(int kind) {
    m_kind = kind;
    UpdateControls();
}

void TfrmDichteAlarmKonfigFrame::SetFirmwareVersion(double version) {
    m_firmwareVersion = version;
    // Below the gate both the Reference and the shown offset are 0, so DiffersFromUnit never sees
    // them.
    if (!HasOffsets()) {
        for (const TStep step : {TStep::ProductOffset, TStep::SumpOffset}) {
            Row(step).Reference = 0.0;
            Show(Row(step), 0.0);
        }
    }
    UpdateControls();
}

bool TfrmDichteAlarmKonfigFrame::HasOffsets() const {
    return AtLeast(FirmwareGate::DensityOffset);
}

void TfrmDichteAlarmKonfigFrame::ClearValues() {
    for (TValueRow& row : m_rows) {
        // Offsets keep their current values here.
        if (!IsOffset(row.Step)) {
            row.Reference = 0.0;
            Show(row, 0.0);
        }
    }
}

void TfrmDichteAlarmKonfigFrame::UpdateControls() {
    // Editing requires a stick, a protocol, an idle cycle and valid values. Offset editors
    // additionally need the firmware gate, and their labels follow the gate alone.
    const bool editing = m_kind == ProbeTamoStick && Protocol() && Idle() && ValuesValid();
    for (TValueRow& row : m_rows) row.Edit->setEnabled(editing && (!IsOffset(row.Step) || HasOffsets()));
    for (QLabel* label : {Label1, TntLabel1, Label2, TntLabel2}) label->setEnabled(HasOffsets());
}

// ---------------------------------------------------------------------------------------------
// Editing

bool TfrmDichteAlarmKonfigFrame::DiffersFromUnit() const {
    for (const TValueRow& row : m_rows) {
        // Exact comparison of every shown value with its Reference, offsets included.
        if (row.Edit->Value() != row.Reference)
            return true;
    }
    return false;
}

void TfrmDichteAlarmKonfigFrame::CheckForChanges() {
    if (m_kind == ProbeTamoStick && Idle() && ValuesValid() && DiffersFromUnit())
        ReportValueChanged();
}

// ---------------------------------------------------------------------------------------------
// Steps

// The unit answers a value outside its range with "ERROR 3"; a value typed without leaving its field
// is pulled into range here.
void TfrmDichteAlarmKonfigFrame::BeforeWriting() {
    for (TValueRow& row : m_rows) {
        // An empty field is refilled from Reference first, because both clamps return early on
        // empty text.
        if (row.Edit->text().isEmpty())
            Show(row, row.Reference);
        if (IsOffset(row.Step))
            ClampOffset(row);
        else
            ClampLimit(row);
    }
}

QString TfrmDichteAlarmKonfigFrame::NothingReadText() const {
    return Text("NothingRead");
}

TStep TfrmDichteAlarmKonfigFrame::FirstStep(TCycle cycle) {
    Q_UNUSED(cycle);
    // Reading and writing start at the same step.
    return m_kind == ProbeTamoStick ? TStep::ProductHigh : TStep::End;
}

void TfrmDichteAlarmKonfigFrame::Request(TStep step) {
    TTamoServiceProtokoll& p = *Protocol();
    const bool reading = Cycle() == TCycle::Reading;
    const QString label = (reading ? QStringLiteral("RT") : QStringLiteral("PT")) +
                          (IsOffset(step) ? QStringLiteral("_J") : QStringLiteral("_Tx"));
    try {
        if (IsOffset(step)) {
            if (reading)
                p.ReadDensityOffset(m_tank, OffsetSelector(step));
            else
                p.WriteDensityOffset(m_tank, OffsetSelector(step), Row(step).Edit->Value());
        } else if (reading) {
            p.ReadDensityAlarmLimit(m_tank, LimitIndex(step));
        } else {
            // Without an integer value, 0 is sent.
            p.WriteDensityAlarmLimit(m_tank, LimitIndex(step), Row(step).Edit->IntValue().value_or(0));
        }
    } catch (const EWriteBeforeAnswerException&) {
        throw;
    } catch (const Exception& e) {
        // Named by the request refused, not by the one before it that the protocol object last sent.
        throw Exception(Text("ExceptionAtCommand").arg(e.Message(), label));
    }
}

TStep TfrmDichteAlarmKonfigFrame::TakeAnswer(TStep step) {
    const TTamoServiceProtokoll& p = *Protocol();
    TValueRow& row = Row(step);
    // The Reference comes from the reply, with the integer limit widened to double.
    row.Reference = IsOffset(step) ? p.DensityOffset(m_tank, OffsetSelector(step))
                                   : double(p.DensityAlarmLimit(m_tank, LimitIndex(step)));
    Show(row, row.Reference);
    // The order is ProductHigh, ProductLow, SumpHigh, SumpLow, then ProductOffset and SumpOffset
    // only when HasOffsets holds, then End.
    switch (step) {
        case TStep::ProductHigh:
            return TStep::ProductLow;
        case TStep::ProductLow:
            return TStep::SumpHigh;
        case TStep::SumpHigh:
            return TStep::SumpLow;
        case TStep::SumpLow:
            return HasOffsets() ? TStep::ProductOffset : TStep::End;
        case TStep::ProductOffset:
            return TStep::SumpOffset;
        default:
            return TStep::End;
    }
}

// Every refusal yields no step, whatever the step or error code.
std::optional<TStep> TfrmDichteAlarmKonfigFrame::TakeRefusal(TStep step, int error) {
    Q_UNUSED(step);
    Q_UNUSED(error);
    return std::nullopt;
}
