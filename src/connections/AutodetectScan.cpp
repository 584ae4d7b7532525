/*
 * Runs autodetection port by port through timers in this object's thread, while a
 * TThreadAutodetect worker probes each port. Start bumps the run number, creates a worker and
 * calls CheckPort, which hands the worker the next 1-based port and starts polling. Poll resumes a
 * waiting worker and arms the watchdog, and it moves on once the port is done, the watchdog has
 * fired or the worker has ended. EndScan stops the worker, and Finish emits Finished only once,
 * after the scan is done and either Cancel or the close timer has been reached.
 */
#include "AutodetectScan.h"

#include <QTimer>

#include "ThreadAutodetect.h"

TAutodetectScan::TAutodetectScan(QObject* parent)
    : QObject(parent),
      m_timerThread(new QTimer(this)),
      m_timerCloseForm(new QTimer(this)),
      m_pollTimer(new QTimer(this)) {
    m_timerThread->setObjectName(QStringLiteral("TimerThread"));
    m_timerThread->setSingleShot(true);
    m_timerCloseForm->setObjectName(QStringLiteral("TimerCloseForm"));
    m_timerCloseForm->setSingleShot(true);
    m_pollTimer->setInterval(kPollMs);
    connect(m_timerThread, &QTimer::timeout, this, &TAutodetectScan::WatchdogFired);
    connect(m_timerCloseForm, &QTimer::timeout, this, [this] {
        m_closeRequested = true;
        if (m_scanDone)
            Finish();
    });
    connect(m_pollTimer, &QTimer::timeout, this, &TAutodetectScan::Poll);
}

TAutodetectScan::~TAutodetectScan() {
    // The running worker is given up rather than waited for.
    if (m_worker)
        m_worker->GiveUp();
    m_worker = nullptr;
}

QString TAutodetectScan::FoundPortName() const {
    // m_foundPort is 1-based, and 0 means no port was found, hence the range test.
    return m_foundPort >= 1 && m_foundPort <= m_portNames.size() ? m_portNames[m_foundPort - 1] : QString();
}

TThreadAutodetect* TAutodetectScan::NewWorker() {
    const int run = m_run;
    // The QPointer becomes null if the scan is destroyed, and each callback carries the run
    // number, so callbacks from a destroyed scan or an earlier Start do nothing.
    QPointer<TAutodetectScan> self(this);
    auto* worker = new TThreadAutodetect(
        m_portNames, m_logging,
        [self, run] {
            if (self)
                self->WorkerEnded(run);
        },
        [self, run](const Exception& failure) {
            if (self)
                self->WorkerFailed(run, failure.Message());
        });
    // A negative override leaves the worker's own default in place.
    if (WorkerSettleMs >= 0)
        worker->SettleMs = WorkerSettleMs;
    if (WorkerBetweenPortsMs >= 0)
        worker->BetweenPortsMs = WorkerBetweenPortsMs;
    worker->start();
    return worker;
}

void TAutodetectScan::Start(const QStringList& portNames, bool logging) {
    // A second Start while running is ignored. Every field is reset below because Finish leaves
    // them as they were.
    if (m_running)
        return;
    ++m_run;
    m_portNames = portNames;
    m_logging = logging;
    m_failureText.clear();
    m_foundPort = 0;
    m_port = 0;
    m_cancelled = false;
    m_workerEnded = false;
    m_scanDone = false;
    m_closeRequested = false;
    m_result = ResultNone;
    m_running = true;
    m_worker = NewWorker();
    CheckPort();
}

void TAutodetectScan::CheckPort() {
    ++m_port;
    // Example: with ports "COM1" and "COM2", the third call finds m_port at 3, above 2, and ends
    // the scan with nothing found.
    if (m_port > m_portNames.size()) {
        EndScan();
        return;
    }
    m_watchdogFired = false;
    emit CheckingPort(m_port, m_portNames[m_port - 1]);
    m_worker->SetPort(m_port);
    m_pollTimer->start();
    // Polling at once resumes a worker that is already waiting without waiting for the first tick.
    Poll();
}

void TAutodetectScan::Poll() {
    if (!m_running || m_scanDone)
        return;
    // A worker that has ended (cancelled or failed) will never finish the port; no need to wait for
    // the watchdog then.
    if (m_watchdogFired || m_worker->Done() || m_workerEnded) {
        m_pollTimer->stop();
        m_timerThread->stop();
        // A port counts as found only if this worker finished it and reported success; after a
        // watchdog, the port is abandoned as not found.
        if (!m_watchdogFired && m_worker->Done() && m_worker->LastResult())
            m_foundPort = m_port;
        // A cancel or an ended worker stops the scan after the current port instead of moving on.
        if (m_foundPort != 0 || m_cancelled || m_workerEnded)
            EndScan();
        else
            CheckPort();
        return;
    }
    if (m_worker->IsWaiting()) {
        m_worker->Resume();
        m_timerThread->start(WatchdogMs);
    }
}

void TAutodetectScan::WatchdogFired() {
    m_timerThread->stop();
    // The worker hangs on a silent port: leave it behind, it cleans up after itself.
    m_worker->GiveUp();
    // A fresh worker takes over for the remaining ports, and the flag makes the next Poll treat
    // this port as failed.
    m_worker = NewWorker();
    m_watchdogFired = true;
}

void TAutodetectScan::EndScan() {
    m_pollTimer->stop();
    m_timerThread->stop();
    m_scanDone = true;
    // Let the worker leave its loop, close its ports and end.
    m_worker->Terminate();
    m_worker->Resume();
    // Otherwise Finish waits until WorkerEnded starts the close timer and that timer fires.
    if (m_cancelled || m_closeRequested)
        Finish();
}

void TAutodetectScan::Finish() {
    // Cancel, the close timer and EndScan can each reach here, and this guard keeps Finished from
    // being emitted twice.
    if (!m_running)
        return;
    m_running = false;
    m_timerCloseForm->stop();
    m_pollTimer->stop();
    m_timerThread->stop();
    m_result = m_cancelled ? ResultCancelled : ResultEnded;
    if (m_worker)
        m_worker->GiveUp();
    m_worker = nullptr;
    emit Finished();
}

void TAutodetectScan::Cancel() {
    if (!m_running)
        return;
    if (m_worker)
        m_worker->Terminate();
    m_cancelled = true;
    // Before the scan is done, Poll ends it after the current port, and EndScan then calls Finish
    // because m_cancelled is set.
    if (m_scanDone)
        Finish();
}

void TAutodetectScan::WorkerEnded(int run) {
    if (run != m_run || !m_running)
        return;
    m_workerEnded = true;
    m_timerCloseForm->start(CloseDelayMs);
}

void TAutodetectScan::WorkerFailed(int run, const QString& message) {
    if (run != m_run || !m_running)
        return;
    // The message is only stored; this call neither stops the scan nor marks the worker as ended.
    m_failureText = message;
}
