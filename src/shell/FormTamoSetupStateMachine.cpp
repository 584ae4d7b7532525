// The page state machine of the main window and the handling of failed requests.
#include <QStackedWidget>
#include <QTimer>

#include "FormTamoSetup.h"
#include "unitFailureReport.h"
#include "unitMessageDialogs.h"
#include "unitSetupPage.h"
#include "unitTamoServiceProtokoll.h"

using TState = TfrmTamoSetup::TState;
using TEvent = TfrmTamoSetup::TEvent;

// The requests that wait for "Save changes?" while the page holds edits: the states of the question
// and of the write before the change, the answer flag the request gets, and the step that carries the
// change out once the user answered No or the write has succeeded.
struct TfrmTamoSetup::TDeferredRequest {
    TEvent Event;
    TState Asking;
    TState Writing;
    // Both box events share m_boxChangeAccepted, so their requests report through one flag.
    bool TfrmTamoSetup::*Answer;
    // Runs when the user answers No, or after the write started by Yes has finished.
    void (TfrmTamoSetup::*CarryOut)();
};

// Each Event, Asking and Writing value appears in only one row, so a lookup by any of them finds
// at most one request.
std::span<const TfrmTamoSetup::TDeferredRequest> TfrmTamoSetup::DeferredRequests() {
    static constexpr TDeferredRequest kRequests[] = {
        {TEvent::TankChange, TState::AskSaveBeforeTankChange, TState::WritingBeforeTankChange,
         &TfrmTamoSetup::m_tankChangeAccepted, &TfrmTamoSetup::ApplyTankChange},
        {TEvent::PageChange, TState::AskSaveBeforePageChange, TState::WritingBeforePageChange,
         &TfrmTamoSetup::m_pageChangeAccepted, &TfrmTamoSetup::ApplyPageChange},
        {TEvent::CloseRequest, TState::AskSaveBeforeClose, TState::WritingBeforeClose,
         &TfrmTamoSetup::m_mayClose, &TfrmTamoSetup::CloseAfterAsking},
        {TEvent::InputBoxChange, TState::AskSaveBeforeInputBoxChange, TState::WritingBeforeInputBoxChange,
         &TfrmTamoSetup::m_boxChangeAccepted, &TfrmTamoSetup::ApplyInputBoxChange},
        {TEvent::OutputBoxChange, TState::AskSaveBeforeOutputBoxChange, TState::WritingBeforeOutputBoxChange,
         &TfrmTamoSetup::m_boxChangeAccepted, &TfrmTamoSetup::ApplyOutputBoxChange},
    };
    return kRequests;
}

// In ReadPending, Reading or Unchanged the change is made at once and true is returned. In
// Modified the flag is cleared and the question is deferred, so false is returned. A page that is
// not present returns false without running the machine.
bool TfrmTamoSetup::RequestPageChange(int index) {
    if (!IsPresent(index))
        return false;
    m_requestedPage = index;
    RunStateMachine(TEvent::PageChange);
    return m_pageChangeAccepted;
}

bool TfrmTamoSetup::RequestTankChange(int tank, int kind) {
    m_requestedTank = tank;
    m_requestedKind = kind;
    // Returns true only if the tank change was made during this call.
    RunStateMachine(TEvent::TankChange);
    return m_tankChangeAccepted;
}

bool TfrmTamoSetup::RequestInputBoxChange(int box) {
    m_requestedInputBox = box;
    // In Modified, the question is asked later from the retrigger timer.
    RunStateMachine(TEvent::InputBoxChange);
    return m_boxChangeAccepted;
}

bool TfrmTamoSetup::RequestOutputBoxChange(int box) {
    m_requestedOutputBox = box;
    RunStateMachine(TEvent::OutputBoxChange);
    return m_boxChangeAccepted;
}

void TfrmTamoSetup::RetriggerStateMachine(int intervalMs, TEvent event) {
    // The stored event replaces one not yet delivered, and start restarts a running timer's
    // interval.
    m_retriggerEvent = event;
    tmrRetriggerStateMachine->start(intervalMs);
}

void TfrmTamoSetup::Retrigger() {
    RetriggerStateMachine(kRetriggerIntervalMs, TEvent::Retrigger);
}

