#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <array>
#include <cmath>
#include <memory>

#include "StringTools.h"
#include "TamoDomain.h"
#include "TamoServiceDataImage.h"
#include "TamoServiceprotoDefinitions.h"
#include "unitTermCharProtokoll.h"

// One pending request.
struct TRequest {
    int Kind = 0;
    QString Name;
    QString Command;
    int RepeatCount = 0;
    bool Verify = false;
    int TimeOut = 0;
    TNotifyEvent DoneHandler;
    TNotifyEvent FailedHandler;
    TNotifyEvent RepeatHandler;
};

// The protocol object of one connection: the request engine with its write-and-read-back dialogue,
// the control unit's data image and one request operation per command.
//
// Request operations check their arguments (throwing Exception before anything is sent), start one
// exchange and return; the outcome arrives through OnRequestDone or OnRequestFailed.
class TTamoServiceProtokoll : public TTermCharProtokoll {
    Q_OBJECT
public:
    enum TState : quint8 { StateIdle = 0, StateRequest = 1, StateReadBack = 2, StateOverride = 3 };

    static constexpr int kDefaultReadTimeOutMs = 1000;
    static constexpr int kDefaultWriteTimeOutMs = 1000;
    // The first request of a connection may meet a control unit that is still waking its interface.
    static constexpr int kFirstRequestExtraMs = 300;
    static constexpr int kOverrideTimeOutMs = 1000;
    static constexpr int kMaxKind = 150;
    static constexpr int kOverrideKind = 136;
    static constexpr int kSmallTableRows = 128;
    static constexpr int kLargeTableRows = TTamoDataImage::kMaxTableRows;
    static constexpr int kMinTableSize = 10;

    enum class TSign { Unsigned, Signed, Any };

    explicit TTamoServiceProtokoll(QObject* owner = nullptr);
    ~TTamoServiceProtokoll() override;

    bool IsIdle() const { return m_State == StateIdle; }
    TState State() const { return m_State; }
    bool FirstRequest() const { return m_FirstRequest; }
    int LastError() const { return m_LastError; }
    const QString& LastCommandName() const { return m_LastCommandName; }
    bool OverrideActive() const { return m_OverrideActive; }
    bool ResetSeen() const { return m_ResetSeen; }
    bool IsSimulation() const { return m_IsSimulation; }

    // Sends TAB + "prt=" + mode; mode 0 switches the override off again before the link is released.
    virtual void SetProtocolOverride(int mode);

    // The translated text of a result code; `text` stays as it is for a code without text.
    static void GetProtocolErrorText(int code, QString& text);
    static QString GetProtocolErrorText(int code);
    static QString GetVersionNoticeText();
    // "a.b" -> a + b/100 with b made two digits ("2.1" -> 2.01, "2.10" -> 2.10).
    static double ParseVersionNumber(const QString& text);
    bool SoftwareAtLeast(TFirmwareVersion version) const;
    static bool IsValidTank(int tank) { return tank >= 1 && tank <= TTamoDataImage::kTankCount; }

    // Tank-table rows: 2200 for a large table (type 2 from software 4.26 on), 128 otherwise.
    int TableRowLimit(int tank) const;
    bool IsValidTableRow(int tank, int row) const { return row >= 1 && row <= TableRowLimit(tank); }
    bool IsValidTableSize(int tank, int size) const {
        return size == 0 || (size >= kMinTableSize && size <= TableRowLimit(tank));
    }

    // The last probe search started on this object (0: none); decides how "RT_E" answers are read.
    int LastScanType() const { return m_LastScanType; }
    int LastScanVariant() const { return m_LastScanVariant; }

    // The request letter of a probe type (0 'a' ... 8 't'); anything else is a programming error.
    static QChar ProbeTypeLetter(int probeType);
    // 'I' for an input box (0), 'O' for an output box (1).
    static QChar IOBoxLetter(int boxType);
    static bool IsValidPortParams(const TPortParams& params);

