#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "CliSession.h"

class TCliCommand;
class TCliOutput;

// An option of the tool or of one command.
struct TCliOptionDefinition {
    const char* Name;
    const char* ValueName;  // nullptr for a switch
    const char* TextKey;
};

struct TCliInvocation;

// One command: its words, what follows them, its own options, and how it is made. A new command is
// one more row of the table (CliCommandTable), with a class derived from TCliCommand.
struct TCliCommandDefinition {
    QStringList Words;      // "info", or "table", "get"
    QStringList Arguments;  // positional arguments, by the names the help shows
    QList<TCliOptionDefinition> Options;
    const char* TextKey;  // the one-line description
    const char* HelpKey;  // the paragraph under "--help"
    // Makes the command from the parsed line; nullptr with `error` set when a value makes no sense.
    std::function<std::unique_ptr<TCliCommand>(const TCliInvocation&, TCliOutput&, QString& error)> Make;

    QString Name() const { return Words.join(QLatin1Char(' ')); }
};

const QList<TCliCommandDefinition>& CliCommandTable();

struct TCliInvocation {
    TCliLinkOptions Link;
    bool Json = false;
    bool Help = false;
    bool Version = false;
    const TCliCommandDefinition* Command = nullptr;
    QStringList Arguments;
    // The command's own options by name; a switch has an empty value.
    QHash<QString, QString> Options;
};

// Reads the arguments (without the program name). False with `error` set, in the active language,
// when they make no sense.
bool ParseCliArguments(const QStringList& arguments, TCliInvocation& invocation, QString& error);
// The overview, or the help of one command.
QString CliHelpText(const QString& programName, const TCliCommandDefinition* command = nullptr);
