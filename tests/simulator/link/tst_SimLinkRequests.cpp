// The program's own engine talks to the simulated unit over a real pseudo-terminal and a real
// loopback TCP connection. Every request operation must come out as it does with the simulated unit
// inside the program: the same result code, the same value in the engine's image as in a reference
// unit that was asked directly, and the served unit's image agreeing with both.
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include "SimLinkFixture.h"
#include "SimRequestTable.h"
#include "unitPasswordTools.h"
#include "unitTamoServiceSimDevice.h"

namespace {
using P = TTamoServiceProtokoll;
using TStep = std::function<void(P&)>;
using TValue = std::function<QVariant(const P&)>;

// Checks that requests the program's engine sends over a link give the same outcome as the same
// requests sent straight to a reference simulated unit. Six groups of case tables list the steps
// to run and the value to read back. The data function turns the groups into rows for each wire
// kind. The test function prepares a linked fixture and a reference unit with the same firmware
// and runs each step on both, comparing result codes. It then compares the value read from the
// engine, from the served unit and from the reference. Two more tests check the "RESET" answer of
// restarting writes, and that the unit's logged incoming lines cover every row of the request
// table.
struct TWireCase {
    // Becomes the last part of the data row tag, after the wire name and the group name, so it
    // should be unique within its group.
    const char* Name;
    // Run in order, each one first on the reference unit and then through the link, with the two
    // result codes compared after every step.
    QList<TStep> Steps;
    // Called after the last step on the engine, on the served unit and on the reference unit; all
    // three results must be equal.
    TValue Value;
    // Passed to both the linked fixture and the reference unit; cases that omit the fourth
    // initializer run with this default.
    double Firmware = 4.26;
    // What the program's password frames hand to the simulated unit inside the program.
    std::function<void(TTamoServiceSimDevice&)> ReferenceSetup = {};
};

// An invalid QVariant compares equal to another invalid one, so a case using this value checks
// nothing but the result codes of its steps.
QVariant None(const P&) {
    return {};
}

// Joins all five port fields into one string so that a single comparison covers them; after the
// colon the fields follow each other without separators.
QString Port(const TPortParams& p) {
    return QStringLiteral("%1:%2%3%4%5")
        .arg(p.Baudrate)
        .arg(p.DataBits)
        .arg(p.Parity)
        .arg(p.StopBits)
        .arg(p.Mode);
}

// Fills a whole block starting at row 1, with volumes that are not a plain multiple of the row:
// row index 8 gets level 90 and volume 8000 + 8 % 7 = 8001.
TTankTableBlock LargeBlock() {
    TTankTableBlock block;
    block.FirstRow = 1;
    block.Count = TTankTableBlock::kCapacity;
    // Rows of a large table stand 10 mm apart; the wire carries only the volumes.
    for (int i = 0; i < block.Count; ++i) block.Rows[size_t(i)] = {10.0 * (i + 1), 1000.0 * i + i % 7};
    return block;
}

// Writes "FirstRow+Count:" and then level/volume pairs joined by spaces; the first two rows of the
// large block would give "1+2:10/0 20/1001".
QString BlockText(const TTankTableBlock& b) {
    QStringList volumes;
    for (int i = 0; i < b.Count; ++i)
        volumes << QString::number(b.Rows[size_t(i)].Level) + QLatin1Char('/') +
                       QString::number(b.Rows[size_t(i)].Volume);
    return QStringLiteral("%1+%2:").arg(b.FirstRow).arg(b.Count) + volumes.join(QLatin1Char(' '));
}

// Each multi-point read fills its own half of the record: temperatures or positions.
QString Profile(const TTempProfile& p, bool positions) {
    QStringList entries;
    for (const auto& s : p.Sensors)
        entries << (positions ? QString::number(s.Position) : QString::number(s.Temperature));
    // The count is printed separately from the entries, and the loop walks every element of
    // Sensors, so a mismatch in either one changes the text.
    return QString::number(p.Count) + QLatin1Char(':') + entries.join(QLatin1Char(' '));
}

// Both macros build lambdas without captures, so a case's steps and value depend only on the
// protocol object they are handed; both are undefined again after the last table.
#define STEP(body) [](P& p) { body; }
#define VALUE(expr) [](const P& p) { return QVariant(expr); }

// Each table is a function-local static, built once on first call and then reused. The row numbers
// stored by the data function therefore index the same list when the test function looks them up.
const QList<TWireCase>& ControlUnitCases() {
    static const QList<TWireCase> cases = {
        {"RVI",
         {STEP(p.ReadVersionInfo())},
         VALUE(p.VersionText().trimmed() + QString::number(p.SoftwareVersion()))},
        {"RVI 2.00", {STEP(p.ReadVersionInfo())}, VALUE(p.SoftwareVersion()), 2.00},
        {"RVR", {STEP(p.ReadRequiredVersion())}, VALUE(p.RequiredVersion())},
        {"RH", {STEP(p.ReadHostCode())}, VALUE(p.HostCode())},
        {"PH", {STEP(p.WriteHostCode(42))}, VALUE(p.HostCode())},
        {"RCH", {STEP(p.ReadHostPortParams())}, VALUE(Port(p.HostPortParams()))},
        {"PCH", {STEP(p.WriteHostPortParams({19200, 7, 'E', 2, ' '}))}, VALUE(Port(p.HostPortParams()))},
        {"RCS", {STEP(p.ReadServicePortParams())}, VALUE(Port(p.ServicePortParams()))},
        {"PCS", {STEP(p.WriteServicePortParams({4800, 8, 'O', 1, ' '}))}, VALUE(Port(p.ServicePortParams()))},
        {"RSP", {STEP(p.ReadServicePortProto())}, VALUE(p.ServicePortProto())},
        {"PSP", {STEP(p.WriteServicePortProto(3))}, VALUE(p.ServicePortProto())},
        {"RA not supported", {STEP(p.ReadCommAdress())}, &None},
        {"PA not supported", {STEP(p.WriteCommAdress(7))}, &None},
        {"RE", {STEP(p.ReadExtPortFlag())}, VALUE(p.ExtPortFlag())},
        {"PE", {STEP(p.WriteExtPortFlag(1))}, VALUE(p.ExtPortFlag())},
        {"RDT",
         {STEP(p.ReadDateTime())},
         VALUE(p.ControlUnitDateTime().date().toString() + QString::number(p.DayOfWeek()))},
        // The simulated clock runs on from the time set, so the read-back finds it.
        {"PDT",
         {STEP(p.WriteDateTime(QDateTime(QDate(2031, 2, 3), QTime(4, 5, 6))))},
         VALUE(p.ControlUnitDateTime().toString(Qt::ISODate))},
        {"RDA", {STEP(p.ReadDaylightSavingFlag())}, VALUE(p.DaylightSavingFlag())},
        {"PDA", {STEP(p.WriteDaylightSavingFlag(1))}, VALUE(p.DaylightSavingFlag())},
        {"RSN", {STEP(p.ReadSerialNo())}, VALUE(p.SerialNo())},
        {"PSN", {STEP(p.WriteSerialNo(QStringLiteral("04711")))}, VALUE(p.SerialNo())},
        {"RRF", {STEP(p.ReadRFModeFlag())}, VALUE(p.RFModeFlag())},
        {"PRF", {STEP(p.WriteRFModeFlag(1))}, VALUE(p.RFModeFlag())},
        {"RRF 3.00 refused", {STEP(p.ReadRFModeFlag())}, &None, 3.00},
        {"RRT", {STEP(p.ReadRFTimeout())}, VALUE(p.RFTimeout())},
        {"PRT", {STEP(p.WriteRFTimeout(12))}, VALUE(p.RFTimeout())},
        {"RRD", {STEP(p.ReadRFDeliveryFlag())}, VALUE(p.RFDeliveryFlag())},
        {"PRD", {STEP(p.WriteRFDeliveryFlag(1))}, VALUE(p.RFDeliveryFlag())},
        {"RPP", {STEP(p.ReadProbeProtocolType())}, VALUE(p.ProbeProtocolType())},
        {"PPP", {STEP(p.WriteProbeProtocolType(2))}, VALUE(p.ProbeProtocolType())},
        {"override", {STEP(p.SetProtocolOverride(1)), STEP(p.SetProtocolOverride(0))}, &None},
    };
    return cases;
}

// The radio reads of battery state and field strength first switch radio mode on; "XRFB radio off"
// leaves it off and compares only the result code.
const QList<TWireCase>& MeasuredValueCases() {
    static const QList<TWireCase> cases = {
        {"AP", {STEP(p.ReadProductAlarm(1))}, VALUE(p.ProductAlarm(1))},
        {"AW", {STEP(p.ReadWaterAlarm(2))}, VALUE(p.WaterAlarm(2))},
        {"L", {STEP(p.ReadProductLevel(1))}, VALUE(p.ProductLevel(1))},
        {"W", {STEP(p.ReadWaterLevel(1))}, VALUE(p.WaterLevel(1))},
        {"Wa", {STEP(p.ReadWaterLevelFine(12))}, VALUE(p.WaterLevel(12))},
        {"T", {STEP(p.ReadProductTemperature(3))}, VALUE(p.ProductTemperature(3))},
        {"VA", {STEP(p.ReadVolumeVA(1))}, VALUE(p.VolumeVA(1))},
        {"VR", {STEP(p.ReadRealVolume(1))}, VALUE(p.RealVolume(1))},
        {"VT", {STEP(p.ReadCompensatedVolume(1))}, VALUE(p.CompensatedVolume(1))},
        {"VG", {STEP(p.ReadUllage(16))}, VALUE(p.Ullage(16))},
        {"S found", {STEP(p.ReadProbeStatus(1))}, VALUE(p.ProbeStatus(1))},
        {"S missing", {STEP(p.ReadProbeStatus(9))}, VALUE(p.ProbeStatus(9))},
        {"XRFA", {STEP(p.ReadDataAge(1))}, VALUE(p.DataAge(1))},
        {"XRFB radio off", {STEP(p.ReadBatteryState(1))}, &None},
        {"XRFB", {STEP(p.WriteRFModeFlag(1)), STEP(p.ReadBatteryState(2))}, VALUE(p.BatteryState(2))},
        {"XRFF", {STEP(p.WriteRFModeFlag(1)), STEP(p.ReadFieldStrength(2))}, VALUE(p.FieldStrength(2))},
        {"Ax", {STEP(p.ReadSensorAlarm(4, 1))}, VALUE(p.SensorAlarm(4, 1))},
        {"Ax LOMS", {STEP(p.ReadSensorAlarm(5, 4))}, VALUE(p.SensorAlarm(5, 4))},
        {"Ax DRK", {STEP(p.ReadSensorAlarm(7, 7))}, VALUE(p.SensorAlarm(7, 7))},
        {"Lx", {STEP(p.ReadSensorLevel(4, 1))}, VALUE(p.SensorLevel(4, 1))},
        {"Lx 2.00 refused", {STEP(p.ReadSensorLevel(4, 1))}, &None, 2.00},
        {"Sx", {STEP(p.ReadSensorStatus(4, 1))}, VALUE(p.SensorStatus(4, 1))},
        {"DAx", {STEP(p.ReadSensorDataAge(4, 1))}, VALUE(p.SensorDataAge(4, 1))},
        {"XRFBx",
         {STEP(p.WriteRFModeFlag(1)), STEP(p.ReadSensorBatteryState(4, 1))},
         VALUE(p.SensorBatteryState(4, 1))},
        {"XRFFx",
         {STEP(p.WriteRFModeFlag(1)), STEP(p.ReadSensorFieldStrength(4, 2))},
         VALUE(p.SensorFieldStrength(4, 2))},
        {"XRFFx LOMS refused", {STEP(p.WriteRFModeFlag(1)), STEP(p.ReadSensorFieldStrength(4, 5))}, &None},
        {"DP", {STEP(p.ReadDensityPosition(1, 0))}, VALUE(p.DensityPosition(1, 0))},
        {"DM", {STEP(p.ReadDensity(1, 1))}, VALUE(p.Density(1, 1))},
        {"DR", {STEP(p.ReadCompDensity(2, 1))}, VALUE(p.CompDensity(2, 1))},
        {"DT", {STEP(p.ReadDensityTemperature(2, 0))}, VALUE(p.DensityTemperature(2, 0))},
        {"ADS", {STEP(p.ReadDensityAlarm(1, 0))}, VALUE(p.DensityAlarm(1, 0))},
        {"ADP", {STEP(p.ReadDensityAlarm(1, 1))}, VALUE(p.DensityAlarm(1, 1))},
        {"Dl",
         {STEP(p.ReadLomsData(5, 4))},
         VALUE(p.LomsData(5, 4).Tightness + p.LomsData(5, 4).AlarmPressure)},
        {"Dm", {STEP(p.ReadLomsData(5, 5))}, VALUE(p.LomsData(5, 5).CurrentPressure)},
        {"Ds",
         {STEP(p.ReadSludgeData(6, 6))},
         VALUE(p.SludgeData(6, 6).SludgeLevel + p.SludgeData(6, 6).SludgeTemperature)},
        {"Dp",
         {STEP(p.ReadPressureData(7, 7))},
         VALUE(p.PressureData(7, 7).Pressure + p.PressureData(7, 7).Temperature)},
        {"TVt", {STEP(p.ReadSensorTemperatures(8, 8))}, VALUE(Profile(p.TempProfile(8, 8), false))},
        {"TPt", {STEP(p.ReadSensorPositions(8, 8))}, VALUE(Profile(p.TempProfile(8, 8), true))},
    };
    return cases;
}

// Write cases read back the tank they wrote. The "refused" and "write-protected" cases still
// compare the value, so the engine, the served unit and the reference must all keep the same
// stored value after the refusal.
const QList<TWireCase>& TankSettingCases() {
    static const QList<TWireCase> cases = {
        {"RT_U", {STEP(p.ReadDataSource(1))}, VALUE(p.DataSource(1))},
        {"PT_U", {STEP(p.WriteDataSource(2, 2))}, VALUE(p.DataSource(2))},
        {"RT_T", {STEP(p.ReadStickType(1))}, VALUE(p.StickType(1))},
        {"RT_B", {STEP(p.ReadProductName(3))}, VALUE(p.ProductName(3))},
        {"PT_B", {STEP(p.WriteProductName(2, QStringLiteral("Bio-Diesel B7")))}, VALUE(p.ProductName(2))},
        {"RT_C", {STEP(p.ReadProductCode(1))}, VALUE(p.ProductCode(1))},
        {"PT_C", {STEP(p.WriteProductCode(2, 17))}, VALUE(p.ProductCode(2))},
        {"RT_D", {STEP(p.ReadDeliveryThreshold(1))}, VALUE(p.DeliveryThreshold(1))},
        {"PT_D", {STEP(p.WriteDeliveryThreshold(2, 2.5))}, VALUE(p.DeliveryThreshold(2))},
        {"RT_F", {STEP(p.ReadProbeSerialNo(2))}, VALUE(p.ProbeSerialNo(2))},
        {"PT_F", {STEP(p.WriteProbeSerialNo(2, 54321))}, VALUE(p.ProbeSerialNo(2))},
        {"RT_G", {STEP(p.ReadPermFillingRate(1))}, VALUE(p.PermFillingRate(1))},
        {"PT_G", {STEP(p.WritePermFillingRate(2, 12.5))}, VALUE(p.PermFillingRate(2))},
        {"RT_I", {STEP(p.ReadMudSuppression(1))}, VALUE(p.MudSuppression(1))},
        {"PT_I off", {STEP(p.WriteMudSuppression(2, 0))}, VALUE(p.MudSuppression(2))},
        {"PT_I on refused", {STEP(p.WriteMudSuppression(2, 1))}, &None},
        {"RT_K", {STEP(p.ReadRefTemperature(1))}, VALUE(p.RefTemperature(1))},
        {"PT_K", {STEP(p.WriteRefTemperature(2, -12.5))}, VALUE(p.RefTemperature(2))},
        {"PT_K write-protected",
         {STEP(p.SetAccessStatus(0)), STEP(p.WriteRefTemperature(2, 20.0)), STEP(p.ReadRefTemperature(2))},
         VALUE(p.RefTemperature(2))},
        {"RT_O", {STEP(p.ReadProbeOffset(1))}, VALUE(p.ProbeOffset(1))},
        {"PT_O narrow", {STEP(p.WriteProbeOffset(2, 150))}, VALUE(p.ProbeOffset(2))},
        {"PT_O wide", {STEP(p.WriteProbeOffset(2, 1500))}, VALUE(p.ProbeOffset(2))},
        {"RT_N", {STEP(p.ReadFloatOffset(1))}, VALUE(p.FloatOffset(1))},
        {"PT_N", {STEP(p.WriteFloatOffset(2, -250))}, VALUE(p.FloatOffset(2))},
        {"RT_Q", {STEP(p.ReadQualityCode(1))}, VALUE(p.QualityCode(1))},
        {"PT_Q", {STEP(p.WriteQualityCode(2, 5))}, VALUE(p.QualityCode(2))},
        {"RT_X", {STEP(p.ReadProductDensity(1))}, VALUE(p.ProductDensity(1))},
        {"PT_X",
         {STEP(p.WriteProductDensity(2, 0.835)), STEP(p.ReadQualityCode(2))},
         VALUE(p.ProductDensity(2) + p.QualityCode(2))},
        {"RT_Y", {STEP(p.ReadExpansionCoeff(1))}, VALUE(p.ExpansionCoeff(1))},
        {"PT_Y", {STEP(p.WriteExpansionCoeff(2, 0.0012))}, VALUE(p.ExpansionCoeff(2))},
        {"RT_Nd", {STEP(p.ReadDispSumpId(1))}, VALUE(p.DispSumpId(1))},
        {"PT_Nd", {STEP(p.WriteDispSumpId(2, 42))}, VALUE(p.DispSumpId(2))},
        {"RT_A", {STEP(p.ReadTankAlarmLimit(1, 2))}, VALUE(p.TankAlarmLimit(1, 2))},
        {"PT_A", {STEP(p.WriteTankAlarmLimit(2, 3, 450))}, VALUE(p.TankAlarmLimit(2, 3))},
        {"RT_J", {STEP(p.ReadDensityOffset(1, 1))}, VALUE(p.DensityOffset(1, 1))},
        {"PT_J", {STEP(p.WriteDensityOffset(2, 1, -4.5))}, VALUE(p.DensityOffset(2, 1))},
        {"RT_Tx", {STEP(p.ReadDensityAlarmLimit(1, 2))}, VALUE(p.DensityAlarmLimit(1, 2))},
        {"PT_Tx", {STEP(p.WriteDensityAlarmLimit(2, 6, 800))}, VALUE(p.DensityAlarmLimit(2, 6))},
        {"PT_Tx refused", {STEP(p.WriteDensityAlarmLimit(2, 6, 300))}, VALUE(p.DensityAlarmLimit(2, 6))},
        {"RT_Fx", {STEP(p.ReadSensorSerialNo(4, 1))}, VALUE(p.SensorSerialNo(4, 1))},
        {"PT_Fx", {STEP(p.WriteSensorSerialNo(5, 2, 123456))}, VALUE(p.SensorSerialNo(5, 2))},
        {"RT_Ax",
         {STEP(p.WriteSensorAlarmLimit(5, 1, 2, 600)), STEP(p.ReadSensorAlarmLimit(5, 1, 2))},
         VALUE(p.SensorAlarmLimit(5, 1, 2))},
        {"PT_Ax DRK", {STEP(p.WriteSensorAlarmLimit(7, 7, 2, -250))}, VALUE(p.SensorAlarmLimit(7, 7, 2))},
        {"RT_Ox", {STEP(p.ReadSensorOffset(8, 8))}, VALUE(p.SensorOffset(8, 8))},
        {"PT_Ox", {STEP(p.WriteSensorOffset(8, 8, 1234))}, VALUE(p.SensorOffset(8, 8))},
        {"RT_Tp", {STEP(p.ReadPressureSensorType(7, 7))}, VALUE(int(p.PressureData(7, 7).SensorType))},
    };
    return cases;
}

// "PT_ZT locked" reads the table size before writing the type and then reads the type back. "large
// table" sets type and size, writes a full block, reads rows 26 to 50 and the checksum. It folds
// the block text, size and checksum into one string.
const QList<TWireCase>& TankTableCases() {
    static const QList<TWireCase> cases = {
        {"RT_ZT", {STEP(p.ReadTankTableType(1))}, VALUE(p.TankTableType(1))},
        {"PT_ZT", {STEP(p.WriteTankTableType(10, 2))}, VALUE(p.TankTableType(10))},
        {"PT_ZT locked",
         {STEP(p.ReadTankTableSize(1)), STEP(p.WriteTankTableType(1, 2)), STEP(p.ReadTankTableType(1))},
         VALUE(p.TankTableType(1))},
        {"RT_P", {STEP(p.ReadTankTableSize(1))}, VALUE(p.TankTableSize(1))},
        {"PT_P", {STEP(p.WriteTankTableSize(5, 12))}, VALUE(p.TankTableSize(5))},
        {"PT_P refused", {STEP(p.WriteTankTableSize(5, 5))}, VALUE(p.TankTableSize(5))},
        {"RT_W", {STEP(p.ReadVolumeUnits(1))}, VALUE(p.VolumeUnits(1))},
        {"PT_W", {STEP(p.WriteVolumeUnits(5, 1))}, VALUE(p.VolumeUnits(5))},
        {"RT_ZC", {STEP(p.ReadTankTableChecksum(1))}, VALUE(p.TankTableChecksum(1))},
        {"RT_L", {STEP(p.ReadTankTableLevel(1, 5))}, VALUE(p.TankTableLevel(1, 5))},
        {"PT_L", {STEP(p.WriteTankTableLevel(1, 5, 777))}, VALUE(p.TankTableLevel(1, 5))},
        {"RT_La", {STEP(p.ReadTankTableLevelFine(2, 15))}, VALUE(p.TankTableLevel(2, 15))},
        {"PT_La", {STEP(p.WriteTankTableLevelFine(1, 5, 7777))}, VALUE(p.TankTableLevel(1, 5))},
        {"RT_V", {STEP(p.ReadTankTableVolume(1, 20))}, VALUE(p.TankTableVolume(1, 20))},
        {"PT_V", {STEP(p.WriteTankTableVolume(1, 5, 12345))}, VALUE(p.TankTableVolume(1, 5))},
        {"large table",
         {STEP(p.WriteTankTableType(6, 2)), STEP(p.ReadTankTableType(6)), STEP(p.WriteTankTableSize(6, 100)),
          STEP(p.ReadTankTableSize(6)), STEP(p.WriteTankTableBlock(6, LargeBlock())),
          STEP(p.ReadTankTableBlock(6, 26, 25)), STEP(p.ReadTankTableChecksum(6))},
         VALUE(BlockText(p.TankTableBlock(6)) + QString::number(p.TankTableSize(6)) +
               QString::number(p.TankTableChecksum(6)))},
    };
    return cases;
}

// Scan cases start a scan and then read one result slot, and some also read the scan state.
// Password cases compare the accepted flags and states that each request leaves behind.
const QList<TWireCase>& ScanAlarmPasswordCases() {
    static const QList<TWireCase> cases = {
        {"RSC", {STEP(p.ReadScanState())}, VALUE(p.ScanState())},
        {"PSC serials",
         {STEP(p.StartProbeScan(1)), STEP(p.ReadScanResult(3)), STEP(p.ReadScanState())},
         VALUE(p.ScanResult(3).toString() + QString::number(p.ScanState()))},
        {"PSC dotted", {STEP(p.StartProbeScan(2)), STEP(p.ReadScanResult(1))}, VALUE(p.ScanResult(1))},
        {"PSC offsets", {STEP(p.StartProbeScan(3)), STEP(p.ReadScanResult(1))}, VALUE(p.ScanResult(1))},
        {"PSC floats", {STEP(p.StartProbeScan(4)), STEP(p.ReadScanResult(1))}, VALUE(p.ScanResult(1))},
        {"PSCx serials",
         {STEP(p.StartProbeScanForType(1, 1)), STEP(p.ReadScanResult(2))},
         VALUE(p.ScanResult(2))},
        {"PSCx dotted",
         {STEP(p.StartProbeScanForType(2, 0)), STEP(p.ReadScanResult(1))},
         VALUE(p.ScanResult(1))},
        {"PSCx offsets",
         {STEP(p.StartProbeScanForType(3, 2)), STEP(p.ReadScanResult(4))},
         VALUE(p.ScanResult(4))},
        {"PT_Z", {STEP(p.TestTankAlarm(1, 3))}, &None},
        {"PT_Zx", {STEP(p.TestSensorAlarm(4, 1, 2))}, &None},
        {"Z0", {STEP(p.ReadPasswordActive())}, VALUE(p.PasswordActive())},
        {"Z1", {STEP(p.ReadAccessStatus())}, VALUE(p.AccessStatus())},
        {"Z2", {STEP(p.ReadPasswordChallenge())}, VALUE(p.PasswordChallenge())},
        {"Z3 accepted", {STEP(p.CheckPassword(0, P::PasswordResponse(0, 0)))}, VALUE(p.PasswordAccepted())},
        {"Z3 refused",
         {STEP(p.CheckPassword(0, P::PasswordResponse(0, 1)))},
         VALUE(p.PasswordAccepted()),
         4.26,
         [](TTamoServiceSimDevice& reference) { reference.EnteredPassword = 1; }},
        {"Z4 refused",
         {STEP(p.ChangePassword(QStringLiteral("0123456789ABCDEF")))},
         VALUE(p.NewPasswordAccepted())},
        {"Z4 taken",
         {STEP(p.ChangePassword(PasswordTools::ChangeText(0, 1234, 0x2B3C))), STEP(p.ReadPasswordActive())},
         VALUE(QString::number(p.NewPasswordAccepted()) + QString::number(p.PasswordActive()))},
        {"Z5", {STEP(p.SetAccessStatus(0))}, VALUE(p.AccessStatus())},
        {"Z6", {STEP(p.ReadPasswordLockTime())}, VALUE(p.PasswordLockTime())},
    };
    return cases;
}

// Event and input configs are compared as sums or concatenated numbers of their fields, so one
// comparison covers several fields of the record.
const QList<TWireCase>& IOBoxCases() {
    static const QList<TWireCase> cases = {
        {"RT_FIO input", {STEP(p.ReadIOBoxSerialNo(1, 0))}, VALUE(p.IOBoxSerialNo(1, 0))},
        {"RT_FIO output", {STEP(p.ReadIOBoxSerialNo(1, 1))}, VALUE(p.IOBoxSerialNo(1, 1))},
        {"PT_FIO", {STEP(p.WriteIOBoxSerialNo(2, 0, 1234567))}, VALUE(p.IOBoxSerialNo(2, 0))},
        {"RT_TO", {STEP(p.ReadOutputBoxTimeout(1))}, VALUE(p.OutputBoxTimeout(1))},
        {"PT_TO", {STEP(p.WriteOutputBoxTimeout(2, 120))}, VALUE(p.OutputBoxTimeout(2))},
        {"RT_OO", {STEP(p.ReadOutputBoxOptions(1))}, VALUE(p.OutputBoxOptions(1))},
        {"PT_OO", {STEP(p.WriteOutputBoxOptions(2, 6))}, VALUE(p.OutputBoxOptions(2))},
        {"RT_IN",
         {STEP(p.ReadInputConfig(1, 1))},
         VALUE(p.InputConfig(1, 1).Triggers + 100 * p.InputConfig(1, 1).SourceType)},
        {"PT_IN",
         {STEP(p.WriteInputConfig(2, 3, {9, 3, 15, 1}))},
         VALUE(QString::number(p.InputConfig(2, 3).SourceType) +
               QString::number(p.InputConfig(2, 3).SourceDevices) +
               QString::number(p.InputConfig(2, 3).Triggers) +
               QString::number(p.InputConfig(2, 3).ActiveCondition))},
        {"RIN", {STEP(p.ReadInputStates(1))}, VALUE(p.InputStates(1))},
        {"ROUT", {STEP(p.ReadOutputStates(1))}, VALUE(p.OutputStates(1))},
        {"SI", {STEP(p.ReadInputBoxStatus(1))}, VALUE(p.InputBoxStatus(1))},
        {"SO", {STEP(p.ReadOutputBoxStatus(1))}, VALUE(p.OutputBoxStatus(1))},
        {"ROM", {STEP(p.ReadOutputModes())}, VALUE(p.OutputModes())},
        {"POM", {STEP(p.WriteOutputModes(0xA5A5))}, VALUE(p.OutputModes())},
        {"REM", {STEP(p.ReadEventSetting())}, VALUE(p.EventSetting())},
        {"REA", {STEP(p.ReadEventActive(1))}, VALUE(p.EventConfig(1).Active)},
        {"PEA", {STEP(p.WriteEventActive(2, 1))}, VALUE(p.EventConfig(2).Active)},
        {"REV",
         {STEP(p.ReadEventConfig(1))},
         VALUE(p.EventConfig(1).Triggers + 1000 * p.EventConfig(1).SourceDevices)},
        {"REV event 0", {STEP(p.ReadEventConfig(0))}, VALUE(p.EventConfig(0).TargetBox)},
        {"PEV",
         {STEP(p.WriteEventConfig(3, {0, 9, 3, 8, 1, 2}))},
         VALUE(QString::number(p.EventConfig(3).SourceType) +
               QString::number(p.EventConfig(3).SourceDevices) + QString::number(p.EventConfig(3).Triggers) +
               QString::number(p.EventConfig(3).TargetBox) + QString::number(p.EventConfig(3).TargetOutput))},
        {"IO 4.00 refused", {STEP(p.ReadOutputModes())}, &None, 4.00},
    };
    return cases;
}
#undef STEP
#undef VALUE

// Pairs the group tag used in row names with the function that returns the group's table.
struct TGroup {
    const char* Name;
    const QList<TWireCase>& (*Cases)();
};
// The position in this array is the group number stored in each data row, so reordering it only
// renames rows and does not change them.
const TGroup kGroups[] = {{"unit", &ControlUnitCases},       {"measured", &MeasuredValueCases},
                          {"tank", &TankSettingCases},       {"tables", &TankTableCases},
                          {"scan", &ScanAlarmPasswordCases}, {"io", &IOBoxCases}};

// Both sides the same starting point: the demo preset, the firmware, the version read.
bool Prepare(TTamoServiceSimDevice& reference, double firmware) {
    // The firmware is set before the preset is applied, and the zero interval makes the reference
    // answer without waiting on its timer.
    reference.SetSoftwareVersion(firmware);
    reference.AnswerTimer().setInterval(0);
    bool applied = false;
    // The preset reports completion through the callback; WaitFor returns false if that has not
    // happened within its limit of 10000.
    SimPresets::Apply(reference, SimPresets::kDemo, [&] { applied = true; });
    return WaitFor([&] { return applied; }, 10000);
}

// Runs one step on the reference unit and waits until the request either finishes or fails. A
// refused request still counts as run, and its result code is compared by the caller.
bool RunReference(TTamoServiceSimDevice& reference, const TStep& step) {
    int outcomes = 0;
    reference.OnRequestDone = [&](QObject*) { ++outcomes; };
    reference.OnRequestFailed = [&](QObject*) { ++outcomes; };
    step(reference);
    const bool ok = WaitFor([&] { return outcomes > 0; }, 10000);
    // The handlers capture the local counter by reference, so they are cleared before returning to
    // keep later requests from touching a counter that no longer exists.
    reference.OnRequestDone = nullptr;
    reference.OnRequestFailed = nullptr;
    return ok;
}
}  // namespace

