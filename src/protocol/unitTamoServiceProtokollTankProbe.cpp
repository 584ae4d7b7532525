// Settings of one tank / probe terminal: data source, probe model and serial number, offsets and the
// product. Every setting is read with "RT" t2 key and written with "PT" t2 key "=" value.
#include "TamoDomain.h"
#include "unitTamoServiceProtokoll.h"

namespace {
constexpr int kReadDataSource = 43;
constexpr int kWriteDataSource = 44;
constexpr int kReadStickType = 45;
constexpr int kReadProductName = 52;
constexpr int kWriteProductName = 53;
constexpr int kReadProductCode = 54;
constexpr int kWriteProductCode = 55;
constexpr int kReadDeliveryThreshold = 56;
constexpr int kWriteDeliveryThreshold = 57;
constexpr int kReadProbeSerialNo = 59;
constexpr int kWriteProbeSerialNo = 60;
constexpr int kReadPermFillingRate = 63;
constexpr int kWritePermFillingRate = 64;
constexpr int kReadMudSuppression = 65;
constexpr int kWriteMudSuppression = 66;
constexpr int kReadRefTemperature = 69;
constexpr int kWriteRefTemperature = 70;
constexpr int kReadProbeOffset = 71;
constexpr int kWriteProbeOffset = 72;
constexpr int kReadFloatOffset = 73;
constexpr int kWriteFloatOffset = 74;
constexpr int kReadQualityCode = 75;
constexpr int kWriteQualityCode = 76;
constexpr int kReadProductDensity = 77;
constexpr int kWriteProductDensity = 78;
constexpr int kReadExpansionCoeff = 79;
constexpr int kWriteExpansionCoeff = 80;
constexpr int kReadDispSumpId = 97;
constexpr int kWriteDispSumpId = 98;

constexpr int kMaxProductNameLength = 16;
// Probe offsets of four digits came with software 3.14, float offsets of ±999 with 4.25, heavier
// free products with 3.14.
}  // namespace

