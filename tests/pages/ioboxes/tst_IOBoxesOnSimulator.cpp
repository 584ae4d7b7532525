// The three I/O pages in the main window against the simulated unit: what is edited and accepted is
// what the unit then holds and what a new read shows; a box change waits for "Save changes?".
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include "DataModLanguage.h"
#include "FormTamoSetup.h"
#include "IOBoxFixture.h"
#include "MessageBoxAnswers.h"
#include "unitTamoServiceSimDevice.h"
#include "unitTranslationTable.h"

namespace {

using TState = TfrmTamoSetup::TState;

// Makes the simulator's Image member public here, so the tests can seed the unit's stored
// configuration before a read and inspect it after a write.
class TSimUnit : public TTamoServiceSimDevice {
public:
    using TTamoServiceSimDevice::Image;
};

struct TSimFixture {
    // The simulator gets the firmware version before the window is connected to it, and the window
    // gets the same number. Rows that depend on firmware, such as 4.05 against 4.26, therefore
    // reach both sides.
    explicit TSimFixture(double firmware) {
        sim.SetSoftwareVersion(firmware);
        window.RegisterPage(TfrmTamoSetup::PageInputBox, input);
        window.RegisterPage(TfrmTamoSetup::PageOutputBox, output);
        window.RegisterPage(TfrmTamoSetup::PageOutputEvents, events);
        window.SetProtocol(&sim);
        window.SetFirmwareVersion(firmware);
    }
    // The window drops its pointer to sim while both still exist; the destructor body runs before
    // any member is destroyed.
    ~TSimFixture() { window.SetProtocol(nullptr); }

    // The caller passes the page's Editable() value. Settled therefore needs no page type and can
    // also be used directly inside a test.
    bool Settled(const TSetupPage* page, bool editable) const {
        return window.State() == TState::Unchanged && window.ActivePage() == page && editable;
    }
    template <typename TPage>
    bool Show(int index, TPage* page) {
        if (!window.isVisible())
            window.show();
        else
            window.RequestPageChange(index);
        return QTest::qWaitFor([=, this] { return Settled(page, page->Editable()); });
    }
    template <typename TPage>
    bool Accept(TPage* page) {
        // Accepting writes the page to the unit. The wait ends when the window is back to
        // Unchanged on the same page, so the following asserts see the finished write.
        Control<QPushButton>(&window, "btnUebernehmen")->click();
        return QTest::qWaitFor([=, this] { return Settled(page, page->Editable()); });
    }
    template <typename TPage>
    bool ReadAgain(TPage* page) {
        // Checks only the page's own read cycle and editability, not the window state, since a
        // plain reread changes nothing.
        page->StartReading();
        return QTest::qWaitFor([=] { return page->Cycle() == TCycleKind::None && page->Editable(); });
    }

    // sim is declared before window, so the window is destroyed first and never outlives the
    // device it points to.
    TSimUnit sim;
    TfrmTamoSetup window;
    TfrmInputBox* input = new TfrmInputBox;
    TfrmOutputBox* output = new TfrmOutputBox;
    TfrmOutputEvents* events = new TfrmOutputEvents;
    // Entries are built by the lambda below as "box " plus the box text. The tests read an empty
    // log as no message box having been shown during a step.
    QStringList log;
    TMessageBoxAnswers boxes{log, [](const QMessageBox& box) { return "box " + box.text(); }};
};

}  // namespace

