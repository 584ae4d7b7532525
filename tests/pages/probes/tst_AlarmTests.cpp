// The three alarm test dialogs on the scripted unit, with the repeat timer in the test's hand: what is
// sent while nothing is pressed and after a press, the groups that exclude each other, closing while a
// request is on its way, the buttons per kind, and failures.
#include <QGroupBox>
#include <QToolButton>
#include <QtTest>

#include "AlarmFixture.h"
#include "DataModLanguage.h"
#include "FormAlarmTest.h"
#include "FormDichteAlarmTest.h"
#include "FormEnvmentAlarmTest.h"

namespace {

using Codes = QList<int>;

template <typename TDialog>
struct TTestFixture : TUnitLink {
    explicit TTestFixture(double firmware = 4.26) : TUnitLink(firmware) {
        versionRead = ReadUnitVersion(*this);
        auto timer = std::make_unique<TManualTimer>();
        repeat = timer.get();
        dialog.ReplaceRepeatTimerForTest(std::move(timer));
        dialog.SetTankNum(1);
        dialog.SetProtocol(&engine);
        QObject::connect(&dialog, &QDialog::finished, [this] { log << "closed"; });
    }
    ~TTestFixture() { dialog.SetProtocol(nullptr); }

    bool Show() {
        dialog.show();
        return versionRead && QTest::qWaitForWindowExposed(&dialog);
    }
    // Lets the 300 ms run out and waits for the answer; the line sent, or nothing.
    QByteArray Repeat() {
        const qsizetype before = unit.Lines.size();
        if (!repeat->Fire())
            return "timer not running";
        if (!QTest::qWaitFor([this] { return !dialog.RequestOutstanding(); }))
            return "no answer";
        return unit.Lines.size() > before ? unit.Lines.last() : QByteArray("nothing sent");
    }
    void Press(const char* name) { QTest::mouseClick(Control<QToolButton>(&dialog, name), Qt::LeftButton); }
    bool Down(const char* name) { return Control<QToolButton>(&dialog, name)->isChecked(); }

    bool versionRead = false;
    TDialog dialog;
    TManualTimer* repeat = nullptr;
};

}  // namespace

