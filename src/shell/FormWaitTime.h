#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QTimer;
class TWindowTranslation;

// Keeps the program away from a control unit that restarts itself: a modal window with a message and
// a progress bar that fills in fixed steps and then closes itself. The user cannot close it earlier.
class TfrmWaitTime : public QDialog {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FormWaitTime.sil");
    static constexpr int kStepIntervalMs = 100;
    // How long every caller leaves a control unit alone after it answered "RESET".
    static constexpr int kResetWaitMs = 15000;

    explicit TfrmWaitTime(QWidget* owner = nullptr);

    void SetMessage(const QString& text);
    void SetSteps(int steps);
    int Steps() const { return m_steps; }
    int Position() const { return m_position; }

    // The texts the callers show after a reset, in the active language.
    QString PleaseWaitText() const;
    QString ResetText() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public slots:
    // Escape is refused like every other way of closing.
    void reject() override;

private:
    void OnStep();
    bool Full() const { return m_position >= m_steps; }

    QLabel* lblMessage = nullptr;
    QProgressBar* prgrsbrFortschritt = nullptr;
    QTimer* tmrStepTimer = nullptr;
    TWindowTranslation* m_translation = nullptr;
    int m_steps = 0;
    int m_position = 0;
};

// Shows the waiting dialog modally for `durationMs` (in steps of 100 ms, rounded down) and returns
// true when it ended by itself.
bool RunWaitDialog(QWidget* owner, const QString& caption, int durationMs, const QString& message);

// For tests: called instead of showing the waiting dialog, with its caption, duration and message.
// The hook returns whether the wait ended by itself, or nullopt to show the dialog as usual. An empty
// hook removes it; the hook installed before is returned.
using TWaitDialogHook =
    std::function<std::optional<bool>(const QString& caption, int durationMs, const QString& message)>;
TWaitDialogHook SetWaitDialogHook(TWaitDialogHook hook);

// The wait after a control unit's reset: 15 s with the translated "Please wait..." and "The control
// unit is performing a reset.".
bool RunResetWaitDialog(QWidget* owner);
