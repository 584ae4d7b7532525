/*
 * Turns the simulator's command line into TSimOptions. Each "--name value", "--name=value" or
 * switch is looked up in kOptions, checked for whether it takes a value, and applied by Apply with
 * its range check. Afterwards exactly one link kind must have been chosen, unless help or version
 * was asked for. The same table drives SimHelpText, so its order is the order of the listing and
 * each TextKey names the entry's description. ParseSerialSetting reads a serial path with optional
 * line settings, and MakeSimListener builds the listener for the chosen link kind.
 */
#include "SimOptions.h"

#include <QRegularExpression>
#include <limits>

#include "SimPresets.h"
#include "SimTexts.h"

namespace {
// Name is written without leading dashes; ValueName is shown in the help and also decides whether
// the option takes a value.
struct TOptionDefinition {
    const char* Name;
    const char* ValueName;  // nullptr for a switch
    const char* TextKey;
};

// Every name that Apply or ParseSimOptions tests must appear here; FindOption rejects anything
// else as an unknown option.
const TOptionDefinition kOptions[] = {
    {"tcp", "PORT", "OptTcp"},
    {"listen", "ADDRESS", "OptListen"},
    {"pty", nullptr, "OptPty"},
    {"serial", "PATH[:9600,8,N,1]", "OptSerial"},
    {"firmware", "X", "OptFirmware"},
    {"preset", "NAME", "OptPreset"},
    {"baud", "B", "OptBaud"},
    {"silent-after", "N", "OptSilentAfter"},
    {"drop-every", "K", "OptDropEvery"},
    {"garble-every", "K", "OptGarbleEvery"},
    {"error-every", "K", "OptErrorEvery"},
    {"error-code", "C", "OptErrorCode"},
    {"answer-delay-ms", "D", "OptAnswerDelay"},
    {"override-needed", nullptr, "OptOverrideNeeded"},
    {"close-after", "N", "OptCloseAfter"},
    {"log", "FILE", "OptLog"},
    {"help", nullptr, "OptHelp"},
    {"version", nullptr, "OptVersion"},
};

constexpr int kMaxPort = 65535;
constexpr int kMaxBaud = 4000000;
// Fault counts have no bound beyond what an int holds.
constexpr int kMaxCount = std::numeric_limits<int>::max();
// Longer than any time-out of the program, short enough to be a delay rather than silence.
constexpr int kMaxAnswerDelayMs = 600000;
constexpr int kMaxDataBits = 8;
constexpr int kMinDataBits = 5;
constexpr int kHelpIndent = 2;
constexpr int kHelpGap = 2;

// Looks up a user-facing text by its key.
QString T(const char* key) {
    return SimTexts::Text(QString::fromLatin1(key));
}

const TOptionDefinition* FindOption(const QString& name) {
    for (const TOptionDefinition& option : kOptions) {
        if (name == QLatin1String(option.Name))
            return &option;
    }
    return nullptr;
}

// The text is parsed as a 64-bit number, so a value too large for an int is reported against the
// bounds like any other. For example, "--baud 5000000" against 0..4000000 gives an error naming
// the option, the text and both bounds, and "12abc" fails the conversion. `out` is written only on
// success.
bool ReadNumber(const QString& name, const QString& text, int lowest, int highest, int& out, QString& error) {
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < lowest || value > highest) {
        error = T("ErrNumber").arg(name, text, QString::number(lowest), QString::number(highest));
        return false;
    }
    out = int(value);
    return true;
}