// Registers the parsers of the tank settings; each write kind also gets a predicate that compares
// the image entry for ReqTank with the PendingInt, PendingNumber or PendingText set by the write
// method before sending. The predicate therefore only holds after a read of the same kind has
// refreshed the image.
void TTamoServiceProtokoll::RegisterTankSettingKinds(TKindTable& table) {
    using P = TTamoServiceProtokoll;
    constexpr TSign kUnsigned = TSign::Unsigned;

    // Three unsigned digits; WriteDataSource accepts only 1 or 2 and sends them in the same width.
    table[kReadDataSource].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, p.TankAnswer(QStringLiteral("RT"), QStringLiteral("U")), 3, kUnsigned,
                            p.Image().DataSource[p.ReqTank]);
    };
    table[kWriteDataSource] = {&ParseOkAnswer,
                               [](const P& p) { return p.Image().DataSource[p.ReqTank] == p.PendingInt; }};
    // Read-only: no write kind is registered for the stick type.
    table[kReadStickType].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, p.TankAnswer(QStringLiteral("RT"), QStringLiteral("T")), 3, kUnsigned,
                            p.Image().StickType[p.ReqTank]);
    };
    // The text after the prefix is taken as it stands, blanks included; an empty answer stores an
    // empty name.
    table[kReadProductName].Parse = [](P& p, const QString& a) {
        QString value;
        if (const int code = CheckPrefix(a, p.TankAnswer(QStringLiteral("RT"), QStringLiteral("B")), value))
            return code;
        // Checked before the image is touched, so an answer that is too long leaves the old name
        // in place.
        if (value.size() > kMaxProductNameLength)
            return int(ResultCode::InvalidData);
        p.Image().ProductName[p.ReqTank] = value;
        return int(ResultCode::Ok);
    };
    // Confirmation compares the name exactly, character for character, with the text that was
    // sent.
    table[kWriteProductName] = {&ParseOkAnswer,
                                [](const P& p) { return p.Image().ProductName[p.ReqTank] == p.PendingText; }};
    table[kReadProductCode].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, p.TankAnswer(QStringLiteral("RT"), QStringLiteral("C")), 3, kUnsigned,
                            p.Image().ProductCode[p.ReqTank]);
    };
    table[kWriteProductCode] = {&ParseOkAnswer,
                                [](const P& p) { return p.Image().ProductCode[p.ReqTank] == p.PendingInt; }};
    // Four characters with one decimal, the same shape WriteDeliveryThreshold sends with
    // FixedField(threshold, 1, 4), e.g. "12.5".
    table[kReadDeliveryThreshold].Parse = [](P& p, const QString& a) {
        return StoreFixed(a, p.TankAnswer(QStringLiteral("RT"), QStringLiteral("D")), 4, 1, kUnsigned,
                          p.Image().DeliveryThreshold[p.ReqTank]);
    };
    table[kWriteDeliveryThreshold] = {
        &ParseOkAnswer,
        [](const P& p) { return SameNumber(p.Image().DeliveryThreshold[p.ReqTank], p.PendingNumber); }};
    // Five digits stored in probe slot 0 of SensorSerialNo, the slot ReadSensorSerialNo also fills
    // for probe type 0.
    table[kReadProbeSerialNo].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, p.TankAnswer(QStringLiteral("RT"), QStringLiteral("F")), 5, kUnsigned,
                            p.Image().SensorSerialNo[p.ReqTank][0]);
    };
    table[kWriteProbeSerialNo] = {
        &ParseOkAnswer, [](const P& p) { return p.Image().SensorSerialNo[p.ReqTank][0] == p.PendingInt; }};
    // Same four-character, one-decimal shape as the delivery threshold.
    table[kReadPermFillingRate].Parse = [](P& p, const QString& a) {
        return StoreFixed(a, p.TankAnswer(QStringLiteral("RT"), QStringLiteral("G")), 4, 1, kUnsigned,
                          p.Image().PermFillingRate[p.ReqTank]);
    };
    table[kWritePermFillingRate] = {
        &ParseOkAnswer,
        [](const P& p) { return SameNumber(p.Image().PermFillingRate[p.ReqTank], p.PendingNumber); }};
    table[kReadMudSuppression].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, p.TankAnswer(QStringLiteral("RT"), QStringLiteral("I")), 4, kUnsigned,
                            p.Image().MudSuppression[p.ReqTank]);
    };
    // The unit reports the suppression depth it chose for "on", so any positive value confirms it.
    table[kWriteMudSuppression] = {&ParseOkAnswer, [](const P& p) {
                                       return SameFlag(p.Image().MudSuppression[p.ReqTank], p.PendingInt);
                                   }};
    // Five characters, one decimal and a sign allowed, e.g. "-12.3", covering the ±99.9 that
    // WriteRefTemperature accepts.
    table[kReadRefTemperature].Parse = [](P& p, const QString& a) {
        return StoreFixed(a, p.TankAnswer(QStringLiteral("RT"), QStringLiteral("K")), 5, 1, TSign::Signed,
                          p.Image().RefTemperature[p.ReqTank]);
    };
    table[kWriteRefTemperature] = {
        &ParseOkAnswer,
        [](const P& p) { return SameNumber(p.Image().RefTemperature[p.ReqTank], p.PendingNumber); }};
    table[kReadProbeOffset].Parse = [](P& p, const QString& a) {
        const QString prefix = p.TankAnswer(QStringLiteral("RT"), QStringLiteral("O"));
        int& target = p.Image().ProbeOffset[p.ReqTank];
        const int code = StoreInteger(a, prefix, 3, kUnsigned, target);
        // A four-digit answer such as "1234" fails the three-digit parse with InvalidData and is
        // parsed again with width 4 when the WideProbeOffset gate passes; other failures, such as
        // a wrong prefix, return without a retry.
        if (code == ResultCode::InvalidData && p.SoftwareAtLeast(FirmwareGate::WideProbeOffset))
            return StoreInteger(a, prefix, 4, kUnsigned, target);
        return code;
    };
    table[kWriteProbeOffset] = {&ParseOkAnswer,
                                [](const P& p) { return p.Image().ProbeOffset[p.ReqTank] == p.PendingInt; }};
    // Four characters with any sign, so "-300" and "0300" both parse.
    table[kReadFloatOffset].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, p.TankAnswer(QStringLiteral("RT"), QStringLiteral("N")), 4, TSign::Any,
                            p.Image().FloatOffset[p.ReqTank]);
    };
    table[kWriteFloatOffset] = {&ParseOkAnswer,
                                [](const P& p) { return p.Image().FloatOffset[p.ReqTank] == p.PendingInt; }};
    table[kReadQualityCode].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, p.TankAnswer(QStringLiteral("RT"), QStringLiteral("Q")), 3, kUnsigned,
                            p.Image().QualityCode[p.ReqTank]);
    };
    table[kWriteQualityCode] = {&ParseOkAnswer,
                                [](const P& p) { return p.Image().QualityCode[p.ReqTank] == p.PendingInt; }};
    // Density and expansion coefficient: one digit, the point, four decimals.
    table[kReadProductDensity].Parse = [](P& p, const QString& a) {
        // Six characters with four decimals, e.g. "0.8350".
        return StoreFixed(a, p.TankAnswer(QStringLiteral("RT"), QStringLiteral("X")), 6, 4, kUnsigned,
                          p.Image().ProductDensity[p.ReqTank]);
    };
    table[kWriteProductDensity] = {
        &ParseOkAnswer,
        [](const P& p) { return SameNumber(p.Image().ProductDensity[p.ReqTank], p.PendingNumber); }};
    table[kReadExpansionCoeff].Parse = [](P& p, const QString& a) {
        return StoreFixed(a, p.TankAnswer(QStringLiteral("RT"), QStringLiteral("Y")), 6, 4, kUnsigned,
                          p.Image().ExpansionCoeff[p.ReqTank]);
    };
    table[kWriteExpansionCoeff] = {
        &ParseOkAnswer,
        [](const P& p) { return SameNumber(p.Image().ExpansionCoeff[p.ReqTank], p.PendingNumber); }};
    table[kReadDispSumpId].Parse = [](P& p, const QString& a) {
        // The key has two letters, so the answer prefix ends in "Nd" and the value is two digits.
        return StoreInteger(a, p.TankAnswer(QStringLiteral("RT"), QStringLiteral("Nd")), 2, kUnsigned,
                            p.Image().DispSumpId[p.ReqTank]);
    };
    table[kWriteDispSumpId] = {&ParseOkAnswer,
                               [](const P& p) { return p.Image().DispSumpId[p.ReqTank] == p.PendingInt; }};
}

