#pragma once

#include <QString>

class TTranslationTable;

// The texts of tamo-setup-cli in the nine interface languages. A command-line tool follows the
// language of the environment it runs in (LC_ALL, LC_MESSAGES, LANG), not the program's stored
// choice: a script on a service laptop runs with the system's locale, and the tool never reads or
// writes the program's settings. A language the program does not offer gives English.
namespace CliTexts {

inline const QString kTableFileName = QStringLiteral("TamoSetupCli.sil");

TTranslationTable& Table();
QString Text(const char* key);

// The language column for a locale name such as "de_DE.UTF-8" or "zh_CN"; English for the rest.
int LanguageForLocale(const QString& localeName);
// Sets that language on every translation table the tool uses.
void ApplyEnvironmentLanguage();

}  // namespace CliTexts
