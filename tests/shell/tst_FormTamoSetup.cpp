/*
 * Tests the setup window's state machine from outside. A fixture registers up to nine logging test
 * pages and three real tank-number selectors, and one shared log collects every page call, every
 * message box and the closing of the window. `Reach` steers the window into a state along the
 * transitions the tests themselves check, `Fire` sends one event with fixed values, and each test
 * then compares the log, the state, the retrigger timer and the enabled buttons. `HandledRows` is
 * the one list of handled state/event pairs: `handledCombinations` runs each of them, and
 * `otherCombinationsAreIgnored` runs every pair missing from it and expects nothing to happen.
 * Message boxes take their answers from a queue that must be filled before the box appears.
 */
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>
#include <deque>

#include "DataModLanguage.h"
#include "FormTamoSetup.h"
#include "FrameTanknummer.h"
#include "MessageBoxAnswers.h"
#include "TamoSetupVersion.h"
#include "unitMessageDialogs.h"
#include "unitSetupPage.h"
#include "unitTamoServiceProtokoll.h"
#include "unitTranslationTable.h"

using TState = TfrmTamoSetup::TState;
using TEvent = TfrmTamoSetup::TEvent;

// Registering these enums lets `QFETCH` and `addColumn` carry states and events in the data-driven
// tests.
Q_DECLARE_METATYPE(TfrmTamoSetup::TState)
Q_DECLARE_METATYPE(TfrmTamoSetup::TEvent)

namespace {

// A page that writes every call into the log shared by all pages, and lets the test fire its callbacks.
class TTestPage : public TSetupPage {
public:
    // The prefix names the page index, e.g. "p1:", so the shared log shows which page was called.
    TTestPage(int index, QStringList& log) : m_prefix(QString("p%1:").arg(index)), m_log(log) {}

    // Stored rather than logged, so `pagesGetConnectionValues` can compare what the window passed
    // to each page.
    void SetProtocol(TTamoServiceProtokoll* protocol) override { Protocol = protocol; }
    void SetFirmwareVersion(double version) override { Firmware = version; }
    void StartReading() override { m_log << m_prefix + "StartReading"; }
    void LeavePage() override { m_log << m_prefix + "LeavePage"; }
    // When `WriteFails` is set, it runs after the call is logged; a test uses it to throw a chosen
    // exception from the write.
    void WriteChanges() override {
        m_log << m_prefix + "WriteChanges";
        if (WriteFails)
            WriteFails();
    }
    // The value is part of the entry, so a tank change shows up as "p0:SetTankNumber 5".
    void SetTankNumber(int tank) override { m_log << m_prefix + QString("SetTankNumber %1").arg(tank); }
    void SetTerminalKind(int kind) override { m_log << m_prefix + QString("SetTerminalKind %1").arg(kind); }
    void SetBoxNumber(int box) override { m_log << m_prefix + QString("SetBoxNumber %1").arg(box); }
    // Kept out of the log, so the internal-use flag never shows up in the expected call lists.
    void SetInternalUse(bool on) override { InternalUse = on; }
    void ResumeAfterFailure() override { m_log << m_prefix + "ResumeAfterFailure"; }

    void Done() { ReportTransferDone(); }
    void Changed() { ReportValueChanged(); }
    void Failed(int code) { ReportProtocolError(code); }
    void Refused(const QString& text) { ReportLocalFailure(text); }
    // Asks the window to change the box number. It returns false while a write refuses the
    // request, and true once the change is made, which also logs "SetBoxNumber".
    bool AskBox(int box) { return AskBoxChange(box); }

    TTamoServiceProtokoll* Protocol = nullptr;
    double Firmware = 0.0;
    bool InternalUse = false;
    // An empty function means a normal write.
    std::function<void()> WriteFails;

private:
    QString m_prefix;
    QStringList& m_log;
};

// The protocol object of a failed exchange, with the code and the request's label the test wants.
class TTestProtocol : public TTamoServiceProtokoll {
public:
    void Fail(int code, const QString& command) {
        SetLastError(code);
        SetLastCommandName(command);
    }
};

// Names the flagged buttons in a fixed order joined by "/". For example, Yes|No|Cancel gives
// "Yes/No/Cancel". Buttons missing from the table are left out, and NoButton gives an empty
// string. It words both the box log and the row names.
QString ButtonsText(QMessageBox::StandardButtons buttons) {
    QStringList names;
    const std::pair<QMessageBox::StandardButton, const char*> known[] = {
        {QMessageBox::Ok, "OK"},       {QMessageBox::Yes, "Yes"},       {QMessageBox::No, "No"},
        {QMessageBox::Retry, "Retry"}, {QMessageBox::Cancel, "Cancel"},
    };
    for (const auto& [button, name] : known) {
        if (buttons.testFlag(button))
            names << name;
    }
    return names.join('/');
}

// The main window with all nine test pages, the three real tank-number selectors and a protocol
// object. Every page call, every message box ("box: ...") and the end of the window ("closed") go
// into one log. Message boxes are answered from a queue the test fills.
struct TWindowFixture {
    // By default all nine pages are registered; `absentPagesHaveNoButton` passes {1, 4}. Only
    // pages 0, 3 and 4 get a real selector, and every other slot of `selectors` stays null.
    explicit TWindowFixture(QList<int> present = {0, 1, 2, 3, 4, 5, 6, 7, 8}) {
        for (int index : present) {
            pages[index] = new TTestPage(index, log);
            TTankSelector* selector = nullptr;
            if (index == 0 || index == 3 || index == 4)
                selector = selectors[index] = new TfrmTanknummer;
            window.RegisterPage(index, pages[index], selector);
        }
        window.SetProtocol(&protocol);
        window.SetFirmwareVersion(4.24);
        // "closed" marks in the log where the window ended relative to the page calls.
        QObject::connect(&window, &QDialog::finished, [this] { log << "closed"; });
    }

