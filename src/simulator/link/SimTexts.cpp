#include "SimTexts.h"

#include "TamoSettings.h"
#include "unitTranslationTable.h"

namespace SimTexts {

TTranslationTable& Table() {
    static TTranslationTable table = [] {
        TTranslationTable t(kTableFileName);
        t.LoadFromResource();
        return t;
    }();
    return table;
}

QString Text(const QString& key) {
    return Table().Text(key);
}

bool ApplyStoredLanguage() {
    // The stored number counts the offered languages from 0; the table's columns start with the
    // native one.
    const std::optional<int> stored = TamoSettings::ReadInteger(kLanguageSetting);
    if (!stored || *stored < 0 || *stored >= TamoLanguage::Count)
        return false;
    Table().SetActiveLanguage(*stored + 1);
    return true;
}

}  // namespace SimTexts
