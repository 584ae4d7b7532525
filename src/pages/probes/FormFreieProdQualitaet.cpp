/*
 * Builds a three-page wizard on a stacked widget (warning, density, expansion coefficient) with
 * Back, Next/Finish and Cancel buttons. It holds the density in g per litre with one decimal and
 * the coefficient with four decimals. The setters convert and round incoming values, showEvent
 * copies them into the edits and returns to the warning page, and only Finish writes the edited
 * values back and reports a change. UpdateButtons runs on page changes, typing and retranslation,
 * and enables Next or Finish only while the page's value is in range. Next and Finish check that
 * enabled state again, so an out-of-range value never leaves its page.
 */
#include "FormFreieProdQualitaet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cmath>

#include "TamoDomain.h"
#include "unitMessageDialogs.h"
#include "unitNumberEdit.h"
#include "unitWindowTranslation.h"

namespace {

constexpr int kTitlePointSizeStep = 2;
// Both values are kept as the control unit's four decimals of kg per litre give them.
constexpr double kDensityScale = 10.0;
// Four decimals: 0.01234 rounds to 0.0123.
constexpr double kCoefficientScale = 10000.0;
// Values closer than this count as the same.
constexpr double kSameValue = 1e-9;
// What the fields take as typed; the wizard itself judges whether a value may go on.
constexpr double kDensityFieldMaximum = 9999.9;
constexpr double kCoefficientFieldMaximum = 9.9999;

QLabel* MakeLabel(QWidget* parent, const char* name) {
    // Labels start without text; most of them get it in RetranslateComposedTexts.
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QLabel* MakeTitle(QWidget* parent, const char* name) {
    QLabel* label = MakeLabel(parent, name);
    QFont font = label->font();
    font.setBold(true);
    // Two points above the label's default size, so 9 pt becomes 11 pt.
    font.setPointSize(font.pointSize() + kTitlePointSizeStep);
    label->setFont(font);
    return label;
}

TNumberEdit* MakeNumberEdit(QWidget* parent, const char* name, int digits, int decimals, double maximum) {
    auto* edit = new TNumberEdit(digits, parent);
    edit->setObjectName(QLatin1String(name));
    edit->SetDecimals(decimals);
    // The wizard judges the value itself: leaving the field never changes what was typed.
    edit->SetRange(0.0, maximum);
    return edit;
}

bool Same(double a, double b) {
    // Used on rounded values in Finish, where the tolerance keeps two equal roundings of the same
    // number from counting as a change.
    return std::abs(a - b) < kSameValue;
}

}  // namespace

// Trims first so that a colon followed by spaces is still found, then removes one trailing colon
// (ASCII or full-width), then every ampersand, and trims again. For example, "&Density :" becomes
// "Density".
QString CaptionFieldName(const QString& caption) {
    // Chinese captions end with the full-width colon.
    constexpr char16_t kFullWidthColon = 0xFF1A;
    QString name = caption.trimmed();
    if (name.endsWith(QLatin1Char(':')) || name.endsWith(QChar(kFullWidthColon)))
        name.chop(1);
    name.remove(QLatin1Char('&'));
    return name.trimmed();
}

TfrmFreieProdQualitaet::TfrmFreieProdQualitaet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmFreieProdQualitaet"));
    CreateControls();
    // The controls must exist before the translation is created and applied, because its callback
    // sets their texts.
    m_translation = new TWindowTranslation(this, kTableFileName, [this] { RetranslateComposedTexts(); });
    m_translation->Apply();
    ShowPage(PageWarning);
}