    QTimer* Retrigger() const { return window.findChild<QTimer*>("tmrRetriggerStateMachine"); }
    QPushButton* Button(const char* name) const { return window.findChild<QPushButton*>(name); }
    // Bar button object names in page order. `index` must be below `kPageCount`.
    QToolButton* BarButton(int index) const {
        static const char* const names[] = {"lmdshpbtnAktMess", "lmdshpbtnMessausw", "lmdshpbtnDateTime",
                                            "lmdshpbtnMesswg",  "lmdshpbtnPeiltab",  "lmdshpbtnInput",
                                            "lmdshpbtnOutput",  "lmdshpbtnEvents",   "lmdshpbtnLoadSave"};
        return window.findChild<QToolButton*>(names[index]);
    }
    // Returns the first checked bar button, or -1 when none is checked.
    int CheckedBarButton() const {
        for (int index = 0; index < TfrmTamoSetup::kPageCount; ++index) {
            if (BarButton(index)->isChecked())
                return index;
        }
        return -1;
    }
    bool AcceptEnabled() const { return Button("btnUebernehmen")->isEnabled(); }
    bool DiscardEnabled() const { return Button("btnVerwerfen")->isEnabled(); }
    bool CloseEnabled() const { return Button("btnEnde")->isEnabled(); }

    // A reported failure is shown on the next turn of the event loop.
    void ShowFailure() { QTRY_VERIFY(!window.FailurePending()); }

    // Runs the retrigger at once instead of waiting for it.
    void FireRetrigger() {
        Retrigger()->stop();
        window.RunStateMachine(TEvent::Retrigger);
    }

    // The requests with the values every test uses.
    void Fire(TEvent event) {
        // The fixed values give known log lines. Tank 5 with terminal kind 2 yields
        // `kTankChangeCalls`, input box 3 reaches page 5, and output box 4 reaches page 6. Data
        // events come from page 1, the page `Reach` prepares.
        switch (event) {
            case TEvent::TankChange:
                window.RequestTankChange(5, 2);
                break;
            case TEvent::PageChange:
                window.RequestPageChange(2);
                break;
            case TEvent::InputBoxChange:
                window.RequestInputBoxChange(3);
                break;
            case TEvent::OutputBoxChange:
                window.RequestOutputBoxChange(4);
                break;
            case TEvent::CloseRequest:
                window.close();
                break;
            case TEvent::TransferDone:
                pages[1]->Done();
                break;
            case TEvent::ValueChanged:
                pages[1]->Changed();
                break;
            case TEvent::Accept:
                window.RunStateMachine(TEvent::Accept);
                break;
            default:
                window.RunStateMachine(event);
                break;
        }
    }

    // Shows the window and brings page 1 into `state` by the described transitions; the retrigger
    // timer is stopped and the log emptied.
    void Reach(TState state) {
        // Pairs each asking state and its writing state with the request that leads to them from
        // Modified.
        struct TAskPath {
            TState Asking;
            TState Writing;
            TEvent Event;
        };
        static constexpr TAskPath kAskPaths[] = {
            {TState::AskSaveBeforeTankChange, TState::WritingBeforeTankChange, TEvent::TankChange},
            {TState::AskSaveBeforePageChange, TState::WritingBeforePageChange, TEvent::PageChange},
            {TState::AskSaveBeforeClose, TState::WritingBeforeClose, TEvent::CloseRequest},
            {TState::AskSaveBeforeInputBoxChange, TState::WritingBeforeInputBoxChange,
             TEvent::InputBoxChange},
            {TState::AskSaveBeforeOutputBoxChange, TState::WritingBeforeOutputBoxChange,
             TEvent::OutputBoxChange},
        };
        // True when `state` lies past every state in `earlier`. For Unchanged, the retrigger and
        // Done run but the edit does not, because Unchanged is in the third list.
        const auto beyond = [state](std::initializer_list<TState> earlier) {
            return std::find(earlier.begin(), earlier.end(), state) == earlier.end();
        };

        window.show();
        // Page 1 is requested right after showing, and the timer is stopped so the window waits in
        // ReadPending until the retrigger is run by hand.
        window.RequestPageChange(1);
        Retrigger()->stop();
        if (beyond({TState::ReadPending}))
            window.RunStateMachine(TEvent::Retrigger);
        if (beyond({TState::ReadPending, TState::Reading}))
            pages[1]->Done();
        if (beyond({TState::ReadPending, TState::Reading, TState::Unchanged}))
            pages[1]->Changed();
        // Writing is reached through the real Accept button rather than the event.
        if (state == TState::Writing)
            Button("btnUebernehmen")->click();
        // Only the path whose asking or writing state matches runs. Its request is sent from
        // Modified, and for the writing state a queued Yes answers the question and starts the
        // write.
        for (const TAskPath& path : kAskPaths) {
            if (state != path.Asking && state != path.Writing)
                continue;
            Fire(path.Event);
            Retrigger()->stop();
            if (state == path.Writing) {
                answers.push_back(QMessageBox::Yes);
                window.RunStateMachine(TEvent::Retrigger);
            }
        }
        // Emptying the log leaves only what the tested event itself causes.
        log.clear();
        if (window.State() != state)
            qFatal("state %d not reached", int(state));
    }

