// Input and output boxes, their inputs and states, the output modes and the 64 output events.
#include "TamoDomain.h"
#include "unitTamoServiceProtokoll.h"

namespace {
// Kind numbers for this file's TKindTable entries. Each must match the kind the Read or Write
// method passes to RequestIOBox, RequestUnit, WriteIOBox or WriteUnit.
constexpr int kReadIOBoxSerialNo = 99;
constexpr int kWriteIOBoxSerialNo = 100;
constexpr int kReadOutputBoxTimeout = 101;
constexpr int kWriteOutputBoxTimeout = 102;
constexpr int kReadOutputBoxOptions = 103;
constexpr int kWriteOutputBoxOptions = 104;
constexpr int kReadEventSetting = 105;
constexpr int kReadEventActive = 106;
constexpr int kWriteEventActive = 107;
constexpr int kReadInputConfig = 108;
constexpr int kWriteInputConfig = 109;
constexpr int kReadEventConfig = 110;
constexpr int kWriteEventConfig = 111;
constexpr int kReadInputStates = 112;
constexpr int kReadOutputStates = 113;
constexpr int kReadOutputModes = 114;
constexpr int kWriteOutputModes = 115;
constexpr int kReadInputBoxStatus = 116;
constexpr int kReadOutputBoxStatus = 117;

// Box type values pick the second index of IOBoxSerialNo and the letter BoxLetter returns.
constexpr int kInputBox = 0;
constexpr int kOutputBox = 1;
constexpr int kMaxSourceType = 10;
constexpr int kMaxSourceDevices = 65535;
constexpr int kMaxTriggers = 16383;
constexpr int kMaxOutputBoxTimeout = 240;
constexpr int kMaxTargetOutput = 255;

// Any value other than kInputBox yields 'O'.
QChar BoxLetter(int boxType) {
    // Only used once the box type has been checked.
    return boxType == kInputBox ? QLatin1Char('I') : QLatin1Char('O');
}

// Boxes are numbered from 1 to kIOBoxCount inclusive, so 0 is rejected.
bool IsValidBox(int box) {
    return box >= 1 && box <= TTamoDataImage::kIOBoxCount;
}

// Fields of widths `widths` separated by "=": the layout of input and event configurations.
bool ParseFields(const QString& value, std::initializer_list<int> widths, std::initializer_list<int*> targets,
                 int (*parseInteger)(const QString&, int, int&)) {
    // total starts at -1 because n fields need n - 1 separators. For {3, 5, 5, 1} it is (4 + 6 + 6
    // + 2) - 1 = 17; for {3, 5, 5, 3, 3} it is 23.
    int total = -1;
    for (int w : widths) total += w + 1;
    if (value.size() != total)
        return false;
    int pos = 0;
    std::vector<int> parsed;
    for (int w : widths) {
        // Every field after the first must be preceded by '='. Example: "003=00012=00007=1" yields
        // 3, 12, 7 and 1.
        if (pos > 0 && value[pos - 1] != QLatin1Char('='))
            return false;
        int field = 0;
        if (parseInteger(value.mid(pos, w), w, field) != ResultCode::Ok)
            return false;
        parsed.push_back(field);
        pos += w + 1;
    }
    // Targets are assigned only after every field has parsed, so a rejected answer leaves the
    // caller's record unchanged. targets must not list more entries than widths, because parsed is
    // indexed without a bound.
    size_t i = 0;
    for (int* target : targets) *target = parsed[i++];
    return true;
}
}  // namespace