// ---------------------------------------------------------------------------------------------
// Shared shapes

void TTamoServiceProtokoll::ReadSetting(int tank, const QString& label, const QString& key, int kind) {
    // Builds "RT", the two-character tank field and the key. CheckTank and EnsureIdle are not
    // called here, so the read methods rely on RequestTank for any such checks.
    RequestTank(tank, QStringLiteral("RT") + Field(tank, 2) + key, label, kind);
}

void TTamoServiceProtokoll::WriteSetting(int tank, const QString& readLabel, const QString& key,
                                         const QString& value, int readKind, int writeKind) {
    // Computed once because both the write command and the read-back command need it.
    const QString t2 = Field(tank, 2);
    // WriteTank receives the write command "PT" t2 key "=" value, the read label and kind, the
    // read-back command "RT" t2 key, and the write label formed by swapping the label's "RT" for
    // "PT", e.g. "RT_U" becomes "PT_U".
    WriteTank(tank, QStringLiteral("PT") + t2 + key + QLatin1Char('=') + value, readLabel, readKind,
              QStringLiteral("RT") + t2 + key, QStringLiteral("PT") + readLabel.mid(2), writeKind);
}

void TTamoServiceProtokoll::WriteSettingInt(int tank, const QString& readLabel, const QString& key, int value,
                                            int width, int readKind, int writeKind) {
    EnsureIdle();
    // Set before the request is sent, because the write kind's predicate compares the image with
    // this value.
    PendingInt = value;
    // The value is formatted to the given width, e.g. WriteDataSource with 2 sends a field of
    // width 3.
    WriteSetting(tank, readLabel, key, Field(value, width), readKind, writeKind);
}

