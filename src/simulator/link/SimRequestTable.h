#pragma once

#include <QByteArray>
#include <functional>
#include <vector>

#include "SimRequestGrammar.h"

class TTamoServiceProtokoll;
class TTamoServiceSimDevice;

// One request form the control unit understands: its shape, the simulated unit's request operation
// that carries it out, and the answer once that operation has completed.
struct TSimRequestRow {
    using TCall = std::function<void(TTamoServiceSimDevice& unit, TSimRequest& request)>;
    using TAnswer = std::function<QByteArray(const TTamoServiceSimDevice& unit, const TSimRequest& request)>;

    TSimRequestPattern Pattern;
    TCall Call;
    // The whole answer line without CR LF; no answer function means "OK".
    TAnswer Answer;
};

using TSimRequestTable = std::vector<TSimRequestRow>;

// Every request the program's engine sends, one row per request form.
const TSimRequestTable& SimRequestTable();
// The row whose shape the line has, with the line read into `request`; nullptr for a request the
// unit does not know.
const TSimRequestRow* FindSimRequest(const QByteArray& line, TSimRequest& request);

// The rows of each command group; SimRequestTable() holds them all.
namespace SimRequestRows {
void AddControlUnit(TSimRequestTable& table);
void AddScanAlarmPassword(TSimRequestTable& table);
void AddMeasuredValues(TSimRequestTable& table);
void AddTankSettings(TSimRequestTable& table);
void AddTankTables(TSimRequestTable& table);
void AddIOBoxes(TSimRequestTable& table);

// A read: the answer is the request, "=" and the value.
void Read(TSimRequestTable& table, const char* pattern, TSimRequestRow::TCall call,
          std::function<QByteArray(const TTamoServiceSimDevice&, const TSimRequest&)> value);
// A write or command answered "OK".
void Command(TSimRequestTable& table, const char* pattern, TSimRequestRow::TCall call);
// The most common forms: an integer setting of one tank read in `width` characters, and its write
// taking the line's one number.
void TankInt(TSimRequestTable& table, const char* pattern, void (TTamoServiceSimDevice::*read)(int),
             int (TTamoServiceProtokoll::*value)(int) const, int width);
void TankWrite(TSimRequestTable& table, const char* pattern, void (TTamoServiceSimDevice::*write)(int, int));
}  // namespace SimRequestRows
