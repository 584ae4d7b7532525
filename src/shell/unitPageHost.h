#pragma once

#include <QString>
#include <functional>

class QObject;
class QPushButton;
class QTimer;
class QWidget;

// What the main window and the settings dialogs that host pages build alike.

// Down, mouse-over and resting looks of the buttons of a page bar.
extern const QString kPageBarStyle;

// "I18N", "Accept", "Discard" and "Close" below the pages, named as every host names them; none of
// them is pressed by Enter in a page's editor.
struct TPageHostButtons {
    QPushButton* I18N = nullptr;
    QPushButton* Accept = nullptr;
    QPushButton* Discard = nullptr;
    QPushButton* Close = nullptr;
};
TPageHostButtons CreatePageHostButtons(QWidget* owner);

// The one-shot timer "tmrRetriggerStateMachine" that runs a host's state machine later.
QTimer* CreateRetriggerTimer(QObject* owner, std::function<void()> fire);
