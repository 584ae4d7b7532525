#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QtGlobal>
#include <functional>

// Helpers of the window tests.

// The control of `window` with the object name `name`; a missing control ends the test run at once,
// since every later step would only fail obscurely.
template <typename T>
T* Control(QWidget* window, const char* name) {
    T* control = window->findChild<T*>(QLatin1String(name));
    if (!control)
        qFatal("control %s missing", name);
    return control;
}

// Runs `answer` on the modal dialog of type T as soon as it is open, looking every `pollMs`.
template <typename T>
void WhenOpen(std::function<void(T*)> answer, int pollMs = 1) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            answer(dialog);
        }
    });
    poll->start(pollMs);
}
