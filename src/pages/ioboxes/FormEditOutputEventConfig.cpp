/*
 * A modal dialog for one output event: the source type it watches, the source terminals, the
 * triggers of that type, the target box and the outputs switched there. It edits a copy of the
 * record; the check lists are bound to the copy's masks through IOPageParts::TrackMask, and the
 * box buttons set TargetBox. ShowRecord writes the whole copy into the controls and rebuilds the
 * trigger list for the current source type and firmware; Retranslate refills the source types
 * before calling it. The event number is only shown. RunEditOutputEventConfig hands the copy to
 * the caller only after OK.
 */
#include "FormEditOutputEventConfig.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "FrameOutputEvents.h"
#include "unitIOPageParts.h"
#include "unitIOVocabulary.h"
#include "unitWindowTranslation.h"

namespace {
// Source terminals 1 to 16 sit in two lists of 8; the target box has 8 outputs.
constexpr int kTerminalsPerList = 8;
constexpr int kOutputs = 8;
// The most triggers a source type offers: the list keeps room for them all.
constexpr int kMostTriggers = 11;

// Fixed to `rows` rows whatever the list holds; 8 rows of 18 px with a 1 px frame give 8 * 18 + 2
// + 2 = 148 px.
void FitListHeight(QListWidget* list, int rows) {
    list->setFixedHeight(list->sizeHintForRow(0) * rows + 2 * list->frameWidth() + 2);
}
}  // namespace

TfrmEditOutputEventConfig::TfrmEditOutputEventConfig(int event, const TEventConfig& record, double firmware,
                                                     QWidget* parent)
    : QDialog(parent), m_firmware(firmware), m_record(record) {
    setObjectName(QStringLiteral("frmEditOutputEventConfig"));
    lblEventId = new QLabel(this);
    lblEventId->setObjectName(QStringLiteral("lblEventId"));
    // The event number is only shown: read-only, never focused, and as wide as four digits plus 16
    // px.
    edtEventId = new QLineEdit(QString::number(event), this);
    edtEventId->setObjectName(QStringLiteral("edtEventId"));
    edtEventId->setReadOnly(true);
    edtEventId->setFocusPolicy(Qt::NoFocus);
    edtEventId->setMaximumWidth(edtEventId->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 16);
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
    tntCListBoxSigTriggers = IOPageParts::MakeCheckList(grpbxTriggers, "tntCListBoxSigTriggers", {});
    auto* triggers = new QVBoxLayout(grpbxTriggers);
    triggers->addWidget(tntCListBoxSigTriggers);

    grpbxTargetBox = new QGroupBox(this);
    grpbxTargetBox->setObjectName(QStringLiteral("grpbxTargetBox"));
    m_boxGroup = new QButtonGroup(this);
    auto* boxes = new QGridLayout(grpbxTargetBox);
    // Each button's id is its box number, so idClicked hands the number straight on, and
    // m_boxButtons holds box n at index n - 1. The grid fills columns of four: box 5 goes to row
    // 0, column 1.
    for (int box = 1; box <= kIOBoxCount; ++box) {
        auto* button = new QRadioButton(QString::number(box), grpbxTargetBox);
        button->setObjectName(QStringLiteral("rdbtnBox%1").arg(box));
        m_boxGroup->addButton(button, box);
        m_boxButtons[size_t(box - 1)] = button;
        boxes->addWidget(button, (box - 1) % 4, (box - 1) / 4);
    }

    grpbxRelays = new QGroupBox(this);
    grpbxRelays->setObjectName(QStringLiteral("grpbxRelays"));
    tntCListBoxRelayTerminal = IOPageParts::MakeCheckList(grpbxRelays, "tntCListBoxRelayTerminal",
                                                          IOPageParts::Numbers(1, kOutputs));
    auto* relays = new QVBoxLayout(grpbxRelays);
    relays->addWidget(tntCListBoxRelayTerminal);

    btnI18N = new QPushButton(this);
    btnI18N->setObjectName(QStringLiteral("btnI18N"));
    btnI18N->setAutoDefault(false);
    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // Only OK is the default button, so Enter presses OK.
    btnOK->setDefault(true);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);

    auto* head = new QGridLayout;
    head->addWidget(lblEventId, 0, 0);
    head->addWidget(edtEventId, 0, 1, Qt::AlignLeft);
    head->addWidget(lblSourceType, 1, 0);
    head->addWidget(cmbxSourceType, 1, 1);
    head->setColumnStretch(1, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(grpbxTargetBox);
    right->addWidget(grpbxRelays);
    auto* groups = new QHBoxLayout;
    groups->addWidget(grpbxDevices);
    groups->addWidget(grpbxTriggers, 1);
    groups->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnI18N);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addLayout(groups);
    layout->addLayout(buttons);
    // The dialog keeps its layout's size; the trigger list's minimum height keeps that size steady
    // between source types.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Both device lists serve the one SourceDevices mask, each with the bits of its own terminals.
    IOPageParts::TrackMask(clstbxDevices1, IOPageParts::NumberBits(1, kTerminalsPerList),
                           m_record.SourceDevices);
    IOPageParts::TrackMask(clstbxDevices2, IOPageParts::NumberBits(kTerminalsPerList + 1, kTerminalsPerList),
                           m_record.SourceDevices);
    // Read through a function, because FillTriggerList replaces m_triggerBits for every new source
    // type.
    IOPageParts::TrackMask(
        tntCListBoxSigTriggers, [this] { return m_triggerBits; }, m_record.Triggers);
    // The relay list ties the bits of outputs 1 to 8 to TargetOutput.
    IOPageParts::TrackMask(tntCListBoxRelayTerminal, IOPageParts::NumberBits(1, kOutputs),
                           m_record.TargetOutput);
    // The exclusive group unchecks the other buttons itself, so only the number needs storing.
    connect(m_boxGroup, &QButtonGroup::idClicked, this, [this](int box) { m_record.TargetBox = box; });
    // activated comes only from the user, so ShowRecord setting the index does not start a reset.
    connect(cmbxSourceType, &QComboBox::activated, this, &TfrmEditOutputEventConfig::SourceTypeChosen);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Each list is as high as its full count of rows, so all terminals and outputs show without
    // scrolling.
    FitListHeight(clstbxDevices1, kTerminalsPerList);
    FitListHeight(clstbxDevices2, kTerminalsPerList);
    FitListHeight(tntCListBoxRelayTerminal, kOutputs);
    m_translation = new TWindowTranslation(this, kTableFileName, [this] { Retranslate(); });
    m_translation->PrepareTranslationEditing(btnI18N);
}

