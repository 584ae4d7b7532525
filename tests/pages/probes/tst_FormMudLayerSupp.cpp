// The mud-layer suppression dialog against the scripted unit: what it sends, what it shows when the
// unit refuses, and what it hands back.
#include <QtTest>

#include "DataModLanguage.h"
#include "FormMudLayerSupp.h"
#include "ProbeFixture.h"
#include "unitTranslationTable.h"

namespace {

using TPhase = TfrmSetMudLayerSupp::TPhase;

// The exact English refusal text; the refused test compares it character for character with
// lblMessage, so a change to the English translation has to be copied here.
const QString kRefusal =
    "Mud layer suppression cannot be activated.\n\nPossible reasons:\n- The water float is at the low end of "
    "the "
    "probe\n- The water float is in a too high position\n- The probe is not ready";

// A snapshot of what the dialog shows at one moment: its caption, both labels, and whether OK and
// Cancel (btnAbbrechen) are enabled. It is taken inside the WhenOpen callback, while the dialog is
// still open.
struct TSeen {
    QString Caption;
    QString Headline;
    QString Message;
    bool Ok = false;
    bool Cancel = false;
};

// Look finds each control by its object name through Control<>, so renaming a widget in the form
// breaks every test that calls Look.
TSeen Look(TfrmSetMudLayerSupp* dialog) {
    return {dialog->windowTitle(), Control<QLabel>(dialog, "lblHeadline")->text(),
            Control<QLabel>(dialog, "lblMessage")->text(), Control<QPushButton>(dialog, "btnOK")->isEnabled(),
            Control<QPushButton>(dialog, "btnAbbrechen")->isEnabled()};
}

}  // namespace

