/*
 * Parses and writes the line-based translation table format. Each of the three sections keeps a
 * hash from key to a row of nine texts plus the order in which keys were first added. Lookups
 * resolve empty cells with the English and then the native fall-back. Loading merges into what the
 * table already holds, so loading several sources in turn layers them. Saving writes the sections
 * in enum order and keys in their first-added order, escaping backslashes and line breaks so that
 * each row stays on one line.
 */
#include "unitTranslationTable.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>

#include "TamoException.h"

Q_LOGGING_CATEGORY(lcTranslation, "tamo.i18n")

namespace TamoLanguage {

QString Name(int language) {
    // The array is indexed by language number minus one, so its order must match the constants in
    // TamoLanguage.
    static const char* const kNames[Count] = {"native",   "deutsch", "english", "chinese", "turkish",
                                              "italiano", "espanol", "russian", "francais"};
    // A number out of range, e.g. 0 or 10, gives empty.
    return IsValid(language) ? QString::fromLatin1(kNames[language - 1]) : QString();
}

}  // namespace TamoLanguage

namespace {

constexpr QChar kEscape = QLatin1Char('\\');

QString Unescape(const QString& text) {
    // Without any backslash there is nothing to undo, and the text is returned unchanged.
    if (!text.contains(kEscape))
        return text;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A lone backslash at the very end has no successor and is kept by the fall-through below.
        if (c == kEscape && i + 1 < text.size()) {
            const QChar next = text.at(i + 1);
            if (next == QLatin1Char('n')) {
                result += QLatin1Char('\n');
                ++i;
                continue;
            }
            if (next == QLatin1Char('r')) {
                result += QLatin1Char('\r');
                ++i;
                continue;
            }
            if (next == kEscape) {
                result += kEscape;
                ++i;
                continue;
            }
        }
        // Any other backslash is taken as it stands, so hand-written paths survive.
        result += c;
    }
    return result;
}

// Undoes Unescape for the three characters it knows. A backslash is doubled, so a text holding
// backslash-n literally is written as `\\n` and reads back unchanged.
QString Escape(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c == kEscape)
            result += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            result += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            result += QStringLiteral("\\r");
        else
            result += c;
    }
    return result;
}

// The name is matched against SectionName without regard to case, so "[captions]" is accepted; an
// unknown name gives -1.
int SectionFromName(const QString& name) {
    for (int s = 0; s < TTranslationTable::kSectionCount; ++s) {
        if (name.compare(TTranslationTable::SectionName(TTranslationTable::TSection(s)),
                         Qt::CaseInsensitive) == 0)
            return s;
    }
    return -1;
}

}  // namespace

TTranslationTable::TTranslationTable(QString fileName, QString ownerClassName)
    : m_fileName(std::move(fileName)), m_ownerClassName(std::move(ownerClassName)) {}

QString TTranslationTable::SectionName(TSection section) {
    switch (section) {
        case TSection::Captions:
            return QStringLiteral("Captions");
        case TSection::Hints:
            return QStringLiteral("Hints");
        case TSection::Strings:
            return QStringLiteral("Strings");
    }
    // Reached only for a value outside the enum, e.g. TSection(5).
    return {};
}

QString TTranslationTable::RefusalText(int language, const QString& ownerClassName) {
    const QString text = QStringLiteral("%1 - is not a valid property value!\nValue must be within [1..%2]!")
                             .arg(language)
                             .arg(TamoLanguage::Count);
    // For example, RefusalText(0, "Owner") gives "Owner: 0 - is not a valid property value!\nValue
    // must be within [1..9]!".
    return ownerClassName.isEmpty() ? text : ownerClassName + QStringLiteral(": ") + text;
}

QString TTranslationTable::RefusalText(int language) const {
    return RefusalText(language, m_ownerClassName);
}

void TTranslationTable::SetActiveLanguage(int language) {
    // Throwing before the assignment keeps the previous language.
    if (!TamoLanguage::IsValid(language))
        throw Exception(RefusalText(language));
    m_language = language;
}

QString TTranslationTable::Text(const QString& key) const {
    // This overload searches only the Strings section.
    if (!Contains(TSection::Strings, key)) {
        qCWarning(lcTranslation) << "no text for" << key << "in" << FileName();
        return key;
    }
    return Text(TSection::Strings, key);
}

QString TTranslationTable::Text(TSection section, const QString& key, int language) const {
    const TRow* row = Row(section, key);
    if (!row)
        return {};
    // For example, language 5 with an empty Turkish cell returns column 3 (English). If that is
    // empty too, column 1 is returned, which may itself be empty.
    if (TamoLanguage::IsValid(language) && !(*row)[language - 1].isEmpty())
        return (*row)[language - 1];
    if (!(*row)[TamoLanguage::Default - 1].isEmpty())
        return (*row)[TamoLanguage::Default - 1];
    return (*row)[TamoLanguage::Native - 1];
}