// Applies one option with its value; false with `error` set.
bool Apply(const QString& name, const QString& value, TSimOptions& o, QString& error) {
    TLinkFaults& f = o.Server.Faults;
    int number = 0;
    if (name == QLatin1String("tcp")) {
        if (!ReadNumber(name, value, 0, kMaxPort, number, error))
            return false;
        o.TcpPort = quint16(number);
    } else if (name == QLatin1String("listen")) {
        if (!o.ListenAddress.setAddress(value)) {
            error = T("ErrListenAddress").arg(value);
            return false;
        }
    } else if (name == QLatin1String("serial")) {
        // The error shows only the part after the last colon; without a colon, section returns the
        // whole value.
        if (!ParseSerialSetting(value, o.Serial)) {
            error = T("ErrSerialSettings").arg(value.section(QLatin1Char(':'), -1));
            return false;
        }
    } else if (name == QLatin1String("firmware")) {
        // One or two digits, a dot, exactly two digits: "2.07" and "12.30" pass, "2.7" does not.
        static const QRegularExpression kVersion(QStringLiteral("^\\d{1,2}\\.\\d{2}$"));
        if (!kVersion.match(value).hasMatch()) {
            error = T("ErrFirmware").arg(value);
            return false;
        }
        o.Firmware = TTamoServiceProtokoll::ParseVersionNumber(value);
    } else if (name == QLatin1String("preset")) {
        if (!SimPresets::IsKnown(value)) {
            error = T("ErrPreset").arg(value, SimPresets::Names().join(QStringLiteral(", ")));
            return false;
        }
        o.Preset = value;
    } else if (name == QLatin1String("baud")) {
        // Baud 0 is accepted: bytes then travel at once.
        if (!ReadNumber(name, value, 0, kMaxBaud, o.Server.Baud, error))
            return false;
    } else if (name == QLatin1String("silent-after")) {
        // Each fault option writes its TLinkFaults field directly through ReadNumber; 0 switches
        // the fault off.
        return ReadNumber(name, value, 0, kMaxCount, f.SilentAfter, error);
    } else if (name == QLatin1String("drop-every")) {
        return ReadNumber(name, value, 0, kMaxCount, f.DropEvery, error);
    } else if (name == QLatin1String("garble-every")) {
        return ReadNumber(name, value, 0, kMaxCount, f.GarbleEvery, error);
    } else if (name == QLatin1String("error-every")) {
        return ReadNumber(name, value, 0, kMaxCount, f.ErrorEvery, error);
    } else if (name == QLatin1String("error-code")) {
        // Code 0 is kPlainError, so "--error-code 0" makes refusals a plain "ERROR".
        return ReadNumber(name, value, TLinkFaults::kPlainError, TLinkFaults::kMaxErrorCode, f.ErrorCode,
                          error);
    } else if (name == QLatin1String("answer-delay-ms")) {
        return ReadNumber(name, value, 0, kMaxAnswerDelayMs, f.AnswerDelayMs, error);
    } else if (name == QLatin1String("close-after")) {
        return ReadNumber(name, value, 0, kMaxCount, f.CloseAfter, error);
    } else if (name == QLatin1String("log")) {
        o.Server.LogPath = value;
    } else if (name == QLatin1String("override-needed")) {
        f.OverrideNeeded = true;
    } else if (name == QLatin1String("help")) {
        o.Help = true;
    } else if (name == QLatin1String("version")) {
        o.Version = true;
    }
    return true;
}
}  // namespace

// The last colon separates path from settings, so "/dev/ttyUSB0:19200,7,e,2" gives that path with
// 19200 baud, 7 data bits, even parity and two stop bits. Without a colon only Path is set and the
// other settings keep their values. Path is written even when the settings are refused.
bool ParseSerialSetting(const QString& text, TSerialSimListener::TSettings& settings) {
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    settings.Path = colon < 0 ? text : text.left(colon);
    if (settings.Path.isEmpty())
        return false;
    if (colon < 0)
        return true;
    const QStringList parts = text.mid(colon + 1).split(QLatin1Char(','));
    // Exactly four fields, in the order baud, data bits, parity, stop bits.
    if (parts.size() != 4)
        return false;
    bool ok = false;
    const int baud = parts[0].toInt(&ok);
    if (!ok || baud <= 0)
        return false;
    const int dataBits = parts[1].toInt(&ok);
    if (!ok || dataBits < kMinDataBits || dataBits > kMaxDataBits)
        return false;
    static const QHash<QString, QSerialPort::Parity> kParities = {
        {QStringLiteral("N"), QSerialPort::NoParity},
        {QStringLiteral("E"), QSerialPort::EvenParity},
        {QStringLiteral("O"), QSerialPort::OddParity},
        {QStringLiteral("M"), QSerialPort::MarkParity},
        {QStringLiteral("S"), QSerialPort::SpaceParity}};
    static const QHash<QString, QSerialPort::StopBits> kStopBits = {
        {QStringLiteral("1"), QSerialPort::OneStop},
        {QStringLiteral("1.5"), QSerialPort::OneAndHalfStop},
        {QStringLiteral("2"), QSerialPort::TwoStop}};
    // The parity letter is matched in either case; the stop bits must be written exactly "1",
    // "1.5" or "2".
    const QString parity = parts[2].toUpper();
    if (!kParities.contains(parity) || !kStopBits.contains(parts[3]))
        return false;
    // The line settings are written only after all four fields have passed.
    settings.Baud = baud;
    settings.DataBits = QSerialPort::DataBits(dataBits);
    settings.Parity = kParities.value(parity);
    settings.StopBits = kStopBits.value(parts[3]);
    return true;
}

