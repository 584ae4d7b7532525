#pragma once

#include <QString>
#include <array>
#include <functional>

#include "TamoServiceDataImage.h"
#include "unitCyclePage.h"

class QLabel;
class QTableWidget;
class TWindowTranslation;

// The request an output events cycle waits for.
enum class TOutputEventsStep : quint8 {
    Idle = 0,
    Restart,
    ReadEvent,
    WriteEvent,
    // Not a request: the events the write had to leave out are reported, and the write ends with it.
    ReportLeftOut,
    End,
};

// Page 7 of the main window: the control unit's 64 output events. An event watches a source on chosen
// probe terminals for chosen triggers and switches chosen outputs of one TAMO-Output box. An event is
// edited in its dialog; Accept writes all 64.
class TfrmOutputEvents : public TCyclePage<TOutputEventsStep> {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FrameOutputEvents.sil");
    static constexpr int kEventCount = TTamoDataImage::kEventCount;

    using TStep = TOutputEventsStep;
    // Shows the event's dialog on `record`; true when OK was pressed (then `record` holds the edits).
    using TEventEditor = std::function<bool(int event, TEventConfig& record, double firmware)>;

    explicit TfrmOutputEvents(QWidget* parent = nullptr);

    void SetFirmwareVersion(double version) override;
    void StartReading() override;
    void WriteChanges() override;

    // Set to the modal dialog; tests put their own in.
    TEventEditor EditOutputEvent;

    const TEventConfig& Reference(int event) const { return m_reference.at(size_t(event)); }
    const TEventConfig& Current(int event) const { return m_current.at(size_t(event)); }
    // Opens the dialog of `event` as a click on its row does.
    void EditEvent(int event);
    bool Editable() const;

protected:
    TStep FirstStep(TCycleKind cycle) override;
    void Request(TStep step) override;
    TStep TakeAnswer(TStep step) override;
    std::optional<TStep> TakeRefusal(TStep step, int error) override;
    void CycleStateChanged() override;
    void BeforeWriting() override;
    QString NothingReadText() const override;

private:
    QString Text(const char* key) const;
    void Retranslate();
    void ShowRow(int event);
    void ShowProgress(const char* key);
    int NextWritable(int after) const;
    TStep AfterWritten();

    QTableWidget* advstrgrdEventConfig = nullptr;
    QLabel* stctxtTableStatus = nullptr;
    TWindowTranslation* m_translation = nullptr;

    double m_firmwareVersion = 1.0;
    std::array<TEventConfig, kEventCount + 1> m_reference{};
    std::array<TEventConfig, kEventCount + 1> m_current{};
    std::array<bool, kEventCount + 1> m_marked{};
    std::array<bool, kEventCount + 1> m_rowRead{};
    int m_index = 1;
    // The status line shows the count of a running cycle.
    bool m_progressShown = false;
    QList<int> m_leftOut;
};

// Shows TfrmEditOutputEventConfig on a copy of `record` and copies it back on OK.
bool RunEditOutputEventConfig(QWidget* owner, int event, TEventConfig& record, double firmware);
