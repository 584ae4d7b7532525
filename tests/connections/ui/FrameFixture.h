#pragma once

#include <QApplication>
#include <QComboBox>
#include <QList>
#include <QPair>
#include <QtTest>
#include <memory>
#include <vector>

#include "../ConnectFixture.h"
#include "AutodetectScan.h"
#include "ConnectionMessage.h"
#include "PtyPeer.h"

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

// Pseudo-terminals for the autodetect, one far side per letter: A answers as a control unit, E echoes
// the request, S stays silent, G sends 256 characters without a line end.
struct TPortFarm {
    std::vector<std::unique_ptr<TPtyPeer>> peers;
    QStringList names;

    explicit TPortFarm(const QString& kinds) {
        for (const QChar kind : kinds) {
            auto peer = std::make_unique<TPtyPeer>();
            names.append(peer->SlavePath());
            peer->Responder = [kind](const QByteArray&) -> QByteArray {
                switch (kind.unicode()) {
                    case 'A':
                        return "RVI=TAMO-CMD-01V04.26\r\n";
                    case 'E':
                        return "RVI\r\n";
                    case 'G':
                        return QByteArray(256, 'A');
                    default:
                        return {};
                }
            };
            peers.push_back(std::move(peer));
        }
    }
};

template <typename T>
T* Control(QWidget* window, const char* name) {
    T* control = window->findChild<T*>(QLatin1String(name));
    if (!control)
        qFatal("control %s missing", name);
    return control;
}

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