void TfrmEditOutputEventConfig::Retranslate() {
    {
        const QSignalBlocker blocker(cmbxSourceType);
        cmbxSourceType->clear();
        // Types 0 to kEventSourceTypesOffered - 1; each entry keeps its type number as data for
        // findData and SourceTypeChosen.
        for (int type = 0; type < IOVocabulary::kEventSourceTypesOffered; ++type)
            cmbxSourceType->addItem(IOPageParts::ProtocolText(IOVocabulary::SourceTypeKey(type)), type);
    }
    ShowRecord();
}

void TfrmEditOutputEventConfig::FillTriggerList() {
    const QSignalBlocker blocker(tntCListBoxSigTriggers);
    tntCListBoxSigTriggers->clear();
    m_triggerBits.clear();
    for (const IOVocabulary::TTriggerWord& trigger :
         IOVocabulary::WrittenEventTriggers(m_record.SourceType, m_firmware)) {
        auto* item = new QListWidgetItem(
            IOPageParts::ProtocolText(IOVocabulary::EventTriggerKey(m_record.SourceType, trigger.Bit)),
            tntCListBoxSigTriggers);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        m_triggerBits << trigger.Bit;
    }
    // Room for kMostTriggers lines of the list's font, whatever the current type offers: with a 16
    // px line, 11 * 16 = 176 px.
    tntCListBoxSigTriggers->setMinimumHeight(QFontMetrics(tntCListBoxSigTriggers->font()).height() *
                                             kMostTriggers);
}

void TfrmEditOutputEventConfig::ShowRecord() {
    {
        const QSignalBlocker blocker(cmbxSourceType);
        cmbxSourceType->setCurrentIndex(cmbxSourceType->findData(m_record.SourceType));
    }
    IOPageParts::ShowMask(clstbxDevices1, IOPageParts::NumberBits(1, kTerminalsPerList),
                          m_record.SourceDevices);
    IOPageParts::ShowMask(clstbxDevices2, IOPageParts::NumberBits(kTerminalsPerList + 1, kTerminalsPerList),
                          m_record.SourceDevices);
    FillTriggerList();
    IOPageParts::ShowMask(tntCListBoxSigTriggers, m_triggerBits, m_record.Triggers);
    IOPageParts::ShowMask(tntCListBoxRelayTerminal, IOPageParts::NumberBits(1, kOutputs),
                          m_record.TargetOutput);
    // No button is checked for target box 0 (or one the unit does not have).
    m_boxGroup->setExclusive(false);
    for (int box = 1; box <= kIOBoxCount; ++box)
        m_boxButtons[size_t(box - 1)]->setChecked(box == m_record.TargetBox);
    // Turned back on only after the loop, because an exclusive group does not let its checked
    // button be unchecked, which target box 0 needs; the user's clicks stay exclusive.
    m_boxGroup->setExclusive(true);
}

void TfrmEditOutputEventConfig::SourceTypeChosen(int entry) {
    const int type = cmbxSourceType->itemData(entry).toInt();
    // Choosing the current type again keeps the record.
    if (type == m_record.SourceType)
        return;
    // What belonged to the old source means nothing to the new one; the active flag is not the
    // event's configuration and stays.
    m_record = TEventConfig{m_record.Active, type, 0, 0, 0, 0};
    // Every field after the active flag and the source type is now 0, and the controls show that
    // record.
    ShowRecord();
}

// The caller's record changes only on OK; Cancel or closing the window returns false and leaves it
// as it was.
bool RunEditOutputEventConfig(QWidget* owner, int event, TEventConfig& record, double firmware) {
    TfrmEditOutputEventConfig dialog(event, record, firmware, owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    record = dialog.Record();
    return true;
}
