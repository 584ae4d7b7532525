/*
 * Runs a configuration load in a modal dialog and acts as the host of a TXMLConfigLoadMachine,
 * which calls back the overridden host methods to step the progress, set the status, show
 * messages, ask about retries, wait for a reset and report the end. The load starts once, on the
 * first show, through a zero timer. Open either takes the document given to Prepare or opens and
 * checks the file, recording the refusal and rejecting on failure. While the machine runs, Cancel,
 * Escape and closing only ask it to stop; the dialog closes through LoadEnded or when no load
 * runs.
 */
#include "FormXMLConfigLoad.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "FormWaitTime.h"
#include "TamoException.h"
#include "unitConfigProgress.h"
#include "unitMessageDialogs.h"
#include "unitWindowTranslation.h"

namespace {
constexpr int kProgressMaximum = TConfigProgressControls::kProgressMaximum;
}  // namespace

// The machine is given this dialog as its host, so its callbacks land in the overrides below.
TfrmXMLConfigLoad::TfrmXMLConfigLoad(QWidget* parent) : QDialog(parent), m_machine(*this) {
    setObjectName(QStringLiteral("frmXMLConfigLoad"));
    CreateControls();
    m_translation = new TWindowTranslation(this, kTableFileName, [this] { RetranslateComposedTexts(); });
    m_translation->PrepareTranslationEditing(btnI18N);
}

TfrmXMLConfigLoad::~TfrmXMLConfigLoad() = default;

void TfrmXMLConfigLoad::CreateControls() {
    const TConfigProgressControls controls = CreateConfigProgressControls(this);
    lblStatus = controls.Status;
    prgrsbrFortschritt = controls.Progress;
    btnCancel = controls.Cancel;
    btnI18N = controls.I18N;
    connect(btnCancel, &QPushButton::clicked, this, &TfrmXMLConfigLoad::CancelClicked);
}

void TfrmXMLConfigLoad::RetranslateComposedTexts() {
    const QString title = m_translation->Text(QStringLiteral("Laden der Konfiguration"));
    // The file is named where it may not be obvious: sections of a file chosen in another window.
    setWindowTitle(m_docGiven ? title + QStringLiteral(" - ") + QFileInfo(m_fileName).fileName() : title);
}

void TfrmXMLConfigLoad::Prepare(const QString& fileName, TTamoServiceProtokoll* protocol, double firmware) {
    m_fileName = fileName;
    m_protocol = protocol;
    m_firmware = firmware;
    m_started = false;
    m_completed = false;
    m_openFailure.clear();
    m_doc.reset();
    m_docGiven = false;
    RetranslateComposedTexts();
}

// The file variant clears m_doc and m_docGiven, so the document is set after it; the title is then
// composed again because the first pass saw no document.
void TfrmXMLConfigLoad::Prepare(pugi::xml_document&& doc, const QString& fileName,
                                TTamoServiceProtokoll* protocol, double firmware) {
    Prepare(fileName, protocol, firmware);
    m_doc = std::move(doc);
    m_docGiven = true;
    RetranslateComposedTexts();
}

void TfrmXMLConfigLoad::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Without a file there is nothing to open; Cancel closes the dialog.
    if (m_started || (m_fileName.isEmpty() && !m_docGiven))
        return;
    m_started = true;
    // Opening may refuse the file with a message: not inside the call that shows the dialog.
    QTimer::singleShot(0, this, [this] { Open(); });
}

void TfrmXMLConfigLoad::Open() {
    prgrsbrFortschritt->setValue(0);
    pugi::xml_document doc;
    if (m_docGiven) {
        // The given document is moved out, leaving m_doc empty afterwards.
        doc = std::move(m_doc);
    } else {
        try {
            TXMLConfigLoadMachine::OpenDocument(m_fileName, m_firmware, doc);
        } catch (const std::exception& e) {
            m_openFailure = QString::fromUtf8(e.what());
            done(QDialog::Rejected);
            return;
        }
    }
    // One step before Start, so the bar moves off zero as the load begins.
    LoadStepped();
    m_machine.Start(std::move(doc), m_protocol, m_firmware);
}

void TfrmXMLConfigLoad::CancelClicked() {
    if (m_machine.IsRunning())
        m_machine.RequestCancel();
    else
        done(QDialog::Rejected);
}

void TfrmXMLConfigLoad::reject() {
    // Escape while a load runs asks the load to end; the answer under way still arrives.
    CancelClicked();
}

void TfrmXMLConfigLoad::closeEvent(QCloseEvent* event) {
    if (m_machine.IsRunning()) {
        m_machine.RequestCancel();
        // Ignoring the close keeps the dialog open until the machine reports its end.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmXMLConfigLoad::LoadStepped() {
    // At kProgressMaximum the next step gives 0, so the bar cycles rather than stopping at full.
    prgrsbrFortschritt->setValue((prgrsbrFortschritt->value() + 1) % (kProgressMaximum + 1));
}

void TfrmXMLConfigLoad::LoadRestarted() {
    prgrsbrFortschritt->setValue(0);
}

void TfrmXMLConfigLoad::LoadStatus(const QString& text) {
    lblStatus->setText(text);
}

void TfrmXMLConfigLoad::ShowLoadMessage(const QString& text) {
    ShowPlainMessage(text);
}

bool TfrmXMLConfigLoad::AskRetryAfterTimeOut(const QString& text) {
    return ShowMessageDialog(text, QMessageBox::Warning, QMessageBox::Retry | QMessageBox::Cancel) ==
           QMessageBox::Retry;
}

void TfrmXMLConfigLoad::WaitForReset() {
    RunResetWaitDialog(this);
}

// The summary is shown only for a completed load; the dialog closes in both cases.
void TfrmXMLConfigLoad::LoadEnded(bool completed, const QString& summary) {
    m_completed = completed;
    if (completed && !summary.isEmpty())
        ShowPlainMessage(summary);
    done(completed ? QDialog::Accepted : QDialog::Rejected);
}

bool RunLoadDialog(const QString& fileName, TTamoServiceProtokoll* protocol, double firmware,
                   QWidget* owner) {
    TfrmXMLConfigLoad dialog(owner);
    dialog.Prepare(fileName, protocol, firmware);
    // True needs both an accepted exec and a completed load; an open failure is thrown only after
    // the dialog has closed.
    const bool completed = dialog.exec() == QDialog::Accepted && dialog.Completed();
    if (!dialog.OpenFailure().isEmpty())
        throw Exception(dialog.OpenFailure());
    return completed;
}

bool RunLoadDialog(pugi::xml_document&& doc, const QString& fileName, TTamoServiceProtokoll* protocol,
                   double firmware, QWidget* owner) {
    TfrmXMLConfigLoad dialog(owner);
    dialog.Prepare(std::move(doc), fileName, protocol, firmware);
    // Open never reads a file when a document is given, so no open failure is checked here.
    return dialog.exec() == QDialog::Accepted && dialog.Completed();
}
