/*
 * Lets the user describe a lying cylindrical or a standing tank and computes a tank table from it.
 * Each tab is a TPage of count, unit, volume and size fields. ConnectPage copies the count and
 * volume between the pages, and ApplyLimits sets the ranges, lengths and decimals from the
 * firmware, the table type and the volume unit. Calculate reads the current page into a
 * TTankCalculation, keeps the points from CalculateTankTable and accepts. ExecCalcPeiltab runs the
 * dialog modally and hands back the result only when it was accepted.
 */
#include "FormCalcPeiltab.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "TamoDomain.h"
#include "unitMessageDialogs.h"
#include "unitNumberEdit.h"
#include "unitWindowTranslation.h"

namespace {

// Edit limits by firmware and unit: characters and largest value.
constexpr int kVolumeCharsBefore407 = 8;
// Eight characters hold the largest value, 99999999, with no decimals.
constexpr double kMaxVolumeBefore407 = 99999999;
constexpr int kVolumeCharsLitres = 6;
constexpr double kMaxVolumeLitres = 999999;
constexpr int kVolumeCharsCubicMetres = 7;
// Seven characters fit "99999.9": five digits, the point and the one decimal that cubic metres
// allow.
constexpr double kMaxVolumeCubicMetres = 99999.9;
constexpr int kSizeCharsBefore407 = 4;
constexpr int kSizeChars = 5;
// A fixed-distance table covers 100 mm (10 rows) to 22000 mm (2200 rows).
constexpr double kMinFixedDistanceSize = 100;
constexpr int kCountChars = 4;
// QLineEdit's default maximum length, used to lift the limit for a moment.
constexpr int kUnlimitedChars = 32767;

// The tab indices are taken from the shape values, so the order of addTab in the constructor has
// to match them.
constexpr int kPageHorizontal = int(TTankShape::HorizontalCylinder);
constexpr int kPageVertical = int(TTankShape::Vertical);

QLabel* NewLabel(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

TNumberEdit* NewEdit(QWidget* parent, const QString& name) {
    auto* edit = new TNumberEdit(parent);
    edit->setObjectName(name);
    return edit;
}

void FocusAndSelect(QLineEdit* edit) {
    edit->setFocus();
    edit->selectAll();
}

}  // namespace

TfrmCalcPeiltab::TfrmCalcPeiltab(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmCalcPeiltab"));

    pgctrlTankform = new QTabWidget(this);
    pgctrlTankform->setObjectName(QStringLiteral("pgctrlTankform"));
    // Both tank shapes in full, in every language: the dialog grows instead of scrolling its tabs.
    pgctrlTankform->setUsesScrollButtons(false);
    pgctrlTankform->setElideMode(Qt::ElideNone);
    pgctrlTankform->addTab(
        BuildPage(m_horizontal, QStringLiteral("ZL"), QStringLiteral("pbnedtZLTankdurchmesser"),
                  QStringLiteral("lblZLTankdurchmesser"), QStringLiteral("cmbxVolumeUnit_hor")),
        QString());
    pgctrlTankform->addTab(BuildPage(m_vertical, QStringLiteral("ST"), QStringLiteral("pbnedtSTTankhoehe"),
                                     QStringLiteral("lblSTTankhoehe"), QStringLiteral("cmbxVolumeUnit_vert")),
                           QString());
    m_horizontal.Sheet->setObjectName(QStringLiteral("tbshtZylindrischLiegend"));
    m_vertical.Sheet->setObjectName(QStringLiteral("tbshtStehend"));
    // Connected both ways, so an edit on either page reaches the other.
    ConnectPage(m_horizontal, m_vertical);
    ConnectPage(m_vertical, m_horizontal);
    connect(pgctrlTankform, &QTabWidget::currentChanged, this, &TfrmCalcPeiltab::OnPageChanged);

    auto* i18n = new QPushButton(this);
    i18n->setObjectName(QStringLiteral("btnI18N"));
    // The auxiliary buttons stay out of Enter's default-button choice, which leaves Enter's
    // default with btnBerechnen.
    i18n->setAutoDefault(false);
    btnBerechnen = new QPushButton(this);
    btnBerechnen->setObjectName(QStringLiteral("btnBerechnen"));
    btnAbbrechen = new QPushButton(this);
    btnAbbrechen->setObjectName(QStringLiteral("btnAbbrechen"));
    btnAbbrechen->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(i18n);
    buttons->addStretch();
    buttons->addWidget(btnBerechnen);
    buttons->addWidget(btnAbbrechen);
    connect(btnBerechnen, &QPushButton::clicked, this, &TfrmCalcPeiltab::Calculate);
    connect(btnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgctrlTankform);
    layout->addLayout(buttons);
    // The dialog takes the size of its layout; with scroll buttons and eliding off, longer tab
    // texts widen it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Created before ApplyLimits, which calls RetranslateComposedTexts and needs the translation.
    m_translation = new TWindowTranslation(this, kTableFileName, [this] { RetranslateComposedTexts(); });
    m_translation->PrepareTranslationEditing(i18n);
    ApplyLimits();
}

// Fills the TPage with its fields and lays them out in label, field and unit columns. The sheet
// has no parent until addTab takes it.
QWidget* TfrmCalcPeiltab::BuildPage(TPage& page, const QString& prefix, const QString& sizeName,
                                    const QString& sizeLabel, const QString& unitName) {
    page.Sheet = new QWidget;
    page.Count = NewEdit(page.Sheet, QStringLiteral("pbnedt") + prefix + QStringLiteral("AnzahlWerte"));
    page.Count->setMaxLength(kCountChars);
    page.Count->SetRange(kInitialPointCount, TankChart::kSmallTableRows);
    page.Count->SetValue(kInitialPointCount);
    page.Unit = new QComboBox(page.Sheet);
    page.Unit->setObjectName(unitName);
    // The item index serves as the unit value, in ApplyLimits and VolumeUnit, so the order must
    // follow the unit constants.
    page.Unit->addItems({QString(), QString()});
    page.Volume = NewEdit(page.Sheet, QStringLiteral("pbnedt") + prefix + QStringLiteral("Tankvolumen"));
    page.VolumeUnitLabel =
        NewLabel(page.Sheet, QStringLiteral("lbl") + prefix + QStringLiteral("VolumenEinheit"));
    page.Size = NewEdit(page.Sheet, sizeName);

    auto* grid = new QGridLayout(page.Sheet);
    const auto addRow = [&](int row, const QString& labelName, QWidget* field, QWidget* unit) {
        QLabel* label = NewLabel(page.Sheet, labelName);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        if (unit)
            grid->addWidget(unit, row, 2);
    };
    addRow(0, QStringLiteral("lbl") + prefix + QStringLiteral("AnzahlWerte"), page.Count, nullptr);
    addRow(1, QStringLiteral("lbl") + prefix + QStringLiteral("VolumeUnit"), page.Unit, nullptr);
    addRow(2, QStringLiteral("lbl") + prefix + QStringLiteral("Tankvolumen"), page.Volume,
           page.VolumeUnitLabel);
    addRow(3, sizeLabel, page.Size,
           NewLabel(page.Sheet, QStringLiteral("lbl") + prefix + QStringLiteral("mm")));
    // Only the field column stretches, and the empty row 4 keeps the rows at the top.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    return page.Sheet;
}

TfrmCalcPeiltab::~TfrmCalcPeiltab() {
    // The fields go with QWidget's destructor, after this class: a focused field's last
    // editingFinished must not reach the handlers of a dialog that is no longer whole.
    const QList<QObject*> children = findChildren<QObject*>();
    for (QObject* child : children) disconnect(child, nullptr, this, nullptr);
}

// Enter walks count → volume → size → "Calculate"; the count and the volume are shared with the
// other page, the unit too.
void TfrmCalcPeiltab::ConnectPage(TPage& page, TPage& other) {
    // The lambdas hold references to the members m_horizontal and m_vertical, which live as long
    // as the dialog; `this` as their context ties them to the disconnect in the destructor.
    const auto shareCount = [this, &page, &other] {
        // A fixed-distance table's count belongs to the size of its own page.
        if (!FixedDistance())
            other.Count->setText(page.Count->text());
    };
    const auto shareVolume = [&page, &other] { other.Volume->setText(page.Volume->text()); };
    const auto followSize = [this, &page] {
        if (FixedDistance())
            ShowFixedDistanceCount(page);
    };
    connect(page.Count, &QLineEdit::editingFinished, this, shareCount);
    connect(page.Volume, &QLineEdit::editingFinished, this, shareVolume);
    // On textEdited as well, so a fixed-distance count follows the size while it is typed.
    connect(page.Size, &QLineEdit::textEdited, this, followSize);
    connect(page.Size, &QLineEdit::editingFinished, this, followSize);
    connect(page.Count, &TNumberEdit::EnterPressed, this, [shareCount, &page] {
        shareCount();
        FocusAndSelect(page.Volume);
    });
    connect(page.Volume, &TNumberEdit::EnterPressed, this, [shareVolume, &page] {
        shareVolume();
        FocusAndSelect(page.Size);
    });
    connect(page.Size, &TNumberEdit::EnterPressed, this, [this, followSize] {
        followSize();
        btnBerechnen->setFocus();
    });
    // activated comes only from the user, and ApplyLimits also blocks the combo's signals while it
    // sets the index.
    connect(page.Unit, &QComboBox::activated, this, &TfrmCalcPeiltab::OnUnitChosen);
}

void TfrmCalcPeiltab::RetranslateComposedTexts() {
    pgctrlTankform->setTabText(kPageHorizontal,
                               m_translation->Text(QStringLiteral("zylindrisch liegender Tank")));
    pgctrlTankform->setTabText(kPageVertical, m_translation->Text(QStringLiteral("stehender Tank")));
    const QString unit = m_translation->Text(
        m_volumeUnit == TankChart::kUnitCubicMetres ? QStringLiteral("m3") : QStringLiteral("Liter"));
    m_horizontal.VolumeUnitLabel->setText(unit);
    m_vertical.VolumeUnitLabel->setText(unit);
}

void TfrmCalcPeiltab::SetFirmwareVersion(double version) {
    m_firmware = version;
    ApplyLimits();
}

void TfrmCalcPeiltab::SetTableType(int type) {
    m_tableType = type;
}

void TfrmCalcPeiltab::SetVolumeUnit(int unit) {
    // Any value but cubic metres falls back to litres, so an unknown unit becomes litres. The
    // limits follow only at the next ApplyLimits.
    m_volumeUnit = unit == TankChart::kUnitCubicMetres ? unit : TankChart::kUnitLitres;
}

void TfrmCalcPeiltab::SetSettings(const TCalcPeiltabSettings& settings) {
    // Each setter alone leaves the dialog in a partial state; showEvent applies all three settings
    // together.
    SetFirmwareVersion(settings.FirmwareVersion);
    SetTableType(settings.TableType);
    SetVolumeUnit(settings.VolumeUnit);
}

int TfrmCalcPeiltab::VolumeUnit() const {
    // The vertical combo stands for both, as ApplyLimits sets both to the same index.
    return m_vertical.Unit->currentIndex() == TankChart::kUnitCubicMetres ? TankChart::kUnitCubicMetres
                                                                          : TankChart::kUnitLitres;
}

bool TfrmCalcPeiltab::FixedDistance() const {
    return MaxTankChartRows(m_tableType, m_firmware) == TankChart::kLargeTableRows;
}

TfrmCalcPeiltab::TPage& TfrmCalcPeiltab::CurrentPage() {
    return pgctrlTankform->currentIndex() == kPageVertical ? m_vertical : m_horizontal;
}

// The type and the unit apply once the dialog is shown, when the page has handed over everything.
void TfrmCalcPeiltab::showEvent(QShowEvent* event) {
    // Points of an earlier Calculate are dropped, so a later cancel returns none.
    m_points.clear();
    pgctrlTankform->setCurrentIndex(kPageHorizontal);
    ApplyLimits();
    // With a fixed distance the count is read-only, so input begins at the volume.
    FocusAndSelect(FixedDistance() ? m_horizontal.Volume : m_horizontal.Count);
    QDialog::showEvent(event);
}

void TfrmCalcPeiltab::ApplyLimits() {
    const bool units = FirmwareAtLeast(m_firmware, TankChart::kUnitsFirmware);
    // Firmware without units knows only litres, whatever was set.
    if (!units)
        m_volumeUnit = TankChart::kUnitLitres;
    const bool cubicMetres = m_volumeUnit == TankChart::kUnitCubicMetres;
    const int maxCount = MaxTankChartRows(m_tableType, m_firmware);
    for (TPage* page : {&m_horizontal, &m_vertical}) {
        {
            const QSignalBlocker blocker(page->Unit);
            page->Unit->setCurrentIndex(m_volumeUnit);
        }
        page->Unit->setEnabled(units);
        // The lengths are lifted while decimals and ranges change, so that no intermediate text is
        // cut short; the value cut into the new range fits the new length.
        for (QLineEdit* edit : {static_cast<QLineEdit*>(page->Volume), static_cast<QLineEdit*>(page->Size)})
            edit->setMaxLength(kUnlimitedChars);
        // Older firmware: whole numbers only, up to 8 volume and 4 size characters.
        if (!units) {
            page->Volume->SetDecimals(0);
            page->Volume->SetRange(0, kMaxVolumeBefore407);
            page->Volume->setMaxLength(kVolumeCharsBefore407);
            page->Size->SetRange(0, TankChart::kMaxLevelBefore407);
            page->Size->setMaxLength(kSizeCharsBefore407);
        } else {
            page->Volume->SetDecimals(cubicMetres ? 1 : 0);
            page->Volume->SetRange(0, cubicMetres ? kMaxVolumeCubicMetres : kMaxVolumeLitres);
            page->Volume->setMaxLength(cubicMetres ? kVolumeCharsCubicMetres : kVolumeCharsLitres);
            page->Size->SetRange(0, TankChart::kMaxLevel);
            page->Size->setMaxLength(kSizeChars);
        }
        // Without units the count keeps its text; with units each call, and so each change of
        // unit, starts the count again at kInitialPointCount.
        page->Count->SetRange(kInitialPointCount, maxCount);
        if (units) {
            page->Count->SetValue(kInitialPointCount);
            page->Count->setEnabled(true);
        }
        // Cleared on every call; ApplyFixedDistance sets it again, so it must come after.
        page->Count->SetGreyedReadOnly(false);
    }
    // Runs last, so its size range replaces the general one set above.
    if (FixedDistance())
        ApplyFixedDistance();
    RetranslateComposedTexts();
}

void TfrmCalcPeiltab::ApplyFixedDistance() {
    for (TPage* page : {&m_horizontal, &m_vertical}) {
        page->Count->SetGreyedReadOnly(true);
        page->Size->SetRange(kMinFixedDistanceSize, TankChart::kMaxImportLevelFixedDistance);
        ShowFixedDistanceCount(*page);
    }
}

void TfrmCalcPeiltab::ShowFixedDistanceCount(TPage& page) {
    // The count is derived from the size, and the user cannot edit it.
    page.Count->SetValue(FixedDistancePointCount(page.Size->Value()));
}

void TfrmCalcPeiltab::OnUnitChosen(int unit) {
    m_volumeUnit = unit == TankChart::kUnitCubicMetres ? unit : TankChart::kUnitLitres;
    ApplyLimits();
}

void TfrmCalcPeiltab::OnPageChanged() {
    TPage& page = CurrentPage();
    FocusAndSelect(FixedDistance() ? page.Volume : page.Count);
}

void TfrmCalcPeiltab::Calculate() {
    TPage& page = CurrentPage();
    // Out-of-range input is cut first, so the values read below lie within the edits' ranges.
    for (TNumberEdit* edit : {page.Count, page.Volume, page.Size}) edit->CutToRange();
    // The page is told apart by address; CurrentPage returns one of the two members.
    const bool vertical = &page == &m_vertical;
    const double size = page.Size->Value();
    // As computed, a lying tank of diameter 0 would hold no number at any level.
    if (!TankSizeAccepted(size)) {
        ShowMessageDialog(m_translation->Text(vertical ? QStringLiteral("TankHeightTooSmall")
                                                       : QStringLiteral("TankDiameterTooSmall")),
                          QMessageBox::Warning, QMessageBox::Ok);
        FocusAndSelect(page.Size);
        return;
    }
    TTankCalculation calculation;
    calculation.Shape = vertical ? TTankShape::Vertical : TTankShape::HorizontalCylinder;
    calculation.TableType = FixedDistance() ? TankChart::kTypeFixedDistance : TankChart::kTypeSmall;
    // Rounded and clamped once more into the count's range; with std::round a value of 12.5
    // becomes 13.
    calculation.PointCount =
        int(std::clamp(std::round(page.Count->Value()), page.Count->Minimum(), page.Count->Maximum()));
    calculation.MaxVolume = page.Volume->Value();
    calculation.Size = size;
    m_points = CalculateTankTable(calculation);
    if (FixedDistance()) {
        // With a fixed distance both count fields then show how many points the calculation made.
        m_horizontal.Count->SetValue(double(m_points.size()));
        m_vertical.Count->SetValue(double(m_points.size()));
    }
    accept();
}

bool ExecCalcPeiltab(const TCalcPeiltabSettings& settings, TCalcPeiltabResult& result, QWidget* parent) {
    // The dialog lives on the stack; on cancel the function returns false and leaves `result`
    // untouched.
    TfrmCalcPeiltab dialog(parent);
    dialog.SetSettings(settings);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    result = dialog.Result();
    return true;
}