class TstSimLinkRequests : public QObject {
    Q_OBJECT
private slots:
    // Each row stores only three integers (wire kind, group index, case index), and the test
    // function resolves them back to a case.
    void sameAsTheSimulatedUnitInside_data() {
        QTest::addColumn<int>("wire");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("row");
        for (const TWireKind wire : {TWireKind::Tcp, TWireKind::Pty}) {
            for (int g = 0; g < int(std::size(kGroups)); ++g) {
                const QList<TWireCase>& cases = kGroups[g].Cases();
                for (int r = 0; r < cases.size(); ++r) {
                    // The pseudo-terminal takes a sample of every group; TCP takes every request form.
                    if (wire == TWireKind::Pty && r % 4 != 0)
                        continue;
                    QTest::addRow("%s/%s/%s", WireName(wire), kGroups[g].Name, cases[r].Name)
                        << int(wire) << g << r;
                }
            }
        }
    }

    void sameAsTheSimulatedUnitInside() {
        QFETCH(int, wire);
        QFETCH(int, group);
        QFETCH(int, row);
        // The same static table the data function walked, so the stored row index is valid.
        const TWireCase& c = kGroups[group].Cases()[row];

        TSimLinkFixture link{TWireKind(wire)};
        // A reaction time of zero keeps the served unit from delaying its answers.
        link.server.LineServer().SetReactionMs(0);
        QVERIFY(link.Open(c.Firmware));
        TTamoServiceSimDevice reference;
        QVERIFY(Prepare(reference, c.Firmware));
        // Applied after Prepare so that the preset does not overwrite what the case sets.
        if (c.ReferenceSetup)
            c.ReferenceSetup(reference);
        // The program learns the firmware as at every connect.
        QVERIFY(link.program.Run([](P& p) { p.ReadVersionInfo(); }));
        QCOMPARE(link.program.engine.LastError(), 0);

        // Comparing the result codes after every step ties a mismatch to the step that caused it
        // rather than to the final value.
        for (const TStep& step : c.Steps) {
            QVERIFY(RunReference(reference, step));
            QVERIFY(link.program.Run(step));
            QCOMPARE(link.program.engine.LastError(), reference.LastError());
        }
        // The engine's image is checked against the reference, and the served unit's image is also
        // checked against the reference, so all three agree when both comparisons pass.
        QCOMPARE(c.Value(link.program.engine), c.Value(reference));
        QCOMPARE(c.Value(link.server.Unit()), c.Value(reference));
    }

