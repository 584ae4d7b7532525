#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <array>

#include "unitTranslationTable.h"

// Checks of the translation tables. Each returns one line per problem, naming the table, section,
// key and language, so that a report leads straight to the cell.
namespace TranslationChecks {

using TLanguages = QList<int>;
// The columns translated from the English: German to French. A function, so that lists of other
// translation units may be built from it during static initialisation.
const TLanguages& TranslatedLanguages();
// The heading of the glossary table that `CheckedTerms` reads.
extern const QString kCheckedRenderings;

// "FormX.sil: [Captions] btnOK"
QString Cell(const QString& file, TTranslationTable::TSection section, const QString& key);

// The table parsed completely and has a text in every cell.
QStringList FillProblems(const QString& file, const TTranslationTable& table,
                         const TTranslationTable::TLoadResult& result);

// English texts that a translated cell may repeat, with the languages that may.
using TSameAsEnglish = QList<QPair<QString, TLanguages>>;
QStringList SameAsEnglishProblems(const QString& file, const TTranslationTable& table,
                                  const TSameAsEnglish& allowedTexts);

// French puts a blank before a colon; Turkish, Italian, Spanish and Russian do not. Empty when the
// text is right, else what is wrong.
QString ColonProblem(int language, const QString& text);
QStringList ColonProblems(const QString& file, const TTranslationTable& table);

// The key that Alt takes for a caption, as Qt finds it (upper case); null without one.
QChar Accelerator(const QString& caption);

struct TCaptionRef {
    QString Table;
    QString Key;
};
// Groups of captions never offered at the same time; they may share an accelerator.
using TOneAtATime = QList<QList<TCaptionRef>>;
// The tables of one window: its own and those of the frames it shows together, by file name.
using TNamedTables = QList<QPair<QString, const TTranslationTable*>>;
// Captions and composed strings (hints never carry accelerators) of one window sharing an
// accelerator in one language.
QStringList AcceleratorProblems(const QString& window, const TNamedTables& tables,
                                const TOneAtATime& oneAtATime);

// What the user reads: accelerator marks removed, line breaks as blanks.
QString PlainText(QString text);

// Whether `text` uses a glossary rendering: a rendering with an accelerator is the whole caption;
// otherwise it is found in the plain text, ignoring case, "*" standing for any letters and a blank
// for any white space, whole words at its ends (except for Chinese).
bool UsesRendering(const QString& text, const QString& rendering);

struct TCheckedTerm {
    QStringList English;                                      // accepted English forms
    std::array<QStringList, TamoLanguage::Count> Renderings;  // by language; empty: not checked
};
// The table under `kCheckedRenderings` in the glossary's text; malformed rows land in `problems`.
QList<TCheckedTerm> CheckedTerms(const QString& markdown, QStringList* problems);
// Rows whose English uses a term but whose translation does not use its rendering. Terms are tried
// in order, and an English occurrence one term has matched is not seen by the terms after it.
QStringList TermProblems(const QString& file, const TTranslationTable& table,
                         const QList<TCheckedTerm>& terms);

}  // namespace TranslationChecks
