// The dialog host on its own, with two small test frames and a dialog that logs its hooks.
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <deque>

#include "FormPageDialog.h"
#include "MessageBoxAnswers.h"
#include "unitMessageDialogs.h"
#include "unitSetupPage.h"
#include "unitTamoServiceProtokoll.h"

using TState = TfrmPageDialog::TState;
using TEvent = TfrmPageDialog::TEvent;

// Registering the enums lets them serve as `QTest::addColumn` types and be read back with `QFETCH`
// in the data-driven tests.
Q_DECLARE_METATYPE(TfrmPageDialog::TState)
Q_DECLARE_METATYPE(TfrmPageDialog::TEvent)

namespace {

// A setup page that writes each call it receives into the shared log, prefixed with its name, and
// exposes the protected report callbacks. A test can then fire "transfer done", "value changed", a
// protocol error or a local refusal exactly as a real frame would.
class TTestFrame : public TSetupPage {
public:
    // The name gets a colon appended, so entries read "f0:StartReading". The log is held by
    // reference and must outlive the frame.
    TTestFrame(const QString& name, QStringList& log) : m_name(name + ":"), m_log(log) {}

    // The host dialog tests never look at the protocol or firmware, so these two calls are
    // dropped.
    void SetProtocol(TTamoServiceProtokoll*) override {}
    void SetFirmwareVersion(double) override {}
    void StartReading() override { m_log << m_name + "StartReading"; }
    void LeavePage() override { m_log << m_name + "LeavePage"; }
    // The call is logged before the throw, so a test of a raising write still sees
    // "f0:WriteChanges" first in the log.
    void WriteChanges() override {
        m_log << m_name + "WriteChanges";
        if (WriteRaises)
            throw Exception("Illegal Parameter");
    }

    // Each of these four forwards to a protected `Report...` call, so a test can fire the callback
    // from outside.
    void Done() { ReportTransferDone(); }
    void Changed() { ReportValueChanged(); }
    void Failed(int code) { ReportProtocolError(code); }
    void Refused(const QString& text) { ReportLocalFailure(text); }

    // When set, the next `WriteChanges` throws an `Exception` after logging, as
    // `writeThatRaisesStaysModified` needs.
    bool WriteRaises = false;

private:
    QString m_name;
    QStringList& m_log;
};

// Sets the error code and command name of the last exchange before a frame reports it. After
// `Fail(3, "PH")`, the message the tests expect reads "Error no. 3 (Invalid parameter) at command
// PH".
class TTestProtocol : public TTamoServiceProtokoll {
public:
    void Fail(int code, const QString& command) {
        SetLastError(code);
        SetLastCommandName(command);
    }
};

// A dialog whose hooks only log their own names. Frame "f0" is added first and becomes index 0,
// and "f1" becomes index 1. When `twoFrames` is false, `second` stays null.
class TTestDialog : public TfrmPageDialog {
public:
    explicit TTestDialog(QStringList& log, bool twoFrames) : m_log(log) {
        first = new TTestFrame("f0", log);
        AddFrame(first, "btnFirst");
        if (twoFrames) {
            second = new TTestFrame("f1", log);
            AddFrame(second, "btnSecond");
        }
        // The extra button; `showingReadsTheFirstFrame` checks that it follows the enabling of
        // Close.
        test = AddExtraButton("btnTest");
    }

    // Returned by `ReadAgainAfterWrite`. When it is true, a finished write goes to ReadPending
    // instead of Unchanged.
    bool readAgain = false;
    TTestFrame* first = nullptr;
    TTestFrame* second = nullptr;
    QPushButton* test = nullptr;

protected:
    void BeforeReading() override { m_log << "BeforeReading"; }
    void AfterTransfer() override { m_log << "AfterTransfer"; }
    void DiscardEdits() override { m_log << "DiscardEdits"; }
    // The bool formats as 1 or 0, giving "AfterFailure 1" after a failed read and "AfterFailure 0"
    // after a failed write.
    void AfterFailure(bool whileReading) override { m_log << QString("AfterFailure %1").arg(whileReading); }
    bool ReadAgainAfterWrite() const override { return readAgain; }

private:
    QStringList& m_log;
};

// The log entry of the save question as the fixture's formatter writes it: "box " followed by the
// box text.
const QString kAskSave = "box Save Changes?";

// Member order matters: `log` is constructed before `boxes` and `dialog`, which hold references to
// it, and it is destroyed after them.
struct TDialogFixture {
    explicit TDialogFixture(bool twoFrames = true) : dialog(log, twoFrames) {
        dialog.SetProtocol(&protocol);
        // Logging "closed" on `finished` shows where the closing falls among the frame calls.
        QObject::connect(&dialog, &QDialog::finished, [this] { log << "closed"; });
    }

