/*
 * Looks up the tool's texts in a translation table and picks their language from the environment.
 * Table builds the linked table once, on its first call, from kTableFileName.
 * ApplyEnvironmentLanguage calls Table before it sets the active language, so the table already
 * exists when the language changes.
 */
#include "CliTexts.h"

#include <QLocale>
#include <QProcessEnvironment>

#include "unitLanguageDispatcher.h"
#include "unitTranslationTable.h"

namespace CliTexts {

TTranslationTable& Table() {
    static TLinkedTranslationTable texts(kTableFileName);
    return texts.Table();
}

QString Text(const char* key) {
    return Table().Text(QString::fromLatin1(key));
}

// Only the part before the first '_', '.' or '@' counts, lower-cased. "de_DE.UTF-8@euro" gives
// "de" and so German, while "C", "POSIX", an empty name or a code not in the list give English.
int LanguageForLocale(const QString& localeName) {
    // "C" and "POSIX" name no language; QLocale would take them for the C locale, which is English.
    const QString language = localeName.section(QLatin1Char('_'), 0, 0)
                                 .section(QLatin1Char('.'), 0, 0)
                                 .section(QLatin1Char('@'), 0, 0)
                                 .toLower();
    struct TEntry {
        const char* Code;
        int Language;
    };
    static constexpr TEntry kLanguages[] = {
        {"de", TamoLanguage::German},  {"en", TamoLanguage::English}, {"zh", TamoLanguage::Chinese},
        {"tr", TamoLanguage::Turkish}, {"it", TamoLanguage::Italian}, {"es", TamoLanguage::Spanish},
        {"ru", TamoLanguage::Russian}, {"fr", TamoLanguage::French},
    };
    for (const TEntry& entry : kLanguages) {
        if (language == QLatin1String(entry.Code))
            return entry.Language;
    }
    return TamoLanguage::English;
}

void ApplyEnvironmentLanguage() {
    // The order in which the C library looks for the language of messages.
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString name;
    // The first of these variables that is set and not empty wins, and the loop stops there.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        name = environment.value(QString::fromLatin1(variable));
        if (!name.isEmpty())
            break;
    }
    Table();
    TLanguageDispatcher::Instance().SetActiveLanguage(LanguageForLocale(name));
}

}  // namespace CliTexts
