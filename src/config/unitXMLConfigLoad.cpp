/*
 * Walks a configuration document element by element and writes each value into a control unit
 * through a protocol object, one request at a time. Each answer arrives through the protocol's
 * done or failed callback, which re-arms a zero-interval single-shot timer; the next turn of
 * LoadNextFromXML then runs steps until one sends a request. m_state chooses between walking the
 * document, the tank table sub-machine and the two settings written last because they restart the
 * unit (RF mode, probe protocol). Every outcome is counted in m_summary and passed to OnOutcome
 * with the element at the cursor, while the host shows status and messages, answers retry
 * questions and learns of the end. A generation counter, raised by StartFresh and End, drops
 * queued work that belongs to an earlier walk.
 */
#include "unitXMLConfigLoad.h"

#include <QFileInfo>
#include <QLocale>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "TamoServiceprotoDefinitions.h"
#include "unitImportTmcFile.h"
#include "unitLanguageDispatcher.h"
#include "unitTamoServiceProtokoll.h"
#include "unitTankChartTools.h"
#include "unitXMLConfigLoadSteps.h"
#include "unitXMLConfigSave.h"
#include "unitXMLTools.h"
#include "unitXMLValidateSetup.h"

using namespace XmlLoad;

namespace {

// A function-local static, so the translation table is built on first use and shared by Text and
// TextTable.
TLinkedTranslationTable& Texts() {
    static TLinkedTranslationTable texts(TXMLConfigLoadMachine::kTextFile,
                                         QStringLiteral("unitXMLConfigLoad"));
    return texts;
}

// The states that belong to writing one tank table; HandleFailure and LeaveRefusedState use this
// to decide between emptying the table and returning to the walk.
bool IsTableState(TXMLConfigLoadMachine::TLoadState state) {
    using S = TXMLConfigLoadMachine::TLoadState;
    switch (state) {
        case S::TableParsed:
        case S::ReadingTableType:
        case S::ClearingTable:
        case S::WritingTableType:
        case S::WritingUnits:
        case S::WritingPoints:
        case S::WritingBlocks:
        case S::WritingNextBlock:
            return true;
        default:
            return false;
    }
}

}  // namespace

// A single-shot timer with zero interval runs LoadNextFromXML at the next turn of the event loop,
// never inside the callback that re-armed it; starting it again while pending still yields one
// turn.
TXMLConfigLoadMachine::TXMLConfigLoadMachine(TXMLConfigLoadHost& host, QObject* parent)
    : QObject(parent), m_host(host) {
    tmrRetriggerLoadNextFromXML = new QTimer(this);
    tmrRetriggerLoadNextFromXML->setObjectName(QStringLiteral("tmrRetriggerLoadNextFromXML"));
    tmrRetriggerLoadNextFromXML->setSingleShot(true);
    tmrRetriggerLoadNextFromXML->setInterval(0);
    connect(tmrRetriggerLoadNextFromXML, &QTimer::timeout, this, [this] { LoadNextFromXML(); });
}

// Removes the callbacks, which capture this, so the protocol cannot call into a destroyed machine.
TXMLConfigLoadMachine::~TXMLConfigLoadMachine() {
    Detach();
}

TTranslationTable& TXMLConfigLoadMachine::TextTable() {
    return Texts().Table();
}

QString TXMLConfigLoadMachine::Text(const char* key) {
    return Texts().Table().Text(QString::fromUtf8(key));
}

QString TXMLConfigLoadMachine::SummaryText(const TLoadSummary& summary) {
    return Text("Load summary").arg(summary.Written).arg(summary.Skipped).arg(summary.Refused);
}

// Every step reaches the unit through here; a load started without a protocol throws instead of
// dereferencing null.
TTamoServiceProtokoll& TXMLConfigLoadMachine::Unit() const {
    if (!m_protocol)
        throw Exception(QStringLiteral("Internal Error: Structure of LoadNextFromXML"));
    return *m_protocol;
}