bool TTranslationTable::Contains(TSection section, const QString& key) const {
    return Rows(section).Rows.contains(key);
}

QStringList TTranslationTable::Keys(TSection section) const {
    return Rows(section).Order;
}

const TTranslationTable::TRow* TTranslationTable::Row(TSection section, const QString& key) const {
    const auto& rows = Rows(section).Rows;
    const auto it = rows.constFind(key);
    // The pointer points into the hash, so a later SetRow or load may invalidate it by rehashing.
    return it == rows.constEnd() ? nullptr : &it.value();
}

void TTranslationTable::SetRow(TSection section, const QString& key, const TRow& texts) {
    TSectionRows& rows = m_sections[int(section)];
    // A key joins Order only the first time, so replacing a row keeps its place when saving.
    if (!rows.Rows.contains(key))
        rows.Order.append(key);
    rows.Rows.insert(key, texts);
}

bool TTranslationTable::IsEmpty() const {
    for (const TSectionRows& rows : m_sections) {
        if (!rows.Order.isEmpty())
            return false;
    }
    return true;
}

TTranslationTable::TLoadResult TTranslationTable::LoadFromText(QByteArrayView text) {
    TLoadResult result;
    // Opened is set for any text given; LoadFromFile returns a default result, with Opened false,
    // when the file cannot be opened.
    result.Opened = true;
    QString content = QString::fromUtf8(text);
    // A leading byte-order mark would otherwise stick to the first line and spoil a section header
    // there.
    if (content.startsWith(QChar(0xFEFF)))
        content.remove(0, 1);

    int section = -1;
    // Lines are split on \n and a trailing \r is chopped from each, so LF and CRLF files both
    // parse.
    const QStringList lines = content.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const int lineNumber = int(i) + 1;

        // This check comes before the comment test, so a line holding the delimiter is taken as a
        // row even when it starts with ';'.
        if (line.contains(kDelimiter)) {
            const QStringList fields = line.split(kDelimiter);
            // A row is refused before the first known section, when it does not split into exactly
            // ten fields (key plus nine texts), or when its key is empty; e.g. a row with eight
            // texts is ignored.
            if (section < 0 || fields.size() != 1 + TamoLanguage::Count || fields.first().isEmpty()) {
                result.IgnoredLines.append(lineNumber);
                continue;
            }
            TRow row;
            // Field l+1 goes to column l, so the first text after the key fills the native column.
            for (int l = 0; l < TamoLanguage::Count; ++l) row[l] = Unescape(fields.at(l + 1));
            SetRow(TSection(section), fields.first(), row);
            ++result.Taken;
            continue;
        }

        const QString trimmed = line.trimmed();
        // Blank lines and ';' comments are skipped without being reported as ignored.
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            // Rows under a section this program does not know are not guessed at.
            section = SectionFromName(trimmed.mid(1, trimmed.size() - 2).trimmed());
            if (section < 0)
                result.IgnoredLines.append(lineNumber);
            continue;
        }
        // Anything else, e.g. a stray word, is reported by its 1-based line number.
        result.IgnoredLines.append(lineNumber);
    }
    return result;
}

TTranslationTable::TLoadResult TTranslationTable::LoadFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return LoadFromText(file.readAll());
}

TTranslationTable::TLoadResult TTranslationTable::LoadFromResource() {
    if (m_fileName.isEmpty())
        return {};
    // The path becomes, e.g., ":/i18n/FormSprachauswahl.sil".
    return LoadFromFile(kResourceFolder + QLatin1Char('/') + m_fileName);
}

QByteArray TTranslationTable::SaveToText() const {
    // The header lines start with ';' so the loader skips them; the second one reads "; key,
    // native, deutsch, ...".
    QString out = QStringLiteral("; TAMO-Setup translation table %1\n; key").arg(m_fileName);
    for (int l = 1; l <= TamoLanguage::Count; ++l) out += QStringLiteral(", ") + TamoLanguage::Name(l);
    out += QLatin1Char('\n');
    for (int s = 0; s < kSectionCount; ++s) {
        const TSectionRows& rows = m_sections[s];
        // Empty sections are left out entirely.
        if (rows.Order.isEmpty())
            continue;
        out += QStringLiteral("\n[") + SectionName(TSection(s)) + QStringLiteral("]\n");
        for (const QString& key : rows.Order) {
            out += key;
            // Order and Rows change together only in SetRow, so every key in Order finds its row.
            // The nine escaped texts follow the key.
            for (const QString& text : rows.Rows.value(key)) out += kDelimiter + Escape(text);
            out += QLatin1Char('\n');
        }
    }
    return out.toUtf8();
}

bool TTranslationTable::SaveToFile(const QString& path) const {
    // QSaveFile writes to a temporary file and replaces the target only on commit. commit returns
    // false after a write error, leaving the old file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(SaveToText());
    return file.commit();
}
