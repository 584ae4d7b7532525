/*
 * Runs a configuration save from the control unit to a file, or a read into memory, as a modal
 * dialog with a status line and a progress bar. Prepare stores the inputs, and the first showEvent
 * posts the machine's Start. The machine then reports back through the host overrides: progress
 * steps, status text, the time-out question, failure and the end. SaveEnded records whether
 * anything was written and closes the dialog. RunSaveDialog and RunReadDialog wrap this sequence
 * and check Written() afterwards. While the machine runs, Cancel, Escape and the close button only
 * ask it to stop.
 */
#include "FormXMLConfigSave.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "unitConfigProgress.h"
#include "unitMessageDialogs.h"
#include "unitWindowTranslation.h"

namespace {
constexpr int kProgressMaximum = TConfigProgressControls::kProgressMaximum;
}  // namespace

// The machine gets this dialog as its host, so its callbacks arrive in the private overrides
// below.
TfrmXMLConfigSave::TfrmXMLConfigSave(QWidget* parent) : QDialog(parent), m_machine(*this) {
    setObjectName(QStringLiteral("frmXMLConfigSave"));
    CreateControls();
    // The callback rebuilds the title after a language change, because the title depends on
    // m_readOnly rather than being a fixed control text.
    m_translation = new TWindowTranslation(this, kTableFileName, [this] { RetranslateComposedTexts(); });
    m_translation->PrepareTranslationEditing(btnI18N);
}

TfrmXMLConfigSave::~TfrmXMLConfigSave() = default;

void TfrmXMLConfigSave::CreateControls() {
    const TConfigProgressControls controls = CreateConfigProgressControls(this);
    lblStatus = controls.Status;
    prgrsbrFortschritt = controls.Progress;
    btnCancel = controls.Cancel;
    btnI18N = controls.I18N;
    connect(btnCancel, &QPushButton::clicked, this, &TfrmXMLConfigSave::CancelClicked);
}

void TfrmXMLConfigSave::RetranslateComposedTexts() {
    setWindowTitle(m_translation->Text(m_readOnly ? QStringLiteral("Lesen der Konfiguration")
                                                  : QStringLiteral("Speichern der Konfiguration")));
}

void TfrmXMLConfigSave::Prepare(const QString& fileName, TTamoServiceProtokoll* protocol, double firmware) {
    m_fileName = fileName;
    m_protocol = protocol;
    m_firmware = firmware;
    // Both flags are reset so a dialog prepared again starts a new run and does not report an
    // earlier result.
    m_started = false;
    m_written = false;
    // An empty file name means read only, which switches the title and is what RunReadDialog
    // relies on.
    m_readOnly = fileName.isEmpty();
    RetranslateComposedTexts();
}

void TfrmXMLConfigSave::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // showEvent comes each time the window is shown, and m_started keeps the machine from being
    // started more than once.
    if (m_started)
        return;
    m_started = true;
    // The save starts once the dialog is on the screen, not inside the call that shows it.
    QTimer::singleShot(0, this, [this] {
        prgrsbrFortschritt->setValue(0);
        m_machine.Start(m_fileName, m_protocol, m_firmware);
    });
}

void TfrmXMLConfigSave::CancelClicked() {
    // A running save is only asked to stop and the dialog stays open until SaveEnded closes it;
    // with nothing running, Cancel closes it as rejected.
    if (m_machine.IsRunning())
        m_machine.RequestCancel();
    else
        done(QDialog::Rejected);
}

void TfrmXMLConfigSave::reject() {
    // Escape while a save runs asks the save to end; the answer under way still arrives.
    CancelClicked();
}

void TfrmXMLConfigSave::closeEvent(QCloseEvent* event) {
    if (m_machine.IsRunning()) {
        m_machine.RequestCancel();
        // Ignoring the event keeps the window open; SaveEnded closes it once the machine has
        // finished.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmXMLConfigSave::SaveStepped(int steps) {
    // The bar wraps instead of stopping at the maximum: with a maximum of 100 the range is 101, so
    // at 95 a step of 10 gives (95 + 10) % 101 = 4.
    const int range = kProgressMaximum + 1;
    prgrsbrFortschritt->setValue((prgrsbrFortschritt->value() + steps % range) % range);
}

void TfrmXMLConfigSave::SaveRestarted() {
    prgrsbrFortschritt->setValue(0);
}

void TfrmXMLConfigSave::SaveStatus(const QString& text) {
    lblStatus->setText(text);
}

bool TfrmXMLConfigSave::AskRetryAfterTimeOut(const QString& text) {
    return ShowMessageDialog(text, QMessageBox::Warning, QMessageBox::Retry | QMessageBox::Cancel) ==
           QMessageBox::Retry;
}

void TfrmXMLConfigSave::ShowSaveFailure(const QString& text) {
    ShowPlainMessage(text);
}

void TfrmXMLConfigSave::SaveEnded(bool written) {
    m_written = written;
    // Nothing written gives Rejected, so callers see the failure both in exec() and in Written().
    done(written ? QDialog::Accepted : QDialog::Rejected);
}

bool RunSaveDialog(const QString& fileName, TTamoServiceProtokoll* protocol, double firmware,
                   QWidget* owner) {
    TfrmXMLConfigSave dialog(owner);
    dialog.Prepare(fileName, protocol, firmware);
    return dialog.exec() == QDialog::Accepted && dialog.Written();
}

bool RunReadDialog(TTamoServiceProtokoll* protocol, double firmware, pugi::xml_document& out,
                   QWidget* owner) {
    TfrmXMLConfigSave dialog(owner);
    dialog.Prepare(QString(), protocol, firmware);
    if (dialog.exec() != QDialog::Accepted || !dialog.Written())
        return false;
    // The machine's document is copied into out only after a complete read, so on failure out
    // keeps its old content.
    out.reset(dialog.Machine().Document());
    return true;
}
