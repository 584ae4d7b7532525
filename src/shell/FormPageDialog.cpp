/*
 * Hosts setup frames in a modal dialog and runs their read/edit/write cycle as a state machine.
 * Button clicks, frame callbacks and the retrigger timer all turn into TEvent values passed to
 * RunStateMachine, which switches on m_state; m_retriggerEvent holds the event the timer will
 * deliver. Failures go to TFailureReport, whose callback is ShowFailure; it puts the state back so
 * that unwritten edits can be accepted again. The close query, the bar and the save question meet
 * in the same machine through m_mayClose, m_pageChangeAccepted and m_requestedPage.
 */
#include "FormPageDialog.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "TamoServiceprotoDefinitions.h"
#include "unitFailureReport.h"
#include "unitMessageDialogs.h"
#include "unitPageHost.h"
#include "unitSetupPage.h"
#include "unitWindowTranslation.h"

using TState = TfrmPageDialog::TState;
using TEvent = TfrmPageDialog::TEvent;

TfrmPageDialog::TfrmPageDialog(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmPageDialog"));
    // Only title, system menu and close button; the close button, like Close and Escape, ends in
    // closeEvent.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);

    pnlPageButtons = new QWidget(this);
    pnlPageButtons->setObjectName(QStringLiteral("pnlPageButtons"));
    pnlPageButtons->setStyleSheet(kPageBarStyle);
    auto* barLayout = new QVBoxLayout(pnlPageButtons);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addStretch();
    pnlPageButtons->setVisible(false);
    m_barGroup = new QButtonGroup(this);
    m_barGroup->setExclusive(true);
    // The id of each bar button is its frame index, set in AddFrame.
    connect(m_barGroup, &QButtonGroup::idClicked, this, &TfrmPageDialog::OnFrameButtonClicked);

    pgctrlFrames = new QStackedWidget(this);
    pgctrlFrames->setObjectName(QStringLiteral("pgctrlFrames"));

    const TPageHostButtons buttons = CreatePageHostButtons(this);
    btnI18N = buttons.I18N;
    btnUebernehmen = buttons.Accept;
    btnVerwerfen = buttons.Discard;
    btnEnde = buttons.Close;
    connect(btnUebernehmen, &QPushButton::clicked, this, [this] { RunStateMachine(TEvent::Accept); });
    connect(btnVerwerfen, &QPushButton::clicked, this, [this] { RunStateMachine(TEvent::Discard); });
    connect(btnEnde, &QPushButton::clicked, this, &TfrmPageDialog::close);

    // The event is read when the timer fires, so the last RetriggerStateMachine call before that
    // decides what runs.
    tmrRetriggerStateMachine = CreateRetriggerTimer(this, [this] { RunStateMachine(m_retriggerEvent); });
    m_failures = new TFailureReport(this, [this](const TFailure& failure) { ShowFailure(failure); });

    auto* top = new QHBoxLayout;
    top->addWidget(pnlPageButtons);
    m_content = new QVBoxLayout;
    m_content->addWidget(pgctrlFrames, 1);
    top->addLayout(m_content, 1);
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->addWidget(btnI18N);
    m_buttonRow->addStretch();
    m_buttonRow->addWidget(btnUebernehmen);
    m_buttonRow->addWidget(btnVerwerfen);
    m_buttonRow->addWidget(btnEnde);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(m_buttonRow);

    m_hostTranslation = new TWindowTranslation(this, kTableFileName);
    m_hostTranslation->Apply();
}

TfrmPageDialog::~TfrmPageDialog() = default;

