#pragma once

#include <QObject>
#include <QString>

// The language module: the dispatcher of the windows. It makes every language switch reach every open
// window: after the program's dispatcher has switched all tables, each window receives
// QEvent::LanguageChange and re-applies its texts (see TWindowTranslation). Created once at start,
// before the first window is translated.
class TdtmdlLanguage : public QObject {
    Q_OBJECT
public:
    // Per-user setting holding the active language number minus 1.
    static inline const QString kLanguageSetting = QStringLiteral("Language");

    explicit TdtmdlLanguage(QObject* parent = nullptr);
    ~TdtmdlLanguage() override;

    static int ActiveLanguage();
    // Switches every table and re-texts every window; a number outside 1..9 is refused with an
    // Exception and nothing changes.
    static void SetActiveLanguage(int language);

    // Makes the stored language active. False when the setting is missing or holds a number the
    // tables refuse; the active language then stays as it was.
    static bool ApplyStoredLanguage();
    static void StoreActiveLanguage();

    // Sends QEvent::LanguageChange to every window; child windows and frames get it from their parent.
    static void BroadcastLanguageChange();

private:
    int m_listenerId = 0;
};
