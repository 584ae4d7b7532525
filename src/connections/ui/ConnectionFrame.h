#pragma once

#include <QComboBox>
#include <QList>
#include <QWidget>
#include <functional>

#include "ConnectController.h"
#include "ConnectionTexts.h"
#include "SerialPortList.h"
#include "unitLinkFrame.h"

class QTimer;
class TTamoServiceProtokoll;
class TWindowTranslation;

// A choice list that is filled afresh each time the user opens it, so that ports plugged in or freed
// meanwhile show up. Long port names (stable adapter names) do not widen the window: the list opens
// as wide as its longest entry instead.
class TPortComboBox : public QComboBox {
    Q_OBJECT
public:
    // Characters of a port name the closed list has room for.
    static constexpr int kShownCharacters = 24;

    explicit TPortComboBox(QWidget* parent = nullptr);
    // The user may also type a port that is not listed, such as a device path.
    void SetTypingAllowed(bool allowed);
    void showPopup() override;

signals:
    // The list is about to open: time to fill it afresh.
    void DropDown();
};

// The messages of the link frames and their dialogs, through the program's one message routine.
void ShowConnectionMessage(const QString& text, TMessageIcon icon);

// What the serial, network and modem frames share: the connect controller with its proceed timer, the
// frame's translation table as the links' text lookup, the message routine, and the two callbacks
// the start-up window sets.
class TConnectionFrame : public QWidget, public TLinkFrame {
    Q_OBJECT
public:
    ~TConnectionFrame() override;

    // LoadSettings fills the choice list and loads the stored settings into the controls; called when
    // the frame's tab becomes active. Connect starts a connection and returns at once; it throws
    // Exception when nothing was started and the user has been told already (or the attempt ended with
    // the silent cancel).

    // The start-up window's view of the frame.
    QWidget* Widget() override { return this; }
    void SetOnConnected(TConnectedHandler handler) override;

    // The link the frame would connect over with its fields as they are, and a site's link shown in
    // the fields (the frame's tab is already shown, so its lists are filled).
    virtual TLinkSettings CurrentLinkSettings() const = 0;
    virtual void ShowLinkSettings(const TLinkSettings& link) = 0;

    bool IsIdle() const;
    TConnectController::TState State() const;
    TConnectController& Controller() { return *m_controller; }
    QTimer* tmrProceed() const;

    TWindowTranslation& Translation() { return *m_translation; }
    // The frame's text of a key in the active language.
    QString Text(const QString& key) const;
    TTextLookup Texts() const;

    // Runs the whole connection with the protocol object, which the frame keeps owning; returns when
    // the main window has closed.
    std::function<void(TConnectionFrame* frame, TTamoServiceProtokoll* protocol)> OnConnected;
    // A connect attempt that had started ended without a connection: the silent cancel "#~ cancelled ~#"
    // or a failure to show. The start-up window points this at its exception hook; without it the
    // failure is shown here.
    std::function<void(const Exception& failure)> OnConnectFailed;

protected:
    explicit TConnectionFrame(QWidget* parent);

    // Call once the controls exist: binds the frame to its table and applies the texts.
    void InitTranslation(const QString& tableFileName);
    // Texts the frame composes itself, again after a language change.
    virtual void LanguageChanged() {}
    // The link has been torn down.
    virtual void ConnectionIdle() {}

    // The list as LoadSettings fills it: entry texts shown, port names as item data.
    static void FillChoices(QComboBox* list, const QList<TPortEntry>& entries, qsizetype selected);
    // The list filled afresh when it is opened: the selected entry stays selected when it is still
    // there, otherwise the selected position is kept; a text the user typed stays as typed.
    static void RefillChoices(QComboBox* list, const QList<TPortEntry>& entries);
    // The entry whose text the list shows; empty when it shows a text of no entry (typed).
    static TPortEntry CurrentEntry(const QComboBox* list);
    // The list shows a text the user typed, not one of its entries.
    static bool ShowsTypedText(const QComboBox* list);
    // "(Please select)" follows the interface language.
    void RetranslatePleaseSelect(QComboBox* list) const;

private:
    void ReportFailure(const Exception& failure);

    TConnectController* m_controller;
    TWindowTranslation* m_translation = nullptr;
};
