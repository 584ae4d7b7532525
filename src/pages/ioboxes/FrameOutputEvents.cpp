/*
 * Shows the control unit's output events in a grid, one row per event, and moves them between the
 * unit and the page in read and write cycles driven by the TCyclePage base. A read resets every
 * row, then asks for the events one by one from 1 up, storing each answer both as the reference
 * and as the current record. A click on a row opens the event's dialog on a copy of the current
 * record. An accepted edit that differs from the reference marks the row with " *". A write first
 * lists the records that fail the vocabulary's range check, then sends every other event in order
 * and reports the ones left out at the end. Below the I/O-box firmware gate the grid is disabled
 * and both transfers are reported done at once.
 */
#include "FrameOutputEvents.h"

#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "FormEditOutputEventConfig.h"
#include "unitIOPageParts.h"
#include "unitIOVocabulary.h"
#include "unitTamoServiceProtokoll.h"
#include "unitWindowTranslation.h"

namespace {
constexpr int kNumberColumnWidth = 52;
constexpr int kActiveColumnWidth = 45;
}  // namespace

// Every per-event array is indexed by event number 1..kEventCount, so index 0 is never used.
TfrmOutputEvents::TfrmOutputEvents(QWidget* parent) : TCyclePage(parent) {
    setObjectName(QStringLiteral("frmOutputEvents"));
    advstrgrdEventConfig = new QTableWidget(this);
    advstrgrdEventConfig->setObjectName(QStringLiteral("advstrgrdEventConfig"));
    IOPageParts::SetupGrid(advstrgrdEventConfig, kEventCount);
    stctxtTableStatus = new QLabel(this);
    stctxtTableStatus->setObjectName(QStringLiteral("stctxtTableStatus"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(advstrgrdEventConfig, 1);
    layout->addWidget(stctxtTableStatus);

    // Grid rows count from 0 and events from 1, so row 4 opens event 5.
    connect(advstrgrdEventConfig, &QTableWidget::cellClicked, this,
            [this](int row, int) { EditEvent(row + 1); });
    // The modal dialog is the default editor; tests may replace the callable before a click.
    EditOutputEvent = [this](int event, TEventConfig& record, double firmware) {
        return RunEditOutputEventConfig(this, event, record, firmware);
    };
    m_translation = new TWindowTranslation(this, kTableFileName, [this] { Retranslate(); });
    // SetFirmwareVersion then fills every row and sets the grid's enabled state for the start
    // version.
    m_translation->Apply();
    SetFirmwareVersion(m_firmwareVersion);
}

QString TfrmOutputEvents::Text(const char* key) const {
    return m_translation->Text(QString::fromUtf8(key));
}

void TfrmOutputEvents::Retranslate() {
    IOPageParts::FitGridColumns(advstrgrdEventConfig, kNumberColumnWidth, kActiveColumnWidth);
    for (int event = 1; event <= kEventCount; ++event) ShowRow(event);
}

void TfrmOutputEvents::SetFirmwareVersion(double version) {
    m_firmwareVersion = version;
    for (int event = 1; event <= kEventCount; ++event) ShowRow(event);
    CycleStateChanged();
}

bool TfrmOutputEvents::Editable() const {
    // A page is editable only between cycles, with valid values, and on firmware that has I/O
    // boxes.
    return Idle() && ValuesValid() && FirmwareAtLeast(m_firmwareVersion, FirmwareGate::IOBoxes);
}

void TfrmOutputEvents::CycleStateChanged() {
    // Only the firmware decides the grid's enabled state; a running cycle does not disable it,
    // because EditEvent checks Editable itself.
    advstrgrdEventConfig->setEnabled(FirmwareAtLeast(m_firmwareVersion, FirmwareGate::IOBoxes));
    // A cycle that failed or was left does not leave its count behind.
    if (Idle() && m_progressShown) {
        stctxtTableStatus->clear();
        m_progressShown = false;
    }
}

QString TfrmOutputEvents::NothingReadText() const {
    return Text("NothingRead");
}

void TfrmOutputEvents::StartReading() {
    // The transfer is reported done without sending a request, so this page adds nothing to a
    // transfer on older firmware.
    if (!FirmwareAtLeast(m_firmwareVersion, FirmwareGate::IOBoxes)) {
        ReportTransferDone();
        return;
    }
    TCyclePage::StartReading();
}

void TfrmOutputEvents::WriteChanges() {
    if (!FirmwareAtLeast(m_firmwareVersion, FirmwareGate::IOBoxes)) {
        ReportTransferDone();
        return;
    }
    TCyclePage::WriteChanges();
}

void TfrmOutputEvents::EditEvent(int event) {
    if (event < 1 || event > kEventCount || !Editable() || !EditOutputEvent)
        return;
    // The dialog works on a copy, so a cancelled dialog leaves m_current untouched.
    TEventConfig record = m_current.at(size_t(event));
    // Editable is checked again because the state may have changed while the modal dialog was
    // shown; an edit that arrives then is dropped.
    if (!EditOutputEvent(event, record, m_firmwareVersion) || !Editable())
        return;
    m_current[size_t(event)] = record;
    if (record != m_reference.at(size_t(event))) {
        ReportValueChanged();
        m_marked[size_t(event)] = true;
        stctxtTableStatus->setText(QStringLiteral("* = ") + Text("ungespeicherte Änderungen"));
    }
    ShowRow(event);
}

void TfrmOutputEvents::ShowRow(int event) {
    // A row not yet read shows only its number: no mark, no active tick and no description.
    if (!m_rowRead.at(size_t(event))) {
        IOPageParts::ShowGridRow(advstrgrdEventConfig, event - 1, event, false, false, QString());
        return;
    }
    const TEventConfig& record = m_current.at(size_t(event));
    IOPageParts::ShowGridRow(
        advstrgrdEventConfig, event - 1, event, m_marked.at(size_t(event)),
        record.SourceType != IOVocabulary::kSourceDeactivated,
        IOVocabulary::EventDescription(record, m_firmwareVersion,
                                       IOPageParts::DescriptionTexts(*m_translation, true)));
}

void TfrmOutputEvents::ShowProgress(const char* key) {
    m_progressShown = true;
    // For example, during a read of event 5 the line shows the translated key followed by " 5/64".
    stctxtTableStatus->setText(Text(key) + QLatin1Char(' ') + QString::number(m_index) + QLatin1Char('/') +
                               QString::number(kEventCount));
}

// ---------------------------------------------------------------------------------------------
// The cycles

TOutputEventsStep TfrmOutputEvents::FirstStep(TCycleKind cycle) {
    // A write starts at the first event not left out. When every event is left out, it either ends
    // at once or goes straight to the report.
    if (cycle == TCycleKind::Writing) {
        m_index = NextWritable(1);
        if (!m_index)
            return m_leftOut.isEmpty() ? TStep::End : TStep::ReportLeftOut;
        ShowProgress("Schreibe Event");
        return TStep::WriteEvent;
    }
    m_index = 1;
    // A read forgets all earlier rows and marks before asking for event 1, so a read that fails
    // part way shows only the rows it got.
    for (int event = 1; event <= kEventCount; ++event) {
        m_rowRead[size_t(event)] = false;
        m_marked[size_t(event)] = false;
        ShowRow(event);
    }
    ShowProgress("Lese Event");
    return TStep::ReadEvent;
}

void TfrmOutputEvents::BeforeWriting() {
    // FirstStep and AfterWritten skip the events listed here, so the list must be complete before
    // the write's first step.
    m_leftOut.clear();
    for (int event = 1; event <= kEventCount; ++event) {
        if (!IOVocabulary::EventConfigWritable(m_current.at(size_t(event))))
            m_leftOut << event;
    }
}

// Event numbers start at 1, so 0 means that no event is left. For example, with events 2 and 3
// left out, NextWritable(2) returns 4.
int TfrmOutputEvents::NextWritable(int after) const {
    for (int event = after; event <= kEventCount; ++event) {
        if (!m_leftOut.contains(event))
            return event;
    }
    return 0;
}

void TfrmOutputEvents::Request(TStep step) {
    TTamoServiceProtokoll& p = *Protocol();
    switch (step) {
        case TStep::ReadEvent:
            return p.ReadEventConfig(m_index);
        case TStep::WriteEvent:
            return p.WriteEventConfig(m_index, m_current.at(size_t(m_index)));
        // No request goes out for this step: the exception carries the left-out numbers, such as
        // "2, 3", and ends the write.
        case TStep::ReportLeftOut: {
            stctxtTableStatus->clear();
            QStringList events;
            for (int event : std::as_const(m_leftOut)) events << QString::number(event);
            throw Exception(Text("EventNichtGeschrieben").arg(events.join(QStringLiteral(", "))));
        }
        default:
            return;
    }
}

TOutputEventsStep TfrmOutputEvents::AfterWritten() {
    m_index = NextWritable(m_index + 1);
    if (m_index) {
        ShowProgress("Schreibe Event");
        return TStep::WriteEvent;
    }
    stctxtTableStatus->clear();
    return m_leftOut.isEmpty() ? TStep::End : TStep::ReportLeftOut;
}

TOutputEventsStep TfrmOutputEvents::TakeAnswer(TStep step) {
    // The answer is fetched for the current index whichever step it answers.
    TEventConfig record = Protocol()->EventConfig(m_index);
    // A trigger the firmware does not offer for the source type is dropped from both copies, so that
    // the cleaned record is what a later write sends and the event is unchanged until edited.
    record.Triggers &= IOVocabulary::AllowedEventTriggerMask(record.SourceType, m_firmwareVersion);
    switch (step) {
        case TStep::ReadEvent:
            // An answer to a read sets both copies alike, so the row counts as unchanged.
            m_reference[size_t(m_index)] = record;
            m_current[size_t(m_index)] = record;
            m_marked[size_t(m_index)] = false;
            m_rowRead[size_t(m_index)] = true;
            ShowRow(m_index);
            // The last event ends the read; otherwise the index moves on and the next read is
            // requested.
            if (m_index >= kEventCount) {
                stctxtTableStatus->clear();
                return TStep::End;
            }
            ++m_index;
            ShowProgress("Lese Event");
            return TStep::ReadEvent;
        case TStep::WriteEvent:
            // After a write, the unit's answer becomes the reference and the mark is cleared,
            // while m_current keeps the record that was sent.
            m_reference[size_t(m_index)] = record;
            m_marked[size_t(m_index)] = false;
            ShowRow(m_index);
            return AfterWritten();
        default:
            return TStep::End;
    }
}

// Every refusal ends the cycle; the host reports it.
std::optional<TOutputEventsStep> TfrmOutputEvents::TakeRefusal(TStep step, int error) {
    Q_UNUSED(step);
    Q_UNUSED(error);
    return std::nullopt;
}
