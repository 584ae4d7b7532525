/*
 * Holds the built-in table of protocol texts, one row per key with one cell per language column,
 * and turns a key into text through a replaceable lookup function. ProtocolText always calls
 * through g_lookup, which starts as DefaultLookup. SetProtocolTextLookup swaps in another
 * function, and a null argument restores the default, so g_lookup is never null. DefaultLookup
 * searches the same table that ProtocolTextRows hands out and returns the English cell, or the
 * native cell when the English one is empty.
 */
#include "TamoServiceprotoDefinitions.h"

namespace {

// Columns: native, German, English, Chinese, Turkish, Italian, Spanish, Russian, French.
// An empty cell falls back to English, then to the native column.
const TProtocolTextRow kRows[] = {
    {"Error1",
     {"Ungültiges oder unbekanntes Kommando", "Ungültiges oder unbekanntes Kommando",
      "Invalid or unknown command", "", "", "", "", "", ""}},
    {"Error2",
     {"Ungültige Tanknummer", "Ungültige Tanknummer", "Invalid tanknumber", "", "", "", "", "", ""}},
    {"Error3", {"Ungültiger Parameter", "Ungültiger Parameter", "Invalid parameter", "", "", "", "", "", ""}},
    {"Error4",
     {"Daten konnten nicht ins EEPROM gespeichert werden",
      "Daten konnten nicht ins EEPROM gespeichert werden", "Data could not be saved to EEPROM", "", "", "",
      "", "", ""}},
    {"Error5",
     {"Kommando wird nicht unterstützt", "Kommando wird nicht unterstützt", "Command not supported", "", "",
      "", "", "", ""}},
    {"Error6",
     {"Kommando konnte nicht ausgeführt werden, da Konfigurationsparameter fehlen",
      "Kommando konnte nicht ausgeführt werden, da Konfigurationsparameter fehlen",
      "Command not executed due to missing configuration parameters", "", "", "", "", "", ""}},
    {"Error7",
     {"Versuch einen schreibgeschützten Konfigurations-Parameter zu ändern. \nBitte benutzen Sie die "
      "Funktion "
      "Messauswertung/ Passwort, um Zugriffsberechtigung für Lesen+Schreiben zu erhalten.",
      "Versuch einen schreibgeschützten Konfigurations-Parameter zu ändern. \nBitte benutzen Sie die "
      "Funktion "
      "Messauswertung/ Passwort, um Zugriffsberechtigung für Lesen+Schreiben zu erhalten.",
      "Attempt to modify a write-protected configuration parameter.\nPlease use the function Control Unit/ "
      "Password to achive Read+Write access status.",
      "", "", "", "", "", ""}},
    {"Error101", {"Zeitüberschreitung", "Zeitüberschreitung", "Timeout", "", "", "", "", "", ""}},
    {"Error102",
     {"Ungültiges Format im Header", "Ungültiges Format im Header", "Invalid header format", "", "", "", "",
      "", ""}},
    {"Error103",
     {"Ungültiges Datenformat", "Ungültiges Datenformat", "Invalid data format", "", "", "", "", "", ""}},
    {"Error104",
     {"Ungültiger Parameter", "Ungültiger Parameter", "Invalid parameter", "", "", "", "", "", ""}},
    {"Error105",
     {"Fehlerhafte Bestätigung", "Fehlerhafte Bestätigung", "Incorrect confirmation", "", "", "", "", "",
      ""}},
    {"Error106",
     {"Ungültige Anzahl Peiltabellenwerte", "Ungültige Anzahl Peiltabellenwerte",
      "Invalid number of tank table values", "", "", "", "", "", ""}},
    {"VersionNotice",
     {"Die Messauswertung bietet einige Funktionen, die von\ndieser TAMO-Setup Version noch nicht "
      "unterstützt "
      "werden.\nSie können mit dem Setup wie gewohnt fortfahren, haben\naber keinen Zugriff auf die neuen "
      "Funktionen der Mess-\nauswertung.\nBitte wenden Sie sich an Ihren Vertriebspartner und prüfen\nSie, "
      "ob "
      "eine neuere Version von TAMO-Setup erhältlich ist.",
      "Die Messauswertung bietet einige Funktionen, die von\ndieser TAMO-Setup Version noch nicht "
      "unterstützt "
      "werden.\nSie können mit dem Setup wie gewohnt fortfahren, haben\naber keinen Zugriff auf die neuen "
      "Funktionen der Mess-\nauswertung.\nBitte wenden Sie sich an Ihren Vertriebspartner und prüfen\nSie, "
      "ob "
      "eine neuere Version von TAMO-Setup erhältlich ist.",
      "The current version of TAMO-Setup does not support all\nfeatures of the control unit TAMO-Command. "
      "You "
      "can\ncontinue with the setup as usual, but you will have no\naccess to new features of the control "
      "unit. "
      "\nPlease contact your distributor and check if there is \na new version of TAMO-Setup available.",
      "", "", "", "", "", ""}},
};

// Index into TProtocolTextRow::Texts; index 0 is the native column, which is used whenever this
// one is empty.
constexpr int kEnglishColumn = 2;

// A linear search by exact, case-sensitive key, and an unknown key gives an empty QString. For
// example "Error3" gives "Invalid parameter", and a row whose English cell is empty gives its
// native text instead.
QString DefaultLookup(const QString& key) {
    int count = 0;
    const TProtocolTextRow* rows = ProtocolTextRows(&count);
    for (int i = 0; i < count; ++i) {
        if (key == QLatin1String(rows[i].Key)) {
            const char* text = rows[i].Texts[kEnglishColumn];
            // A null pointer counts as empty too, so the English cell is used only when it holds
            // at least one character.
            return QString::fromUtf8(text && *text ? text : rows[i].Texts[0]);
        }
    }
    return {};
}

TProtocolTextLookup g_lookup = &DefaultLookup;

}  // namespace

// The count pointer may be null when only the rows are wanted; the table is static, so the
// returned pointer stays valid for the life of the program.
const TProtocolTextRow* ProtocolTextRows(int* count) {
    if (count)
        *count = int(std::size(kRows));
    return kRows;
}

void SetProtocolTextLookup(TProtocolTextLookup lookup) {
    // Null resets to the default, which keeps ProtocolText from ever calling through a null
    // function pointer.
    g_lookup = lookup ? lookup : &DefaultLookup;
}

QString ProtocolText(const QString& key) {
    // The result comes from whichever lookup was set last; no fallback to the built-in table is
    // applied here.
    return g_lookup(key);
}
