#pragma once

#include <QString>
#include <functional>

#include "FormPageDialog.h"

class QPushButton;
class TSetupPage;
class TTamoServiceProtokoll;
class TWindowTranslation;

// What the two alarm configuration dialogs of the probes page share: one frame of one probe terminal
// with Accept, Discard and Close as in the main window, a caption naming the terminal, and
// "&Test Alarms..." for the terminal's alarm test.
class TAlarmConfigDialog : public TfrmPageDialog {
    Q_OBJECT
public:
    // Runs the alarm test of a terminal modally.
    using TAlarmTestOpener = std::function<void(TTamoServiceProtokoll* protocol, int tank, int kind)>;

    // Raises "Illegal Parameter" outside 1..16.
    void SetTankNum(int tank);
    void SetProbeType(int kind);
    // The opener of the probes page: shows the dialog modally for one terminal.
    void Run(TTamoServiceProtokoll* protocol, int tank, int kind, double firmwareVersion);

    // Set to the dialog's own alarm tests; unset, the button stays disabled.
    TAlarmTestOpener OpenAlarmTest;

protected:
    // `frame` is taken over; the dialog's texts come from `tableFileName`.
    TAlarmConfigDialog(QWidget* owner, const QString& objectName, TSetupPage* frame,
                       const QString& tableFileName);

    int TankNum() const { return m_tank; }
    int ProbeType() const { return m_kind; }
    // Whether the terminal shown has an alarm test at the firmware of the unit.
    virtual bool AlarmTestAvailable() const = 0;

    void PrepareShowing() override;
    void UpdateExtraButtons(bool idle) override;

private:
    void RetranslateComposedTexts();
    void RunAlarmTest();

    TSetupPage* m_frame = nullptr;
    QPushButton* btnAlarmeTesten = nullptr;
    TWindowTranslation* m_translation = nullptr;
    int m_tank = 1;
    int m_kind = 0;
};
