#pragma once

#include <QDialog>
#include <QString>
#include <functional>

#include "unitExceptionDescription.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class TLogFile;
class TWindowTranslation;

// The exception report: shown instead of the plain error box for an exception that no handler caught,
// while the report is switched on. The message and the exception's class stand at the top; "Details"
// opens the program's version and the place of the fault, the call stack, the log and printing.
class TfrmExceptionReport : public QDialog {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FormExceptionReport.sil");
    // The margin of a print-out, in millimetres.
    static constexpr qreal kPrintMarginMm = 15.0;

    // `log` is the running log (null while it is off); it must outlive the dialog.
    TfrmExceptionReport(const TExceptionDescription& description, TLogFile* log, QWidget* parent = nullptr);

    // Shows the dialog modally, or hands it to the show hook when one is set.
    void Run();

    bool DetailsShown() const;
    void SetDetailsShown(bool shown);
    // Renders the dialog as it stands onto one page of `printer`.
    bool PrintTo(QPrinter& printer);

    const TExceptionDescription& Description() const { return m_description; }

    // For tests: called with the prepared dialog instead of showing it modally. Returns the hook
    // installed before; an empty hook removes it.
    using TShowHook = std::function<void(TfrmExceptionReport& dialog)>;
    static TShowHook SetShowHook(TShowHook hook);
    // For tests: stands in for the print dialog; true prints to the printer as the hook set it up.
    using TPrintSetupHook = std::function<bool(QPrinter& printer)>;
    static TPrintSetupHook SetPrintSetupHook(TPrintSetupHook hook);

private:
    void CreateControls();
    void Fill();
    void RetranslateComposedTexts();
    void OnDetailsClicked();
    void OnCallStackClicked();
    void OnLogFileClicked();
    void OnPrintClicked();
    QLineEdit* AddField(class QFormLayout* layout, const char* labelName, const char* editName);

    TExceptionDescription m_description;
    TLogFile* m_log;

    QLabel* lblHeading = nullptr;
    QLabel* lblExceptionType = nullptr;
    QPlainTextEdit* memMessage = nullptr;
    QPushButton* btnDetails = nullptr;
    QPushButton* btnClose = nullptr;
    QWidget* pnlDetails = nullptr;
    QGroupBox* grpbxApplication = nullptr;
    QGroupBox* grpbxExecution = nullptr;
    QLineEdit* edtPath = nullptr;
    QLineEdit* edtVersion = nullptr;
    QLineEdit* edtUnit = nullptr;
    QLineEdit* edtLine = nullptr;
    QLineEdit* edtClass = nullptr;
    QLineEdit* edtMethod = nullptr;
    QLineEdit* edtAddress = nullptr;
    QLineEdit* edtSenderClass = nullptr;
    QLineEdit* edtSenderName = nullptr;
    QPushButton* btnCallStack = nullptr;
    QPushButton* btnLogFile = nullptr;
    QPushButton* btnPrint = nullptr;
    TWindowTranslation* m_translation = nullptr;
};
