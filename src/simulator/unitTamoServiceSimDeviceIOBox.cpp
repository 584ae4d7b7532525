// The simulated control unit's I/O boxes and output events: settings are stored, states read 0.
#include "TamoDomain.h"
#include "unitTamoServiceSimDevice.h"

namespace {
// The box-type argument takes only these two values, and they index the second dimension of the
// stored serial numbers, so the serial-number requests turn any other type away through IndexOk
// before touching the image.
constexpr int kInputBox = 0;
constexpr int kOutputBox = 1;
}  // namespace

// The firmware gate comes first, so an older software refuses at once even when the box number is
// also wrong; only then is the box checked against 1..kIOBoxCount. Either failure has already
// answered the request, so callers just return on false.
bool TTamoServiceSimDevice::BoxOk(int box, const QString& name) {
    return Supports(FirmwareGate::IOBoxes, name) &&
           IndexOk(box >= 1 && box <= TTamoDataImage::kIOBoxCount, name);
}

// ---------------------------------------------------------------------------------------------
// I/O boxes and output events; all of them came with software 4.01.

void TTamoServiceSimDevice::ReadIOBoxSerialNo(int box, int boxType) {
    // Nothing is computed here: the answer is whatever the image holds for that box and type,
    // which is the last value WriteIOBoxSerialNo stored.
    const QString name = QStringLiteral("RT_FIO");
    if (BoxOk(box, name) && IndexOk(boxType == kInputBox || boxType == kOutputBox, name))
        Complete(name);
}

void TTamoServiceSimDevice::WriteIOBoxSerialNo(int box, int boxType, int serialNo) {
    const QString name = QStringLiteral("PT_FIO");
    // Both checks must pass before the store, because box and boxType go straight into the image
    // array as indices.
    if (!BoxOk(box, name) || !IndexOk(boxType == kInputBox || boxType == kOutputBox, name))
        return;
    Image().IOBoxSerialNo[size_t(box)][size_t(boxType)] = serialNo;
    Complete(name);
}

void TTamoServiceSimDevice::ReadOutputBoxTimeout(int box) {
    if (BoxOk(box, QStringLiteral("RT_TO")))
        Complete(QStringLiteral("RT_TO"));
}

void TTamoServiceSimDevice::WriteOutputBoxTimeout(int box, int timeout) {
    if (!BoxOk(box, QStringLiteral("PT_TO")))
        return;
    // The timeout is stored as given, with no range check beyond the box number.
    Image().OutputBoxTimeout[size_t(box)] = timeout;
    Complete(QStringLiteral("PT_TO"));
}

void TTamoServiceSimDevice::ReadOutputBoxOptions(int box) {
    if (BoxOk(box, QStringLiteral("RT_OO")))
        Complete(QStringLiteral("RT_OO"));
}

void TTamoServiceSimDevice::WriteOutputBoxOptions(int box, int options) {
    if (!BoxOk(box, QStringLiteral("PT_OO")))
        return;
    // The options word is stored unchanged; no bits are checked or masked.
    Image().OutputBoxOptions[size_t(box)] = options;
    Complete(QStringLiteral("PT_OO"));
}

void TTamoServiceSimDevice::ReadInputConfig(int box, int input) {
    const QString name = QStringLiteral("RT_IN");
    // Inputs are numbered from 1 to kInputCount, like the boxes.
    if (BoxOk(box, name) && IndexOk(input >= 1 && input <= TTamoDataImage::kInputCount, name))
        Complete(name);
}

void TTamoServiceSimDevice::WriteInputConfig(int box, int input, const TInputConfig& config) {
    const QString name = QStringLiteral("PT_IN");
    if (!BoxOk(box, name) || !IndexOk(input >= 1 && input <= TTamoDataImage::kInputCount, name))
        return;
    // The whole configuration is copied over the stored one, unlike WriteEventConfig, which keeps
    // a field.
    Image().InputConfig[size_t(box)][size_t(input)] = config;
    Complete(name);
}

void TTamoServiceSimDevice::ReadInputStates(int box) {
    // None of the four state and status reads sets a field before completing, so each reports what
    // the image already holds for the box.
    if (BoxOk(box, QStringLiteral("RTINCS")))
        Complete(QStringLiteral("RTINCS"));
}

void TTamoServiceSimDevice::ReadOutputStates(int box) {
    if (BoxOk(box, QStringLiteral("RTOPCS")))
        Complete(QStringLiteral("RTOPCS"));
}

void TTamoServiceSimDevice::ReadInputBoxStatus(int box) {
    if (BoxOk(box, QStringLiteral("SI")))
        Complete(QStringLiteral("SI"));
}

void TTamoServiceSimDevice::ReadOutputBoxStatus(int box) {
    if (BoxOk(box, QStringLiteral("SO")))
        Complete(QStringLiteral("SO"));
}

void TTamoServiceSimDevice::ReadOutputModes() {
    // The output modes and the event setting belong to the unit as a whole, so the firmware gate
    // is their only check.
    if (Supports(FirmwareGate::IOBoxes, QStringLiteral("ROM")))
        Complete(QStringLiteral("ROM"));
}

void TTamoServiceSimDevice::WriteOutputModes(int modes) {
    if (!Supports(FirmwareGate::IOBoxes, QStringLiteral("POM")))
        return;
    Image().OutputModes = modes;
    Complete(QStringLiteral("POM"));
}

void TTamoServiceSimDevice::ReadEventSetting() {
    if (Supports(FirmwareGate::IOBoxes, QStringLiteral("REM")))
        Complete(QStringLiteral("REM"));
}

void TTamoServiceSimDevice::ReadEventActive(int event) {
    const QString name = QStringLiteral("REA");
    // The active flag is kept for events 1..kEventCount; event 0 is refused here although the
    // configuration requests accept it.
    if (Supports(FirmwareGate::IOBoxes, name) &&
        IndexOk(event >= 1 && event <= TTamoDataImage::kEventCount, name))
        Complete(name);
}

void TTamoServiceSimDevice::WriteEventActive(int event, int active) {
    const QString name = QStringLiteral("PEA");
    if (!Supports(FirmwareGate::IOBoxes, name) ||
        !IndexOk(event >= 1 && event <= TTamoDataImage::kEventCount, name))
        return;
    Image().EventConfig[size_t(event)].Active = active;
    Complete(name);
}

void TTamoServiceSimDevice::ReadEventConfig(int event) {
    const QString name = QStringLiteral("REV");
    // The configuration range starts at 0, one slot wider than the active-flag range.
    if (Supports(FirmwareGate::IOBoxes, name) &&
        IndexOk(event >= 0 && event <= TTamoDataImage::kEventCount, name))
        Complete(name);
}

void TTamoServiceSimDevice::WriteEventConfig(int event, const TEventConfig& config) {
    const QString name = QStringLiteral("PEV");
    if (!Supports(FirmwareGate::IOBoxes, name) ||
        !IndexOk(event >= 0 && event <= TTamoDataImage::kEventCount, name))
        return;
    // The configuration does not carry the active flag; that one has a request of its own.
    TEventConfig& stored = Image().EventConfig[size_t(event)];
    // The stored flag is saved before the assignment and put back after it. For example, a stored
    // Active of 1 survives a config whose Active is 0.
    const int active = stored.Active;
    stored = config;
    stored.Active = active;
    Complete(name);
}
