#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "ControlUnitFixture.h"
#include "FormPageDialog.h"
#include "ProbeFixture.h"
#include "WidgetTesting.h"
#include "unitTranslationTable.h"

// The alarm dialogs of terminal 1 in front of the scripted unit.

// What the scripted unit holds for the alarms of terminal 1, as it answers them: water thresholds in
// m³ (code 5), product thresholds in mm.
inline void FillAlarms(TScriptedControlUnit& unit) {
    unit.Set("RT 1A0", "       5");
    unit.Set("RT 1A1", "    1500");
    unit.Set("RT 1A2", "    1400");
    unit.Set("RT 1A3", "     300");
    unit.Set("RT 1A4", "     200");
    unit.Set("RT 1A5", "    1234");
    unit.Set("RT 1A6", "    1000");
    unit.Set("RT 1Ab3", "   250");
    unit.Set("RT 1Ab2", "    50");
    for (const char letter : {'c', 'd'}) {
        unit.Set(QByteArray("RT 1A") + letter + "4", "   800");
        unit.Set(QByteArray("RT 1A") + letter + "3", "   600");
    }
    unit.Set("RT 1Ap4", "+    25000");
    unit.Set("RT 1Ap3", "+    10000");
    unit.Set("RT 1Ap2", "+     1400");
    unit.Set("RT 1Ap1", "-    10000");
    unit.Set("RT 1T6", " 900");
    unit.Set("RT 1T7", " 700");
    unit.Set("RT 1T2", "1100");
    unit.Set("RT 1T3", "1000");
    unit.Set("RT 1J2", "+ 2.5");
    unit.Set("RT 1J1", "- 1.5");
}

// A dialog of TfrmPageDialog's kind (alarm or density configuration) on the scripted unit; the alarm
// test it would open is logged instead.
template <typename TDialog>
struct TAlarmDialogFixture : TUnitLink {
    using TState = TfrmPageDialog::TState;

    TAlarmDialogFixture(double firmware, int kind) : TUnitLink(firmware) {
        FillAlarms(unit);
        versionRead = ReadUnitVersion(*this);
        dialog.SetProtocol(&engine);
        dialog.SetFirmwareVersion(firmware);
        dialog.SetTankNum(1);
        dialog.SetProbeType(kind);
        QObject::connect(&dialog, &QDialog::finished, [this] { log << "closed"; });
    }
    ~TAlarmDialogFixture() { dialog.SetProtocol(nullptr); }

    bool Reading() const {
        return dialog.State() == TState::ReadPending || dialog.State() == TState::Reading;
    }
    // Shows the dialog and waits until its first read has ended.
    bool Show() {
        if (!versionRead)
            return false;
        dialog.show();
        dialog.activateWindow();
        if (!QTest::qWaitForWindowActive(&dialog))
            return false;
        return QTest::qWaitFor([this] { return !Reading() && !dialog.FailurePending(); });
    }
    bool Accept() {
        Button("btnUebernehmen")->click();
        return QTest::qWaitFor(
            [this] { return dialog.State() != TState::Writing && !dialog.FailurePending(); });
    }
    QPushButton* Button(const char* name) const {
        return Control<QPushButton>(const_cast<TDialog*>(&dialog), name);
    }
    template <typename T = QLineEdit>
    T* Find(const char* name) const {
        return Control<T>(const_cast<TDialog*>(&dialog), name);
    }
    QString TextOf(const char* name) const { return Find(name)->text(); }
    // Types into a field and leaves it, as the user does with Tab.
    void Type(const char* name, const QString& text) {
        QLineEdit* field = Find(name);
        field->setFocus();
        TypeInto(field, text);
        QTest::keyClick(field, Qt::Key_Tab);
    }
    Lines WritesFrom(qsizetype from) const {
        Lines writes;
        for (const QByteArray& line : LinesFrom(from)) {
            if (TScriptedControlUnit::IsWrite(line))
                writes << line;
        }
        return writes;
    }

    bool versionRead = false;
    TDialog dialog;
};

inline QString ProtocolError(int code, const QString& command) {
    return QString("box Error no. %1 (%2) at command %3")
        .arg(code)
        .arg(TTamoServiceProtokoll::GetProtocolErrorText(code), command);
}
