/*
 * Builds the tank tables page. The constructor creates the model over m_chart before the grid that
 * shows it, lays out and wires the controls, installs the two dialog hooks, and only then creates
 * the translation and applies the firmware version. The firmware, unit and type setters push their
 * values into the chart and then refresh the unit texts, the edit limits and the enabling.
 * UpdateControls decides what is enabled from the terminal kind, the protocol, valid values, the
 * firmware gates and whether a transfer runs. The indicator label and the progress bar show either
 * the current row or the progress of a transfer.
 */
#include "FramePeiltabellen.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "FormInputTankNum.h"
#include "unitNumberEdit.h"
#include "unitPeiltabModel.h"
#include "unitTamoServiceProtokoll.h"
#include "unitTankChartPlot.h"
#include "unitWindowTranslation.h"

namespace {

// One decimal place for the temperature edit and for both percentage edits.
constexpr int kTemperatureDecimals = 1;
constexpr int kPercentDecimals = 1;
// Rows shown at least, so that the grid is worth scrolling.
constexpr int kVisibleRows = 16;

QLabel* MakeLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

TNumberEdit* MakeNumberEdit(QWidget* parent, const char* name, int digits) {
    auto* edit = new TNumberEdit(digits, parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// Never auto-default, so a focused button does not become the default button.
QPushButton* MakeButton(QWidget* parent, const char* name) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

// Creates `items` empty entries and selects the first, so index 0 is current before any text is
// set.
QComboBox* MakeList(QWidget* parent, const char* name, int items) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (int i = 0; i < items; ++i) list->addItem(QString());
    list->setCurrentIndex(0);
    return list;
}

}  // namespace

TfrmPeiltab::TfrmPeiltab(QWidget* parent) : TCyclePage(parent) {
    setObjectName(QStringLiteral("frmPeiltab"));
    // The model must exist before CreateControls, because the grid is given it there.
    m_model = new TPeiltabModel(m_chart, this);
    CreateControls();
    ConnectControls();
    // Defaults for the two public hooks. Each passes this page as the parent of its dialog.
    RunCalculation = [this](const TCalcPeiltabSettings& settings, TCalcPeiltabResult& result) {
        return ExecCalcPeiltab(settings, result, this);
    };
    AskSourceTank = [this] { return AskTankNumber(this); };
    // The callback rebuilds texts made up from several translated parts.
    m_translation = new TWindowTranslation(this, kTableFileName, [this] { RetranslateComposedTexts(); });
    // SetFirmwareVersion comes after this line because UpdateControls does nothing while
    // m_translation is null. Its UpdateControls call is therefore the first one that sets the
    // enabling.
    m_translation->Apply();
    // Resets the unit and type if the firmware lacks them, and sets the edit limits and the
    // enabling.
    SetFirmwareVersion(m_firmware);
}

TfrmPeiltab::~TfrmPeiltab() {
    // A field that loses the focus while the page is torn down reports "left" to a page that is gone.
    for (QLineEdit* field : findChildren<QLineEdit*>()) disconnect(field, nullptr, this, nullptr);
    // The grid, its model and the plot look at the chart, which goes before the children do.
    delete strngrdPeiltab;
    delete m_plot;
    delete m_model;
}

void TfrmPeiltab::CreateControls() {
    lbl_TableType = MakeLabel(this, "lbl_TableType");
    cmbx_TableType = MakeList(this, "cmbx_TableType", 2);
    lblVolumeUnits = MakeLabel(this, "lblVolumeUnits");
    cmbxVolumeUnit = MakeList(this, "cmbxVolumeUnit", 2);

    strngrdPeiltab = new QTableView(this);
    strngrdPeiltab->setObjectName(QStringLiteral("strngrdPeiltab"));
    strngrdPeiltab->setModel(m_model);
    strngrdPeiltab->setSelectionBehavior(QAbstractItemView::SelectRows);
    strngrdPeiltab->setSelectionMode(QAbstractItemView::SingleSelection);
    strngrdPeiltab->setEditTriggers(QAbstractItemView::NoEditTriggers);
    strngrdPeiltab->setTabKeyNavigation(false);
    strngrdPeiltab->verticalHeader()->hide();
    // Rows of one height let the grid scroll through 2200 rows without measuring them.
    strngrdPeiltab->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is one text line high plus 4 pixels of padding.
    strngrdPeiltab->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    QHeaderView* columns = strngrdPeiltab->horizontalHeader();
    columns->setSectionResizeMode(TPeiltabModel::ColumnRow, QHeaderView::Fixed);
    columns->setSectionResizeMode(TPeiltabModel::ColumnLevel, QHeaderView::Stretch);
    columns->setSectionResizeMode(TPeiltabModel::ColumnVolume, QHeaderView::Stretch);
    // Room for "2200 *".
    columns->resizeSection(
        TPeiltabModel::ColumnRow,
        std::max(kRowNumberColumnWidth, fontMetrics().horizontalAdvance(QStringLiteral("8888 *")) + 8));
    // Tall enough for kVisibleRows rows of the fixed height.
    strngrdPeiltab->setMinimumHeight(strngrdPeiltab->verticalHeader()->defaultSectionSize() * kVisibleRows);
    // Wide enough for 36 zero digits.
    strngrdPeiltab->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 36);
    strngrdPeiltab->installEventFilter(this);

