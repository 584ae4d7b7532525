#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

// The file dialogs of every window: one routine for choosing a file to open and one for a file to
// save, so that tests can answer them without a dialog.
struct TFileDialogRequest {
    enum class TKind { Open, Save };
    TKind Kind = TKind::Open;
    QString Caption;
    // Folder or proposed file name.
    QString Path;
    // As QFileDialog takes it: "Tank tables (*.txt *.TXT);;All files (*)".
    QString Filter;
    // Appended to a typed name without extension when saving ("xtm").
    QString DefaultSuffix;
};

// The chosen file, or an empty text when the user cancelled.
QString GetFileName(QWidget* owner, const TFileDialogRequest& request);

// For tests: called with each request instead of showing the dialog. Returns the file to take (empty:
// cancelled), or nullopt to show the dialog as usual. An empty hook removes it; the hook installed
// before is returned.
using TFileDialogHook = std::function<std::optional<QString>(const TFileDialogRequest& request)>;
TFileDialogHook SetFileDialogHook(TFileDialogHook hook);