void TTamoServiceProtokoll::RegisterIOBoxKinds(TKindTable& table) {
    using P = TTamoServiceProtokoll;
    constexpr TSign kUnsigned = TSign::Unsigned;

    // The box entries index the image with ReqIOBox and ReqIOBoxType, which must hold the box of
    // the running request when its answer arrives. The expected prefix comes from BoxAnswer with
    // 'F' plus the box letter.
    table[kReadIOBoxSerialNo].Parse = [](P& p, const QString& a) {
        return StoreInteger(a,
                            p.BoxAnswer(QStringLiteral("RT"), QLatin1Char('F') + BoxLetter(p.ReqIOBoxType)),
                            9, kUnsigned, p.Image().IOBoxSerialNo[p.ReqIOBox][p.ReqIOBoxType]);
    };
    table[kWriteIOBoxSerialNo] = {
        &ParseOkAnswer,
        [](const P& p) { return p.Image().IOBoxSerialNo[p.ReqIOBox][p.ReqIOBoxType] == p.PendingInt; }};
    table[kReadOutputBoxTimeout].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, p.BoxAnswer(QStringLiteral("RT"), QStringLiteral("TO")), 3, kUnsigned,
                            p.Image().OutputBoxTimeout[p.ReqIOBox]);
    };
    table[kWriteOutputBoxTimeout] = {
        &ParseOkAnswer, [](const P& p) { return p.Image().OutputBoxTimeout[p.ReqIOBox] == p.PendingInt; }};
    table[kReadOutputBoxOptions].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, p.BoxAnswer(QStringLiteral("RT"), QStringLiteral("OO")), 3, kUnsigned,
                            p.Image().OutputBoxOptions[p.ReqIOBox]);
    };
    table[kWriteOutputBoxOptions] = {
        &ParseOkAnswer, [](const P& p) { return p.Image().OutputBoxOptions[p.ReqIOBox] == p.PendingInt; }};
    // The expected prefix also carries the input number in two characters from ReqInput, which
    // ReadInputConfig and WriteInputConfig set before sending.
    table[kReadInputConfig].Parse = [](P& p, const QString& a) {
        QString value;
        if (const int code = CheckPrefix(
                a, p.BoxAnswer(QStringLiteral("RT"), QStringLiteral("IN") + Field(p.ReqInput, 2)), value))
            return code;
        // All four fields of the fresh record come from the answer, and the image entry is
        // replaced only on success.
        TInputConfig c;
        if (!ParseFields(value, {3, 5, 5, 1},
                         {&c.SourceType, &c.SourceDevices, &c.Triggers, &c.ActiveCondition}, &ParseUnsigned))
            return int(ResultCode::InvalidData);
        p.Image().InputConfig[p.ReqIOBox][p.ReqInput] = c;
        return int(ResultCode::Ok);
    };
    table[kWriteInputConfig] = {
        &ParseOkAnswer,
        [](const P& p) { return p.Image().InputConfig[p.ReqIOBox][p.ReqInput] == p.PendingInputConfig; }};
    // Each box's states arrive as one five-character unsigned number.
    table[kReadInputStates].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, p.BoxAnswer(QStringLiteral("RIN")), 5, kUnsigned,
                            p.Image().InputStates[p.ReqIOBox]);
    };
    table[kReadOutputStates].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, p.BoxAnswer(QStringLiteral("ROUT")), 5, kUnsigned,
                            p.Image().OutputStates[p.ReqIOBox]);
    };
    table[kReadInputBoxStatus].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, p.BoxAnswer(QStringLiteral("SI")), 2, kUnsigned,
                            p.Image().InputBoxStatus[p.ReqIOBox]);
    };
    table[kReadOutputBoxStatus].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, p.BoxAnswer(QStringLiteral("SO")), 2, kUnsigned,
                            p.Image().OutputBoxStatus[p.ReqIOBox]);
    };

    table[kReadOutputModes].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, QStringLiteral("ROM="), 5, kUnsigned, p.Image().OutputModes);
    };
    table[kWriteOutputModes] = {&ParseOkAnswer,
                                [](const P& p) { return p.Image().OutputModes == p.PendingInt; }};
    table[kReadEventSetting].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, QStringLiteral("REM="), 3, kUnsigned, p.Image().EventSetting);
    };
    table[kReadEventActive].Parse = [](P& p, const QString& a) {
        // The prefix includes the three-character event number from ReqEvent, so an answer for a
        // different event fails CheckPrefix.
        return StoreInteger(a, QStringLiteral("REA") + Field(p.ReqEvent, 3) + QLatin1Char('='), 1, kUnsigned,
                            p.Image().EventConfig[p.ReqEvent].Active);
    };
    table[kWriteEventActive] = {
        &ParseOkAnswer, [](const P& p) { return p.Image().EventConfig[p.ReqEvent].Active == p.PendingInt; }};
    table[kReadEventConfig].Parse = [](P& p, const QString& a) {
        QString value;
        // Any CheckPrefix failure is reported here as InvalidHeader, whereas the other parsers
        // pass CheckPrefix's own code through.
        if (CheckPrefix(a, QStringLiteral("REV") + Field(p.ReqEvent, 3) + QLatin1Char('='), value))
            return int(ResultCode::InvalidHeader);
        // Starting from the stored record keeps Active, which the answer does not carry, while the
        // five parsed fields are copied over it.
        TEventConfig c = p.Image().EventConfig[p.ReqEvent];
        if (!ParseFields(value, {3, 5, 5, 3, 3},
                         {&c.SourceType, &c.SourceDevices, &c.Triggers, &c.TargetBox, &c.TargetOutput},
                         &ParseUnsigned))
            return int(ResultCode::InvalidData);
        p.Image().EventConfig[p.ReqEvent] = c;
        return int(ResultCode::Ok);
    };
    // Active is a setting of its own ("PEA"), so the configuration write leaves it out of the comparison.
    table[kWriteEventConfig] = {&ParseOkAnswer, [](const P& p) {
                                    TEventConfig expected = p.PendingEventConfig;
                                    expected.Active = p.Image().EventConfig[p.ReqEvent].Active;
                                    return p.Image().EventConfig[p.ReqEvent] == expected;
                                }};
}

