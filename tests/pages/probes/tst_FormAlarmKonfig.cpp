// The level and volume alarm dialog (and its interstitial, sump and pressure forms) against the
// scripted unit: what it sends per kind, that untouched thresholds go back exactly as read, the units,
// the firmware gates, failures and closing.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QtTest>

#include "AlarmFixture.h"
#include "DataModLanguage.h"
#include "FormAlarmKonfig.h"
#include "FrameAlarmKonfig.h"

namespace {

using TFixture = TAlarmDialogFixture<TfrmAlarmKonfig>;
using TState = TfrmPageDialog::TState;
using Names = QList<QByteArray>;

const Names kProductEdits{"pbnedtProduktSehrHoch", "pbnedtProduktHoch", "pbnedtProduktNiedrig",
                          "pbnedtProduktSehrNiedrig"};
const Names kWaterEdits{"pbnedtWasserSehrHoch", "pbnedtWasserHoch"};

struct TOpenedTest {
    int Tank = 0;
    int Kind = -1;
};

}  // namespace

class TstFormAlarmKonfig : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale::c());
        m_language = new TdtmdlLanguage(this);
    }
    void init() { TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English); }

    // The requests per kind, what each threshold shows and which editors may be used.
    void readPerKind_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<Lines>("requests");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("group");
        QTest::newRow("TAMO-Stick, water in m3")
            << int(ProbeTamoStick)
            << Lines{"RT 1A0", "RT 1A1", "RT 1A2", "RT 1A3", "RT 1A4", "RT 1A5", "RT 1A6"}
            << QStringList{"1500", "1400", "300", "200", "123.4", "100.0"}
            << "Alarm Configuration Probe Terminal No.: 1 / TAMO-Stick"
            << " Product Alarm ";
        QTest::newRow("interstitial: high and low")
            << int(ProbeInterstitial) << Lines{"RT 1Ab3", "RT 1Ab2"}
            << QStringList{"0", "250", "50", "0", "0", "0"}
            << "Alarm Configuration Probe Terminal No.: 1 / TAMO-Stick Interstitial"
            << " Interstitial Alarm ";
        QTest::newRow("manhole sump: very high and high")
            << int(ProbeManholeSump) << Lines{"RT 1Ac4", "RT 1Ac3"}
            << QStringList{"800", "600", "0", "0", "0", "0"}
            << "Alarm Configuration Probe Terminal No.: 1 / TAMO-Stick Sump Manhole"
            << " Manhole Sump Alarm ";
        QTest::newRow("dispenser sump: very high and high")
            << int(ProbeDispenserSump) << Lines{"RT 1Ad4", "RT 1Ad3"}
            << QStringList{"800", "600", "0", "0", "0", "0"}
            << "Alarm Configuration Probe Terminal No.: 1 / TAMO-Stick Sump Dispenser"
            << " Dispenser Sump Alarm ";
        QTest::newRow("DRK pressure: all four in mbar")
            << int(ProbePressure) << Lines{"RT 1Ap4", "RT 1Ap3", "RT 1Ap2", "RT 1Ap1"}
            << QStringList{"25", "10", "1", "-10", "0", "0"}
            << "Alarm Configuration Probe Terminal No.: 1 / DRK Pressure"
            << " DRK Pressure Alarm ";
    }
    void readPerKind() {
        QFETCH(int, kind);
        QFETCH(Lines, requests);
        QFETCH(QStringList, shown);
        QFETCH(QString, caption);
        QFETCH(QString, group);
        TFixture f(4.26, kind);
        QVERIFY(f.Show());
        QCOMPARE(f.dialog.State(), TState::Unchanged);
        QCOMPARE(f.unit.Lines, requests);
        QCOMPARE(f.dialog.windowTitle(), caption);
        QCOMPARE(f.Find<QGroupBox>("GroupBox1")->title(), group);
        const Names edits = kProductEdits + kWaterEdits;
        const QList<TAlarmSlot> order = AlarmSlots(kind);
        for (qsizetype i = 0; i < edits.size(); ++i) {
            QCOMPARE(f.TextOf(edits[i]), shown[i]);
            QCOMPARE(f.Find(edits[i])->isEnabled(), order.contains(TAlarmSlot(i + 1)));
        }
        QCOMPARE(f.Find<QComboBox>("cmbxEinheitWasserAlarm")->isEnabled(), kind == ProbeTamoStick);
        QVERIFY(!f.Button("btnUebernehmen")->isEnabled());
        QVERIFY(f.log.isEmpty());
    }

    // Units code 5: water in m³ with one decimal, product in mm; the unit labels follow.
    void unitsCodeFive() {
        TFixture f(4.26, ProbeTamoStick);
        QVERIFY(f.Show());
        QCOMPARE(f.Find<QComboBox>("cmbxVolumeUnit")->currentText(), "m ³");
        QCOMPARE(f.Find<QComboBox>("cmbxEinheitProduktAlarm")->currentText(), "mm");
        QCOMPARE(f.Find<QComboBox>("cmbxEinheitWasserAlarm")->currentText(), "m ³");
        QCOMPARE(f.Find<QLabel>("lblUnitP1")->text(), "mm");
        QCOMPARE(f.Find<QLabel>("lblUnitW1")->text(), "m ³");
    }

    // Thresholds the user did not type into go back as the raw numbers read, whatever they show; a
    // typed one is the whole raw number behind what was typed. Every read-back compares equal, so the
    // write ends without a message.
    void writeKeepsRawValues_data() {
        QTest::addColumn<double>("firmware");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("unitsCode");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<Lines>("writes");
        QTest::newRow("m3: 123.4 untouched")
            << 4.26 << int(ProbeTamoStick) << QByteArray("       5") << QStringList{"pbnedtProduktHoch=1450"}
            << Lines{"PT 1A0=       5", "PT 1A1=    1500", "PT 1A2=    1450", "PT 1A3=     300",
                     "PT 1A4=     200", "PT 1A5=    1234", "PT 1A6=    1000"};
        QTest::newRow("m3: typed in tenths")
            << 4.26 << int(ProbeTamoStick) << QByteArray("       5")
            << QStringList{"pbnedtWasserSehrHoch=100.1"}
            << Lines{"PT 1A0=       5", "PT 1A1=    1500", "PT 1A2=    1400", "PT 1A3=     300",
                     "PT 1A4=     200", "PT 1A5=    1001", "PT 1A6=    1000"};
        QTest::newRow("4.00: shown cut to 999999, written as read")
            << 4.00 << int(ProbeTamoStick) << QByteArray("       1") << QStringList{"pbnedtProduktHoch=1450"}
            << Lines{"PT 1A0=       1", "PT 1A1= 2500000", "PT 1A2=    1450", "PT 1A3=     300",
                     "PT 1A4=     200", "PT 1A5=    1234", "PT 1A6=    1000"};
        QTest::newRow("interstitial")
            << 4.26 << int(ProbeInterstitial) << QByteArray("       5")
            << QStringList{"pbnedtProduktNiedrig=60"} << Lines{"PT 1Ab3=   250", "PT 1Ab2=    60"};
        QTest::newRow("dispenser sump")
            << 4.26 << int(ProbeDispenserSump) << QByteArray("       5")
            << QStringList{"pbnedtProduktSehrHoch=900"} << Lines{"PT 1Ad4=   900", "PT 1Ad3=   600"};
        QTest::newRow("DRK: -30 mbar exactly, 1.4 mbar kept")
            << 4.26 << int(ProbePressure) << QByteArray("       5")
            << QStringList{"pbnedtProduktSehrNiedrig=-30"}
            << Lines{"PT 1Ap4=+    25000", "PT 1Ap3=+    10000", "PT 1Ap2=+     1400", "PT 1Ap1=-    30000"};
    }
    void writeKeepsRawValues() {
        QFETCH(double, firmware);
        QFETCH(int, kind);
        QFETCH(QByteArray, unitsCode);
        QFETCH(QStringList, edits);
        QFETCH(Lines, writes);
        TFixture f(firmware, kind);
        f.unit.Set("RT 1A0", unitsCode);
        if (firmware < 4.07)
            f.unit.Set("RT 1A1", " 2500000");
        QVERIFY(f.Show());
        if (firmware < 4.07)
            QCOMPARE(f.TextOf("pbnedtProduktSehrHoch"), "999999");
        const qsizetype from = f.unit.Lines.size();
        for (const QString& edit : edits) {
            const QStringList parts = edit.split('=');
            f.Type(parts[0].toLatin1().constData(), parts[1]);
        }
        QCOMPARE(f.dialog.State(), TState::Modified);
        QVERIFY(f.Accept());
        QCOMPARE(f.dialog.State(), TState::Unchanged);
        QCOMPARE(f.WritesFrom(from), writes);
        QVERIFY2(f.log.isEmpty(), qPrintable(f.log.join('\n')));
        // Read again: what the unit holds now is what was written.
        const qsizetype again = f.unit.Lines.size();
        f.Button("btnEnde")->click();
        QVERIFY(f.Show());
        Lines read;
        for (const QByteArray& line : f.WritesFrom(from)) read << "R" + line.mid(1, line.indexOf('=') - 1);
        QCOMPARE(f.LinesFrom(again), read);
    }

    // The code written follows the lists: product in litres with m³ gives 4, with litres 1; both in mm
    // give 0 whatever the volume unit.
    void unitsWritten_data() {
        QTest::addColumn<int>("volume");
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("water");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("product in m3") << 1 << 1 << 0 << QByteArray("PT 1A0=       4");
        QTest::newRow("product in litres") << 0 << 1 << 0 << QByteArray("PT 1A0=       1");
        QTest::newRow("both in mm, m3") << 1 << 0 << 0 << QByteArray("PT 1A0=       0");
        QTest::newRow("both in mm, litres") << 0 << 0 << 0 << QByteArray("PT 1A0=       0");
        QTest::newRow("both in litres") << 0 << 1 << 1 << QByteArray("PT 1A0=       3");
    }
    void unitsWritten() {
        QFETCH(int, volume);
        QFETCH(int, product);
        QFETCH(int, water);
        QFETCH(QByteArray, written);
        TFixture f(4.26, ProbeTamoStick);
        QVERIFY(f.Show());
        const qsizetype from = f.unit.Lines.size();
        ChooseEntry(f.Find<QComboBox>("cmbxVolumeUnit"), volume);
        ChooseEntry(f.Find<QComboBox>("cmbxEinheitProduktAlarm"), product);
        ChooseEntry(f.Find<QComboBox>("cmbxEinheitWasserAlarm"), water);
        QCOMPARE(f.dialog.State(), TState::Modified);
        QVERIFY(f.Accept());
        const Lines writes = f.WritesFrom(from);
        QCOMPARE(writes.value(0), written);
        // The raw thresholds behind the shown ones stay as they were.
        QCOMPARE(writes.value(5), "PT 1A5=    1234");
        QVERIFY2(f.log.isEmpty(), qPrintable(f.log.join('\n')));
    }

    // Switching water from m³ to litres shows the same raw number without the decimal, and back.
    void formatFollowsTheVolumeUnit() {
        TFixture f(4.26, ProbeTamoStick);
        QVERIFY(f.Show());
        auto* volume = f.Find<QComboBox>("cmbxVolumeUnit");
        ChooseEntry(volume, 0);
        QCOMPARE(f.TextOf("pbnedtWasserSehrHoch"), "1234");
        QCOMPARE(f.Find<QLabel>("lblUnitW1")->text(), "Litre");
        ChooseEntry(volume, 1);
        QCOMPARE(f.TextOf("pbnedtWasserSehrHoch"), "123.4");
    }

    // Below 4.07 the volume unit is litres and cannot be changed, so no code above 3 is written.
    void volumeUnitGate() {
        TFixture f(4.06, ProbeTamoStick);
        f.unit.Set("RT 1A0", "       3");
        QVERIFY(f.Show());
        auto* volume = f.Find<QComboBox>("cmbxVolumeUnit");
        QVERIFY(!volume->isEnabled());
        QCOMPARE(volume->currentIndex(), 0);
        QVERIFY(f.Find<QComboBox>("cmbxEinheitProduktAlarm")->isEnabled());
    }

    // "-" only for pressure thresholds, never "E".
    void typedCharacters_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("stick: no sign") << int(ProbeTamoStick) << "-12"
                                        << "12";
        QTest::newRow("stick: no exponent") << int(ProbeTamoStick) << "1e3"
                                            << "13";
        QTest::newRow("pressure: sign") << int(ProbePressure) << "-12"
                                        << "-12";
        QTest::newRow("pressure: below -30") << int(ProbePressure) << "-45"
                                             << "-30";
        QTest::newRow("pressure: no exponent") << int(ProbePressure) << "2E1"
                                               << "21";
    }
    void typedCharacters() {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        TFixture f(4.26, kind);
        QVERIFY(f.Show());
        f.Type("pbnedtProduktHoch", typed);
        QCOMPARE(f.TextOf("pbnedtProduktHoch"), shown);
    }

    // After a failed read nothing is shown that Accept could write: the editors stay disabled and a
    // write asked for anyway sends nothing.
    void failedReadWritesNothing() {
        TFixture f(4.26, ProbeTamoStick);
        f.unit.ErrorFor("RT 1A3", 3);
        f.boxes.Push(QMessageBox::Ok);
        QVERIFY(f.Show());
        QCOMPARE(f.log, QStringList{ProtocolError(3, "RT_A") + " after RT 1A3"});
        QCOMPARE(f.dialog.State(), TState::Unchanged);
        for (const QByteArray& name : kProductEdits + kWaterEdits) QVERIFY(!f.Find(name)->isEnabled());
        QVERIFY(!f.Find<QComboBox>("cmbxEinheitProduktAlarm")->isEnabled());
        QVERIFY(f.Button("btnEnde")->isEnabled());
        const qsizetype from = f.unit.Lines.size();
        f.boxes.Push(QMessageBox::Ok);
        f.dialog.AlarmFrame()->WriteChanges();
        QTRY_COMPARE(f.log.size(), 2);
        QVERIFY(f.log.last().startsWith("box Nothing was written"));
        QCOMPARE(f.LinesFrom(from), Lines{});
    }

    // A time-out while reading offers Retry, which reads everything again.
    void timeOutRetry() {
        TFixture f(4.26, ProbeInterstitial);
        f.unit.SilentFromNow();
        f.boxes.Push(QMessageBox::Retry);
        f.dialog.show();
        for (int i = 0; i < f.engine.Tries; ++i) {
            QVERIFY(QTest::qWaitFor([&f] { return f.timer->IsActive(); }));
            f.timer->Fire();
        }
        f.unit.Silent = false;
        QTRY_COMPARE(f.log.size(), 1);
        QVERIFY(f.log.first().startsWith("box The connection to the TAMO-Command unit was interrupted."));
        QTRY_COMPARE(f.dialog.State(), TState::Unchanged);
        QCOMPARE(f.unit.Lines.mid(f.unit.Lines.size() - 2), (Lines{"RT 1Ab3", "RT 1Ab2"}));
        QCOMPARE(f.TextOf("pbnedtProduktHoch"), "250");
        QVERIFY(f.Find("pbnedtProduktHoch")->isEnabled());
    }

    // A value the unit refuses ends the write with a message naming the request; the dialog stays
    // modified so that nothing unwritten looks saved.
    void refusedWriteStaysModified() {
        TFixture f(4.26, ProbeTamoStick);
        f.unit.ErrorFor("PT 1A2", 3);
        QVERIFY(f.Show());
        f.Type("pbnedtProduktHoch", "1450");
        f.boxes.Push(QMessageBox::Ok);
        QVERIFY(f.Accept());
        QTRY_COMPARE(f.log.size(), 1);
        QCOMPARE(f.log.first(), ProtocolError(3, "PT_A") + " after PT 1A2=    1450");
        QCOMPARE(f.dialog.State(), TState::Modified);
        QVERIFY(f.Button("btnUebernehmen")->isEnabled());
    }

    // A value the protocol object refuses before sending (a unit from 4.07 takes no threshold above
    // 999999) ends the write with a message naming the refused request; what was written before it
    // stays written, and the dialog stays modified.
    void refusedBeforeSending() {
        TFixture f(4.26, ProbeTamoStick);
        f.unit.Set("RT 1A1", " 2500000");
        QVERIFY(f.Show());
        const qsizetype from = f.unit.Lines.size();
        f.Type("pbnedtProduktHoch", "1450");
        f.boxes.Push(QMessageBox::Ok);
        QVERIFY(f.Accept());
        QTRY_COMPARE(f.log.size(), 1);
        QCOMPARE(f.log.first(), "box Exception: Illegal Parameter at command PT_A after RT 1A0");
        QCOMPARE(f.WritesFrom(from), Lines{"PT 1A0=       5"});
        QCOMPARE(f.dialog.State(), TState::Modified);
        QVERIFY(f.Button("btnUebernehmen")->isEnabled());
        QVERIFY(f.Button("btnEnde")->isEnabled());
    }

    // Closing with edits asks "Save Changes?": Yes writes and closes after the write, No closes
    // without writing, Cancel keeps the dialog with Accept and Discard.
    void closeWithChanges_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("closed");
        QTest::newRow("Yes") << int(QMessageBox::Yes) << true << true;
        QTest::newRow("No") << int(QMessageBox::No) << false << true;
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false << false;
    }
    void closeWithChanges() {
        QFETCH(int, answer);
        QFETCH(bool, written);
        QFETCH(bool, closed);
        TFixture f(4.26, ProbeManholeSump);
        QVERIFY(f.Show());
        const qsizetype from = f.unit.Lines.size();
        f.Type("pbnedtProduktHoch", "650");
        f.boxes.Push(QMessageBox::StandardButton(answer));
        f.Button("btnEnde")->click();
        QTRY_VERIFY(!f.log.isEmpty());
        QVERIFY(f.log.first().startsWith("box Save Changes?"));
        if (closed)
            QTRY_VERIFY(!f.dialog.isVisible());
        else
            QTRY_COMPARE(f.dialog.State(), TState::Modified);
        QCOMPARE(f.dialog.isVisible(), !closed);
        if (!closed)
            QVERIFY(f.Button("btnUebernehmen")->isEnabled());
        QCOMPARE(f.WritesFrom(from), (written ? Lines{"PT 1Ac4=   800", "PT 1Ac3=   650"} : Lines{}));
    }

    // "&Test Alarms..." for a TAMO-Stick from 3.01, for the other kinds from 4.07; it opens the test of
    // the terminal.
    void testButton_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("firmware");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("stick 3.00") << int(ProbeTamoStick) << 3.00 << false;
        QTest::newRow("stick 3.01") << int(ProbeTamoStick) << 3.01 << true;
        QTest::newRow("interstitial 4.06") << int(ProbeInterstitial) << 4.06 << false;
        QTest::newRow("interstitial 4.07") << int(ProbeInterstitial) << 4.07 << true;
        QTest::newRow("pressure 4.26") << int(ProbePressure) << 4.26 << true;
    }
    void testButton() {
        QFETCH(int, kind);
        QFETCH(double, firmware);
        QFETCH(bool, enabled);
        TFixture f(firmware, kind);
        TOpenedTest opened;
        f.dialog.OpenAlarmTest = [&opened](TTamoServiceProtokoll*, int tank, int testKind) {
            opened = {tank, testKind};
        };
        QVERIFY(f.Show());
        auto* button = f.Button("btnAlarmeTesten");
        QCOMPARE(button->text(), "&Test Alarms...");
        QCOMPARE(button->isEnabled(), enabled);
        button->click();
        QCOMPARE(opened.Tank, enabled ? 1 : 0);
        QCOMPARE(opened.Kind, enabled ? kind : -1);
    }

    // Every text in the nine languages fits its control, for each kind.
    void textsFit() {
        for (int language = 1; language <= TamoLanguage::Count; ++language) {
            TdtmdlLanguage::SetActiveLanguage(language);
            for (const int kind : {int(ProbeTamoStick), int(ProbePressure)}) {
                TFixture f(4.26, kind);
                QVERIFY(f.Show());
                const QStringList cut =
                    CutTexts(&f.dialog, QString("language %1 kind %2").arg(language).arg(kind));
                QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
            }
        }
    }

private:
    TdtmdlLanguage* m_language = nullptr;
};

QTEST_MAIN(TstFormAlarmKonfig)
#include "tst_FormAlarmKonfig.moc"
