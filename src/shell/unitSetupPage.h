#pragma once

#include <QWidget>
#include <functional>

#include "FirmwareVersion.h"
#include "unitTankChartErrors.h"

class TTamoServiceProtokoll;

// What the main window (and a dialog that hosts a page frame) asks of a page. Transfers are
// asynchronous: StartReading and WriteChanges return at once and end later with OnTransferDone or
// OnProtocolError. The host sets the callbacks before it calls anything.
class TSetupPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Borrowed, never owned; null when no connection is open.
    virtual void SetProtocol(TTamoServiceProtokoll* protocol) = 0;
    virtual void SetFirmwareVersion(double version) = 0;
    virtual void StartReading() = 0;
    // Stops timers and polling: another page is shown or the window closes.
    virtual void LeavePage() = 0;

    // Only pages that edit values write; may throw ENoZeroInTankTable or ETankChartErrors at once.
    virtual void WriteChanges() {}
    // For the pages that show one probe terminal or one box; the others ignore them.
    virtual void SetTankNumber(int tank) { Q_UNUSED(tank); }
    virtual void SetTerminalKind(int kind) { Q_UNUSED(kind); }
    virtual void SetBoxNumber(int box) { Q_UNUSED(box); }
    virtual void SetInternalUse(bool on) { Q_UNUSED(on); }

    std::function<void()> OnTransferDone;
    std::function<void()> OnValueChanged;
    // The host reads the code and the request's label from the protocol object; `code` is for hosts
    // that have none (dialogs under test).
    std::function<void(int code)> OnProtocolError;
    // Asks the host to switch to another box; true when the page may show it now.
    std::function<bool(int box)> OnBoxChange;

protected:
    void ReportTransferDone() {
        if (OnTransferDone)
            OnTransferDone();
    }
    void ReportValueChanged() {
        if (OnValueChanged)
            OnValueChanged();
    }
    void ReportProtocolError(int code) {
        if (OnProtocolError)
            OnProtocolError(code);
    }
    // Without a host every change is accepted.
    bool AskBoxChange(int box) { return !OnBoxChange || OnBoxChange(box); }
};

// The tank-number selector as the main window sees it: the probe terminal 1..16 and the terminal kind
// the pages above which it stands work on. It never switches by itself but asks OnTankChange.
class TTankSelector : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Neither setter asks the owner.
    virtual void SetTankNumber(int tank) = 0;
    virtual void SetTerminalKind(int kind) = 0;
    virtual void SetFirmwareVersion(double version) = 0;
    virtual int TankNumber() const = 0;
    virtual int TerminalKind() const = 0;

    // Unset: every change counts as accepted.
    std::function<bool(int tank, int kind)> OnTankChange;
};