int TfrmPageDialog::AddFrame(TSetupPage* frame, const QString& barButtonName) {
    const int index = int(m_frames.size());
    m_frames.append(frame);
    pgctrlFrames->addWidget(frame);

    auto* button = new QToolButton(pnlPageButtons);
    // With two frames already added, index is 2: the button is named btnFrame2 unless a name is
    // given, goes to layout position 2 just above the stretch, and gets id 2 in the group.
    button->setObjectName(barButtonName.isEmpty() ? QStringLiteral("btnFrame%1").arg(index) : barButtonName);
    button->setCheckable(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    static_cast<QVBoxLayout*>(pnlPageButtons->layout())->insertWidget(index, button);
    m_barGroup->addButton(button, index);
    m_barButtons.append(button);
    pnlPageButtons->setVisible(m_frames.size() > 1);

    frame->OnTransferDone = [this] { RunStateMachine(TEvent::TransferDone); };
    frame->OnValueChanged = [this] { RunStateMachine(TEvent::ValueChanged); };
    // With a protocol object the failure is built from it and the passed code is not used; without
    // one, only the code is reported.
    frame->OnProtocolError = [this](int code) {
        if (m_protocol) {
            m_failures->Queue(TFailure::FromProtocol(*m_protocol));
        } else {
            TFailure failure;
            failure.Code = code;
            m_failures->Queue(failure);
        }
    };
    frame->OnLocalFailure = [this](const QString& text) { m_failures->Queue(TFailure::Local(text)); };
    // A frame added after SetProtocol or SetFirmwareVersion still gets the current values.
    frame->SetProtocol(m_protocol);
    frame->SetFirmwareVersion(m_firmwareVersion);
    return index;
}

QPushButton* TfrmPageDialog::AddExtraButton(const QString& objectName) {
    auto* button = new QPushButton(this);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    // Left of Accept, in the order added.
    m_buttonRow->insertWidget(m_buttonRow->indexOf(btnUebernehmen), button);
    m_extraButtons.append(button);
    return button;
}

QString TfrmPageDialog::HostText(const QString& key) const {
    return m_hostTranslation->Text(key);
}

void TfrmPageDialog::SetProtocol(TTamoServiceProtokoll* protocol) {
    m_protocol = protocol;
    for (TSetupPage* frame : m_frames) frame->SetProtocol(protocol);
}

void TfrmPageDialog::SetFirmwareVersion(double version) {
    m_firmwareVersion = version;
    for (TSetupPage* frame : m_frames) frame->SetFirmwareVersion(version);
}

void TfrmPageDialog::RunModal(TTamoServiceProtokoll* protocol, double firmwareVersion) {
    SetProtocol(protocol);
    SetFirmwareVersion(firmwareVersion);
    // exec blocks until the dialog has closed; only then are the dialog and its frames given a
    // null protocol.
    exec();
    SetProtocol(nullptr);
}

int TfrmPageDialog::ActiveFrameIndex() const {
    return pgctrlFrames->currentIndex();
}

TSetupPage* TfrmPageDialog::Frame(int index) const {
    return index >= 0 && index < m_frames.size() ? m_frames.at(index) : nullptr;
}

bool TfrmPageDialog::FailurePending() const {
    return m_failures->Pending();
}

void TfrmPageDialog::UpdateExtraButtons(bool idle) {
    for (QPushButton* button : m_extraButtons) button->setEnabled(idle);
}

// ---------------------------------------------------------------------------------------------
// Showing and closing

void TfrmPageDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A show sent by the window system, such as restoring a minimised window, must not restart the
    // cycle.
    if (event->spontaneous())
        return;
    // Flags left from the previous showing would otherwise let the close go through unasked or at
    // once.
    m_closeWithoutAsking = false;
    m_mayClose = false;
    m_hostTranslation->PrepareTranslationEditing(nullptr);
    PrepareShowing();
    if (!m_frames.isEmpty()) {
        pgctrlFrames->setCurrentIndex(0);
        m_barButtons.first()->setChecked(true);
    }
    // The state is forced whatever the last showing left, and the first read starts at once rather
    // than on the timer.
    m_state = TState::ReadPending;
    RunStateMachine(TEvent::Retrigger);
}

void TfrmPageDialog::closeEvent(QCloseEvent* event) {
    // The machine decides: in Reading or Unchanged it sets m_mayClose; in Modified it leaves it
    // false and asks on the timer; while writing, StartWritingFrame has cleared it, so the close
    // is refused.
    if (!m_closeWithoutAsking) {
        RunStateMachine(TEvent::CloseRequest);
        if (!m_mayClose) {
            event->ignore();
            return;
        }
    }
    // Stopping the timer keeps a pending event from running after the dialog has closed; done ends
    // exec in RunModal.
    tmrRetriggerStateMachine->stop();
    m_failures->Clear();
    for (TSetupPage* frame : m_frames) frame->LeavePage();
    event->accept();
    QDialog::done(QDialog::Rejected);
}

void TfrmPageDialog::reject() {
    close();
}

void TfrmPageDialog::CloseNow() {
    // Back in closeEvent the CloseRequest meets an ask-before-close or write-before-close state,
    // which ignores it, so the true flag stands and the close is accepted.
    m_mayClose = true;
    close();
}

// ---------------------------------------------------------------------------------------------
// The cycle

bool TfrmPageDialog::RequestPageChange(int index) {
    // An index without a frame is refused before any state changes.
    if (!Frame(index))
        return false;
    m_requestedPage = index;
    RunStateMachine(TEvent::PageChange);
    // False while edits exist: the question comes later on the timer, and ApplyPageChange moves
    // the page if the user agrees.
    return m_pageChangeAccepted;
}