bool TXMLConfigLoadMachine::AtLeast(int major, int minor) const {
    return FirmwareAtLeast(m_firmware, TFirmwareVersion(major, minor));
}

// ---------------------------------------------------------------------------------------------
// Opening

void TXMLConfigLoadMachine::OpenDocument(const QString& fileName, double firmware, pugi::xml_document& doc) {
    // Emptied first, so no failed open leaves an earlier document behind.
    doc.reset();
    // Only the last four characters are compared, upper-cased, so the extension's letter case does
    // not matter.
    const QString extension = fileName.right(4).toUpper();
    if (extension == XmlTools::kFileExtension) {
        const XmlTools::TRefusal refusal = XmlTools::LoadFile(fileName, doc);
        if (refusal != XmlTools::TRefusal::None) {
            doc.reset();
            throw ENotAConfigFile(refusal);
        }
    } else if (extension == kTmcFileExtension) {
        // A TMC file is converted into the same document form and then passes the same setup check
        // below.
        ImportTmcFile(fileName, doc);
    } else {
        throw ENotAConfigFile(XmlTools::TRefusal::DocumentType);
    }
    // ValidateSetup throws on a document that does not fit `firmware`; the document is emptied
    // before the same exception goes on, so the caller never holds one that failed the check.
    try {
        ValidateSetup(doc, firmware);
    } catch (...) {
        doc.reset();
        throw;
    }
}

// ---------------------------------------------------------------------------------------------
// Running

void TXMLConfigLoadMachine::Start(pugi::xml_document&& doc, TTamoServiceProtokoll* protocol,
                                  double firmware) {
    // The old protocol loses its callbacks before m_protocol is replaced.
    Detach();
    m_doc.reset();
    // The machine works on its own copy; the caller's document is emptied afterwards.
    for (pugi::xml_node child = doc.first_child(); child; child = child.next_sibling())
        m_doc.append_copy(child);
    doc.reset();
    m_protocol = protocol;
    m_firmware = firmware;
    m_summary = {};
    Attach();
    m_host.LoadStatus(QString());
    StartFresh();
}

// Clears everything one walk builds up; StartFresh calls it again when a timed-out load is
// retried, so the retry starts from the document's first element.
void TXMLConfigLoadMachine::ResetWalk() {
    m_cursor = m_doc.document_element();
    m_writing = false;
    m_terminal = 0;
    m_kind = 0;
    m_customHostPortSeen = false;
    m_rfModePending = -1;
    m_probeProtocolPending = 0;
    m_rfModeElement = {};
    m_probeProtocolElement = {};
    m_pressureUnit.clear();
    m_tankAlarmUnitsKnown = false;
    m_box = 0;
    m_input = 0;
    m_event = 0;
    m_inputRecord = {};
    m_eventRecord = {};
    m_outputBoxOptions = 0;
    m_recordRefused = false;
    m_optionsRefused = false;
    m_table = {};
    m_point = 0;
    m_volumePhase = false;
    m_blockFirst = 0;
    m_blockSize = 0;
    m_emptyOnly = false;
    m_lastRequestFailed = false;
    m_resetToWait = false;
}

void TXMLConfigLoadMachine::StartFresh() {
    // Any action queued through Later by the earlier walk now sees another generation and is
    // dropped.
    ++m_generation;
    ResetWalk();
    m_state = TLoadState::Walking;
    Retrigger();
}

// Only marks the request: a request may still be outstanding, so the load ends at its next turn or
// when a failure is taken up. An idle machine stays idle.
void TXMLConfigLoadMachine::RequestCancel() {
    if (m_state != TLoadState::Idle)
        m_state = TLoadState::CancelRequested;
}

void TXMLConfigLoadMachine::Attach() {
    if (!m_protocol)
        return;
    m_protocol->OnRequestDone = [this](QObject*) { RequestDoneFromCallback(); };
    m_protocol->OnRequestFailed = [this](QObject*) { FailureFromCallback(); };
}

