// The control unit page and its advanced settings in the main window, against the simulated unit:
// what is read, edited and accepted is what the unit then holds and what a new read shows.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "ControlUnitFixture.h"
#include "DataModLanguage.h"
#include "FormMessauswErweitert.h"
#include "FormPassword.h"
#include "FormSucheMesswertgeber.h"
#include "FormTamoSetup.h"
#include "FrameMessauswErweitert.h"
#include "FrameMessauswertung.h"
#include "FramePasswdChange.h"
#include "WidgetTesting.h"
#include "unitTamoServiceSimDevice.h"
#include "unitTranslationTable.h"

namespace {

using TState = TfrmTamoSetup::TState;
using TDialogState = TfrmPageDialog::TState;

// Brings the simulated device's Image into public scope, so the tests can check what the unit
// stores after an Accept without asking for it over the protocol.
class TSimProbe : public TTamoServiceSimDevice {
public:
    using TTamoServiceSimDevice::Image;
};

// The main window with only the control unit page registered, talking directly to the simulated
// device set up for the given firmware version.
struct TSimFixture {
    explicit TSimFixture(double firmware) {
        sim.SetSoftwareVersion(firmware);
        page = new TfrmMessauswertung;
        // Replaces the serial settings dialog with a function that always accepts "19200, 8, E,
        // 1". Clicking the host port edit button in pageEditAcceptReadAgain therefore stores those
        // parameters, and the test expects TPortParams{19200, 8, 'E', 1, 'C'} in the unit.
        page->EditPortSettings = [](const QString&, QString& settings) {
            settings = "19200, 8, E, 1";
            return true;
        };
        window.RegisterPage(TfrmTamoSetup::PageMessauswertung, page);
        window.SetProtocol(&sim);
        window.SetFirmwareVersion(firmware);
        window.SetInternalUse(true);
    }
    // The protocol is detached in the destructor body, which runs before any member is destroyed,
    // so the window no longer refers to the simulated device while the members are torn down.
    ~TSimFixture() { window.SetProtocol(nullptr); }

    // Succeeds only once the window reports Unchanged and the page reports valid values. qWaitFor
    // gives up after its default five seconds and then returns false.
    bool ShowAndRead() {
        window.show();
        return QTest::qWaitFor([this] { return window.State() == TState::Unchanged && page->ValuesValid(); });
    }
    // A read of the page on its own, as after one of its dialogs.
    bool ReadAgain() {
        page->StartReading();
        // Waits only for the page's cycle to end. Whether the values are valid is checked
        // separately by the caller.
        return QTest::qWaitFor([this] { return page->Cycle() == TfrmMessauswertung::TCycle::None; });
    }
    template <typename T = QWidget>
    T* Find(const char* name) const {
        // Searches only the page's children, so buttons of the main window such as btnUebernehmen
        // are looked up on the window itself.
        return page->findChild<T*>(QLatin1String(name));
    }
    QString TextOf(const char* name) const { return Find<QLineEdit>(name)->text(); }
    bool Checked(const char* name) const { return Find<QCheckBox>(name)->isChecked(); }

    // Declared before window, so it is destroyed after it.
    TSimProbe sim;
    TfrmTamoSetup window;
    TfrmMessauswertung* page = nullptr;
    QStringList log;
    // Each message box is appended to log as "box <text>". Every test ends by expecting log to be
    // empty, which means no box appeared.
    TMessageBoxAnswers boxes{log, [](const QMessageBox& box) { return "box " + box.text(); }};
};

}  // namespace