    stctxtTableIndex = MakeLabel(this, "stctxtTableIndex");
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // The bar shows a percentage; ShowProgress converts rows into it.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    btnAbbrechen = MakeButton(this, "btnAbbrechen");

    m_plot = new TTankChartPlot(m_chart, this);

    grpbxBearbeiten = new QGroupBox(this);
    grpbxBearbeiten->setObjectName(QStringLiteral("grpbxBearbeiten"));
    lblFuellhoehe = MakeLabel(grpbxBearbeiten, "lblFuellhoehe");
    pbnedtFuellhoehe = MakeNumberEdit(grpbxBearbeiten, "pbnedtFuellhoehe", kLevelDigits);
    lblVolumen = MakeLabel(grpbxBearbeiten, "lblVolumen");
    // Starts with the digit count for older firmware; ApplyEditLimits sets the digits and decimals
    // for the actual firmware.
    pbnedtVolumen = MakeNumberEdit(grpbxBearbeiten, "pbnedtVolumen", kVolumeDigitsBefore407);
    btbtnEinfuegen = MakeButton(grpbxBearbeiten, "btbtnEinfuegen");
    btbtnLoeschen = MakeButton(grpbxBearbeiten, "btbtnLoeschen");
    btbtnAlleLoeschen = MakeButton(grpbxBearbeiten, "btbtnAlleLoeschen");
    for (TNumberEdit* edit : {pbnedtFuellhoehe, pbnedtVolumen}) edit->installEventFilter(this);
    auto* editGrid = new QGridLayout(grpbxBearbeiten);
    editGrid->addWidget(lblFuellhoehe, 0, 0);
    editGrid->addWidget(pbnedtFuellhoehe, 0, 1);
    editGrid->addWidget(lblVolumen, 1, 0);
    editGrid->addWidget(pbnedtVolumen, 1, 1);
    auto* editButtons = new QHBoxLayout;
    editButtons->addWidget(btbtnEinfuegen);
    editButtons->addWidget(btbtnLoeschen);
    editButtons->addWidget(btbtnAlleLoeschen);
    editGrid->addLayout(editButtons, 2, 0, 1, 2);

    btbtnKopieren = MakeButton(this, "btbtnKopieren");
    btbtnCopyToClipbrd = MakeButton(this, "btbtnCopyToClipbrd");
    btbtnInsertClipbrd = MakeButton(this, "btbtnInsertClipbrd");
    btbtnSaveToFile = MakeButton(this, "btbtnSaveToFile");
    btbtnInsertFile = MakeButton(this, "btbtnInsertFile");
    btbtnInsertFileInGal = MakeButton(this, "btbtnInsertFileInGal");
    btbtnBerechnen = MakeButton(this, "btbtnBerechnen");
    btbtnSavePdf = MakeButton(this, "btbtnSavePdf");

