#pragma once

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QtTest>
#include <optional>

#include "FormWaitTime.h"
#include "ManualTimer.h"
#include "MessageBoxAnswers.h"
#include "ScriptedControlUnit.h"
#include "ScriptedPort.h"
#include "unitTamoServiceProtokoll.h"

// "TAMO-CMD-01V04.26" for 4.26.
inline QByteArray VersionInfoFor(double firmware) {
    return "TAMO-CMD-01V" + QByteArray::number(firmware, 'f', 2).rightJustified(5, '0');
}

// What the scripted unit holds for the control unit page and its advanced settings.
inline void FillControlUnit(TScriptedControlUnit& unit, double firmware) {
    unit.VersionInfo = VersionInfoFor(firmware);
    unit.RequiredVersion = "04.07";
    unit.Set("RSN", "  123");
    unit.Set("Z0", "1");
    unit.Set("Z1", "1");
    unit.Set("RH", "  7");
    unit.Set("RCH", "  9600:8N1D");
    unit.Set("RE", "1");
    unit.Set("RRF", "0");
    unit.Set("RRT", "12");
    unit.Set("RSC", "0");
    unit.Set("RA", "12");
    unit.Set("RSP", "  2");
    unit.Set("RCS", "  4800:7E1");
    unit.Set("RPP", "  1");
}

// The request engine on an in-memory port in front of the scripted unit, with the message boxes and
// the reset wait answered by the test. A wait is logged with what had been sent when it began and
// whether anything was sent while it lasted.
struct TUnitLink {
    // Turns of the event loop the wait lets pass: enough for an answer and a request after it.
    static constexpr int kEventTurnsDuringWait = 50;

    explicit TUnitLink(double firmware) {
        FillControlUnit(unit, firmware);
        port.Responder = unit.Responder();
        engine.SetPort(&port);
        timer = InstallManualTimer(engine);
        SetWaitDialogHook([this](const QString& caption, int durationMs, const QString& message) {
            const qsizetype before = unit.Lines.size();
            for (int i = 0; i < kEventTurnsDuringWait; ++i) QCoreApplication::processEvents();
            if (duringWait)
                duringWait();
            log << QString("wait %1 %2 %3 after %4%5")
                       .arg(caption)
                       .arg(durationMs)
                       .arg(message, QString::fromLatin1(unit.Lines.value(before - 1)),
                            unit.Lines.size() == before ? QString() : QStringLiteral(", sent meanwhile"));
            return std::optional<bool>(true);
        });
    }
    ~TUnitLink() { SetWaitDialogHook({}); }
    TUnitLink(const TUnitLink&) = delete;
    TUnitLink& operator=(const TUnitLink&) = delete;

    // What was sent from `from` on.
    QList<QByteArray> LinesFrom(qsizetype from) const { return unit.Lines.mid(from); }

    TScriptedControlUnit unit;
    TScriptedPort port;
    TTamoServiceProtokoll engine;
    TManualTimer* timer = nullptr;
    // Runs while a wait is shown.
    std::function<void()> duringWait;
    // Message boxes ("box <text> after <last line sent>") and waits, in order.
    QStringList log;
    TMessageBoxAnswers boxes{log, [this](const QMessageBox& box) {
                                 return "box " + box.text() + " after " +
                                        QString::fromLatin1(unit.Lines.value(unit.Lines.size() - 1));
                             }};
};

// Types `text` into a field as the user would, replacing what it shows.
inline void TypeInto(QLineEdit* field, const QString& text) {
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
}

// Moves a list's selection to `target` with the arrow keys, as a user would.
inline void ChooseEntry(QComboBox* list, int target) {
    if (list->currentIndex() < 0)
        QTest::keyClick(list, Qt::Key_Home);
    while (list->currentIndex() < target) QTest::keyClick(list, Qt::Key_Down);
    while (list->currentIndex() > target) QTest::keyClick(list, Qt::Key_Up);
}
