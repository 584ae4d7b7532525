#pragma once

#include <QSerialPort>
#include <QTcpSocket>
#include <QtTest>
#include <functional>
#include <memory>

#include "IODevicePort.h"
#include "SimLinkServer.h"
#include "SimPresets.h"
#include "unitTamoServiceProtokoll.h"

// Waits until `condition` holds, in an event loop that sleeps only until the next event: the
// simulated unit answers through zero timers, which QTest::qWaitFor would space out by its own sleeps.
template <typename Condition>
bool WaitFor(Condition condition, int timeoutMs = 10000) {
    if (condition())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    return condition();
}

// The two links the program reaches a control unit over in these tests.
enum class TWireKind { Pty, Tcp };

inline const char* WireName(TWireKind kind) {
    return kind == TWireKind::Pty ? "pty" : "tcp";
}

inline TSimListener* MakeTestListener(TWireKind kind) {
    if (kind == TWireKind::Pty)
        return new TPtySimListener;
    return new TTcpSimListener(QHostAddress(QHostAddress::LocalHost), 0);
}

// The program's side: its own port classes and request engine on a pseudo-terminal or a loopback
// TCP connection to the link server.
struct TProgramSide {
    QSerialPort serial;
    QTcpSocket socket;
    std::unique_ptr<TIODevicePort> port;
    TTamoServiceProtokoll engine;
    int outcomes = 0;

    TProgramSide() {
        engine.OnRequestDone = [this](QObject*) { ++outcomes; };
        engine.OnRequestFailed = [this](QObject*) { ++outcomes; };
    }

    bool Connect(TWireKind kind, const QString& address) {
        if (kind == TWireKind::Pty) {
            serial.setPortName(address);
            serial.setBaudRate(QSerialPort::Baud9600);
            if (!serial.open(QIODevice::ReadWrite))
                return false;
            serial.clearError();  // a pseudo-terminal refuses the modem lines
            port = std::make_unique<TIODevicePort>(&serial);
        } else {
            const qsizetype colon = address.lastIndexOf(QLatin1Char(':'));
            socket.connectToHost(QHostAddress(QHostAddress::LocalHost), address.mid(colon + 1).toUShort());
            if (!socket.waitForConnected(5000))
                return false;
            port = std::make_unique<TIODevicePort>(&socket);
        }
        engine.SetPort(port.get());
        return true;
    }

    // Runs one request operation to its outcome.
    bool Run(const std::function<void(TTamoServiceProtokoll&)>& step) {
        const int before = outcomes;
        step(engine);
        return WaitFor([&] { return outcomes > before; }, 10000);
    }
};

// A link server with the simulated unit, the program connected to it.
struct TSimLinkFixture {
    TSimLinkServer server;
    TProgramSide program;

    TSimLinkFixture(TWireKind kind, TSimServerSettings settings = {})
        : server(MakeTestListener(kind), std::move(settings)), m_kind(kind) {}

    // Starts the server with the preset applied first.
    bool Start(double firmware = 4.26, const QString& preset = SimPresets::kDemo) {
        server.Unit().SetSoftwareVersion(firmware);
        bool applied = false;
        SimPresets::Apply(server.Unit(), preset, [&] { applied = true; });
        QString error;
        return WaitFor([&] { return applied; }, 10000) && server.Start(error);
    }
    // Starts the server and connects the program's engine.
    bool Open(double firmware = 4.26, const QString& preset = SimPresets::kDemo) {
        return Start(firmware, preset) && program.Connect(m_kind, server.Address()) &&
               WaitFor([&] { return server.HasLink(); }, 5000);
    }

private:
    TWireKind m_kind;
};
