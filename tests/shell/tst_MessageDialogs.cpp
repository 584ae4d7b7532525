/*
 * Tests the shared message-box routines and the waiting dialog, mostly without showing a real box.
 * SetMessageBoxHook installs a callback that receives the prepared QMessageBox, records its
 * buttons, caption, icon, text, flags or parent, and returns the button to report. cleanup clears
 * the hook after every test function. Tests that need the real modal window queue a check with
 * WhenModalIsUp before the blocking call, because the check can only run once that dialog's own
 * event loop turns. The active program language is global state, so tests that switch it set
 * English again.
 */
#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QtTest>

#include "DataModLanguage.h"
#include "FormWaitTime.h"
#include "unitMessageDialogs.h"
#include "unitTranslationTable.h"

namespace {

// Runs `check` on the modal window that is up once the event loop runs again.
void WhenModalIsUp(QObject* context, std::function<void(QWidget*)> check) {
    // The zero-delay single shot fires from the event loop that the blocking dialog call starts,
    // so the callback runs while that modal is up; because it is bound to context, it is dropped
    // if context is destroyed first.
    QTimer::singleShot(0, context, [check = std::move(check)] {
        // If no modal widget is active when the timer fires, the check is skipped silently, and
        // the test then fails on its own comparisons instead.
        if (QWidget* modal = QApplication::activeModalWidget())
            check(modal);
    });
}

}  // namespace

