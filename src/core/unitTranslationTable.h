#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

// The interface languages. The number is the column of every translation table.
namespace TamoLanguage {
constexpr int Native = 1;  // each text as it was designed; never offered for choice
constexpr int German = 2;
constexpr int English = 3;
constexpr int Chinese = 4;
constexpr int Turkish = 5;
constexpr int Italian = 6;
constexpr int Spanish = 7;
constexpr int Russian = 8;
constexpr int French = 9;
constexpr int Count = 9;
// Active until the stored setting is applied, and the fall-back for untranslated cells.
constexpr int Default = English;

constexpr bool IsValid(int language) {
    return language >= 1 && language <= Count;
}
// The column name the table files carry: "native", "deutsch", "english", ...
QString Name(int language);
}  // namespace TamoLanguage

// The translation table of one window (or of the protocol's text holder): each row is a key followed
// by one text per language. An empty cell means "not translated"; lookup then falls back to English
// and, when that is empty too, to the native column.
//
// File form (".sil", UTF-8), shared by the tables compiled into the program and the files that the
// translation editor works on:
//   [Captions]                                       section header: Captions, Hints or Strings
//   btnOK~!@#$&OK~!@#$&OK~!@#$&OK~!@#$...            key and nine texts, "~!@#$" between them
// In texts "\n" stands for a line break and "\\" for a backslash. Lines that are neither a section
// header nor a complete row are ignored, so a damaged file still yields every row that is intact.
class TTranslationTable {
public:
    // Captions and hints are applied to the window's controls by object name; strings are fetched by
    // the window itself for the texts it composes.
    enum class TSection { Captions, Hints, Strings };
    static constexpr int kSectionCount = 3;
    using TRow = std::array<QString, TamoLanguage::Count>;

    static inline const QString kDelimiter = QStringLiteral("~!@#$");
    static inline const QString kResourceFolder = QStringLiteral(":/i18n");

    struct TLoadResult {
        bool Opened = false;      // the file could be read at all
        int Taken = 0;            // rows taken into the table
        QList<int> IgnoredLines;  // 1-based numbers of the lines that could not be used
    };

    // `fileName` names the table, e.g. "FormSprachauswahl.sil"; `ownerClassName` is the class of the
    // window the table belongs to (empty for a table without window).
    explicit TTranslationTable(QString fileName = {}, QString ownerClassName = {});

    const QString& FileName() const { return m_fileName; }
    const QString& OwnerClassName() const { return m_ownerClassName; }

    int ActiveLanguage() const { return m_language; }
    // Raises Exception with RefusalText for a number outside 1..9; the table keeps its language.
    void SetActiveLanguage(int language);
    QString RefusalText(int language) const;
    static QString RefusalText(int language, const QString& ownerClassName);

    // The text of `key` in the active language with the fall-back rules; empty for an unknown key.
    // A text the window composes. A key the table lacks is logged and shown as it stands, so a missing
    // row is seen in the interface instead of an empty message.
    QString Text(const QString& key) const;
    QString Text(TSection section, const QString& key) const { return Text(section, key, m_language); }
    QString Text(TSection section, const QString& key, int language) const;

    bool Contains(TSection section, const QString& key) const;
    QStringList Keys(TSection section) const;
    const TRow* Row(TSection section, const QString& key) const;
    // Adds the row or replaces the one with the same key.
    void SetRow(TSection section, const QString& key, const TRow& texts);
    bool IsEmpty() const;

    // Rows read are added to the table, replacing rows with the same key; the rest stays.
    TLoadResult LoadFromText(QByteArrayView text);
    TLoadResult LoadFromFile(const QString& path);
    // The table compiled into the program under its file name; a table without one stays empty.
    TLoadResult LoadFromResource();
    QByteArray SaveToText() const;
    bool SaveToFile(const QString& path) const;

    static QString SectionName(TSection section);

private:
    struct TSectionRows {
        QList<QString> Order;  // keys in the order they were added, kept when saving
        QHash<QString, TRow> Rows;
    };

    const TSectionRows& Rows(TSection section) const { return m_sections[int(section)]; }

    QString m_fileName;
    QString m_ownerClassName;
    int m_language = TamoLanguage::Default;
    std::array<TSectionRows, kSectionCount> m_sections;
};
