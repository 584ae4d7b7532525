#pragma once

#include "unitAlarmTestDialog.h"

// The density alarm test of a TAMO-Stick: product density high (10) or low (9), or sump density high
// (8) or low (7), one at a time, sent with "PT_Zx" for kind 0.
class TfrmDichteAlarmTest : public TAlarmTestDialog {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FormDichteAlarmTest.sil");
    enum TGroupIndex { ProductGroup = 0, SumpGroup = 1 };

    explicit TfrmDichteAlarmTest(QWidget* owner = nullptr);

    void Run(TTamoServiceProtokoll* protocol, int tank) { RunModal(protocol, tank); }

protected:
    void SendTest(TTamoServiceProtokoll& protocol, int tank, int code) override;
};
