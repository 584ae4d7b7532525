/*
 * Builds the entries that the serial and modem lists show, and checks port names. PortNames merges
 * the system's ports in natural order, the files of a stable-name folder and extra paths given by
 * callers; these settings sit behind one mutex so other threads can read them. SerialChoices opens
 * each name once: free ports are listed, busy ones get a suffix and no port name, and missing ones
 * are left out. ModemChoices lists every name. The load functions put an entry with no port first
 * and select the stored entry by its text.
 */
#include "SerialPortList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSerialPort>
#include <QSerialPortInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include "TamoSettings.h"

namespace SerialPortList {

namespace {
// One mutex guards all four settings below.
QMutex g_extraMutex;
QStringList g_extraPorts;
// When false, the system's ports are not listed, and stable names appear only from a folder set
// explicitly.
bool g_systemPortsListed = true;
QString g_stableNameFolder;  // empty: the system's
}  // namespace

void SetStableNameFolder(const QString& folder) {
    QMutexLocker lock(&g_extraMutex);
    g_stableNameFolder = folder;
}

// A folder set by SetStableNameFolder wins. Otherwise kStableNameFolder is used only while system
// ports are listed. The lock is held only to copy the settings; the directory is read without it.
QStringList StableNamePaths() {
    QString folder;
    {
        QMutexLocker lock(&g_extraMutex);
        folder = g_stableNameFolder;
        if (folder.isEmpty() && g_systemPortsListed)
            folder = kStableNameFolder;
    }
    if (folder.isEmpty())
        return {};
    // The names are links to the adapters' devices; a link whose adapter has gone is left to the
    // probe, which leaves it out.
    const QDir dir(folder);
    QStringList paths;
    // QDir::System admits the special files and links the folder holds, including links whose
    // target is gone.
    for (const QString& name :
         dir.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::LocaleAware))
        paths.append(dir.absoluteFilePath(name));
    return paths;
}

// "ttyUSB0" becomes "/dev/ttyUSB0" on Unix. Empty and absolute names come back unchanged.
QString DeviceLocation(const QString& portName) {
    if (portName.isEmpty() || QDir::isAbsolutePath(portName))
        return portName;
#ifdef Q_OS_UNIX
    // As the serial port itself resolves a name without a folder.
    return QStringLiteral("/dev/") + portName;
#else
    return portName;
#endif
}

// A blank name is Missing. stat follows links, so a stable name is judged by the device it points
// to.
TDeviceCheck CheckDevice(const QString& portName) {
    if (portName.trimmed().isEmpty())
        return TDeviceCheck::Missing;
#ifdef Q_OS_UNIX
    struct stat info {};
    const QByteArray path = QFile::encodeName(DeviceLocation(portName));
    // Follows the stable names' links to the device itself.
    if (::stat(path.constData(), &info) != 0)
        return TDeviceCheck::Missing;
    return S_ISCHR(info.st_mode) ? TDeviceCheck::CharacterDevice : TDeviceCheck::NotCharacterDevice;
#else
    // Elsewhere ports have no paths to look at; opening the port tells the rest.
    return TDeviceCheck::CharacterDevice;
#endif
}

// Keeps the first name for each device. canonicalFilePath resolves links, so a stable name and
// "ttyUSB0" that reach the same device count once, as whichever came first. A name that does not
// resolve is compared as given.
QStringList DistinctDevices(const QStringList& portNames) {
    QStringList distinct;
    QStringList devices;
    for (const QString& name : portNames) {
        QString device = QFileInfo(DeviceLocation(name)).canonicalFilePath();
        if (device.isEmpty())
            device = name;  // missing: the probe says so
        if (devices.contains(device))
            continue;
        devices.append(device);
        distinct.append(name);
    }
    return distinct;
}

void SetExtraPorts(const QStringList& paths) {
    QMutexLocker lock(&g_extraMutex);
    g_extraPorts = paths;
}

void SetSystemPortsListed(bool listed) {
    QMutexLocker lock(&g_extraMutex);
    g_systemPortsListed = listed;
}

QStringList ExtraPorts() {
    QMutexLocker lock(&g_extraMutex);
    return g_extraPorts;
}

// Order: system names sorted, then stable names, then extras, each skipping a name already
// present. The comparison is by exact text, so a stable link and its target's name can both stay.
QStringList PortNames() {
    QStringList names;
    bool systemPortsListed = true;
    {
        QMutexLocker lock(&g_extraMutex);
        systemPortsListed = g_systemPortsListed;
    }
    if (systemPortsListed) {
        for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) names.append(info.portName());
    }
    // COM2 before COM10, ttyUSB2 before ttyUSB10
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        // Splits off the trailing digits as a number: "COM10" gives ("COM", 10) and "COM2" gives
        // ("COM", 2), so COM2 sorts first. A name with no trailing digits gets 0.
        const auto key = [](const QString& name) {
            qsizetype digits = name.size();
            while (digits > 0 && name[digits - 1].isDigit()) --digits;
            return std::make_pair(name.left(digits), name.mid(digits).toLongLong());
        };
        return key(a) < key(b);
    });
    for (const QString& stable : StableNamePaths()) {
        if (!names.contains(stable))
            names.append(stable);
    }
    for (const QString& extra : ExtraPorts()) {
        if (!names.contains(extra))
            names.append(extra);
    }
    return names;
}