bool ParseSimOptions(const QStringList& arguments, TSimOptions& options, QString& error) {
    // Parsing works on a local copy, so `options` is left untouched when any argument fails.
    TSimOptions o;
    int links = 0;
    bool listen = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString argument = arguments[i];
        // "-h" is the only short form accepted.
        if (argument == QLatin1String("-h"))
            argument = QStringLiteral("--help");
        if (!argument.startsWith(QLatin1String("--"))) {
            error = T("ErrUnknownOption").arg(argument) + QLatin1Char('\n') + T("SeeHelp");
            return false;
        }
        // The value starts after the first '=', so "--log=a=b.txt" gives name "log" and value
        // "a=b.txt".
        QString name = argument.mid(2);
        QString value;
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        const bool inlineValue = equals >= 0;
        if (inlineValue) {
            value = name.mid(equals + 1);
            name = name.left(equals);
        }
        const TOptionDefinition* option = FindOption(name);
        if (!option) {
            error = T("ErrUnknownOption").arg(argument) + QLatin1Char('\n') + T("SeeHelp");
            return false;
        }
        // A value option takes the next argument verbatim even if it starts with dashes: "--log
        // --pty" logs to a file named "--pty".
        if (option->ValueName && !inlineValue) {
            if (i + 1 >= arguments.size()) {
                error = T("ErrMissingValue").arg(QStringLiteral("--") + name);
                return false;
            }
            value = arguments[++i];
        } else if (!option->ValueName && inlineValue) {
            error = T("ErrNoValue").arg(QStringLiteral("--") + name);
            return false;
        }
        // Each link option overwrites Link and adds to the count, so naming two, or the same one
        // twice, fails the links != 1 check below.
        if (name == QLatin1String("tcp")) {
            o.Link = TSimOptions::TLink::Tcp;
            ++links;
        } else if (name == QLatin1String("pty")) {
            o.Link = TSimOptions::TLink::Pty;
            ++links;
        } else if (name == QLatin1String("serial")) {
            o.Link = TSimOptions::TLink::Serial;
            ++links;
        }
        // --listen is only remembered here, so it can be checked against the final link kind
        // whatever the argument order.
        listen = listen || name == QLatin1String("listen");
        if (!Apply(name, value, o, error))
            return false;
    }
    // Help and version skip the link checks, so "--help" alone is valid.
    if (!o.Help && !o.Version) {
        if (links != 1) {
            error = T("ErrOneLink");
            return false;
        }
        if (listen && o.Link != TSimOptions::TLink::Tcp) {
            error = T("ErrListenWithoutTcp");
            return false;
        }
    }
    options = o;
    return true;
}

// Two passes: the first builds every "--name VALUE" label and finds the widest; the second pads
// each label to that width plus kHelpGap so the descriptions line up. names[i] pairs with
// kOptions[i] because both follow the table order.
QString SimHelpText(const QString& programName) {
    QStringList names;
    qsizetype width = 0;
    for (const TOptionDefinition& option : kOptions) {
        QString name = QStringLiteral("--") + QLatin1String(option.Name);
        if (option.ValueName)
            name += QLatin1Char(' ') + QLatin1String(option.ValueName);
        if (QLatin1String(option.Name) == QLatin1String("help"))
            name = QStringLiteral("-h, ") + name;
        width = std::max(width, name.size());
        names << name;
    }
    QString text =
        T("AppDescription") + QStringLiteral("\n\n") + T("Usage") + QLatin1Char(' ') + programName +
        QStringLiteral(" --tcp PORT [--listen ADDRESS] | --pty | --serial PATH[:9600,8,N,1] [...]\n\n") +
        T("Options") + QLatin1Char('\n');
    for (qsizetype i = 0; i < names.size(); ++i) {
        text += QString(kHelpIndent, QLatin1Char(' ')) + names[i].leftJustified(width + kHelpGap) +
                T(kOptions[i].TextKey) + QLatin1Char('\n');
    }
    return text;
}

// Returns a new listener for the caller to own, or nullptr when no link kind was chosen, which
// happens when only help or version was asked for.
TSimListener* MakeSimListener(const TSimOptions& options) {
    switch (options.Link) {
        case TSimOptions::TLink::Tcp:
            return new TTcpSimListener(options.ListenAddress, options.TcpPort);
        case TSimOptions::TLink::Pty:
            return new TPtySimListener;
        case TSimOptions::TLink::Serial:
            return new TSerialSimListener(options.Serial);
        case TSimOptions::TLink::None:
            break;
    }
    return nullptr;
}
