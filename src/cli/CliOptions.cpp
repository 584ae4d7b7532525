/*
 * Turns the tool's command-line words into a TCliInvocation and builds the help text from the same
 * tables, so parsing and help cannot drift apart. ParseCliArguments walks the arguments once. The
 * first bare word is matched against CliCommandTable, which may consume a second word, and later
 * bare words become positional arguments. Each --name is looked up first among the current
 * command's own options, then the link options, then the general ones. Command options are kept by
 * name for the row's Make function; all others are applied to the link or the flags at once. After
 * the walk, cross-checks run on counts, links, phone and firmware, and only a fully checked result
 * is copied out.
 */
#include "CliOptions.h"

#include <QRegularExpression>
#include <cstdio>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

#include "CliCommands.h"
#include "CliTexts.h"
#include "TamoDomain.h"
#include "unitTamoServiceProtokoll.h"
#include "unitTankChartTools.h"

namespace {

// Spaces in front of every row of a help table.
constexpr int kHelpIndent = 2;
// Spaces between the widest left column and the descriptions.
constexpr int kHelpGap = 2;
// Upper bound for --watch, one day in seconds.
constexpr int kMaxWatchSeconds = 86400;
constexpr int kMaxRetries = 100;
// Target that check uses when no --firmware is given after it.
constexpr double kDefaultTargetFirmware = 4.26;

// Options that choose and set up the link; they are valid with any command. Here "firmware" is the
// simulated unit's firmware. load and check declare an option of the same name with another
// meaning, and Find's search order decides which one applies.
const TCliOptionDefinition kLinkOptions[] = {
    {"serial", "PATH[:9600,8,N,1]", "OptSerial"},
    {"tcp", "HOST:PORT", "OptTcp"},
    {"modem", "DEVICE", "OptModem"},
    {"phone", "NUMBER", "OptPhone"},
    {"sim", nullptr, "OptSim"},
    {"site", "NAME", "OptSite"},
    {"firmware", "X", "OptSimFirmware"},
};

// Switches valid everywhere; Find searches them last.
const TCliOptionDefinition kGeneralOptions[] = {
    {"json", nullptr, "OptJson"},
    {"help", nullptr, "OptHelp"},
    {"version", nullptr, "OptVersion"},
};

QString T(const char* key) {
    return CliTexts::Text(key);
}

// Parses as a 64-bit number so that text beyond int range fails the range check instead of
// wrapping. For example, "0" for a tank with lowest 1, or text that is not a number at all, sets
// `error` and leaves `out` unchanged.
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

// Only one or two digits, a dot and exactly two digits pass, so "4.26" is read while "4.2" and
// "104.00" are refused before ParseVersionNumber sees them.
bool ReadFirmware(const QString& text, double& out, QString& error) {
    static const QRegularExpression kVersion(QStringLiteral("^\\d{1,2}\\.\\d{2}$"));
    if (!kVersion.match(text).hasMatch()) {
        error = T("ErrFirmware").arg(text);
        return false;
    }
    out = TTamoServiceProtokoll::ParseVersionNumber(text);
    return true;
}

// Returns `fallback` when the option is absent; the fallback is not range-checked. Tank and watch
// pass 0, below their lowest of 1, so 0 means "not given". A bad value yields -1 with `error` set,
// which callers take as failure, so `lowest` must not be negative for the result to be
// unambiguous.
int OptionalNumber(const TCliInvocation& call, const char* name, int fallback, int lowest, int highest,
                   QString& error) {
    const QString key = QString::fromLatin1(name);
    if (!call.Options.contains(key))
        return fallback;
    int value = 0;
    if (!ReadNumber(QStringLiteral("--") + key, call.Options.value(key), lowest, highest, value, error))
        return -1;
    return value;
}

// Shared by "table get" and "table put". Only put declares --type. For get, a --type is refused as
// an unknown option during parsing, so get always receives the fallback 0. The argument count is
// checked before Make runs, so Arguments.value(1) is the FILE.
std::unique_ptr<TCliCommand> MakeTankTable(const TCliInvocation& call, TCliOutput& out, QString& error,
                                           TCliTankTable::TDirection direction) {
    int tank = 0;
    if (!ReadNumber(QStringLiteral("N"), call.Arguments.value(0), 1, kTerminalCount, tank, error))
        return nullptr;
    const int type =
        OptionalNumber(call, "type", 0, TankChart::kTypeSmall, TankChart::kTypeFixedDistance, error);
    if (type < 0)
        return nullptr;
    return std::make_unique<TCliTankTable>(out, direction, tank, call.Arguments.value(1), type);
}

// Always false on Windows, so a load without --yes is refused there.
bool StandardInputIsTerminal() {
#ifndef Q_OS_WIN
    return ::isatty(STDIN_FILENO) != 0;
#else
    return false;
#endif
}

}  // namespace