    // ---- Control unit
    virtual void ReadVersionInfo();
    virtual void ReadRequiredVersion();
    virtual void ReadHostCode();
    virtual void WriteHostCode(int hostCode);
    virtual void ReadHostPortParams();
    virtual void WriteHostPortParams(const TPortParams& params);
    virtual void ReadServicePortParams();
    virtual void WriteServicePortParams(const TPortParams& params);
    virtual void ReadServicePortProto();
    virtual void WriteServicePortProto(int proto);
    virtual void ReadCommAdress();
    virtual void WriteCommAdress(int address);
    virtual void ReadExtPortFlag();
    virtual void WriteExtPortFlag(int flag);
    virtual void ReadDateTime();
    virtual void WriteDateTime(const QDateTime& value);
    virtual void ReadDaylightSavingFlag();
    virtual void WriteDaylightSavingFlag(int flag);
    virtual void ReadSerialNo();
    virtual void WriteSerialNo(const QString& serialNo);
    virtual void ReadRFModeFlag();
    virtual void WriteRFModeFlag(int flag);
    virtual void ReadRFTimeout();
    virtual void WriteRFTimeout(int timeout);
    virtual void ReadRFDeliveryFlag();
    virtual void WriteRFDeliveryFlag(int flag);
    virtual void ReadProbeProtocolType();
    virtual void WriteProbeProtocolType(int type);

    // ---- Measured values of a tank
    virtual void ReadProductAlarm(int tank);
    virtual void ReadWaterAlarm(int tank);
    virtual void ReadProductLevel(int tank);
    virtual void ReadWaterLevel(int tank);
    virtual void ReadWaterLevelFine(int tank);
    virtual void ReadProductTemperature(int tank);
    virtual void ReadVolumeVA(int tank);
    virtual void ReadRealVolume(int tank);
    virtual void ReadCompensatedVolume(int tank);
    virtual void ReadUllage(int tank);
    virtual void ReadProbeStatus(int tank);
    virtual void ReadDataAge(int tank);
    virtual void ReadBatteryState(int tank);
    virtual void ReadFieldStrength(int tank);
    // ... of one probe of a tank
    virtual void ReadSensorAlarm(int tank, int probeType);
    virtual void ReadSensorLevel(int tank, int probeType);
    virtual void ReadSensorStatus(int tank, int probeType);
    virtual void ReadSensorDataAge(int tank, int probeType);
    virtual void ReadSensorBatteryState(int tank, int probeType);
    virtual void ReadSensorFieldStrength(int tank, int probeType);
    // ... of a density meter (index 0 sump, 1 product)
    virtual void ReadDensityPosition(int tank, int densityIndex);
    virtual void ReadDensity(int tank, int densityIndex);
    virtual void ReadCompDensity(int tank, int densityIndex);
    virtual void ReadDensityTemperature(int tank, int densityIndex);
    virtual void ReadDensityAlarm(int tank, int densityIndex);
    // ... of the special probe types
    virtual void ReadLomsData(int tank, int probeType);
    virtual void ReadSludgeData(int tank, int probeType);
    virtual void ReadPressureData(int tank, int probeType);
    virtual void ReadSensorTemperatures(int tank, int probeType);
    virtual void ReadSensorPositions(int tank, int probeType);