void TTamoServiceProtokoll::WriteSettingNumber(int tank, const QString& readLabel, const QString& key,
                                               double value, const QString& text, int readKind,
                                               int writeKind) {
    EnsureIdle();
    // The double itself is kept rather than its text; the predicates compare it with SameNumber or
    // with ==.
    PendingNumber = value;
    WriteSetting(tank, readLabel, key, text, readKind, writeKind);
}

// ---------------------------------------------------------------------------------------------
// Requests

void TTamoServiceProtokoll::ReadDataSource(int tank) {
    ReadSetting(tank, QStringLiteral("RT_U"), QStringLiteral("U"), kReadDataSource);
}

void TTamoServiceProtokoll::WriteDataSource(int tank, int source) {
    CheckTank(tank, QStringLiteral("RT_U"));
    // Only sources 1 and 2 can be written, although the read parser accepts any three-digit value.
    CheckArgument(source >= 1 && source <= 2);
    WriteSettingInt(tank, QStringLiteral("RT_U"), QStringLiteral("U"), source, 3, kReadDataSource,
                    kWriteDataSource);
}

void TTamoServiceProtokoll::ReadStickType(int tank) {
    ReadSetting(tank, QStringLiteral("RT_T"), QStringLiteral("T"), kReadStickType);
}

void TTamoServiceProtokoll::ReadProductName(int tank) {
    ReadSetting(tank, QStringLiteral("RT_B"), QStringLiteral("B"), kReadProductName);
}

void TTamoServiceProtokoll::WriteProductName(int tank, const QString& name) {
    CheckTank(tank, QStringLiteral("RT_B"));
    // Both the length limit and the parser's limit come from kMaxProductNameLength, so a written
    // name can also be read back.
    CheckArgument(name.size() <= kMaxProductNameLength);
    // The name goes onto the wire unchanged: a line break in it would end the request early and
    // start another one.
    for (const QChar c : name) CheckArgument(c.unicode() >= 0x20 && c.unicode() != 0x7F);
    EnsureIdle();
    // Set after the checks and EnsureIdle, right before sending, for the kWriteProductName
    // predicate to compare against.
    PendingText = name;
    WriteSetting(tank, QStringLiteral("RT_B"), QStringLiteral("B"), name, kReadProductName,
                 kWriteProductName);
}

void TTamoServiceProtokoll::ReadProductCode(int tank) {
    ReadSetting(tank, QStringLiteral("RT_C"), QStringLiteral("C"), kReadProductCode);
}

void TTamoServiceProtokoll::WriteProductCode(int tank, int code) {
    CheckTank(tank, QStringLiteral("RT_C"));
    CheckArgument(code >= 0 && code <= 255);
    WriteSettingInt(tank, QStringLiteral("RT_C"), QStringLiteral("C"), code, 3, kReadProductCode,
                    kWriteProductCode);
}

void TTamoServiceProtokoll::ReadDeliveryThreshold(int tank) {
    ReadSetting(tank, QStringLiteral("RT_D"), QStringLiteral("D"), kReadDeliveryThreshold);
}

