/*
 * Routes the connection frames' messages: Show hands each one to the hook installed with SetHook,
 * or, while no hook is set, runs a modal OK-only QMessageBox captioned with the application's
 * display name and carrying the icon BoxIcon maps from TMessageIcon.
 */
#include "ConnectionMessage.h"

#include <QGuiApplication>
#include <QMessageBox>

namespace ConnectionMessage {

namespace {
THook g_hook;

QMessageBox::Icon BoxIcon(TMessageIcon icon) {
    switch (icon) {
        case TMessageIcon::Error:
            return QMessageBox::Critical;
        case TMessageIcon::Warning:
            return QMessageBox::Warning;
        case TMessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}
}  // namespace

void Show(QWidget* parent, const QString& text, TMessageIcon icon) {
    if (g_hook) {
        g_hook(parent, text, icon);
        return;
    }
    QMessageBox box(BoxIcon(icon), QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok, parent);
    box.exec();
}

THook SetHook(THook hook) {
    THook previous = std::move(g_hook);
    g_hook = std::move(hook);
    return previous;
}

}  // namespace ConnectionMessage
