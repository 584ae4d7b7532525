/*
 * Lets the user pick the program language from eight radio buttons, each under a request label
 * written in its own language. The widgets get only object names; TWindowTranslation fills in
 * their texts from the dialog's own table. Toggling a radio switches just that table, so the
 * dialog previews the choice, and SelectLanguage switches the whole program only when the dialog
 * ends with OK.
 */
#include "FormSprachauswahl.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "DataModLanguage.h"
#include "unitWindowTranslation.h"

namespace {

struct TLanguageEntry {
    int Language;
    const char* RequestName;  // the label asking for a language, in that language
    const char* RadioName;
};

// In the order of the language numbers; native is not offered.
constexpr TLanguageEntry kEntries[] = {
    {TamoLanguage::German, "lblDeutsch", "rbDeutsch"},    {TamoLanguage::English, "lblEnglish", "rbEnglish"},
    {TamoLanguage::Chinese, "lblChinese", "rbChinese"},   {TamoLanguage::Turkish, "lblTurkish", "rbTurkish"},
    {TamoLanguage::Italian, "lblItaliano", "rbItaliano"}, {TamoLanguage::Spanish, "lblEspanol", "rbEspanol"},
    {TamoLanguage::Russian, "lblRussian", "rbRussian"},   {TamoLanguage::French, "lblFrancais", "rbFrancais"},
};

}  // namespace

TfrmSprachauswahl::TfrmSprachauswahl(QWidget* parent)
    : QDialog(parent), m_choice(TdtmdlLanguage::ActiveLanguage()) {
    setObjectName(QStringLiteral("frmSprachauswahl"));

    auto* layout = new QVBoxLayout(this);
    for (const TLanguageEntry& entry : kEntries) {
        auto* request = new QLabel(this);
        request->setObjectName(QLatin1String(entry.RequestName));
        layout->addWidget(request);
    }

    // No title of its own: the eight requests above say in every language what the choice is for.
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("grpbxSprache"));
    auto* groupLayout = new QVBoxLayout(group);
    m_languages = new QButtonGroup(this);
    for (const TLanguageEntry& entry : kEntries) {
        auto* radio = new QRadioButton(group);
        radio->setObjectName(QLatin1String(entry.RadioName));
        groupLayout->addWidget(radio);
        // The button id is the language number, so CheckLanguage and OnLanguageToggled work in
        // language numbers.
        m_languages->addButton(radio, entry.Language);
    }
    layout->addWidget(group);

    auto* buttons = new QHBoxLayout;
    auto* i18n = new QPushButton(this);
    i18n->setObjectName(QStringLiteral("btnI18N"));
    auto* ok = new QPushButton(this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(i18n);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Fixed size: the dialog follows its content as the texts change length with the language.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_languages, &QButtonGroup::idToggled, this, &TfrmSprachauswahl::OnLanguageToggled);

    m_translation = new TWindowTranslation(this, kTableFileName);
    m_translation->PrepareTranslationEditing(i18n);
}

void TfrmSprachauswahl::CheckLanguage(int language) {
    // A language without a radio, such as native, leaves every radio unchecked.
    if (QAbstractButton* radio = m_languages->button(language))
        radio->setChecked(true);
}

void TfrmSprachauswahl::OnLanguageToggled(int language, bool checked) {
    // Within the exclusive group one switch toggles two radios; only the one being checked counts.
    if (!checked)
        return;
    m_choice = language;
    m_translation->Table().SetActiveLanguage(language);
    m_translation->Apply();
}

bool SelectLanguage(QWidget* parent) {
    TfrmSprachauswahl dialog(parent);
    // Checking a radio here fires OnLanguageToggled, which puts the dialog's texts into the active
    // language before it opens.
    dialog.CheckLanguage(TdtmdlLanguage::ActiveLanguage());
    // Cancel or Escape leaves the program's language as it was; only the dialog's own table was
    // switched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    TdtmdlLanguage::SetActiveLanguage(dialog.Choice());
    return true;
}