    // ---- Settings of a tank / probe terminal
    virtual void ReadDataSource(int tank);
    virtual void WriteDataSource(int tank, int source);
    virtual void ReadStickType(int tank);
    virtual void ReadProductName(int tank);
    virtual void WriteProductName(int tank, const QString& name);
    virtual void ReadProductCode(int tank);
    virtual void WriteProductCode(int tank, int code);
    virtual void ReadDeliveryThreshold(int tank);
    virtual void WriteDeliveryThreshold(int tank, double threshold);
    virtual void ReadProbeSerialNo(int tank);
    virtual void WriteProbeSerialNo(int tank, int serialNo);
    virtual void ReadPermFillingRate(int tank);
    virtual void WritePermFillingRate(int tank, double rate);
    virtual void ReadMudSuppression(int tank);
    virtual void WriteMudSuppression(int tank, int on);
    virtual void ReadRefTemperature(int tank);
    virtual void WriteRefTemperature(int tank, double temperature);
    virtual void ReadProbeOffset(int tank);
    virtual void WriteProbeOffset(int tank, int offset);
    virtual void ReadFloatOffset(int tank);
    virtual void WriteFloatOffset(int tank, int offset);
    virtual void ReadQualityCode(int tank);
    virtual void WriteQualityCode(int tank, int code);
    virtual void ReadProductDensity(int tank);
    virtual void WriteProductDensity(int tank, double density);
    virtual void ReadExpansionCoeff(int tank);
    virtual void WriteExpansionCoeff(int tank, double coeff);
    virtual void ReadDispSumpId(int tank);
    virtual void WriteDispSumpId(int tank, int id);
    // ... indexed: tank alarm index 0..6, density index 0..1, density alarm index 0..8
    virtual void ReadTankAlarmLimit(int tank, int alarmIndex);
    virtual void WriteTankAlarmLimit(int tank, int alarmIndex, double value);
    virtual void ReadDensityOffset(int tank, int densityIndex);
    virtual void WriteDensityOffset(int tank, int densityIndex, double offset);
    virtual void ReadDensityAlarmLimit(int tank, int alarmIndex);
    virtual void WriteDensityAlarmLimit(int tank, int alarmIndex, int value);
    // ... of one probe of a tank
    virtual void ReadSensorSerialNo(int tank, int probeType);
    virtual void WriteSensorSerialNo(int tank, int probeType, int serialNo);
    virtual void ReadSensorAlarmLimit(int tank, int probeType, int alarmIndex);
    virtual void WriteSensorAlarmLimit(int tank, int probeType, int alarmIndex, double value);
    virtual void ReadSensorOffset(int tank, int probeType);
    virtual void WriteSensorOffset(int tank, int probeType, int offset);
    virtual void ReadPressureSensorType(int tank, int probeType);

    // ---- Tank tables. Size and type refusals (106, 107) fail through ReportError without an exchange.
    virtual void ReadTankTableType(int tank);
    virtual void WriteTankTableType(int tank, int type);
    // Choose the "ZP" forms below by themselves for a large table.
    virtual void ReadTankTableSize(int tank);
    virtual void WriteTankTableSize(int tank, int size);
    virtual void ReadTankTableSizeLarge(int tank);
    virtual void WriteTankTableSizeLarge(int tank, int size);
    // Whether the size suits the tank's table type; reports 106 when it does not.
    bool CheckTableSize(int tank, int size);
    virtual void ReadVolumeUnits(int tank);
    virtual void WriteVolumeUnits(int tank, int unit);
    virtual void ReadTankTableChecksum(int tank);
    virtual void ReadTankTableLevel(int tank, int row);
    virtual void WriteTankTableLevel(int tank, int row, double level);
    virtual void ReadTankTableLevelFine(int tank, int row);
    virtual void WriteTankTableLevelFine(int tank, int row, double level);
    virtual void ReadTankTableVolume(int tank, int row);
    virtual void WriteTankTableVolume(int tank, int row, double volume);
    virtual void ReadTankTableBlock(int tank, int firstRow, int count);
    virtual void WriteTankTableBlock(int tank, const TTankTableBlock& block);

    // ---- Probe search, alarm tests, passwords
    virtual void StartProbeScan(int scanType);
    virtual void StartProbeScanForType(int scanType, int probeType);
    virtual void ReadScanState();
    virtual void ReadScanResult(int tank);
    virtual void TestTankAlarm(int tank, int alarm);
    virtual void TestSensorAlarm(int tank, int probeType, int alarm);
    virtual void ReadPasswordActive();
    virtual void ReadAccessStatus();
    virtual void ReadPasswordChallenge();
    // A refusal ("ERROR 7") completes too; PasswordAccepted / NewPasswordAccepted tell the outcome.
    virtual void CheckPassword(int level, int response);
    virtual void ChangePassword(const QString& password);
    virtual void SetAccessStatus(int value);
    virtual void ReadPasswordLockTime();
    // The response to a challenge for a level-0 check.
    static quint16 PasswordResponse(int challenge, int password);
    // The password typed for the next check and the one a change is about to store. A real control
    // unit learns both only through the challenge dialogue, so these do nothing; the simulated unit,
    // which has no such dialogue, keeps them.
    virtual void SetEnteredPassword(int password) { Q_UNUSED(password); }
    virtual void SetStoredPassword(int password) { Q_UNUSED(password); }

