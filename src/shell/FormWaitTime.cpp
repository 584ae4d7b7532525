/*
 * A modal wait dialog whose progress bar advances one step per timer tick and accepts the dialog
 * itself once the bar is full. Until then, closing and rejecting are refused. RunWaitDialog builds
 * a new dialog for each wait, derives the step count from the duration and returns whether the
 * wait ended accepted. A hook installed with SetWaitDialogHook can answer instead of the dialog.
 */
#include "FormWaitTime.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

#include "unitWindowTranslation.h"

namespace {

constexpr int kMessageWidth = 320;

}  // namespace

TfrmWaitTime::TfrmWaitTime(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmWaitTime"));
    // A title bar without the window's close and system buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setFixedWidth(kMessageWidth);
    lblMessage->setWordWrap(true);

    prgrsbrFortschritt = new QProgressBar(this);
    prgrsbrFortschritt->setObjectName(QStringLiteral("prgrsbrFortschritt"));
    prgrsbrFortschritt->setMinimum(0);
    prgrsbrFortschritt->setTextVisible(false);

    tmrStepTimer = new QTimer(this);
    tmrStepTimer->setObjectName(QStringLiteral("tmrStepTimer"));
    tmrStepTimer->setInterval(kStepIntervalMs);
    connect(tmrStepTimer, &QTimer::timeout, this, &TfrmWaitTime::OnStep);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMessage);
    layout->addWidget(prgrsbrFortschritt);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_translation = new TWindowTranslation(this, kTableFileName);
    m_translation->Apply();
}

void TfrmWaitTime::SetMessage(const QString& text) {
    lblMessage->setText(text);
}

void TfrmWaitTime::SetSteps(int steps) {
    // Negative step counts are stored as 0.
    m_steps = qMax(0, steps);
}

QString TfrmWaitTime::PleaseWaitText() const {
    return m_translation->Text(QStringLiteral("PleaseWait"));
}

QString TfrmWaitTime::ResetText() const {
    return m_translation->Text(QStringLiteral("Reset_MSG"));
}

void TfrmWaitTime::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Show events from the window system do not restart a wait that is already running.
    if (event->spontaneous())
        return;
    m_position = 0;
    prgrsbrFortschritt->setMaximum(m_steps);
    prgrsbrFortschritt->setValue(0);
    tmrStepTimer->start();
}

// The position stops at full, so a late tick only repeats the last value before the dialog
// accepts.
void TfrmWaitTime::OnStep() {
    if (!Full())
        ++m_position;
    prgrsbrFortschritt->setValue(m_position);
    if (Full()) {
        tmrStepTimer->stop();
        done(QDialog::Accepted);
    }
}

// Closing, and Escape through reject, are refused until the bar is full.
void TfrmWaitTime::closeEvent(QCloseEvent* event) {
    if (!Full()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmWaitTime::reject() {
    if (Full())
        QDialog::reject();
}

namespace {
TWaitDialogHook g_waitHook;
}  // namespace

TWaitDialogHook SetWaitDialogHook(TWaitDialogHook hook) {
    TWaitDialogHook previous = std::move(g_waitHook);
    g_waitHook = std::move(hook);
    return previous;
}

bool RunWaitDialog(QWidget* owner, const QString& caption, int durationMs, const QString& message) {
    if (g_waitHook) {
        // A hook that returns a value ends the wait with it; an empty result falls through to the
        // real dialog.
        if (const std::optional<bool> ended = g_waitHook(caption, durationMs, message))
            return *ended;
    }
    // Destroyed however the wait ends, and not twice when the owner went first.
    QPointer<TfrmWaitTime> dialog = new TfrmWaitTime(owner);
    const auto cleanUp = qScopeGuard([&dialog] {
        if (dialog) {
            dialog->unsetCursor();
            delete dialog.data();
        }
    });

    dialog->setWindowTitle(caption);
    dialog->SetMessage(message);
    // The integer division drops the remainder, so a duration shorter than one step gives 0 steps.
    dialog->SetSteps(durationMs / TfrmWaitTime::kStepIntervalMs);
    dialog->setCursor(Qt::WaitCursor);
    return dialog->exec() == QDialog::Accepted;
}

bool RunResetWaitDialog(QWidget* owner) {
    // Constructed only to read its translated texts; this instance is never shown.
    const TfrmWaitTime texts;
    return RunWaitDialog(owner, texts.PleaseWaitText(), TfrmWaitTime::kResetWaitMs, texts.ResetText());
}
