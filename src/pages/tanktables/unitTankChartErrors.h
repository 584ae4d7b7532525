#pragma once

#include "TamoServiceprotoDefinitions.h"

// The refusals of a tank table before it is written. Free of widgets, so that the tank chart code can
// raise them as well as the tank tables page.

// Raised at once by WriteChanges of the tank tables page, before anything is sent: the first row of
// the table is not 0 mm / 0 litres. The main window then leaves the page modified with its data.
class ENoZeroInTankTable : public Exception {
public:
    ENoZeroInTankTable()
        : Exception(QStringLiteral("Invalid tanktable: First line must be 0 mm / 0 Litre")) {}
};

// Raised at once by WriteChanges of the tank tables page when the table fails its checks; the page has
// already shown why.
class ETankChartErrors : public Exception {
public:
    ETankChartErrors() : Exception(QStringLiteral("Tank chart contains errors")) {}
};
