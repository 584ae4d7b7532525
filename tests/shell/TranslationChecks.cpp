/*
 * Checks translation tables and turns each finding into a readable line, prefixed with the file
 * and, through Cell, the section and key. The checks cover empty cells, texts left in English,
 * blanks around colons, and Alt accelerators that clash within one window. A glossary parsed from
 * the "Checked renderings" Markdown table drives the term check. Each English text is matched
 * against the glossary terms as whole-word patterns, with accelerator marks and line breaks
 * ignored, and each checked language must use one of its listed renderings. Rows are indexed by
 * language number minus one, with languages counted from 1.
 */
#include "TranslationChecks.h"

#include <QRegularExpression>
#include <algorithm>
#include <iterator>

namespace TranslationChecks {

using TSection = TTranslationTable::TSection;

// English is left out: these are the languages whose texts are compared against the English one.
const TLanguages& TranslatedLanguages() {
    static const TLanguages languages = {TamoLanguage::German,  TamoLanguage::Chinese, TamoLanguage::Turkish,
                                         TamoLanguage::Italian, TamoLanguage::Spanish, TamoLanguage::Russian,
                                         TamoLanguage::French};
    return languages;
}

const QString kCheckedRenderings = QStringLiteral("## Checked renderings");

QString Cell(const QString& file, TSection section, const QString& key) {
    return QString("%1: [%2] %3").arg(file, TTranslationTable::SectionName(section), key);
}

QStringList FillProblems(const QString& file, const TTranslationTable& table,
                         const TTranslationTable::TLoadResult& result) {
    QStringList problems;
    // A table that did not open or took no rows gets one line, and each ignored source line is
    // listed by number.
    if (!result.Opened || result.Taken == 0)
        problems << QString("%1: no rows").arg(file);
    for (int line : result.IgnoredLines)
        problems << QString("%1: line %2 is not a valid row").arg(file).arg(line);
    for (int s = 0; s < TTranslationTable::kSectionCount; ++s) {
        const auto section = TSection(s);
        for (const QString& key : table.Keys(section)) {
            const TTranslationTable::TRow& row = *table.Row(section, key);
            // Each language, English included, needs text that is not blank; a cell of only white
            // space counts as empty.
            for (int language = 1; language <= TamoLanguage::Count; ++language) {
                if (row[language - 1].trimmed().isEmpty()) {
                    problems << QString("%1: [%2] %3: no text in %4")
                                    .arg(file, TTranslationTable::SectionName(section), key,
                                         TamoLanguage::Name(language));
                }
            }
        }
    }
    return problems;
}

QStringList SameAsEnglishProblems(const QString& file, const TTranslationTable& table,
                                  const TSameAsEnglish& allowedTexts) {
    QStringList problems;
    for (int s = 0; s < TTranslationTable::kSectionCount; ++s) {
        const auto section = TSection(s);
        for (const QString& key : table.Keys(section)) {
            const TTranslationTable::TRow& row = *table.Row(section, key);
            const QString& english = row[TamoLanguage::English - 1];
            TLanguages allowed;
            // When a text appears more than once in allowedTexts, the last entry wins. The
            // languages it lists may repeat the English text; the others are reported.
            for (const auto& [text, languages] : allowedTexts) {
                if (text == english)
                    allowed = languages;
            }
            for (int language : TranslatedLanguages()) {
                if (row[language - 1] == english && !allowed.contains(language)) {
                    problems << QString("%1: %2 is the English text \"%3\"")
                                    .arg(Cell(file, section, key), TamoLanguage::Name(language), english);
                }
            }
        }
    }
    return problems;
}

// French puts a blank before a colon; Turkish, Italian, Spanish and Russian do not. German and English
// keep the design texts, Chinese has its own full-width colon.
QString ColonProblem(int language, const QString& text) {
    static const QRegularExpression blankBefore(QStringLiteral("\\s:"),
                                                QRegularExpression::UseUnicodePropertiesOption);
    // A colon between digits (a time) needs no blank in French either.
    static const QRegularExpression frenchWithout(QStringLiteral("[^\\s\\d]:|\\d:(?!\\d)"),
                                                  QRegularExpression::UseUnicodePropertiesOption);
    // For French, "Total:" and "5:" are reported, while "Total :" and "12:30" are not. For
    // Turkish, Italian, Spanish and Russian, "Total :" is reported.
    if (language == TamoLanguage::French)
        return frenchWithout.match(text).hasMatch() ? QStringLiteral("no blank before a colon") : QString();
    if (language == TamoLanguage::Turkish || language == TamoLanguage::Italian ||
        language == TamoLanguage::Spanish || language == TamoLanguage::Russian)
        return blankBefore.match(text).hasMatch() ? QStringLiteral("a blank before a colon") : QString();
    return {};
}

QStringList ColonProblems(const QString& file, const TTranslationTable& table) {
    QStringList problems;
    for (int s = 0; s < TTranslationTable::kSectionCount; ++s) {
        const auto section = TSection(s);
        for (const QString& key : table.Keys(section)) {
            for (int language : TranslatedLanguages()) {
                const QString text = table.Text(section, key, language);
                const QString problem = ColonProblem(language, text);
                if (!problem.isEmpty())
                    problems << QString("%1: %2 has %3: \"%4\"")
                                    .arg(Cell(file, section, key), TamoLanguage::Name(language), problem,
                                         text);
            }
        }
    }
    return problems;
}

// The key that Alt takes for a caption, as Qt finds it: the character after the first single "&".
QChar Accelerator(const QString& caption) {
    // "&Open" gives 'O', and "Save && &Exit" gives 'E' because "&&" is a literal ampersand. A
    // caption ending in a lone '&' gives a null QChar.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return caption.at(i + 1).toUpper();
    }
    return {};
}

