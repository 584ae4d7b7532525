#pragma once

#include <cmath>

// Firmware versions are numbers with two decimals. Compared in hundredths, so that a version parsed
// from "4.09" always counts as 4.09 whatever the last binary digit of either number.
inline bool FirmwareAtLeast(double version, double threshold) {
    return std::llround(version * 100.0) >= std::llround(threshold * 100.0);
}