    // ---- I/O boxes (box 1..8, box type 0 input / 1 output, input 1..8) and output events (0..64)
    virtual void ReadIOBoxSerialNo(int box, int boxType);
    virtual void WriteIOBoxSerialNo(int box, int boxType, int serialNo);
    virtual void ReadOutputBoxTimeout(int box);
    virtual void WriteOutputBoxTimeout(int box, int timeout);
    virtual void ReadOutputBoxOptions(int box);
    virtual void WriteOutputBoxOptions(int box, int options);
    virtual void ReadInputConfig(int box, int input);
    virtual void WriteInputConfig(int box, int input, const TInputConfig& config);
    virtual void ReadInputStates(int box);
    virtual void ReadOutputStates(int box);
    virtual void ReadInputBoxStatus(int box);
    virtual void ReadOutputBoxStatus(int box);
    virtual void ReadOutputModes();
    virtual void WriteOutputModes(int modes);
    virtual void ReadEventSetting();
    virtual void ReadEventActive(int event);
    virtual void WriteEventActive(int event, int active);
    virtual void ReadEventConfig(int event);
    virtual void WriteEventConfig(int event, const TEventConfig& config);

    // ---- Data image: control unit
    double SoftwareVersion() const { return m_Image->SoftwareVersion; }
    QString VersionText() const { return m_Image->VersionText; }
    double RequiredVersion() const { return m_Image->RequiredVersion; }
    int HostCode() const { return m_Image->HostCode; }
    TPortParams HostPortParams() const { return m_Image->HostPortParams; }
    TPortParams ServicePortParams() const { return m_Image->ServicePortParams; }
    int ServicePortProto() const { return m_Image->ServicePortProto; }
    int CommAdress() const { return m_Image->CommAdress; }
    int ExtPortFlag() const { return m_Image->ExtPortFlag; }
    int RFTimeout() const { return m_Image->RFTimeout; }
    int RFModeFlag() const { return m_Image->RFModeFlag; }
    int RFDeliveryFlag() const { return m_Image->RFDeliveryFlag; }
    int DaylightSavingFlag() const { return m_Image->DaylightSavingFlag; }
    int ScanState() const { return m_Image->ScanState; }
    QString SerialNo() const { return m_Image->SerialNo; }
    int ProbeProtocolType() const { return m_Image->ProbeProtocolType; }
    int PasswordActive() const { return m_Image->PasswordActive; }
    int AccessStatus() const { return m_Image->AccessStatus; }
    int PasswordChallenge() const { return m_Image->PasswordChallenge; }
    bool PasswordAccepted() const { return m_Image->PasswordAccepted; }
    bool NewPasswordAccepted() const { return m_Image->NewPasswordAccepted; }
    int PasswordLockTime() const { return m_Image->PasswordLockTime; }
    int DayOfWeek() const { return m_Image->DayOfWeek; }
    QDateTime ControlUnitDateTime() const { return m_Image->ControlUnitDateTime; }
    int EventSetting() const { return m_Image->EventSetting; }
    int OutputModes() const { return m_Image->OutputModes; }

