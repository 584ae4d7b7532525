#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class QStackedWidget;
class TNumberEdit;
class TWindowTranslation;

// "Product Density at 15 °C :" -> "Product Density at 15 °C": the name of a field in a message.
QString CaptionFieldName(const QString& caption);

// The wizard for a product that no standard product quality describes (quality 99): a warning, then
// the density at 15 °C, then the thermal expansion coefficient. It holds these two values for the
// probes page, which stores what it reads here and writes what the user finished here. A wizard that
// closes without Finish leaves both values as they were.
class TfrmFreieProdQualitaet : public QDialog {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FormFreieProdQualitaet.sil");
    // Densities in g per litre as shown; the control unit takes kg per litre.
    static constexpr double kMinDensity = 600.0;
    static constexpr double kMaxLightDensity = 890.0;
    static constexpr double kMaxHeavyDensity = 1200.0;
    // From this density on the water float has to come off the probe.
    static constexpr double kWaterFloatDensity = 900.0;
    static constexpr double kGramsPerKilogram = 1000.0;
    static constexpr int kDensityDigits = 4;
    static constexpr int kDensityDecimals = 1;
    static constexpr int kCoefficientDigits = 1;
    static constexpr int kCoefficientDecimals = 4;
    static constexpr double kMaxCoefficient = 1.9999;

    enum TPage : int { PageWarning = 0, PageDensity = 1, PageCoefficient = 2 };

    explicit TfrmFreieProdQualitaet(QWidget* parent = nullptr);

    // In kg per litre, as the control unit takes it.
    double GetDensity() const { return m_density / kGramsPerKilogram; }
    void SetDensity(double kilogramsPerLitre);
    // In per mille per °C.
    double GetExpansionCoefficient() const { return m_coefficient; }
    void SetExpansionCoefficient(double coefficient);
    // Sets the largest density and its range text.
    void SetFirmwareVersion(double version);
    double MaxDensity() const { return m_maxDensity; }
    int CurrentPage() const;

    // The names of the two fields, for messages about their values.
    QString DensityFieldName() const;
    QString CoefficientFieldName() const;

    // Finish with a density or coefficient other than at showing.
    std::function<void()> OnWizardModified;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void RetranslateComposedTexts();
    void ShowPage(int page);
    void Back();
    void Next();
    void Finish();
    void DensityEnter();
    void CoefficientEnter();
    bool DensityAccepted() const;
    bool CoefficientAccepted() const;
    void UpdateButtons();
    QString Text(const char* key) const;

    QStackedWidget* pgctrlWizard = nullptr;
    // Page 1
    QLabel* lblAchtung = nullptr;
    QLabel* lblVerwenden = nullptr;
    QLabel* lblStandardvorgaben = nullptr;
    QLabel* lblFehlerhaft = nullptr;
    // Page 2
    QLabel* lblDichteTitel = nullptr;
    QLabel* lblDichteText = nullptr;
    QLabel* lblDichte = nullptr;
    TNumberEdit* pbnedtDichte = nullptr;
    QLabel* lblDichteEinheit = nullptr;
    QLabel* lblDichteBereich = nullptr;
    // Page 3
    QLabel* lblKoeffTitel = nullptr;
    QLabel* lblKoeffText = nullptr;
    QLabel* lblTempKoeff = nullptr;
    TNumberEdit* pbnedtTempKoeff = nullptr;
    QLabel* lblKoeffEinheit = nullptr;
    QLabel* lblKoeffBereich = nullptr;

    QPushButton* btnZurueck = nullptr;
    QPushButton* btnWeiter = nullptr;
    QPushButton* btnAbbrechen = nullptr;

    TWindowTranslation* m_translation = nullptr;

    // g per litre with one decimal, as shown.
    double m_density = 0.0;
    double m_coefficient = 0.0;
    double m_maxDensity = kMaxLightDensity;
};