class TstAlarmTests : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale::c());
        m_language = new TdtmdlLanguage(this);
    }
    void init() { TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English); }

    // Opening sends "no alarm" every 300 ms until a button is pressed.
    void noAlarmRepeats() {
        TTestFixture<TfrmAlarmTest> f;
        QVERIFY(f.Show());
        QCOMPARE(f.dialog.windowTitle(), "Alarmtest Probe Terminal No.: 1");
        QVERIFY(f.Down("spdbtnProdKeinAlarm"));
        QVERIFY(f.Down("spdbtnWasserKeinAlarm"));
        QCOMPARE(f.unit.Lines, Lines{});
        for (int i = 0; i < 3; ++i) QCOMPARE(f.Repeat(), "PT 1Z=0");
        QCOMPARE(f.unit.Lines, (Lines{"PT 1Z=0", "PT 1Z=0", "PT 1Z=0"}));
        QVERIFY(f.repeat->IsActive());
        QCOMPARE(f.repeat->Started, (std::vector<int>{300, 300, 300, 300}));
    }

    // A button of one group sets the other group back to "no alarm": one alarm at a time.
    void oneAlarmAtATime() {
        TTestFixture<TfrmAlarmTest> f;
        QVERIFY(f.Show());
        f.Press("spdbtnProdNiedrig");
        QCOMPARE(f.Repeat(), "PT 1Z=3");
        f.Press("spdbtnWasserHoch");
        QVERIFY(f.Down("spdbtnProdKeinAlarm"));
        QVERIFY(!f.Down("spdbtnProdNiedrig"));
        QCOMPARE(f.Repeat(), "PT 1Z=6");
        f.Press("spdbtnProdSehrHoch");
        QVERIFY(f.Down("spdbtnWasserKeinAlarm"));
        QCOMPARE(f.Repeat(), "PT 1Z=1");
        f.Press("spdbtnProdKeinAlarm");
        QCOMPARE(f.Repeat(), "PT 1Z=0");
    }

    // Close while the request is on its way: the dialog stays until the answer, then closes and sends
    // nothing more.
    void closeWaitsForTheAnswer() {
        TTestFixture<TfrmAlarmTest> f;
        QVERIFY(f.Show());
        f.unit.SilentOnce();
        QVERIFY(f.repeat->Fire());
        QVERIFY(f.dialog.RequestOutstanding());
        Control<QPushButton>(&f.dialog, "btnEnde")->click();
        QVERIFY(f.dialog.isVisible());
        QVERIFY(f.dialog.CloseRequested());
        // The unit answers the engine's repetition.
        QVERIFY(QTest::qWaitFor([&f] { return f.timer->IsActive(); }));
        f.timer->Fire();
        QTRY_VERIFY(!f.dialog.isVisible());
        QCOMPARE(f.log, QStringList{"closed"});
        QVERIFY(!f.repeat->IsActive());
        QCOMPARE(f.unit.Lines, (Lines{"PT 1Z=0", "PT 1Z=0"}));
    }

    // Closing while nothing is on its way closes at once and stops the repetition.
    void closeWhileIdle() {
        TTestFixture<TfrmAlarmTest> f;
        QVERIFY(f.Show());
        QCOMPARE(f.Repeat(), "PT 1Z=0");
        QTest::keyClick(&f.dialog, Qt::Key_Escape);
        QVERIFY(!f.dialog.isVisible());
        QVERIFY(!f.repeat->IsActive());
    }

    // The buttons each kind offers besides "no alarm", and what one of them sends.
    void sensorKinds_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<Codes>("enabled");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QByteArray>("highSends");
        QTest::newRow("interstitial")
            << int(ProbeInterstitial) << Codes{3, 2} << " Interstitial Alarm " << QByteArray("PT 1Zb=  3");
        QTest::newRow("manhole sump")
            << int(ProbeManholeSump) << Codes{4, 3} << " Manhole Sump Alarm " << QByteArray("PT 1Zc=  3");
        QTest::newRow("dispenser sump")
            << int(ProbeDispenserSump) << Codes{4, 3} << " Dispenser Sump Alarm " << QByteArray("PT 1Zd=  3");
        QTest::newRow("DRK pressure")
            << int(ProbePressure) << Codes{4, 3, 2, 1} << " DRK Pressure Alarm " << QByteArray("PT 1Zp=  3");
    }
    void sensorKinds() {
        QFETCH(int, kind);
        QFETCH(Codes, enabled);
        QFETCH(QString, title);
        QFETCH(QByteArray, highSends);
        TTestFixture<TfrmEnvmentAlarmTest> f;
        f.dialog.SetProbeType(kind);
        QVERIFY(f.Show());
        QCOMPARE(Control<QGroupBox>(&f.dialog, "grpbxEnvironmentalAlarms")->title(), title);
        const QList<std::pair<const char*, int>> buttons{{"spdbtnKeinAlarm", 0},
                                                         {"spdbtnAlarmSehrHoch", 4},
                                                         {"spdbtnAlarmHoch", 3},
                                                         {"spdbtnAlarmNiedrig", 2},
                                                         {"spdbtnAlarmSehrNiedrig", 1}};
        for (const auto& [name, code] : buttons)
            QCOMPARE(Control<QToolButton>(&f.dialog, name)->isEnabled(), code == 0 || enabled.contains(code));
        QCOMPARE(f.Repeat(), QByteArray(highSends).replace("  3", "  0"));
        f.Press("spdbtnAlarmHoch");
        QCOMPARE(f.Repeat(), highSends);
    }

    // The English captions are English words, also where the old tables had German ones.
    void sensorCaptionsInEnglish() {
        TTestFixture<TfrmEnvmentAlarmTest> f;
        QVERIFY(f.Show());
        QCOMPARE(Control<QToolButton>(&f.dialog, "spdbtnKeinAlarm")->text(), "No Alarm");
        QCOMPARE(Control<QToolButton>(&f.dialog, "spdbtnAlarmHoch")->text(), "High");
        QCOMPARE(Control<QToolButton>(&f.dialog, "spdbtnAlarmNiedrig")->text(), "Low");
        QCOMPARE(Control<QPushButton>(&f.dialog, "btnEnde")->text(), "&Close");
    }

    // Product and sump density alarms exclude each other and go with kind 0.
    void densityTest() {
        TTestFixture<TfrmDichteAlarmTest> f;
        QVERIFY(f.Show());
        QCOMPARE(f.Repeat(), "PT 1Za=  0");
        f.Press("spdbtnSumpHoch");
        QCOMPARE(f.Repeat(), "PT 1Za=  8");
        f.Press("spdbtnProdNiedrig");
        QVERIFY(f.Down("spdbtnSumpKeinAlarm"));
        QCOMPARE(f.Repeat(), "PT 1Za=  9");
        f.Press("spdbtnProdHoch");
        QCOMPARE(f.Repeat(), "PT 1Za= 10");
        f.Press("spdbtnSumpNiedrig");
        QCOMPARE(f.Repeat(), "PT 1Za=  7");
    }

    // A refusal is shown with its code and request, then the dialog closes; a time-out offers Retry,
    // which goes on testing.
    void failures() {
        {
            TTestFixture<TfrmAlarmTest> f;
            f.unit.ErrorFor("PT 1Z", 2);
            f.boxes.Push(QMessageBox::Ok);
            QVERIFY(f.Show());
            QVERIFY(f.repeat->Fire());
            QTRY_VERIFY(!f.dialog.isVisible());
            QCOMPARE(f.log, (QStringList{ProtocolError(2, "PT_Z") + " after PT 1Z=0", "closed"}));
        }
        {
            TTestFixture<TfrmAlarmTest> f;
            f.unit.SilentFromNow();
            f.boxes.Push(QMessageBox::Retry);
            QVERIFY(f.Show());
            QVERIFY(f.repeat->Fire());
            for (int i = 0; i < f.engine.Tries; ++i) {
                QVERIFY(QTest::qWaitFor([&f] { return f.timer->IsActive(); }));
                f.timer->Fire();
            }
            QTRY_COMPARE(f.log.size(), 1);
            QVERIFY(f.log.first().startsWith("box The connection to the TAMO-Command unit was interrupted."));
            f.unit.Silent = false;
            QTRY_VERIFY(f.repeat->IsActive());
            QVERIFY(f.dialog.isVisible());
            QCOMPARE(f.Repeat(), "PT 1Z=0");
        }
    }

    // Without a connection the timer runs out without sending anything.
    void withoutProtocol() {
        TTestFixture<TfrmAlarmTest> f;
        f.dialog.SetProtocol(nullptr);
        QVERIFY(f.Show());
        QVERIFY(f.repeat->Fire());
        QCOMPARE(f.unit.Lines, Lines{});
    }

    void textsFit() {
        for (int language = 1; language <= TamoLanguage::Count; ++language) {
            TdtmdlLanguage::SetActiveLanguage(language);
            TTestFixture<TfrmAlarmTest> tank;
            TTestFixture<TfrmEnvmentAlarmTest> sensor;
            TTestFixture<TfrmDichteAlarmTest> density;
            sensor.dialog.SetProbeType(ProbePressure);
            QVERIFY(tank.Show() && sensor.Show() && density.Show());
            QStringList cut = CutTexts(&tank.dialog, QString("tank %1").arg(language)) +
                              CutTexts(&sensor.dialog, QString("sensor %1").arg(language)) +
                              CutTexts(&density.dialog, QString("density %1").arg(language));
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
        }
    }

private:
    TdtmdlLanguage* m_language = nullptr;
};

QTEST_MAIN(TstAlarmTests)
#include "tst_AlarmTests.moc"
