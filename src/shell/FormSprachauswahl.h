#pragma once

#include <QDialog>

class QButtonGroup;
class QPushButton;
class TWindowTranslation;

// The language dialog: eight requests to choose a language, each in its own language, and one radio
// button per language (native is not offered). Checking a radio button makes its language the choice
// and previews it in this dialog only; the other windows switch on OK.
class TfrmSprachauswahl : public QDialog {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FormSprachauswahl.sil");

    explicit TfrmSprachauswahl(QWidget* parent = nullptr);

    int Choice() const { return m_choice; }
    // Checks the language's radio button (and so previews it); native checks none.
    void CheckLanguage(int language);

    TWindowTranslation& Translation() { return *m_translation; }

private:
    void OnLanguageToggled(int language, bool checked);

    TWindowTranslation* m_translation = nullptr;
    QButtonGroup* m_languages = nullptr;
    int m_choice;
};

// Shows the language dialog modally. True when the user confirmed a language, which is then active in
// every window; false on Cancel, every other window keeps its language.
bool SelectLanguage(QWidget* parent = nullptr);
