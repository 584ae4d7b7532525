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

// The serial ports of this computer, by their system names (COM3, ttyUSB0). Pseudo-terminals are not
// reported by the system; tests and special set-ups add them by path.
namespace SerialPortList {

// The ports the system reports followed by the extra ports, without duplicates.
QStringList PortNames();

// Extra port paths listed after the system's ports (for pseudo-terminals).
void SetExtraPorts(const QStringList& paths);
QStringList ExtraPorts();
// Tests leave the system's own ports out, so that the list holds only what they set up.
void SetSystemPortsListed(bool listed);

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
