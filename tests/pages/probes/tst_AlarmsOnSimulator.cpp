// The alarm and density dialogs against the simulated unit: what is edited and accepted is what the
// unit then holds, and what the dialog shows when it is opened again.
#include <QComboBox>
#include <QtTest>

#include "AlarmFixture.h"
#include "DataModLanguage.h"
#include "FormAlarmKonfig.h"
#include "FormDichteAlarmKonfig.h"
#include "unitTamoServiceSimDevice.h"

namespace {

using TState = TfrmPageDialog::TState;

// The using-declaration makes Image public, so tests can read what the simulated unit stores.
class TSimUnit : public TTamoServiceSimDevice {
public:
    using TTamoServiceSimDevice::Image;
};

// sim is declared before dialog, so it is built first and destroyed after the dialog.
template <typename TDialog>
struct TSimDialog {
    // The unit and the dialog get the same firmware. Tank 2 is why the checks below index the
    // image with [2].
    explicit TSimDialog(double firmware) {
        sim.SetSoftwareVersion(firmware);
        dialog.SetProtocol(&sim);
        dialog.SetFirmwareVersion(firmware);
        dialog.SetTankNum(2);
        dialog.SetProbeType(ProbeTamoStick);
    }
    ~TSimDialog() { dialog.SetProtocol(nullptr); }

    // The dialog is ready only once the read on opening has ended, with state Unchanged and no
    // failure message pending.
    bool Show() {
        dialog.show();
        dialog.activateWindow();
        return QTest::qWaitForWindowActive(&dialog) && QTest::qWaitFor([this] {
                   return dialog.State() == TState::Unchanged && !dialog.FailurePending();
               });
    }
    // The same condition marks the end of the write started by Accept.
    bool Accept() {
        Control<QPushButton>(&dialog, "btnUebernehmen")->click();
        return QTest::qWaitFor(
            [this] { return dialog.State() == TState::Unchanged && !dialog.FailurePending(); });
    }
    // After an accepted write nothing is modified, so Close hides the dialog at once. Show then
    // reads everything back from the simulator.
    bool Reopen() {
        Control<QPushButton>(&dialog, "btnEnde")->click();
        return !dialog.isVisible() && Show();
    }
    QLineEdit* Field(const char* name) { return Control<QLineEdit>(&dialog, name); }
    // Tab moves focus away so the edit finishes and the dialog takes the value.
    void Type(const char* name, const QString& text) {
        QLineEdit* field = Field(name);
        field->setFocus();
        TypeInto(field, text);
        QTest::keyClick(field, Qt::Key_Tab);
    }

    TSimUnit sim;
    TDialog dialog;
    QStringList log;
    // Each message box is logged with the prefix "box ", so an empty log means no message was
    // shown.
    TMessageBoxAnswers boxes{log, [](const QMessageBox& box) { return "box " + box.text(); }};
};

}  // namespace

class TstAlarmsOnSimulator : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale::c());
        m_language = new TdtmdlLanguage(this);
        // The texts compared below, such as "m ³", are the English ones.
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English);
    }

    void levelAlarms() {
        TSimDialog<TfrmAlarmKonfig> f(4.26);
        QVERIFY(f.Show());
        // Entry 1 of both lists gives product in volume and m³, units code 4.
        ChooseEntry(Control<QComboBox>(&f.dialog, "cmbxVolumeUnit"), 1);
        ChooseEntry(Control<QComboBox>(&f.dialog, "cmbxEinheitProduktAlarm"), 1);
        f.Type("pbnedtProduktSehrHoch", "4500.5");
        f.Type("pbnedtProduktNiedrig", "120");
        f.Type("pbnedtWasserHoch", "85");
        QVERIFY(f.Accept());
        QVERIFY2(f.log.isEmpty(), qPrintable(f.log.join('\n')));
        const auto& limits = f.sim.Image().TankAlarmLimit[2];
        QCOMPARE(limits[0], 4.0);
        // 4500.5 m³ is stored in tenths as 45005. The low threshold of 120 becomes 1200, and the
        // water threshold of 85 stays in mm.
        QCOMPARE(limits[1], 45005.0);
        QCOMPARE(limits[3], 1200.0);
        QCOMPARE(limits[6], 85.0);
        QVERIFY(f.Reopen());
        QCOMPARE(f.Field("pbnedtProduktSehrHoch")->text(), "4500.5");
        // On reopening the value shows one decimal, since the raw value counts tenths. The water
        // threshold has none because it is in mm.
        QCOMPARE(f.Field("pbnedtProduktNiedrig")->text(), "120.0");
        QCOMPARE(f.Field("pbnedtWasserHoch")->text(), "85");
        QCOMPARE(Control<QComboBox>(&f.dialog, "cmbxEinheitProduktAlarm")->currentText(), "m ³");
    }

    void densityAlarms() {
        TSimDialog<TfrmDichteAlarmKonfig> f(4.26);
        QVERIFY(f.Show());
        f.Type("pbnedtProduktDichteHoch", "880");
        // 0 turns the alarm off and is stored as 0, not raised to 400.
        f.Type("pbnedtProduktDichteNiedrig", "0");
        f.Type("pbnedtSumpfDichteHoch", "1150");
        f.Type("pbnedtSumpfDichteNiedrig", "980");
        f.Type("pbnedtProduktDichteOffset", "-12.5");
        f.Type("pbnedtSumpfDichteOffset", "3.5");
        QVERIFY(f.Accept());
        QVERIFY2(f.log.isEmpty(), qPrintable(f.log.join('\n')));
        const TTamoDataImage& unit = f.sim.Image();
        // In the image, product limits sit at indices 6 and 7 and sump limits at 2 and 3. The
        // product offset is at 1 and the sump offset at 0.
        QCOMPARE(unit.DensityAlarmLimit[2][6], 880);
        QCOMPARE(unit.DensityAlarmLimit[2][7], 0);
        QCOMPARE(unit.DensityAlarmLimit[2][2], 1150);
        QCOMPARE(unit.DensityAlarmLimit[2][3], 980);
        QCOMPARE(unit.DensityOffset[2][1], -12.5);
        QCOMPARE(unit.DensityOffset[2][0], 3.5);
        QVERIFY(f.Reopen());
        QCOMPARE(f.Field("pbnedtProduktDichteHoch")->text(), "880");
        QCOMPARE(f.Field("pbnedtSumpfDichteNiedrig")->text(), "980");
        QCOMPARE(f.Field("pbnedtProduktDichteOffset")->text(), "-12.5");
        QCOMPARE(f.Field("pbnedtSumpfDichteOffset")->text(), "3.5");
    }

private:
    TdtmdlLanguage* m_language = nullptr;
};

QTEST_MAIN(TstAlarmsOnSimulator)
#include "tst_AlarmsOnSimulator.moc"