class TstControlUnitOnSimulator : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Number formatting follows the C locale, so field texts such as "1200, 8, N, 1" compare
        // the same on every machine.
        QLocale::setDefault(QLocale::c());
        // Created once for all tests and owned by the test object.
        m_language = new TdtmdlLanguage(this);
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English);
    }

    void pageEditAcceptReadAgain() {
        TSimFixture f(4.24);
        QVERIFY(f.ShowAndRead());
        QCOMPARE(f.TextOf("pbedtHardwareVersion"), "TM-Sim");
        QCOMPARE(f.TextOf("pbedtSerialNo"), "123");
        QCOMPARE(f.TextOf("pbedtHostPortParam"), "1200, 8, N, 1");
        QVERIFY(!f.Checked("chkbxSpecialHostParam"));
        QVERIFY(f.Find("imgLockGreyOpen")->isVisible());

        // A single typed digit is enough to move the window from Unchanged to Modified.
        TypeInto(f.Find<QLineEdit>("pbnedtHostcode"), "42");
        QCOMPARE(f.window.State(), TState::Modified);
        // With the special host parameters checked, the edit button takes "19200, 8, E, 1" from
        // EditPortSettings.
        f.Find<QCheckBox>("chkbxSpecialHostParam")->click();
        f.Find<QToolButton>("spdbtnHostPortEdit")->click();
        f.Find<QCheckBox>("chkbxErweiterungsPort")->click();
        f.Find<QCheckBox>("chkbxRFMode")->click();
        TypeInto(f.Find<QLineEdit>("pbnedtRFTimeout"), "5");
        TypeInto(f.Find<QLineEdit>("pbedtSerialNo"), "4711");
        // Accept belongs to the main window, so it is found there rather than through Find.
        f.window.findChild<QPushButton*>("btnUebernehmen")->click();
        // The write has ended once the window is Unchanged again. The checks on Image below depend
        // on this wait.
        QTRY_COMPARE(f.window.State(), TState::Unchanged);
        QVERIFY(f.log.isEmpty());

        const TTamoDataImage& unit = f.sim.Image();
        QCOMPARE(unit.HostCode, 42);
        QCOMPARE(unit.HostPortParams, (TPortParams{19200, 8, 'E', 1, 'C'}));
        QCOMPARE(unit.ExtPortFlag, 1);
        QCOMPARE(unit.RFModeFlag, 1);
        QCOMPARE(unit.RFTimeout, 5);
        QCOMPARE(unit.SerialNo, "4711");

        // A second read from the simulated unit has to show each edited value again, proving the
        // unit really stored it.
        QVERIFY(f.ReadAgain());
        QVERIFY(f.page->ValuesValid());
        QCOMPARE(f.TextOf("pbnedtHostcode"), "42");
        QVERIFY(f.Checked("chkbxSpecialHostParam"));
        QCOMPARE(f.TextOf("pbedtHostPortParam"), "19200, 8, E, 1");
        QVERIFY(f.Checked("chkbxErweiterungsPort"));
        QVERIFY(f.Checked("chkbxRFMode"));
        QCOMPARE(f.TextOf("pbnedtRFTimeout"), "5");
        QCOMPARE(f.TextOf("pbedtSerialNo"), "4711");
        // The simulated unit has no probe search while in wireless mode.
        QVERIFY(!f.page->ScanStateReadable());
        QVERIFY(f.log.isEmpty());
    }

    // The advanced settings through the page's own button: what is accepted there is read back the
    // next time, and the page reads itself again after each showing.
    void advancedSettingsThroughThePage() {
        TSimFixture f(4.24);
        QVERIFY(f.ShowAndRead());
        // The defaults are chosen so that a handler that never ran fails the test. Read and
        // Written start false, and AddressEnabled starts true although the test expects false.
        struct TSeen {
            bool Read = false;
            bool AddressEnabled = true;
            QString SlaveProto;
            QString ProbeProto;
            bool Written = false;
        };
        const auto showing = [&f](TSeen& seen, bool edit) {
            // The zero-delay timer fires only once an event loop runs. The checks directly after
            // the click at the end rely on the click returning only after this handler has run and
            // closed the dialog.
            QTimer::singleShot(0, f.page, [&f, &seen, edit] {
                auto* dialog = f.page->findChild<TfrmMessauswErweitert*>();
                // If no dialog is open, the handler returns and leaves the failing defaults in
                // place.
                if (!dialog)
                    return;
                seen.Read = QTest::qWaitFor(
                    [dialog] { return dialog->isVisible() && dialog->State() == TDialogState::Unchanged; });
                TfrmMawErweitertFrame* frame = dialog->AdvancedFrame();
                seen.AddressEnabled = frame->findChild<QWidget*>("pbnedtKomAdresse")->isEnabled();
                auto* slave = frame->findChild<QComboBox*>("cmbxSlaveProto");
                auto* probe = frame->findChild<QComboBox*>("cmbxProbeProto");
                seen.SlaveProto = slave->currentText();
                seen.ProbeProto = probe->currentText();
                if (edit) {
                    // The slave protocol is picked by its data value 3, the probe protocol by list
                    // index 2. After Accept the simulator holds 3 for both ServicePortProto and
                    // ProbeProtocolType.
                    ChooseEntry(slave, slave->findData(3));
                    ChooseEntry(probe, 2);
                    dialog->findChild<QPushButton*>("btnUebernehmen")->click();
                    seen.Written =
                        QTest::qWaitFor([dialog] { return dialog->State() == TDialogState::Unchanged; });
                }
                // Closing the dialog ends the showing, which lets the click on btnErweitert
                // return.
                dialog->close();
            });
            f.Find<QPushButton>("btnErweitert")->click();
        };

        TSeen first;
        showing(first, true);
        QVERIFY(first.Read);
        QVERIFY(first.Written);
        // The simulated unit has no communication address of its own.
        QVERIFY(!first.AddressEnabled);
        QCOMPARE(first.SlaveProto, "deactivated");
        QCOMPARE(first.ProbeProto, "Standard TAMO TLG");
        QCOMPARE(f.sim.Image().ServicePortProto, 3);
        QCOMPARE(f.sim.Image().ProbeProtocolType, 3);
        // After the dialog closes, the page reads itself again. The next showing starts only once
        // that read has ended with valid values.
        QTRY_VERIFY(f.page->Cycle() == TfrmMessauswertung::TCycle::None && f.page->ValuesValid());
        QVERIFY(f.Find("btnErweitert")->isEnabled());

        TSeen second;
        showing(second, false);
        QVERIFY(second.Read);
        // The second showing edits nothing and must read back the values written in the first,
        // "Protocol [soh]i201tt" and "Multi Probe 1200 bps".
        QCOMPARE(second.SlaveProto, "Protocol [soh]i201tt");
        QCOMPARE(second.ProbeProto, "Multi Probe 1200 bps");
        QTRY_VERIFY(f.page->Cycle() == TfrmMessauswertung::TCycle::None && f.page->ValuesValid());
        QVERIFY(f.log.isEmpty());
        QCOMPARE(f.window.State(), TState::Unchanged);
    }

    // The Password and probe search buttons open the program's dialogs on the page's protocol
    // object; the page hands it on and takes its events back afterwards (after the passwords it reads
    // itself again and shows the new padlock).
    void passwordAndProbeSearchThroughThePage() {
        TSimFixture f(4.26);
        TfrmPassword passwords;
        TfrmSucheMesswertgeber search;
        // The page's hooks are replaced by functions that run the program's real dialogs modally
        // on the protocol object the page passes in.
        f.page->OpenPassword = [&passwords](TTamoServiceProtokoll* protocol, double firmware) {
            passwords.RunModal(protocol, firmware);
        };
        f.page->OpenProbeSearch = [&search](TTamoServiceProtokoll* protocol, double firmware) {
            search.RunModal(protocol, firmware);
        };
        QVERIFY(f.ShowAndRead());
        QVERIFY(f.Find("imgLockGreyOpen")->isVisible());

        QString statusSeen;
        WhenOpen<TfrmPassword>([&](TfrmPassword* dialog) {
            // The handler waits for Unchanged twice: once after the dialog's first read, and again
            // after switching to the change frame.
            QVERIFY(QTest::qWaitFor([dialog] { return dialog->State() == TDialogState::Unchanged; }));
            dialog->findChild<QToolButton*>("lmdshpbtnPasswdChg")->click();
            QVERIFY(QTest::qWaitFor([dialog] { return dialog->State() == TDialogState::Unchanged; }));
            TypeInto(dialog->ChangeFrame()->findChild<QLineEdit*>("pbedtNewPasswd"), "2468");
            TypeInto(dialog->ChangeFrame()->findChild<QLineEdit*>("pbedtNewPasswdRetyped"), "2468");
            dialog->findChild<QPushButton*>("btnUebernehmen")->click();
            // The protection status label gets its text only after the write. An empty label
            // counts as not done yet.
            QVERIFY(QTest::qWaitFor([dialog] {
                return dialog->State() == TDialogState::Unchanged &&
                       !dialog->findChild<QLabel*>("lblProtectionStatusValue")->text().isEmpty();
            }));
            statusSeen = dialog->findChild<QLabel*>("lblProtectionStatusValue")->text();
            dialog->close();
        });
        f.Find<QPushButton>("btnPassword")->click();
        QCOMPARE(statusSeen, "Activated");
        QCOMPARE(f.sim.StoredPassword, 2468);
        QTRY_VERIFY(f.page->Cycle() == TfrmMessauswertung::TCycle::None &&
                    f.Find("imgLockGoldOpen")->isVisible());
        // Once the dialog has closed, it holds no protocol any more, because the page has taken it
        // back.
        QVERIFY(passwords.Protocol() == nullptr);

        // A 1 ms scan interval lets the search finish well within the 30000 ms wait below.
        f.sim.ScanTimer().setInterval(1);
        QString captionSeen;
        WhenOpen<TfrmSucheMesswertgeber>([&](TfrmSucheMesswertgeber* dialog) {
            auto* start = dialog->findChild<QPushButton*>("btnStart");
            QVERIFY(QTest::qWaitFor([start] { return start->isEnabled(); }));
            start->click();
            QVERIFY(QTest::qWaitFor(
                [dialog, start] { return start->isEnabled() && dialog->Run() == TSearchRun::None; }, 30000));
            // The first tab's caption carries the name of the probe the search found.
            captionSeen = dialog->findChild<QTabWidget*>("pgctrlProbeTypes")->tabText(0);
            dialog->close();
        });
        QVERIFY(f.Find("btnSucheMesswertgeber")->isEnabled());
        f.Find<QPushButton>("btnSucheMesswertgeber")->click();
        QCOMPARE(captionSeen, "TAMO-Stick [16]");
        QVERIFY(f.log.isEmpty());
        QCOMPARE(f.window.State(), TState::Unchanged);
    }

private:
    TdtmdlLanguage* m_language = nullptr;
};

QTEST_MAIN(TstControlUnitOnSimulator)
#include "tst_ControlUnitOnSimulator.moc"
