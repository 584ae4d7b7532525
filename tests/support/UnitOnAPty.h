#pragma once

#include <QList>
#include <QSerialPort>
#include <QStringList>
#include <QtTest>

#include "IODevicePort.h"
#include "PtyPeer.h"
#include "ScriptedControlUnit.h"
#include "unitTamoServiceProtokoll.h"

// The scripted unit behind a real serial link (a pseudo-terminal), the engine on the program's side.
// Tests that use it link the connections library.
struct TUnitOnAPty {
    // Fill the unit first: its answers are fixed as the line opens.
    void Open(int timeOutMs) {
        peer.Responder = unit.Responder();
        serial.setPortName(peer.SlavePath());
        serial.setBaudRate(QSerialPort::Baud9600);
        opened = peer.IsValid() && serial.open(QIODevice::ReadWrite);
        engine.SetPort(&port);
        engine.ReadTimeOut = engine.WriteTimeOut = timeOutMs;
    }
    // The version read as at a connect; the lines it took are forgotten.
    bool ReadVersion() {
        engine.ReadVersionInfo();
        const bool read =
            QTest::qWaitFor([this] { return engine.IsIdle(); }) && engine.SoftwareVersion() > 0.0;
        unit.Lines.clear();
        return read;
    }

    TPtyPeer peer;
    QSerialPort serial;
    TIODevicePort port{&serial};
    TTamoServiceProtokoll engine;
    TScriptedControlUnit unit;
    bool opened = false;
};

// A page on that link after the version read, with what its transfers end in counted.
template <typename TPage>
struct TPageOnAPty : TUnitOnAPty {
    ~TPageOnAPty() { page.SetProtocol(nullptr); }

    void Connect(int timeOutMs, double firmware) {
        Open(timeOutMs);
        versionRead = ReadVersion();
        page.SetProtocol(&engine);
        page.SetFirmwareVersion(firmware);
        page.OnTransferDone = [this] { ++done; };
        page.OnProtocolError = [this](int code) { errors << code; };
        page.OnLocalFailure = [this](const QString& text) { local << text; };
    }

    bool Ready() const { return opened && versionRead; }
    int Outcomes() const { return done + int(errors.size() + local.size()); }
    // Starts a transfer and waits for its end, whichever it is.
    template <typename Start>
    bool Run(Start start, int timeOutMs = 5000) {
        const int before = Outcomes();
        start();
        return QTest::qWaitFor([&] { return Outcomes() > before; }, timeOutMs);
    }

    TPage page;
    bool versionRead = false;
    int done = 0;
    QList<int> errors;
    QStringList local;
};
