#pragma once

#include <QSerialPort>
#include <QStringList>
#include <memory>
#include <vector>

#include "PtyPeer.h"

// One far side per letter: A answers, L answers in lower case, E echoes the request, S stays silent,
// G sends 256 characters without a line end, B is a port held by another program, M does not exist.
struct TPortFarm {
    std::vector<std::unique_ptr<TPtyPeer>> peers;
    std::vector<std::unique_ptr<QSerialPort>> holders;
    QStringList names;

    explicit TPortFarm(const QString& kinds) {
        for (const QChar kind : kinds) {
            if (kind == 'M') {
                names.append("/dev/pts/no-such-pty");
                continue;
            }
            auto peer = std::make_unique<TPtyPeer>();
            names.append(peer->SlavePath());
            if (kind == 'B') {
                auto holder = std::make_unique<QSerialPort>();
                holder->setPortName(peer->SlavePath());
                holder->open(QIODevice::ReadWrite);
                holders.push_back(std::move(holder));
            }
            peer->Responder = [kind](const QByteArray&) -> QByteArray {
                switch (kind.unicode()) {
                    case 'A':
                        return "RVI=TAMO-CMD-01V04.26\r\n";
                    case 'L':
                        return "rvi=tamo-cmd-01v04.26\r\n";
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