    // ---- Data image: per tank (0 for a tank outside 1..16)
    int ProductAlarm(int tank) const { return ValueAt(m_Image->ProductAlarm, tank); }
    int WaterAlarm(int tank) const { return ValueAt(m_Image->WaterAlarm, tank); }
    double ProductLevel(int tank) const { return ValueAt(m_Image->ProductLevel, tank); }
    double WaterLevel(int tank) const { return ValueAt(m_Image->WaterLevel, tank); }
    double ProductTemperature(int tank) const { return ValueAt(m_Image->ProductTemperature, tank); }
    int VolumeVA(int tank) const { return ValueAt(m_Image->VolumeVA, tank); }
    int RealVolume(int tank) const { return ValueAt(m_Image->RealVolume, tank); }
    int CompensatedVolume(int tank) const { return ValueAt(m_Image->CompensatedVolume, tank); }
    int Ullage(int tank) const { return ValueAt(m_Image->Ullage, tank); }
    int ProbeStatus(int tank) const { return ValueAt(m_Image->ProbeStatus, tank); }
    int DataAge(int tank) const { return ValueAt(m_Image->DataAge, tank); }
    int BatteryState(int tank) const { return ValueAt(m_Image->BatteryState, tank); }
    int FieldStrength(int tank) const { return ValueAt(m_Image->FieldStrength, tank); }
    QString ProductName(int tank) const { return ValueAt(m_Image->ProductName, tank); }
    int ProductCode(int tank) const { return ValueAt(m_Image->ProductCode, tank); }
    double DeliveryThreshold(int tank) const { return ValueAt(m_Image->DeliveryThreshold, tank); }
    // After a search of scan type 2 a number (all probe types) or a dotted text (one probe type);
    // otherwise the stored integer.
    QVariant ScanResult(int tank) const;
    double PermFillingRate(int tank) const { return ValueAt(m_Image->PermFillingRate, tank); }
    int MudSuppression(int tank) const { return ValueAt(m_Image->MudSuppression, tank); }
    double RefTemperature(int tank) const { return ValueAt(m_Image->RefTemperature, tank); }
    int ProbeOffset(int tank) const { return ValueAt(m_Image->ProbeOffset, tank); }
    int FloatOffset(int tank) const { return ValueAt(m_Image->FloatOffset, tank); }
    int QualityCode(int tank) const { return ValueAt(m_Image->QualityCode, tank); }
    double ProductDensity(int tank) const { return ValueAt(m_Image->ProductDensity, tank); }
    double ExpansionCoeff(int tank) const { return ValueAt(m_Image->ExpansionCoeff, tank); }
    int TankTableSize(int tank) const { return ValueAt(m_Image->TankTableSize, tank); }
    int VolumeUnits(int tank) const { return ValueAt(m_Image->VolumeUnits, tank); }
    int DataSource(int tank) const { return ValueAt(m_Image->DataSource, tank); }
    int StickType(int tank) const { return ValueAt(m_Image->StickType, tank); }
    int DispSumpId(int tank) const { return ValueAt(m_Image->DispSumpId, tank); }
    int TankTableChecksum(int tank) const { return ValueAt(m_Image->TankTableChecksum, tank); }
    int TankTableType(int tank) const { return ValueAt(m_Image->TankTableType, tank); }
    int ProbeSerialNo(int tank) const { return SensorSerialNo(tank, 0); }

    // ---- Data image: per tank and probe type; the TAMO-Stick (type 0) has no sensor alarms of its own
    int SensorAlarm(int tank, int type) const {
        return type == 0 ? 0 : Value2(m_Image->SensorAlarm, tank, type);
    }
    double SensorLevel(int tank, int type) const { return Value2(m_Image->SensorLevel, tank, type); }
    int SensorStatus(int tank, int type) const { return Value2(m_Image->SensorStatus, tank, type); }
    int SensorDataAge(int tank, int type) const { return Value2(m_Image->SensorDataAge, tank, type); }
    int SensorBatteryState(int tank, int type) const {
        return Value2(m_Image->SensorBatteryState, tank, type);
    }
    int SensorFieldStrength(int tank, int type) const {
        return Value2(m_Image->SensorFieldStrength, tank, type);
    }
    int SensorSerialNo(int tank, int type) const { return Value2(m_Image->SensorSerialNo, tank, type); }
    int SensorOffset(int tank, int type) const { return Value2(m_Image->SensorOffset, tank, type); }
    double SensorAlarmLimit(int tank, int type, int alarmIndex) const;
    TLomsData LomsData(int tank, int type) const { return Value2(m_Image->LomsData, tank, type); }
    TSludgeData SludgeData(int tank, int type) const { return Value2(m_Image->SludgeData, tank, type); }
    TPressureData PressureData(int tank, int type) const { return Value2(m_Image->PressureData, tank, type); }
    TTempProfile TempProfile(int tank, int type) const { return Value2(m_Image->TempProfile, tank, type); }

