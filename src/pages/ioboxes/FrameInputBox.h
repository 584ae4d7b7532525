#pragma once

#include <QString>
#include <array>
#include <functional>

#include "TamoServiceDataImage.h"
#include "unitCyclePage.h"

class QLabel;
class QSpinBox;
class QTableWidget;
class TNumberEdit;
class TWindowTranslation;

// The request an input box cycle waits for.
enum class TInputBoxStep : quint8 {
    Idle = 0,
    Restart,
    ReadSerial,
    ReadInput,
    WriteSerial,
    WriteInput,
    // Not a request: the inputs the write had to leave out are reported, and the write ends with it.
    ReportLeftOut,
    End,
};

// Page 5 of the main window: one TAMO-Input box, its serial number and its eight inputs. An input is
// edited in its dialog; Accept writes the serial number and all eight inputs.
class TfrmInputBox : public TCyclePage<TInputBoxStep> {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FrameInputBox.sil");
    static constexpr int kInputCount = TTamoDataImage::kInputCount;

    using TStep = TInputBoxStep;
    // Shows the input's dialog on `record`; true when OK was pressed (then `record` holds the edits).
    using TInputEditor = std::function<bool(int box, int input, TInputConfig& record, double firmware)>;

    explicit TfrmInputBox(QWidget* parent = nullptr);
    ~TfrmInputBox() override;

    void SetFirmwareVersion(double version) override;
    void SetBoxNumber(int box) override;
    void StartReading() override;
    void WriteChanges() override;

    // Set to the modal dialog; tests put their own in.
    TInputEditor EditInputConfig;

    int BoxNumber() const { return m_box; }
    double FirmwareVersion() const { return m_firmwareVersion; }
    int SerialNo() const { return m_serialNo; }
    // Inputs 1..8: as last transferred, and as edited.
    const TInputConfig& Reference(int input) const { return m_reference.at(size_t(input)); }
    const TInputConfig& Current(int input) const { return m_current.at(size_t(input)); }
    // Opens the dialog of `input` as a click on its row does.
    void EditInput(int input);
    // The page shows what the unit holds for the box it is set to.
    bool Editable() const;

protected:
    TStep FirstStep(TCycleKind cycle) override;
    void Request(TStep step) override;
    TStep TakeAnswer(TStep step) override;
    std::optional<TStep> TakeRefusal(TStep step, int error) override;
    void CycleStateChanged() override;
    void CycleSucceeded() override;
    void BeforeWriting() override;
    QString NothingReadText() const override;

private:
    QString Text(const char* key) const;
    void Retranslate();
    void ShowRow(int input);
    void ShowSerialNo(int serialNo);
    void UpdateControls();
    void BoxNumberChosen(int box);
    void SerialEdited();
    // The next input from `after` on that the write takes; 0 when none is left.
    int NextWritable(int after) const;

    QLabel* lblInputNr = nullptr;
    QSpinBox* pbspnedtInputBoxNr = nullptr;
    QLabel* lblInputBoxSn = nullptr;
    TNumberEdit* pbnedtSerienNr = nullptr;
    QTableWidget* advstrgrdInputConfig = nullptr;
    QLabel* lblUnsavedChanges = nullptr;
    TWindowTranslation* m_translation = nullptr;

    int m_box = 1;
    int m_cycleBox = 1;
    // The box whose records the page shows after a read or write that succeeded; 0: none.
    int m_shownBox = 0;
    double m_firmwareVersion = 1.0;
    int m_serialNo = 0;
    std::array<TInputConfig, kInputCount + 1> m_reference{};
    std::array<TInputConfig, kInputCount + 1> m_current{};
    std::array<bool, kInputCount + 1> m_marked{};
    // Rows that show a record read from the box the page shows.
    std::array<bool, kInputCount + 1> m_rowRead{};
    int m_index = 1;
    // The inputs the running write leaves out because the unit would refuse them.
    QList<int> m_leftOut;
};

// Shows TfrmEditInputBoxConfig on a copy of `record` and copies it back on OK.
bool RunEditInputBoxConfig(QWidget* owner, int box, int input, TInputConfig& record, double firmware);
