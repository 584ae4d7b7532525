#pragma once

#include "unitTermCharProtokoll.h"

// An answer timer that only fires when the test says so; it keeps a record of every interval started.
class TManualTimer : public TAnswerTimer {
public:
    void Start(int intervalMs) override {
        m_interval = intervalMs;
        m_active = true;
        Started.push_back(intervalMs);
    }
    void Stop() override { m_active = false; }
    bool IsActive() const override { return m_active; }
    int Interval() const override { return m_interval; }

    // Lets the running interval run out.
    bool Fire() {
        if (!m_active)
            return false;
        m_active = false;
        if (OnTick)
            OnTick();
        return true;
    }

    std::vector<int> Started;

private:
    int m_interval = 0;
    bool m_active = false;
};

// Installs a manual timer in a transport and hands back a pointer to it.
inline TManualTimer* InstallManualTimer(TTermCharProtokoll& transport) {
    auto timer = std::make_unique<TManualTimer>();
    TManualTimer* raw = timer.get();
    transport.ReplaceTimerForTest(std::move(timer));
    return raw;
}