    // ---- Data image: per tank and alarm or density index
    double TankAlarmLimit(int tank, int alarmIndex) const {
        return Value2(m_Image->TankAlarmLimit, tank, alarmIndex);
    }
    int DensityPosition(int tank, int index) const { return Value2(m_Image->DensityPosition, tank, index); }
    double Density(int tank, int index) const { return Value2(m_Image->Density, tank, index); }
    double CompDensity(int tank, int index) const { return Value2(m_Image->CompDensity, tank, index); }
    double DensityTemperature(int tank, int index) const {
        return Value2(m_Image->DensityTemperature, tank, index);
    }
    int DensityAlarm(int tank, int index) const { return Value2(m_Image->DensityAlarm, tank, index); }
    double DensityOffset(int tank, int index) const { return Value2(m_Image->DensityOffset, tank, index); }
    int DensityAlarmLimit(int tank, int index) const {
        return Value2(m_Image->DensityAlarmLimit, tank, index);
    }

    // ---- Data image: tank tables (rows beyond the tank's row limit read as 0)
    double TankTableLevel(int tank, int row) const;
    double TankTableVolume(int tank, int row) const;
    TTankTableBlock TankTableBlock(int tank) const { return ValueAt(m_Image->TankTableBlock, tank); }

    // ---- Data image: I/O boxes (box 1..8, input 1..8) and output events (0..64)
    int IOBoxSerialNo(int box, int boxType) const { return Value2(m_Image->IOBoxSerialNo, box, boxType); }
    int OutputBoxTimeout(int box) const { return ValueAt(m_Image->OutputBoxTimeout, box); }
    int OutputBoxOptions(int box) const { return ValueAt(m_Image->OutputBoxOptions, box); }
    TInputConfig InputConfig(int box, int input) const { return Value2(m_Image->InputConfig, box, input, 1); }
    int InputStates(int box) const { return ValueAt(m_Image->InputStates, box); }
    int OutputStates(int box) const { return ValueAt(m_Image->OutputStates, box); }
    int InputBoxStatus(int box) const { return ValueAt(m_Image->InputBoxStatus, box); }
    int OutputBoxStatus(int box) const { return ValueAt(m_Image->OutputBoxStatus, box); }
    TEventConfig EventConfig(int event) const { return ValueAt(m_Image->EventConfig, event, 0); }

    int ReadTimeOut = kDefaultReadTimeOutMs;
    int WriteTimeOut = kDefaultWriteTimeOutMs;
    bool OverrideEnabled = false;
    TNotifyEvent OnRequestDone;
    TNotifyEvent OnRequestFailed;
    TNotifyEvent OnRequestRepeat;

protected:
    void BuildRequest(TRequest& slot, const QString& command, int timeOut, bool verify, const QString& name,
                      int kind);
    void StartRequest(TRequest& slot);
    // Throws EWriteBeforeAnswerException while a request is outstanding.
    void EnsureIdle() const;
    void SendRequest(TRequest& slot);
    void RequestTank(int tank, const QString& command, const QString& name, int kind);
    void RequestTankProbe(int tank, int probeType, const QString& name, int kind, const QString& command);
    void WriteTank(int tank, const QString& writeCommand, const QString& readName, int readKind,
                   const QString& readBackCommand, const QString& writeName, int writeKind);
    void WriteTankProbe(int tank, int probeType, const QString& writeCommand, const QString& readName,
                        int readKind, const QString& readBackCommand, const QString& writeName,
                        int writeKind);
    void RequestIOBox(int box, int boxType, const QString& name, int kind, const QString& command);
    void WriteIOBox(int box, int boxType, const QString& writeCommand, const QString& readName, int readKind,
                    const QString& readBackCommand, const QString& writeName, int writeKind);
    // Fails the request operation at once with a result code and the request's label, without any
    // exchange.
    virtual void ReportError(int code, const QString& label);

    // Request helpers of the command groups.
    // A read or command of the control unit itself, without tank or box.
    void RequestUnit(const QString& command, const QString& name, int kind, int timeOut);
    // A write of the control unit itself, confirmed by reading `readCommand`.
    void WriteUnit(const QString& writeCommand, const QString& writeName, int writeKind,
                   const QString& readCommand, int readKind, const QString& readName = QString());
    // "RT" t2 key, labelled `label`.
    void ReadSetting(int tank, const QString& label, const QString& key, int kind);
    // "PT" t2 key "=" value, confirmed by "RT" t2 key; the write label is the read label with "PT".
    void WriteSetting(int tank, const QString& readLabel, const QString& key, const QString& value,
                      int readKind, int writeKind);
    void WriteSettingInt(int tank, const QString& readLabel, const QString& key, int value, int width,
                         int readKind, int writeKind);
    void WriteSettingNumber(int tank, const QString& readLabel, const QString& key, double value,
                            const QString& text, int readKind, int writeKind);
    void RequestProbeSetting(int tank, int probeType, const QString& label, const QString& key, int kind);
    // Throws "<label>: Illegal Parameter - TankNum" for a tank outside 1..16.
    static void CheckTank(int tank, const QString& label);
    // Throws "<label>: Illegal Parameter - ProbeType" for a probe type outside 0..8.
    static void CheckProbeType(int probeType, const QString& label);
    // Throws the plain "Illegal Parameter" when `ok` is false.
    static void CheckArgument(bool ok);