class TstFormMudLayerSupp : public QObject {
    Q_OBJECT
private slots:
    // The C locale makes number formatting the same on every machine. The language module is
    // parented to the test object, so it lives through all test functions.
    void initTestCase() {
        QLocale::setDefault(QLocale::c());
        m_language = new TdtmdlLanguage(this);
    }
    // init runs before each test function, so a test that switches to German or another language
    // leaves English for the next one.
    void init() { TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English); }

    // OK switches on from 0 and off from a stored depth; the unit's read-back comes back out.
    void switching_data() {
        // stored is the mud layer value the page holds before the dialog, readBack is what the
        // unit answers to RT 1I after the switch, and handedBack is the value that must come out
        // through the reference.
        QTest::addColumn<int>("stored");
        QTest::addColumn<QByteArray>("readBack");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<int>("handedBack");
        QTest::newRow("on") << 0 << QByteArray("RT 1I=  35") << "Enable mud layer suppression"
                            << QByteArray("PT 1I=1") << 35;
        // A stored value below 0 is treated like 0: the dialog offers to enable and sends PT 1I=1.
        // Its read-back "RT 1I=  12" comes out as 12.
        QTest::newRow("on from below 0") << -1 << QByteArray("RT 1I=  12") << "Enable mud layer suppression"
                                         << QByteArray("PT 1I=1") << 12;
        // Any stored depth above 0, 35 here, makes the dialog offer to disable and send PT 1I=0.
        // The read-back of 0 is what comes out.
        QTest::newRow("off") << 35 << QByteArray("RT 1I=   0") << "Disable mud layer suppression"
                             << QByteArray("PT 1I=0") << 0;
    }
    // Opens the dialog through RunMudLayerDialog, records what it shows, presses OK, and then
    // checks the lines that were sent and the value handed back.
    void switching() {
        QFETCH(int, stored);
        QFETCH(QByteArray, readBack);
        QFETCH(QString, headline);
        QFETCH(QByteArray, sent);
        QFETCH(int, handedBack);
        // A scripted link to a unit with firmware 4.26. The version read has to succeed before the
        // dialog is run.
        TUnitLink link(4.26);
        QVERIFY(ReadUnitVersion(link));
        // The read-back answer is set before the dialog opens, so the RT 1I that follows the
        // switch returns readBack.
        link.unit.SetAnswer("RT 1I", readBack);
        TSeen seen;
        // WhenOpen registers the callback before the modal dialog is opened. The callback runs
        // while the dialog is shown, which is the only time its controls can be read.
        WhenOpen<TfrmSetMudLayerSupp>([&seen](TfrmSetMudLayerSupp* dialog) {
            seen = Look(dialog);
            Control<QPushButton>(dialog, "btnOK")->click();
        });
        int mudLayer = stored;
        // Terminal 1. mudLayer goes in as the stored value and comes back, through the reference,
        // as the value the unit reported. The function returns true when the switch went through.
        QVERIFY(RunMudLayerDialog(nullptr, &link.engine, 1, mudLayer));
        QCOMPARE(seen.Caption, "Mud layer suppression");
        QCOMPARE(seen.Headline, headline);
        QVERIFY(seen.Ok);
        QVERIFY(seen.Cancel);
        // The unit must have seen exactly the switch line and then one read-back request, in that
        // order.
        QCOMPARE(link.unit.Lines, (Lines{sent, "RT 1I"}));
        QCOMPARE(mudLayer, handedBack);
        // Both engine callbacks must be empty once the dialog has returned, so a late answer
        // cannot reach the dialog after it is gone.
        QVERIFY(!link.engine.OnRequestDone);
        QVERIFY(!link.engine.OnRequestFailed);
    }

    // A refusal shows the error texts, leaves only Cancel, and hands back what the image holds.
    void refused_data() {
        // The language is carried as an int because SetActiveLanguage is called with it directly.
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("message");
        QTest::newRow("English") << int(TamoLanguage::English) << "ERROR" << kRefusal;
        QTest::newRow("German")
            << int(TamoLanguage::German) << "FEHLER"
            << "Die Schlammausblendung kann nicht aktiviert werden.\n\nMögliche Ursachen:\n- Der "
               "Wasserschwimmer befindet sich am unteren Ende des Messwertgebers\n- Der "
               "Wasserschwimmer befindet sich in zu hoher Position\n- Der Messwertgeber ist "
               "nicht bereit";
    }
    // The unit answers the switch with error 3. The dialog then has to show the translated
    // refusal, leave only Cancel enabled, and return false.
    void refused() {
        QFETCH(int, language);
        QFETCH(QString, headline);
        QFETCH(QString, message);
        TdtmdlLanguage::SetActiveLanguage(language);
        TUnitLink link(4.26);
        QVERIFY(ReadUnitVersion(link));
        // Every PT 1I is answered with error code 3. The final check shows that the engine sends
        // the request once per try before it gives up.
        link.unit.ErrorFor("PT 1I", 3);
        TSeen refusal;
        // phase starts at Asking, so the check further down fails unless the callback actually saw
        // Refused.
        TPhase phase = TPhase::Asking;
        WhenOpen<TfrmSetMudLayerSupp>([&](TfrmSetMudLayerSupp* dialog) {
            Control<QPushButton>(dialog, "btnOK")->click();
            // The click starts a request that does not complete at once. qWaitFor runs the event
            // loop until the engine's failure has moved the dialog to Refused.
            QVERIFY(QTest::qWaitFor([dialog] { return dialog->Phase() == TPhase::Refused; }));
            refusal = Look(dialog);
            // The window cannot be closed by Escape while waiting, but can now.
            phase = dialog->Phase();
            Control<QPushButton>(dialog, "btnAbbrechen")->click();
        });
        // mudLayer starts at 0, so the dialog offers to enable. After the refusal the value must
        // still be 0, because nothing new was read back.
        int mudLayer = 0;
        QVERIFY(!RunMudLayerDialog(nullptr, &link.engine, 1, mudLayer));
        QCOMPARE(phase, TPhase::Refused);
        QCOMPARE(refusal.Headline, headline);
        QCOMPARE(refusal.Message, message);
        QVERIFY(!refusal.Ok);
        QVERIFY(refusal.Cancel);
        QCOMPARE(mudLayer, 0);
        // The engine tries a refused request as often as it tries every request.
        QCOMPARE(link.unit.Lines, Lines(link.engine.Tries, "PT 1I=1"));
    }

    // While the switch is on its way, neither Escape nor Cancel closes the dialog; a unit that stays
    // silent ends in the refusal once the engine gives up.
    void waitsForTheUnit() {
        // The unit stops answering after the version read, so the switch request never gets a
        // reply.
        TUnitLink link(4.26);
        QVERIFY(ReadUnitVersion(link));
        link.unit.SilentFromNow();
        bool stayedOpen = false;
        TPhase phase = TPhase::Asking;
        WhenOpen<TfrmSetMudLayerSupp>([&](TfrmSetMudLayerSupp* dialog) {
            Control<QPushButton>(dialog, "btnOK")->click();
            // While the phase is Switching, Escape must not close the dialog and Cancel must be
            // disabled. stayedOpen records all three conditions at once.
            QTest::keyClick(dialog, Qt::Key_Escape);
            stayedOpen = dialog->isVisible() && dialog->Phase() == TPhase::Switching &&
                         !Control<QPushButton>(dialog, "btnAbbrechen")->isEnabled();
            while (link.timer->Fire()) QCoreApplication::processEvents();
            phase = dialog->Phase();
            // Once the dialog is in Refused, reject() closes it, and RunMudLayerDialog returns
            // false.
            dialog->reject();
        });
        // A stored depth of 35 makes the dialog offer to disable, so the first line sent has to be
        // PT 1I=0.
        int mudLayer = 35;
        QVERIFY(!RunMudLayerDialog(nullptr, &link.engine, 1, mudLayer));
        QVERIFY(stayedOpen);
        QCOMPARE(phase, TPhase::Refused);
        // More than the single switch line reached the silent unit before the engine gave up.
        QVERIFY(link.unit.Lines.size() >= 2);
        QCOMPARE(link.unit.Lines.first(), "PT 1I=0");
    }

    // Cancel at once sends nothing.
    void cancelSendsNothing() {
        // Cancel is pressed before OK, so the empty Lines shows that nothing is sent while the
        // dialog is only asking.
        TUnitLink link(4.26);
        QVERIFY(ReadUnitVersion(link));
        WhenOpen<TfrmSetMudLayerSupp>(
            [](TfrmSetMudLayerSupp* dialog) { Control<QPushButton>(dialog, "btnAbbrechen")->click(); });
        int mudLayer = 0;
        QVERIFY(!RunMudLayerDialog(nullptr, &link.engine, 1, mudLayer));
        QCOMPARE(link.unit.Lines, Lines{});
    }

    // Asking to switch on or off, and the refusal, in every language.
    void textsFitInEveryLanguage() {
        // Every PT 1I is refused, so each pass also reaches the refusal texts. No version read is
        // done here, and the dialog is built directly rather than through RunMudLayerDialog.
        TUnitLink link(4.26);
        link.unit.ErrorFor("PT 1I", 3);
        QStringList cut;
        // Languages are numbered from 1 to TamoLanguage::Count. A stored value of 0 shows the
        // enable texts and 35 shows the disable texts.
        for (int language = 1; language <= TamoLanguage::Count; ++language) {
            TdtmdlLanguage::SetActiveLanguage(language);
            for (int stored : {0, 35}) {
                TfrmSetMudLayerSupp dialog(&link.engine, 1, stored);
                dialog.show();
                QCoreApplication::processEvents();
                // CutControls returns a line for each control whose text does not fit, tagged with
                // the language name and the stored value so that a failure can be located.
                cut << CutControls(&dialog, QString("%1 %2").arg(TamoLanguage::Name(language)).arg(stored));
                Control<QPushButton>(&dialog, "btnOK")->click();
                // The refusal texts differ from the question texts, so they are measured again
                // once the refused phase has been reached.
                QVERIFY(QTest::qWaitFor([&dialog] { return dialog.Phase() == TPhase::Refused; }));
                QCoreApplication::processEvents();
                cut << CutControls(&dialog,
                                   QString("%1 %2 refused").arg(TamoLanguage::Name(language)).arg(stored));
            }
        }
        // All cut controls from all languages are collected first, so a single failure lists every
        // one of them.
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    }

private:
    // Owned by the test object through its parent, so it stays alive for all test functions.
    TdtmdlLanguage* m_language = nullptr;
};

// QTEST_MAIN creates the application object that the dialog's widgets need before any test runs.
QTEST_MAIN(TstFormMudLayerSupp)
#include "tst_FormMudLayerSupp.moc"