// The shared message routines and the waiting dialog.
class TstMessageDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The language object is parented to the test object so it lives through all test
        // functions; English is the baseline the expected captions and texts are written in.
        m_language = new TdtmdlLanguage(this);
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English);
    }
    // An empty hook after each test function lets later tests that rely on a real box get one,
    // instead of being answered by the previous test's callback.
    void cleanup() { SetMessageBoxHook({}); }

    // Each row pairs the buttons asked for with the buttons the box must show; supported sets pass
    // through unchanged.
    void buttonSetsOffered_data() {
        using B = QMessageBox;
        QTest::addColumn<QMessageBox::StandardButtons>("requested");
        QTest::addColumn<QMessageBox::StandardButtons>("shown");
        QTest::newRow("OK") << B::StandardButtons(B::Ok) << B::StandardButtons(B::Ok);
        QTest::newRow("Yes No") << (B::Yes | B::No) << (B::Yes | B::No);
        QTest::newRow("Yes No Cancel") << (B::Yes | B::No | B::Cancel) << (B::Yes | B::No | B::Cancel);
        QTest::newRow("OK Cancel") << (B::Ok | B::Cancel) << (B::Ok | B::Cancel);
        QTest::newRow("Retry Cancel") << (B::Retry | B::Cancel) << (B::Retry | B::Cancel);
        QTest::newRow("Abort Retry Ignore")
            << (B::Abort | B::Retry | B::Ignore) << (B::Abort | B::Retry | B::Ignore);
        // Yes with Ok is not one of the supported sets, so it falls back to a single Ok, as the
        // empty set in the next row does.
        QTest::newRow("other set") << (B::Yes | B::Ok) << B::StandardButtons(B::Ok);
        QTest::newRow("none") << B::StandardButtons() << B::StandardButtons(B::Ok);
    }
    void buttonSetsOffered() {
        QFETCH(QMessageBox::StandardButtons, requested);
        QFETCH(QMessageBox::StandardButtons, shown);
        QMessageBox::StandardButtons seen;
        QString caption;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // The hook writes into locals captured by reference and returns Ok, so ShowMessageDialog's
        // result comes from the hook and not from a click.
        SetMessageBoxHook([&](QMessageBox& box) {
            seen = box.standardButtons();
            caption = box.windowTitle();
            icon = box.icon();
            return std::optional(QMessageBox::Ok);
        });
        // The caption is the program name whatever icon is passed.
        QCOMPARE(ShowMessageDialog("Text", QMessageBox::Critical, requested), QMessageBox::Ok);
        QCOMPARE(seen, shown);
        QCOMPARE(caption, QString("TAMO-Setup"));
        QCOMPARE(icon, QMessageBox::Critical);
    }

    // ShowPlainMessage and ShowRawMessage both produce an icon-less Ok box with the program
    // caption; they differ in text handling and in the stays-on-top flag.
    void plainAndRawMessages() {
        struct TSeen {
            QString Text;
            QMessageBox::Icon Icon;
            QMessageBox::StandardButtons Buttons;
            QString Caption;
            bool OnTop;
        };
        QList<TSeen> seen;
        SetMessageBoxHook([&](QMessageBox& box) {
            seen.append({box.text(), box.icon(), box.standardButtons(), box.windowTitle(),
                         box.windowFlags().testFlag(Qt::WindowStaysOnTopHint)});
            return std::optional(QMessageBox::Ok);
        });
        ShowPlainMessage("Error no. 7:\r\nline two <b>not bold</b>");
        ShowRawMessage("Password not accepted:", TRawMessageFlag::SystemModal);
        QCOMPARE(seen.size(), 2);
        // The CR LF pair becomes a single LF, and the markup stays literal text.
        QCOMPARE(seen[0].Text, QString("Error no. 7:\nline two <b>not bold</b>"));
        QCOMPARE(seen[1].Text, QString("Password not accepted:"));
        for (const TSeen& box : seen) {
            QCOMPARE(box.Icon, QMessageBox::NoIcon);
            QCOMPARE(box.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            QCOMPARE(box.Caption, QString("TAMO-Setup"));
        }
        QVERIFY(!seen[0].OnTop);
        // Only the raw message given SystemModal gets the stays-on-top hint.
        QVERIFY(seen[1].OnTop);
    }

    // The real box: closing it counts as Cancel where Cancel is offered.
    void closingTheBoxIsCancel() {
        QString caption;
        // With no hook installed, the real box appears; close() on it acts like the title-bar
        // close button.
        WhenModalIsUp(this, [&](QWidget* modal) {
            caption = modal->windowTitle();
            modal->close();
        });
        QCOMPARE(ShowMessageDialog("Save changes?", QMessageBox::Warning,
                                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel),
                 QMessageBox::Cancel);
        QCOMPARE(caption, QString("TAMO-Setup"));

        // The second box is answered by clicking Retry, showing that a real click still returns
        // the clicked button and not Cancel.
        WhenModalIsUp(this, [](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                box->button(QMessageBox::Retry)->click();
        });
        QCOMPARE(ShowMessageDialog("Lost", QMessageBox::Warning, QMessageBox::Retry | QMessageBox::Cancel),
                 QMessageBox::Retry);
    }

    // The buttons speak the program's language, whatever the desktop's is.
    void buttonsInTheProgramsLanguage_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("captions");
        // Captions are expected in Yes, No, Cancel order with their accelerator markers, taken
        // from the program's own tables.
        QTest::newRow("deutsch") << int(TamoLanguage::German) << QStringList{"&Ja", "&Nein", "&Abbrechen"};
        QTest::newRow("russian") << int(TamoLanguage::Russian) << QStringList{"&Да", "&Нет", "О&тмена"};
        QTest::newRow("chinese") << int(TamoLanguage::Chinese) << QStringList{"是(&Y)", "否(&N)", "取消(&C)"};
        QTest::newRow("english") << int(TamoLanguage::English) << QStringList{"&Yes", "&No", "&Cancel"};
    }
    void buttonsInTheProgramsLanguage() {
        QFETCH(int, language);
        QFETCH(QStringList, captions);
        // The language is switched before the call, so the box builds its button texts from the
        // active table.
        TdtmdlLanguage::SetActiveLanguage(language);
        QStringList shown;
        SetMessageBoxHook([&](QMessageBox& box) -> std::optional<QMessageBox::StandardButton> {
            for (QMessageBox::StandardButton button :
                 {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
                shown << box.button(button)->text();
            return QMessageBox::Cancel;
        });
        ShowMessageDialog("Save changes?", QMessageBox::Warning,
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // English is set again before the comparison, so a failing QCOMPARE does not leave later
        // rows or tests in another language.
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English);
        QCOMPARE(shown, captions);
    }

    // A message while another program has the focus (no active window of this one) belongs to the
    // modal window up at that moment: a box without a parent is a window of its own, and closing
    // it while the start-up window is hidden would be taken for closing the program's last window.
    void boxWithoutFocusBelongsToTheModalWindow() {
        // connection stands for a modal dialog of the program; its exec() runs the event loop in
        // which the queued message is shown.
        QDialog connection;
        QWidget* parent = nullptr;
        SetMessageBoxHook([&](QMessageBox& box) -> std::optional<QMessageBox::StandardButton> {
            parent = box.parentWidget();
            return QMessageBox::Ok;
        });
        QTimer::singleShot(0, &connection, [&connection] {
            // Clearing the active window mimics another program holding the focus.
            QApplication::setActiveWindow(nullptr);
            QVERIFY(!QApplication::activeWindow());
            ShowPlainMessage("The unit refused a value.");
            // accept() ends connection's exec(), so the test carries on to the comparison.
            connection.accept();
        });
        connection.exec();
        // The box's parent must be the modal dialog that was up, not null.
        QCOMPARE(parent, &connection);
    }

    // Below one step the dialog ends at its first tick.
    void waitShorterThanOneStep() {
        QString caption, message;
        int maximum = -1;
        WhenModalIsUp(this, [&](QWidget* modal) {
            caption = modal->windowTitle();
            // The wait dialog's label and progress bar are found by object name, so renaming them
            // in the form breaks this test.
            message = modal->findChild<QLabel*>("lblMessage")->text();
            maximum = modal->findChild<QProgressBar*>("prgrsbrFortschritt")->maximum();
        });
        // A duration one millisecond short of a step interval gives zero steps, so the progress
        // bar's maximum is 0 and the dialog ends at its first tick; RunWaitDialog returns true on
        // that normal end.
        QVERIFY(RunWaitDialog(nullptr, "Please wait...", TfrmWaitTime::kStepIntervalMs - 1, "Reset"));
        QCOMPARE(caption, QString("Please wait..."));
        QCOMPARE(message, QString("Reset"));
        QCOMPARE(maximum, 0);
    }

    // Neither the close button nor Escape ends the wait early; it still ends by itself with OK.
    void waitCannotBeClosed() {
        // The owner is passed as parent to show that the dialog is still destroyed when the call
        // returns, not kept alive by its owner.
        QWidget owner;
        QPointer<QWidget> dialog;
        bool stillUp = false;
        int steps = 0;
        WhenModalIsUp(this, [&](QWidget* modal) {
            dialog = modal;
            // Steps() is read while the dialog is up: with 2 * interval + 50 ms it is 2, so the
            // leftover 50 ms does not add a third step.
            steps = static_cast<TfrmWaitTime*>(modal)->Steps();
            modal->close();
            QTest::keyClick(modal, Qt::Key_Escape);
            // Both close() and Escape have run at this point, so a visible dialog proves both were
            // refused.
            stillUp = modal->isVisible();
        });
        QVERIFY(RunWaitDialog(&owner, "Wait", 2 * TfrmWaitTime::kStepIntervalMs + 50, "Reset"));
        QVERIFY(stillUp);
        QCOMPARE(steps, 2);
        QVERIFY(dialog.isNull());  // destroyed, not left to its owner
    }

    void resetWaitTexts() {
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::German);
        // One instance is used in both languages: ResetText follows the language active when it is
        // called, not the one active at construction.
        const TfrmWaitTime dialog;
        QCOMPARE(dialog.PleaseWaitText(), QString("Bitte warten..."));
        QCOMPARE(dialog.ResetText(), QString("Die Messauswertung führt einen Reset durch."));
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English);
        QCOMPARE(dialog.ResetText(), QString("The control unit is performing a reset."));
        // The reset wait spans exactly 150 step intervals.
        QCOMPARE(TfrmWaitTime::kResetWaitMs / TfrmWaitTime::kStepIntervalMs, 150);
    }

private:
    TdtmdlLanguage* m_language = nullptr;
};

QTEST_MAIN(TstMessageDialogs)
#include "tst_MessageDialogs.moc"