    // Wire formats of request values.
    static QString Field(int value, int width) { return StringTools::PadLeft(QString::number(value), width); }
    static QString FixedField(double value, int decimals, int width);
    // Sign ("+" for zero) followed by the magnitude right-aligned in `width`.
    static QString SignedFixedField(double value, int decimals, int width);
    // The tank number right-aligned in 2 characters of the last request: the tank part of every answer
    // prefix.
    QString T2() const { return Field(ReqTank, 2); }
    // The answer prefix of a tank request: head, tank, tail and "=".
    QString TankAnswer(const QString& head, const QString& tail = QString()) const {
        return head + T2() + tail + QLatin1Char('=');
    }
    // The answer prefix of a box request: head, box, tail and "=".
    QString BoxAnswer(const QString& head, const QString& tail = QString()) const {
        return head + Field(ReqIOBox, 2) + tail + QLatin1Char('=');
    }
    QChar ReqProbeLetter() const { return ProbeTypeLetter(ReqProbeType); }

    // Answer parsing. Each returns a result code; on 0 the value is in `out`.
    static int CheckPrefix(const QString& answer, const QString& prefix, QString& value);
    static int ParseInteger(const QString& value, int width, TSign sign, int& out);
    static int ParseFixed(const QString& value, int width, int decimals, TSign sign, double& out);
    // A number with "." as decimal separator and no blanks: optional sign, digits, at most one point.
    static int ParseNumber(const QString& text, double& out);
    static int ExpectOk(const QString& answer);
    // Parsers of the plain "OK" answer of writes and commands, and of the writes that may restart the unit.
    static int ParseOkAnswer(TTamoServiceProtokoll& self, const QString& answer);
    static int ParseOkOrReset(TTamoServiceProtokoll& self, const QString& answer);
    // Prefix check and value parsing in one; the target is written only when the whole answer is sound.
    static int StoreInteger(const QString& answer, const QString& prefix, int width, TSign sign, int& target);
    static int StoreFixed(const QString& answer, const QString& prefix, int width, int decimals, TSign sign,
                          double& target);

    // Read-back comparisons.
    static bool SameNumber(double image, double pending) { return std::abs(image - pending) < 1e-10; }
    static bool SameVolume(double image, double pending);
    static bool SameFlag(int image, int pending) { return pending == 0 ? image == 0 : image > 0; }

    // The simulated unit fills the image itself; pages only read it through the getters.
    TTamoDataImage& Image() { return *m_Image; }
    const TTamoDataImage& Image() const { return *m_Image; }

    void SetIsSimulation(bool on) { m_IsSimulation = on; }
    void SetLastError(int code) { m_LastError = code; }
    void SetLastCommandName(const QString& name) { m_LastCommandName = name; }
    void SetState(TState state) { m_State = state; }
    void SetResetSeen(bool on) { m_ResetSeen = on; }
    // The simulated unit starts its searches without sending, but they must shape "RT_E" all the same.
    void SetLastScan(int scanType, quint8 variant) {
        m_LastScanType = scanType;
        m_LastScanVariant = variant;
    }

    TRequest Current;
    TRequest ReadBack;
    TRequest Override;

    // Pending values of the last write, compared after the read-back.
    int PendingInt = 0;
    QString PendingText;
    QDateTime PendingDateTime;
    double PendingNumber = 0.0;
    TPortParams PendingPortParams;
    TInputConfig PendingInputConfig;
    TEventConfig PendingEventConfig;
    TTankTableBlock PendingBlock;

