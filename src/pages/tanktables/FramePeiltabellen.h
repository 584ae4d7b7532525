#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "FormCalcPeiltab.h"
#include "TamoDomain.h"
#include "TankChart.h"
#include "unitCyclePage.h"
#include "unitTankTableText.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class TNumberEdit;
class TPeiltabModel;
class TTankChartPlot;
class TWindowTranslation;

// The steps of the tank tables page's cycles, in the order they run.
enum class TPeiltabStep : quint8 {
    Idle = 0,
    Restart,
    End,
    // Reading (a copy from another tank starts at the volume unit)
    ReadRefTemperature,
    ReadPermFillingRate,
    ReadDeliveryThreshold,
    ReadVolumeUnits,
    ReadTableType,
    ShowInvalidTableType,
    ReadTableSize,
    ReadRowLevel,
    ReadRowVolume,
    ReadBlock,
    ShowSkippedRows,
    // Writing
    WriteRefTemperature,
    WriteDeliveryThreshold,
    WritePermFillingRate,
    ReadTypeBeforeWrite,
    ClearTableSize,
    WriteTableType,
    WriteRowLevel,
    WriteRowVolume,
    WriteBlock,
    WriteVolumeUnits,
    WriteTableSize,
    ReadChecksum,
};

// The values the page last transferred with the control unit: what it read, or what the unit read
// back after a write. Edits of the three parameters are changes against them.
struct TPeiltabParameters {
    double RefTemperature = 0;
    double PermFillingRate = 0;
    double DeliveryThreshold = 0;
};

// Page 4 of the main window: the tank table of one tank (chosen with the tank-number selector above
// the page) in a grid with a plot beside it, and the three parameters the control unit uses with it.
// The table is typed, deleted, imported from the clipboard or a text file, copied from another tank
// or calculated, and written back on Accept: type-1 tables row by row, fixed-distance tables (from
// 4.26) in blocks with the unit's checksum compared afterwards.
//
// The layout is in this file's source, editing, import and export in FramePeiltabellenEditing.cpp,
// the read and write cycles in FramePeiltabellenCycle.cpp.
class TfrmPeiltab : public TCyclePage<TPeiltabStep> {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FramePeiltabellen.sil");
    using TStep = TPeiltabStep;
    using TCycle = TCycleKind;

    static constexpr double kMinRefTemperature = -19.9;
    static constexpr double kMaxRefTemperature = 59.9;
    static constexpr double kMaxPercent = 99.9;
    static constexpr double kMinDeliveryThreshold = 0.1;
    static constexpr int kPercentDigits = 2;
    static constexpr int kTemperatureDigits = 2;
    static constexpr int kLevelDigitsBefore407 = 4;
    static constexpr int kLevelDigits = 5;
    static constexpr int kVolumeDigitsBefore407 = 8;
    static constexpr int kVolumeDigits = 6;
    static constexpr int kRowNumberColumnWidth = 30;
    // Set on a parameter field the user typed into since it was filled from the unit.
    static constexpr const char* kTouchedProperty = "tamoTouched";

    // Calculates a table; true on OK. Set to ExecCalcPeiltab.
    using TCalculationRunner =
        std::function<bool(const TCalcPeiltabSettings& settings, TCalcPeiltabResult& result)>;
    // Asks for the tank to copy from. Set to the dialog TfrmInputTankNum.
    using TTankAsker = std::function<std::optional<int>()>;

    explicit TfrmPeiltab(QWidget* parent = nullptr);
    ~TfrmPeiltab() override;

    void SetFirmwareVersion(double version) override;
    // Raises "Illegal Parameter" outside 1..16.
    void SetTankNumber(int tank) override;
    void SetTerminalKind(int kind) override;
    void StartReading() override;
    // Raises ENoZeroInTankTable or ETankChartErrors for a changed table that fails its checks, and
    // refuses a row count or a volume the unit would not take, before anything is sent.
    void WriteChanges() override;

    TCalculationRunner RunCalculation;
    TTankAsker AskSourceTank;

    int TankNumber() const { return m_tank; }
    int TerminalKind() const { return m_kind; }
    double FirmwareVersion() const { return m_firmware; }
    const TTankChart& Chart() const { return m_chart; }
    TTankChart& Chart() { return m_chart; }
    TPeiltabModel* Model() const { return m_model; }
    TTankChartPlot* Plot() const { return m_plot; }
    const TPeiltabParameters& Parameters() const { return m_parameters; }
    // The table was changed on the page since it was last read or written; only then is it written.
    bool ChangedMark() const { return m_changed; }
    // Counted from 0; -1 while the table is empty.
    int CurrentRow() const { return m_currentRow; }
    int SkippedRows() const { return m_skipped; }

