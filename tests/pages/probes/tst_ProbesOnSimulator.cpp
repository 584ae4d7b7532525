// The probes page in the main window against the simulated unit: what is read, edited and accepted
// is what the unit then holds and what a new read shows; the mud layer is switched by its dialog.
#include <QtTest>

#include "DataModLanguage.h"
#include "FormMudLayerSupp.h"
#include "FormTamoSetup.h"
#include "FrameTanknummer.h"
#include "ProbeFixture.h"
#include "unitTamoServiceSimDevice.h"
#include "unitTranslationTable.h"

namespace {

using TState = TfrmTamoSetup::TState;

// Drives the probes page of the setup window against a simulated unit whose memory image the tests
// can read directly. TSimFixture puts the page, its tank selector frame and the simulator into the
// window. ShowAndRead, Accept and ReadAgain each start a cycle and then wait until the page is
// editable again. Values are checked in the simulator's image after Accept, and then again on the
// page after a new read, so each edit is shown to go there and back. Message boxes are answered by
// TMessageBoxAnswers, which is given log, and the tests treat an empty log as no box having been
// shown.
class TSimProbe : public TTamoServiceSimDevice {
public:
    using TTamoServiceSimDevice::Image;
};

struct TSimFixture {
    // The simulator and the window get the same firmware version, so the page offers the fields
    // that the simulated unit answers for.
    explicit TSimFixture(double firmware) {
        sim.SetSoftwareVersion(firmware);
        page = new TfrmMesswertgeber;
        window.RegisterPage(TfrmTamoSetup::PageMesswertgeber, page, new TfrmTanknummer);
        window.SetProtocol(&sim);
        window.SetFirmwareVersion(firmware);
    }
    // Runs in the destructor body, before any member is destroyed, so the window lets go of the
    // simulator while both still exist.
    ~TSimFixture() { window.SetProtocol(nullptr); }

    // The end condition for a read or an Accept: the window reports no pending edits and the page
    // takes input again.
    bool Settled() const { return window.State() == TState::Unchanged && page->Editable(); }
    bool ShowAndRead() {
        window.show();
        // qWaitFor returns false after its default five seconds, so a cycle that never ends fails
        // the caller's QVERIFY instead of hanging.
        return QTest::qWaitFor([this] { return Settled(); });
    }
    bool Accept() {
        Control<QPushButton>(&window, "btnUebernehmen")->click();
        return QTest::qWaitFor([this] { return Settled(); });
    }
    bool ReadAgain() {
        // Waits on the page's own cycle, not on the window state, because the window may already
        // be Unchanged when the read starts.
        page->StartReading();
        return QTest::qWaitFor([this] { return page->Cycle() == TCycleKind::None && page->Editable(); });
    }
    template <typename T = QWidget>
    T* Find(const char* name) const {
        return Control<T>(page, name);
    }
    QString TextOf(const char* name) const { return Find<QLineEdit>(name)->text(); }
    // Shows what the simulated unit stores, apart from anything the page displays.
    const TTamoDataImage& Unit() { return sim.Image(); }

    TSimProbe sim;
    TfrmTamoSetup window;
    TfrmMesswertgeber* page = nullptr;
    QStringList log;
    // Declared after log because members are built in declaration order, so log already exists
    // when boxes takes it.
    TMessageBoxAnswers boxes{log, [](const QMessageBox& box) { return "box " + box.text(); }};
};

}  // namespace