// Every transition stores its new state before it calls into a page, so that a callback arriving
// during that call finds the new state.
void TfrmTamoSetup::RunStateMachine(TEvent event) {
    switch (m_state) {
        case TState::ReadPending:
            RunReadPending(event);
            break;
        case TState::Reading:
        case TState::Unchanged:
            RunReadingOrUnchanged(event);
            break;
        case TState::Modified:
            RunModified(event);
            break;
        case TState::Writing:
            // Any other event during a plain write is ignored, so a change requested meanwhile is
            // not made.
            if (event == TEvent::TransferDone) {
                SetAcceptDiscardEnabled(false);
                SetCloseAndTankTableSelectorEnabled(true);
                SetAnswerFlags(true);
                m_state = TState::Unchanged;
            }
            break;
        case TState::AskSaveBeforePageChange:
        case TState::AskSaveBeforeTankChange:
        case TState::AskSaveBeforeClose:
        case TState::AskSaveBeforeInputBoxChange:
        case TState::AskSaveBeforeOutputBoxChange:
            // The question is asked only on the timer's Retrigger, so the request that caused it
            // has already returned false.
            if (event == TEvent::Retrigger)
                RunAskSave();
            break;
        case TState::WritingBeforeTankChange:
        case TState::WritingBeforePageChange:
        case TState::WritingBeforeClose:
        case TState::WritingBeforeInputBoxChange:
        case TState::WritingBeforeOutputBoxChange:
            // The deferred change is carried out only after the write has completed.
            if (event == TEvent::TransferDone)
                FinishWritingBefore();
            break;
    }
}

void TfrmTamoSetup::RunReadPending(TEvent event) {
    switch (event) {
        case TEvent::TankChange:
            ApplyTankChange();
            break;
        case TEvent::PageChange:
            ApplyPageChange();
            break;
        case TEvent::InputBoxChange:
            ApplyInputBoxChange();
            break;
        case TEvent::OutputBoxChange:
            ApplyOutputBoxChange();
            break;
        default:
            // Any other event, such as Retrigger, starts reading the active page; the state is set
            // before StartReading per the rule above.
            SetAcceptDiscardEnabled(false);
            m_state = TState::Reading;
            if (TSetupPage* page = ActivePage())
                page->StartReading();
            break;
    }
}

void TfrmTamoSetup::RunReadingOrUnchanged(TEvent event) {
    switch (event) {
        case TEvent::TransferDone:
            // A TransferDone arriving in Unchanged is ignored.
            if (m_state == TState::Reading) {
                SetAcceptDiscardEnabled(false);
                m_state = TState::Unchanged;
            }
            break;
        case TEvent::ValueChanged:
            // Value changes during Reading are not counted as edits, since they come from the read
            // itself.
            if (m_state == TState::Unchanged) {
                SetAcceptDiscardEnabled(true);
                m_state = TState::Modified;
            }
            break;
        case TEvent::TankChange:
            ApplyTankChange();
            break;
        case TEvent::PageChange:
            ApplyPageChange();
            break;
        case TEvent::InputBoxChange:
            ApplyInputBoxChange();
            break;
        case TEvent::OutputBoxChange:
            ApplyOutputBoxChange();
            break;
        case TEvent::CloseRequest:
            // Nothing is unsaved, so closing needs no question.
            m_mayClose = true;
            break;
        default:
            break;
    }
}

void TfrmTamoSetup::RunModified(TEvent event) {
    switch (event) {
        case TEvent::Accept:
            // Close and the tank table selector stay locked and the answer flags false until the
            // write ends or fails. The state is Writing before the write starts, so a TransferDone
            // arriving during the call finds it.
            SetAcceptDiscardEnabled(false);
            SetCloseAndTankTableSelectorEnabled(false);
            SetAnswerFlags(false);
            m_state = TState::Writing;
            WriteActivePage();
            break;
        case TEvent::Discard:
            // The read of the unit's values starts when the retrigger reaches ReadPending's
            // default branch.
            m_state = TState::ReadPending;
            Retrigger();
            break;
        default:
            // A change or closing waits for the answer to "Save changes?".
            for (const TDeferredRequest& request : DeferredRequests()) {
                if (request.Event == event) {
                    this->*request.Answer = false;
                    m_state = request.Asking;
                    Retrigger();
                }
            }
            break;
    }
}

