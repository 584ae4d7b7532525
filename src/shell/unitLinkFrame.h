#pragma once

#include <functional>

class QWidget;
class TTamoServiceProtokoll;

// What the start-up window needs of a link frame (serial, network, modem, simulation): a widget for
// its tab, the stored settings loaded when the tab comes up, and a connect that ends in OnConnected.
//
// The start-up window places Widget() on the tab and takes ownership of it; the frame object itself
// must live exactly as long as that widget (be the widget, or a child of it).
class TLinkFrame {
public:
    // Called with the protocol object once the control unit has answered; returns when the connection
    // is over. The frame owns the protocol object throughout and frees it afterwards.
    using TConnectedHandler = std::function<void(TTamoServiceProtokoll* protocol)>;

    virtual ~TLinkFrame() = default;

    virtual QWidget* Widget() = 0;
    virtual void LoadSettings() = 0;
    // Starts an attempt. Raises Exception when nothing was started (the frame has told the user why,
    // or the message is the silent cancel); a failure later on escapes from the frame's own events.
    virtual void Connect() = 0;
    virtual void SetOnConnected(TConnectedHandler handler) = 0;

protected:
    TLinkFrame() = default;
    TLinkFrame(const TLinkFrame&) = default;
    TLinkFrame& operator=(const TLinkFrame&) = default;
};

// The site book beside the link tabs: it fills a link frame's fields and shows that frame's tab.
class TSitePanel {
public:
    // Shows the tab (serial 0, network 1, modem 2); nothing happens while a connection is made or used.
    using TShowTab = std::function<void(int tab)>;

    virtual ~TSitePanel() = default;

    virtual QWidget* Widget() = 0;
    virtual void SetShowTab(TShowTab showTab) = 0;
    // The tab shown now: a site is saved from its frame's fields.
    virtual void ActiveTabChanged(int tab) = 0;

protected:
    TSitePanel() = default;
    TSitePanel(const TSitePanel&) = default;
    TSitePanel& operator=(const TSitePanel&) = default;
};
