#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>
#include <optional>

// The message boxes of every window of the program. Each box carries the application title as its
// caption and shows its text as plain Unicode text (CR LF and LF both break the line).

// The application title, also the caption of every message box.
inline const QString kApplicationTitle = QStringLiteral("TAMO-Setup");

// Kinds: Warning, Critical (error), Information, Question (confirmation), NoIcon.
// Shows `text` with the icon of `kind` and one of the button sets OK; Yes+No; Yes+No+Cancel;
// OK+Cancel; Retry+Cancel; Abort+Retry+Ignore. Any other set shows OK only. Returns the button
// pressed; closing the box counts as Cancel where Cancel is offered.
QMessageBox::StandardButton ShowMessageDialog(const QString& text, QMessageBox::Icon kind,
                                              QMessageBox::StandardButtons buttons);

// OK only, no icon.
void ShowPlainMessage(const QString& text);

// A box that the user must answer before anything else on the desktop gets the input: shown above
// every window and blocking the whole program.
enum class TRawMessageFlag { None = 0x0, SystemModal = 0x1 };
Q_DECLARE_FLAGS(TRawMessageFlags, TRawMessageFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TRawMessageFlags)

// OK only, no icon; `flags` choose how the box stands among the windows.
void ShowRawMessage(const QString& text, TRawMessageFlags flags);

// For tests: called with each prepared box instead of showing it. The hook may look at the box
// (caption, text, icon, buttons) and returns the button to take as pressed; nullopt shows the box as
// usual. An empty hook removes it. Returns the hook that was installed before.
using TMessageBoxHook = std::function<std::optional<QMessageBox::StandardButton>(QMessageBox& box)>;
TMessageBoxHook SetMessageBoxHook(TMessageBoxHook hook);