// Opens the port and closes it again at once. A permission error counts as busy; any other failure
// to open counts as missing.
TPortState ProbePort(const QString& portName) {
    QSerialPort port;
    port.setPortName(portName);
    if (port.open(QIODevice::ReadWrite)) {
        port.close();
        return TPortState::Free;
    }
    // Another program holds it (lock file or exclusive open), or we may not use it.
    if (port.error() == QSerialPort::PermissionError)
        return TPortState::Busy;
    return TPortState::Missing;
}

QList<TPortEntry> SerialChoices(const TTextLookup& texts) {
    QList<TPortEntry> entries;
    for (const QString& name : PortNames()) {
        switch (ProbePort(name)) {
            case TPortState::Free:
                entries.append({name, name});
                break;
            case TPortState::Busy:
                // A busy entry shows the name plus a suffix text and carries no port name, so
                // choosing it opens nothing.
                entries.append({name + texts(QStringLiteral("IDS_7")), QString()});
                break;
            case TPortState::Missing:
                break;
        }
    }
    if (entries.isEmpty())
        entries.append({texts(QStringLiteral("IDS_8")), QString()});
    return entries;
}

QList<TPortEntry> ModemChoices(const TTextLookup& texts) {
    QList<TPortEntry> entries;
    // Modem ports are not probed; every name is listed.
    for (const QString& name : PortNames()) entries.append({name, name});
    if (entries.isEmpty())
        entries.append({texts(QStringLiteral("IDS_11")), QString()});
    return entries;
}

namespace {
TChoiceList WithStoredSelection(QList<TPortEntry> choices, const TTextLookup& texts,
                                const QString& settingName) {
    TChoiceList list;
    list.Entries = std::move(choices);
    // The prepended entry carries no port. Requiring index > 0 means a stored text that only
    // matches this entry selects nothing.
    list.Entries.prepend({texts(QStringLiteral("IDS_0")), QString()});
    if (const auto stored = TamoSettings::ReadString(settingName)) {
        const qsizetype index = IndexOfText(list.Entries, *stored);
        if (index > 0)
            list.Selected = index;
    }
    return list;
}
}  // namespace

TChoiceList SerialLoadSettings(const TTextLookup& texts) {
    // If the stored value matched no entry, it may be a path typed last time; the steps below
    // decide whether to show it as typed text.
    TChoiceList list = WithStoredSelection(SerialChoices(texts), texts, QStringLiteral("ComPort"));
    const QString stored = TamoSettings::ReadString(QStringLiteral("ComPort")).value_or(QString());
    if (list.Selected > 0 || stored.isEmpty())
        return list;
    // A port typed by path last time. One the list shows as busy stays unselected, as any busy
    // port; one that has gone leaves "(Please select)".
    const QString busySuffix = texts(QStringLiteral("IDS_7"));
    // Skips values that name no port (empty, starting with "(", equal to the none text or ending
    // with the busy suffix) and ports the list shows as busy.
    if (PortNameFromEntryText(stored, busySuffix, texts(QStringLiteral("IDS_8"))).isEmpty() ||
        IndexOfText(list.Entries, stored + busySuffix) >= 0)
        return list;
    // Only an existing character device is offered back as typed text; anything else leaves the
    // list without a selection.
    if (CheckDevice(stored) == TDeviceCheck::CharacterDevice)
        list.TypedText = stored;
    return list;
}

TChoiceList ModemLoadSettings(const TTextLookup& texts) {
    return WithStoredSelection(ModemChoices(texts), texts, QStringLiteral("Modem"));
}

// Example: a text ending with the busy suffix, or a placeholder starting with "(", gives empty; a
// plain "ttyUSB0" comes back unchanged.
QString PortNameFromEntryText(const QString& text, const QString& busySuffix, const QString& noneText) {
    if (text.isEmpty() || text.startsWith(QLatin1Char('(')) || text == noneText)
        return QString();
    if (!busySuffix.isEmpty() && text.endsWith(busySuffix))
        return QString();
    return text;
}

// Returns the first entry whose text matches exactly, or -1 when none does.
qsizetype IndexOfText(const QList<TPortEntry>& entries, const QString& text) {
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i].Text == text)
            return i;
    }
    return -1;
}

qsizetype IndexOfPort(const QList<TPortEntry>& entries, const QString& portName) {
    // An empty name never matches, because placeholder and busy entries all carry empty port
    // names.
    if (portName.isEmpty())
        return -1;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i].PortName == portName)
            return i;
    }
    return -1;
}

}  // namespace SerialPortList
