#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "TamoDomain.h"

// The vocabulary of inputs, output boxes and output events: the source types the control unit knows
// by number, the trigger bits each source type has, and the option bits of an output box, each with
// the word that stands for it in configuration files.

namespace IOVocabulary {

// Source types of inputs and output events (`SourceType` of TInputConfig and TEventConfig).
constexpr int kSourceDeactivated = 0;
constexpr int kSourceTankInventory = 1;
constexpr int kSourceOilSeparator = 9;
constexpr int kSourceOutputBox = 10;
constexpr int kSourceTypeCount = 11;

// The word of a source type; empty for a number the control unit does not define.
QString SourceTypeWord(int sourceType);
// The number of a source type word (exact comparison).
std::optional<int> SourceTypeFromWord(const QString& word);

// One trigger bit of a source type.
struct TTriggerWord {
    const char* Word = "";
    int Bit = 0;
    // The firmware from which it is written; {0, 0}: always.
    TFirmwareVersion WrittenFrom;
    // Only taken when read, never written (an older program generation wrote it).
    bool ReadOnly = false;
};

// The triggers written for an input or an event of `sourceType` to a unit with `firmware`, in the
// order they are written.
QList<TTriggerWord> WrittenInputTriggers(int sourceType, double firmware);
QList<TTriggerWord> WrittenEventTriggers(int sourceType, double firmware);
// The bit a trigger word stands for with `sourceType`, whatever the firmware; 0 for a word that
// source type does not have.
int InputTriggerBit(int sourceType, const QString& word);
int EventTriggerBit(int sourceType, const QString& word);

// The active condition of an input (`ActiveCondition`): 0 closed, 1 open.
constexpr int kActiveClosed = 0;
constexpr int kActiveOpen = 1;
QString ActiveConditionWord(int condition);
std::optional<int> ActiveConditionFromWord(const QString& word);

// Bits of `OutputBoxOptions`.
constexpr int kOptionAlarmAfterTimeOut = 2;
constexpr int kOptionFailsafe = 4;
constexpr int kOptionRelayDelay = 8;
QString TimeOutActionWord(int options);
QString WorkModeWord(int options);
// The bit a time-out action word or work mode word sets (0 for the plain word); nullopt when unknown.
std::optional<int> TimeOutActionBit(const QString& word);
std::optional<int> WorkModeBit(const QString& word);

}  // namespace IOVocabulary
