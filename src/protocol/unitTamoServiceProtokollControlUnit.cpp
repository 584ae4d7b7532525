// Request operations for the settings of the control unit itself.
#include "StringTools.h"
#include "unitTamoServiceProtokoll.h"

using StringTools::PadLeft;

namespace {
constexpr int kReadVersionInfo = 20;
constexpr int kReadRequiredVersion = 21;
constexpr int kReadHostCode = 22;
constexpr int kWriteHostCode = 23;
}  // namespace

void TTamoServiceProtokoll::RegisterControlUnitKinds(TKindTable& table)
{
    table[kReadVersionInfo].Parse = &TTamoServiceProtokoll::ParseVersionInfo;
    table[kReadRequiredVersion].Parse = &TTamoServiceProtokoll::ParseRequiredVersion;
    table[kReadHostCode].Parse = &TTamoServiceProtokoll::ParseHostCode;
    table[kWriteHostCode] = {&TTamoServiceProtokoll::ParseOk, &TTamoServiceProtokoll::VerifyHostCode};
}

void TTamoServiceProtokoll::ReadVersionInfo()
{
    EnsureIdle();
    BuildRequest(Current, QStringLiteral("RVI"), ReadTimeOut, false, QStringLiteral("RVI"), kReadVersionInfo);
    StartRequest(Current);
}

int TTamoServiceProtokoll::ParseVersionInfo(const QString& answer)
{
    QString value;
    if (const int code = CheckPrefix(answer, QStringLiteral("RVI="), value))
        return code;
    if (value.size() != 17 || value[11] != QLatin1Char('V') || value[14] != QLatin1Char('.'))
        return ResultCode::InvalidData;
    double version = 0.0;
    if (const int code = ParseFixed(value.right(5), 5, 2, TSign::Unsigned, version))
        return code;
    m_Image.VersionText = value.left(11);
    m_Image.SoftwareVersion = version;
    return ResultCode::Ok;
}

void TTamoServiceProtokoll::ReadRequiredVersion()
{
    EnsureIdle();
    BuildRequest(Current, QStringLiteral("RVR"), ReadTimeOut, false, QStringLiteral("RVR"),
                 kReadRequiredVersion);
    StartRequest(Current);
}

int TTamoServiceProtokoll::ParseRequiredVersion(const QString& answer)
{
    QString value;
    if (const int code = CheckPrefix(answer, QStringLiteral("RVR="), value))
        return code;
    double version = 0.0;
    if (const int code = ParseFixed(value, 5, 2, TSign::Unsigned, version))
        return code;
    m_Image.RequiredVersion = version;
    return ResultCode::Ok;
}

void TTamoServiceProtokoll::ReadHostCode()
{
    EnsureIdle();
    BuildRequest(Current, QStringLiteral("RH"), ReadTimeOut, false, QStringLiteral("RH"), kReadHostCode);
    StartRequest(Current);
}

int TTamoServiceProtokoll::ParseHostCode(const QString& answer)
{
    QString value;
    if (const int code = CheckPrefix(answer, QStringLiteral("RH="), value))
        return code;
    int hostCode = 0;
    if (const int code = ParseInteger(value, 3, TSign::Unsigned, hostCode))
        return code;
    m_Image.HostCode = hostCode;
    return ResultCode::Ok;
}

void TTamoServiceProtokoll::WriteHostCode(int hostCode)
{
    if (hostCode < 0 || hostCode > 999)
        throw Exception(QStringLiteral("PH: Illegal Parameter - HostCode"));
    EnsureIdle();
    PendingInt = hostCode;
    BuildRequest(Current, QStringLiteral("PH=") + PadLeft(QString::number(hostCode), 3), WriteTimeOut, true,
                 QStringLiteral("PH"), kWriteHostCode);
    BuildRequest(ReadBack, QStringLiteral("RH"), ReadTimeOut, false, QStringLiteral("RH"), kReadHostCode);
    StartRequest(Current);
}

bool TTamoServiceProtokoll::VerifyHostCode() const
{
    return m_Image.HostCode == PendingInt;
}
