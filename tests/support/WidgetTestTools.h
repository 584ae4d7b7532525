#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

// Helpers of the window tests: controls by object name, and answers to modal windows.
namespace WidgetTestTools {

// The control `name` of `window`; a test without it cannot go on.
template <typename T>
T* Control(QWidget* window, const char* name) {
    T* control = window->findChild<T*>(name);
    if (!control)
        qFatal("control %s missing", name);
    return control;
}

constexpr int kPollMs = 10;

// Runs `answer` on the first modal window of type T as soon as it is up.
template <typename T>
void AnswerModal(std::function<void(T&)> answer) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            answer(*window);
        }
    });
    poll->start(kPollMs);
}

}  // namespace WidgetTestTools
