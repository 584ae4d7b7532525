// The probe search's requests: the probe protocol type when the dialog opens, the scan stages of a
// search with their polling, and the programming of the serial numbers found. One request at a time,
// each sent when the answer to the one before has arrived; failures are shown after the protocol
// callback has returned.
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include "FormSucheMesswertgeber.h"
#include "TamoServiceprotoDefinitions.h"
#include "unitFailureReport.h"
#include "unitMessageDialogs.h"
#include "unitTamoServiceProtokoll.h"
#include "unitWindowTranslation.h"

namespace {

// The scan types of the control unit's search.
constexpr int kScanSerialNo = 1;
constexpr int kScanVersion = 2;
constexpr int kScanValue = 3;
constexpr int kScanFloats = 4;

// A DRK sensor reports its type as a number.
QString PressureSensorText(int type) {
    switch (type) {
        case 1:
            return QStringLiteral("DRK-V");
        case 2:
            return QStringLiteral("DRK-L");
        case 3:
            return QStringLiteral("DRK-T");
        default:
            return QString::number(type);
    }
}

void SetCell(QTableWidget* grid, int row, int column, const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    grid->setItem(row, column, item);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Opening, searching, programming

void TfrmSucheMesswertgeber::StartOpening() {
    m_failures->Clear();
    tmrPoll->stop();
    tmrRetriggerStateMachine->stop();
    m_retrigger = TRetrigger::None;
    m_translation->PrepareTranslationEditing(btnI18N);
    m_step = TSearchStep::Idle;
    m_run = TSearchRun::None;
    m_newProtocol = false;
    m_givenUp = false;
    m_closeRequested = false;
    m_mayClose = false;
    for (int kind = 0; kind < kProbeKindCount; ++kind) {
        ResetGrid(kind);
        pgctrlProbeTypes->setTabVisible(kind, kind == ProbeTamoStick);
    }
    {
        const QSignalBlocker blocker(pgctrlProbeTypes);
        pgctrlProbeTypes->setCurrentIndex(ProbeTamoStick);
    }
    m_kind = ProbeTamoStick;
    ShowStatus(nullptr);
    RetranslateComposedTexts();
    // Older units know only the search over all probe kinds.
    if (m_protocol && FirmwareAtLeast(m_firmwareVersion, FirmwareGate::ProbeSearchByKind)) {
        m_run = TSearchRun::ProtocolType;
        Send(TSearchStep::ReadProtocolType);
    }
    UpdateButtons();
}

void TfrmSucheMesswertgeber::StartSearch() {
    if (!m_protocol || Busy() || m_givenUp)
        return;
    ResetGrid(m_kind);
    m_run = TSearchRun::Search;
    m_stages = ScanTypesFor(m_kind);
    m_stage = 0;
    StartStage();
}

void TfrmSucheMesswertgeber::StartStage() {
    switch (ScanType()) {
        case kScanSerialNo:
            ShowStatus("Scannen nach Seriennummern...");
            break;
        case kScanVersion:
            ShowStatus("Scannen nach Version...");
            break;
        case kScanValue:
            ShowStatus(IsLomsKind(m_kind) ? "Scannen nach Alarmdruck..." : "Scannen nach Laenge...");
            break;
        default:
            ShowStatus("Scannen nach Schwimmern...");
            break;
    }
    Send(TSearchStep::StartScan);
}

// Terminals where no probe was found are written with 0 as well, which clears what they held: the
// user confirms that once.
void TfrmSucheMesswertgeber::StartProgramming() {
    if (!m_protocol || Busy() || m_givenUp)
        return;
    QList<int> serials;
    QTableWidget* grid = Grid(m_kind);
    for (int row = 0; row < kTerminalCount; ++row) {
        const QTableWidgetItem* item = grid->item(row, ColSerialNo);
        const QString text = item ? item->text() : QString();
        bool ok = false;
        const int serial = text.trimmed().toInt(&ok);
        if (!ok) {
            FailLocally(Text("NotAnInteger").arg(text));
            return;
        }
        serials << serial;
    }
    const auto empty = serials.count(0);
    if (empty > 0 && ShowMessageDialog(Text("ClearTerminals").arg(empty), QMessageBox::Question,
                                       QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    m_serials = serials;
    m_run = TSearchRun::Programming;
    ProgramFromTerminal1();
}

void TfrmSucheMesswertgeber::ProgramFromTerminal1() {
    ShowStatus("Programmieren der Seriennummern...");
    m_terminal = 1;
    Send(TSearchStep::WriteSerialNo);
}

// The old request takes only the TAMO-Stick and five digits; from the probe protocol of the newer
// units on, the serial number is written for the searched kind.
bool TfrmSucheMesswertgeber::WritesSensorSerialNo() const {
    return m_newProtocol || FirmwareAtLeast(m_firmwareVersion, FirmwareGate::ProbeSearchByKind);
}

void TfrmSucheMesswertgeber::Finish() {
    m_step = TSearchStep::Idle;
    m_run = TSearchRun::None;
    ShowStatus(nullptr);
    UpdateButtons();
}

// ---------------------------------------------------------------------------------------------
// Sending and answers

void TfrmSucheMesswertgeber::AttachHandlers() {
    // The engine keeps a copy of the handlers with each request, which may outlive the dialog.
    const QPointer<TfrmSucheMesswertgeber> dialog(this);
    m_protocol->OnRequestDone = [dialog](QObject*) {
        if (dialog)
            dialog->HandleDone();
    };
    m_protocol->OnRequestFailed = [dialog](QObject*) {
        if (dialog)
            dialog->HandleFailed();
    };
}

void TfrmSucheMesswertgeber::DetachHandlers() {
    if (!m_protocol)
        return;
    m_protocol->OnRequestDone = nullptr;
    m_protocol->OnRequestFailed = nullptr;
}

// The step is stored before the request goes out: a simulated unit may answer before the call
// returns. A request refused before sending ends the run like a failure.
void TfrmSucheMesswertgeber::Send(TSearchStep step) {
    if (!m_protocol)
        return;
    m_step = step;
    AttachHandlers();
    try {
        Request(step);
    } catch (const Exception& e) {
        FailLocally(Text("RequestRefused") + QStringLiteral("\r\n") + e.Message());
    } catch (const std::exception& e) {
        FailLocally(Text("RequestRefused") + QStringLiteral("\r\n") + QString::fromUtf8(e.what()));
    }
    UpdateButtons();
}

void TfrmSucheMesswertgeber::Request(TSearchStep step) {
    TTamoServiceProtokoll& p = *m_protocol;
    switch (step) {
        case TSearchStep::ReadProtocolType:
            return p.ReadProbeProtocolType();
        case TSearchStep::StartScan:
            if (m_newProtocol)
                return p.StartProbeScanForType(ScanType(), m_kind);
            return p.StartProbeScan(ScanType());
        case TSearchStep::ReadScanState:
            return p.ReadScanState();
        case TSearchStep::ReadScanResult:
            return p.ReadScanResult(m_terminal);
        case TSearchStep::WriteSerialNo: {
            const int serial = m_serials.value(m_terminal - 1);
            if (WritesSensorSerialNo())
                return p.WriteSensorSerialNo(m_terminal, m_kind, serial);
            return p.WriteProbeSerialNo(m_terminal, serial);
        }
        case TSearchStep::Idle:
        case TSearchStep::PollWait:
            break;
    }
    throw Exception(QStringLiteral("Implementation Error (Request)."));
}

void TfrmSucheMesswertgeber::HandleDone() {
    if (!RequestOutstanding() || !m_protocol)
        return;  // not an answer of this dialog's
    if (m_closeRequested) {
        m_step = TSearchStep::Idle;
        Retrigger(TRetrigger::Close, 0);
        return;
    }
    try {
        TakeAnswer();
    } catch (const Exception& e) {
        FailLocally(e.Message());
    }
}

void TfrmSucheMesswertgeber::HandleFailed() {
    if (!RequestOutstanding() || !m_protocol)
        return;
    m_step = TSearchStep::Idle;
    if (m_closeRequested) {
        Retrigger(TRetrigger::Close, 0);
        return;
    }
    Report(TFailure::FromProtocol(*m_protocol));
}

void TfrmSucheMesswertgeber::TakeAnswer() {
    const TTamoServiceProtokoll& p = *m_protocol;
    switch (m_step) {
        case TSearchStep::ReadProtocolType:
            m_newProtocol = p.ProbeProtocolType() >= kFirstNewProtocolType;
            for (int kind = 0; kind < kProbeKindCount; ++kind)
                pgctrlProbeTypes->setTabVisible(kind, KindOffered(kind, m_firmwareVersion, m_newProtocol));
            return Finish();
        case TSearchStep::StartScan:
            return Send(TSearchStep::ReadScanState);
        case TSearchStep::ReadScanState:
            if (p.ScanState() >= 1) {
                m_step = TSearchStep::PollWait;
                tmrPoll->start();
                return;
            }
            ShowStatus("Uebertragung der Werte...");
            m_terminal = 1;
            return Send(TSearchStep::ReadScanResult);
        case TSearchStep::ReadScanResult:
            TakeScanResult();
            if (m_terminal < kTerminalCount) {
                ++m_terminal;
                return Send(TSearchStep::ReadScanResult);
            }
            if (++m_stage < m_stages.size())
                return StartStage();
            return Finish();
        case TSearchStep::WriteSerialNo:
            if (m_terminal < kTerminalCount) {
                ++m_terminal;
                return Send(TSearchStep::WriteSerialNo);
            }
            return Finish();
        case TSearchStep::Idle:
        case TSearchStep::PollWait:
            break;
    }
}

void TfrmSucheMesswertgeber::TakeScanResult() {
    QTableWidget* grid = Grid(m_kind);
    const int row = m_terminal - 1;
    const QVariant value = m_protocol->ScanResult(m_terminal);
    switch (ScanType()) {
        case kScanSerialNo: {
            const int serial = value.toInt();
            SetCell(grid, row, ColSerialNo, QString::number(serial));
            if (serial != 0) {
                ++m_found[size_t(m_kind)];
                UpdateTabCaption(m_kind);
            }
            break;
        }
        case kScanVersion:
            // A search for one kind reports the version as text, a search over all as a number.
            SetCell(grid, row, ColVersion,
                    value.typeId() == QMetaType::QString ? value.toString()
                                                         : QString::number(value.toDouble(), 'f', 2));
            break;
        case kScanValue:
            SetCell(
                grid, row, ColValue,
                m_kind == ProbePressure ? PressureSensorText(value.toInt()) : QString::number(value.toInt()));
            break;
        case kScanFloats:
            SetCell(grid, row, ColFloats, QString::number(value.toInt()));
            break;
        default:
            break;
    }
}

void TfrmSucheMesswertgeber::PollTimerFired() {
    if (m_step == TSearchStep::PollWait)
        Send(TSearchStep::ReadScanState);
}

// ---------------------------------------------------------------------------------------------
// Failures

void TfrmSucheMesswertgeber::FailLocally(const QString& text) {
    Report(TFailure::Local(text));
}

void TfrmSucheMesswertgeber::Report(const TFailure& failure) {
    m_step = TSearchStep::Idle;
    tmrPoll->stop();
    // Another failure message of the program is open: this one is not shown, but the run ends.
    if (!m_failures->Queue(failure))
        GiveUp();
    UpdateButtons();
}

// Shown after the protocol callback has returned. A time-out offers Retry of what it interrupted;
// anything else leaves only Close.
void TfrmSucheMesswertgeber::ShowFailure(const TFailure& failure) {
    if (!isVisible())
        return;
    if (failure.IsLocal()) {
        ShowMessageDialog(failure.Text, QMessageBox::Warning, QMessageBox::Ok);
        return GiveUp();
    }
    if (failure.Code != ResultCode::TimeOut) {
        ShowPlainMessage(ProtocolFailureText(Text("Fehler Nr."), failure.Code,
                                             QStringLiteral(") ") + Text("beim Befehl"), failure.Label));
        return GiveUp();
    }
    if (ShowMessageDialog(Text("Error TimeOut"), QMessageBox::Warning,
                          QMessageBox::Retry | QMessageBox::Cancel) != QMessageBox::Retry) {
        m_mayClose = true;
        close();
        return;
    }
    switch (m_run) {
        case TSearchRun::ProtocolType:
            Retrigger(TRetrigger::ReadProtocolType, 0);
            break;
        case TSearchRun::Search:
            ResetGrid(m_kind);
            ShowStatus(nullptr);
            Retrigger(TRetrigger::RestartSearch, kRetriggerIntervalMs);
            break;
        case TSearchRun::Programming:
            Retrigger(TRetrigger::RestartProgramming, kRetriggerIntervalMs);
            break;
        case TSearchRun::None:
            UpdateButtons();
            break;
    }
}

void TfrmSucheMesswertgeber::GiveUp() {
    ResetGrid(m_kind);
    ShowStatus(nullptr);
    m_givenUp = true;
    m_run = TSearchRun::None;
    UpdateButtons();
}