void TfrmFreieProdQualitaet::CreateControls() {
    pgctrlWizard = new QStackedWidget(this);
    pgctrlWizard->setObjectName(QStringLiteral("pgctrlWizard"));

    auto* warning = new QWidget(pgctrlWizard);
    warning->setObjectName(QStringLiteral("tbshtWarnung"));
    lblAchtung = MakeTitle(warning, "lblAchtung");
    lblVerwenden = MakeLabel(warning, "lblVerwenden");
    lblStandardvorgaben = MakeLabel(warning, "lblStandardvorgaben");
    // Indents by about two average characters under the preceding line.
    lblStandardvorgaben->setIndent(fontMetrics().averageCharWidth() * 2);
    lblFehlerhaft = MakeLabel(warning, "lblFehlerhaft");
    auto* warningLayout = new QVBoxLayout(warning);
    warningLayout->addWidget(lblAchtung);
    warningLayout->addWidget(lblVerwenden);
    warningLayout->addWidget(lblStandardvorgaben);
    warningLayout->addWidget(lblFehlerhaft);
    warningLayout->addStretch();

    auto* density = new QWidget(pgctrlWizard);
    density->setObjectName(QStringLiteral("tbshtDichte"));
    lblDichteTitel = MakeTitle(density, "lblDichteTitel");
    lblDichteText = MakeLabel(density, "lblDichteText");
    lblDichte = MakeLabel(density, "lblDichte");
    pbnedtDichte =
        MakeNumberEdit(density, "pbnedtDichte", kDensityDigits, kDensityDecimals, kDensityFieldMaximum);
    lblDichteEinheit = MakeLabel(density, "lblDichteEinheit");
    lblDichteBereich = MakeLabel(density, "lblDichteBereich");
    auto* densityRow = new QHBoxLayout;
    densityRow->addWidget(lblDichte);
    densityRow->addWidget(pbnedtDichte);
    densityRow->addWidget(lblDichteEinheit);
    densityRow->addStretch();
    auto* densityLayout = new QVBoxLayout(density);
    densityLayout->addWidget(lblDichteTitel);
    densityLayout->addWidget(lblDichteText);
    densityLayout->addSpacing(fontMetrics().height());
    densityLayout->addLayout(densityRow);
    densityLayout->addWidget(lblDichteBereich);
    densityLayout->addStretch();

    auto* coefficient = new QWidget(pgctrlWizard);
    coefficient->setObjectName(QStringLiteral("tbshtTempKoeff"));
    lblKoeffTitel = MakeTitle(coefficient, "lblKoeffTitel");
    lblKoeffText = MakeLabel(coefficient, "lblKoeffText");
    lblTempKoeff = MakeLabel(coefficient, "lblTempKoeff");
    pbnedtTempKoeff = MakeNumberEdit(coefficient, "pbnedtTempKoeff", kCoefficientDigits, kCoefficientDecimals,
                                     kCoefficientFieldMaximum);
    lblKoeffEinheit = MakeLabel(coefficient, "lblKoeffEinheit");
    lblKoeffBereich = MakeLabel(coefficient, "lblKoeffBereich");
    auto* coefficientRow = new QHBoxLayout;
    coefficientRow->addWidget(lblTempKoeff);
    coefficientRow->addWidget(pbnedtTempKoeff);
    coefficientRow->addWidget(lblKoeffEinheit);
    coefficientRow->addStretch();
    auto* coefficientLayout = new QVBoxLayout(coefficient);
    coefficientLayout->addWidget(lblKoeffTitel);
    coefficientLayout->addWidget(lblKoeffText);
    coefficientLayout->addSpacing(fontMetrics().height());
    coefficientLayout->addLayout(coefficientRow);
    coefficientLayout->addWidget(lblKoeffBereich);
    coefficientLayout->addStretch();

    // The pages are added in TPage order, so a page's index equals its enum value; CurrentPage,
    // Back and ShowPage rely on this.
    pgctrlWizard->addWidget(warning);
    pgctrlWizard->addWidget(density);
    pgctrlWizard->addWidget(coefficient);

    btnZurueck = new QPushButton(this);
    btnZurueck->setObjectName(QStringLiteral("btnZurueck"));
    // Back and Cancel are not auto-default, so focus on them does not take the Enter key away from
    // the default Next button.
    btnZurueck->setAutoDefault(false);
    btnWeiter = new QPushButton(this);
    btnWeiter->setObjectName(QStringLiteral("btnWeiter"));
    btnWeiter->setDefault(true);
    btnAbbrechen = new QPushButton(this);
    btnAbbrechen->setObjectName(QStringLiteral("btnAbbrechen"));
    btnAbbrechen->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnZurueck);
    buttons->addWidget(btnWeiter);
    buttons->addSpacing(fontMetrics().averageCharWidth() * 2);
    buttons->addWidget(btnAbbrechen);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgctrlWizard);
    layout->addLayout(buttons);
    // The dialog cannot be made smaller than its layout needs.
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    connect(btnZurueck, &QPushButton::clicked, this, &TfrmFreieProdQualitaet::Back);
    // One button serves both roles: on the coefficient page it finishes, and on other pages it
    // moves on.
    connect(btnWeiter, &QPushButton::clicked, this, [this] {
        if (CurrentPage() == PageCoefficient)
            Finish();
        else
            Next();
    });
    connect(btnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    // Typing in either edit re-evaluates whether Next or Finish may be enabled.
    connect(pbnedtDichte, &QLineEdit::textChanged, this, &TfrmFreieProdQualitaet::UpdateButtons);
    connect(pbnedtTempKoeff, &QLineEdit::textChanged, this, &TfrmFreieProdQualitaet::UpdateButtons);
    // Enter inside an edit either moves on or clamps the value, as DensityEnter and
    // CoefficientEnter decide.
    connect(pbnedtDichte, &TNumberEdit::EnterPressed, this, &TfrmFreieProdQualitaet::DensityEnter);
    connect(pbnedtTempKoeff, &TNumberEdit::EnterPressed, this, &TfrmFreieProdQualitaet::CoefficientEnter);
}