QStringList AcceleratorProblems(const QString& window, const TNamedTables& tables,
                                const TOneAtATime& oneAtATime) {
    // Captions of one control, or of controls never offered together, count once.
    auto group = [&](const QString& file, const QString& key) {
        // The first one-at-a-time set that holds the caption names its group, so all captions of
        // one set share an owner. Any other caption is its own group, named by file and key.
        for (qsizetype g = 0; g < oneAtATime.size(); ++g) {
            for (const TCaptionRef& ref : oneAtATime[g]) {
                if (ref.Table == file && ref.Key == key)
                    return QString("one at a time %1").arg(g);
            }
        }
        return file + QLatin1Char('/') + key;
    };
    QStringList problems;
    for (int language = 1; language <= TamoLanguage::Count; ++language) {
        struct TSeen {
            QString Group;
            QString Where;
        };
        // This map is reset for each language and keeps only the first caption seen for a letter,
        // so later clashes are reported against that one.
        QHash<QChar, TSeen> seen;
        for (const auto& [file, table] : tables) {
            // Hints never carry accelerators; composed strings may be button captions.
            for (TSection section : {TSection::Captions, TSection::Strings}) {
                for (const QString& key : table->Keys(section)) {
                    const QString text = table->Text(section, key, language);
                    const QChar letter = Accelerator(text);
                    if (letter.isNull())
                        continue;
                    const QString where = QString("%1 \"%2\"").arg(Cell(file, section, key), text);
                    const QString owner = group(file, key);
                    const auto it = seen.constFind(letter);
                    // Letters are upper case, so "&open" and "&Options" clash; a second caption of
                    // the same group passes silently.
                    if (it == seen.constEnd())
                        seen.insert(letter, {owner, where});
                    else if (it->Group != owner)
                        problems << QString("%1: %2: &%3 in %4 and %5")
                                        .arg(window, TamoLanguage::Name(language), QString(letter), it->Where,
                                             where);
                }
            }
        }
    }
    return problems;
}

// What the user reads: no accelerator marks, line breaks as blanks.
QString PlainText(QString text) {
    // "Save(&S)" becomes "Save". The pattern is not anchored, so such marks are removed anywhere
    // in the text.
    static const QRegularExpression trailingAccelerator(QStringLiteral("\\(&[^&]\\)"));
    text.remove(trailingAccelerator);
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Any other '&' is dropped and the next character kept as it is, so "&&" yields one '&'
        // and "&File\nName" yields "File Name". A lone final '&' stays.
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        plain += text.at(i) == QLatin1Char('\n') ? QChar(QLatin1Char(' ')) : text.at(i);
    }
    return plain;
}

// A glossary term as a pattern: "*" any letters, a blank any white space, whole words at the ends
// (not for Chinese, which has no blanks between words).
static QRegularExpression TermPattern(const QString& term) {
    // "tank*" becomes (?<!\w)tank\w* and "level sensor" becomes (?<!\w)level\s+sensor(?!\w). A '*'
    // at an end adds no boundary there, since it is not a letter.
    QString pattern;
    for (const QChar c : term) {
        if (c == QLatin1Char('*'))
            pattern += QStringLiteral("\\w*");
        else if (c == QLatin1Char(' '))
            pattern += QStringLiteral("\\s+");
        else
            pattern += QRegularExpression::escape(QString(c));
    }
    // Han characters are letters but get no boundary, so a Chinese term also matches inside a
    // longer run of characters.
    auto wordLike = [](QChar c) { return c.isLetterOrNumber() && c.script() != QChar::Script_Han; };
    if (!term.isEmpty() && wordLike(term.front()))
        pattern.prepend(QStringLiteral("(?<!\\w)"));
    if (!term.isEmpty() && wordLike(term.back()))
        pattern += QStringLiteral("(?!\\w)");
    return QRegularExpression(
        pattern, QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
}

bool UsesRendering(const QString& text, const QString& rendering) {
    // A rendering with '&' is a whole caption and must equal the text, accelerator included; the
    // others are searched as terms in the plain text.
    if (rendering.contains(QLatin1Char('&')))
        return text == rendering;
    return TermPattern(rendering).match(PlainText(text)).hasMatch();
}

static QStringList Alternatives(const QString& cell) {
    QStringList result;
    // " tank ; vessel ;;" gives "tank" and "vessel".
    for (const QString& part : cell.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!part.trimmed().isEmpty())
            result << part.trimmed();
    }
    return result;
}