void TXMLConfigLoadMachine::Detach() {
    if (!m_protocol)
        return;
    m_protocol->OnRequestDone = nullptr;
    m_protocol->OnRequestFailed = nullptr;
}

// Runs `action` after the current call has returned, and only if no StartFresh or End happened in
// between.
void TXMLConfigLoadMachine::Later(std::function<void()> action) {
    QMetaObject::invokeMethod(
        this,
        [this, generation = m_generation, action = std::move(action)] {
            if (generation == m_generation)
                action();
        },
        Qt::QueuedConnection);
}

void TXMLConfigLoadMachine::Retrigger() {
    tmrRetriggerLoadNextFromXML->start();
}

// m_writing is set only by steps that write a value, so the answer to a read is not counted. A
// restart the unit reported is kept so that the next turn waits for it.
void TXMLConfigLoadMachine::RequestDoneFromCallback() {
    if (m_state == TLoadState::Idle || !m_protocol)
        return;
    if (m_writing)
        Count(TLoadOutcome::Written);
    m_writing = false;
    m_lastRequestFailed = false;
    m_resetToWait = m_protocol->ResetSeen();
    Retrigger();
}

void TXMLConfigLoadMachine::FailureFromCallback() {
    if (m_state == TLoadState::Idle || !m_protocol)
        return;
    m_writing = false;
    // The simulated unit refuses before the request operation has returned: the failure is taken up
    // once the step that sent the request has finished.
    const int code = m_protocol->LastError();
    const QString name = m_protocol->LastCommandName();
    Later([this, code, name] { HandleFailure(code, name); });
}

// Order matters: an idle machine ignores the failure, a pending cancel ends the load, a time-out
// asks the host whether to start over, and unknown or unsupported commands count as skipped
// because the firmware lacks them; every other code is a refusal with a message.
void TXMLConfigLoadMachine::HandleFailure(int code, const QString& commandName) {
    if (m_state == TLoadState::Idle)
        return;
    if (m_state == TLoadState::CancelRequested) {
        End(false);
        return;
    }
    m_lastRequestFailed = true;
    if (code == ResultCode::TimeOut) {
        // A retry restarts the whole walk with a zeroed summary instead of resuming at the failed
        // element.
        if (m_host.AskRetryAfterTimeOut(TXMLConfigSaveMachine::Text("Error TimeOut"))) {
            m_host.LoadRestarted();
            m_summary = {};
            StartFresh();
        } else {
            End(false);
        }
        return;
    }
    if (code == ResultCode::InvalidCommand || code == ResultCode::NotSupported) {
        Count(TLoadOutcome::Skipped);
        Retrigger();
        return;
    }
    const QString text = code == ResultCode::InvalidTankTableSize
                             ? Text("Tank table size refused").arg(m_terminal)
                             : TXMLConfigSaveMachine::Text("Fehler Nr.") + QLatin1Char(' ') +
                                   QString::number(code) + QStringLiteral(" (") +
                                   TTamoServiceProtokoll::GetProtocolErrorText(code) + QStringLiteral(") ") +
                                   TXMLConfigSaveMachine::Text("beim Befehl") + QLatin1Char(' ') +
                                   commandName;
    Count(TLoadOutcome::Refused, text);
    Message(text);
    // The host may have ended the load while the message was shown.
    if (m_state == TLoadState::Idle)
        return;
    // A table that failed half-way would hold rows of two tables: it is left empty instead.
    if (IsTableState(m_state) && m_state != TLoadState::ClearingTable && !m_emptyOnly) {
        m_table = {};
        m_emptyOnly = true;
        m_state = TLoadState::TableParsed;
    } else if (IsTableState(m_state) || m_state == TLoadState::WritingCount) {
        m_emptyOnly = false;
        m_state = TLoadState::Walking;
    }
    Retrigger();
}

