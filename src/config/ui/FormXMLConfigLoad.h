#pragma once

#include <QDialog>
#include <QString>

#include "unitXMLConfigLoad.h"

class QLabel;
class QProgressBar;
class QPushButton;
class TTamoServiceProtokoll;
class TWindowTranslation;

// Loads a configuration file into the connected control unit: checks the file first (nothing is
// written when it is refused), then writes it element by element; the status line names the terminal,
// box or event being written. Refused values are shown one by one and skipped; at the end one summary
// tells what was written, skipped and refused. Cancel ends the load after the request under way.
class TfrmXMLConfigLoad : public QDialog, private TXMLConfigLoadHost {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FormXMLConfigLoad.sil");

    explicit TfrmXMLConfigLoad(QWidget* parent = nullptr);
    ~TfrmXMLConfigLoad() override;

    // The inputs of the next load; it starts once the dialog is shown.
    void Prepare(const QString& fileName, TTamoServiceProtokoll* protocol, double firmware);
    // The same for a document already opened and checked (sections of the file `fileName`, which the
    // title names); the file is not opened again.
    void Prepare(pugi::xml_document&& doc, const QString& fileName, TTamoServiceProtokoll* protocol,
                 double firmware);
    const TXMLConfigLoadMachine& Machine() const { return m_machine; }
    bool Completed() const { return m_completed; }
    // Why the file was refused before anything was written; empty when it was not.
    const QString& OpenFailure() const { return m_openFailure; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void RetranslateComposedTexts();
    void CancelClicked();
    void Open();

    void LoadStepped() override;
    void LoadRestarted() override;
    void LoadStatus(const QString& text) override;
    void ShowLoadMessage(const QString& text) override;
    bool AskRetryAfterTimeOut(const QString& text) override;
    void WaitForReset() override;
    void LoadEnded(bool completed, const QString& summary) override;

    QLabel* lblStatus = nullptr;
    QProgressBar* prgrsbrFortschritt = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnI18N = nullptr;
    TWindowTranslation* m_translation = nullptr;

    TXMLConfigLoadMachine m_machine;
    QString m_fileName;
    TTamoServiceProtokoll* m_protocol = nullptr;
    double m_firmware = 0.0;
    bool m_started = false;
    bool m_completed = false;
    QString m_openFailure;
    // Given by the caller instead of being opened from the file.
    pugi::xml_document m_doc;
    bool m_docGiven = false;
};

// Loads `fileName` into the unit behind `protocol` in a modal dialog. True when the load ran to its
// end. A file refused before the load is reported through the application's exception handling with
// the refusal's message; nothing is written then. The protocol object's handlers are free afterwards.
bool RunLoadDialog(const QString& fileName, TTamoServiceProtokoll* protocol, double firmware,
                   QWidget* owner = nullptr);

// Loads `doc`, taken from the file `fileName` and already checked (the sections of it a comparison
// chose), into the unit behind `protocol` in the same modal dialog. True when the load ran to its end.
bool RunLoadDialog(pugi::xml_document&& doc, const QString& fileName, TTamoServiceProtokoll* protocol,
                   double firmware, QWidget* owner = nullptr);