    // Looked up by object name. The tests run its event by hand rather than waiting for it to
    // fire.
    QTimer* Retrigger() const { return dialog.findChild<QTimer*>("tmrRetriggerStateMachine"); }
    QPushButton* Button(const char* name) const { return dialog.findChild<QPushButton*>(name); }
    bool Enabled(const char* name) const { return Button(name)->isEnabled(); }
    // Fails the test if the timer is not running. Stopping the timer first keeps it from firing
    // later and running the state machine a second time.
    void FireRetrigger() {
        QVERIFY(Retrigger()->isActive());
        Retrigger()->stop();
        dialog.RunStateMachine(TEvent::Retrigger);
    }
    // Waits until the dialog has shown the failure it queued. The failure is shown only after the
    // reporting callback returns, never inside it.
    void ShowFailure() { QTRY_VERIFY(!dialog.FailurePending()); }

    // Sends each event the way it arises in use: frame callbacks on the active frame, a page
    // change to frame 1, or closing the window. Any other event goes straight to
    // `RunStateMachine`.
    void Fire(TEvent event) {
        switch (event) {
            case TEvent::TransferDone:
                Active()->Done();
                break;
            case TEvent::ValueChanged:
                Active()->Changed();
                break;
            case TEvent::PageChange:
                dialog.RequestPageChange(1);
                break;
            case TEvent::CloseRequest:
                dialog.close();
                break;
            default:
                dialog.RunStateMachine(event);
                break;
        }
    }
    // Index 1 gives the second frame; every other index gives the first.
    TTestFrame* Active() const { return dialog.ActiveFrameIndex() == 1 ? dialog.second : dialog.first; }

    // Shows the dialog and brings it into `state` the way a user would; the log is emptied.
    void Reach(TState state) {
        // Showing starts the read of frame 0, which puts the dialog in Reading.
        dialog.show();
        // Every state past Reading, except ReadPending, needs the first read finished, reaching
        // Unchanged.
        if (state != TState::Reading && state != TState::ReadPending)
            dialog.first->Done();
        // ReadPending comes from an edit followed by Discard, as the "modified: discard" row
        // states.
        if (state == TState::ReadPending) {
            dialog.first->Changed();
            dialog.RunStateMachine(TEvent::Discard);
        }
        // Every state after Unchanged, ReadPending aside, needs an edit first, reaching Modified.
        const bool modified =
            state != TState::Reading && state != TState::Unchanged && state != TState::ReadPending;
        if (modified)
            dialog.first->Changed();
        if (state == TState::Writing)
            dialog.RunStateMachine(TEvent::Accept);
        // From Modified, closing or a page change only asks, leading to the two AskSave states.
        if (state == TState::AskSaveBeforeClose || state == TState::WritingBeforeClose)
            dialog.close();
        if (state == TState::AskSaveBeforePageChange || state == TState::WritingBeforePageChange)
            dialog.RequestPageChange(1);
        // Queuing Yes and running the retrigger shows the question and answers it, which starts
        // the write. For example, WritingBeforeClose is reached by Done, Changed, close, then Yes.
        if (state == TState::WritingBeforeClose || state == TState::WritingBeforePageChange) {
            answers.push_back(QMessageBox::Yes);
            FireRetrigger();
        }
        // ReadPending keeps the timer running because that state waits for it;
        // `readAgainAfterWrite` relies on this.
        if (state != TState::ReadPending)
            Retrigger()->stop();
        log.clear();
        // `qFatal` aborts the whole run rather than one row, so a broken path can't pass silently.
        if (dialog.State() != state)
            qFatal("state %d not reached", int(state));
    }

    QStringList log;
    TMessageBoxAnswers boxes{log, [](const QMessageBox& box) { return "box " + box.text(); }};
    // An alias of the box helper's queue. Answers are used in the order they were pushed.
    std::deque<QMessageBox::StandardButton>& answers = boxes.Answers;
    TTestProtocol protocol;
    TTestDialog dialog;
};

}  // namespace