// Counts the outcome first, then reports it with the element under the cursor, which can be null
// when no element applies.
void TXMLConfigLoadMachine::Count(TLoadOutcome kind, const QString& reason) {
    switch (kind) {
        case TLoadOutcome::Written:
            ++m_summary.Written;
            break;
        case TLoadOutcome::Skipped:
            ++m_summary.Skipped;
            break;
        case TLoadOutcome::Refused:
            ++m_summary.Refused;
            break;
    }
    if (!OnOutcome)
        return;
    pugi::xml_node element = m_cursor;
    // A null cursor means the walk is over and only the restart settings remain; their remembered
    // elements stand in so the outcome still names what was written.
    if (!element) {
        // The walk is over: only the settings that make the unit restart are still written.
        if (m_state == TLoadState::ReadingRFMode || m_state == TLoadState::WritingRFMode)
            element = m_rfModeElement;
        else if (m_state == TLoadState::ReadingProbeProtocol || m_state == TLoadState::WritingProbeProtocol)
            element = m_probeProtocolElement;
    }
    OnOutcome(kind, element, reason);
}

// A changed generation means the load was ended or restarted while the message was shown; Idle
// makes the current step chain stop.
void TXMLConfigLoadMachine::Message(const QString& text) {
    const quint64 generation = m_generation;
    m_host.ShowLoadMessage(text);
    // The host may have ended the load while its message was shown.
    if (generation != m_generation)
        m_state = TLoadState::Idle;
}

// Raising the generation drops queued failures and stopping the timer drops a pending turn. The
// status is cleared before LoadEnded, and the summary text is given only for a completed load.
void TXMLConfigLoadMachine::End(bool completed) {
    ++m_generation;
    tmrRetriggerLoadNextFromXML->stop();
    m_state = TLoadState::Idle;
    Detach();
    m_doc.reset();
    m_cursor = {};
    m_host.LoadStatus(QString());
    m_host.LoadEnded(completed, completed ? SummaryText(m_summary) : QString());
}

void TXMLConfigLoadMachine::Finish() {
    End(true);
}

void TXMLConfigLoadMachine::LoadNextFromXML() {
    if (m_state == TLoadState::Idle)
        return;
    // Waits for a restarting unit before anything else goes out; the host may end the load while
    // waiting, hence the generation check.
    if (m_resetToWait && m_state != TLoadState::CancelRequested) {
        // Nothing may reach a restarting unit before it is back.
        m_resetToWait = false;
        const quint64 generation = m_generation;
        m_host.WaitForReset();
        if (generation != m_generation || m_state == TLoadState::Idle)
            return;
    }
    // At most kElementsPerTurn steps per turn, stopping at the first that sent a request, since
    // its answer re-arms the timer; otherwise the timer is re-armed so the event loop is not held
    // up.
    for (int element = 0; element < kElementsPerTurn; ++element) {
        if (m_state == TLoadState::CancelRequested) {
            End(false);
            return;
        }
        bool sent = false;
        try {
            sent = Step();
        } catch (const std::exception& e) {
            m_writing = false;
            const QString text = QString::fromUtf8(e.what());
            Count(TLoadOutcome::Refused, text);
            LeaveRefusedState();
            Message(text);
        }
        if (m_state == TLoadState::Idle || sent)
            return;
    }
    Retrigger();
}

// After a refusal thrown in a step: a pending restart setting is dropped, and a table in progress
// is given up, so no further rows of it are written.
void TXMLConfigLoadMachine::LeaveRefusedState() {
    switch (m_state) {
        case TLoadState::ReadingRFMode:
        case TLoadState::WritingRFMode:
            m_rfModePending = -1;
            m_state = TLoadState::Walking;
            return;
        case TLoadState::ReadingProbeProtocol:
        case TLoadState::WritingProbeProtocol:
            m_probeProtocolPending = 0;
            m_state = TLoadState::Walking;
            return;
        default:
            if (IsTableState(m_state) || m_state == TLoadState::WritingCount) {
                m_emptyOnly = false;
                m_state = TLoadState::Walking;
            }
            return;
    }
}

