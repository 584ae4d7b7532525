/*
 * Builds the parts every page host creates alike: the page-bar button style, the four buttons
 * under the pages with their object names, and a single-shot timer that calls back into its owner.
 */
#include "unitPageHost.h"

#include <QPushButton>
#include <QTimer>

const QString kPageBarStyle = QStringLiteral(
    "QToolButton { border: 1px solid palette(mid); border-radius: 8px; background: palette(window);"
    " padding: 4px; }"
    "QToolButton:hover { background: rgb(148, 176, 222); }"
    "QToolButton:checked { background: rgb(45, 102, 193); color: white; }");

TPageHostButtons CreatePageHostButtons(QWidget* owner) {
    const auto make = [owner](const char* name) {
        auto* button = new QPushButton(owner);
        button->setObjectName(QLatin1String(name));
        // Without auto-default, Enter in an editor of a page cannot press any of these buttons.
        button->setAutoDefault(false);
        return button;
    };
    TPageHostButtons buttons;
    buttons.I18N = make("btnI18N");
    buttons.Accept = make("btnUebernehmen");
    buttons.Discard = make("btnVerwerfen");
    buttons.Close = make("btnEnde");
    // Accept and Discard start disabled; the host enables them itself.
    buttons.Accept->setEnabled(false);
    buttons.Discard->setEnabled(false);
    return buttons;
}

QTimer* CreateRetriggerTimer(QObject* owner, std::function<void()> fire) {
    auto* timer = new QTimer(owner);
    timer->setObjectName(QStringLiteral("tmrRetriggerStateMachine"));
    // Single-shot, so each start() fires once. With the owner as context, the callback is dropped
    // when the owner is destroyed.
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, owner, std::move(fire));
    return timer;
}
