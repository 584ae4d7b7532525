#pragma once

#include "unitAlarmTestDialog.h"

// The tank alarm test of a TAMO-Stick: one product alarm (codes 1..4) or one water alarm (5, 6) at a
// time, sent with "PT_Z".
class TfrmAlarmTest : public TAlarmTestDialog {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FormAlarmTest.sil");
    enum TGroupIndex { ProductGroup = 0, WaterGroup = 1 };

    explicit TfrmAlarmTest(QWidget* owner = nullptr);

    // Shows the test modally for terminal `tank` with a borrowed protocol object.
    void Run(TTamoServiceProtokoll* protocol, int tank) { RunModal(protocol, tank); }

protected:
    void SendTest(TTamoServiceProtokoll& protocol, int tank, int code) override;
};
