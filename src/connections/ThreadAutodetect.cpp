/*
 * Runs the autodetect worker. The scan sets a 1-based port number and resumes the worker, which
 * opens that port, gives it SettleMs, sends "RVI" and records whether a control unit answered,
 * then sets the done flag and waits for the next port. Every opened port stays in its slot until
 * the worker ends, when all are closed together. A given-up worker reports nothing and deletes
 * itself once its thread has finished.
 */
#include "ThreadAutodetect.h"

#include <QLoggingCategory>

#include "StringTools.h"

Q_LOGGING_CATEGORY(lcAutodetect, "tamo.autodetect")

std::atomic<int> TThreadAutodetect::s_live{0};

TThreadAutodetect::TThreadAutodetect(QStringList portNames, bool logging, std::function<void()> doOnTerminate,
                                     std::function<void(const Exception&)> doOnException)
    : TThreadBasis(std::move(doOnException)),
      m_portNames(std::move(portNames)),
      m_logging(logging),
      m_doOnTerminate(std::move(doOnTerminate)) {
    // Both callbacks are checked here, so run never has to test them.
    if (!m_doOnTerminate)
        throw Exception(QStringLiteral("TThreadAutodetect: DoOnTerminate darf nicht nil sein."));
    if (!DoOnException)
        throw Exception(QStringLiteral("TThreadAutodetect: DoOnException darf nicht nil sein."));
    // One slot per port name, so Probe can store at index port-1 without growing the vector.
    m_table.resize(size_t(m_portNames.size()));
    // Counted here and uncounted in the destructor, so LiveCount drops only when deleteLater has
    // really run.
    ++s_live;
}

TThreadAutodetect::~TThreadAutodetect() {
    --s_live;
}

void TThreadAutodetect::SetPort(int port) {
    m_port = port;
    m_done = false;
}

void TThreadAutodetect::GiveUp() {
    m_givenUp = true;
    // Connected before the worker is woken, so a worker that ends at once still deletes itself.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    Terminate();
    // Terminate alone does not release WaitUntilResumed, whose loop waits only for a resume;
    // Resume lets it reach the Terminated test.
    Resume();
    // A thread that had already finished will not emit finished again, so it is deleted directly.
    if (!isRunning() && isFinished())
        deleteLater();
}

bool TThreadAutodetect::IsControlUnitAnswer(const QString& answer) {
    return answer.size() >= 4 && StringTools::StartsTextIgnoreCase(answer, QStringLiteral("RVI="));
}

void TThreadAutodetect::run() {
    m_lastResult = false;
    try {
        WaitUntilResumed();
        while (!Terminated()) {
            m_done = false;
            m_lastResult = Probe(m_port.load());
            // Probe returns false when the settle sleep was cut short; this turns that into the
            // quiet terminate exit instead of a done flag with a false result.
            CheckTerminated();
            // Set after m_lastResult, so a scan that sees Done also sees this port's result.
            m_done = true;
            WaitUntilResumed();
            if (!Terminated())
                SleepUnlessTerminated(BetweenPortsMs);
        }
    } catch (const ETerminateException&) {
    } catch (const Exception& failure) {
        if (!m_givenUp)
            HandleException(failure);
    } catch (const std::exception& failure) {
        if (!m_givenUp)
            HandleException(Exception(QString::fromLocal8Bit(failure.what())));
    }
    // Closed here on the worker thread, the only one that touches m_table.
    ClosePorts();
    if (!m_givenUp)
        PostToUserInterface(m_doOnTerminate);
}

bool TThreadAutodetect::Probe(int port) {
    // With three names, port 4 or 0 gives false; port 1 probes m_portNames[0].
    if (port < 1 || port > m_portNames.size())
        return false;
    try {
        auto module =
            std::make_unique<TComportTamoSetup>(m_portNames[port - 1], kBaudRate, QSerialPort::NoParity);
        module->SetLogging(m_logging);
        // The terminate exception thrown by this is not caught below, so it ends the worker
        // through run.
        module->OnPoll = [this] { CheckTerminated(); };
        TComportTamoSetup& comport = *module;
        // Stored before the settle sleep, so the port stays open even when the probe fails or is
        // cut short.
        m_table[size_t(port - 1)] = std::move(module);
        if (!SleepUnlessTerminated(SettleMs))
            return false;
        return IsControlUnitAnswer(comport.SendCommand(QStringLiteral("RVI\r\n"), kAnswerTimeOutS));
    } catch (const EAlreadyOpen& e) {
        qCInfo(lcAutodetect) << e.Message();
    } catch (const EBadId& e) {
        qCInfo(lcAutodetect) << e.Message();
    } catch (const ETimeoutException& e) {
        qCInfo(lcAutodetect) << e.Message();
    }
    return false;
}

void TThreadAutodetect::ClosePorts() {
    for (auto& slot : m_table) slot.reset();
}
