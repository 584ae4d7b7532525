#pragma once

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "ConnectController.h"
#include "PortTrace.h"
#include "unitTamoServiceProtokoll.h"

// Per-user settings in a directory of the test's own.
struct TSettingsSandbox {
    QTemporaryDir dir;
    TSettingsSandbox() {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    }
};

inline void SetSetting(const QString& name, const QVariant& value) {
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "BRELOM", "TAMO-Setup").setValue(name, value);
}

// The trace file in a directory of the test's own.
struct TTraceSandbox {
    QTemporaryDir dir;
    TTraceSandbox() { PortTrace::SetDirectory(dir.path()); }
    ~TTraceSandbox() { PortTrace::SetDirectory(QString()); }
    QString Text() const {
        QFile file(QDir(dir.path()).filePath("APRO.TRC"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

// The outcome of the requests a test sends itself during a connection.
struct TRequestWatch {
    int failed = 0;
    int repeats = 0;
    int lastError = 0;
    void Attach(TTamoServiceProtokoll* protocol) {
        protocol->OnRequestFailed = [this, protocol](QObject*) {
            ++failed;
            lastError = protocol->LastError();
        };
        protocol->OnRequestRepeat = [this](QObject*) { ++repeats; };
    }
};

// A connect controller whose frame callbacks only record what they were told.
struct TConnectRecorder {
    TConnectController controller;
    QList<QPair<QString, TMessageIcon>> messages;
    QStringList failures;
    int connected = 0;
    int idle = 0;
    // Runs inside OnConnected, as the main window would.
    std::function<void(TTamoServiceProtokoll*)> duringConnection;

    TConnectRecorder() {
        controller.ShowMessage = [this](const QString& text, TMessageIcon icon) {
            messages.append({text, icon});
        };
        controller.OnConnected = [this](TTamoServiceProtokoll* protocol) {
            ++connected;
            if (duringConnection)
                duringConnection(protocol);
        };
        controller.OnConnectFailed = [this](const Exception& failure) { failures.append(failure.Message()); };
        QObject::connect(&controller, &TConnectController::Idle, [this] { ++idle; });
    }

    // Connect that reports a refusal as its exception text instead of throwing.
    QString TryConnect(std::unique_ptr<TLink> link) {
        try {
            controller.Connect(std::move(link));
        } catch (const Exception& e) {
            return e.Message();
        }
        return QString();
    }
};