void TfrmPageDialog::OnFrameButtonClicked(int index) {
    // The exclusive group has already checked the clicked button, so the active frame's button is
    // checked again until the change really happens.
    if (!RequestPageChange(index) && ActiveFrameIndex() >= 0)
        m_barButtons.at(ActiveFrameIndex())->setChecked(true);
}

void TfrmPageDialog::RetriggerStateMachine(int intervalMs, TEvent event) {
    m_retriggerEvent = event;
    // One timer: a second call before it fires replaces the event and restarts the interval.
    tmrRetriggerStateMachine->start(intervalMs);
}

// Every transition stores its new state before it calls into a frame, so that a callback arriving
// during that call finds the new state.
void TfrmPageDialog::RunStateMachine(TEvent event) {
    switch (m_state) {
        case TState::ReadPending:
            // A page change asked for before the read has started switches at once; any other
            // event starts the read.
            if (event == TEvent::PageChange)
                ApplyPageChange();
            else
                StartReadingFrame();
            break;
        case TState::Reading:
        case TState::Unchanged:
            if (event == TEvent::TransferDone) {
                EnterIdle(TState::Unchanged);
            } else if (event == TEvent::ValueChanged && m_state == TState::Unchanged) {
                // Reached only from Unchanged: values the frame fills in while reading do not
                // count as edits.
                SetButtons(true, true);
                m_state = TState::Modified;
            } else if (event == TEvent::PageChange) {
                ApplyPageChange();
            } else if (event == TEvent::CloseRequest) {
                // Nothing can be lost, so the close needs no question.
                m_mayClose = true;
            }
            break;
        case TState::Modified:
            switch (event) {
                case TEvent::Accept:
                    StartWritingFrame(TState::Writing);
                    break;
                case TEvent::Discard:
                    DiscardEdits();
                    m_state = TState::ReadPending;
                    RetriggerStateMachine(kRetriggerIntervalMs, TEvent::Retrigger);
                    break;
                case TEvent::PageChange:
                    // The bar gets false now; the question is asked on the timer so the dialog can
                    // repaint first.
                    m_pageChangeAccepted = false;
                    m_state = TState::AskSaveBeforePageChange;
                    RetriggerStateMachine(kRetriggerIntervalMs, TEvent::Retrigger);
                    break;
                case TEvent::CloseRequest:
                    m_mayClose = false;
                    m_state = TState::AskSaveBeforeClose;
                    RetriggerStateMachine(kRetriggerIntervalMs, TEvent::Retrigger);
                    break;
                default:
                    break;
            }
            break;
        case TState::Writing:
            if (event == TEvent::TransferDone) {
                m_pageChangeAccepted = true;
                m_mayClose = true;
                // AfterTransfer runs here once before the read; when that read is done, EnterIdle
                // runs it again.
                if (ReadAgainAfterWrite()) {
                    AfterTransfer();
                    m_state = TState::ReadPending;
                    RetriggerStateMachine(kRetriggerIntervalMs, TEvent::Retrigger);
                } else {
                    EnterIdle(TState::Unchanged);
                }
            }
            break;
        case TState::AskSaveBeforePageChange:
        case TState::AskSaveBeforeClose:
            // Only the timer's Retrigger asks; other events are ignored until the question has
            // been answered.
            if (event == TEvent::Retrigger)
                RunAskSave();
            break;
        case TState::WritingBeforePageChange:
            if (event == TEvent::TransferDone)
                ApplyPageChange();
            break;
        case TState::WritingBeforeClose:
            // The close is delayed by one timer interval and carried out by the CloseNow event in
            // this same state.
            if (event == TEvent::TransferDone)
                RetriggerStateMachine(kRetriggerIntervalMs, TEvent::CloseNow);
            else if (event == TEvent::CloseNow)
                CloseNow();
            break;
    }
}

