#pragma once

#include <QMutex>
#include <QThread>
#include <QWaitCondition>
#include <atomic>
#include <functional>

#include "TamoServiceprotoDefinitions.h"

// Raised inside a worker that has been asked to terminate; it ends the worker's loop quietly.
class ETerminateException : public Exception {
public:
    ETerminateException() : Exception(QStringLiteral("Thread is terminiated.")) {}
};

// A worker thread that waits until it is let run, can be asked to terminate at any time, and reports
// a failure to the user-interface thread.
class TThreadBasis : public QThread {
    Q_OBJECT
public:
    explicit TThreadBasis(std::function<void(const Exception&)> doOnException, QObject* parent = nullptr);
    ~TThreadBasis() override;

    // User-interface side.
    void Resume();
    void Terminate();
    bool IsWaiting() const;
    bool Terminated() const { return m_terminated.load(); }

    // Worker side: raises ETerminateException when asked to terminate.
    void CheckTerminated() const;

protected:
    // Worker side: blocks until Resume or Terminate.
    void WaitUntilResumed();
    // Worker side: sleeps, but not past a terminate request; false when asked to terminate.
    bool SleepUnlessTerminated(int ms);
    // Worker side: hands the failure to DoOnException on the user-interface thread.
    void HandleException(const Exception& failure);
    // Runs `call` on the user-interface thread without waiting for it.
    static void PostToUserInterface(std::function<void()> call);

    const std::function<void(const Exception&)> DoOnException;

private:
    mutable QMutex m_mutex;
    QWaitCondition m_wake;
    bool m_waiting = true;  // created waiting: it runs only when first let run
    bool m_resume = false;
    std::atomic<bool> m_terminated{false};
};
