#pragma once

#include <QApplication>
#include <QComboBox>
#include <QList>
#include <QPair>
#include <QtTest>

#include "../ConnectFixture.h"
#include "AutodetectScan.h"
#include "ConnectionMessage.h"
#include "PortFarm.h"
#include "WidgetTesting.h"

// Answers the frames' message boxes without a modal box and keeps what they said.
struct TMessageRecorder {
    QList<QPair<QString, TMessageIcon>> messages;
    ConnectionMessage::THook previous;
    TMessageRecorder() {
        previous = ConnectionMessage::SetHook([this](QWidget*, const QString& text, TMessageIcon icon) {
            messages.append({text, icon});
        });
    }
    ~TMessageRecorder() { ConnectionMessage::SetHook(std::move(previous)); }
};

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
    scan.WatchdogMs = watchdogMs;
    scan.CloseDelayMs = kCloseDelayMs;
    scan.WorkerSettleMs = kSettleMs;
    scan.WorkerBetweenPortsMs = kBetweenPortsMs;
}