// Returns true when a request went out; Idle and CancelRequested also return true so that
// LoadNextFromXML stops looping.
bool TXMLConfigLoadMachine::Step() {
    switch (m_state) {
        case TLoadState::Idle:
        case TLoadState::CancelRequested:
            return true;
        case TLoadState::Walking:
            return StepWalking();
        case TLoadState::ReadingRFMode:
        case TLoadState::WritingRFMode:
        case TLoadState::ReadingProbeProtocol:
        case TLoadState::WritingProbeProtocol:
            return StepEnd();
        // WritingCount is reached after the table's row count was answered: the table is done and
        // the walk resumes.
        case TLoadState::WritingCount:
            m_state = TLoadState::Walking;
            return StepWalking();
        default:
            return StepTable();
    }
}

// ---------------------------------------------------------------------------------------------
// The settings that make the unit restart

bool TXMLConfigLoadMachine::StepEnd() {
    // Each restart setting is read first and written only when it differs; e.g. a pending RF mode
    // of 1 on a unit already at 1 sends nothing and so causes no restart.
    TTamoServiceProtokoll& unit = Unit();
    switch (m_state) {
        case TLoadState::ReadingRFMode:
            // Only a real change restarts the unit; a unit that cannot tell gets the value.
            if (m_lastRequestFailed || unit.RFModeFlag() != m_rfModePending) {
                m_state = TLoadState::WritingRFMode;
                m_writing = true;
                unit.WriteRFModeFlag(m_rfModePending);
                return true;
            }
            m_rfModePending = -1;
            return StepWalking();
        // Reached after the write was answered or failed; either way the pending value is cleared
        // and the walk continues.
        case TLoadState::WritingRFMode:
            m_rfModePending = -1;
            return StepWalking();
        case TLoadState::ReadingProbeProtocol:
            if (m_lastRequestFailed || unit.ProbeProtocolType() != m_probeProtocolPending) {
                m_state = TLoadState::WritingProbeProtocol;
                m_writing = true;
                unit.WriteProbeProtocolType(m_probeProtocolPending);
                return true;
            }
            m_probeProtocolPending = 0;
            return StepWalking();
        case TLoadState::WritingProbeProtocol:
            m_probeProtocolPending = 0;
            return StepWalking();
        default:
            return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Tank tables

void TXMLConfigLoadMachine::EmptyTableAfterRefusal(const QString& text) {
    // The state is switched before the message is shown, so the next step empties the table.
    Count(TLoadOutcome::Refused, text);
    m_table = {};
    m_emptyOnly = true;
    m_state = TLoadState::TableParsed;
    Message(text);
}

// The table sequence is type read, size 0, type, volume units, rows, then the row count; the
// fallthroughs skip the steps that the firmware in m_firmware does not have.
bool TXMLConfigLoadMachine::StepTable() {
    TTamoServiceProtokoll& unit = Unit();
    const int t = m_terminal;
    m_host.LoadStepped();
    switch (m_state) {
        case TLoadState::TableParsed:
            if (FirmwareAtLeast(m_firmware, TankChart::kFixedDistanceFirmware)) {
                // The size request the unit takes depends on the type it holds.
                m_state = TLoadState::ReadingTableType;
                unit.ReadTankTableType(t);
            } else {
                m_state = TLoadState::ClearingTable;
                unit.WriteTankTableSize(t, 0);
            }
            return true;
        case TLoadState::ReadingTableType:
            // Emptied first whatever type the unit holds: a type is only taken by a tank without rows.
            m_state = TLoadState::ClearingTable;
            unit.WriteTankTableSize(t, 0);
            return true;
        case TLoadState::ClearingTable:
            // After a refusal the table only had to be emptied: it stays at 0 rows and the walk
            // moves on.
            if (m_emptyOnly) {
                m_emptyOnly = false;
                return StepWalking();
            }
            if (FirmwareAtLeast(m_firmware, TankChart::kFixedDistanceFirmware)) {
                m_state = TLoadState::WritingTableType;
                unit.WriteTankTableType(t, m_table.Type);
                return true;
            }
            [[fallthrough]];
        case TLoadState::WritingTableType:
            if (FirmwareAtLeast(m_firmware, TankChart::kUnitsFirmware)) {
                m_state = TLoadState::WritingUnits;
                unit.WriteVolumeUnits(t, m_table.VolumeUnits);
                return true;
            }
            [[fallthrough]];
        case TLoadState::WritingUnits:
            m_point = 0;
            m_volumePhase = true;
            m_blockFirst = 1;
            m_blockSize = 0;
            // Block writes are used only for a fixed-distance table on a firmware that has that
            // type; other tables go point by point.
            m_blockMode = FirmwareAtLeast(m_firmware, TankChart::kFixedDistanceFirmware) &&
                          m_table.Type == TankChart::kTypeFixedDistance;
            m_state = m_blockMode ? TLoadState::WritingBlocks : TLoadState::WritingPoints;
            [[fallthrough]];
        case TLoadState::WritingPoints:
        case TLoadState::WritingBlocks:
        case TLoadState::WritingNextBlock:
            try {
                if (m_blockMode)
                    WriteNextBlock();
                else
                    WriteNextPoint();
            } catch (const EWriteBeforeAnswerException&) {
                throw;
            } catch (const Exception&) {
                EmptyTableAfterRefusal(Text("Invalid Parameter in Tanktable") + QLatin1Char(' ') +
                                       QString::number(t));
                return false;
            }
            return true;
        default:
            return false;
    }
}

// One request per call, alternating level and volume. For two rows the calls send level 1, volume
// 1, level 2, volume 2; then m_point is 3, which is past 2, so the size 2 is written. Only that
// size write is counted as written.
void TXMLConfigLoadMachine::WriteNextPoint() {
    TTamoServiceProtokoll& unit = Unit();
    const int t = m_terminal;
    const int count = int(m_table.Points.size());
    if (m_volumePhase) {
        ++m_point;
        m_volumePhase = false;
        if (m_point > count) {
            m_state = TLoadState::WritingCount;
            m_writing = true;
            unit.WriteTankTableSize(t, count);
            return;
        }
        const double level = double(m_table.Points[size_t(m_point - 1)].Level);
        // The range check throws before anything is sent, so the failing row never reaches the
        // unit.
        if (!IsLevelInRange(m_firmware, level))
            throw Exception(QStringLiteral("Illegal Parameter - Level"));
        if (FirmwareAtLeast(m_firmware, TankChart::kUnitsFirmware))
            unit.WriteTankTableLevelFine(t, m_point, level);
        else
            unit.WriteTankTableLevel(t, m_point, level);
        return;
    }
    m_volumePhase = true;
    unit.WriteTankTableVolume(t, m_point, double(m_table.Points[size_t(m_point - 1)].Volume));
}

// m_blockFirst moves on by the size of the block just sent, starting from 1 and 0. Were kBlockRows
// 4, five rows would go as rows 1–4, then row 5 alone (min(4, 5 − 5 + 1) = 1); the next first row
// is 6, past 5, so the count is written.
void TXMLConfigLoadMachine::WriteNextBlock() {
    TTamoServiceProtokoll& unit = Unit();
    const int count = int(m_table.Points.size());
    m_blockFirst += m_blockSize;
    if (m_blockFirst > count) {
        m_state = TLoadState::WritingCount;
        m_writing = true;
        unit.WriteTankTableSize(m_terminal, count);
        return;
    }
    m_blockSize = std::min(kBlockRows, count - m_blockFirst + 1);
    TTankTableBlock block;
    block.FirstRow = m_blockFirst;
    block.Count = m_blockSize;
    for (int i = 0; i < m_blockSize; ++i) {
        const TPoint& point = m_table.Points[size_t(m_blockFirst - 1 + i)];
        block.Rows[size_t(i)] = {double(point.Level), double(point.Volume)};
    }
    m_state = TLoadState::WritingNextBlock;
    unit.WriteTankTableBlock(m_terminal, block);
}

// Reads only the table's direct children. A ROW holds "level;volume"; text after a second ';' is
// ignored, and each number is read as a locale decimal and rounded half away from zero.
TXMLConfigLoadMachine::TParsedTable TXMLConfigLoadMachine::ParseTankTable(pugi::xml_node table,
                                                                          double firmware) {
    TParsedTable parsed;
    std::vector<TPoint> points;
    // Only the table's own rows count: a ROW nested deeper is no row of this table.
    for (pugi::xml_node child = table.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        const QString name = QString::fromUtf8(child.name());
        if (name == QLatin1String(XmlTools::kRow)) {
            const QString text = XmlTools::ValueOf(child);
            const qsizetype split = text.indexOf(QLatin1Char(';'));
            const std::optional<double> level =
                split < 0 ? std::nullopt : ReadLocaleDecimal(text.left(split).trimmed());
            const std::optional<double> volume =
                split < 0 ? std::nullopt
                          : ReadLocaleDecimal(text.mid(split + 1).section(QLatin1Char(';'), 0, 0).trimmed());
            if (!level || !volume)
                throw EInvalidTankTableRow();
            const TPoint point{RoundHalfAway(*level), RoundHalfAway(*volume)};
            // Files hold their rows in ascending order: those go to the end without a search.
            if (points.empty() || points.back().Level < point.Level) {
                points.push_back(point);
                continue;
            }
            const auto at = std::find_if(points.begin(), points.end(),
                                         [&](const TPoint& p) { return p.Level >= point.Level; });
            points.insert(at, point);
        } else if (name == QLatin1String("VOL_UNITS")) {
            parsed.VolumeUnits = XmlTools::ReadVolumeUnits(XmlTools::ValueOf(child));
        } else if (name == QLatin1String("TKTAB_TYPE")) {
            bool ok = false;
            const int type = XmlTools::ValueOf(child).toInt(&ok, 10);
            // A type that is not a number is reported as -1; type 0 is read as the small table
            // type.
            if (!ok || type < 0 || type > TankChart::kTypeFixedDistance)
                throw EInvalidTankTableType(ok ? type : -1);
            parsed.Type = type == 0 ? TankChart::kTypeSmall : type;
        }
    }
    // After sorting, row 1 must be level 0 with volume 0.
    if (!points.empty() && (points.front().Level != 0 || points.front().Volume != 0))
        throw ETankTableRow1NonZero();

    // A fixed-distance table whose levels are already 0, pitch, 2 × pitch and so on, and that fits
    // kLargeTableRows beyond the zero row, only loses its zero row, as the unit's row 1 lies at
    // one pitch. Any other is resampled: points outside 0 to kMaxLevel are dropped, the rest
    // sorted, given a zero row and freed of duplicate levels, and the volume is read off at each
    // multiple of the pitch for the row count FixedDistanceRowCount returns.
    if (parsed.Type == TankChart::kTypeFixedDistance &&
        FirmwareAtLeast(firmware, TankChart::kFixedDistanceFirmware) && !points.empty()) {
        bool pitched = true;
        for (size_t i = 0; i < points.size() && pitched; ++i)
            pitched = points[i].Level == (long double)(i)*TankChart::kRowPitchMm;
        if (pitched && points.size() - 1 <= size_t(TankChart::kLargeTableRows)) {
            points.erase(points.begin());
        } else {
            TTankChartPoints source;
            for (const TPoint& p : points)
                if (p.Level >= 0 && p.Level <= TankChart::kMaxLevel)
                    source.push_back({p.Level, p.Volume});
            SortByLevel(source);
            EnsureZeroRow(source);
            RemoveDuplicateLevels(source);
            const int rows = FixedDistanceRowCount(source);
            points.clear();
            for (int k = 1; k <= rows; ++k) {
                const TChartNumber level = TChartNumber(k) * TankChart::kRowPitchMm;
                points.push_back({level, VolumeAtLevel(source, level, false)});
            }
        }
    }
    parsed.Points = std::move(points);
    return parsed;
}
