#pragma once

#include <QString>

class TTranslationTable;

// The texts of tamo-setup-sim in the nine interface languages. It follows the language the
// program has stored for this user, so a technician reads the simulated unit's messages in the same
// language as the program's.
namespace SimTexts {

inline const QString kTableFileName = QStringLiteral("TamoSetupSim.sil");
// The program's per-user setting of the interface language: 0 for the first language offered.
inline const QString kLanguageSetting = QStringLiteral("Language");

TTranslationTable& Table();
QString Text(const QString& key);
// Takes the stored language when there is a sound one; false (and English) otherwise.
bool ApplyStoredLanguage();

}  // namespace SimTexts
