#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <optional>

#include "TamoServiceprotoDefinitions.h"
#include "unitSetupPage.h"
#include "unitTamoServiceProtokoll.h"

// The read and write cycles of a settings page or frame: one request at a time, each sent when the
// answer to the one before has arrived. The page names the steps (an enum with Idle = 0, Restart and
// End) and says per step what to send, what to take from the answer, which refusals it takes in its
// stride and what waits outside the protocol callbacks (a message, a reset). This class keeps the
// rest the same everywhere:
// - a read or write asked for while one runs starts over as soon as nothing is outstanding;
// - the step is stored before its request is sent (a simulated unit may answer at once);
// - answers arriving while idle or after LeavePage are ignored, and the protocol object is guarded;
// - nothing a request operation raises leaves the cycle without an ending;
// - after a failed read nothing shown may be written until a read succeeds.
enum class TCycleKind : quint8 { None, Reading, Writing };

template <typename TStep>
class TCyclePage : public TSetupPage {
public:
    explicit TCyclePage(QWidget* parent = nullptr) : TSetupPage(parent) {
        m_deferred = new QTimer(this);
        m_deferred->setObjectName(QStringLiteral("tmrDeferredStep"));
        m_deferred->setSingleShot(true);
        m_deferred->setInterval(0);
        QObject::connect(m_deferred, &QTimer::timeout, this, [this] { RunDeferredStep(); });
    }
    ~TCyclePage() override { DetachHandlers(); }

    void SetProtocol(TTamoServiceProtokoll* protocol) override {
        if (protocol == m_protocol)
            return;
        // Nothing of a cycle on the old object may go on.
        m_deferred->stop();
        DetachHandlers();
        m_step = TStep::Idle;
        m_cycle = TCycleKind::None;
        m_restart = false;
        m_protocol = protocol;
        m_valuesValid = false;
        CycleStateChanged();
    }

    void StartReading() override {
        if (!m_protocol)
            return;
        AttachHandlers();
        m_cycle = TCycleKind::Reading;
        BeforeCycle();
        Start();
    }

    void WriteChanges() override {
        if (!m_protocol)
            return;
        if (!m_valuesValid) {
            // Nothing shown was read from the unit, so nothing may be written to it.
            ReportLocalFailure(NothingReadText());
            return;
        }
        AttachHandlers();
        BeforeWriting();
        m_cycle = TCycleKind::Writing;
        BeforeCycle();
        Start();
    }

    void LeavePage() override {
        m_deferred->stop();
        DetachHandlers();
        m_step = TStep::Idle;
        m_restart = false;
        if (m_cycle == TCycleKind::Reading && !IsQuietCycle())
            m_valuesValid = false;
        m_cycle = TCycleKind::None;
        CycleStateChanged();
    }

    TStep Step() const { return m_step; }
    TCycleKind Cycle() const { return m_cycle; }
    // A read has succeeded since the last failed one: the editors show what the unit holds.
    bool ValuesValid() const { return m_valuesValid; }

protected:
    // ---- What the page says per step
    virtual TStep FirstStep(TCycleKind cycle) = 0;
    // Sends the request of `step`; may raise the request operation's exceptions.
    virtual void Request(TStep step) = 0;
    // Takes the answer to `step` into the page and names the step to go on with.
    virtual TStep TakeAnswer(TStep step) = 0;
    // A refusal the page takes in its stride: the step to go on with, or nullopt for a failure.
    virtual std::optional<TStep> TakeRefusal(TStep step, int error) = 0;
    // Steps that wait for something shown outside the protocol callbacks, not for an answer.
    virtual bool IsDeferred(TStep step) const {
        Q_UNUSED(step);
        return false;
    }
    // Shows the message or runs the wait of a deferred step; the page may be gone when it returns.
    virtual void ShowDeferred(TStep step) { Q_UNUSED(step); }
    // The step after a deferred one.
    virtual TStep AfterDeferred(TStep step) {
        Q_UNUSED(step);
        return TStep::End;
    }
    // A cycle starts (also when it starts over later), ends, or fails: time to enable the editors.
    virtual void BeforeCycle() { CycleStateChanged(); }
    virtual void CycleStateChanged() {}
    // A read or write has ended without error, right before the host hears of it.
    virtual void CycleSucceeded() {}
    // Right before a write: check and pull the edited values into what the unit takes.
    virtual void BeforeWriting() {}
    virtual QString NothingReadText() const = 0;
    // A read the host neither asks for nor waits for (a display kept up to date while the page is
    // shown; it reads nothing the user edits): it ends without OnTransferDone, leaves the editors as
    // valid as they were, and its failures go to QuietCycleFailed instead of the host.
    virtual bool IsQuietCycle() const { return false; }
    virtual void QuietCycleFailed(int error) { ReportProtocolError(error); }