// Built once, on first use, as a function-local static. MatchCommand keeps pointers into this list
// in TCliInvocation::Command, which relies on the list living until the program ends. The row
// order is also the order of the commands in the help overview.
const QList<TCliCommandDefinition>& CliCommandTable() {
    static const QList<TCliCommandDefinition> kCommands = {
        {{"info"},
         {},
         {},
         "CmdInfo",
         "HelpInfo",
         [](const TCliInvocation&, TCliOutput& out, QString&) -> std::unique_ptr<TCliCommand> {
             return std::make_unique<TCliInfo>(out);
         }},
        {{"values"},
         {},
         {{"tank", "N", "OptTank"}, {"watch", "SECONDS", "OptWatch"}},
         "CmdValues",
         "HelpValues",
         [](const TCliInvocation& call, TCliOutput& out, QString& error) -> std::unique_ptr<TCliCommand> {
             // Both values are read before either is checked, so when both are bad, the --watch
             // message overwrites the --tank one.
             const int tank = OptionalNumber(call, "tank", 0, 1, kTerminalCount, error);
             const int watch = OptionalNumber(call, "watch", 0, 1, kMaxWatchSeconds, error);
             if (tank < 0 || watch < 0)
                 return nullptr;
             return std::make_unique<TCliValues>(out, tank, watch);
         }},
        {{"save"},
         {"FILE"},
         {{"retry", "N", "OptRetry"}},
         "CmdSave",
         "HelpSave",
         [](const TCliInvocation& call, TCliOutput& out, QString& error) -> std::unique_ptr<TCliCommand> {
             // Retries default to none and may go up to kMaxRetries.
             const int retries = OptionalNumber(call, "retry", 0, 0, kMaxRetries, error);
             if (retries < 0)
                 return nullptr;
             return std::make_unique<TCliSave>(out, call.Arguments.value(0), retries);
         }},
        {{"load"},
         {"FILE"},
         {{"retry", "N", "OptRetry"},
          {"yes", nullptr, "OptYes"},
          {"dry-run", nullptr, "OptDryRun"},
          {"firmware", "X", "OptDryRunFirmware"}},
         "CmdLoad",
         "HelpLoad",
         [](const TCliInvocation& call, TCliOutput& out, QString& error) -> std::unique_ptr<TCliCommand> {
             // The dry run takes neither --retry nor --yes. A firmware left at 0.0 makes
             // TCliLoadDryRun::Start ask the connected unit for its firmware instead.
             if (call.Options.contains(QStringLiteral("dry-run"))) {
                 // Nothing is written, so nothing needs confirming.
                 double firmware = 0.0;
                 if (call.Options.contains(QStringLiteral("firmware")) &&
                     !ReadFirmware(call.Options.value(QStringLiteral("firmware")), firmware, error))
                     return nullptr;
                 return std::make_unique<TCliLoadDryRun>(out, call.Arguments.value(0), firmware);
             }
             // On a real load, the terminal check runs only after --retry has parsed, so a bad
             // --retry is reported first.
             const int retries = OptionalNumber(call, "retry", 0, 0, kMaxRetries, error);
             if (retries < 0)
                 return nullptr;
             // Only a person at a terminal can be asked; a script says so with --yes.
             const bool yes = call.Options.contains(QStringLiteral("yes"));
             if (!yes && !StandardInputIsTerminal()) {
                 error = T("ErrLoadNeedsYes");
                 return nullptr;
             }
             return std::make_unique<TCliLoad>(out, call.Arguments.value(0), retries, !yes);
         }},
        {{"diff"},
         {"FILE"},
         {{"retry", "N", "OptRetry"}},
         "CmdDiff",
         "HelpDiff",
         [](const TCliInvocation& call, TCliOutput& out, QString& error) -> std::unique_ptr<TCliCommand> {
             const int retries = OptionalNumber(call, "retry", 0, 0, kMaxRetries, error);
             if (retries < 0)
                 return nullptr;
             return std::make_unique<TCliDiff>(out, call.Arguments.value(0), retries);
         }},
        {{"check"},
         {"FILE"},
         {{"firmware", "X", "OptTargetFirmware"}},
         "CmdCheck",
         "HelpCheck",
         [](const TCliInvocation& call, TCliOutput& out, QString& error) -> std::unique_ptr<TCliCommand> {
             // check does not take the target from a unit; without --firmware, it uses
             // kDefaultTargetFirmware.
             double firmware = kDefaultTargetFirmware;
             if (call.Options.contains(QStringLiteral("firmware")) &&
                 !ReadFirmware(call.Options.value(QStringLiteral("firmware")), firmware, error))
                 return nullptr;
             return std::make_unique<TCliCheck>(out, call.Arguments.value(0), firmware);
         }},
        {{"table", "get"},
         {"N", "FILE"},
         {},
         "CmdTableGet",
         "HelpTableGet",
         [](const TCliInvocation& call, TCliOutput& out, QString& error) {
             // Same factory as "table put"; only the direction differs.
             return MakeTankTable(call, out, error, TCliTankTable::TDirection::Get);
         }},
        {{"table", "put"},
         {"N", "FILE"},
         {{"type", "T", "OptType"}},
         "CmdTablePut",
         "HelpTablePut",
         [](const TCliInvocation& call, TCliOutput& out, QString& error) {
             return MakeTankTable(call, out, error, TCliTankTable::TDirection::Put);
         }},
    };
    return kCommands;
}

