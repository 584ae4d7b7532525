#include "SimPresets.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <cmath>
#include <memory>
#include <numbers>

#include "unitTamoServiceSimDevice.h"

namespace {
using TSim = TTamoServiceSimDevice;
using TStep = std::function<void(TSim&)>;

constexpr int kDemoTanks = 3;
constexpr int kInterstitialTerminal = 4;
constexpr int kInterstitialProbe = 1;
constexpr int kInputBoxType = 0;
constexpr int kOutputBoxType = 1;
constexpr double kLitresPerCubicMm = 1e-6;

struct TDemoTank {
    const char* Product;
    int ProductCode;
    int ProbeSerialNo;  // the serial numbers a probe search of this unit finds
    bool Horizontal;    // horizontal cylinder, else vertical
    double DiameterMm;
    double LengthMm;  // length of a horizontal tank, height of a vertical one
    int Rows;
};
const TDemoTank kDemoTankSpecs[kDemoTanks] = {
    {"Diesel", 1, 5000, true, 2500.0, 6000.0, 20},
    {"Super 95", 2, 5001, true, 2000.0, 5000.0, 15},
    {"Heating oil", 3, 5002, false, 1600.0, 2000.0, 12},
};
// Alarm limits in mm: unit flags, product very high, high, low, very low, water very high, high.
constexpr int kAlarmLimits[TTamoDataImage::kTankAlarmCount] = {0, 2300, 2200, 300, 200, 150, 100};

// Litres in a cylinder filled to `level`.
double Volume(const TDemoTank& tank, double level) {
    const double r = tank.DiameterMm / 2.0;
    if (!tank.Horizontal)
        return std::numbers::pi * r * r * level * kLitresPerCubicMm;
    const double h = std::clamp(level, 0.0, tank.DiameterMm);
    const double segment = r * r * std::acos((r - h) / r) - (r - h) * std::sqrt(2.0 * r * h - h * h);
    return segment * tank.LengthMm * kLitresPerCubicMm;
}

QList<TStep> DemoSteps() {
    QList<TStep> steps;
    steps << [](TSim& s) { s.WriteSerialNo(QStringLiteral("10234")); };
    steps << [](TSim& s) { s.WriteHostCode(12); };
    steps << [](TSim& s) { s.WriteHostPortParams({9600, 8, 'N', 1, 'C'}); };
    for (int tank = 1; tank <= kDemoTanks; ++tank) {
        const TDemoTank& demo = kDemoTankSpecs[tank - 1];
        steps << [tank, demo](TSim& s) { s.WriteProductName(tank, QString::fromLatin1(demo.Product)); };
        steps << [tank, demo](TSim& s) { s.WriteProductCode(tank, demo.ProductCode); };
        steps << [tank, demo](TSim& s) { s.WriteProbeSerialNo(tank, demo.ProbeSerialNo); };
        for (int index = 0; index < TTamoDataImage::kTankAlarmCount; ++index)
            steps << [tank, index](TSim& s) { s.WriteTankAlarmLimit(tank, index, kAlarmLimits[index]); };
        const QList<SimPresets::TTableRow> table = SimPresets::DemoTable(tank);
        steps << [tank, size = int(table.size())](TSim& s) { s.WriteTankTableSize(tank, size); };
        for (int row = 1; row <= table.size(); ++row) {
            const SimPresets::TTableRow values = table[row - 1];
            steps << [tank, row, values](TSim& s) { s.WriteTankTableLevel(tank, row, values.Level); };
            steps << [tank, row, values](TSim& s) { s.WriteTankTableVolume(tank, row, values.Volume); };
        }
    }
    steps << [](TSim& s) { s.WriteSensorSerialNo(kInterstitialTerminal, kInterstitialProbe, 22003); };
    steps << [](TSim& s) { s.WriteIOBoxSerialNo(1, kInputBoxType, 1200001); };
    // Input 1 watches the leak detection of tank 1 for all four of its triggers, active when closed.
    steps << [](TSim& s) { s.WriteInputConfig(1, 1, {5, 1, 15, 0}); };
    steps << [](TSim& s) { s.WriteIOBoxSerialNo(1, kOutputBoxType, 1300001); };
    steps << [](TSim& s) { s.WriteOutputBoxTimeout(1, 60); };
    // Event 1 switches output 1 of output box 1 when tank 1, 2 or 3 is high or very high.
    steps << [](TSim& s) { s.WriteEventActive(1, 1); };
    steps << [](TSim& s) { s.WriteEventConfig(1, {1, 1, 0x7, 64 | 128, 1, 1}); };
    return steps;
}

// Runs the steps one after the other, each once the unit has answered the one before.
class TPresetRun : public QObject {
public:
    TPresetRun(TSim& unit, QList<TStep> steps, std::function<void()> finished)
        : QObject(&unit),
          m_unit(unit),
          m_steps(std::move(steps)),
          m_finished(std::move(finished)),
          m_reactionMs(unit.AnswerTimer().interval()) {
        m_unit.AnswerTimer().setInterval(0);
        m_unit.OnRequestDone = [this](QObject*) { Continue(); };
        m_unit.OnRequestFailed = [this](QObject*) { Continue(); };
    }

    void Next() {
        while (m_next < m_steps.size()) {
            const TStep& step = m_steps[m_next++];
            try {
                step(m_unit);
                return;  // the outcome continues the run
            } catch (const Exception&) {
                continue;  // a step the unit refuses outright is left out
            }
        }
        m_unit.AnswerTimer().setInterval(m_reactionMs);
        m_unit.OnRequestDone = nullptr;
        m_unit.OnRequestFailed = nullptr;
        const std::function<void()> finished = std::move(m_finished);
        deleteLater();
        if (finished)
            finished();
    }

private:
    // Refusals arrive before the request operation returns; continuing on the next turn of the event
    // loop keeps a run of them from nesting.
    void Continue() { QMetaObject::invokeMethod(this, &TPresetRun::Next, Qt::QueuedConnection); }

    TSim& m_unit;
    QList<TStep> m_steps;
    qsizetype m_next = 0;
    std::function<void()> m_finished;
    int m_reactionMs;
};
}  // namespace

namespace SimPresets {

QStringList Names() {
    return {kDemo};
}

bool IsKnown(const QString& name) {
    return Names().contains(name);
}

QList<TTableRow> DemoTable(int tank) {
    if (tank < 1 || tank > kDemoTanks)
        return {};
    const TDemoTank& demo = kDemoTankSpecs[tank - 1];
    const double height = demo.Horizontal ? demo.DiameterMm : demo.LengthMm;
    QList<TTableRow> rows;
    for (int i = 0; i < demo.Rows; ++i) {
        const double level = height * i / (demo.Rows - 1);
        rows << TTableRow{int(std::lround(level)), int(std::lround(Volume(demo, level)))};
    }
    return rows;
}

void Apply(TTamoServiceSimDevice& unit, const QString& name, std::function<void()> finished) {
    if (name != kDemo) {
        if (finished)
            finished();
        return;
    }
    auto* run = new TPresetRun(unit, DemoSteps(), std::move(finished));
    run->Next();
}

}  // namespace SimPresets
