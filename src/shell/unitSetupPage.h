#pragma once

#include <QWidget>
#include <functional>

#include "TamoDomain.h"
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
    // A page checks its edited values before it sends anything, and reports what it refuses with
    // ReportLocalFailure instead of throwing.
    virtual void WriteChanges() {}
    // The host has shown the failure this page reported and the window stays open. A page whose
    // reading never ends by itself (polling) goes on now; the others wait to be read again.
    virtual void ResumeAfterFailure() {}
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
    // A failure that never reached the wire (a refused value, a refused file), with the text to show.
    std::function<void(const QString& text)> OnLocalFailure;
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
    void ReportLocalFailure(const QString& text) {
        if (OnLocalFailure)
            OnLocalFailure(text);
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
