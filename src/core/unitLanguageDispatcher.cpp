/*
 * Keeps one process-wide dispatcher that pushes a language change first to the linked tables, then
 * to the listeners in the order they were added. TLinkedTranslationTable loads its table from the
 * resources, links it on construction and unlinks it on destruction.
 */
#include "unitLanguageDispatcher.h"

#include "TamoException.h"

TLanguageDispatcher& TLanguageDispatcher::Instance() {
    // This is a function-local static: it is built on the first call and destroyed at exit after
    // statics whose construction finished later.
    static TLanguageDispatcher dispatcher;
    return dispatcher;
}

void TLanguageDispatcher::SetActiveLanguage(int language) {
    // Checked before anything switches, so a refused number leaves every table as it was.
    if (!TamoLanguage::IsValid(language)) {
        // With no linked table the refusal text carries no owner class prefix.
        throw Exception(m_tables.isEmpty() ? TTranslationTable::RefusalText(language, {})
                                           : m_tables.first()->RefusalText(language));
    }
    m_language = language;
    // Tables switch before the listeners run, so a listener reading any table already sees the new
    // language.
    for (TTranslationTable* table : std::as_const(m_tables)) table->SetActiveLanguage(language);
    // A listener may add or remove listeners; work on a copy.
    const QList<TListenerEntry> listeners = m_listeners;
    for (const TListenerEntry& entry : listeners) entry.Callback(language);
}

void TLanguageDispatcher::Link(TTranslationTable* table) {
    if (!table || m_tables.contains(table))
        return;
    // The language is set before appending, so a table linked after a change still starts in the
    // active language.
    table->SetActiveLanguage(m_language);
    m_tables.append(table);
}

void TLanguageDispatcher::Unlink(TTranslationTable* table) {
    m_tables.removeAll(table);
}

int TLanguageDispatcher::AddListener(TListener listener) {
    // Ids only grow, so removing an old id cannot remove a newer listener.
    const int id = m_nextListenerId++;
    m_listeners.append({id, std::move(listener)});
    return id;
}

void TLanguageDispatcher::RemoveListener(int id) {
    // Removing an unknown id changes nothing.
    m_listeners.removeIf([id](const TListenerEntry& entry) { return entry.Id == id; });
}

TLinkedTranslationTable::TLinkedTranslationTable(QString fileName, QString ownerClassName)
    : m_table(std::move(fileName), std::move(ownerClassName)) {
    m_table.LoadFromResource();
    TLanguageDispatcher::Instance().Link(&m_table);
}

TLinkedTranslationTable::~TLinkedTranslationTable() {
    TLanguageDispatcher::Instance().Unlink(&m_table);
}
