#pragma once

#include <QStringList>
#include <atomic>
#include <memory>
#include <vector>

#include "UComportTamoSetup.h"
#include "UThreadBasis.h"

// The autodetect worker: probes one port at a time for a control unit, as the scan gives it the
// ports, and keeps every port it opened until it ends.
class TThreadAutodetect : public TThreadBasis {
    Q_OBJECT
public:
    // Time the port gets after opening before the version request.
    static constexpr int kSettleMs = 500;
    // Pause before the next port.
    static constexpr int kBetweenPortsMs = 300;
    static constexpr int kAnswerTimeOutS = 18;
    static constexpr qint32 kBaudRate = 9600;

    // Created waiting; runs only when first let run. Both callbacks run on the user-interface thread
    // and are required.
    TThreadAutodetect(QStringList portNames, bool logging, std::function<void()> doOnTerminate,
                      std::function<void(const Exception&)> doOnException);
    ~TThreadAutodetect() override;

    // Port to probe, 1-based in the port list; clears the done flag.
    void SetPort(int port);
    int Port() const { return m_port.load(); }
    bool Done() const { return m_done.load(); }
    bool LastResult() const { return m_lastResult.load(); }

    // Lets the worker go without waiting for it: it stops at its next look at the terminate request,
    // closes the ports it opened, reports nothing more and deletes itself.
    void GiveUp();

    // Workers not yet deleted, for tests that must see given-up workers gone.
    static int LiveCount() { return s_live.load(); }

    // Tests shorten the pauses.
    int SettleMs = kSettleMs;
    int BetweenPortsMs = kBetweenPortsMs;

    // The answer of a control unit: "RVI=" at the start, letters in any case.
    static bool IsControlUnitAnswer(const QString& answer);

protected:
    void run() override;

private:
    bool Probe(int port);
    void ClosePorts();

    const QStringList m_portNames;
    const bool m_logging;
    const std::function<void()> m_doOnTerminate;
    std::atomic<int> m_port{0};
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_lastResult{false};
    std::atomic<bool> m_givenUp{false};
    // One slot per port; touched only by the worker thread.
    std::vector<std::unique_ptr<TComportTamoSetup>> m_table;

    static std::atomic<int> s_live;
};
