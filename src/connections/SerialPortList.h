#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "ConnectionTexts.h"

// One entry of a port choice list. `PortName` is empty for entries that name no usable port
// ("(Please select)", "none", a busy port).
struct TPortEntry {
    QString Text;
    QString PortName;
    bool operator==(const TPortEntry&) const = default;
};

// The serial ports of this computer, by their system names (COM3, ttyUSB0), followed by the stable
// names of USB adapters (/dev/serial/by-id/usb-...), which stay the same whichever socket the adapter
// is plugged into. Pseudo-terminals are not reported by the system; the user types them by path, and
// tests add them as extra ports.
namespace SerialPortList {

// The folder of the stable adapter names on Linux.
inline const QString kStableNameFolder = QStringLiteral("/dev/serial/by-id");

// The ports the system reports, the stable names, then the extra ports, without duplicates.
QStringList PortNames();

// Extra port paths listed after the system's ports (for pseudo-terminals).
void SetExtraPorts(const QStringList& paths);
QStringList ExtraPorts();
// Tests leave the system's own ports (and its stable names) out, so that the list holds only what
// they set up.
void SetSystemPortsListed(bool listed);
// Tests list the stable names of a folder of their own; empty: the system's folder.
void SetStableNameFolder(const QString& folder);
// The whole paths of the stable names, sorted.
QStringList StableNamePaths();

// Whether a port named by the user can be a serial port at all: a device path that is missing or is
// no character device (a file, a folder) is refused before anything is opened.
enum class TDeviceCheck { CharacterDevice, Missing, NotCharacterDevice };
TDeviceCheck CheckDevice(const QString& portName);
// The device file a port name stands for: a path as it is, a system name in /dev (Unix).
QString DeviceLocation(const QString& portName);
// The ports to search for a control unit: one name per device, so that a stable name and the system
// name of the same adapter are not both opened; the first name of a device is kept.
QStringList DistinctDevices(const QStringList& portNames);

enum class TPortState { Free, Busy, Missing };
// Tries to open the port and closes it again at once.
TPortState ProbePort(const QString& portName);

// The serial frame's list: every port that can be opened, busy ones with the " (busy)" text ("IDS_7")
// appended, missing ones left out; "none" ("IDS_8") when nothing is left. `texts` is the serial frame's
// lookup.
QList<TPortEntry> SerialChoices(const TTextLookup& texts);

// The modem frame's list: the serial ports as reported, unprobed; "none" ("IDS_11") when there is none.
QList<TPortEntry> ModemChoices(const TTextLookup& texts);

// The port an entry text names, for a text that is not at hand as a TPortEntry (a stored setting):
// empty for an empty text, a text that begins with "(", the `noneText` and a text that ends with the
// `busySuffix`; otherwise the text itself.
QString PortNameFromEntryText(const QString& text, const QString& busySuffix, const QString& noneText);

// A frame's list as LoadSettings fills it: "(Please select)" ("IDS_0") first, then the choices; the
// entry equal to the stored value is selected, else "(Please select)".
struct TChoiceList {
    QList<TPortEntry> Entries;
    qsizetype Selected = 0;
    // A stored device path that no entry names but that is still a character device (a
    // pseudo-terminal typed by the user): the frame shows it as typed again.
    QString TypedText;
};
// The serial frame's list with the stored "ComPort".
TChoiceList SerialLoadSettings(const TTextLookup& texts);
// The modem frame's list with the stored "Modem".
TChoiceList ModemLoadSettings(const TTextLookup& texts);

// The index of the first entry with this text, or -1.
qsizetype IndexOfText(const QList<TPortEntry>& entries, const QString& text);
// The index of the first entry that names this port, or -1; entries that name no port are skipped.
qsizetype IndexOfPort(const QList<TPortEntry>& entries, const QString& portName);

}  // namespace SerialPortList
