#pragma once

#include <QString>
#include <functional>

#include "Links.h"

class QWidget;

// The message box of the link frames and their dialogs: modal, OK only, with the application title as
// caption. The hook lets the program route it to its shared message routine and lets tests answer it
// without a modal box.
namespace ConnectionMessage {

using THook = std::function<void(QWidget* parent, const QString& text, TMessageIcon icon)>;

// Returns when the user has closed the message.
void Show(QWidget* parent, const QString& text, TMessageIcon icon);
// A plain message: no icon.
inline void ShowPlain(QWidget* parent, const QString& text) {
    Show(parent, text, TMessageIcon::None);
}

// Replaces the routine; an empty hook brings the built-in message box back. Returns the one before.
THook SetHook(THook hook);

}  // namespace ConnectionMessage
