/*
 * Test helpers for the connection frames and dialogs. TMessageRecorder swaps in a message-box hook
 * for its lifetime and puts the old hook back when it is destroyed. Items reads a combo box's
 * entries, and ShortenScan speeds up an autodetect search.
 */
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QList>
#include <QPair>
#include <QtTest>

#include "../ConnectFixture.h"
#include "AutodetectScan.h"
#include "PortFarm.h"
#include "WidgetTesting.h"
#include "unitMessageDialogs.h"

// Answers the frames' message boxes without a modal box and keeps what they said.
struct TMessageRecorder {
    QList<QPair<QString, TMessageIcon>> messages;
    TMessageBoxHook previous;
    TMessageRecorder() {
        // The hook maps Critical to Error, Warning to Warning and any other icon to None, then
        // stores the box's text with that icon. It answers Ok, so a frame that asks a question
        // goes on without waiting for a user.
        previous = SetMessageBoxHook([this](QMessageBox& box) -> std::optional<QMessageBox::StandardButton> {
            const TMessageIcon icon = box.icon() == QMessageBox::Critical  ? TMessageIcon::Error
                                      : box.icon() == QMessageBox::Warning ? TMessageIcon::Warning
                                                                           : TMessageIcon::None;
            messages.append({box.text(), icon});
            return QMessageBox::Ok;
        });
    }
    // The lambda captures this, so the previous hook is put back here, before the recorder is
    // gone.
    ~TMessageRecorder() { SetMessageBoxHook(std::move(previous)); }
};

// Every entry is read in order, including placeholder entries such as "(Please select)".
inline QStringList Items(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items.append(list->itemText(i));
    return items;
}

// The scan's intervals cut down to what a pseudo-terminal needs.
inline void ShortenScan(TAutodetectScan& scan, int watchdogMs = 600) {
    constexpr int kCloseDelayMs = 50;
    constexpr int kSettleMs = 20;
    constexpr int kBetweenPortsMs = 10;
    // Only the watchdog varies between callers; the three other intervals are fixed at 50, 20 and
    // 10 ms.
    scan.WatchdogMs = watchdogMs;
    scan.CloseDelayMs = kCloseDelayMs;
    scan.WorkerSettleMs = kSettleMs;
    scan.WorkerBetweenPortsMs = kBetweenPortsMs;
}
