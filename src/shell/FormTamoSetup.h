#pragma once

#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <array>
#include <functional>
#include <span>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class TFailureReport;
class TSetupPage;
class TTamoServiceProtokoll;
struct TFailure;
class TTankSelector;
class TWindowTranslation;

// The main window, shown modally for as long as a connection lasts. A bar of page buttons on the
// left (F1..F9), one page at a time on the right, Accept/Discard/Close below. One state machine
// decides when the active page reads and writes, when the user is asked "Save changes?", and whether
// a change of page, tank, box or closing may go ahead now. Pages are registered by index; a page that
// has not been registered has no button in the bar.
class TfrmTamoSetup : public QDialog {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FormTamoSetup.sil");
    // Lets the user interface repaint (the new page, the pressed button) before a read starts or a
    // question is asked.
    static constexpr int kRetriggerIntervalMs = 20;
    static constexpr int kPageCount = 9;

    enum TPageIndex : int {
        PageAktuelleMesswerte = 0,
        PageMessauswertung = 1,
        PageDatumUhrzeit = 2,
        PageMesswertgeber = 3,
        PagePeiltabellen = 4,
        PageInputBox = 5,
        PageOutputBox = 6,
        PageOutputEvents = 7,
        PageLoadSave = 8,
    };

    // Numbers as stored; there is no state 4.
    enum class TState : quint8 {
        ReadPending = 0,
        Reading = 1,
        Unchanged = 2,
        Modified = 3,
        Writing = 5,
        AskSaveBeforePageChange = 6,
        AskSaveBeforeTankChange = 7,
        WritingBeforeTankChange = 8,
        WritingBeforePageChange = 9,
        AskSaveBeforeClose = 10,
        WritingBeforeClose = 11,
        AskSaveBeforeInputBoxChange = 12,
        AskSaveBeforeOutputBoxChange = 13,
        WritingBeforeInputBoxChange = 14,
        WritingBeforeOutputBoxChange = 15,
    };

    enum class TEvent : quint8 {
        Retrigger = 0,
        TransferDone = 1,
        ValueChanged = 2,
        Accept = 3,
        Discard = 4,
        TankChange = 5,
        PageChange = 6,
        CloseRequest = 7,
        InputBoxChange = 8,
        OutputBoxChange = 9,
    };

    explicit TfrmTamoSetup(QWidget* parent = nullptr);
    ~TfrmTamoSetup() override;

    // Places a page (and, for pages 0, 3 and 4, its tank-number selector above it) at its index and
    // wires its callbacks; the window takes ownership. Raises Exception for an index outside 0..8, an
    // index already taken, or a selector on a page that has none.
    void RegisterPage(int index, TSetupPage* page, TTankSelector* selector = nullptr);
    TSetupPage* Page(int index) const;
    TTankSelector* TankSelector(int index) const;

    // The protocol object is borrowed for one connection; null lets the pages go of it.
    void SetProtocol(TTamoServiceProtokoll* protocol);
    void SetFirmwareVersion(double version);
    void SetInternalUse(bool on);
    TTamoServiceProtokoll* Protocol() const { return m_protocol; }
    double FirmwareVersion() const { return m_firmwareVersion; }
    bool InternalUse() const { return m_internalUse; }

    // Requests that carry an answer: the requested value is stored, the state machine runs, and the
    // answer flag of the request is returned. A request refused while the user is asked is carried
    // out later by the window itself if the user answers No or the write succeeds.
    bool RequestPageChange(int index);
    bool RequestTankChange(int tank, int kind);
    bool RequestInputBoxChange(int box);
    bool RequestOutputBoxChange(int box);

