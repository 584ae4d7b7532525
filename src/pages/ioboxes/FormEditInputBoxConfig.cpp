/*
 * A modal dialog for one input of an input box: the source type it watches, the probe terminals,
 * the triggers of that type that raise the alarm, and whether the alarm is an open or a closed
 * contact. It edits a copy of the record; the check lists are bound to the copy's masks through
 * IOPageParts::TrackMask and the two condition buttons set ActiveCondition. ShowRecord writes the
 * whole copy into the controls and rebuilds the trigger list for the current source type and
 * firmware; Retranslate refills the source types before calling it, so the combo box stays empty
 * until Retranslate has run. RunEditInputBoxConfig hands the copy to the caller only after OK.
 */
#include "FormEditInputBoxConfig.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "FrameInputBox.h"
#include "unitIOPageParts.h"
#include "unitIOVocabulary.h"
#include "unitWindowTranslation.h"

namespace {
// The 16 probe terminals are split into two lists, the second one starting at kTerminalsPerList +
// 1.
constexpr int kTerminalsPerList = 8;

// A check list as high as its items, so that none scrolls.
void FitListHeight(QListWidget* list) {
    // At least one row, so an empty list keeps one row's height; 8 rows of 18 px with a 1 px frame
    // give 8 * 18 + 2 + 2 = 148 px.
    const int rows = std::max(list->count(), 1);
    list->setFixedHeight(list->sizeHintForRow(0) * rows + 2 * list->frameWidth() + 2);
}
}  // namespace