    // Request context: indices of the last request, for rebuilding the answer prefix.
    int ReqTank = 0;
    int ReqProbeType = 0;
    int ReqIOBox = 0;
    int ReqIOBoxType = 0;
    int ReqInput = 0;
    int ReqEvent = 0;
    int ReqDensityIndex = 0;
    int ReqTableRow = 0;
    int ReqTableCount = 0;
    int ReqAlarmIndex = 0;

    // Per request kind: its answer parser and, for writes, the read-back comparison. Both are plain
    // functions so that each command group can register lambdas without widening this header.
    using TParser = int (*)(TTamoServiceProtokoll& self, const QString& answer);
    using TVerifier = bool (*)(const TTamoServiceProtokoll& self);
    struct TKindEntry {
        TParser Parse = nullptr;
        TVerifier Verify = nullptr;
    };
    using TKindTable = std::array<TKindEntry, kMaxKind + 1>;
    static const TKindTable& KindTable();

    int ParseAnswer(int kind, const QString& answer);
    bool VerifyWrite(int kind) const;

private:
    static void RegisterEngineKinds(TKindTable& table);
    static void RegisterControlUnitKinds(TKindTable& table);
    static void RegisterMeasuredValueKinds(TKindTable& table);
    static void RegisterMeasuredSpecialKinds(TKindTable& table);
    static void RegisterTankSettingKinds(TKindTable& table);
    static void RegisterProbeSettingKinds(TKindTable& table);
    static void RegisterTankTableKinds(TKindTable& table);
    static void RegisterScanAlarmPasswordKinds(TKindTable& table);
    static void RegisterIOBoxKinds(TKindTable& table);

    void HandleLine(const QString& line);
    void HandleTransportRepeat();
    void HandleTransportTimeOut();
    void Fire(const TNotifyEvent& handler);
    void RepeatOrFail(TRequest& slot, const TNotifyEvent& failedHandler);
    static int MapErrorAnswer(const QString& answer, int parserCode);

    // Getter helpers: the element, or a default-constructed one for an index out of range.
    template <typename T, size_t N>
    static T ValueAt(const std::array<T, N>& a, int i, int first = 1) {
        return i >= first && i < int(N) ? a[size_t(i)] : T{};
    }
    template <typename T, size_t N, size_t M>
    static T Value2(const std::array<std::array<T, M>, N>& a, int i, int j, int firstJ = 0) {
        return i >= 1 && i < int(N) && j >= firstJ && j < int(M) ? a[size_t(i)][size_t(j)] : T{};
    }

    // head, probe letter, tank: the request of one probe's measured value.
    void RequestSensor(int tank, int probeType, const QString& label, const QString& head, int kind);
    void RequestDensity(int tank, int densityIndex, const QString& head, int kind);
    int ParsePortParams(const QString& answer, const QString& prefix, bool withMode, TPortParams& target);
    int ParseDateTime(const QString& answer);
    bool UsesLargeTable(int tank) const;
    void RequestTableRow(int tank, int row, int lastRow, const QString& label, const QString& key, int kind);
    void WriteTableRow(int tank, int row, int lastRow, double value, int width, const QString& readLabel,
                       const QString& key, int readKind, int writeKind);
    int ParseTableRow(const QString& answer, const QString& key, int width,
                      TTamoDataImage::TTableColumn& column);
    int ParseTableBlock(const QString& answer);
    int ParseScanResult(const QString& answer);
    static int ParseUnsigned(const QString& value, int width, int& out);
    // Shared by the two multi-point readers; `positions` selects which half of the entries it fills.
    int ParseTempProfile(const QString& answer, const QString& prefix, bool positions);

    std::unique_ptr<TTamoDataImage> m_Image = std::make_unique<TTamoDataImage>();
    TState m_State = StateIdle;
    bool m_FirstRequest = true;
    int m_LastError = 0;
    QString m_LastCommandName;
    bool m_OverrideActive = false;
    // The override has been tried for the request under way.
    bool m_OverrideTried = false;
    bool m_ResetSeen = false;
    bool m_IsSimulation = false;
    int m_LastScanType = 0;
    quint8 m_LastScanVariant = 0;
};