    void RunStateMachine(TEvent event);
    // Runs the state machine with `event` once `intervalMs` have passed; a second call re-arms.
    void RetriggerStateMachine(int intervalMs, TEvent event);
    // The one routine every page calls when a request failed. It takes the protocol object's
    // LastError and request label now and shows the message once the protocol callback has returned;
    // the page stays paused until the user has answered. At most one such message is open at a time.
    void HandleProtocolError();
    // The same for a failure that never reached the wire, shown with the page's own text.
    void HandlePageFailure(const QString& text);
    // A failure reported but not shown yet.
    bool FailurePending() const;

    TState State() const { return m_state; }
    int ActivePageIndex() const;
    TSetupPage* ActivePage() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    // Escape goes through the close query like every other way of closing.
    void reject() override;

private:
    struct TPageSlot {
        QWidget* Sheet = nullptr;
        QLabel* Header = nullptr;
        QToolButton* Button = nullptr;
        TSetupPage* Page = nullptr;
        TTankSelector* Selector = nullptr;
    };

    void CreateControls();
    void RetranslateComposedTexts();
    // The page area keeps the largest room any page has asked for in this language.
    void KeepPageRoom();
    void PrepareTranslationEditingOfParts();

    void OnPageButtonClicked(int index);
    void OnFunctionKey(int index);
    void OnAcceptClicked();
    void OnDiscardClicked();
    void ShowAbout();

    // The state machine's steps; each Apply step ends in ReadPending with a retrigger.
    void RunReadPending(TEvent event);
    void RunReadingOrUnchanged(TEvent event);
    void RunModified(TEvent event);
    struct TDeferredRequest;
    static std::span<const TDeferredRequest> DeferredRequests();
    void RunAskSave();
    void FinishWritingBefore();
    void CloseAfterAsking();
    void ApplyTankChange();
    void ApplyPageChange();
    void ApplyInputBoxChange();
    void ApplyOutputBoxChange();
    void FinishApply();
    void WriteActivePage();
    void RefuseInvalidTankChart(const QString& key);
    void ShowFailure(const TFailure& failure);
    // After a failure was shown and the window stays open: a write that failed leaves its edits to
    // be accepted again; a read leaves the page as it is and lets a polling page go on.
    void ContinueAfterFailure(bool writing);
    bool IsWritingState() const;
    QMessageBox::StandardButton AskSaveChanges();
    void Retrigger();

    void SetAcceptDiscardEnabled(bool on);
    void SetCloseAndTankTableSelectorEnabled(bool on);
    void SetAnswerFlags(bool on);
    void PutButtonDown(int index);
    bool IsPresent(int index) const;
    // Pages and selectors that show one probe terminal.
    void ForEachTankView(const std::function<void(TSetupPage*)>& page,
                         const std::function<void(TTankSelector*)>& selector) const;
    QString Text(const QString& key) const;

    std::array<TPageSlot, kPageCount> m_slots;
    QStackedWidget* pgctrlSetupPages = nullptr;
    QButtonGroup* m_pageButtons = nullptr;
    QLabel* lblAboutInfo = nullptr;
    QPushButton* btnI18N = nullptr;
    QPushButton* btnUebernehmen = nullptr;
    QPushButton* btnVerwerfen = nullptr;
    QPushButton* btnEnde = nullptr;
    QTimer* tmrRetriggerStateMachine = nullptr;
    TWindowTranslation* m_translation = nullptr;
    TFailureReport* m_failures = nullptr;

    TState m_state = TState::ReadPending;
    TEvent m_retriggerEvent = TEvent::Retrigger;
    int m_requestedTank = 1;
    int m_requestedKind = 0;
    int m_requestedPage = PageAktuelleMesswerte;
    int m_requestedInputBox = 1;
    int m_requestedOutputBox = 1;
    bool m_tankChangeAccepted = false;
    bool m_pageChangeAccepted = false;
    bool m_boxChangeAccepted = false;
    bool m_mayClose = false;
    bool m_closeWithoutAsking = false;
    TTamoServiceProtokoll* m_protocol = nullptr;
    double m_firmwareVersion = 0.0;
    bool m_internalUse = false;
};