class TstFormPageDialog : public QObject {
    Q_OBJECT

private slots:
    // Reading keeps Accept, Close and the extra button off. Once frame 0 reports done, Close and
    // the extra button turn on and the page bar is shown.
    void showingReadsTheFirstFrame() {
        TDialogFixture f;
        f.dialog.show();
        QCOMPARE(f.log, (QStringList{"BeforeReading", "f0:StartReading"}));
        QCOMPARE(f.dialog.State(), TState::Reading);
        QVERIFY(!f.Enabled("btnUebernehmen"));
        QVERIFY(!f.Enabled("btnEnde"));
        QVERIFY(!f.dialog.test->isEnabled());
        f.dialog.first->Done();
        QCOMPARE(f.dialog.State(), TState::Unchanged);
        QVERIFY(f.Enabled("btnEnde"));
        QVERIFY(f.dialog.test->isEnabled());
        QVERIFY(f.dialog.findChild<QWidget*>("pnlPageButtons")->isVisible());
    }

    // With a single frame the page bar stays hidden, and a change to frame 1 is refused with
    // false.
    void oneFrameHasNoBar() {
        TDialogFixture f(false);
        f.dialog.show();
        QVERIFY(!f.dialog.findChild<QWidget*>("pnlPageButtons")->isVisible());
        QVERIFY(!f.dialog.RequestPageChange(1));
    }