    TTamoServiceProtokoll* Protocol() const { return m_protocol; }
    bool Idle() const { return m_cycle == TCycleKind::None; }

private:
    void AttachHandlers() {
        // The engine keeps a copy of the handlers with each request, which may outlive the page.
        const QPointer<TCyclePage> page(this);
        m_protocol->OnRequestDone = [page](QObject*) {
            if (page)
                page->HandleRequestDone();
        };
        m_protocol->OnRequestFailed = [page](QObject*) {
            if (page)
                page->HandleRequestFailed();
        };
    }
    void DetachHandlers() {
        if (!m_protocol)
            return;
        m_protocol->OnRequestDone = nullptr;
        m_protocol->OnRequestFailed = nullptr;
    }

    template <typename Action>
    void Guarded(Action action) {
        try {
            action();
        } catch (const Exception& e) {
            FailLocally(e.Message());
        } catch (const std::exception& e) {
            FailLocally(QString::fromUtf8(e.what()));
        }
    }

    void Start() {
        if (m_step != TStep::Idle) {
            m_restart = true;
            return;
        }
        StartCycle();
    }
    void StartCycle() {
        m_restart = false;
        Send(FirstStep(m_cycle));
    }

    bool Waiting() const { return m_step == TStep::Idle || IsDeferred(m_step) || !m_protocol; }

    void HandleRequestDone() {
        Guarded([this] {
            if (Waiting())
                return;  // left meanwhile, or not an answer of this page's
            if (m_restart)
                StartCycle();
            else
                Send(TakeAnswer(m_step));
        });
    }

    void HandleRequestFailed() {
        Guarded([this] {
            if (Waiting())
                return;
            if (m_restart) {
                StartCycle();
                return;
            }
            const int error = m_protocol->LastError();
            if (const std::optional<TStep> next = TakeRefusal(m_step, error))
                Send(*next);
            else
                FailCycle(error);
        });
    }

    void Send(TStep step) {
        if (step == TStep::End) {
            EndCycle();
            return;
        }
        // Stored first: a simulated unit may answer before the request operation returns.
        m_step = step;
        if (IsDeferred(step)) {
            m_deferred->start();
            return;
        }
        try {
            Request(step);
        } catch (const EWriteBeforeAnswerException&) {
            // Another request is still outstanding; its answer starts this cycle over.
            m_step = TStep::Restart;
            m_restart = true;
        } catch (const Exception& e) {
            FailLocally(e.Message());
        }
    }

    // A message or a wait that must not run inside the protocol callback that led to it.
    void RunDeferredStep() {
        const TStep step = m_step;
        if (!IsDeferred(step))
            return;
        const QPointer<TCyclePage> page(this);
        ShowDeferred(step);
        // Left, freed or disconnected while the message or the wait was up.
        if (!page || m_step != step || !m_protocol)
            return;
        Guarded([this, step] {
            if (m_restart)
                StartCycle();
            else
                Send(AfterDeferred(step));
        });
    }

    void EndCycle() {
        const bool quiet = IsQuietCycle();
        m_step = TStep::Idle;
        m_cycle = TCycleKind::None;
        if (!quiet)
            m_valuesValid = true;
        CycleSucceeded();
        CycleStateChanged();
        if (!quiet)
            ReportTransferDone();
    }

    // After a failed read nothing shown may be written; after a failed write the edits stay.
    void StopCycle() {
        if (m_cycle == TCycleKind::Reading && !IsQuietCycle())
            m_valuesValid = false;
        m_step = TStep::Idle;
        m_cycle = TCycleKind::None;
        m_restart = false;
        CycleStateChanged();
    }
    void FailCycle(int error) {
        const bool quiet = IsQuietCycle();
        StopCycle();
        if (quiet)
            QuietCycleFailed(error);
        else
            ReportProtocolError(error);
    }
    void FailLocally(const QString& text) {
        StopCycle();
        ReportLocalFailure(text);
    }

    QTimer* m_deferred = nullptr;
    QPointer<TTamoServiceProtokoll> m_protocol;
    TCycleKind m_cycle = TCycleKind::None;
    TStep m_step = TStep::Idle;
    bool m_restart = false;
    bool m_valuesValid = false;
};