// Adapts ParseInteger to the signature ParseFields expects, fixing the sign to unsigned.
int TTamoServiceProtokoll::ParseUnsigned(const QString& value, int width, int& out) {
    return ParseInteger(value, width, TSign::Unsigned, out);
}

// ---------------------------------------------------------------------------------------------
// Boxes

void TTamoServiceProtokoll::ReadIOBoxSerialNo(int box, int boxType) {
    RequestIOBox(box, boxType, QStringLiteral("RT_FIO"), kReadIOBoxSerialNo,
                 QStringLiteral("RT") + Field(box, 2) + QLatin1Char('F') + BoxLetter(boxType));
}

void TTamoServiceProtokoll::WriteIOBoxSerialNo(int box, int boxType, int serialNo) {
    CheckArgument(IsValidBox(box) && (boxType == kInputBox || boxType == kOutputBox));
    CheckArgument(serialNo >= 0 &&
                  serialNo <= (SoftwareAtLeast(FirmwareGate::NarrowLimits) ? 1999999 : 999999999));
    EnsureIdle();
    PendingInt = serialNo;
    // key doubles as the read-back command. key.mid(2) drops "RT", so the write command is "PT"
    // plus the same box, 'F' and letter part, then '=' and the value.
    const QString key = QStringLiteral("RT") + Field(box, 2) + QLatin1Char('F') + BoxLetter(boxType);
    WriteIOBox(box, boxType, QStringLiteral("PT") + key.mid(2) + QLatin1Char('=') + Field(serialNo, 9),
               QStringLiteral("RT_FIO"), kReadIOBoxSerialNo, key, QStringLiteral("PT_FIO"),
               kWriteIOBoxSerialNo);
}

void TTamoServiceProtokoll::ReadOutputBoxTimeout(int box) {
    RequestIOBox(box, kOutputBox, QStringLiteral("RT_TO"), kReadOutputBoxTimeout,
                 QStringLiteral("RT") + Field(box, 2) + QStringLiteral("TO"));
}

void TTamoServiceProtokoll::WriteOutputBoxTimeout(int box, int timeout) {
    CheckArgument(IsValidBox(box) && timeout >= 0 && timeout <= kMaxOutputBoxTimeout);
    EnsureIdle();
    PendingInt = timeout;
    WriteIOBox(box, kOutputBox,
               QStringLiteral("PT") + Field(box, 2) + QStringLiteral("TO=") + Field(timeout, 3),
               QStringLiteral("RT_TO"), kReadOutputBoxTimeout,
               QStringLiteral("RT") + Field(box, 2) + QStringLiteral("TO"), QStringLiteral("PT_TO"),
               kWriteOutputBoxTimeout);
}

