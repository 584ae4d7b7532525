#pragma once

#include <QList>
#include <functional>

#include "unitTranslationTable.h"

// Holds the active interface language and sets it on every linked translation table. Listeners learn
// of a change after all tables have switched; the window layer uses that to re-text open windows.
// Everything runs on the user-interface thread.
class TLanguageDispatcher {
public:
    using TListener = std::function<void(int language)>;

    TLanguageDispatcher() = default;
    TLanguageDispatcher(const TLanguageDispatcher&) = delete;
    TLanguageDispatcher& operator=(const TLanguageDispatcher&) = delete;

    // The program's dispatcher.
    static TLanguageDispatcher& Instance();

    int ActiveLanguage() const { return m_language; }
    // A number outside 1..9 is refused (Exception) with the refusal text of the first linked table, or
    // the plain text when none is linked; nothing changes then.
    void SetActiveLanguage(int language);

    // A linked table takes the active language at once and follows every later change.
    void Link(TTranslationTable* table);
    void Unlink(TTranslationTable* table);
    bool IsLinked(const TTranslationTable* table) const { return m_tables.contains(table); }

    int AddListener(TListener listener);
    void RemoveListener(int id);

private:
    struct TListenerEntry {
        int Id;
        TListener Callback;
    };

    int m_language = TamoLanguage::Default;
    QList<TTranslationTable*> m_tables;
    QList<TListenerEntry> m_listeners;
    int m_nextListenerId = 1;
};

// The table of a part without a window: read from the program's resources when first used and linked
// to the program's dispatcher, whose language it follows until it is destroyed. Held in a static of
// the part's first use, it is destroyed before the dispatcher, which was created inside its
// constructor.
class TLinkedTranslationTable {
public:
    explicit TLinkedTranslationTable(QString fileName, QString ownerClassName = {});
    ~TLinkedTranslationTable();
    TLinkedTranslationTable(const TLinkedTranslationTable&) = delete;
    TLinkedTranslationTable& operator=(const TLinkedTranslationTable&) = delete;

    TTranslationTable& Table() { return m_table; }

private:
    TTranslationTable m_table;
};