class TstProbesOnSimulator : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The C locale makes the number texts compared below, such as "-120", independent of the
        // machine's settings.
        QLocale::setDefault(QLocale::c());
        m_language = new TdtmdlLanguage(this);
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English);
    }

    void pageEditAcceptReadAgain() {
        TSimFixture f(4.26);
        QVERIFY(f.ShowAndRead());
        QCOMPARE(f.TextOf("pbedtStickType"), "TAMO-Stick Standard");
        ChooseEntry(f.Find<QComboBox>("cmbxDataSource"), 1);
        QCOMPARE(f.window.State(), TState::Modified);
        TypeInto(f.Find<QLineEdit>("pbnedtSerienNr"), "4711");
        TypeInto(f.Find<QLineEdit>("pbnedtEinbauOffset"), "1500");
        TypeInto(f.Find<QLineEdit>("pbnedtProdSchwOffset"), "-120");
        auto* products = f.Find<QComboBox>("cmbxProdQualitaet");
        PickFromList(products, products->findData(5));
        TypeInto(f.Find<QLineEdit>("edtProdBezeichnung"), "Jet Fuel");
        TypeInto(f.Find<QLineEdit>("pbnedtProdCode"), "77");
        QVERIFY(f.Accept());
        QVERIFY(f.log.isEmpty());

        const TTamoDataImage& unit = f.Unit();
        // Index 1 is the tank that the first read shows. Combo entry 1 carries data value 2, and
        // that value is what the unit stores.
        QCOMPARE(unit.DataSource[1], 2);
        QCOMPARE(unit.SensorSerialNo[1][0], 4711);
        QCOMPARE(unit.ProbeOffset[1], 1500);
        QCOMPARE(unit.FloatOffset[1], -120);
        QCOMPARE(unit.QualityCode[1], 5);
        QCOMPARE(unit.ProductName[1], "Jet Fuel");
        QCOMPARE(unit.ProductCode[1], 77);

        QVERIFY(f.ReadAgain());
        QCOMPARE(f.Find<QComboBox>("cmbxDataSource")->currentData().toInt(), 2);
        // With data source 2, the serial number field is labelled as the slave gauge's tank
        // number.
        QCOMPARE(f.Find<QLabel>("lblMwGeberSn")->text(), "Tanknumber of Slave-ATG :");
        QCOMPARE(f.TextOf("pbnedtSerienNr"), "4711");
        QCOMPARE(f.TextOf("pbnedtEinbauOffset"), "1500");
        QCOMPARE(f.TextOf("pbnedtProdSchwOffset"), "-120");
        QCOMPARE(products->currentText(), "Jet A / Jet A-1");
        QCOMPARE(f.TextOf("edtProdBezeichnung"), "Jet Fuel");
        QCOMPARE(f.TextOf("pbnedtProdCode"), "77");
        QVERIFY(f.log.isEmpty());
    }

    // A free product chosen through the wizard is what the unit holds afterwards, as quality 99.
    void freeProductThroughTheWizard() {
        TSimFixture f(4.26);
        QVERIFY(f.ShowAndRead());
        auto* products = f.Find<QComboBox>("cmbxProdQualitaet");
        // Arranged before the pick, so it can answer the wizard that choosing code 99 brings up.
        // The density is given in g/l and is stored divided by 1000, so 800.1 becomes 0.8001.
        FinishWizardWith("800.1", "0.0012");
        PickFromList(products, products->findData(99));
        QCOMPARE(f.window.State(), TState::Modified);
        QVERIFY(f.Accept());
        QVERIFY(f.log.isEmpty());
        QCOMPARE(f.Unit().QualityCode[1], 99);
        QVERIFY(qAbs(f.Unit().ProductDensity[1] - 0.8001) < 1e-10);
        QVERIFY(qAbs(f.Unit().ExpansionCoeff[1] - 0.0012) < 1e-10);

        // Overwrites the wizard's density so that 0.8001 after the read can only have come from
        // the unit.
        f.page->ProductWizard()->SetDensity(0.7);
        QVERIFY(f.ReadAgain());
        QCOMPARE(products->currentText(), "- freely configured -");
        QVERIFY(qAbs(f.page->ProductWizard()->GetDensity() - 0.8001) < 1e-10);
        QVERIFY(f.Find("spdbtnProduktKonfig")->isEnabled());
    }

    // The simulated probes have no mud layer: switching the suppression on is refused with the error
    // texts, and the box goes back to what the unit holds.
    void mudLayerOnRefused() {
        TSimFixture f(4.26);
        QVERIFY(f.ShowAndRead());
        QString headline;
        QString message;
        // Starts true, so a dialog that never reaches Refused makes the !okEnabled check fail.
        bool okEnabled = true;
        // Registered before the click that opens the dialog. Cancel is clicked in every case, so
        // the dialog closes even if the wait times out.
        WhenOpen<TfrmSetMudLayerSupp>([&](TfrmSetMudLayerSupp* dialog) {
            Control<QPushButton>(dialog, "btnOK")->click();
            if (QTest::qWaitFor(
                    [dialog] { return dialog->Phase() == TfrmSetMudLayerSupp::TPhase::Refused; })) {
                headline = Control<QLabel>(dialog, "lblHeadline")->text();
                message = Control<QLabel>(dialog, "lblMessage")->text();
                okEnabled = Control<QPushButton>(dialog, "btnOK")->isEnabled();
            }
            Control<QPushButton>(dialog, "btnAbbrechen")->click();
        });
        auto* box = f.Find<QCheckBox>("chkbxMudSuppress");
        QVERIFY(box->isEnabled());
        box->click();
        QCOMPARE(headline, "ERROR");
        QVERIFY(message.startsWith("Mud layer suppression cannot be activated."));
        QVERIFY(message.endsWith("- The probe is not ready"));
        QVERIFY(!okEnabled);
        QVERIFY(!box->isChecked());
        QCOMPARE(f.TextOf("pbnedtMudSuppress"), "0");
        QCOMPARE(f.window.State(), TState::Unchanged);
        QVERIFY(f.log.isEmpty());
        // The page takes the protocol object's events back with its next read.
        QVERIFY(f.ReadAgain());
    }

    // The selector moves the page to a dispenser sump terminal; its sump ID is written as such.
    void dispenserSumpThroughTheSelector() {
        TSimFixture f(4.26);
        QVERIFY(f.ShowAndRead());
        // Moves the page to tank 2 as a dispenser sump terminal. The wait below also checks the
        // tank number, because Settled alone could hold before the switch.
        QVERIFY(f.window.RequestTankChange(2, ProbeDispenserSump));
        QVERIFY(QTest::qWaitFor([&f] { return f.Settled() && f.page->TankNumber() == 2; }));
        QCOMPARE(f.Find<QLabel>("lblMwGeberPc")->text(), "Dispenser Sump ID :");
        TypeInto(f.Find<QLineEdit>("pbnedtSerienNr"), "5150");
        TypeInto(f.Find<QLineEdit>("pbnedtProdCode"), "123");
        // The field takes only two digits, so "123" is cut to "12". The value is stored as the
        // sump ID, while the product code stays 0.
        QCOMPARE(f.TextOf("pbnedtProdCode"), "12");
        QVERIFY(f.Accept());
        QVERIFY(f.log.isEmpty());
        QCOMPARE(f.Unit().DispSumpId[2], 12);
        QCOMPARE(f.Unit().SensorSerialNo[2][ProbeDispenserSump], 5150);
        QCOMPARE(f.Unit().ProductCode[2], 0);
    }

private:
    // Created with the test object as parent, so it is freed together with the test object.
    TdtmdlLanguage* m_language = nullptr;
};

// QTEST_MAIN creates a full application object, which the widgets need.
QTEST_MAIN(TstProbesOnSimulator)
#include "tst_ProbesOnSimulator.moc"