namespace {

// Searches the command's options first, so after the command word, "--firmware" on load or check
// means that command's option. Before the command word, call.Command is still null and the link
// option is found. The returned pointer points into static tables.
const TCliOptionDefinition* Find(const QString& name, const TCliCommandDefinition* command) {
    if (command) {
        for (const TCliOptionDefinition& option : command->Options) {
            if (name == QLatin1String(option.Name))
                return &option;
        }
    }
    for (const TCliOptionDefinition& option : kLinkOptions) {
        if (name == QLatin1String(option.Name))
            return &option;
    }
    for (const TCliOptionDefinition& option : kGeneralOptions) {
        if (name == QLatin1String(option.Name))
            return &option;
    }
    return nullptr;
}

// Repeats Find's first loop to decide whether a value belongs in Options or goes to
// ApplyLinkOption; with no command yet, nothing is a command option.
bool IsCommandOption(const QString& name, const TCliCommandDefinition* command) {
    if (!command)
        return false;
    for (const TCliOptionDefinition& option : command->Options) {
        if (name == QLatin1String(option.Name))
            return true;
    }
    return false;
}

// Every option that chooses a link increments `links`, even when repeated, so "--sim --sim" counts
// 2 and fails the one-link check. --phone and --firmware only set values. The last link option
// decides Kind. Names not handled here come only from the general table, so they fall through to
// true.
bool ApplyLinkOption(const QString& name, const QString& value, TCliInvocation& call, int& links,
                     QString& error) {
    TCliLinkOptions& link = call.Link;
    if (name == QLatin1String("serial")) {
        ++links;
        link.Kind = TCliLinkOptions::TKind::Serial;
        // A device path may hold colons itself (/dev/serial/by-path/...); settings follow the last
        // colon and always hold commas.
        const qsizetype colon = value.lastIndexOf(QLatin1Char(':'));
        link.SerialPath = value;
        // Settings are split off only when a comma follows the last colon. "/dev/ttyS0:9600,8,N,1"
        // gives path "/dev/ttyS0" with the parsed settings. "COM3", or a by-path name with no
        // comma after its last colon, stays whole as the path.
        if (colon >= 0 && value.indexOf(QLatin1Char(','), colon) > colon) {
            const auto settings = TSerialLineSettings::Parse(value.mid(colon + 1));
            if (!settings) {
                error = T("ErrSerialSettings").arg(value.mid(colon + 1));
                return false;
            }
            link.Serial = *settings;
            link.SerialPath = value.left(colon);
        }
        // Settings with nothing before the colon, such as ":9600,8,N,1", leave no path.
        if (link.SerialPath.isEmpty()) {
            error = T("ErrMissingValue").arg(QStringLiteral("--serial"));
            return false;
        }
    } else if (name == QLatin1String("tcp")) {
        ++links;
        link.Kind = TCliLinkOptions::TKind::Tcp;
        // The host is everything before the last colon and the port everything after it. So
        // "[::1]:502" gives host "::1" once the brackets are stripped, and port "502". The port is
        // not checked to be numeric here.
        QString host = value.section(QLatin1Char(':'), 0, -2);
        link.Port = value.section(QLatin1Char(':'), -1);
        if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
            host = host.mid(1, host.size() - 2);
        link.Host = host;
        // A value without a colon, or one like "plc:" whose port is empty, is refused.
        if (!value.contains(QLatin1Char(':')) || link.Host.isEmpty() || link.Port.isEmpty()) {
            error = T("ErrTcpAddress").arg(value);
            return false;
        }
    } else if (name == QLatin1String("modem")) {
        ++links;
        link.Kind = TCliLinkOptions::TKind::Modem;
        // The device is taken as given; ParseCliArguments later requires --phone with it.
        link.ModemDevice = value;
    } else if (name == QLatin1String("phone")) {
        // A phone alone chooses no link; it is checked against the modem after the walk.
        link.Phone = value;
    } else if (name == QLatin1String("site")) {
        ++links;
        link.Kind = TCliLinkOptions::TKind::Site;
        link.SiteName = value;
        // A name made only of spaces counts as missing.
        if (value.trimmed().isEmpty()) {
            error = T("ErrMissingValue").arg(QStringLiteral("--site"));
            return false;
        }
    } else if (name == QLatin1String("sim")) {
        ++links;
        link.Kind = TCliLinkOptions::TKind::Sim;
    } else if (name == QLatin1String("firmware")) {
        // Parses straight into SimFirmware without counting as a link; ParseCliArguments checks
        // afterwards that --sim was chosen.
        return ReadFirmware(value, link.SimFirmware, error);
    } else if (name == QLatin1String("json")) {
        call.Json = true;
    } else if (name == QLatin1String("help")) {
        call.Help = true;
    } else if (name == QLatin1String("version")) {
        call.Version = true;
    }
    return true;
}

// Two-word rows win over a one-word row with the same first word, and the loop keeps going after a
// one-word match to find one. On a two-word match, `i` is advanced past the second word. For
// example, "table get 3 f" leaves `i` on "get". If some row starts with the word but none matches
// the next word, the error names both words; otherwise it names only the first.
const TCliCommandDefinition* MatchCommand(const QStringList& arguments, qsizetype& i, QString& error) {
    const QString first = arguments[i];
    const TCliCommandDefinition* oneWord = nullptr;
    bool prefix = false;
    for (const TCliCommandDefinition& command : CliCommandTable()) {
        if (command.Words.first() != first)
            continue;
        prefix = true;
        if (command.Words.size() == 1) {
            oneWord = &command;
        } else if (i + 1 < arguments.size() && arguments[i + 1] == command.Words[1]) {
            ++i;
            return &command;
        }
    }
    if (oneWord)
        return oneWord;
    error = (prefix ? T("ErrUnknownCommand").arg(first + QLatin1Char(' ') + arguments.value(i + 1))
                    : T("ErrUnknownCommand").arg(first)) +
            QLatin1Char('\n') + T("SeeHelp");
    return nullptr;
}

}  // namespace