TfrmEditInputBoxConfig::TfrmEditInputBoxConfig(int box, int input, const TInputConfig& record,
                                               double firmware, QWidget* parent)
    : QDialog(parent), m_box(box), m_input(input), m_firmware(firmware), m_record(record) {
    setObjectName(QStringLiteral("frmEditInputBoxConfig"));
    lblSourceType = new QLabel(this);
    lblSourceType->setObjectName(QStringLiteral("lblSourceType"));
    cmbxSourceType = new QComboBox(this);
    cmbxSourceType->setObjectName(QStringLiteral("cmbxSourceType"));
    cmbxSourceType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lblSourceType->setBuddy(cmbxSourceType);

    grpbxDevices = new QGroupBox(this);
    grpbxDevices->setObjectName(QStringLiteral("grpbxDevices"));
    clstbxDevices1 = IOPageParts::MakeCheckList(grpbxDevices, "clstbxDevices1",
                                                IOPageParts::Numbers(1, kTerminalsPerList));
    clstbxDevices2 = IOPageParts::MakeCheckList(
        grpbxDevices, "clstbxDevices2", IOPageParts::Numbers(kTerminalsPerList + 1, kTerminalsPerList));
    auto* devices = new QHBoxLayout(grpbxDevices);
    devices->addWidget(clstbxDevices1);
    devices->addWidget(clstbxDevices2);

    grpbxTriggers = new QGroupBox(this);
    grpbxTriggers->setObjectName(QStringLiteral("grpbxTriggers"));
    // Created empty; FillTriggerList puts in the triggers of the record's source type.
    tntCListBoxSigTriggers = IOPageParts::MakeCheckList(grpbxTriggers, "tntCListBoxSigTriggers", {});
    auto* triggers = new QVBoxLayout(grpbxTriggers);
    triggers->addWidget(tntCListBoxSigTriggers);

    grpbxActiveCondition = new QGroupBox(this);
    grpbxActiveCondition->setObjectName(QStringLiteral("grpbxActiveCondition"));
    lblIfInputIs = new QLabel(grpbxActiveCondition);
    lblIfInputIs->setObjectName(QStringLiteral("lblIfInputIs"));
    rdbtnOpen = new QRadioButton(grpbxActiveCondition);
    rdbtnOpen->setObjectName(QStringLiteral("rdbtnOpen"));
    rdbtnClosed = new QRadioButton(grpbxActiveCondition);
    rdbtnClosed->setObjectName(QStringLiteral("rdbtnClosed"));
    // Neither is checked for a condition the unit does not define.
    auto* conditions = new QButtonGroup(this);
    conditions->setExclusive(false);
    conditions->addButton(rdbtnOpen);
    conditions->addButton(rdbtnClosed);
    auto* condition = new QVBoxLayout(grpbxActiveCondition);
    condition->addWidget(lblIfInputIs);
    condition->addWidget(rdbtnOpen);
    condition->addWidget(rdbtnClosed);
    condition->addStretch();

    btnI18N = new QPushButton(this);
    btnI18N->setObjectName(QStringLiteral("btnI18N"));
    // Only OK is the default button, so Enter in the dialog presses OK and never the language or
    // the Cancel button.
    btnI18N->setAutoDefault(false);
    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);

    auto* sourceRow = new QHBoxLayout;
    sourceRow->addWidget(lblSourceType);
    sourceRow->addWidget(cmbxSourceType, 1);
    auto* groups = new QHBoxLayout;
    groups->addWidget(grpbxDevices);
    groups->addWidget(grpbxTriggers, 1);
    groups->addWidget(grpbxActiveCondition);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnI18N);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(sourceRow);
    layout->addLayout(groups);
    layout->addLayout(buttons);
    // The dialog takes its layout's size and cannot be resized; the minimum height set in
    // FillTriggerList keeps that size from jumping when the source type changes.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Both device lists serve the one SourceDevices mask, each with the bits NumberBits gives for
    // its own terminal numbers.
    IOPageParts::TrackMask(clstbxDevices1, IOPageParts::NumberBits(1, kTerminalsPerList),
                           m_record.SourceDevices);
    IOPageParts::TrackMask(clstbxDevices2, IOPageParts::NumberBits(kTerminalsPerList + 1, kTerminalsPerList),
                           m_record.SourceDevices);
    // The trigger bits are passed as a function, not a list, because FillTriggerList replaces
    // m_triggerBits for every source type; the function reads the current bits whenever it is
    // called.
    IOPageParts::TrackMask(
        tntCListBoxSigTriggers, [this] { return m_triggerBits; }, m_record.Triggers);
    // clicked comes only from the user. The group is not exclusive, so ShowRecord sets both
    // buttons from the record again, which unchecks the other one; it also rebuilds the trigger
    // list, keeping m_record.Triggers.
    connect(rdbtnOpen, &QRadioButton::clicked, this, [this] {
        m_record.ActiveCondition = IOVocabulary::kActiveOpen;
        ShowRecord();
    });
    connect(rdbtnClosed, &QRadioButton::clicked, this, [this] {
        m_record.ActiveCondition = IOVocabulary::kActiveClosed;
        ShowRecord();
    });
    // activated fires only on a choice by the user, not when ShowRecord or Retranslate sets the
    // index.
    connect(cmbxSourceType, &QComboBox::activated, this, &TfrmEditInputBoxConfig::SourceTypeChosen);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The trigger list gets its height in FillTriggerList instead.
    for (QListWidget* list : {clstbxDevices1, clstbxDevices2}) FitListHeight(list);
    // Made after every control it translates exists; Retranslate is its callback for the texts
    // composed in code.
    m_translation = new TWindowTranslation(this, kTableFileName, [this] { Retranslate(); });
    m_translation->PrepareTranslationEditing(btnI18N);
}

