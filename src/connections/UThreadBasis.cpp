/*
 * Coordinates a worker thread with the user-interface thread through one mutex and wait condition:
 * Resume sets a one-shot resume flag, Terminate sets a lasting terminate flag, and both wake any
 * waiter. Failures and other calls are queued to the application object's event loop.
 */
#include "UThreadBasis.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

TThreadBasis::TThreadBasis(std::function<void(const Exception&)> doOnException, QObject* parent)
    : QThread(parent), DoOnException(std::move(doOnException)) {}

TThreadBasis::~TThreadBasis() = default;

void TThreadBasis::Resume() {
    QMutexLocker lock(&m_mutex);
    // Kept until consumed in WaitUntilResumed, so a Resume given before the worker waits is not
    // lost, and each Resume releases one wait.
    m_resume = true;
    m_waiting = false;
    m_wake.wakeAll();
}

void TThreadBasis::Terminate() {
    QMutexLocker lock(&m_mutex);
    m_terminated = true;
    m_wake.wakeAll();
}

bool TThreadBasis::IsWaiting() const {
    QMutexLocker lock(&m_mutex);
    return m_waiting;
}

void TThreadBasis::CheckTerminated() const {
    if (m_terminated.load())
        throw ETerminateException();
}

void TThreadBasis::WaitUntilResumed() {
    QMutexLocker lock(&m_mutex);
    m_waiting = true;
    while (!m_resume) m_wake.wait(&m_mutex);
    m_resume = false;
    m_waiting = false;
}

bool TThreadBasis::SleepUnlessTerminated(int ms) {
    QDeadlineTimer deadline(ms);
    QMutexLocker lock(&m_mutex);
    while (!m_terminated.load() && !deadline.hasExpired()) m_wake.wait(&m_mutex, deadline);
    return !m_terminated.load();
}

void TThreadBasis::HandleException(const Exception& failure) {
    if (!DoOnException)
        return;
    // The handler and failure are copied into the call, so they outlive this worker frame.
    PostToUserInterface([handler = DoOnException, failure] { handler(failure); });
}

void TThreadBasis::PostToUserInterface(std::function<void()> call) {
    // Without an application object the call is dropped.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
}