    QStringList log;
    // Box entries read "box <icon> <buttons>: <text>", with the icon given as warning, plain or
    // other. The save question therefore becomes `kAskSave`.
    TMessageBoxAnswers boxes{log, [](const QMessageBox& box) {
                                 return QString("box %1 %2: %3")
                                     .arg(box.icon() == QMessageBox::Warning  ? "warning"
                                          : box.icon() == QMessageBox::NoIcon ? "plain"
                                                                              : "other",
                                          ButtonsText(box.standardButtons()), box.text());
                             }};
    std::deque<QMessageBox::StandardButton>& answers = boxes.Answers;
    TTestProtocol protocol;
    TfrmTamoSetup window;
    // Both arrays are indexed by page number and stay null for absent pages or pages without a
    // selector.
    std::array<TTestPage*, TfrmTamoSetup::kPageCount> pages{};
    std::array<TfrmTanknummer*, TfrmTamoSetup::kPageCount> selectors{};
};

// A tank change reaches only the pages with selectors (0, 3, 4): all tank numbers first, then all
// terminal kinds.
const QStringList kTankChangeCalls = {"p0:SetTankNumber 5",   "p3:SetTankNumber 5",   "p4:SetTankNumber 5",
                                      "p0:SetTerminalKind 2", "p3:SetTerminalKind 2", "p4:SetTerminalKind 2"};
const QString kAskSave = "box warning Yes/No/Cancel: Save changes?";

// One expected transition. `Answer` is queued before the event. `Retriggered` says the timer must
// be running afterwards, with the window's interval.
struct THandledRow {
    TState From;
    TEvent Event;
    QMessageBox::StandardButton Answer;  // NoButton: no question
    TState To;
    QStringList Log;
    bool Retriggered;
};

// Both `handledCombinations` and `otherCombinationsAreIgnored` read this list. A pair added here
// is tested as handled and dropped from the ignored set, so the two tests cannot drift apart.
QList<THandledRow> HandledRows() {
    using S = TState;
    using E = TEvent;
    const auto none = QMessageBox::NoButton;
    QList<THandledRow> rows = {
        {S::ReadPending, E::TankChange, none, S::ReadPending, kTankChangeCalls, true},
        {S::ReadPending, E::PageChange, none, S::ReadPending, {"p1:LeavePage"}, true},
        {S::ReadPending, E::InputBoxChange, none, S::ReadPending, {"p5:SetBoxNumber 3"}, true},
        {S::ReadPending, E::OutputBoxChange, none, S::ReadPending, {"p6:SetBoxNumber 4"}, true},
        {S::Reading, E::TransferDone, none, S::Unchanged, {}, false},
        {S::Reading, E::CloseRequest, none, S::Reading, {"p1:LeavePage", "closed"}, false},
        {S::Unchanged, E::CloseRequest, none, S::Unchanged, {"p1:LeavePage", "closed"}, false},
        {S::Unchanged, E::ValueChanged, none, S::Modified, {}, false},
        {S::Modified, E::Accept, none, S::Writing, {"p1:WriteChanges"}, false},
        {S::Modified, E::Discard, none, S::ReadPending, {}, true},
        {S::Modified, E::TankChange, none, S::AskSaveBeforeTankChange, {}, true},
        {S::Modified, E::PageChange, none, S::AskSaveBeforePageChange, {}, true},
        {S::Modified, E::CloseRequest, none, S::AskSaveBeforeClose, {}, true},
        {S::Modified, E::InputBoxChange, none, S::AskSaveBeforeInputBoxChange, {}, true},
        {S::Modified, E::OutputBoxChange, none, S::AskSaveBeforeOutputBoxChange, {}, true},
        {S::Writing, E::TransferDone, none, S::Unchanged, {}, false},
        {S::WritingBeforeTankChange, E::TransferDone, none, S::ReadPending, kTankChangeCalls, true},
        {S::WritingBeforePageChange, E::TransferDone, none, S::ReadPending, {"p1:LeavePage"}, true},
        {S::WritingBeforeClose,
         E::TransferDone,
         none,
         S::WritingBeforeClose,
         {"p1:LeavePage", "closed"},
         false},
        {S::WritingBeforeInputBoxChange, E::TransferDone, none, S::ReadPending, {"p5:SetBoxNumber 3"}, true},
        {S::WritingBeforeOutputBoxChange, E::TransferDone, none, S::ReadPending, {"p6:SetBoxNumber 4"}, true},
    };
    // In ReadPending, any of these six events starts the read of page 1 at once, not only the
    // retrigger.
    for (E event : {E::Retrigger, E::TransferDone, E::ValueChanged, E::Accept, E::Discard, E::CloseRequest})
        rows.append({S::ReadPending, event, none, S::Reading, {"p1:StartReading"}, false});
    // With nothing edited, Reading and Unchanged carry out all four change requests at once. Each
    // lands in ReadPending with the timer running.
    for (S from : {S::Reading, S::Unchanged}) {
        rows.append({from, E::TankChange, none, S::ReadPending, kTankChangeCalls, true});
        rows.append({from, E::PageChange, none, S::ReadPending, {"p1:LeavePage"}, true});
        rows.append({from, E::InputBoxChange, none, S::ReadPending, {"p5:SetBoxNumber 3"}, true});
        rows.append({from, E::OutputBoxChange, none, S::ReadPending, {"p6:SetBoxNumber 4"}, true});
    }
    // "Save changes?": Yes writes first, No carries the change out at once, Cancel keeps the edits.
    const struct {
        S Asking;
        S Writing;
        QStringList NoCalls;
        S AfterNo;
        // After No, closing ends the window without leaving the asking state and without a
        // retrigger; every other request goes to ReadPending and restarts the timer.
        bool NoRetriggers;
    } asks[] = {
        {S::AskSaveBeforeTankChange, S::WritingBeforeTankChange, kTankChangeCalls, S::ReadPending, true},
        {S::AskSaveBeforePageChange, S::WritingBeforePageChange, {"p1:LeavePage"}, S::ReadPending, true},
        {S::AskSaveBeforeClose,
         S::WritingBeforeClose,
         {"p1:LeavePage", "closed"},
         S::AskSaveBeforeClose,
         false},
        {S::AskSaveBeforeInputBoxChange,
         S::WritingBeforeInputBoxChange,
         {"p5:SetBoxNumber 3"},
         S::ReadPending,
         true},
        {S::AskSaveBeforeOutputBoxChange,
         S::WritingBeforeOutputBoxChange,
         {"p6:SetBoxNumber 4"},
         S::ReadPending,
         true},
    };
    // Three rows per question. Yes writes first, No carries out the request, and Cancel returns to
    // Modified with only the question logged.
    for (const auto& ask : asks) {
        rows.append(
            {ask.Asking, E::Retrigger, QMessageBox::Yes, ask.Writing, {kAskSave, "p1:WriteChanges"}, false});
        rows.append({ask.Asking, E::Retrigger, QMessageBox::No, ask.AfterNo,
                     QStringList{kAskSave} + ask.NoCalls, ask.NoRetriggers});
        rows.append({ask.Asking, E::Retrigger, QMessageBox::Cancel, S::Modified, {kAskSave}, false});
    }
    return rows;
}

// Indexed by `int(TState)`, so the order must follow the enum values. Used only to name rows and
// failure messages.
const char* const kStateNames[] = {"ReadPending",
                                   "Reading",
                                   "Unchanged",
                                   "Modified",
                                   "?",
                                   "Writing",
                                   "AskSaveBeforePageChange",
                                   "AskSaveBeforeTankChange",
                                   "WritingBeforeTankChange",
                                   "WritingBeforePageChange",
                                   "AskSaveBeforeClose",
                                   "WritingBeforeClose",
                                   "AskSaveBeforeInputBoxChange",
                                   "AskSaveBeforeOutputBoxChange",
                                   "WritingBeforeInputBoxChange",
                                   "WritingBeforeOutputBoxChange"};
// Indexed by `int(TEvent)`. `otherCombinationsAreIgnored` walks 0 to `OutputBoxChange`, so every
// one of those values needs an entry here.
const char* const kEventNames[] = {"Retrigger",      "TransferDone",   "ValueChanged", "Accept",
                                   "Discard",        "TankChange",     "PageChange",   "CloseRequest",
                                   "InputBoxChange", "OutputBoxChange"};
// Every state `Reach` can produce; `otherCombinationsAreIgnored` tries each with every event.
const TState kAllStates[] = {TState::ReadPending,
                             TState::Reading,
                             TState::Unchanged,
                             TState::Modified,
                             TState::Writing,
                             TState::AskSaveBeforePageChange,
                             TState::AskSaveBeforeTankChange,
                             TState::WritingBeforeTankChange,
                             TState::WritingBeforePageChange,
                             TState::AskSaveBeforeClose,
                             TState::WritingBeforeClose,
                             TState::AskSaveBeforeInputBoxChange,
                             TState::AskSaveBeforeOutputBoxChange,
                             TState::WritingBeforeInputBoxChange,
                             TState::WritingBeforeOutputBoxChange};

}  // namespace