    lblKompTemp = MakeLabel(this, "lblKompTemp");
    pbnedtKompTemperatur = MakeNumberEdit(this, "pbnedtKompTemperatur", kTemperatureDigits);
    // Signed, so that temperatures from -19.9 to 59.9 can be entered.
    pbnedtKompTemperatur->SetSigned(true);
    pbnedtKompTemperatur->SetDecimals(kTemperatureDecimals);
    pbnedtKompTemperatur->SetRange(kMinRefTemperature, kMaxRefTemperature);
    lblKompTempGrad = MakeLabel(this, "lblKompTempGrad");
    lblZulFuellgrad = MakeLabel(this, "lblZulFuellgrad");
    pbnedtZulFuellgrad = MakeNumberEdit(this, "pbnedtZulFuellgrad", kPercentDigits);
    pbnedtZulFuellgrad->SetDecimals(kPercentDecimals);
    pbnedtZulFuellgrad->SetRange(0, kMaxPercent);
    lblProzent = MakeLabel(this, "lblProzent");
    lblFuellSchwell = MakeLabel(this, "lblFuellSchwell");
    pbnedtFuellSchwell = MakeNumberEdit(this, "pbnedtFuellSchwell", kPercentDigits);
    pbnedtFuellSchwell->SetDecimals(kPercentDecimals);
    // The lower limit of 0.1 holds only until ApplyEditLimits, which lowers it to 0 on firmware
    // below kDeliveryThresholdFirmware.
    pbnedtFuellSchwell->SetRange(kMinDeliveryThreshold, kMaxPercent);
    lblProzent2 = MakeLabel(this, "lblProzent2");

    // Type and unit above; the grid with its indicator, the plot and the buttons side by side; the
    // parameters below.
    auto* top = new QHBoxLayout;
    top->addWidget(lbl_TableType);
    top->addWidget(cmbx_TableType);
    // A gap one text line wide between the type pair and the unit pair.
    top->addSpacing(fontMetrics().height());
    top->addWidget(lblVolumeUnits);
    top->addWidget(cmbxVolumeUnit);
    top->addStretch();

    auto* gridColumn = new QVBoxLayout;
    // The grid takes the spare height, above its indicator and progress row.
    gridColumn->addWidget(strngrdPeiltab, 1);
    gridColumn->addWidget(stctxtTableIndex);
    auto* progress = new QHBoxLayout;
    progress->addWidget(ProgressBar1, 1);
    progress->addWidget(btnAbbrechen);
    gridColumn->addLayout(progress);

    auto* buttonColumn = new QVBoxLayout;
    buttonColumn->addWidget(grpbxBearbeiten);
    for (QPushButton* button : {btbtnKopieren, btbtnBerechnen, btbtnInsertClipbrd, btbtnCopyToClipbrd,
                                btbtnInsertFile, btbtnInsertFileInGal, btbtnSaveToFile, btbtnSavePdf})
        buttonColumn->addWidget(button);
    buttonColumn->addStretch();

    auto* middle = new QHBoxLayout;
    middle->addLayout(gridColumn);
    // The plot takes the spare width between the grid column and the button column.
    middle->addWidget(m_plot, 1);
    middle->addLayout(buttonColumn);