void TfrmPageDialog::RunAskSave() {
    // Yes writes in the writing state that matches the question, No goes on without writing, and
    // Cancel or closing the box returns to Modified with the page change and the close still
    // refused.
    const bool close = m_state == TState::AskSaveBeforeClose;
    switch (ShowMessageDialog(HostText(QStringLiteral("Änderungen speichern?")), QMessageBox::Warning,
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
        case QMessageBox::Yes:
            StartWritingFrame(close ? TState::WritingBeforeClose : TState::WritingBeforePageChange);
            break;
        case QMessageBox::No:
            if (close)
                CloseNow();
            else
                ApplyPageChange();
            break;
        default:
            m_state = TState::Modified;
            break;
    }
}

void TfrmPageDialog::ApplyPageChange() {
    // Failures queued for the old frame are dropped, and that frame is told it is left before the
    // stack switches to m_requestedPage.
    m_failures->Clear();
    if (TSetupPage* frame = ActiveFrame())
        frame->LeavePage();
    pgctrlFrames->setCurrentIndex(m_requestedPage);
    m_barButtons.at(m_requestedPage)->setChecked(true);
    m_pageChangeAccepted = true;
    m_state = TState::ReadPending;
    RetriggerStateMachine(kRetriggerIntervalMs, TEvent::Retrigger);
}

void TfrmPageDialog::StartReadingFrame() {
    // Close too is disabled while a read runs; the read's TransferDone (through EnterIdle) or
    // ShowFailure enables it again.
    SetButtons(false, false);
    UpdateExtraButtons(false);
    BeforeReading();
    m_state = TState::Reading;
    TSetupPage* frame = ActiveFrame();
    // Without a frame the state stays Reading and no TransferDone will come.
    if (!frame)
        return;
    try {
        frame->StartReading();
    } catch (const Exception& e) {
        // ShowFailure then finds Reading and moves to Unchanged.
        m_failures->Queue(TFailure::Local(e.Message()));
    }
}

void TfrmPageDialog::StartWritingFrame(TState writing) {
    SetButtons(false, false);
    UpdateExtraButtons(false);
    // Both flags stay false until the write's TransferDone sets them or a failure puts Modified
    // back.
    m_pageChangeAccepted = false;
    m_mayClose = false;
    m_state = writing;
    TSetupPage* frame = ActiveFrame();
    if (!frame)
        return;
    try {
        frame->WriteChanges();
    } catch (const Exception& e) {
        // A value the frame did not check before sending; nothing of the write may look done.
        m_failures->Queue(TFailure::Local(HostText(QStringLiteral("ErrWriteRefused")) +
                                          QStringLiteral("\r\n") + e.Message()));
    }
}

void TfrmPageDialog::EnterIdle(TState state) {
    SetButtons(false, true);
    UpdateExtraButtons(true);
    m_state = state;
    AfterTransfer();
}

void TfrmPageDialog::SetButtons(bool acceptDiscard, bool close) {
    btnUebernehmen->setEnabled(acceptDiscard);
    btnVerwerfen->setEnabled(acceptDiscard);
    btnEnde->setEnabled(close);
}

bool TfrmPageDialog::IsWritingState() const {
    return m_state == TState::Writing || m_state == TState::WritingBeforePageChange ||
           m_state == TState::WritingBeforeClose;
}

// A failed write leaves the edits to be accepted again, also when it was the write before closing or
// before a frame change: what was not written must not look saved. A failed read leaves the frame
// without values to write.
void TfrmPageDialog::ShowFailure(const TFailure& failure) {
    const bool writing = IsWritingState();
    const bool reading = m_state == TState::Reading;
    // Close is enabled whatever the state, so the user can always leave after a failure.
    btnEnde->setEnabled(true);
    if (failure.IsLocal()) {
        ShowMessageDialog(failure.Text, QMessageBox::Warning, QMessageBox::Ok);
    } else if (failure.Code == ResultCode::TimeOut) {
        // A time-out offers Retry, which reads the frame again from ReadPending, or Cancel, which
        // closes without the save question; either way the restoring below is skipped.
        if (ShowMessageDialog(HostText(QStringLiteral("Error TimeOut")), QMessageBox::Warning,
                              QMessageBox::Retry | QMessageBox::Cancel) == QMessageBox::Retry) {
            m_state = TState::ReadPending;
            RetriggerStateMachine(kRetriggerIntervalMs, TEvent::Retrigger);
        } else {
            m_closeWithoutAsking = true;
            close();
        }
        return;
    } else {
        ShowPlainMessage(ProtocolFailureText(HostText(QStringLiteral("Fehler Nr.")), failure.Code,
                                             QStringLiteral(") ") + HostText(QStringLiteral("beim Befehl")),
                                             failure.Label));
    }
    // Example: a write fails in WritingBeforeClose; the state is Modified again, Accept and
    // Discard are on, and a new close asks the save question again.
    if (writing) {
        m_state = TState::Modified;
        m_pageChangeAccepted = false;
        m_mayClose = false;
        SetButtons(true, true);
        UpdateExtraButtons(true);
        AfterFailure(false);
    } else {
        if (reading)
            m_state = TState::Unchanged;
        // A failure outside reading and writing keeps the state; Accept and Discard are on only if
        // edits exist.
        SetButtons(m_state == TState::Modified, true);
        UpdateExtraButtons(true);
        AfterFailure(reading);
    }
}