    // Each handled pair: the log of frame and hook calls (and message boxes, answered from the list),
    // the state after it and the enabling of Accept/Discard and Close.
    void transitions_data() {
        // Each row: the start state, the event, the box answers, the expected log, the end state,
        // the expected enabling of Accept and Discard, and the expected enabling of Close.
        QTest::addColumn<TState>("from");
        QTest::addColumn<TEvent>("event");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("expectedLog");
        QTest::addColumn<TState>("to");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("closeEnabled");
        const QList<int> none;
        QTest::newRow("reading: done") << TState::Reading << TEvent::TransferDone << none
                                       << QStringList{"AfterTransfer"} << TState::Unchanged << false << true;
        QTest::newRow("reading: page change")
            << TState::Reading << TEvent::PageChange << none << QStringList{"f0:LeavePage"}
            << TState::ReadPending << false << false;
        // Closing while reading leaves both frames and closes at once, without a question. The
        // state stays Reading.
        QTest::newRow("reading: close")
            << TState::Reading << TEvent::CloseRequest << none
            << QStringList{"f0:LeavePage", "f1:LeavePage", "closed"} << TState::Reading << false << false;
        QTest::newRow("unchanged: edit") << TState::Unchanged << TEvent::ValueChanged << none << QStringList{}
                                         << TState::Modified << true << true;
        QTest::newRow("unchanged: done again")
            << TState::Unchanged << TEvent::TransferDone << none << QStringList{"AfterTransfer"}
            << TState::Unchanged << false << true;
        QTest::newRow("modified: accept")
            << TState::Modified << TEvent::Accept << none << QStringList{"f0:WriteChanges"} << TState::Writing
            << false << false;
        // Discard reads the frame again: the state goes to ReadPending, and Accept/Discard are
        // still reported enabled.
        QTest::newRow("modified: discard")
            << TState::Modified << TEvent::Discard << none << QStringList{"DiscardEdits"}
            << TState::ReadPending << true << true;
        QTest::newRow("modified: page change asks")
            << TState::Modified << TEvent::PageChange << none << QStringList{}
            << TState::AskSaveBeforePageChange << true << true;
        QTest::newRow("modified: close asks") << TState::Modified << TEvent::CloseRequest << none
                                              << QStringList{} << TState::AskSaveBeforeClose << true << true;
        QTest::newRow("modified: edit again") << TState::Modified << TEvent::ValueChanged << none
                                              << QStringList{} << TState::Modified << true << true;
        QTest::newRow("writing: done") << TState::Writing << TEvent::TransferDone << none
                                       << QStringList{"AfterTransfer"} << TState::Unchanged << false << true;
        QTest::newRow("writing: close refused") << TState::Writing << TEvent::CloseRequest << none
                                                << QStringList{} << TState::Writing << false << false;
        QTest::newRow("ask before page change: Yes")
            << TState::AskSaveBeforePageChange << TEvent::Retrigger << QList<int>{QMessageBox::Yes}
            << QStringList{kAskSave, "f0:WriteChanges"} << TState::WritingBeforePageChange << false << false;
        QTest::newRow("ask before page change: No")
            << TState::AskSaveBeforePageChange << TEvent::Retrigger << QList<int>{QMessageBox::No}
            << QStringList{kAskSave, "f0:LeavePage"} << TState::ReadPending << true << true;
        QTest::newRow("ask before page change: Cancel")
            << TState::AskSaveBeforePageChange << TEvent::Retrigger << QList<int>{QMessageBox::Cancel}
            << QStringList{kAskSave} << TState::Modified << true << true;
        // "No" before closing leaves both frames and closes. The state is not reset and stays
        // AskSaveBeforeClose.
        QTest::newRow("ask before close: No")
            << TState::AskSaveBeforeClose << TEvent::Retrigger << QList<int>{QMessageBox::No}
            << QStringList{kAskSave, "f0:LeavePage", "f1:LeavePage", "closed"} << TState::AskSaveBeforeClose
            << true << true;
        QTest::newRow("ask before close: Cancel")
            << TState::AskSaveBeforeClose << TEvent::Retrigger << QList<int>{QMessageBox::Cancel}
            << QStringList{kAskSave} << TState::Modified << true << true;
        QTest::newRow("writing before page change: done")
            << TState::WritingBeforePageChange << TEvent::TransferDone << none << QStringList{"f0:LeavePage"}
            << TState::ReadPending << false << false;
        // Here the close comes after the write's callback, so the log is still empty right after
        // Done. `transitions` waits for the close itself.
        QTest::newRow("writing before close: done, then closes")
            << TState::WritingBeforeClose << TEvent::TransferDone << none << QStringList{}
            << TState::WritingBeforeClose << false << false;
    }
    // A fresh fixture per row. The answers are queued only after `Reach`, so Reach's own Yes
    // cannot take one of them.
    void transitions() {
        QFETCH(TState, from);
        QFETCH(TEvent, event);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, expectedLog);
        QFETCH(TState, to);
        QFETCH(bool, accept);
        QFETCH(bool, closeEnabled);
        TDialogFixture f;
        f.Reach(from);
        for (int answer : answers) f.answers.push_back(QMessageBox::StandardButton(answer));
        f.Fire(event);
        QCOMPARE(f.log, expectedLog);
        QCOMPARE(f.dialog.State(), to);
        QCOMPARE(f.Enabled("btnUebernehmen"), accept);
        QCOMPARE(f.Enabled("btnVerwerfen"), accept);
        QCOMPARE(f.Enabled("btnEnde"), closeEnabled);
        // The deferred close is awaited with `QTRY_VERIFY`. After it, the log holds only the
        // leaving of both frames and "closed".
        if (to == TState::WritingBeforeClose && event == TEvent::TransferDone) {
            QTRY_VERIFY(!f.dialog.isVisible());
            QCOMPARE(f.log, (QStringList{"f0:LeavePage", "f1:LeavePage", "closed"}));
        }
    }

    // With `readAgain` set, Done after a write leaves the dialog in ReadPending. The retrigger
    // then runs `AfterTransfer`, followed by a fresh read of frame 0.
    void readAgainAfterWrite() {
        TDialogFixture f;
        f.dialog.readAgain = true;
        f.Reach(TState::Writing);
        f.dialog.first->Done();
        QCOMPARE(f.dialog.State(), TState::ReadPending);
        f.FireRetrigger();
        QCOMPARE(f.log, (QStringList{"AfterTransfer", "BeforeReading", "f0:StartReading"}));
    }

    // A bar click on a modified frame keeps the old bar button checked and asks. After Yes and the
    // finished write, frame 0 is left and the second button is checked. Frame 1 is read only at
    // the next retrigger.
    void barClickWhileModifiedKeepsTheFrame() {
        TDialogFixture f;
        f.Reach(TState::Modified);
        f.dialog.findChild<QToolButton*>("btnSecond")->click();
        QVERIFY(f.dialog.findChild<QToolButton*>("btnFirst")->isChecked());
        QCOMPARE(f.dialog.State(), TState::AskSaveBeforePageChange);
        f.answers.push_back(QMessageBox::Yes);
        f.FireRetrigger();
        f.dialog.first->Done();
        QCOMPARE(f.dialog.ActiveFrameIndex(), 1);
        QVERIFY(f.dialog.findChild<QToolButton*>("btnSecond")->isChecked());
        f.FireRetrigger();
        QCOMPARE(f.log, (QStringList{kAskSave, "f0:WriteChanges", "f0:LeavePage", "BeforeReading",
                                     "f1:StartReading"}));
    }

    // Failures are shown after the callback that reported them; a failed write keeps its edits (also
    // the write before closing), a failed read leaves nothing to write.
    void failures_data() {
        // Each row: the start state, the error code (0 for a local refusal), the box answer, the
        // expected log, the end state, Accept's enabling and whether the dialog is still visible.
        QTest::addColumn<TState>("from");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("expectedLog");
        QTest::addColumn<TState>("to");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("visible");
        // Code 101 gets this fixed connection text instead of the numbered message.
        const QString timeOut = "box The connection to the TAMO-Command unit was interrupted.";
        const QString other = "box Error no. 3 (Invalid parameter) at command PH";
        const int ok = QMessageBox::Ok;
        // Retry after a 101 while reading goes back to ReadPending to read again.
        QTest::newRow("101 Retry") << TState::Reading << 101 << int(QMessageBox::Retry)
                                   << QStringList{timeOut} << TState::ReadPending << false << true;
        // Cancel after a 101 closes the dialog at once, without the save question, even while
        // writing.
        QTest::newRow("101 Cancel closes without asking")
            << TState::Writing << 101 << int(QMessageBox::Cancel)
            << QStringList{timeOut, "f0:LeavePage", "f1:LeavePage", "closed"} << TState::Writing << false
            << false;
        QTest::newRow("other while reading")
            << TState::Reading << 3 << ok << QStringList{other, "AfterFailure 1"} << TState::Unchanged
            << false << true;
        QTest::newRow("other while writing")
            << TState::Writing << 3 << ok << QStringList{other, "AfterFailure 0"} << TState::Modified << true
            << true;
        // A failed write before closing cancels the close: the dialog stays open and Modified.
        QTest::newRow("other while writing before close stays open")
            << TState::WritingBeforeClose << 3 << ok << QStringList{other, "AfterFailure 0"}
            << TState::Modified << true << true;
        QTest::newRow("local refusal while writing")
            << TState::Writing << 0 << ok << QStringList{"box refused", "AfterFailure 0"} << TState::Modified
            << true << true;
    }
    // The protocol error is set before the frame reports it. Code 0 instead sends the refusal
    // text, which then becomes the whole box text.
    void failures() {
        QFETCH(TState, from);
        QFETCH(int, code);
        QFETCH(int, answer);
        QFETCH(QStringList, expectedLog);
        QFETCH(TState, to);
        QFETCH(bool, accept);
        QFETCH(bool, visible);
        TDialogFixture f;
        f.Reach(from);
        f.protocol.Fail(code, "PH");
        f.answers.push_back(QMessageBox::StandardButton(answer));
        if (code == 0)
            f.Active()->Refused("refused");
        else
            f.Active()->Failed(code);
        // An empty log right after the callback proves that nothing was shown inside it.
        QVERIFY(f.log.isEmpty());
        f.ShowFailure();
        QCOMPARE(f.log, expectedLog);
        QCOMPARE(f.dialog.State(), to);
        QCOMPARE(f.Enabled("btnUebernehmen"), accept);
        QCOMPARE(f.dialog.isVisible(), visible);
        if (visible)
            QVERIFY(f.Enabled("btnEnde"));
    }

    // The exception's message follows "The values could not be written:" on a new line. The dialog
    // then runs `AfterFailure 0` and stays Modified.
    void writeThatRaisesStaysModified() {
        TDialogFixture f;
        f.Reach(TState::Modified);
        f.dialog.first->WriteRaises = true;
        f.answers.push_back(QMessageBox::Ok);
        f.Button("btnUebernehmen")->click();
        f.ShowFailure();
        QCOMPARE(f.log,
                 (QStringList{"f0:WriteChanges", "box The values could not be written:\nIllegal Parameter",
                              "AfterFailure 0"}));
        QCOMPARE(f.dialog.State(), TState::Modified);
        QVERIFY(f.Enabled("btnUebernehmen"));
        QVERIFY(f.Enabled("btnEnde"));
    }
};

QTEST_MAIN(TstFormPageDialog)
#include "tst_FormPageDialog.moc"