void TTamoServiceProtokoll::WriteDeliveryThreshold(int tank, double threshold) {
    CheckTank(tank, QStringLiteral("RT_D"));
    // Written with one decimal in four characters, e.g. 5.0 is sent as a four-character field;
    // values below 0.1 are refused.
    CheckArgument(threshold >= 0.1 && threshold <= 99.9);
    WriteSettingNumber(tank, QStringLiteral("RT_D"), QStringLiteral("D"), threshold,
                       FixedField(threshold, 1, 4), kReadDeliveryThreshold, kWriteDeliveryThreshold);
}

void TTamoServiceProtokoll::ReadProbeSerialNo(int tank) {
    ReadSetting(tank, QStringLiteral("RT_F"), QStringLiteral("F"), kReadProbeSerialNo);
}

void TTamoServiceProtokoll::WriteProbeSerialNo(int tank, int serialNo) {
    CheckTank(tank, QStringLiteral("RT_F"));
    // Five digits, the width the read parser expects.
    CheckArgument(serialNo >= 0 && serialNo <= 99999);
    WriteSettingInt(tank, QStringLiteral("RT_F"), QStringLiteral("F"), serialNo, 5, kReadProbeSerialNo,
                    kWriteProbeSerialNo);
}

void TTamoServiceProtokoll::ReadPermFillingRate(int tank) {
    ReadSetting(tank, QStringLiteral("RT_G"), QStringLiteral("G"), kReadPermFillingRate);
}

void TTamoServiceProtokoll::WritePermFillingRate(int tank, double rate) {
    CheckTank(tank, QStringLiteral("RT_G"));
    // Unlike the delivery threshold, a rate of 0.0 is allowed.
    CheckArgument(rate >= 0.0 && rate <= 99.9);
    WriteSettingNumber(tank, QStringLiteral("RT_G"), QStringLiteral("G"), rate, FixedField(rate, 1, 4),
                       kReadPermFillingRate, kWritePermFillingRate);
}

void TTamoServiceProtokoll::ReadMudSuppression(int tank) {
    ReadSetting(tank, QStringLiteral("RT_I"), QStringLiteral("I"), kReadMudSuppression);
}

void TTamoServiceProtokoll::WriteMudSuppression(int tank, int on) {
    CheckTank(tank, QStringLiteral("RT_I"));
    // Only 0 or 1 is written, as one digit; the read-back check is SameFlag, because the unit
    // reports the depth it chose.
    CheckArgument(on == 0 || on == 1);
    WriteSettingInt(tank, QStringLiteral("RT_I"), QStringLiteral("I"), on, 1, kReadMudSuppression,
                    kWriteMudSuppression);
}

void TTamoServiceProtokoll::ReadRefTemperature(int tank) {
    ReadSetting(tank, QStringLiteral("RT_K"), QStringLiteral("K"), kReadRefTemperature);
}

void TTamoServiceProtokoll::WriteRefTemperature(int tank, double temperature) {
    CheckTank(tank, QStringLiteral("RT_K"));
    // Sent signed with one decimal in a field of width 4, the shape the signed five-character
    // parser reads back.
    CheckArgument(temperature >= -99.9 && temperature <= 99.9);
    WriteSettingNumber(tank, QStringLiteral("RT_K"), QStringLiteral("K"), temperature,
                       SignedFixedField(temperature, 1, 4), kReadRefTemperature, kWriteRefTemperature);
}

void TTamoServiceProtokoll::ReadProbeOffset(int tank) {
    ReadSetting(tank, QStringLiteral("RT_O"), QStringLiteral("O"), kReadProbeOffset);
}

void TTamoServiceProtokoll::WriteProbeOffset(int tank, int offset) {
    CheckTank(tank, QStringLiteral("RT_O"));
    // The range is 0..999, or 0..9999 when the WideProbeOffset gate passes.
    CheckArgument(offset >= 0 && offset <= (SoftwareAtLeast(FirmwareGate::WideProbeOffset) ? 9999 : 999));
    // The width follows the value, so 999 is sent as three digits and 1000 as four, the two widths
    // the parser tries in turn.
    WriteSettingInt(tank, QStringLiteral("RT_O"), QStringLiteral("O"), offset, offset < 1000 ? 3 : 4,
                    kReadProbeOffset, kWriteProbeOffset);
}