// The table under the "Checked renderings" heading: English, then German .. French.
QList<TCheckedTerm> CheckedTerms(const QString& markdown, QStringList* problems) {
    static const int kColumns[] = {TamoLanguage::German,  TamoLanguage::Chinese, TamoLanguage::Turkish,
                                   TamoLanguage::Italian, TamoLanguage::Spanish, TamoLanguage::Russian,
                                   TamoLanguage::French};
    QList<TCheckedTerm> terms;
    const qsizetype start = markdown.indexOf(kCheckedRenderings);
    if (start < 0) {
        *problems << QString("glossary: no \"%1\" section").arg(kCheckedRenderings);
        return terms;
    }
    // Parsing starts at the heading and stops at the next line starting with '#', so later
    // sections are not read.
    const QStringList lines = markdown.mid(start).split(QLatin1Char('\n'));
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.startsWith(QLatin1Char('#')))
            break;
        // Lines outside the table, the |--- separator and the header row starting "| English" are
        // skipped.
        if (!line.startsWith(QLatin1Char('|')) || line.startsWith(QLatin1String("|---")) ||
            line.startsWith(QLatin1String("| English")))
            continue;
        // This drops the first and last characters, the outer pipes of a row written as "| a | b
        // |". Eight cells are expected: English plus the seven columns.
        const QStringList cells = line.mid(1, line.size() - 2).split(QLatin1Char('|'));
        if (cells.size() != 1 + int(std::size(kColumns)) || Alternatives(cells[0]).isEmpty()) {
            *problems << QString("glossary: \"%1\" is not a row of %2 cells")
                             .arg(line)
                             .arg(1 + int(std::size(kColumns)));
            continue;
        }
        TCheckedTerm term;
        term.English = Alternatives(cells[0]);
        for (size_t c = 0; c < std::size(kColumns); ++c)
            term.Renderings[kColumns[c] - 1] = Alternatives(cells[1 + c]);
        terms << term;
    }
    return terms;
}

QStringList TermProblems(const QString& file, const TTranslationTable& table,
                         const QList<TCheckedTerm>& terms) {
    QStringList problems;
    for (int s = 0; s < TTranslationTable::kSectionCount; ++s) {
        const auto section = TSection(s);
        for (const QString& key : table.Keys(section)) {
            const TTranslationTable::TRow& row = *table.Row(section, key);
            const QString& english = row[TamoLanguage::English - 1];
            // unseen is the plain English text, shared by all terms of this row; each matched term
            // is cut out of it as it is found.
            QString unseen = PlainText(english);
            for (const TCheckedTerm& term : terms) {
                QString found;
                for (const QString& englishTerm : term.English) {
                    if (englishTerm.contains(QLatin1Char('&'))) {
                        // A term with '&' counts only when it is the whole English caption,
                        // accelerator included.
                        if (english == englishTerm)
                            found = englishTerm;
                        continue;
                    }
                    // With "level sensor" before "level" in the glossary, "Level sensor fault"
                    // matches the first term. The \x01 left in its place keeps "level" from
                    // matching again.
                    const QRegularExpression pattern = TermPattern(englishTerm);
                    if (pattern.match(unseen).hasMatch()) {
                        found = englishTerm;
                        // A general term below must not claim what a specific one has matched.
                        unseen.replace(pattern, QStringLiteral("\x01"));
                    }
                }
                // found keeps the last English alternative that matched, and the report names it.
                if (found.isEmpty())
                    continue;
                for (int language : TranslatedLanguages()) {
                    const QStringList& renderings = term.Renderings[language - 1];
                    const QString& text = row[language - 1];
                    // A language with no renderings in the glossary is not checked; otherwise one
                    // listed rendering found in the text is enough.
                    if (renderings.isEmpty() ||
                        std::any_of(renderings.begin(), renderings.end(),
                                    [&](const QString& r) { return UsesRendering(text, r); }))
                        continue;
                    problems << QString("%1: %2 \"%3\" does not use \"%4\" for \"%5\"")
                                    .arg(Cell(file, section, key), TamoLanguage::Name(language), text,
                                         renderings.join(QStringLiteral("; ")), found);
                }
            }
        }
    }
    return problems;
}

}  // namespace TranslationChecks
