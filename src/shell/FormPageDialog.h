#pragma once

#include <QDialog>
#include <QList>
#include <QMessageBox>
#include <QString>

class QButtonGroup;
class QHBoxLayout;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class QVBoxLayout;
class QWidget;
class TFailureReport;
class TSetupPage;
class TTamoServiceProtokoll;
class TWindowTranslation;
struct TFailure;

// The settings dialogs that host page frames (advanced control unit settings, passwords, level and
// density alarms) share one read/edit/write cycle with Accept, Discard and Close, the same in kind as
// the main window's: the active frame reads when the dialog is shown, edits enable Accept and Discard,
// closing with edits asks "Save Changes?", and a failed request is shown once it has been reported.
// Several frames stand behind a bar of buttons on the left; one frame fills the dialog alone.
//
// A dialog derives from this class, adds its frames (and extra buttons) in its constructor and
// adjusts the cycle through the protected hooks.
class TfrmPageDialog : public QDialog {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FormPageDialog.sil");
    // Lets the dialog repaint before a read starts or a question is asked.
    static constexpr int kRetriggerIntervalMs = 20;

    enum class TState : quint8 {
        ReadPending,
        Reading,
        Unchanged,
        Modified,
        Writing,
        AskSaveBeforePageChange,
        WritingBeforePageChange,
        AskSaveBeforeClose,
        WritingBeforeClose,
    };
    enum class TEvent : quint8 {
        Retrigger,
        TransferDone,
        ValueChanged,
        Accept,
        Discard,
        PageChange,
        CloseRequest,
        CloseNow,
    };

    explicit TfrmPageDialog(QWidget* owner = nullptr);
    ~TfrmPageDialog() override;

    // The protocol object is borrowed while the dialog is shown; the frames get it too.
    void SetProtocol(TTamoServiceProtokoll* protocol);
    void SetFirmwareVersion(double version);
    TTamoServiceProtokoll* Protocol() const { return m_protocol; }
    double FirmwareVersion() const { return m_firmwareVersion; }
    // Shows the dialog modally with a borrowed protocol object and lets go of it when it has closed
    // (the opener of a page's dialog).
    void RunModal(TTamoServiceProtokoll* protocol, double firmwareVersion);

    // A frame change asked for by the bar; the answer tells whether it happened now.
    bool RequestPageChange(int index);
    void RunStateMachine(TEvent event);
    void RetriggerStateMachine(int intervalMs, TEvent event);

    TState State() const { return m_state; }
    int FrameCount() const { return int(m_frames.size()); }
    int ActiveFrameIndex() const;
    TSetupPage* Frame(int index) const;
    TSetupPage* ActiveFrame() const { return Frame(ActiveFrameIndex()); }
    bool FailurePending() const;

protected:
    // Adds a frame and wires its callbacks; the dialog takes it. With two frames or more, each gets a
    // button of the bar named `barButtonName` (captioned by the dialog's own table). Returns its index.
    int AddFrame(TSetupPage* frame, const QString& barButtonName = QString());
    // A button left of Accept, disabled while a transfer runs (see UpdateExtraButtons).
    QPushButton* AddExtraButton(const QString& objectName);
    // Room below the frames for what the dialog shows besides them (a status area).
    QVBoxLayout* ContentLayout() const { return m_content; }
    QPushButton* TranslationButton() const { return btnI18N; }
    const QList<QPushButton*>& ExtraButtons() const { return m_extraButtons; }
    // The texts of the host: the buttons, the messages and the question.
    QString HostText(const QString& key) const;

    // ---- Hooks of the cycle
    // Each showing, before the first read (caption, cleared inputs).
    virtual void PrepareShowing() {}
    // Right before the active frame starts reading (shown values cleared).
    virtual void BeforeReading() {}
    // A read or write has finished without error.
    virtual void AfterTransfer() {}
    // Discard: the edits are thrown away before the frame is read again.
    virtual void DiscardEdits() {}
    // A failure has been shown; `whileReading`: the read failed, so the frame shows nothing that could
    // be written (it keeps its editors disabled until a read succeeds).
    virtual void AfterFailure(bool whileReading) { Q_UNUSED(whileReading); }
    // After a write, read the frame again (so a status the unit computes is shown as it now is).
    virtual bool ReadAgainAfterWrite() const { return false; }
    // The extra buttons: by default usable whenever no transfer runs.
    virtual void UpdateExtraButtons(bool idle);

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public slots:
    // Escape goes through the close query like every other way of closing.
    void reject() override;

private:
    void OnFrameButtonClicked(int index);
    void ApplyPageChange();
    void RunAskSave();
    void StartReadingFrame();
    void StartWritingFrame(TState writing);
    void EnterIdle(TState state);
    void SetButtons(bool acceptDiscard, bool close);
    void ShowFailure(const TFailure& failure);
    bool IsWritingState() const;
    void CloseNow();

    QList<TSetupPage*> m_frames;
    QList<QToolButton*> m_barButtons;
    QList<QPushButton*> m_extraButtons;
    QWidget* pnlPageButtons = nullptr;
    QButtonGroup* m_barGroup = nullptr;
    QStackedWidget* pgctrlFrames = nullptr;
    QVBoxLayout* m_content = nullptr;
    QHBoxLayout* m_buttonRow = nullptr;
    QPushButton* btnI18N = nullptr;
    QPushButton* btnUebernehmen = nullptr;
    QPushButton* btnVerwerfen = nullptr;
    QPushButton* btnEnde = nullptr;
    QTimer* tmrRetriggerStateMachine = nullptr;
    TWindowTranslation* m_hostTranslation = nullptr;
    TFailureReport* m_failures = nullptr;

    TState m_state = TState::ReadPending;
    TEvent m_retriggerEvent = TEvent::Retrigger;
    int m_requestedPage = 0;
    bool m_pageChangeAccepted = false;
    bool m_mayClose = false;
    bool m_closeWithoutAsking = false;
    TTamoServiceProtokoll* m_protocol = nullptr;
    double m_firmwareVersion = 0.0;
};
