/*
 * Connects the program's language dispatcher to the open windows and to the stored per-user
 * setting. The constructor registers a listener so that every switch made through the dispatcher
 * ends in BroadcastLanguageChange, and the destructor removes it again. The setting holds the
 * language number minus 1, so ApplyStoredLanguage adds 1 and StoreActiveLanguage subtracts 1.
 */
#include "DataModLanguage.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include "TamoServiceprotoDefinitions.h"
#include "TamoSettings.h"
#include "unitLanguageDispatcher.h"

TdtmdlLanguage::TdtmdlLanguage(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("dtmdlLanguage"));
    m_listenerId = TLanguageDispatcher::Instance().AddListener([](int) { BroadcastLanguageChange(); });
}

TdtmdlLanguage::~TdtmdlLanguage() {
    TLanguageDispatcher::Instance().RemoveListener(m_listenerId);
}

int TdtmdlLanguage::ActiveLanguage() {
    return TLanguageDispatcher::Instance().ActiveLanguage();
}

void TdtmdlLanguage::SetActiveLanguage(int language) {
    TLanguageDispatcher::Instance().SetActiveLanguage(language);
}

bool TdtmdlLanguage::ApplyStoredLanguage() {
    const std::optional<int> stored = TamoSettings::ReadInteger(kLanguageSetting);
    // Range first, so that an absurd stored number cannot overflow when turned into a language number.
    if (!stored || *stored < 0 || *stored >= TamoLanguage::Count)
        return false;
    try {
        // A stored 0 becomes language 1; an Exception from the dispatcher means the active
        // language stays as it was.
        SetActiveLanguage(*stored + 1);
    } catch (const Exception&) {
        return false;
    }
    return true;
}

void TdtmdlLanguage::StoreActiveLanguage() {
    TamoSettings::WriteInteger(kLanguageSetting, ActiveLanguage() - 1);
}

void TdtmdlLanguage::BroadcastLanguageChange() {
    // A window's language handler may close or create windows; only those alive are reached.
    QList<QPointer<QWidget>> windows;
    // The list is taken first, so a window that a handler creates during the loop is not reached.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->parentWidget())
            windows.append(window);
    }
    for (const QPointer<QWidget>& window : std::as_const(windows)) {
        if (window) {
            QEvent event(QEvent::LanguageChange);
            QCoreApplication::sendEvent(window, &event);
        }
    }
}