void TTamoServiceProtokoll::ReadOutputBoxOptions(int box) {
    RequestIOBox(box, kOutputBox, QStringLiteral("RT_OO"), kReadOutputBoxOptions,
                 QStringLiteral("RT") + Field(box, 2) + QStringLiteral("OO"));
}

void TTamoServiceProtokoll::WriteOutputBoxOptions(int box, int options) {
    CheckArgument(IsValidBox(box) && options >= 0 && options <= 255);
    EnsureIdle();
    PendingInt = options;
    WriteIOBox(box, kOutputBox,
               QStringLiteral("PT") + Field(box, 2) + QStringLiteral("OO=") + Field(options, 3),
               QStringLiteral("RT_OO"), kReadOutputBoxOptions,
               QStringLiteral("RT") + Field(box, 2) + QStringLiteral("OO"), QStringLiteral("PT_OO"),
               kWriteOutputBoxOptions);
}

void TTamoServiceProtokoll::ReadInputConfig(int box, int input) {
    // Only the input number is checked here. ReqInput is set after EnsureIdle and before the
    // request because the parser uses it to place the answer.
    CheckArgument(input >= 1 && input <= TTamoDataImage::kInputCount);
    EnsureIdle();
    ReqInput = input;
    RequestIOBox(box, kInputBox, QStringLiteral("RT_IN"), kReadInputConfig,
                 QStringLiteral("RT") + Field(box, 2) + QStringLiteral("IN") + Field(input, 2));
}

void TTamoServiceProtokoll::WriteInputConfig(int box, int input, const TInputConfig& config) {
    CheckArgument(IsValidBox(box) && input >= 1 && input <= TTamoDataImage::kInputCount);
    CheckArgument(config.SourceType >= 0 && config.SourceType <= kMaxSourceType &&
                  config.SourceDevices >= 0 && config.SourceDevices <= kMaxSourceDevices &&
                  config.Triggers >= 0 && config.Triggers <= kMaxTriggers && config.ActiveCondition >= 0 &&
                  config.ActiveCondition <= 1);
    EnsureIdle();
    ReqInput = input;
    PendingInputConfig = config;
    // key is built without a command prefix so it serves both "PT" + key for the write and "RT" +
    // key for the read-back. The value uses the field widths 3, 5, 5 and 1 joined by '=', the
    // layout the read parser checks with ParseFields.
    const QString key = Field(box, 2) + QStringLiteral("IN") + Field(input, 2);
    const QString value = Field(config.SourceType, 3) + QLatin1Char('=') + Field(config.SourceDevices, 5) +
                          QLatin1Char('=') + Field(config.Triggers, 5) + QLatin1Char('=') +
                          Field(config.ActiveCondition, 1);
    WriteIOBox(box, kInputBox, QStringLiteral("PT") + key + QLatin1Char('=') + value, QStringLiteral("RT_IN"),
               kReadInputConfig, QStringLiteral("RT") + key, QStringLiteral("PT_IN"), kWriteInputConfig);
}

void TTamoServiceProtokoll::ReadInputStates(int box) {
    RequestIOBox(box, kInputBox, QStringLiteral("RTINCS"), kReadInputStates,
                 QStringLiteral("RIN") + Field(box, 2));
}

void TTamoServiceProtokoll::ReadOutputStates(int box) {
    RequestIOBox(box, kOutputBox, QStringLiteral("RTOPCS"), kReadOutputStates,
                 QStringLiteral("ROUT") + Field(box, 2));
}

void TTamoServiceProtokoll::ReadInputBoxStatus(int box) {
    RequestIOBox(box, kInputBox, QStringLiteral("SI"), kReadInputBoxStatus,
                 QStringLiteral("SI") + Field(box, 2));
}

void TTamoServiceProtokoll::ReadOutputBoxStatus(int box) {
    RequestIOBox(box, kOutputBox, QStringLiteral("SO"), kReadOutputBoxStatus,
                 QStringLiteral("SO") + Field(box, 2));
}

