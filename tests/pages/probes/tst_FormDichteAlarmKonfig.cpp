// The density configuration dialog against the scripted unit: the order of its requests per firmware,
// the clamps of thresholds and offsets when a field is left and again at Accept, a terminal that is no
// TAMO-Stick, and the density alarm test button.
#include <QtTest>

#include "AlarmFixture.h"
#include "DataModLanguage.h"
#include "FormDichteAlarmKonfig.h"
#include "FrameDichteAlarmKonfig.h"

namespace {
using TFixture = TAlarmDialogFixture<TfrmDichteAlarmKonfig>;
using TState = TfrmPageDialog::TState;
// The four thresholds come first and the two offsets last, so that an index below 4 means a
// threshold; `requests` pairs each name with the `shown` entry at the same index.
const QList<const char*> kEdits{"pbnedtProduktDichteHoch",   "pbnedtProduktDichteNiedrig",
                                "pbnedtSumpfDichteHoch",     "pbnedtSumpfDichteNiedrig",
                                "pbnedtProduktDichteOffset", "pbnedtSumpfDichteOffset"};
}  // namespace

class TstFormDichteAlarmKonfig : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // With the C locale, numbers show with a point ("2.5", "-1.5") whatever the machine's
        // locale is.
        QLocale::setDefault(QLocale::c());
        // The language module is created once and parented to the test object, so it lives through
        // every test; `init` switches back to English before each one so that the titles and box
        // texts compare.
        m_language = new TdtmdlLanguage(this);
    }
    void init() { TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English); }

    // Thresholds 6, 7, 2, 3; from 4.10 the product offset with selector 1 ("J2") before the sump
    // offset ("J1"). Below 4.10 the offsets show 0 and stay disabled.
    void requests_data() {
        QTest::addColumn<double>("firmware");
        QTest::addColumn<Lines>("reads");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<Lines>("writes");
        // Only T6 is changed (to 950), yet the expected writes list all four thresholds, so Accept
        // is expected to send every threshold and not just the edited one.
        QTest::newRow("4.07") << 4.07 << Lines{"RT 1T6", "RT 1T7", "RT 1T2", "RT 1T3"}
                              << QStringList{"900", "700", "1100", "1000", "0.0", "0.0"}
                              << Lines{"PT 1T6= 950", "PT 1T7= 700", "PT 1T2=1100", "PT 1T3=1000"};
        // From 4.10 the offsets are written with their sign and a space for padding: 2.5 goes out
        // as "+ 2.5" and -1.5 as "- 1.5".
        QTest::newRow("4.10") << 4.10 << Lines{"RT 1T6", "RT 1T7", "RT 1T2", "RT 1T3", "RT 1J2", "RT 1J1"}
                              << QStringList{"900", "700", "1100", "1000", "2.5", "-1.5"}
                              << Lines{"PT 1T6= 950", "PT 1T7= 700",  "PT 1T2=1100",
                                       "PT 1T3=1000", "PT 1J2=+ 2.5", "PT 1J1=- 1.5"};
    }
    void requests() {
        QFETCH(double, firmware);
        QFETCH(Lines, reads);
        QFETCH(QStringList, shown);
        QFETCH(Lines, writes);
        TFixture f(firmware, ProbeTamoStick);
        QVERIFY(f.Show());
        QCOMPARE(f.unit.Lines, reads);
        QCOMPARE(f.dialog.windowTitle(), "Density Configuration Probe Terminal No.: 1 / TAMO-Stick");
        for (qsizetype i = 0; i < kEdits.size(); ++i) {
            QCOMPARE(f.TextOf(kEdits[i]), shown[i]);
            QCOMPARE(f.Find(kEdits[i])->isEnabled(), i < 4 || firmware >= 4.10);
        }
        // Only the lines sent after the dialog has loaded are counted, so `WritesFrom` sees just
        // what Accept sends.
        const qsizetype from = f.unit.Lines.size();
        f.Type("pbnedtProduktDichteHoch", "950");
        QVERIFY(f.Accept());
        QCOMPARE(f.dialog.State(), TState::Unchanged);
        QCOMPARE(f.WritesFrom(from), writes);
        // An empty log means no message box and no protocol error was recorded; on failure the
        // joined log is printed.
        QVERIFY2(f.log.isEmpty(), qPrintable(f.log.join('\n')));
    }

    // Leaving a field pulls its value into what the unit takes.
    void clampOnLeaving_data() {
        QTest::addColumn<double>("firmware");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // A threshold is pulled up to 400 or down to 1200, but 0 is kept as typed.
        QTest::newRow("threshold 250") << 4.26 << "pbnedtSumpfDichteHoch"
                                       << "250"
                                       << "400";
        QTest::newRow("threshold 0") << 4.26 << "pbnedtSumpfDichteHoch"
                                     << "0"
                                     << "0";
        QTest::newRow("threshold 1500") << 4.26 << "pbnedtProduktDichteNiedrig"
                                        << "1500"
                                        << "1200";
        // The field takes no sign, so "-800" is expected to stay as "800", which is already inside
        // the range.
        QTest::newRow("threshold no sign") << 4.26 << "pbnedtProduktDichteNiedrig"
                                           << "-800"
                                           << "800";
        // The offset range widens with firmware: -12.5 is pulled to -10.0 at 4.14 but kept at
        // 4.20, and 7 becomes 5.0 at 4.12.
        QTest::newRow("offset -12.5 at 4.14") << 4.14 << "pbnedtProduktDichteOffset"
                                              << "-12.5"
                                              << "-10.0";
        QTest::newRow("offset -12.5 at 4.20") << 4.20 << "pbnedtProduktDichteOffset"
                                              << "-12.5"
                                              << "-12.5";
        QTest::newRow("offset 7 at 4.12") << 4.12 << "pbnedtSumpfDichteOffset"
                                          << "7"
                                          << "5.0";
        // The exponent letter is not taken, so "1e2" is expected to leave "12", which is inside
        // the range.
        QTest::newRow("offset no exponent") << 4.26 << "pbnedtSumpfDichteOffset"
                                            << "1e2"
                                            << "12";
    }
    void clampOnLeaving() {
        QFETCH(double, firmware);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        TFixture f(firmware, ProbeTamoStick);
        QVERIFY(f.Show());
        // The field's object name arrives as a QString and is converted because `Type` and
        // `TextOf` take a `const char*`.
        f.Type(field.toLatin1().constData(), typed);
        QCOMPARE(f.TextOf(field.toLatin1().constData()), kept);
    }

    // Values typed without leaving the field are pulled into range at Accept, before anything is sent.
    void clampAtAccept() {
        TFixture f(4.14, ProbeTamoStick);
        QVERIFY(f.Show());
        const qsizetype from = f.unit.Lines.size();
        // `TypeInto` leaves the focus in the field, unlike `f.Type`, so no clamp on leaving has
        // run yet.
        TypeInto(f.Find("pbnedtProduktDichteHoch"), "1999");
        TypeInto(f.Find("pbnedtSumpfDichteOffset"), "-30");
        QCOMPARE(f.dialog.State(), TState::Modified);
        QVERIFY(f.Accept());
        const Lines writes = f.WritesFrom(from);
        // Index 0 is T6 (product high), with 1999 pulled to 1200; index 5 is J1 (sump offset),
        // with -30 pulled to -10.0, the limit at 4.14.
        QCOMPARE(writes.value(0), "PT 1T6=1200");
        QCOMPARE(writes.value(5), "PT 1J1=-10.0");
        QVERIFY2(f.log.isEmpty(), qPrintable(f.log.join('\n')));
    }

    // A terminal that is no TAMO-Stick has no density alarms: the dialog sends nothing and is done at
    // once, with nothing to edit.
    void otherKindDoneAtOnce() {
        TFixture f(4.26, ProbeInterstitial);
        QVERIFY(f.Show());
        QCOMPARE(f.dialog.State(), TState::Unchanged);
        // Not a single request goes to the unit, not even a read.
        QCOMPARE(f.unit.Lines, Lines{});
        for (const char* name : kEdits) QVERIFY(!f.Find(name)->isEnabled());
        QVERIFY(f.Button("btnEnde")->isEnabled());
        QVERIFY(!f.Button("btnAlarmeTesten")->isEnabled());
        QCOMPARE(f.dialog.windowTitle(),
                 "Density Configuration Probe Terminal No.: 1 / TAMO-Stick Interstitial");
    }

    // After a failed read nothing can be written.
    void failedReadWritesNothing() {
        TFixture f(4.26, ProbeTamoStick);
        // The scripted unit answers "RT 1T2" with error 3; the queued Ok answers the error box
        // that follows it.
        f.unit.ErrorFor("RT 1T2", 3);
        f.boxes.Push(QMessageBox::Ok);
        QVERIFY(f.Show());
        // Exactly one error is logged, and it names the request that failed.
        QCOMPARE(f.log, QStringList{ProtocolError(3, "RT_Tx") + " after RT 1T2"});
        for (const char* name : kEdits) QVERIFY(!f.Find(name)->isEnabled());
        const qsizetype from = f.unit.Lines.size();
        // A second Ok is queued because `WriteChanges` is expected to raise a box of its own;
        // `QTRY_COMPARE` waits for it, as it may come after the call returns.
        f.boxes.Push(QMessageBox::Ok);
        f.dialog.DensityFrame()->WriteChanges();
        QTRY_COMPARE(f.log.size(), 2);
        QCOMPARE(f.WritesFrom(from), Lines{});
    }

    void testButtonOpensTheDensityTest() {
        TFixture f(4.26, ProbeTamoStick);
        int opened = 0;
        // The hook records the tank it is given; 1 matches the terminal number in the title.
        f.dialog.OpenAlarmTest = [&opened](TTamoServiceProtokoll*, int tank, int) { opened = tank; };
        QVERIFY(f.Show());
        QVERIFY(f.Button("btnAlarmeTesten")->isEnabled());
        f.Button("btnAlarmeTesten")->click();
        QCOMPARE(opened, 1);
    }

    void textsFit() {
        // Languages are numbered from 1 to `Count` inclusive; a fresh dialog is built after each
        // switch so its texts are laid out in that language.
        for (int language = 1; language <= TamoLanguage::Count; ++language) {
            TdtmdlLanguage::SetActiveLanguage(language);
            TFixture f(4.26, ProbeTamoStick);
            QVERIFY(f.Show());
            const QStringList cut = CutTexts(&f.dialog, QString("language %1").arg(language));
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
        }
    }

private:
    TdtmdlLanguage* m_language = nullptr;
};

QTEST_MAIN(TstFormDichteAlarmKonfig)
#include "tst_FormDichteAlarmKonfig.moc"
