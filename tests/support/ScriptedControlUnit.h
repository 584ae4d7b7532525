#pragma once

#include <QByteArray>
#include <QList>

// A control unit that answers the opening requests of a connection. With `NeedsOverride` its service
// interface is in another protocol mode: everything but the override switch (TAB + "prt=…") gets
// "ERROR" until TAB + "prt=1" has been received.
struct TScriptedControlUnit {
    QByteArray VersionInfo = "TAMO-CMD-01V04.26";
    QByteArray RequiredVersion = "04.26";
    bool NeedsOverride = false;
    bool Silent = false;

    bool OverrideOn = false;
    QList<QByteArray> Lines;
    int OverrideOffCount = 0;

    // The answer with CR LF, or nothing.
    QByteArray Answer(const QByteArray& line);
};