// ---------------------------------------------------------------------------------------------
// Output modes and events

void TTamoServiceProtokoll::ReadOutputModes() {
    RequestUnit(QStringLiteral("ROM"), QStringLiteral("ROM"), kReadOutputModes, ReadTimeOut);
}

void TTamoServiceProtokoll::WriteOutputModes(int modes) {
    // The range fits the five-character field read back under kReadOutputModes.
    CheckArgument(modes >= 0 && modes <= 65535);
    EnsureIdle();
    PendingInt = modes;
    WriteUnit(QStringLiteral("POM=") + Field(modes, 5), QStringLiteral("POM"), kWriteOutputModes,
              QStringLiteral("ROM"), kReadOutputModes);
}

void TTamoServiceProtokoll::ReadEventSetting() {
    RequestUnit(QStringLiteral("REM"), QStringLiteral("REM"), kReadEventSetting, ReadTimeOut);
}

void TTamoServiceProtokoll::ReadEventActive(int event) {
    // The event number places the answer in the image, so it is checked even though callers keep to it.
    CheckArgument(event >= 1 && event <= TTamoDataImage::kEventCount);
    EnsureIdle();
    ReqEvent = event;
    RequestUnit(QStringLiteral("REA") + Field(event, 3), QStringLiteral("REA"), kReadEventActive,
                ReadTimeOut);
}

void TTamoServiceProtokoll::WriteEventActive(int event, int active) {
    CheckArgument(event >= 1 && event <= TTamoDataImage::kEventCount && (active == 0 || active == 1));
    EnsureIdle();
    ReqEvent = event;
    PendingInt = active;
    // The read command includes the event number, so the plain answer key "REA" is passed
    // separately as the last argument.
    WriteUnit(QStringLiteral("PEA") + Field(event, 3) + QLatin1Char('=') + Field(active, 1),
              QStringLiteral("PEA"), kWriteEventActive, QStringLiteral("REA") + Field(event, 3),
              kReadEventActive, QStringLiteral("REA"));
}

void TTamoServiceProtokoll::ReadEventConfig(int event) {
    // The configuration read and write accept event 0, while ReadEventActive and WriteEventActive
    // start at 1.
    CheckArgument(event >= 0 && event <= TTamoDataImage::kEventCount);
    EnsureIdle();
    ReqEvent = event;
    RequestUnit(QStringLiteral("REV") + Field(event, 3), QStringLiteral("REV"), kReadEventConfig,
                ReadTimeOut);
}

void TTamoServiceProtokoll::WriteEventConfig(int event, const TEventConfig& config) {
    CheckArgument(event >= 0 && event <= TTamoDataImage::kEventCount);
    // TargetBox may be 0 here, which IsValidBox would reject, and TargetOutput up to 255 fits its
    // three-character field.
    CheckArgument(config.SourceType >= 0 && config.SourceType <= kMaxSourceType &&
                  config.SourceDevices >= 0 && config.SourceDevices <= kMaxSourceDevices &&
                  config.Triggers >= 0 && config.Triggers <= kMaxTriggers && config.TargetBox >= 0 &&
                  config.TargetBox <= TTamoDataImage::kIOBoxCount && config.TargetOutput >= 0 &&
                  config.TargetOutput <= kMaxTargetOutput);
    EnsureIdle();
    ReqEvent = event;
    PendingEventConfig = config;
    // The widths 3, 5, 5, 3 and 3 joined by '=' match the layout the kReadEventConfig parser
    // checks with ParseFields.
    const QString value = Field(config.SourceType, 3) + QLatin1Char('=') + Field(config.SourceDevices, 5) +
                          QLatin1Char('=') + Field(config.Triggers, 5) + QLatin1Char('=') +
                          Field(config.TargetBox, 3) + QLatin1Char('=') + Field(config.TargetOutput, 3);
    WriteUnit(QStringLiteral("PEV") + Field(event, 3) + QLatin1Char('=') + value, QStringLiteral("PEV"),
              kWriteEventConfig, QStringLiteral("REV") + Field(event, 3), kReadEventConfig,
              QStringLiteral("REV"));
}
