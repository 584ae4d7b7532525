/*
 * Builds the search dialog and drives one TAutodetectScan per showing. RunAutodetect resets the
 * status, progress and flags, then blocks in exec. showEvent starts the scan on the next
 * event-loop pass, and the scan's CheckingPort signal updates the label and bar. The scan's
 * Finished signal closes the dialog with the scan's result. The Cancel button asks the scan to
 * stop, and so does reject while the scan runs. m_scanPending and m_scanStarted tie each showing
 * to its own scan, so RunAutodetect reads only outcomes of the current run.
 */
#include "FormAutodetect.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "TamoServiceprotoDefinitions.h"
#include "unitWindowTranslation.h"

TfrmAutodetect::TfrmAutodetect(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint),
      m_scan(new TAutodetectScan(this)) {
    setObjectName(QStringLiteral("frmAutodetect"));

    auto* statusTitle = new QLabel(this);
    statusTitle->setObjectName(QStringLiteral("LabelStatusTitle"));
    LabelStatus = new QLabel(this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    // Of one width whatever the port's name, so the dialog keeps its size through the search.
    LabelStatus->setFixedWidth(LabelStatus->fontMetrics().averageCharWidth() * kStatusCharacters);
    ProgressBarFortschritt = new QProgressBar(this);
    ProgressBarFortschritt->setObjectName(QStringLiteral("ProgressBarFortschritt"));
    ProgressBarFortschritt->setMinimum(0);
    ProgressBarFortschritt->setTextVisible(false);
    ButtonAbbrechen = new QPushButton(this);
    ButtonAbbrechen->setObjectName(QStringLiteral("ButtonAbbrechen"));
    btnI18N = new QPushButton(this);
    btnI18N->setObjectName(QStringLiteral("btnI18N"));

    auto* status = new QHBoxLayout;
    status->addWidget(statusTitle);
    status->addWidget(LabelStatus, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnI18N);
    buttons->addStretch();
    buttons->addWidget(ButtonAbbrechen);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(status);
    layout->addWidget(ProgressBarFortschritt);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Cancel does not close the dialog here; it only asks the scan to stop, and the dialog closes
    // when the scan emits Finished.
    connect(ButtonAbbrechen, &QPushButton::clicked, m_scan, &TAutodetectScan::Cancel);
    connect(m_scan, &TAutodetectScan::CheckingPort, this, &TfrmAutodetect::CheckingPort);
    // Finished ends exec with the scan's Result as the modal result.
    connect(m_scan, &TAutodetectScan::Finished, this, [this] { QDialog::done(m_scan->Result()); });

    // The callback rebuilds the title and status line, which are composed in code rather than
    // taken from the table.
    m_translation = new TWindowTranslation(this, kTableFileName, [this] { LanguageChanged(); });
    m_translation->Apply();
}

int TfrmAutodetect::RunAutodetect(const QStringList& portNames, bool logging) {
    m_translation->PrepareTranslationEditing(btnI18N);
    m_portNames = portNames;
    m_logging = logging;
    // With no port name, LanguageChanged sets only the title until the scan reports its first
    // port.
    m_portName.clear();
    LabelStatus->clear();
    // One bar step per port; CheckingPort moves the bar to the position the scan reports.
    ProgressBarFortschritt->setMaximum(int(portNames.size()));
    ProgressBarFortschritt->setValue(0);
    LanguageChanged();

    m_scanStarted = false;
    // showEvent clears m_scanPending and sets m_scanStarted once the timer fires; if exec returns
    // before that, m_scanStarted stays false.
    m_scanPending = true;
    const int modalResult = exec();
    // Cleared again when the dialog closed before showEvent consumed it, so a later show outside
    // RunAutodetect starts no scan.
    m_scanPending = false;

    // No scan ran in this showing; the scan still holds the previous run's outcome, so only exec's
    // value is returned.
    if (!m_scanStarted)
        return modalResult;
    if (!m_scan->FailureText().isEmpty())
        throw Exception(m_scan->FailureText());
    // ResultNone means the scan set no result; exec's value is returned then. For example, a
    // reject before any scan ran gives ResultCancelled through done.
    return m_scan->Result() != TAutodetectScan::ResultNone ? int(m_scan->Result()) : modalResult;
}

void TfrmAutodetect::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_scanPending)
        return;
    m_scanPending = false;
    // Once the dialog is on screen, so that its first status shows.
    QTimer::singleShot(0, this, [this] {
        // The dialog may have been closed between the show and the timer; no scan is started then.
        if (!isVisible())
            return;
        m_scanStarted = true;
        m_scan->Start(m_portNames, m_logging);
    });
}

void TfrmAutodetect::reject() {
    // While scanning, closing only requests a stop; Finished then ends the dialog with the scan's
    // result.
    if (m_scan->IsRunning()) {
        m_scan->Cancel();
        return;
    }
    QDialog::done(TAutodetectScan::ResultCancelled);
}

void TfrmAutodetect::CheckingPort(int port, const QString& portName) {
    // Kept so that LanguageChanged can rebuild the status in the current language.
    m_portName = portName;
    ProgressBarFortschritt->setValue(port);
    LanguageChanged();
}

void TfrmAutodetect::LanguageChanged() {
    setWindowTitle(m_translation->Text(QStringLiteral("Automatische Suche...")));
    if (m_portName.isEmpty())
        return;
    // A stable adapter name is long; its middle goes, its beginning and its distinctive end stay.
    const QString checking = m_translation->Text(QStringLiteral("Pruefe COM-Port")) + QLatin1Char(' ');
    const QFontMetrics metrics = LabelStatus->fontMetrics();
    // The width left for the port name, for example a 400 px label with no margins and a 120 px
    // prefix leaves 280 px; a longer name loses its middle.
    const int room = LabelStatus->width() - LabelStatus->contentsMargins().left() -
                     LabelStatus->contentsMargins().right() - metrics.horizontalAdvance(checking);
    LabelStatus->setText(checking + metrics.elidedText(m_portName, Qt::ElideMiddle, room));
    LabelStatus->setToolTip(m_portName);
}
