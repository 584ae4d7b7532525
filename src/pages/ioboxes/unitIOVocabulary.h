#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "TamoDomain.h"
#include "TamoServiceDataImage.h"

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

// The triggers offered for an input or an event of `sourceType` at `firmware` are the ones written; a
// record's trigger mask is reduced to their sum before it is shown, so that a bit the unit holds but
// the firmware does not offer is neither listed nor written back.
int AllowedInputTriggerMask(int sourceType, double firmware);
int AllowedEventTriggerMask(int sourceType, double firmware);

// The keys of the protocol text table: "SRC_TYPE_n", "INP_TRG_t_b", "OUTP_TRG_t_b".
QString SourceTypeKey(int sourceType);
QString InputTriggerKey(int sourceType, int bit);
QString EventTriggerKey(int sourceType, int bit);

// The source types an input may be set to, in the order of the input dialog's list; an output box
// input (10) is read or loaded, never chosen.
QList<int> InputSourceTypesOffered();
// The source types an output event may be set to: 0..9, the list entry is the type.
constexpr int kEventSourceTypesOffered = 10;

// The numbers 1..`count` of the bits set in `mask` (bit n - 1 stands for number n), ascending.
QList<int> NumbersOfMask(int mask, int count);

// What a write of an input or an event accepts; a record read from the unit may hold more, and is then
// shown as it is but left out of the write.
bool InputConfigWritable(const TInputConfig& config);
bool EventConfigWritable(const TEventConfig& config);

// The texts a description is built from: the protocol's ("SRC_TYPE_n", trigger texts) by key, and the
// page's own.
struct TDescriptionTexts {
    std::function<QString(const QString& key)> Protocol;
    QString ClickHere;
    QString TerminalNo;
    QString OutputBoxNo;
    QString Trigger;
    QString None;
    QString InputOpen;
    QString InputClosed;
    QString Error;
    QString Relays;
};
// The description cell of an input, and of an output event; the trigger mask is reduced to what the
// firmware offers for the source type before the triggers are listed.
QString InputDescription(const TInputConfig& config, double firmware, const TDescriptionTexts& texts);
QString EventDescription(const TEventConfig& config, double firmware, const TDescriptionTexts& texts);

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

// The serial number of a box: the digits the field takes and the largest number written.
int IOBoxSerialDigits(double firmware);
int MaxIOBoxSerialNo(double firmware);

// The hold time of an output box in minutes; 0: the box does not act on its own.
constexpr int kMaxHoldTime = 240;
// The largest options word the unit takes.
constexpr int kMaxOptionsWritten = 255;
// The options word to write: `reference` with the three known bits as chosen; the bits the page does
// not know are kept as read. Limited to 16 bits.
int ComposeOptions(int reference, bool outputActiveAfterTimeOut, bool failsafe, bool relayDelay);

}  // namespace IOVocabulary