    // The restart that a radio-mode or probe-protocol change causes reaches the program as "RESET".
    void restartingWritesAnswerReset_data() {
        QTest::addColumn<int>("wire");
        QTest::newRow("tcp") << int(TWireKind::Tcp);
        QTest::newRow("pty") << int(TWireKind::Pty);
    }
    // The version is read first, as on a normal connect, before the two kinds of writes that
    // restart the unit.
    void restartingWritesAnswerReset() {
        QFETCH(int, wire);
        TSimLinkFixture link{TWireKind(wire)};
        QVERIFY(link.Open());
        TTamoServiceProtokoll& engine = link.program.engine;
        QVERIFY(link.program.Run([](P& p) { p.ReadVersionInfo(); }));
        QVERIFY(link.program.Run([](P& p) { p.WriteRFModeFlag(1); }));
        // The first write changes radio mode from its starting state in the fixture, so the answer
        // is expected to carry the restart.
        QVERIFY(engine.ResetSeen());
        QVERIFY(link.program.Run([](P& p) { p.WriteRFModeFlag(1); }));
        QVERIFY(!engine.ResetSeen());  // nothing changed, nothing restarted
        QVERIFY(link.program.Run([](P& p) { p.WriteProbeProtocolType(3); }));
        QVERIFY(engine.ResetSeen());
        // Only the final result code is checked; none of the writes may leave an error behind,
        // including the ones that were answered with a restart.
        QCOMPARE(engine.LastError(), 0);
    }

