// The data image's getters that do more than pick an element, and the index letters of requests.
#include "TamoDomain.h"
#include "unitTamoServiceProtokoll.h"

namespace {
// One letter per probe type, indexed by the type number. The extra element holds the literal's
// terminating null, so a string longer than kProbeTypeCount letters does not compile.
constexpr char kProbeTypeLetters[TTamoDataImage::kProbeTypeCount + 1] = "abcdlmspt";
constexpr int kScanAllTypes = 1;
constexpr int kDottedScanType = 2;
constexpr int kLargeTableType = 2;
}  // namespace

// Rejects out-of-range types by throwing rather than reading past the letter table. The range
// checked here is the same one used to size the table.
QChar TTamoServiceProtokoll::ProbeTypeLetter(int probeType) {
    if (probeType < 0 || probeType >= TTamoDataImage::kProbeTypeCount)
        throw Exception(QStringLiteral("Internal Error: Implementation incomplete (ProbeTypeCode)."));
    return QLatin1Char(kProbeTypeLetters[probeType]);
}

// Box type 0 maps to 'I' and 1 maps to 'O'; every other value throws.
QChar TTamoServiceProtokoll::IOBoxLetter(int boxType) {
    if (boxType != 0 && boxType != 1)
        throw Exception(QStringLiteral("Illegal Parameter"));
    return boxType == 0 ? QLatin1Char('I') : QLatin1Char('O');
}

// All five settings must hold together. For example, 9600 baud, 8 data bits, 1 stop bit and parity
// 'N' pass, while 56000 baud, 6 data bits or parity 'M' each fail.
bool TTamoServiceProtokoll::IsValidPortParams(const TPortParams& params) {
    static constexpr int kBaudrates[] = {300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 28800};
    const bool baudOk =
        std::find(std::begin(kBaudrates), std::end(kBaudrates), params.Baudrate) != std::end(kBaudrates);
    const bool parityOk = params.Parity == 'E' || params.Parity == 'N' || params.Parity == 'O';
    return baudOk && params.DataBits >= 7 && params.DataBits <= 8 && params.StopBits >= 1 &&
           params.StopBits <= 2 && parityOk;
}

// The large row limit applies only when the firmware passes the LargeTable gate and the tank's
// table type is 2; otherwise the small limit is used.
int TTamoServiceProtokoll::TableRowLimit(int tank) const {
    return SoftwareAtLeast(FirmwareGate::LargeTable) && TankTableType(tank) == kLargeTableType
               ? kLargeTableRows
               : kSmallTableRows;
}

// Type 0 is excluded, so valid types start at 1. Any out-of-range index yields 0.0 instead of
// throwing.
double TTamoServiceProtokoll::SensorAlarmLimit(int tank, int type, int alarmIndex) const {
    // The TAMO-Stick's own limits are TankAlarmLimit.
    if (!IsValidTank(tank) || type < 1 || type >= TTamoDataImage::kProbeTypeCount || alarmIndex < 0 ||
        alarmIndex >= TTamoDataImage::kTankAlarmCount)
        return 0.0;
    return m_Image->SensorAlarmLimit[size_t(tank)][size_t(type)][size_t(alarmIndex)];
}

// Row validity is checked per tank through IsValidTableRow, so the allowed range can differ
// between tanks. An invalid tank or row gives 0.0.
double TTamoServiceProtokoll::TankTableLevel(int tank, int row) const {
    return IsValidTank(tank) && IsValidTableRow(tank, row)
               ? m_Image->TankTableLevel[size_t(tank)][size_t(row)]
               : 0.0;
}

double TTamoServiceProtokoll::TankTableVolume(int tank, int row) const {
    return IsValidTank(tank) && IsValidTableRow(tank, row)
               ? m_Image->TankTableVolume[size_t(tank)][size_t(row)]
               : 0.0;
}

// Returns the raw integer unless the last scan was the dotted type with a nonzero variant. Variant
// 1 divides by 100, so 12345 becomes 123.45. Any other variant pads to nine digits and joins three
// groups, so 1002003 becomes "001002003", which becomes "1.2.3".
QVariant TTamoServiceProtokoll::ScanResult(int tank) const {
    const int stored = ValueAt(m_Image->ScanResult, tank);
    if (!IsValidTank(tank) || m_LastScanType != kDottedScanType || m_LastScanVariant == 0)
        return stored;
    if (m_LastScanVariant == kScanAllTypes)
        return stored / 100.0;
    // Three groups of three digits, each shown without its leading zeros.
    const QString digits = StringTools::PadLeftWith(QString::number(stored), QLatin1Char('0'), 9);
    QStringList groups;
    for (int i = 0; i < 3; ++i) groups << QString::number(digits.mid(i * 3, 3).toInt());
    return groups.join(QLatin1Char('.'));
}
