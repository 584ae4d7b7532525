#pragma once

// What the parts of the load share: reading a value with its check, the refusals of a tank table,
// and the element and message of each probe terminal kind. Internal to the configuration library.

#include <QString>
#include <optional>
#include <pugixml.hpp>

#include "TamoDomain.h"
#include "TamoException.h"
#include "unitTankChartTools.h"

namespace XmlLoad {

inline constexpr int kBlockRows = 25;
inline constexpr int kRefusedNumber = -99;
inline constexpr int kMicrobarPerMillibar = 1000;

// A decimal integer (optionally signed), nothing else.
std::optional<qint64> ReadInteger(const QString& text);
// A decimal number with "." as the separator.
std::optional<double> ReadDecimal(const QString& text);
// A decimal number with the user's separator, or with ".".
std::optional<double> ReadLocaleDecimal(const QString& text);

}  // namespace XmlLoad

// A row of a TANKTABLE that is not two numbers.
class EInvalidTankTableRow : public Exception {
public:
    EInvalidTankTableRow();
};

// A table that does not start with 0 mm / 0.
class ETankTableRow1NonZero : public Exception {
public:
    ETankTableRow1NonZero();
};

// A TKTAB_TYPE the unit does not know.
class EInvalidTankTableType : public Exception {
public:
    explicit EInvalidTankTableType(int type) : Exception(InvalidTankTableTypeMessage(type)) {}
};