class TstFormTamoSetup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The language module is parented to the test object. English is set because the expected
        // texts are English.
        m_language = new TdtmdlLanguage(this);
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English);
    }
    // Set again before each test, because `languageChange` leaves German active.
    void init() { TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English); }

    // Each handled combination of the state table, driven through the window's own transitions.
    void handledCombinations_data() {
        QTest::addColumn<TState>("from");
        QTest::addColumn<TEvent>("event");
        QTest::addColumn<int>("answer");
        QTest::addColumn<TState>("to");
        QTest::addColumn<QStringList>("expectedLog");
        QTest::addColumn<bool>("retriggered");
        // Rows are named like "Modified + Accept", with " -> No" added when a question is
        // answered.
        for (const THandledRow& row : HandledRows()) {
            QString name = QString("%1 + %2").arg(kStateNames[int(row.From)], kEventNames[int(row.Event)]);
            if (row.Answer != QMessageBox::NoButton)
                name += " -> " + ButtonsText(row.Answer);
            QTest::newRow(qPrintable(name))
                << row.From << row.Event << int(row.Answer) << row.To << row.Log << row.Retriggered;
        }
    }
    void handledCombinations() {
        QFETCH(TState, from);
        QFETCH(TEvent, event);
        QFETCH(int, answer);
        QFETCH(TState, to);
        QFETCH(QStringList, expectedLog);
        QFETCH(bool, retriggered);
        TWindowFixture f;
        f.Reach(from);
        // NoButton means the row expects no question, so nothing is queued.
        if (answer != QMessageBox::NoButton)
            f.answers.push_back(QMessageBox::StandardButton(answer));
        f.Fire(event);
        QCOMPARE(f.log, expectedLog);
        QCOMPARE(f.window.State(), to);
        QCOMPARE(f.Retrigger()->isActive(), retriggered);
        if (retriggered)
            QCOMPARE(f.Retrigger()->interval(), TfrmTamoSetup::kRetriggerIntervalMs);
        // An empty queue shows that every queued answer was used by a box, so a row whose question
        // never appears fails here.
        QVERIFY(f.answers.empty());
    }

    // Every combination the table does not list changes nothing: no state, no page call, no timer.
    void otherCombinationsAreIgnored() {
        const QList<THandledRow> handled = HandledRows();
        for (TState state : kAllStates) {
            // Events are walked as integers from 0 to `OutputBoxChange`, the last value named in
            // `kEventNames`.
            for (int e = 0; e <= int(TEvent::OutputBoxChange); ++e) {
                const auto event = TEvent(e);
                const bool isHandled = std::any_of(
                    handled.begin(), handled.end(),
                    [&](const THandledRow& row) { return row.From == state && row.Event == event; });
                if (isHandled)
                    continue;
                // A fresh fixture per pair, so each case starts from a clean window and log.
                TWindowFixture f;
                f.Reach(state);
                f.Fire(event);
                const QString where = QString("%1 + %2").arg(kStateNames[int(state)], kEventNames[e]);
                // The failure message names the pair and lists whatever was logged.
                QVERIFY2(f.log.isEmpty(), qPrintable(where + ": " + f.log.join(", ")));
                QVERIFY2(f.window.State() == state, qPrintable(where));
                QVERIFY2(!f.Retrigger()->isActive(), qPrintable(where));
            }
        }
    }

    // Accept and Discard follow the edits; during a write Close and the tank tables page's selector
    // are off, and every request is refused until the write has finished.
    void buttonsAndAnswersAroundAWrite() {
        TWindowFixture f;
        f.Reach(TState::Unchanged);
        QVERIFY(!f.AcceptEnabled());
        QVERIFY(!f.DiscardEnabled());
        f.pages[1]->Changed();
        QVERIFY(f.AcceptEnabled());
        QVERIFY(f.DiscardEnabled());

        f.Button("btnUebernehmen")->click();
        QCOMPARE(f.window.State(), TState::Writing);
        QVERIFY(!f.AcceptEnabled());
        QVERIFY(!f.CloseEnabled());
        QVERIFY(!f.selectors[4]->isEnabled());
        // Each refused request returns false and leaves the state alone, and closing leaves the
        // window shown.
        QVERIFY(!f.window.RequestPageChange(3));
        QVERIFY(!f.window.RequestTankChange(7, 0));
        QVERIFY(!f.pages[5]->AskBox(2));
        f.window.close();
        QVERIFY(f.window.isVisible());

        // A selector that is refused shows its accepted number again.
        auto* spin = f.selectors[0]->findChild<QSpinBox*>("pbspnedtTankNr");
        spin->selectAll();
        QTest::keyClicks(spin, "9");
        // The selector keeps 1, the tank number it received when the window was shown.
        QCOMPARE(spin->value(), 1);

        // Once the write finishes, Close and the selector come back while Accept stays off.
        f.pages[1]->Done();
        QCOMPARE(f.window.State(), TState::Unchanged);
        QVERIFY(f.CloseEnabled());
        QVERIFY(f.selectors[4]->isEnabled());
        QVERIFY(!f.AcceptEnabled());

        // Accepted, the change reaches all three selectors.
        spin->selectAll();
        // The accepted number reaches all three selectors and sends page 1 to ReadPending. A box
        // change asked for in that state is made at once.
        QTest::keyClicks(spin, "12");
        for (int index : {0, 3, 4}) QCOMPARE(f.selectors[index]->TankNumber(), 12);
        QCOMPARE(f.window.State(), TState::ReadPending);
        QVERIFY(f.pages[6]->AskBox(2));
        QVERIFY(f.log.contains("p6:SetBoxNumber 2"));
    }

    // The first showing reads whatever page is active, leaves it at once for page 0, and reads page 0
    // after the retrigger delay; the next showing starts the same way from the page last shown.
    void showingStartsOnTheFirstPage() {
        TWindowFixture f;
        f.window.show();
        // On showing, the pages with selectors get tank 1 and terminal kind 0, and the box pages
        // get box 1. Page 0 is then read and left at once.
        QCOMPARE(f.log,
                 (QStringList{"p0:SetTankNumber 1", "p0:SetTerminalKind 0", "p3:SetTankNumber 1",
                              "p3:SetTerminalKind 0", "p4:SetTankNumber 1", "p4:SetTerminalKind 0",
                              "p5:SetBoxNumber 1", "p6:SetBoxNumber 1", "p0:StartReading", "p0:LeavePage"}));
        QCOMPARE(f.CheckedBarButton(), 0);
        // `QTRY_COMPARE` waits for the real retrigger timer, after which page 0 is read.
        QTRY_COMPARE(f.window.State(), TState::Reading);
        QCOMPARE(f.log.last(), QString("p0:StartReading"));

        f.window.RequestPageChange(3);
        f.FireRetrigger();
        f.window.close();
        QVERIFY(!f.window.isVisible());
        f.log.clear();
        f.window.show();
        // The first eight entries are the value calls, as at the first showing; what follows reads
        // and leaves page 3.
        QCOMPARE(f.log.mid(8), (QStringList{"p3:StartReading", "p3:LeavePage"}));
        QCOMPARE(f.window.ActivePageIndex(), 0);
    }

    void pagesGetConnectionValues() {
        TWindowFixture f;
        // Internal use reaches page 1 only, while the protocol and firmware reach every page. The
        // firmware also reaches selector 3, and a null protocol is passed on as well.
        f.window.SetInternalUse(true);
        f.window.SetFirmwareVersion(4.16);
        for (TTestPage* page : f.pages) {
            QCOMPARE(page->Protocol, static_cast<TTamoServiceProtokoll*>(&f.protocol));
            QCOMPARE(page->Firmware, 4.16);
            QCOMPARE(page->InternalUse, page == f.pages[1]);
        }
        QCOMPARE(f.selectors[3]->FirmwareVersion(), 4.16);
        f.window.SetProtocol(nullptr);
        QCOMPARE(f.pages[8]->Protocol, nullptr);
    }

    void absentPagesHaveNoButton() {
        TWindowFixture f({1, 4});
        f.window.show();
        QVERIFY(f.window.isVisible());
        for (int index = 0; index < TfrmTamoSetup::kPageCount; ++index)
            QCOMPARE(f.BarButton(index)->isVisibleTo(&f.window), index == 1 || index == 4);
        // The first registered page becomes active, and a change to the missing page 0 is refused.
        // F1 does nothing, while F5 opens page 4.
        QCOMPARE(f.window.ActivePageIndex(), 1);
        f.FireRetrigger();
        QVERIFY(!f.window.RequestPageChange(0));
        QApplication::setActiveWindow(&f.window);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        QTest::keyClick(&f.window, Qt::Key_F1);
        QCOMPARE(f.window.ActivePageIndex(), 1);
        QTest::keyClick(&f.window, Qt::Key_F5);
        QCOMPARE(f.window.ActivePageIndex(), 4);

        // Refused registrations leave the page with the caller.
        TTestPage page(2, f.log);
        TfrmTanknummer selector;
        // Registration throws for a taken index, for index 9 and for a selector on page 2. In each
        // case the page keeps no parent.
        QVERIFY_THROWS_EXCEPTION(Exception, f.window.RegisterPage(1, &page));
        QVERIFY_THROWS_EXCEPTION(Exception, f.window.RegisterPage(9, &page));
        QVERIFY_THROWS_EXCEPTION(Exception, f.window.RegisterPage(2, &page, &selector));
        QCOMPARE(page.parent(), nullptr);
    }

    void functionKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("page");
        // F1 to F9 open pages 0 to 8. Any modifier, or F10, leaves page 1, the page `Reach` chose.
        QTest::newRow("F1") << int(Qt::Key_F1) << Qt::KeyboardModifiers() << 0;
        QTest::newRow("F3 is Date and Time") << int(Qt::Key_F3) << Qt::KeyboardModifiers() << 2;
        QTest::newRow("F5") << int(Qt::Key_F5) << Qt::KeyboardModifiers() << 4;
        QTest::newRow("F9") << int(Qt::Key_F9) << Qt::KeyboardModifiers() << 8;
        QTest::newRow("Ctrl+F5") << int(Qt::Key_F5) << Qt::KeyboardModifiers(Qt::ControlModifier) << 1;
        QTest::newRow("Shift+F3") << int(Qt::Key_F3) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 1;
        QTest::newRow("Alt+F9") << int(Qt::Key_F9) << Qt::KeyboardModifiers(Qt::AltModifier) << 1;
        QTest::newRow("F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers() << 1;
    }
    void functionKeys() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, page);
        TWindowFixture f;
        f.Reach(TState::Unchanged);
        QApplication::setActiveWindow(&f.window);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        // Keys reach the window before the control with the focus.
        QWidget* focus = f.selectors[3]->findChild<QSpinBox*>("pbspnedtTankNr");
        // The key goes to the focused control if there is one, else to selector 3's spin box, to
        // show that the window sees it first.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : focus, Qt::Key(key),
                        modifiers);
        QCOMPARE(f.window.ActivePageIndex(), page);
        QCOMPARE(f.CheckedBarButton(), page);
    }

    // A refused click leaves the old button down; the answer to the question then decides.
    void barClickWhileModified() {
        TWindowFixture f;
        f.Reach(TState::Modified);
        // A bar click while modified only asks, so bar button 1 stays checked.
        QTest::mouseClick(f.BarButton(3), Qt::LeftButton);
        QCOMPARE(f.CheckedBarButton(), 1);
        QCOMPARE(f.window.State(), TState::AskSaveBeforePageChange);
        f.answers.push_back(QMessageBox::No);
        // The question runs from the real timer. After No, page 1 is left and page 3 is read and
        // checked.
        QTRY_COMPARE(f.window.ActivePageIndex(), 3);
        QCOMPARE(f.CheckedBarButton(), 3);
        QTRY_COMPARE(f.log, (QStringList{kAskSave, "p1:LeavePage", "p3:StartReading"}));
    }

    // The two tank table exceptions leave the page modified with its data, from Accept as well as
    // from "Save changes?" (where the requested page change is then not made).
    void invalidTankChartStaysModified_data() {
        QTest::addColumn<bool>("noZeroRow");
        QTest::addColumn<bool>("viaQuestion");
        QTest::addColumn<QString>("message");
        const QString noZero = "box warning OK: Invalid tanktable: First line must be 0 mm / 0 Litre";
        const QString errors = "box warning OK: Tank chart contains errors";
        QTest::newRow("no zero row on Accept") << true << false << noZero;
        QTest::newRow("chart errors on Accept") << false << false << errors;
        QTest::newRow("no zero row on Yes") << true << true << noZero;
    }
    void invalidTankChartStaysModified() {
        QFETCH(bool, noZeroRow);
        QFETCH(bool, viaQuestion);
        QFETCH(QString, message);
        TWindowFixture f;
        // Page 4 is brought to Modified by hand, because `Reach` only prepares page 1.
        f.window.show();
        f.window.RequestPageChange(4);
        f.FireRetrigger();
        f.pages[4]->Done();
        f.pages[4]->Changed();
        // The write throws one of the two tank table exceptions, chosen by the row.
        f.pages[4]->WriteFails = [noZeroRow] {
            if (noZeroRow)
                throw ENoZeroInTankTable();
            throw ETankChartErrors();
        };
        f.log.clear();
        f.answers.push_back(QMessageBox::Ok);
        if (viaQuestion) {
            // Yes goes to the front so the question takes it and the error box takes the Ok queued
            // behind it.
            f.answers.push_front(QMessageBox::Yes);
            QVERIFY(!f.window.RequestPageChange(2));
            f.FireRetrigger();
            QCOMPARE(f.log, (QStringList{kAskSave, "p4:WriteChanges", message}));
        } else {
            f.Button("btnUebernehmen")->click();
            QCOMPARE(f.log, (QStringList{"p4:WriteChanges", message}));
        }
        QCOMPARE(f.window.State(), TState::Modified);
        QCOMPARE(f.window.ActivePageIndex(), 4);
        QVERIFY(f.AcceptEnabled());
        QVERIFY(f.DiscardEnabled());
        QVERIFY(f.CloseEnabled());
        QVERIFY(f.selectors[4]->isEnabled());
        QVERIFY(f.window.RequestTankChange(3, 0) == false);  // asks first: the page is still modified
    }

    void protocolErrors_data() {
        QTest::addColumn<TState>("from");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("expectedLog");
        QTest::addColumn<TState>("to");
        QTest::addColumn<bool>("acceptEnabled");
        const QString timeOut =
            "box warning Retry/Cancel: The connection to the TAMO-Command unit was interrupted.";
        const QString writeProtected =
            "box plain OK: Error no. 7:\nAttempt to modify a write-protected configuration parameter.\n"
            "Please use the function Control Unit/ Password to achive Read+Write access status.";
        const QString other = "box plain OK: Error no. 3 (Invalid parameter) at command PH";
        const int ok = QMessageBox::Ok;
        const QString refused = "box warning OK: The values could not be written:\nIllegal Parameter";
        // Each row: the start state, the error code, the box answer, the expected log, the end
        // state, and the enabling of both Accept and Discard.
        QTest::newRow("101 Retry while reading")
            << TState::Reading << 101 << int(QMessageBox::Retry) << QStringList{timeOut, "p1:StartReading"}
            << TState::Reading << false;
        QTest::newRow("101 Retry while writing")
            << TState::Writing << 101 << int(QMessageBox::Retry) << QStringList{timeOut, "p1:StartReading"}
            << TState::Reading << false;
        QTest::newRow("101 Cancel closes without a question")
            << TState::Modified << 101 << int(QMessageBox::Cancel)
            << QStringList{timeOut, "p1:LeavePage", "closed"} << TState::Modified << true;
        QTest::newRow("106 while writing")
            << TState::Writing << 106 << ok
            << QStringList{"box plain OK: A valid tank table has to contain at least 10 pairs of values."}
            << TState::Modified << true;
        QTest::newRow("107 while writing")
            << TState::Writing << 107 << ok
            << QStringList{"box plain OK: Error in writing the Tank chart type."} << TState::Modified << true;
        QTest::newRow("7 while reading")
            << TState::Reading << 7 << ok << QStringList{writeProtected, "p1:ResumeAfterFailure"}
            << TState::Unchanged << false;
        // Code 7 while writing drops the edits and goes to ReadPending. `protocolErrors` then runs
        // the retrigger and expects a new read.
        QTest::newRow("7 while writing reads again")
            << TState::Writing << 7 << ok << QStringList{writeProtected} << TState::ReadPending << false;
        QTest::newRow("other while reading")
            << TState::Reading << 3 << ok << QStringList{other, "p1:ResumeAfterFailure"} << TState::Unchanged
            << false;
        // A polling page fails after its first read: nothing was edited, so nothing asks to be saved.
        QTest::newRow("other while unchanged")
            << TState::Unchanged << 3 << ok << QStringList{other, "p1:ResumeAfterFailure"}
            << TState::Unchanged << false;
        // Accept can be tried again.
        QTest::newRow("other while writing keeps the edits")
            << TState::Writing << 3 << ok << QStringList{other} << TState::Modified << true;
        QTest::newRow("other while writing before a page change")
            << TState::WritingBeforePageChange << 3 << ok << QStringList{other} << TState::Modified << true;
        // Code 0 stands for a refusal with its own text.
        QTest::newRow("local refusal while reading")
            << TState::Reading << 0 << ok << QStringList{refused, "p1:ResumeAfterFailure"}
            << TState::Unchanged << false;
        QTest::newRow("local refusal while writing")
            << TState::Writing << 0 << ok << QStringList{refused} << TState::Modified << true;
    }
    // The expected refusal text has "\n" where the page sent "\r\n".
    void protocolErrors() {
        QFETCH(TState, from);
        QFETCH(int, code);
        QFETCH(int, answer);
        QFETCH(QStringList, expectedLog);
        QFETCH(TState, to);
        QFETCH(bool, acceptEnabled);
        TWindowFixture f;
        f.Reach(from);
        f.protocol.Fail(code, "PH");
        f.answers.push_back(QMessageBox::StandardButton(answer));
        if (code == 0)
            f.pages[1]->Refused("The values could not be written:\r\nIllegal Parameter");
        else
            f.pages[1]->Failed(code);
        // Nothing is shown inside the callback that reported it.
        QVERIFY(f.log.isEmpty());
        f.ShowFailure();
        QCOMPARE(f.log, expectedLog);
        QCOMPARE(f.window.State(), to);
        QCOMPARE(f.AcceptEnabled(), acceptEnabled);
        QCOMPARE(f.DiscardEnabled(), acceptEnabled);
        QVERIFY(f.CloseEnabled());
        QVERIFY(f.selectors[4]->isEnabled());
        // ReadPending must restart the timer, and running it must read page 1.
        if (to == TState::ReadPending) {
            QVERIFY(f.Retrigger()->isActive());
            f.FireRetrigger();
            QCOMPARE(f.log.last(), QString("p1:StartReading"));
        }
    }

    // After another error during a write, leaving the page asks first.
    void failedWriteAsksBeforeLeaving() {
        TWindowFixture f;
        f.Reach(TState::Writing);
        f.protocol.Fail(3, "PH");
        f.answers.push_back(QMessageBox::Ok);
        f.pages[1]->Failed(3);
        f.ShowFailure();
        f.log.clear();
        // The failed write left page 1 Modified, so the change is refused and asked about. Cancel
        // then keeps page 1.
        QVERIFY(!f.window.RequestPageChange(5));
        f.answers.push_back(QMessageBox::Cancel);
        f.FireRetrigger();
        QCOMPARE(f.log, QStringList{kAskSave});
        QCOMPARE(f.window.ActivePageIndex(), 1);
    }

    // Discard starts the timer. The Cancel after a 101 closes the window, and the timer must stop
    // with it.
    void closingStopsTheRetrigger() {
        TWindowFixture f;
        f.Reach(TState::Modified);
        f.Button("btnVerwerfen")->click();
        QVERIFY(f.Retrigger()->isActive());
        f.protocol.Fail(101, "RH");
        f.answers.push_back(QMessageBox::Cancel);
        f.pages[1]->Failed(101);
        f.ShowFailure();
        QVERIFY(!f.window.isVisible());
        QVERIFY(!f.Retrigger()->isActive());
    }

    // Without a protocol no failure is queued or shown. The state stays Writing while Close is
    // still enabled.
    void errorWithoutProtocolShowsNothing() {
        TWindowFixture f;
        f.Reach(TState::Writing);
        f.window.SetProtocol(nullptr);
        f.pages[1]->Failed(101);
        QVERIFY(!f.window.FailurePending());
        QVERIFY(f.log.isEmpty());
        QCOMPARE(f.window.State(), TState::Writing);
        QVERIFY(f.CloseEnabled());
    }

    // Reports that follow one another before the first is shown give one message; the request label
    // is the one of the failed request, taken when it was reported.
    void oneFailureOneMessage() {
        TWindowFixture f;
        f.Reach(TState::Reading);
        // The second `Fail` sets 101/RH, but the message keeps 3/PH, read at the first report. The
        // later reports add no box.
        f.protocol.Fail(3, "PH");
        f.pages[1]->Failed(3);
        f.protocol.Fail(101, "RH");
        f.pages[1]->Failed(101);
        f.pages[1]->Refused("refused");
        f.answers.push_back(QMessageBox::Ok);
        f.ShowFailure();
        QCOMPARE(f.log, (QStringList{"box plain OK: Error no. 3 (Invalid parameter) at command PH",
                                     "p1:ResumeAfterFailure"}));
    }

    // A failure of what was shown before a page change is not shown after it.
    void failureOfALeftPageIsDropped() {
        TWindowFixture f;
        f.Reach(TState::Unchanged);
        f.protocol.Fail(3, "PH");
        f.pages[1]->Failed(3);
        // The page change is accepted in Unchanged, and the pending failure of page 1 goes with
        // it.
        QVERIFY(f.window.RequestPageChange(2));
        QVERIFY(!f.window.FailurePending());
        QCOMPARE(f.log, QStringList{"p1:LeavePage"});
    }

    // Any refusal a page raises from WriteChanges leaves it modified; the window never stays locked in
    // Writing.
    void writeThatRaisesStaysModified() {
        TWindowFixture f;
        f.Reach(TState::Modified);
        f.pages[1]->WriteFails = [] { throw Exception("Illegal Parameter"); };
        f.answers.push_back(QMessageBox::Ok);
        f.Button("btnUebernehmen")->click();
        f.ShowFailure();
        QCOMPARE(f.log, (QStringList{"p1:WriteChanges",
                                     "box warning OK: The values could not be written:\nIllegal Parameter"}));
        QCOMPARE(f.window.State(), TState::Modified);
        QVERIFY(f.AcceptEnabled());
        QVERIFY(f.CloseEnabled());
    }

    void closingWhileModified() {
        TWindowFixture f;
        f.Reach(TState::Modified);
        // The question runs from the real timer, hence `QTRY_COMPARE`. Cancel leaves the window
        // open and Modified.
        f.Button("btnEnde")->click();
        f.answers.push_back(QMessageBox::Cancel);
        QTRY_COMPARE(f.window.State(), TState::Modified);
        QVERIFY(f.window.isVisible());

        // Escape goes through the same question.
        QTest::keyClick(&f.window, Qt::Key_Escape);
        QCOMPARE(f.window.State(), TState::AskSaveBeforeClose);
        f.answers.push_back(QMessageBox::Yes);
        QTRY_COMPARE(f.window.State(), TState::WritingBeforeClose);
        QVERIFY(f.window.isVisible());
        // Here the window is already gone right after Done, and the log shows both questions, the
        // write, the leaving and the closing.
        f.pages[1]->Done();
        QVERIFY(!f.window.isVisible());
        QCOMPARE(f.log, (QStringList{kAskSave, kAskSave, "p1:WriteChanges", "p1:LeavePage", "closed"}));
    }

    void languageChange() {
        TWindowFixture f;
        auto* header = f.window.findChild<QLabel*>("lblHeaderMesswerte");
        auto* about = f.window.findChild<QLabel*>("lblAboutInfo");
        // The English texts come from the language set in `init`; "&" marks the accelerator.
        QCOMPARE(header->text(), QString("  Current Values"));
        QCOMPARE(about->text(), QString("About TAMO-Setup..."));
        QCOMPARE(f.BarButton(2)->text(), QString("Date and Ti&me (F3)"));
        QVERIFY(header->font().bold());

        // Chinese turns the bold of the header labels off, and German turns it back on.
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::Chinese);
        QVERIFY(!header->font().bold());
        QVERIFY(!f.window.findChild<QLabel*>("lblHeaderLoadSave")->font().bold());

        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::German);
        QVERIFY(header->font().bold());
        QCOMPARE(about->text(), QString("Info über TAMO-Setup..."));
        QCOMPARE(f.Button("btnUebernehmen")->text(), QString("&Übernehmen"));
    }

    void aboutBox() {
        TWindowFixture f;
        f.Reach(TState::Unchanged);
        QString caption, version;
        // The zero-delay timer runs inside the modal box's own event loop. It records the title
        // and version and clicks OK to end the box. With no modal widget nothing is recorded, and
        // the comparisons below fail.
        QTimer::singleShot(0, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            caption = modal->windowTitle();
            version = modal->findChild<QLabel*>("lblVersion")->text();
            modal->findChild<QPushButton*>("btnOK")->click();
        });
        QTest::mouseClick(f.window.findChild<QLabel*>("lblAboutInfo"), Qt::LeftButton);
        QCOMPARE(caption, QString("Info"));
        // The label must match both the version macro and the literal, so a change to either shows
        // here.
        QCOMPARE(version, QString("V " TAMO_SETUP_VERSION_TEXT));
        QCOMPARE(version, QString("V 4.26.0.255"));
    }

private:
    TdtmdlLanguage* m_language = nullptr;
};

QTEST_MAIN(TstFormTamoSetup)
#include "tst_FormTamoSetup.moc"