    auto* parameters = new QGridLayout;
    const auto addParameter = [parameters](int row, QLabel* label, TNumberEdit* edit, QLabel* unit) {
        parameters->addWidget(label, row, 0);
        parameters->addWidget(edit, row, 1);
        parameters->addWidget(unit, row, 2);
    };
    addParameter(0, lblKompTemp, pbnedtKompTemperatur, lblKompTempGrad);
    addParameter(1, lblZulFuellgrad, pbnedtZulFuellgrad, lblProzent);
    addParameter(2, lblFuellSchwell, pbnedtFuellSchwell, lblProzent2);
    // The empty fourth column takes the spare width, so the three parameter columns stay packed to
    // the left.
    parameters->setColumnStretch(3, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addLayout(parameters);
}

void TfrmPeiltab::ConnectControls() {
    connect(strngrdPeiltab->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Ignores an invalid index, as when the selection is cleared, and the row already
                // shown.
                if (current.isValid() && current.row() != m_currentRow)
                    ShowRow(current.row());
            });
    connect(strngrdPeiltab, &QTableView::doubleClicked, this, [this] {
        pbnedtFuellhoehe->setFocus();
        pbnedtFuellhoehe->selectAll();
    });
    connect(pbnedtFuellhoehe, &TNumberEdit::EnterPressed, this, [this] {
        // Focus moves on before the insert, so Enter in the level edit leads to the volume edit,
        // and Enter there leads back to the level edit.
        pbnedtVolumen->setFocus();
        InsertClicked();
    });
    connect(pbnedtVolumen, &TNumberEdit::EnterPressed, this, [this] {
        pbnedtFuellhoehe->setFocus();
        InsertClicked();
    });
    // A full table takes only levels it has: the rule follows the level typed.
    connect(pbnedtFuellhoehe, &QLineEdit::textChanged, this, [this] {
        if (m_chart.IsFull())
            UpdateControls();
    });
    connect(btbtnEinfuegen, &QPushButton::clicked, this, [this] { InsertClicked(); });
    connect(btbtnLoeschen, &QPushButton::clicked, this, [this] { DeleteClicked(); });
    connect(btbtnAlleLoeschen, &QPushButton::clicked, this, [this] { DeleteAllClicked(); });
    connect(btbtnKopieren, &QPushButton::clicked, this, [this] { CopyFromTank(); });
    connect(btbtnCopyToClipbrd, &QPushButton::clicked, this, [this] { CopyToClipboard(); });
    connect(btbtnInsertClipbrd, &QPushButton::clicked, this, [this] { InsertClipboard(); });
    connect(btbtnSaveToFile, &QPushButton::clicked, this, [this] { SaveToFile(); });
    connect(btbtnInsertFile, &QPushButton::clicked, this, [this] { InsertFile(false); });
    connect(btbtnInsertFileInGal, &QPushButton::clicked, this, [this] { InsertFile(true); });
    connect(btbtnBerechnen, &QPushButton::clicked, this, [this] { Calculate(); });
    connect(btbtnSavePdf, &QPushButton::clicked, this, [this] { SaveAsPdf(); });
    connect(btnAbbrechen, &QPushButton::clicked, this, [this] { CancelTransfer(); });
    // Only the user's choices count as changes.
    connect(cmbxVolumeUnit, &QComboBox::activated, this, [this](int index) { VolumeUnitChosen(index); });
    connect(cmbx_TableType, &QComboBox::activated, this, [this](int index) { TableTypeChosen(index); });
    for (TNumberEdit* edit : {pbnedtKompTemperatur, pbnedtZulFuellgrad, pbnedtFuellSchwell}) {
        connect(edit, &QLineEdit::textEdited, this, [this, edit] {
            // textEdited fires only on typing, not on setText, so the property marks just the
            // user's edits. editingFinished re-checks without marking.
            edit->setProperty(kTouchedProperty, true);
            ParameterEdited();
        });
        connect(edit, &QLineEdit::editingFinished, this, [this] { ParameterEdited(); });
    }
}

QString TfrmPeiltab::Text(const char* key) const {
    // Keys are UTF-8 literals, some of them with non-ASCII letters such as "Füllhöhe / mm".
    return m_translation->Text(QString::fromUtf8(key));
}

// Run by the translation on every Apply, and so on every change of language.
void TfrmPeiltab::RetranslateComposedTexts() {
    ApplyUnitTexts();
    UpdateIndicator();
    UpdateControls();
}