// The writes started here leave Accept, Discard and Close as they were.
void TfrmTamoSetup::RunAskSave() {
    // Finds the row of the current asking state. Yes writes and defers the change to
    // FinishWritingBefore. No makes the change and drops the edits through the new read. Cancel
    // returns to Modified with the answer flag still false.
    for (const TDeferredRequest& request : DeferredRequests()) {
        if (request.Asking != m_state)
            continue;
        switch (AskSaveChanges()) {
            case QMessageBox::Yes:
                m_state = request.Writing;
                WriteActivePage();
                break;
            case QMessageBox::No:
                (this->*request.CarryOut)();
                break;
            default:
                m_state = TState::Modified;
                break;
        }
        return;
    }
}

// Runs the change of the row whose writing state has just received TransferDone.
void TfrmTamoSetup::FinishWritingBefore() {
    for (const TDeferredRequest& request : DeferredRequests()) {
        if (request.Writing == m_state) {
            (this->*request.CarryOut)();
            return;
        }
    }
}

void TfrmTamoSetup::CloseAfterAsking() {
    // Sets the same flag that a close in Reading or Unchanged gets, then closes.
    m_mayClose = true;
    close();
}

QMessageBox::StandardButton TfrmTamoSetup::AskSaveChanges() {
    // Any result other than Yes or No is treated as Cancel by RunAskSave.
    return ShowMessageDialog(Text(QStringLiteral("IDS_8")), QMessageBox::Warning,
                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

void TfrmTamoSetup::ApplyTankChange() {
    // The tank number reaches every page and selector before the terminal kind does.
    ForEachTankView([this](TSetupPage* page) { page->SetTankNumber(m_requestedTank); },
                    [this](TTankSelector* selector) { selector->SetTankNumber(m_requestedTank); });
    ForEachTankView([this](TSetupPage* page) { page->SetTerminalKind(m_requestedKind); },
                    [this](TTankSelector* selector) { selector->SetTerminalKind(m_requestedKind); });
    m_tankChangeAccepted = true;
    FinishApply();
}

void TfrmTamoSetup::ApplyPageChange() {
    // The old page is told it is being left before the index switches.
    if (TSetupPage* page = ActivePage())
        page->LeavePage();
    pgctrlSetupPages->setCurrentIndex(m_requestedPage);
    PutButtonDown(m_requestedPage);
    m_pageChangeAccepted = true;
    FinishApply();
}

void TfrmTamoSetup::ApplyInputBoxChange() {
    // Without that page, only the box number is skipped; the change still counts as accepted.
    if (TSetupPage* page = Page(PageInputBox))
        page->SetBoxNumber(m_requestedInputBox);
    m_boxChangeAccepted = true;
    FinishApply();
}

void TfrmTamoSetup::ApplyOutputBoxChange() {
    if (TSetupPage* page = Page(PageOutputBox))
        page->SetBoxNumber(m_requestedOutputBox);
    m_boxChangeAccepted = true;
    FinishApply();
}

// The new data are read after the retrigger delay. A failure of what was shown before that has not
// been shown yet is of no interest any more: the new read meets the same fault if it lasts.
void TfrmTamoSetup::FinishApply() {
    // Failures still queued belong to the data being replaced.
    m_failures->Clear();
    m_state = TState::ReadPending;
    Retrigger();
}

void TfrmTamoSetup::WriteActivePage() {
    const int index = ActivePageIndex();
    TSetupPage* page = ActivePage();
    if (!page || index == PageAktuelleMesswerte || index == PageLoadSave)
        return;
    // Also a write asked for by "Save changes?" may be refused: the page then stays modified with its
    // data, and the change that was asked for is not made.
    try {
        // A refused write leaves no edits behind on the unit's side, while the page keeps its own.
        page->WriteChanges();
    } catch (const ENoZeroInTankTable&) {
        RefuseInvalidTankChart(QStringLiteral("IDS_6"));
    } catch (const ETankChartErrors&) {
        RefuseInvalidTankChart(QStringLiteral("TankChartErrors"));
    } catch (const Exception& e) {
        // A value the page did not check before sending; nothing of the write may look done.
        HandlePageFailure(Text(QStringLiteral("ErrWriteRefused")) + QStringLiteral("\r\n") + e.Message());
    }
}

// Going through Unchanged with ValueChanged reaches Modified with Accept and Discard enabled
// again, the same as after an edit.
void TfrmTamoSetup::RefuseInvalidTankChart(const QString& key) {
    SetCloseAndTankTableSelectorEnabled(true);
    SetAnswerFlags(true);
    ShowMessageDialog(Text(key), QMessageBox::Warning, QMessageBox::Ok);
    m_state = TState::Unchanged;
    RunStateMachine(TEvent::ValueChanged);
}

void TfrmTamoSetup::HandleProtocolError() {
    // Only a connected protocol can describe the error.
    if (!m_protocol) {
        // No message without a connection, but the window must not stay locked.
        SetCloseAndTankTableSelectorEnabled(true);
        SetAnswerFlags(true);
        return;
    }
    // The failure is queued rather than shown here.
    m_failures->Queue(TFailure::FromProtocol(*m_protocol));
}

void TfrmTamoSetup::HandlePageFailure(const QString& text) {
    m_failures->Queue(TFailure::Local(text));
}

bool TfrmTamoSetup::FailurePending() const {
    return m_failures->Pending();
}

// The asking states are not writing states: nothing is being transferred while the question is
// open.
bool TfrmTamoSetup::IsWritingState() const {
    switch (m_state) {
        case TState::Writing:
        case TState::WritingBeforeTankChange:
        case TState::WritingBeforePageChange:
        case TState::WritingBeforeClose:
        case TState::WritingBeforeInputBoxChange:
        case TState::WritingBeforeOutputBoxChange:
            return true;
        default:
            return false;
    }
}

void TfrmTamoSetup::ContinueAfterFailure(bool writing) {
    // After a failed write the edits are kept and Accept and Discard are enabled again, so the
    // user may retry or discard.
    if (writing) {
        m_state = TState::Modified;
        SetAcceptDiscardEnabled(true);
        return;
    }
    // A failed read still leaves the page as unchanged, and the page is then told to continue.
    if (m_state == TState::Reading)
        m_state = TState::Unchanged;
    if (TSetupPage* page = ActivePage())
        page->ResumeAfterFailure();
}

void TfrmTamoSetup::ShowFailure(const TFailure& failure) {
    // The window is unlocked first, and whether a write failed is taken before any state changes.
    SetCloseAndTankTableSelectorEnabled(true);
    SetAnswerFlags(true);
    const bool writing = IsWritingState();
    if (failure.IsLocal()) {
        ShowMessageDialog(failure.Text, QMessageBox::Warning, QMessageBox::Ok);
        ContinueAfterFailure(writing);
        return;
    }

    const int code = failure.Code;
    switch (code) {
        case ResultCode::InvalidTankTableSize:
        case ResultCode::TankTableTypeLocked:
            ShowPlainMessage(Text(code == ResultCode::InvalidTankTableSize
                                      ? QStringLiteral("IDS_9")
                                      : QStringLiteral("ErrWriteTkChartType")));
            // The same Unchanged plus ValueChanged step as in RefuseInvalidTankChart, ending in
            // Modified with the edits kept.
            m_state = TState::Unchanged;
            RunStateMachine(TEvent::ValueChanged);
            break;
        case ResultCode::TimeOut:
            if (ShowMessageDialog(Text(QStringLiteral("IDS_10")), QMessageBox::Warning,
                                  QMessageBox::Retry | QMessageBox::Cancel) == QMessageBox::Retry) {
                // Runs the machine at once instead of through the timer: ReadPending's default
                // branch starts a new read immediately.
                m_state = TState::ReadPending;
                RunStateMachine(TEvent::Retrigger);
            } else {
                // Cancel ends the session without the "Save changes?" question.
                m_closeWithoutAsking = true;
                close();
            }
            break;
        case ResultCode::WriteProtected:
            ShowPlainMessage(Text(QStringLiteral("IDS_11")) + QLatin1Char(' ') + QString::number(code) +
                             QLatin1Char(':') + QStringLiteral("\r\n") +
                             TTamoServiceProtokoll::GetProtocolErrorText(code));
            if (writing) {
                // The unit keeps what it has: show that again instead of edits it will not take.
                m_state = TState::Modified;
                // Discard moves to ReadPending and retriggers, so the values the unit still holds
                // are read again.
                RunStateMachine(TEvent::Discard);
            } else {
                ContinueAfterFailure(false);
            }
            break;
        default:
            // Any other code: the message carries the code and the failure's label.
            ShowPlainMessage(ProtocolFailureText(Text(QStringLiteral("IDS_11")), code,
                                                 Text(QStringLiteral("IDS_12")), failure.Label));
            ContinueAfterFailure(writing);
            break;
    }
}