    // ---- What the buttons do (public for the benchmark and tests that drive the page)
    // Text as from the clipboard; false when it is no tank table (then nothing changed).
    bool InsertText(const QString& text, TPointSource source, bool imperial);
    void InsertClipboard();
    void InsertFile(bool imperial);
    void CopyToClipboard();
    void SaveToFile();
    void SaveAsPdf();
    // Writes the plot and the rows to `path`; false when the file could not be written.
    bool WritePdf(const QString& path) const;
    void CopyFromTank();
    void Calculate();
    void CancelTransfer();

protected:
    // ---- The cycles (FramePeiltabellenCycle.cpp)
    TStep FirstStep(TCycle cycle) override;
    void Request(TStep step) override;
    TStep TakeAnswer(TStep step) override;
    std::optional<TStep> TakeRefusal(TStep step, int error) override;
    bool IsDeferred(TStep step) const override;
    void ShowDeferred(TStep step) override;
    TStep AfterDeferred(TStep step) override;
    void BeforeCycle() override;
    void CycleStateChanged() override;
    void CycleSucceeded() override;
    QString NothingReadText() const override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ---- Layout (FramePeiltabellen.cpp)
    void CreateControls();
    void ConnectControls();
    QString Text(const char* key) const;
    void RetranslateComposedTexts();
    void ApplyUnitTexts();
    void ApplyEditLimits();
    void UpdateControls();
    void UpdateIndicator();
    void ShowProgress(int row, int count, const char* key);
    void ClearProgress();
    bool AtLeast(TFirmwareVersion gate) const { return FirmwareAtLeast(m_firmware, gate); }
    bool FixedDistanceTable() const;
    bool Transferring() const { return !Idle(); }

    // ---- Editing (FramePeiltabellenEditing.cpp)
    void SetChanged(bool on);
    void MarkChanged();
    void ClearTable();
    void ShowRow(int index);
    void ShowEdits(qint64 level, double volume);
    void MoveCurrentRow(int delta, TNumberEdit* edit);
    void InsertClicked();
    void DeleteClicked();
    void DeleteAllClicked();
    void VolumeUnitChosen(int unit);
    void TableTypeChosen(int index);
    void SetVolumeUnit(int unit);
    void SetTableType(int type);
    void ParameterEdited();
    bool ParametersDiffer() const;
    static double ParameterToWrite(const TNumberEdit* edit, double reference);
    void ShowParameter(TNumberEdit* edit, double value);
    bool ImperialImportOffered() const;
    void ReportImport(const TTankTableImport& import);
    QString RefusalBeforeWriting() const;

    // ---- Steps (FramePeiltabellenCycle.cpp)
    TStep NextReadStep(TStep after);
    TStep NextWriteStep(TStep after);
    TStep FirstRowStep(bool writing);
    void RequestRows(TStep step);
    void TakeRow(qint64 level, qint64 rawVolume);

    // Table
    QLabel* lbl_TableType = nullptr;
    QComboBox* cmbx_TableType = nullptr;
    QLabel* lblVolumeUnits = nullptr;
    QComboBox* cmbxVolumeUnit = nullptr;
    QTableView* strngrdPeiltab = nullptr;
    QLabel* stctxtTableIndex = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* btnAbbrechen = nullptr;
    // Edit line
    QGroupBox* grpbxBearbeiten = nullptr;
    QLabel* lblFuellhoehe = nullptr;
    TNumberEdit* pbnedtFuellhoehe = nullptr;
    QLabel* lblVolumen = nullptr;
    TNumberEdit* pbnedtVolumen = nullptr;
    QPushButton* btbtnEinfuegen = nullptr;
    QPushButton* btbtnLoeschen = nullptr;
    QPushButton* btbtnAlleLoeschen = nullptr;
    // Table as a whole
    QPushButton* btbtnKopieren = nullptr;
    QPushButton* btbtnCopyToClipbrd = nullptr;
    QPushButton* btbtnInsertClipbrd = nullptr;
    QPushButton* btbtnSaveToFile = nullptr;
    QPushButton* btbtnInsertFile = nullptr;
    QPushButton* btbtnInsertFileInGal = nullptr;
    QPushButton* btbtnBerechnen = nullptr;
    QPushButton* btbtnSavePdf = nullptr;
    // Parameters
    QLabel* lblKompTemp = nullptr;
    TNumberEdit* pbnedtKompTemperatur = nullptr;
    QLabel* lblKompTempGrad = nullptr;
    QLabel* lblZulFuellgrad = nullptr;
    TNumberEdit* pbnedtZulFuellgrad = nullptr;
    QLabel* lblProzent = nullptr;
    QLabel* lblFuellSchwell = nullptr;
    TNumberEdit* pbnedtFuellSchwell = nullptr;
    QLabel* lblProzent2 = nullptr;

    TWindowTranslation* m_translation = nullptr;
    TTankChart m_chart;
    TPeiltabModel* m_model = nullptr;
    TTankChartPlot* m_plot = nullptr;

    int m_tank = 1;
    int m_kind = ProbeTamoStick;
    double m_firmware = 1.0;
    TPeiltabParameters m_parameters;
    bool m_changed = false;
    int m_currentRow = -1;
    int m_skipped = 0;

    // The running cycle: the tank it reads from or writes to, and whether it copies another tank's
    // table; the row it is at (counted from 1) and the rows it transfers.
    int m_cycleTank = 1;
    bool m_copying = false;
    int m_copyTank = 1;
    int m_row = 0;
    int m_rowCount = 0;
    int m_blockRows = 0;
    qint64 m_rowLevel = 0;
    int m_invalidType = 0;
    // Type-2 rows travel in blocks; decided by the table type read or chosen.
    bool m_blocks = false;
    bool m_cancelRequested = false;
    bool m_cycleWrites = false;
};
