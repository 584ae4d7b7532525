#pragma once

#include <QDialog>
#include <QString>

#include "unitTankChartTools.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TNumberEdit;
class TWindowTranslation;

// What the tank tables page hands the calculation dialog.
struct TCalcPeiltabSettings {
    double FirmwareVersion = 1.0;
    int TableType = TankChart::kTypeSmall;
    int VolumeUnit = TankChart::kUnitLitres;
};

// What it gets back after OK: the unit chosen and the computed points (levels in mm, volumes in that
// unit), not yet rounded to the table's steps.
struct TCalcPeiltabResult {
    int VolumeUnit = TankChart::kUnitLitres;
    TTankChartPoints Points;
};

// Computes a tank table for a lying cylinder (page 0) or a vertical tank (page 1) from the number of
// points, the full volume and the diameter or height. The two pages share the number of points, the
// volume and the unit. For a fixed-distance table the number of points follows from the size, one
// row every 10 mm.
class TfrmCalcPeiltab : public QDialog {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FormCalcPeiltab.sil");
    static constexpr int kInitialPointCount = 10;

    explicit TfrmCalcPeiltab(QWidget* parent = nullptr);
    ~TfrmCalcPeiltab() override;

    // Sets the limits of the edits at once; type and unit take effect when the dialog is shown.
    void SetFirmwareVersion(double version);
    void SetTableType(int type);
    void SetVolumeUnit(int unit);
    void SetSettings(const TCalcPeiltabSettings& settings);

    // After OK: the vertical page's unit (both pages show the same), the points.
    int VolumeUnit() const;
    int PointCount() const { return int(m_points.size()); }
    TChartNumber Level(int index) const { return m_points.at(size_t(index)).level; }
    TChartNumber Volume(int index) const { return m_points.at(size_t(index)).volume; }
    TCalcPeiltabResult Result() const { return {VolumeUnit(), m_points}; }

    TWindowTranslation& Translation() { return *m_translation; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The controls of one tab page.
    struct TPage {
        QWidget* Sheet = nullptr;
        TNumberEdit* Count = nullptr;
        QComboBox* Unit = nullptr;
        TNumberEdit* Volume = nullptr;
        QLabel* VolumeUnitLabel = nullptr;
        TNumberEdit* Size = nullptr;
    };

    QWidget* BuildPage(TPage& page, const QString& prefix, const QString& sizeName, const QString& sizeLabel,
                       const QString& unitName);
    void ConnectPage(TPage& page, TPage& other);
    void RetranslateComposedTexts();

    bool FixedDistance() const;
    TPage& CurrentPage();
    // Unit lists, decimals and limits of the volume edits, limits of the size edits, counts.
    void ApplyLimits();
    void ApplyFixedDistance();
    void ShowFixedDistanceCount(TPage& page);
    void OnUnitChosen(int unit);
    void OnPageChanged();
    void Calculate();

    QTabWidget* pgctrlTankform = nullptr;
    TPage m_horizontal;
    TPage m_vertical;
    QPushButton* btnBerechnen = nullptr;
    QPushButton* btnAbbrechen = nullptr;
    TWindowTranslation* m_translation = nullptr;

    double m_firmware = 1.0;
    int m_tableType = TankChart::kTypeSmall;
    int m_volumeUnit = TankChart::kUnitLitres;
    TTankChartPoints m_points;
};

// Shows the dialog modally for `settings`. True only on OK; `result` then holds the unit and points.
bool ExecCalcPeiltab(const TCalcPeiltabSettings& settings, TCalcPeiltabResult& result,
                     QWidget* parent = nullptr);