    // Every request form of the table is one the engine sends: running all cases over one link, the
    // lines the unit received reach every row.
    void everyRowIsReachable() {
        // The temporary directory lives until the end of the test, long enough for the server to
        // write the log and for the test to read it back.
        QTemporaryDir dir;
        TSimServerSettings settings;
        settings.LogPath = dir.filePath(QStringLiteral("wire.jsonl"));
        // Uses TCP only; no reference unit is involved, because this test checks which lines
        // arrive and not what they return.
        TSimLinkFixture link(TWireKind::Tcp, settings);
        link.server.LineServer().SetReactionMs(0);
        QVERIFY(link.Open());
        QVERIFY(link.program.Run([](P& p) { p.ReadVersionInfo(); }));
        for (const TGroup& group : kGroups) {
            for (const TWireCase& c : group.Cases()) {
                // Each step must only complete; result codes are not checked here, so refused
                // requests still add their lines to the log.
                for (const TStep& step : c.Steps) QVERIFY(link.program.Run(step));
                // Cases that lock the configuration leave it locked; a password check opens it again.
                QVERIFY(link.program.Run([](P& p) { p.CheckPassword(0, P::PasswordResponse(0, 0)); }));
            }
        }
        // The log has one JSON object per line, with a "dir" and a "line" field.
        QFile log(settings.LogPath);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QSet<const TSimRequestRow*> reached;
        while (!log.atEnd()) {
            const QJsonObject entry = QJsonDocument::fromJson(log.readLine()).object();
            // Only lines that the unit received count; its own answers are skipped.
            if (entry.value(QStringLiteral("dir")).toString() != QLatin1String("in"))
                continue;
            TSimRequest request;
            const QByteArray line = entry.value(QStringLiteral("line")).toString().toLatin1();
            // Any received line that no row of the request table matches fails the test, with that
            // line as the message.
            const TSimRequestRow* row = FindSimRequest(line, request);
            QVERIFY2(row, line.constData());
            // The set holds row addresses, so a row counts as reached only if the lookup returns a
            // pointer into the same table that the final loop walks.
            reached.insert(row);
        }
        // Every row of the table must have matched at least one received line; the message names
        // the pattern of the first row that was never reached.
        for (const TSimRequestRow& row : SimRequestTable())
            QVERIFY2(reached.contains(&row), row.Pattern.Text().constData());
    }
};

// Runs the tests with a core application and no GUI; the generated moc file is included because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TstSimLinkRequests)
#include "tst_SimLinkRequests.moc"
