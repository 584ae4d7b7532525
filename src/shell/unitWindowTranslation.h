#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "unitTranslationTable.h"

class QAbstractButton;
class QWidget;

// Binds a window (form or frame) to its translation table, the one compiled in as
// ":/i18n/<fileName>". The table follows the program's active language. On every language change the
// window's captions and hints are applied to its controls by object name, then the window's own
// handler runs to compose its run-time texts again. Fonts are not translated: every language uses the
// platform's default font, which carries CJK and Cyrillic glyphs.
//
// Caption rows apply by control type: the window itself (key = its objectName) gets the window title,
// buttons, labels and group boxes their text or title, a page of a tab widget its tab text, combo
// boxes their items and table widgets their column headers (one per line), text edits their text.
// Controls inside a nested window that has its own table belong to that table.
class TWindowTranslation : public QObject {
    Q_OBJECT
public:
    // Create it after the window's controls exist, then call Apply() (or PrepareTranslationEditing).
    TWindowTranslation(QWidget* window, const QString& fileName, std::function<void()> languageChanged = {});
    ~TWindowTranslation() override;

    TTranslationTable& Table() { return m_table; }
    const TTranslationTable& Table() const { return m_table; }
    // The text of a key of the table's strings, in the window's language.
    QString Text(const QString& key) const { return m_table.Text(key); }
    int Language() const { return m_table.ActiveLanguage(); }

    // Applies captions and hints, then runs the window's language handler.
    void Apply();

    // Translation-editing set-up for the window's "I18N" button; the button then runs EditTranslations.
    // Null keeps the button given before (a host window prepares the tables of its parts this way).
    void PrepareTranslationEditing(QAbstractButton* button);
    void EditTranslations();

    // The marker by which nested translated windows are recognised.
    static inline const char* const kTranslatedProperty = "tamoTranslatedWindow";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* FindControl(const QString& key) const;
    void ApplyCaption(QWidget* control, const QString& text) const;

    QWidget* m_window;
    TTranslationTable m_table;
    std::function<void()> m_languageChanged;
    QPointer<QAbstractButton> m_editButton;
};
