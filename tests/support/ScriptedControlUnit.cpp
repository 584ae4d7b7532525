#include "ScriptedControlUnit.h"

QByteArray TScriptedControlUnit::Answer(const QByteArray& line) {
    Lines.append(line);
    if (Silent)
        return {};
    if (line.startsWith("\tprt=")) {
        OverrideOn = line == "\tprt=1";
        if (line == "\tprt=0")
            ++OverrideOffCount;
        return "OK\r\n";
    }
    if (NeedsOverride && !OverrideOn)
        return "ERROR\r\n";
    if (line == "RVI")
        return "RVI=" + VersionInfo + "\r\n";
    if (line == "RVR")
        return "RVR=" + RequiredVersion + "\r\n";
    if (line == "RH")
        return "RH=  7\r\n";
    return "ERROR 1\r\n";
}