// Works on a local copy and assigns `invocation` only on success, so a failed parse leaves the
// caller's value untouched. Options may come before or after the command.
bool ParseCliArguments(const QStringList& arguments, TCliInvocation& invocation, QString& error) {
    TCliInvocation call;
    int links = 0;
    // Set only by a --firmware that went to the link, not by one kept as a command option.
    bool firmwareForSim = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString argument = arguments[i];
        if (argument == QLatin1String("-h"))
            argument = QStringLiteral("--help");
        // The first bare word must be a command; an unknown first word ends the parse at once.
        if (!argument.startsWith(QLatin1String("--"))) {
            if (!call.Command) {
                call.Command = MatchCommand(arguments, i, error);
                if (!call.Command)
                    return false;
            } else {
                call.Arguments << argument;
            }
            continue;
        }
        // "--retry=3" splits into name "retry" and value "3".
        QString name = argument.mid(2);
        QString value;
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        const bool inlineValue = equals >= 0;
        if (inlineValue) {
            value = name.mid(equals + 1);
            name = name.left(equals);
        }
        const TCliOptionDefinition* option = Find(name, call.Command);
        if (!option) {
            error = T("ErrUnknownOption").arg(argument) + QLatin1Char('\n') + T("SeeHelp");
            return false;
        }
        // Without "=", a valued option takes the next argument whatever it looks like, so "--retry
        // --json" uses "--json" as the number. A switch given with "=" is refused, even with
        // nothing after the "=".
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
        // After the command, its own options come first: "check FILE --firmware X" names the target.
        if (IsCommandOption(name, call.Command)) {
            // A repeated command option overwrites the earlier value; the last one wins.
            call.Options.insert(name, value);
            continue;
        }
        firmwareForSim = firmwareForSim || name == QLatin1String("firmware");
        if (!ApplyLinkOption(name, value, call, links, error))
            return false;
    }
    // Help and version skip every later check, so "values --help" succeeds with Command set, and a
    // bare "--version" succeeds with no command.
    if (call.Help || call.Version) {
        invocation = call;
        return true;
    }
    if (!call.Command) {
        error = T("ErrNoCommand") + QLatin1Char('\n') + T("SeeHelp");
        return false;
    }
    // A load takes a target firmware for its dry run only; otherwise the firmware after it is the
    // simulated unit's, as before the command.
    if (call.Command->Name() == QLatin1String("load") && call.Options.contains(QStringLiteral("firmware")) &&
        !call.Options.contains(QStringLiteral("dry-run"))) {
        // This runs after the walk, so --sim may stand anywhere on the line. The value is moved
        // out of Options so that TCliLoad never sees it. Sim is already the link kind here, so the
        // unset firmwareForSim does not matter.
        if (call.Link.Kind != TCliLinkOptions::TKind::Sim) {
            error = T("ErrLoadFirmware");
            return false;
        }
        if (!ApplyLinkOption(QStringLiteral("firmware"), call.Options.take(QStringLiteral("firmware")), call,
                             links, error))
            return false;
    }
    // The count must match exactly; for example, "save" with no file or with two files fails.
    if (call.Arguments.size() != call.Command->Arguments.size()) {
        error = T("ErrArguments").arg(call.Command->Name(), call.Command->Arguments.join(QLatin1Char(' '))) +
                QLatin1Char('\n') + T("SeeHelp");
        return false;
    }
    // More than one link option, even the same one twice, is refused.
    if (links > 1) {
        error = T("ErrOneLink");
        return false;
    }
    if (!call.Link.Phone.isEmpty() && call.Link.Kind != TCliLinkOptions::TKind::Modem) {
        error = T("ErrPhoneWithoutModem");
        return false;
    }
    if (call.Link.Kind == TCliLinkOptions::TKind::Modem && call.Link.Phone.isEmpty()) {
        error = T("ErrModemWithoutPhone");
        return false;
    }
    if (firmwareForSim && call.Link.Kind != TCliLinkOptions::TKind::Sim) {
        error = T("ErrFirmwareWithoutSim");
        return false;
    }
    invocation = call;
    return true;
}

