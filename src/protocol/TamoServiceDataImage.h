#pragma once

#include <QString>

// Everything that can be read from one control unit. It starts zeroed with each protocol object and
// is filled only by answers (or, in the simulated unit, by the simulator itself).
struct TTamoDataImage {
    // Control unit
    double SoftwareVersion = 0.0;
    QString VersionText;
    double RequiredVersion = 0.0;
    int HostCode = 0;
};