QString TfrmFreieProdQualitaet::Text(const char* key) const {
    // This dereferences m_translation, so it may run only after the constructor has stored it.
    return m_translation->Text(QString::fromUtf8(key));
}

void TfrmFreieProdQualitaet::RetranslateComposedTexts() {
    setWindowTitle(Text("Fenstertitel"));
    lblAchtung->setText(Text("ACHTUNG:"));
    lblVerwenden->setText(Text("Verwenden Sie diese... nur, wenn Sie :"));
    lblStandardvorgaben->setText(Text("Die Standardvorgaben keinesfalls..."));
    lblFehlerhaft->setText(Text("fehlerhafte Eingaben, ungenaue Messwerte"));
    lblDichteTitel->setText(Text("Eingabe der Produktdichte"));
    lblDichteText->setText(Text("Bitte geben Sie die Produktdichte ein..."));
    // The range text follows the limit chosen by SetFirmwareVersion: any maximum above 890 shows
    // the 1200 text.
    lblDichteBereich->setText(m_maxDensity > kMaxLightDensity
                                  ? Text("Der Wert muß zwischen 600,0 und 1200,0 liegen !")
                                  : Text("Der Wert muß zwischen 600,0 und 890,0 liegen !"));
    lblKoeffTitel->setText(Text("Eingabe des Temperaturkoeffizienten"));
    lblKoeffText->setText(Text("Bitte geben Sie den Temperaturkoeff..."));
    lblKoeffBereich->setText(Text("muss zw. 0,0000 und 1,9999 liegen !"));
    // The Next/Finish caption is composed as well, so it is refreshed with the other texts.
    UpdateButtons();
}

// ---------------------------------------------------------------------------------------------
// Values

void TfrmFreieProdQualitaet::SetDensity(double kilogramsPerLitre) {
    // Converts kg per litre to g per litre and keeps one decimal. For example, 0.83456 gives
    // 834.56, then 8345.6 is rounded to 8346, and the result is 834.6.
    m_density = std::round(kilogramsPerLitre * kGramsPerKilogram * kDensityScale) / kDensityScale;
}

void TfrmFreieProdQualitaet::SetExpansionCoefficient(double coefficient) {
    // Keeps four decimals. For example, 0.00123456 gives 12.3456, which is rounded to 12, and the
    // result is 0.0012.
    m_coefficient = std::round(coefficient * kCoefficientScale) / kCoefficientScale;
}

void TfrmFreieProdQualitaet::SetFirmwareVersion(double version) {
    // Firmware at or past the HeavyFreeProduct gate allows densities up to 1200; older firmware
    // allows up to 890.
    m_maxDensity =
        FirmwareAtLeast(version, FirmwareGate::HeavyFreeProduct) ? kMaxHeavyDensity : kMaxLightDensity;
    // Retranslates so that the range text and the button state reflect the new limit.
    RetranslateComposedTexts();
}

int TfrmFreieProdQualitaet::CurrentPage() const {
    return pgctrlWizard->currentIndex();
}

QString TfrmFreieProdQualitaet::DensityFieldName() const {
    return CaptionFieldName(lblDichte->text());
}

QString TfrmFreieProdQualitaet::CoefficientFieldName() const {
    return CaptionFieldName(lblTempKoeff->text());
}

bool TfrmFreieProdQualitaet::DensityAccepted() const {
    const double density = pbnedtDichte->Value();
    // An empty field is refused whatever Value() reports for it. The range is inclusive, so both
    // 600.0 and the current maximum pass.
    return !pbnedtDichte->text().isEmpty() && density >= kMinDensity && density <= m_maxDensity;
}