namespace {

// "--retry N" for a valued option, "--yes" for a switch.
QString OptionName(const TCliOptionDefinition& option) {
    QString name = QStringLiteral("--") + QLatin1String(option.Name);
    if (option.ValueName)
        name += QLatin1Char(' ') + QLatin1String(option.ValueName);
    return name;
}

// For example, "table put N FILE [--type T]".
QString Synopsis(const TCliCommandDefinition& command) {
    QString text = command.Name();
    for (const QString& argument : command.Arguments) text += QLatin1Char(' ') + argument;
    for (const TCliOptionDefinition& option : command.Options)
        text += QStringLiteral(" [") + OptionName(option) + QLatin1Char(']');
    return text;
}

// Pads every left column to the widest one plus kHelpGap. With left columns "0" and "--retry N",
// the width is 9, so each row is 2 spaces, the left text padded to 11 characters, then its
// description.
QString Table(const QList<QPair<QString, QString>>& rows) {
    qsizetype width = 0;
    for (const auto& row : rows) width = std::max(width, row.first.size());
    QString text;
    for (const auto& row : rows)
        text += QString(kHelpIndent, QLatin1Char(' ')) + row.first.leftJustified(width + kHelpGap) +
                row.second + QLatin1Char('\n');
    return text;
}

QString ExitCodes() {
    return T("ExitCodes") + QLatin1Char('\n') +
           Table({{QStringLiteral("0"), T("Exit0")},
                  {QStringLiteral("1"), T("Exit1")},
                  {QStringLiteral("2"), T("Exit2")},
                  {QStringLiteral("3"), T("Exit3")}});
}

}  // namespace