void TfrmEditInputBoxConfig::Retranslate() {
    // Box 2, input 5 gives "<text> 2 - <text> 5", with both texts looked up by their German keys.
    setWindowTitle(m_translation->Text(QStringLiteral("Konfiguration TAMO-Input Baugruppe Nr.")) +
                   QLatin1Char(' ') + QString::number(m_box) + QStringLiteral(" - ") +
                   m_translation->Text(QStringLiteral("Eingang Nr.")) + QLatin1Char(' ') +
                   QString::number(m_input));
    {
        // Rebuilt in the current language without emitting signals; each entry keeps its source
        // type number as data, which ShowRecord finds and SourceTypeChosen reads.
        const QSignalBlocker blocker(cmbxSourceType);
        cmbxSourceType->clear();
        for (int type : IOVocabulary::InputSourceTypesOffered())
            cmbxSourceType->addItem(IOPageParts::ProtocolText(IOVocabulary::SourceTypeKey(type)), type);
    }
    // Clearing the combo box dropped the selection; ShowRecord restores it and rebuilds the
    // trigger texts.
    ShowRecord();
}

void TfrmEditInputBoxConfig::FillTriggerList() {
    // No signals while the list is emptied and refilled.
    const QSignalBlocker blocker(tntCListBoxSigTriggers);
    tntCListBoxSigTriggers->clear();
    m_triggerBits.clear();
    // Row i of the list stands for bit m_triggerBits[i]; which triggers appear depends on the
    // source type and the firmware.
    for (const IOVocabulary::TTriggerWord& trigger :
         IOVocabulary::WrittenInputTriggers(m_record.SourceType, m_firmware)) {
        auto* item = new QListWidgetItem(
            IOPageParts::ProtocolText(IOVocabulary::InputTriggerKey(m_record.SourceType, trigger.Bit)),
            tntCListBoxSigTriggers);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        m_triggerBits << trigger.Bit;
    }
    // Room for the most triggers any source type has, so the dialog keeps its size.
    constexpr int kMostTriggers = 4;
    // Four rows plus the frame: with 18 px rows and a 1 px frame, 4 * 18 + 2 + 2 = 76 px.
    tntCListBoxSigTriggers->setMinimumHeight(tntCListBoxSigTriggers->sizeHintForRow(0) * kMostTriggers +
                                             2 * tntCListBoxSigTriggers->frameWidth() + 2);
}

void TfrmEditInputBoxConfig::ShowRecord() {
    {
        const QSignalBlocker blocker(cmbxSourceType);
        // A source type the list does not offer (an output box input) shows no entry.
        cmbxSourceType->setCurrentIndex(cmbxSourceType->findData(m_record.SourceType));
    }
    IOPageParts::ShowMask(clstbxDevices1, IOPageParts::NumberBits(1, kTerminalsPerList),
                          m_record.SourceDevices);
    IOPageParts::ShowMask(clstbxDevices2, IOPageParts::NumberBits(kTerminalsPerList + 1, kTerminalsPerList),
                          m_record.SourceDevices);
    // Rebuilt before the mask is shown, since the items and their bits depend on the source type.
    FillTriggerList();
    IOPageParts::ShowMask(tntCListBoxSigTriggers, m_triggerBits, m_record.Triggers);
    // Any other condition value leaves both buttons unchecked.
    rdbtnOpen->setChecked(m_record.ActiveCondition == IOVocabulary::kActiveOpen);
    rdbtnClosed->setChecked(m_record.ActiveCondition == IOVocabulary::kActiveClosed);
}

void TfrmEditInputBoxConfig::SourceTypeChosen(int entry) {
    const int type = cmbxSourceType->itemData(entry).toInt();
    // Choosing the current type again keeps terminals, triggers and condition.
    if (type == m_record.SourceType)
        return;
    // What belonged to the old source type means nothing to the new one.
    m_record = TInputConfig{type, 0, 0, 0};
    // Every field but the source type is now 0, and the controls show that record.
    ShowRecord();
}

// The caller's record changes only on OK; Cancel or closing the window returns false and leaves it
// as it was.
bool RunEditInputBoxConfig(QWidget* owner, int box, int input, TInputConfig& record, double firmware) {
    TfrmEditInputBoxConfig dialog(box, input, record, firmware, owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    record = dialog.Record();
    return true;
}