bool TfrmFreieProdQualitaet::CoefficientAccepted() const {
    // Only the upper limit is checked, and 1.9999 itself passes.
    return !pbnedtTempKoeff->text().isEmpty() && pbnedtTempKoeff->Value() <= kMaxCoefficient;
}

// ---------------------------------------------------------------------------------------------
// Pages

void TfrmFreieProdQualitaet::showEvent(QShowEvent* event) {
    // Only programmatic shows reload the values. A show coming from the window system keeps the
    // current page and the typed values.
    if (!event->spontaneous()) {
        // What was there before showing is what Cancel leaves; the edits only show it.
        if (m_density > 0.0)
            pbnedtDichte->SetValue(m_density);
        else
            pbnedtDichte->clear();
        pbnedtTempKoeff->SetValue(m_coefficient);
        // ShowPage also runs UpdateButtons, so the buttons match the reloaded values.
        ShowPage(PageWarning);
    }
    QDialog::showEvent(event);
}

// Every page change goes through here, so the buttons and the focus follow the page.
void TfrmFreieProdQualitaet::ShowPage(int page) {
    pgctrlWizard->setCurrentIndex(page);
    UpdateButtons();
    if (page == PageWarning)
        btnWeiter->setFocus();
    else if (page == PageDensity)
        pbnedtDichte->setFocus();
    else
        pbnedtTempKoeff->setFocus();
}

void TfrmFreieProdQualitaet::UpdateButtons() {
    const int page = CurrentPage();
    // Back is disabled only on the first page.
    btnZurueck->setEnabled(page != PageWarning);
    btnWeiter->setText(page == PageCoefficient ? Text("Fertig") : Text("Weiter >"));
    if (page == PageDensity)
        btnWeiter->setEnabled(DensityAccepted());
    else if (page == PageCoefficient)
        btnWeiter->setEnabled(CoefficientAccepted());
    else
        btnWeiter->setEnabled(true);
}

void TfrmFreieProdQualitaet::Back() {
    // Does nothing on the warning page.
    if (CurrentPage() > PageWarning)
        ShowPage(CurrentPage() - 1);
}

void TfrmFreieProdQualitaet::Next() {
    // Next is also reached from DensityEnter, so the button's enabled state is checked here rather
    // than assumed.
    if (!btnWeiter->isEnabled())
        return;
    if (CurrentPage() == PageWarning) {
        ShowPage(PageDensity);
        return;
    }
    // At 900 or more the warning is shown, but the wizard still moves on. For example, 950 warns
    // and 899.9 does not.
    if (pbnedtDichte->Value() >= kWaterFloatDensity)
        ShowMessageDialog(Text("Wasserschwimmerwarnung"), QMessageBox::Warning, QMessageBox::Ok);
    ShowPage(PageCoefficient);
}

void TfrmFreieProdQualitaet::Finish() {
    if (!btnWeiter->isEnabled())
        return;
    // The edit values are rounded the same way as the held values, so the comparison is on equal
    // terms. For example, a typed 812.34 is kept as 812.3.
    const double density = std::round(pbnedtDichte->Value() * kDensityScale) / kDensityScale;
    const double coefficient = std::round(pbnedtTempKoeff->Value() * kCoefficientScale) / kCoefficientScale;
    // A change in either value counts. Finishing with the values that were shown still accepts,
    // but reports nothing.
    const bool modified = !Same(density, m_density) || !Same(coefficient, m_coefficient);
    m_density = density;
    m_coefficient = coefficient;
    if (modified && OnWizardModified)
        OnWizardModified();
    accept();
}

// Enter goes on when it may, and otherwise pulls the value to the nearer limit.
void TfrmFreieProdQualitaet::DensityEnter() {
    if (DensityAccepted()) {
        Next();
        return;
    }
    // Clamps to the limit that was broken, and a further Enter then moves on. For example, with a
    // maximum of 890, 1300 becomes 890 and 500 becomes 600.
    pbnedtDichte->SetValue(pbnedtDichte->Value() < kMinDensity ? kMinDensity : m_maxDensity);
}

void TfrmFreieProdQualitaet::CoefficientEnter() {
    // A refused value is either empty or above 1.9999, so in both cases it is set to 1.9999.
    if (CoefficientAccepted())
        Finish();
    else
        pbnedtTempKoeff->SetValue(kMaxCoefficient);
}
