/*
 * Builds and runs a modal QFileDialog for an open or save request, unless the one global test hook
 * answers first.
 */
#include "unitFileDialogs.h"

#include <QFileDialog>
#include <QPointer>

namespace {
TFileDialogHook g_hook;
}  // namespace

QString GetFileName(QWidget* owner, const TFileDialogRequest& request) {
    if (g_hook) {
        if (const std::optional<QString> answer = g_hook(request))
            return *answer;
    }
    const bool save = request.Kind == TFileDialogRequest::TKind::Save;
    // Destroyed however the dialog ends, and not twice when the owner went first.
    QPointer<QFileDialog> dialog = new QFileDialog(owner, request.Caption, request.Path, request.Filter);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.DefaultSuffix.isEmpty())
        dialog->setDefaultSuffix(request.DefaultSuffix);
    QString chosen;
    // exec runs a nested event loop in which the owner, and the dialog with it, can be destroyed;
    // the QPointer then reads null and the result stays empty.
    if (dialog->exec() == QDialog::Accepted && dialog && !dialog->selectedFiles().isEmpty())
        chosen = dialog->selectedFiles().constFirst();
    delete dialog.data();
    return chosen;
}

TFileDialogHook SetFileDialogHook(TFileDialogHook hook) {
    TFileDialogHook previous = std::move(g_hook);
    g_hook = std::move(hook);
    return previous;
}
