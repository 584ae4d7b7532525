#pragma once

#include <QString>
#include <functional>

#include "FormPageDialog.h"

class QPushButton;
class TTamoServiceProtokoll;
class TWindowTranslation;
class TfrmDichteAlarmKonfigFrame;
class TfrmDichteAlarmTest;

// The density configuration dialog of the probes page: the density alarms and offsets of one
// TAMO-Stick with Accept, Discard and Close as in the main window, and "&Test Alarms..." for the
// density alarm test.
class TfrmDichteAlarmKonfig : public TfrmPageDialog {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FormDichteAlarmKonfig.sil");

    using TAlarmTestOpener = std::function<void(TTamoServiceProtokoll* protocol, int tank)>;

    explicit TfrmDichteAlarmKonfig(QWidget* owner = nullptr);

    // Raises "Illegal Parameter" outside 1..16.
    void SetTankNum(int tank);
    void SetProbeType(int kind);
    // The opener of the probes page: shows the dialog modally for one terminal.
    void Run(TTamoServiceProtokoll* protocol, int tank, int kind, double firmwareVersion);

    TfrmDichteAlarmKonfigFrame* DensityFrame() const { return frmDichteAlarmKonfig; }
    TfrmDichteAlarmTest* DensityAlarmTest() const { return m_test; }

    // Set to the dialog's own density alarm test; unset, the button stays disabled.
    TAlarmTestOpener OpenAlarmTest;

protected:
    void PrepareShowing() override;
    void BeforeReading() override;
    void UpdateExtraButtons(bool idle) override;

private:
    void RetranslateComposedTexts();
    void RunAlarmTest();

    TfrmDichteAlarmKonfigFrame* frmDichteAlarmKonfig = nullptr;
    QPushButton* btnAlarmeTesten = nullptr;
    TfrmDichteAlarmTest* m_test = nullptr;
    TWindowTranslation* m_translation = nullptr;
    int m_tank = 1;
    int m_kind = 0;
};