void TfrmPeiltab::ApplyUnitTexts() {
    const QString level = Text("Füllhöhe / mm");
    const QString volume =
        Text(m_chart.VolumeUnit() == TankChart::kUnitCubicMetres ? "Volumen / m ³" : "Volumen / Liter");
    m_model->SetHeaderTexts(level, volume);
    lblVolumen->setText(volume);
    m_plot->SetAxisTexts(level, volume, Text("PlotMarkedRows"));
}

void TfrmPeiltab::ApplyEditLimits() {
    // Firmware from kUnitsFirmware on gets more level digits, fewer volume digits and a volume
    // limit derived from the chart.
    const bool fine = AtLeast(TankChart::kUnitsFirmware);
    pbnedtFuellhoehe->SetDigits(fine ? kLevelDigits : kLevelDigitsBefore407);
    pbnedtFuellhoehe->SetRange(0, LevelLimit(m_firmware));
    pbnedtVolumen->SetDecimals(m_chart.VolumeDecimals());
    pbnedtVolumen->SetDigits(fine ? kVolumeDigits : kVolumeDigitsBefore407);
    pbnedtVolumen->SetRange(
        0, fine ? m_chart.ShownFromRaw(TankChart::kMaxRawVolume) : TankChart::kMaxVolumeBefore407);
    // The delivery threshold may be 0 only on firmware that predates it. From
    // kDeliveryThresholdFirmware on, it is at least 0.1.
    pbnedtFuellSchwell->SetRange(AtLeast(TankChart::kDeliveryThresholdFirmware) ? kMinDeliveryThreshold : 0,
                                 kMaxPercent);
}

void TfrmPeiltab::SetFirmwareVersion(double version) {
    m_firmware = version;
    m_chart.SetFirmwareVersion(version);
    // Older firmware is forced to litres and the small type; these setters also move the combo
    // boxes and the texts.
    if (!AtLeast(TankChart::kUnitsFirmware))
        SetVolumeUnit(TankChart::kUnitLitres);
    if (!AtLeast(TankChart::kFixedDistanceFirmware))
        SetTableType(TankChart::kTypeSmall);
    // Runs after the unit may have changed, so the volume decimals and limit match the unit.
    ApplyEditLimits();
    UpdateControls();
}

void TfrmPeiltab::SetTankNumber(int tank) {
    // An out-of-range tank throws and leaves m_tank unchanged. Setting the tank does not start a
    // read.
    if (tank < 1 || tank > kTerminalCount)
        throw Exception(QStringLiteral("Illegal Parameter"));
    m_tank = tank;
}

void TfrmPeiltab::SetTerminalKind(int kind) {
    m_kind = kind;
    UpdateControls();
}

void TfrmPeiltab::SetVolumeUnit(int unit) {
    m_chart.SetVolumeUnit(unit);
    {
        // Blocks the combo's signals only while its index is set in code, so the change is not
        // handled as the user's choice.
        const QSignalBlocker blocker(cmbxVolumeUnit);
        // The unit value doubles as the combo index.
        cmbxVolumeUnit->setCurrentIndex(unit);
    }
    ApplyUnitTexts();
    ApplyEditLimits();
    // Shows the current row again in the new unit and with the new decimals.
    ShowRow(m_currentRow);
}

void TfrmPeiltab::SetTableType(int type) {
    m_chart.SetTableType(type);
    {
        const QSignalBlocker blocker(cmbx_TableType);
        // Types count from 1 and items from 0; for example, type 1 selects item 0.
        cmbx_TableType->setCurrentIndex(type - 1);
    }
    UpdateControls();
}

bool TfrmPeiltab::ImperialImportOffered() const {
    // Before the translation exists, the default language applies.
    const int language = m_translation ? m_translation->Language() : TamoLanguage::Default;
    return language == TamoLanguage::English || language == TamoLanguage::Spanish;
}

