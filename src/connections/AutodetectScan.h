#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QTimer;
class TThreadAutodetect;

// The search for a control unit on the serial ports, without the dialog that shows it: one worker
// probes one port at a time; a watchdog bounds the time spent on a port and replaces a worker that
// hangs; the scan is over when a port answered, Cancel was pressed, the worker ended or every port
// was checked. The dialog shows CheckingPort and closes on Finished.
class TAutodetectScan : public QObject {
    Q_OBJECT
public:
    // The watchdog (`TimerThread`): longest time for one port.
    static constexpr int kWatchdogMs = 4500;
    // `TimerCloseForm`: the dialog stays this long after the worker has ended.
    static constexpr int kCloseDelayMs = 1500;
    // How often the scan looks at the worker.
    static constexpr int kPollMs = 10;

    enum TResult { ResultNone = 0, ResultEnded = 1, ResultCancelled = 2 };

    explicit TAutodetectScan(QObject* parent = nullptr);
    ~TAutodetectScan() override;

    // Starts a scan over these ports (1-based port numbers are positions in this list).
    void Start(const QStringList& portNames, bool logging);
    // The dialog's Cancel.
    void Cancel();

    bool IsRunning() const { return m_running; }
    // 1-based position of the port found, 0 when none.
    int FoundPort() const { return m_foundPort; }
    QString FoundPortName() const;
    // The worker's failure ("UComport: answer too long", a port library error); empty when none.
    QString FailureText() const { return m_failureText; }
    // 2 when cancelled, 1 when the scan ended by itself; valid after Finished.
    TResult Result() const { return m_result; }

    QTimer* TimerThread() const { return m_timerThread; }
    QTimer* TimerCloseForm() const { return m_timerCloseForm; }

    // Tests shorten the watchdog, the close delay and the worker's pauses.
    int WatchdogMs = kWatchdogMs;
    int CloseDelayMs = kCloseDelayMs;
    int WorkerSettleMs = -1;
    int WorkerBetweenPortsMs = -1;

signals:
    // Before each port: its 1-based number and name (status text and progress bar).
    void CheckingPort(int port, const QString& portName);
    // The scan is over and the dialog closes.
    void Finished();

private:
    TThreadAutodetect* NewWorker();
    void CheckPort();
    void Poll();
    void WatchdogFired();
    void EndScan();
    void Finish();
    void WorkerEnded(int run);
    void WorkerFailed(int run, const QString& message);

    QTimer* m_timerThread;
    QTimer* m_timerCloseForm;
    QTimer* m_pollTimer;
    QStringList m_portNames;
    bool m_logging = false;
    TThreadAutodetect* m_worker = nullptr;
    int m_run = 0;
    int m_port = 0;
    int m_foundPort = 0;
    bool m_running = false;
    bool m_scanDone = false;
    bool m_cancelled = false;
    bool m_workerEnded = false;
    bool m_watchdogFired = false;
    bool m_closeRequested = false;
    QString m_failureText;
    TResult m_result = ResultNone;
};