// A command's help shows " [--json] " in place of the link part only for check. The option table
// appears only if the command has options, and exit codes close both forms. The overview lists
// links, every command's synopsis, and the general options, with "-h, " put in front of --help.
QString CliHelpText(const QString& programName, const TCliCommandDefinition* command) {
    const QString linkPart = QStringLiteral(" LINK [--json] ");
    if (command) {
        QList<QPair<QString, QString>> options;
        for (const TCliOptionDefinition& option : command->Options)
            options.append({OptionName(option), T(option.TextKey)});
        QString text = T("Usage") + QLatin1Char(' ') + programName +
                       (command->Name() == QLatin1String("check") ? QStringLiteral(" [--json] ") : linkPart) +
                       Synopsis(*command) + QStringLiteral("\n\n") + T(command->TextKey) + QLatin1Char('\n') +
                       T(command->HelpKey) + QStringLiteral("\n\n");
        if (!options.isEmpty())
            text += T("Options") + QLatin1Char('\n') + Table(options) + QLatin1Char('\n');
        return text + ExitCodes();
    }
    QList<QPair<QString, QString>> links;
    for (const TCliOptionDefinition& option : kLinkOptions)
        links.append({OptionName(option), T(option.TextKey)});
    QList<QPair<QString, QString>> commands;
    for (const TCliCommandDefinition& c : CliCommandTable()) commands.append({Synopsis(c), T(c.TextKey)});
    QList<QPair<QString, QString>> general;
    for (const TCliOptionDefinition& option : kGeneralOptions) {
        QString name = OptionName(option);
        if (QLatin1String(option.Name) == QLatin1String("help"))
            name = QStringLiteral("-h, ") + name;
        general.append({name, T(option.TextKey)});
    }
    return T("AppDescription") + QStringLiteral("\n\n") + T("Usage") + QLatin1Char(' ') + programName +
           linkPart + QStringLiteral("COMMAND ...\n       ") + programName +
           QStringLiteral(" COMMAND --help\n\n") + T("Links") + QLatin1Char('\n') + Table(links) +
           QLatin1Char('\n') + T("Commands") + QLatin1Char('\n') + Table(commands) + QLatin1Char('\n') +
           T("Options") + QLatin1Char('\n') + Table(general) + QLatin1Char('\n') + T("Language") +
           QStringLiteral("\n\n") + ExitCodes();
}
