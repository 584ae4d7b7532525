#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>

#include "SimLinkServer.h"
#include "SimWire.h"

// What tamo-setup-sim was asked to do, read from its command line.
struct TSimOptions {
    enum class TLink { None, Tcp, Pty, Serial };
    // The newest firmware the program knows, as the simulation tab offers it first.
    static constexpr double kDefaultFirmware = 4.26;

    TLink Link = TLink::None;
    quint16 TcpPort = 0;
    QHostAddress ListenAddress = QHostAddress(QHostAddress::LocalHost);
    TSerialSimListener::TSettings Serial;
    double Firmware = kDefaultFirmware;
    QString Preset;
    TSimServerSettings Server;
    bool Help = false;
    bool Version = false;
};

// Reads the arguments (without the program name). False with `error` set, in the active language,
// when they make no sense; a request for help or the version needs nothing else.
bool ParseSimOptions(const QStringList& arguments, TSimOptions& options, QString& error);
// The help text in the active language.
QString SimHelpText(const QString& programName);
// The listener the options ask for; the caller owns it.
TSimListener* MakeSimListener(const TSimOptions& options);
// "PATH" or "PATH:9600,8,N,1" into serial settings; false when the settings part cannot be read.
bool ParseSerialSetting(const QString& text, TSerialSimListener::TSettings& settings);
