/*
 * Edits a serial setting text of four comma-separated fields with four lists. SetSettings splits
 * the text and selects an entry by prefix in each list. Every change of selection reruns UpdateOk,
 * which enables OK only while Settings can build a complete text. The parity list shows translated
 * texts, so Settings maps its index back to kParityKeys rather than reading what is shown.
 * EditComSettings runs the dialog once, modally, on the stack.
 */
#include "FormEditComSettings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "unitWindowTranslation.h"

namespace {

// The only choices offered; a stored value not among them leaves its list unselected and OK
// disabled.
const QStringList kBaudRates{"300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "28800"};
const QStringList kDataBits{"7", "8"};
const QStringList kStopBits{"1", "2"};
// The parity entries' keys in list order; the setting carries the key's first letter whatever the
// language shows.
const QStringList kParityKeys{"NONE", "ODD", "EVEN"};

// Creates a list named for the translation table and filled with `items`.
QComboBox* NewList(QWidget* parent, const char* name, const QStringList& items) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    // The dialog lives as long as the program; the parity texts change with the language after it
    // was first shown, and the list takes the room of the new ones.
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    list->addItems(items);
    return list;
}

// Example: field "1" in the baud list matches "1200", "14400" and "19200", and the last, "19200",
// is selected; "96" matches only "9600". Parity is matched against the translated texts shown.
void SelectByPrefix(QComboBox* list, const QString& field) {
    int selected = -1;
    if (!field.isEmpty()) {
        for (int i = 0; i < list->count(); ++i) {
            if (list->itemText(i).startsWith(field))
                selected = i;
        }
    }
    // An index of -1 clears the selection.
    list->setCurrentIndex(selected);
}

}  // namespace

TfrmEditComSettings::TfrmEditComSettings(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmEditComSettings"));

    cmbxBaudrate = NewList(this, "cmbxBaudrate", kBaudRates);
    cmbxDatabits = NewList(this, "cmbxDatabits", kDataBits);
    // The parity entries start with empty texts; LanguageChanged fills them from kParityKeys
    // through the translation.
    cmbxParity = NewList(this, "cmbxParity", QStringList(kParityKeys.size(), QString()));
    cmbxStopbits = NewList(this, "cmbxStopbits", kStopBits);

    auto* grid = new QGridLayout;
    const std::pair<const char*, QComboBox*> rows[] = {{"lblBaudrate", cmbxBaudrate},
                                                       {"lblDatabits", cmbxDatabits},
                                                       {"lblParity", cmbxParity},
                                                       {"lblStopbits", cmbxStopbits}};
    int row = 0;
    for (const auto& [labelName, list] : rows) {
        auto* label = new QLabel(this);
        label->setObjectName(QLatin1String(labelName));
        label->setBuddy(list);
        grid->addWidget(label, row, 0);
        grid->addWidget(list, row, 1);
        // Each list's change of selection rechecks whether OK may be pressed.
        connect(list, &QComboBox::currentIndexChanged, this, &TfrmEditComSettings::UpdateOk);
        ++row;
    }

    auto* i18n = new QPushButton(this);
    i18n->setObjectName(QStringLiteral("btnI18N"));
    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    auto* cancel = new QPushButton(this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(i18n);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    m_translation = new TWindowTranslation(this, kTableFileName, [this] { LanguageChanged(); });
    m_translation->PrepareTranslationEditing(i18n);
}

void TfrmEditComSettings::LanguageChanged() {
    // Texts are replaced in place, so the indices and the current selection stay as they were.
    for (int i = 0; i < kParityKeys.size(); ++i)
        cmbxParity->setItemText(i, m_translation->Text(kParityKeys[i]));
}

void TfrmEditComSettings::SetSettings(const QString& settings) {
    // Example: "9600, 8, N, 1" gives the fields "9600", " 8", " N" and " 1", trimmed before
    // matching.
    const QStringList fields = settings.split(QLatin1Char(','));
    QComboBox* const lists[] = {cmbxBaudrate, cmbxDatabits, cmbxParity, cmbxStopbits};
    for (int i = 0; i < int(std::size(lists)); ++i)
        SelectByPrefix(lists[i], i < fields.size() ? fields[i].trimmed() : QString());
    // Called directly because a list whose index does not change emits no currentIndexChanged.
    UpdateOk();
}

QString TfrmEditComSettings::Settings() const {
    const int parity = cmbxParity->currentIndex();
    // Any list without a selection makes the text empty, which keeps OK disabled.
    if (cmbxBaudrate->currentIndex() < 0 || cmbxDatabits->currentIndex() < 0 || parity < 0 ||
        cmbxStopbits->currentIndex() < 0)
        return QString();
    const QString separator = QStringLiteral(", ");
    // The parity letter comes from the key, not the shown text. For example, index 2 gives "EVEN",
    // so the result is "9600, 8, E, 1".
    return cmbxBaudrate->currentText() + separator + cmbxDatabits->currentText() + separator +
           kParityKeys[parity].left(1) + separator + cmbxStopbits->currentText();
}

// A setting with a missing field would reach the control unit as a broken request.
void TfrmEditComSettings::UpdateOk() {
    btnOK->setEnabled(!Settings().isEmpty());
}

bool EditComSettings(const QString& caption, QString& settings, QWidget* parent) {
    TfrmEditComSettings dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.SetSettings(settings);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Written only after OK, so `settings` is untouched on Cancel.
    settings = dialog.Settings();
    return true;
}