void TfrmPeiltab::UpdateControls() {
    if (!m_translation)
        return;
    const bool stick = m_kind == ProbeTamoStick;
    // Editing needs a protocol, a stick terminal, valid values and no running transfer.
    const bool ready = Protocol() && stick && ValuesValid() && !Transferring();
    const bool rows = !m_chart.IsEmpty();
    bool insertable = !m_chart.IsFull();
    // A full table takes no new level, so Insert stays enabled only when the typed level is
    // already in the chart. An empty or unparsable level disables Insert.
    if (!insertable) {
        const std::optional<int> level = pbnedtFuellhoehe->IntValue();
        insertable = level && m_chart.FindLevel(*level).has_value();
    }

    for (QWidget* control : std::initializer_list<QWidget*>{
             pbnedtFuellhoehe, pbnedtVolumen, lblFuellhoehe, lblVolumen, btbtnKopieren, btbtnBerechnen,
             btbtnInsertClipbrd, btbtnInsertFile, lblKompTemp, pbnedtKompTemperatur, lblKompTempGrad,
             lblZulFuellgrad, pbnedtZulFuellgrad, lblProzent})
        control->setEnabled(ready);
    btbtnEinfuegen->setEnabled(ready && insertable);
    for (QPushButton* button : {btbtnLoeschen, btbtnAlleLoeschen, btbtnSaveToFile, btbtnCopyToClipbrd})
        button->setEnabled(ready && rows);
    btbtnInsertFileInGal->setEnabled(ready && ImperialImportOffered());
    const bool delivery = ready && AtLeast(TankChart::kDeliveryThresholdFirmware);
    for (QWidget* control : std::initializer_list<QWidget*>{lblFuellSchwell, pbnedtFuellSchwell, lblProzent2})
        control->setEnabled(delivery);
    const bool units = ready && AtLeast(TankChart::kUnitsFirmware);
    lblVolumeUnits->setEnabled(units);
    cmbxVolumeUnit->setEnabled(units);
    const bool types = ready && AtLeast(TankChart::kFixedDistanceFirmware);
    lbl_TableType->setEnabled(types);
    cmbx_TableType->setEnabled(types);
    // The edit group, grid and plot depend only on the terminal kind, so they stay enabled during
    // a transfer; the controls inside the group still follow `ready`.
    grpbxBearbeiten->setEnabled(stick);
    strngrdPeiltab->setEnabled(stick);
    m_plot->setEnabled(stick);
    // PDF export needs rows but no protocol.
    btbtnSavePdf->setEnabled(stick && rows && !Transferring());
    // Cancel can be pressed once per transfer; after a cancel request it stays disabled.
    btnAbbrechen->setEnabled(Transferring() && !m_cancelRequested);
}

void TfrmPeiltab::UpdateIndicator() {
    // During a transfer the label shows progress, which must not be overwritten.
    if (Transferring())
        return;
    // The row is shown counted from 1. For an empty table, m_currentRow is -1, so the label reads
    // 0/0.
    stctxtTableIndex->setText(Text("Zeile") + QLatin1Char(' ') + QString::number(m_currentRow + 1) +
                              QLatin1Char('/') + QString::number(m_chart.RowCount()));
}

void TfrmPeiltab::ShowProgress(int row, int count, const char* key) {
    stctxtTableIndex->setText(Text(key) + QLatin1Char(' ') + QString::number(row) + QStringLiteral(" / ") +
                              QString::number(count));
    // 64-bit arithmetic, capped at 100; a count of 0 gives 0. For example, row 550 of 2200 gives
    // 25.
    ProgressBar1->setValue(count > 0 ? std::min(100, int(qint64(row) * 100 / count)) : 0);
}

void TfrmPeiltab::ClearProgress() {
    ProgressBar1->setValue(0);
    // The row text returns only once the transfer is over, because UpdateIndicator does nothing
    // while a transfer runs.
    UpdateIndicator();
}