void TTamoServiceProtokoll::ReadFloatOffset(int tank) {
    ReadSetting(tank, QStringLiteral("RT_N"), QStringLiteral("N"), kReadFloatOffset);
}

void TTamoServiceProtokoll::WriteFloatOffset(int tank, int offset) {
    CheckTank(tank, QStringLiteral("RT_N"));
    // The limit is ±300, or ±999 when the WideFloatOffset gate passes.
    const int limit = SoftwareAtLeast(FirmwareGate::WideFloatOffset) ? 999 : 300;
    CheckArgument(offset >= -limit && offset <= limit);
    // Always width 4, the width the parser reads with any sign.
    WriteSettingInt(tank, QStringLiteral("RT_N"), QStringLiteral("N"), offset, 4, kReadFloatOffset,
                    kWriteFloatOffset);
}

void TTamoServiceProtokoll::ReadQualityCode(int tank) {
    ReadSetting(tank, QStringLiteral("RT_Q"), QStringLiteral("Q"), kReadQualityCode);
}

void TTamoServiceProtokoll::WriteQualityCode(int tank, int code) {
    CheckTank(tank, QStringLiteral("RT_Q"));
    CheckArgument(code >= 0 && code <= 255);
    WriteSettingInt(tank, QStringLiteral("RT_Q"), QStringLiteral("Q"), code, 3, kReadQualityCode,
                    kWriteQualityCode);
}

void TTamoServiceProtokoll::ReadProductDensity(int tank) {
    ReadSetting(tank, QStringLiteral("RT_X"), QStringLiteral("X"), kReadProductDensity);
}

void TTamoServiceProtokoll::WriteProductDensity(int tank, double density) {
    CheckTank(tank, QStringLiteral("RT_X"));
    // The upper bound is 0.89, or 1.2 when the HeavyProduct gate passes; the lower bound 0.6 holds
    // in both cases.
    CheckArgument(density >= 0.6 && density <= (SoftwareAtLeast(FirmwareGate::HeavyProduct) ? 1.2 : 0.89));
    // Four decimals in six characters, e.g. 0.835 is sent as "0.8350".
    WriteSettingNumber(tank, QStringLiteral("RT_X"), QStringLiteral("X"), density, FixedField(density, 4, 6),
                       kReadProductDensity, kWriteProductDensity);
}

void TTamoServiceProtokoll::ReadExpansionCoeff(int tank) {
    ReadSetting(tank, QStringLiteral("RT_Y"), QStringLiteral("Y"), kReadExpansionCoeff);
}

void TTamoServiceProtokoll::WriteExpansionCoeff(int tank, double coeff) {
    CheckTank(tank, QStringLiteral("RT_Y"));
    // The upper bound 1.9999 keeps one integer digit, so the value fits the six-character,
    // four-decimal field.
    CheckArgument(coeff >= 0.0 && coeff <= 1.9999);
    WriteSettingNumber(tank, QStringLiteral("RT_Y"), QStringLiteral("Y"), coeff, FixedField(coeff, 4, 6),
                       kReadExpansionCoeff, kWriteExpansionCoeff);
}

void TTamoServiceProtokoll::ReadDispSumpId(int tank) {
    ReadSetting(tank, QStringLiteral("RT_Nd"), QStringLiteral("Nd"), kReadDispSumpId);
}

void TTamoServiceProtokoll::WriteDispSumpId(int tank, int id) {
    CheckTank(tank, QStringLiteral("RT_Nd"));
    // The range matches the two-digit field used both to write and to read back.
    CheckArgument(id >= 0 && id <= 99);
    WriteSettingInt(tank, QStringLiteral("RT_Nd"), QStringLiteral("Nd"), id, 2, kReadDispSumpId,
                    kWriteDispSumpId);
}
