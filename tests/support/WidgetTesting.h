#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QStringList>
#include <QTabBar>
#include <QTableWidget>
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

// The visible captions, buttons, lists and grid column headers of `window` that are narrower than
// their text needs, as "<prefix> <object name>: <width> < <needed>".
inline QStringList CutTexts(QWidget* window, const QString& prefix) {
    QCoreApplication::processEvents();
    QList<QWidget*> controls;
    for (QLabel* label : window->findChildren<QLabel*>()) controls << label;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        // The scroll arrows of a tab bar are the style's.
        if (!qobject_cast<QTabBar*>(button->parentWidget()))
            controls << button;
    }
    for (QComboBox* list : window->findChildren<QComboBox*>()) controls << list;
    QStringList cut;
    for (QWidget* control : controls) {
        // A text that wraps needs its height, not its width.
        const auto* label = qobject_cast<QLabel*>(control);
        if (label && label->wordWrap()) {
            if (label->isVisible() && label->height() < label->heightForWidth(label->width()))
                cut << QStringLiteral("%1 %2: height %3 < %4")
                           .arg(prefix, label->objectName())
                           .arg(label->height())
                           .arg(label->heightForWidth(label->width()));
            continue;
        }
        if (control->isVisible() && control->width() < control->sizeHint().width())
            cut << QStringLiteral("%1 %2: %3 < %4")
                       .arg(prefix, control->objectName())
                       .arg(control->width())
                       .arg(control->sizeHint().width());
    }
    for (QTableWidget* grid : window->findChildren<QTableWidget*>()) {
        const QHeaderView* header = grid->horizontalHeader();
        for (int column = 0; grid->isVisible() && column < grid->columnCount(); ++column) {
            if (!grid->isColumnHidden(column) &&
                header->sectionSize(column) < header->sectionSizeHint(column))
                cut << QStringLiteral("%1 %2 column %3: %4 < %5")
                           .arg(prefix, grid->objectName())
                           .arg(column)
                           .arg(header->sectionSize(column))
                           .arg(header->sectionSizeHint(column));
        }
    }
    return cut;
}
