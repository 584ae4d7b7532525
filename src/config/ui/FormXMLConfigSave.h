#pragma once

#include <QDialog>
#include <QString>

#include "unitXMLConfigSave.h"

class QLabel;
class QProgressBar;
class QPushButton;
class TTamoServiceProtokoll;
class TWindowTranslation;

// Saves the connected control unit's configuration to a file: reads it request by request (the
// status line names what is being read), then writes the file whole. Cancel ends the save after the
// request under way; while a save runs the window cannot simply be closed. Without a file name it
// only reads the configuration into memory (for a comparison with a file) and says so in its title.
class TfrmXMLConfigSave : public QDialog, private TXMLConfigSaveHost {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FormXMLConfigSave.sil");

    explicit TfrmXMLConfigSave(QWidget* parent = nullptr);
    ~TfrmXMLConfigSave() override;

    // The inputs of the next save; it starts when the dialog is first shown. An empty `fileName`
    // reads the configuration into Machine().Document() and writes nothing.
    void Prepare(const QString& fileName, TTamoServiceProtokoll* protocol, double firmware);
    const TXMLConfigSaveMachine& Machine() const { return m_machine; }
    bool Written() const { return m_written; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void RetranslateComposedTexts();
    void CancelClicked();

    void SaveStepped(int steps) override;
    void SaveRestarted() override;
    void SaveStatus(const QString& text) override;
    bool AskRetryAfterTimeOut(const QString& text) override;
    void ShowSaveFailure(const QString& text) override;
    void SaveEnded(bool written) override;

    QLabel* lblStatus = nullptr;
    QProgressBar* prgrsbrFortschritt = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnI18N = nullptr;
    TWindowTranslation* m_translation = nullptr;

    TXMLConfigSaveMachine m_machine;
    QString m_fileName;
    TTamoServiceProtokoll* m_protocol = nullptr;
    double m_firmware = 0.0;
    bool m_started = false;
    bool m_written = false;
    bool m_readOnly = false;
};

// Saves the configuration of the unit behind `protocol` to `fileName` in a modal dialog. True when
// the file was written; otherwise an existing file of that name is left as it was. The protocol
// object's handlers are free again afterwards.
bool RunSaveDialog(const QString& fileName, TTamoServiceProtokoll* protocol, double firmware,
                   QWidget* owner = nullptr);

// Reads the configuration of the unit behind `protocol` into `out` in the same modal dialog, with the
// save's progress, Cancel and time-out question; nothing is written. True when the whole
// configuration was read; `out` is left as it was otherwise.
bool RunReadDialog(TTamoServiceProtokoll* protocol, double firmware, pugi::xml_document& out,
                   QWidget* owner = nullptr);
