#pragma once

#include <QString>

#include "unitAlarmConfigDialog.h"

class TfrmDichteAlarmKonfigFrame;
class TfrmDichteAlarmTest;

// The density configuration dialog of the probes page: the density alarms and offsets of one
// TAMO-Stick, and the density alarm test.
class TfrmDichteAlarmKonfig : public TAlarmConfigDialog {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FormDichteAlarmKonfig.sil");

    explicit TfrmDichteAlarmKonfig(QWidget* owner = nullptr);

    TfrmDichteAlarmKonfigFrame* DensityFrame() const { return frmDichteAlarmKonfig; }
    TfrmDichteAlarmTest* DensityAlarmTest() const { return m_test; }

protected:
    void BeforeReading() override;
    bool AlarmTestAvailable() const override;

private:
    TfrmDichteAlarmKonfigFrame* frmDichteAlarmKonfig = nullptr;
    TfrmDichteAlarmTest* m_test = nullptr;
};