class TstIOBoxesOnSimulator : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The C locale keeps typed numbers such as "4711" and "1999999" free of group separators.
        // English makes compared texts independent of the machine.
        QLocale::setDefault(QLocale::c());
        // Parented to the test object, so it is deleted with it.
        m_language = new TdtmdlLanguage(this);
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English);
    }

    void inputBoxEditAcceptReadAgain() {
        TSimFixture f(4.26);
        // Trigger mask 15 on a separator input (type 9) includes bit 8. The page's allowed mask
        // for that type is 7, so the write stores 15 & 7 = 7.
        f.sim.Image().InputConfig[1][2] = {9, 3, 15, 1};
        QVERIFY(f.Show(TfrmTamoSetup::PageInputBox, f.input));
        const TInputConfig edited{7, 0x8001, 5, 1};
        // Replaces the edit dialog: the lambda copies edited into the record, and returning true
        // accepts it. edited is captured by reference and outlives every call.
        f.input->EditInputConfig = [&edited](int, int, TInputConfig& record, double) {
            record = edited;
            return true;
        };
        f.input->EditInput(1);
        TypeInto(Control<QLineEdit>(f.input, "pbnedtSerienNr"), "4711");
        QCOMPARE(f.window.State(), TState::Modified);
        QVERIFY(f.Accept(f.input));
        QVERIFY(f.log.isEmpty());
        // Index [1][0] holds the input box serial number; [1][1] holds the output box one.
        QCOMPARE(f.sim.Image().IOBoxSerialNo[1][0], 4711);
        QCOMPARE(f.sim.Image().InputConfig[1][1], edited);
        // Sump height is no trigger the page writes.
        QCOMPARE(f.sim.Image().InputConfig[1][2], (TInputConfig{9, 3, 7, 1}));

        QVERIFY(f.ReadAgain(f.input));
        QCOMPARE(f.input->Current(1), edited);
        // The reference kept after the read is the cleaned record, not the 15 seeded before.
        QCOMPARE(f.input->Reference(2), (TInputConfig{9, 3, 7, 1}));
        QCOMPARE(Control<QLineEdit>(f.input, "pbnedtSerienNr")->text(), "4711");
        QVERIFY(f.log.isEmpty());
    }

    void outputBoxEditAcceptReadAgain() {
        TSimFixture f(4.26);
        // Bits 1 and 2 together select index 1 of the time-out reaction list, which the reread
        // checks.
        f.sim.Image().OutputBoxOptions[1] = 1 | 2;
        f.sim.Image().OutputBoxTimeout[1] = 10;
        QVERIFY(f.Show(TfrmTamoSetup::PageInputBox, f.input));
        QVERIFY(f.Show(TfrmTamoSetup::PageOutputBox, f.output));
        TypeInto(Control<QLineEdit>(f.output, "pbnedtSerienNr"), "1999999");
        TypeInto(Control<QLineEdit>(f.output, "pbnedtTimeOut"), "45");
        // Index 1 of the work mode adds bit 4 and index 1 of the relay delay adds bit 8. Together
        // with the seeded 1|2 this gives 15, the same bits ComposeOptions produces.
        ChooseEntry(Control<QComboBox>(f.output, "cmbxWorkMode"), 1);
        ChooseEntry(Control<QComboBox>(f.output, "cmbxRelayDelay"), 1);
        QVERIFY(f.Accept(f.output));
        QVERIFY(f.log.isEmpty());
        QCOMPARE(f.sim.Image().IOBoxSerialNo[1][1], 1999999);
        QCOMPARE(f.sim.Image().OutputBoxTimeout[1], 45);
        QCOMPARE(f.sim.Image().OutputBoxOptions[1], 1 | 2 | 4 | 8);

        QVERIFY(f.ReadAgain(f.output));
        QCOMPARE(Control<QLineEdit>(f.output, "pbnedtTimeOut")->text(), "45");
        for (const char* list : {"cmbxReactionOnTimeOut", "cmbxWorkMode", "cmbxRelayDelay"})
            QCOMPARE(Control<QComboBox>(f.output, list)->currentIndex(), 1);
        QCOMPARE(f.output->Options(), 15);
    }

    // A density trigger the firmware does not offer is dropped; the cleaned event is what the unit
    // then holds.
    void outputEventsEditAcceptReadAgain() {
        TSimFixture f(4.05);
        // Triggers 1|2048 on an inventory event. At 4.05 the density bits are not offered (the
        // allowed mask below 4.07 is 1009), so 2048 is cleared and 1 is written.
        f.sim.Image().EventConfig[1] = {1, 1, 2, 1 | 2048, 4, 9};
        QVERIFY(f.Show(TfrmTamoSetup::PageInputBox, f.input));
        QVERIFY(f.Show(TfrmTamoSetup::PageOutputEvents, f.events));
        const TEventConfig edited{0, 5, 0x10, 1 | 8, 8, 0xF0};
        f.events->EditOutputEvent = [&edited](int, TEventConfig& record, double) {
            record = edited;
            return true;
        };
        f.events->EditEvent(64);
        QCOMPARE(f.window.State(), TState::Modified);
        QVERIFY(f.Accept(f.events));
        QVERIFY(f.log.isEmpty());
        // Event 1 was never edited, yet the write carries it in its cleaned form.
        QCOMPARE(f.sim.Image().EventConfig[1], (TEventConfig{1, 1, 2, 1, 4, 9}));
        QCOMPARE(f.sim.Image().EventConfig[64], edited);

        QVERIFY(f.ReadAgain(f.events));
        QCOMPARE(f.events->Current(64), edited);
        QCOMPARE(f.events->Reference(1).Triggers, 1);
    }

    // A box chosen while the page holds edits waits for "Save changes?": Cancel keeps the box and puts
    // the number back; No shows the box chosen.
    void boxChangeAsksFirst() {
        TSimFixture f(4.26);
        QVERIFY(f.Show(TfrmTamoSetup::PageInputBox, f.input));
        f.input->EditInputConfig = [](int, int, TInputConfig& record, double) {
            record = {5, 1, 1, 1};
            return true;
        };
        f.input->EditInput(3);
        QCOMPARE(f.window.State(), TState::Modified);
        auto* box = Control<QSpinBox>(f.input, "pbspnedtInputBoxNr");

        f.boxes.Push(QMessageBox::Cancel);
        // The spin box snaps back to 1 at once, before the question appears. The Cancel answer
        // therefore has to be queued before setValue.
        box->setValue(2);
        QCOMPARE(box->value(), 1);
        QVERIFY(QTest::qWaitFor([&f] { return !f.log.isEmpty(); }));
        QCOMPARE(f.log.size(), 1);
        // Lets anything queued after the answer run, so the checks below see the state the Cancel
        // left behind.
        QCoreApplication::processEvents();
        QCOMPARE(f.window.State(), TState::Modified);
        QCOMPARE(box->value(), 1);
        QCOMPARE(f.input->BoxNumber(), 1);

        f.boxes.Push(QMessageBox::No);
        // No discards the edits without writing, and the window then loads box 3.
        box->setValue(3);
        QVERIFY(QTest::qWaitFor([&f] { return f.log.size() == 2; }));
        QVERIFY(QTest::qWaitFor([&f] { return f.Settled(f.input, f.input->Editable()); }));
        QCOMPARE(f.input->BoxNumber(), 3);
        QCOMPARE(box->value(), 3);
        // Box 3 holds nothing of what was edited on box 1.
        QCOMPARE(f.input->Current(3), TInputConfig{});
        // Input 3 of box 1 in the unit is still empty, so the discarded edit was never written.
        QCOMPARE(f.sim.Image().InputConfig[1][3], TInputConfig{});
        QCOMPARE(f.log.filter("unexpected").size(), 0);
    }

private:
    TdtmdlLanguage* m_language = nullptr;
};

// QTEST_MAIN rather than the GUI-less form, because these tests show widgets.
QTEST_MAIN(TstIOBoxesOnSimulator)
#include "tst_IOBoxesOnSimulator.moc"
