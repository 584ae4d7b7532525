/*
 * Tests the current-values page TfrmAktuelleMesswerte: which requests one polling cycle sends for
 * each firmware and terminal kind, how refused and failed requests are handled, how answers are
 * shown, and how leaving the page or changing the terminal stops or restarts polling. Most tests
 * run the page over TTamoServiceProtokoll on a TScriptedPort, whose responder answers from
 * DefaultAnswers plus per-test overrides, with a TManualTimer the test fires itself. TPageFixture
 * records the requests sent up to the first completed cycle, with the tank number stripped, and
 * counts completions and protocol errors through the page's callbacks. A few tests run the page
 * against the simulated unit instead.
 */
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTableWidget>
#include <QtTest>

#include "DataModLanguage.h"
#include "FrameAktuelleMesswerte.h"
#include "FrameDichteDisplay.h"
#include "ManualTimer.h"
#include "ScriptedPort.h"
#include "ValueAnswers.h"
#include "unitTamoServiceSimDevice.h"
#include "unitTranslationTable.h"
#include "unitValueWidgets.h"

namespace {

using TStep = TfrmAktuelleMesswerte::TStep;
// Every page here is set to tank 3, and Mnemonic removes " 3" from sent requests so they match the
// keys of DefaultAnswers.
constexpr int kTank = 3;

QByteArray Mnemonic(const QByteArray& line) {
    return ValueMnemonic(line, kTank);
}

// The page over the request engine on an in-memory port; the far side answers from a table.
struct TPageFixture {
    explicit TPageFixture(double firmware, int kind, const QByteArrayList& overrides = {},
                          bool answer = true) {
        // The engine's timer becomes a TManualTimer, which leavingMidRequest fires by hand.
        engine.SetPort(&port);
        timer = InstallManualTimer(engine);
        // Each override has the form "KEY=VALUE" and is split at its first '=', so "TPt=02=
        // 1200$12500" sets TPt to "02= 1200$12500". An override replaces the default for that key.
        for (const QByteArray& o : overrides) {
            const qsizetype at = o.indexOf('=');
            answers.insert(o.left(at), o.mid(at + 1));
        }
        // With answer false no responder is set, and nothing is answered until the test calls
        // port.Receive or installs one.
        if (answer)
            port.Responder = [this](const QByteArray& line) { return Answer(line); };
        page.SetProtocol(&engine);
        page.SetFirmwareVersion(firmware);
        page.SetTankNumber(kTank);
        page.SetTerminalKind(kind);
        // firstCycle keeps every request written up to the first completion, including any sent
        // before StartReading.
        page.OnTransferDone = [this] {
            if (++done == 1)
                firstCycle = Sent();
        };
        page.OnProtocolError = [this](int) { ++errors; };
    }

    // An unknown request is answered with "ERROR 1". Any other answer echoes the request line with
    // its tank field, so "Sa 3" with the value "00" is answered "Sa 3=00\r\n".
    QByteArray Answer(const QByteArray& line) const {
        const QByteArray value = answers.value(Mnemonic(line), "ERROR 1");
        return (value.startsWith("ERROR") ? value : line + "=" + value) + "\r\n";
    }
    // Removes the two-character line end and the tank field from each written line, so "Sa 3\r\n"
    // becomes "Sa".
    QByteArrayList Sent() const {
        QByteArrayList out;
        for (QByteArray line : port.Written) {
            line.chop(2);
            out << Mnemonic(line);
        }
        return out;
    }
    // Starts polling and waits, for qWaitFor's default of five seconds, until the first completion
    // or protocol error.
    bool RunOneCycle() {
        page.StartReading();
        return QTest::qWaitFor([this] { return done + errors > 0; });
    }
    // A path such as "frmProductDensity/pbnedtDensity" finds the first part under the page and the
    // last part under that; a path without a slash searches the page directly. The result is
    // nullptr when the last part is not found.
    template <typename T = QWidget>
    T* Find(const QString& path) const {
        const QStringList parts = path.split('/');
        QObject* parent = const_cast<TfrmAktuelleMesswerte*>(&page);
        for (int i = 0; i + 1 < parts.size(); ++i) parent = parent->findChild<QWidget*>(parts[i]);
        return parent ? parent->findChild<T*>(parts.last()) : nullptr;
    }
    // The path must name a QLineEdit.
    QString FieldText(const QString& path) const { return Find<QLineEdit>(path)->text(); }

    TScriptedPort port;
    TTamoServiceProtokoll engine;
    TManualTimer* timer = nullptr;
    QMap<QByteArray, QByteArray> answers = DefaultAnswers();
    TfrmAktuelleMesswerte page;
    int done = 0;
    int errors = 0;
    QByteArrayList firstCycle;
};

// These are the density requests a stick reads after its values. As the rows below show, the group
// ending in 2 together with ADP belongs to frmProductDensity, and the group ending in 1 together
// with ADS belongs to frmSumpDensity.
const QByteArrayList kStickDensities{"DP2", "DM2", "DR2", "DT2", "ADP", "DP1", "DM1", "DR1", "DT1", "ADS"};

}  // namespace

// Lets TFieldLook be used as a column type in QTest::addColumn.
Q_DECLARE_METATYPE(TFieldLook)

class TstFrameAktuelleMesswerte : public QObject {
    Q_OBJECT
private slots:
    // Set once for all tests; the expected texts are those of the C locale and of English.
    void initTestCase() {
        QLocale::setDefault(QLocale::c());
        m_language = new TdtmdlLanguage(this);
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English);
    }

    // One cycle reads exactly what the firmware and the terminal kind offer, in this order.
    void cycleSequence_data() {
        QTest::addColumn<double>("firmware");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArrayList>("overrides");
        QTest::addColumn<QByteArrayList>("expected");
        // At 4.00 and 3.15 the requests carry no terminal letter, and the data age comes from
        // XRFA.
        const QByteArrayList old{"S", "XRFB", "XRFF", "XRFA", "L", "W", "T", "VR", "VT", "VG", "AP", "AW"};
        QTest::newRow("4.00 stick") << 4.00 << 0 << QByteArrayList{} << old + kStickDensities;
        QTest::newRow("3.15 stick") << 3.15 << 0 << QByteArrayList{} << old + kStickDensities;
        QTest::newRow("4.09 stick: old radio, new data age and level")
            << 4.09 << 0 << QByteArrayList{}
            << QByteArrayList{"Sa", "XRFB", "XRFF", "DAa", "La", "Wa", "T", "VR", "VT", "VG", "AP", "AW"} +
                   kStickDensities;
        // At 4.26 the cycle starts with Z1, and the radio requests take the terminal letter as
        // well.
        const QByteArrayList stick{"Z1", "Sa", "XRFBa", "XRFFa", "DAa", "La", "Wa",
                                   "T",  "VR", "VT",    "VG",    "AP",  "AW"};
        QTest::newRow("4.26 stick") << 4.26 << 0 << QByteArrayList{} << stick + kStickDensities;
        // A product density position of 00000 ends that group after DP2, and the cycle goes on
        // with the sump group from DP1.
        QTest::newRow("4.26 stick without product meter")
            << 4.26 << 0 << QByteArrayList{"DP2=00000"}
            << stick + QByteArrayList{"DP2", "DP1", "DM1", "DR1", "DT1", "ADS"};
        // With both positions at 00000, only the two position requests are read.
        QTest::newRow("4.26 stick without meters")
            << 4.26 << 0 << QByteArrayList{"DP2=00000", "DP1=00000"} << stick + QByteArrayList{"DP2", "DP1"};
        // Kinds 1 to 3 use the letters b, c and d. They still read Wa, end with their own alarm
        // request, and read no densities.
        for (const auto& [kind, x] : {std::pair{1, "b"}, std::pair{2, "c"}, std::pair{3, "d"}}) {
            const QByteArray l(x);
            QTest::addRow("4.26 kind %d", kind)
                << 4.26 << kind << QByteArrayList{}
                << QByteArrayList{"Z1", "S" + l, "XRFB" + l, "XRFF" + l, "DA" + l, "L" + l,
                                  "Wa", "T",     "VR",       "VT",       "VG",     "A" + l};
        }
        // At 4.09 the interstitial kind reads neither radio values nor Z1.
        QTest::newRow("4.09 interstitial: no radio")
            << 4.09 << 1 << QByteArrayList{}
            << QByteArrayList{"Sb", "DAb", "Lb", "Wa", "T", "VR", "VT", "VG", "Ab"};
        // The two LOMS kinds read all their values with one D request and end with an alarm
        // request.
        QTest::newRow("4.26 LOMS pipe") << 4.26 << 4 << QByteArrayList{}
                                        << QByteArrayList{"Z1", "Sl", "XRFBl", "XRFFl", "DAl", "Dl", "Al"};
        QTest::newRow("4.26 LOMS tank") << 4.26 << 5 << QByteArrayList{}
                                        << QByteArrayList{"Z1", "Sm", "XRFBm", "XRFFm", "DAm", "Dm", "Am"};
        // Sludge reads no alarm request.
        QTest::newRow("4.26 sludge") << 4.26 << 6 << QByteArrayList{}
                                     << QByteArrayList{"Z1", "Ss", "XRFBs", "XRFFs", "DAs", "Ds"};
        // At 4.19 sludge still sends no Z1 and no radio requests.
        QTest::newRow("4.19 sludge: no radio")
            << 4.19 << 6 << QByteArrayList{} << QByteArrayList{"Ss", "DAs", "Ds"};
        // The DRK kind reads its type with RTTp before its values.
        QTest::newRow("4.26 DRK pressure")
            << 4.26 << 7 << QByteArrayList{} << QByteArrayList{"Z1", "Sp", "DAp", "RTTp", "Dp", "Ap"};
        QTest::newRow("4.26 multi-point temperature")
            << 4.26 << 8 << QByteArrayList{} << QByteArrayList{"Z1", "St", "DAt", "TPt", "TVt"};
    }
    void cycleSequence() {
        QFETCH(double, firmware);
        QFETCH(int, kind);
        QFETCH(QByteArrayList, overrides);
        QFETCH(QByteArrayList, expected);
        TPageFixture f(firmware, kind, overrides);
        QVERIFY(f.RunOneCycle());
        QCOMPARE(f.errors, 0);
        // firstCycle is compared as a whole, so an extra request or one out of order fails the
        // test.
        QCOMPARE(f.firstCycle, expected);
        // The next cycle follows after the rest.
        QVERIFY(f.page.RefreshPending() || f.done > 1);
    }

    // Refused optional values are greyed out and the cycle goes on; the host hears nothing.
    void refusedValues_data() {
        QTest::addColumn<double>("firmware");
        QTest::addColumn<int>("kind");
        // refusal is an override that makes one request answer only with an error.
        QTest::addColumn<QByteArray>("refusal");
        QTest::addColumn<QString>("control");
        // QString() skips the text check, while "" requires the field to be empty.
        QTest::addColumn<QString>("text");
        // next is the request expected right after the last attempt at the refused one; an empty
        // value means the refused request was the last of the cycle.
        QTest::addColumn<QByteArray>("next");
        QTest::newRow("product alarm, error 5")
            << 4.26 << 0 << QByteArray("AP=ERROR 5") << "pbedtProductAlarm"
            << "" << QByteArray("AW");
        QTest::newRow("water alarm, error 1") << 4.26 << 0 << QByteArray("AW=ERROR 1") << "pbedtWaterAlarm"
                                              << "" << QByteArray("DP2");
        // A refused data age shows 00:00:00 rather than an empty field.
        QTest::newRow("data age, error 5") << 4.26 << 0 << QByteArray("DAa=ERROR 5") << "pbedtDataAge"
                                           << "00:00:00" << QByteArray("La");
        QTest::newRow("old data age, error 5")
            << 4.00 << 0 << QByteArray("XRFA=ERROR 5") << "pbedtDataAgeLoms"
            << "00:00:00" << QByteArray("L");
        // Bars are checked for a value of 0 instead of a text.
        QTest::newRow("battery, error 5")
            << 4.26 << 0 << QByteArray("XRFBa=ERROR 5") << "barBattery" << QString() << QByteArray("XRFFa");
        QTest::newRow("field strength, error 1") << 4.00 << 0 << QByteArray("XRFF=ERROR 1")
                                                 << "barFieldStrength" << QString() << QByteArray("XRFA");
        QTest::newRow("LOMS battery, error 2")
            << 4.26 << 4 << QByteArray("XRFBl=ERROR 2") << "barBattery" << QString() << QByteArray("XRFFl");
        // A refused density position ends the cycle with nothing after it, and the whole product
        // density group box is disabled.
        QTest::newRow("density position, error 5: the cycle ends")
            << 4.26 << 0 << QByteArray("DP2=ERROR 5") << "frmProductDensity/grpbxDichte" << QString()
            << QByteArray();
        QTest::newRow("density alarm, error 5")
            << 4.26 << 0 << QByteArray("ADP=ERROR 5") << "frmProductDensity/pbedtDensityAlarm"
            << "" << QByteArray("DP1");
    }
    void refusedValues() {
        QFETCH(double, firmware);
        QFETCH(int, kind);
        QFETCH(QByteArray, refusal);
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(QByteArray, next);
        TPageFixture f(firmware, kind, {refusal});
        QVERIFY(f.RunOneCycle());
        QCOMPARE(f.errors, 0);
        QCOMPARE(f.done, 1);
        QWidget* widget = f.Find(control);
        QVERIFY(widget);
        QVERIFY(!widget->isEnabled());
        if (!text.isNull())
            QCOMPARE(qobject_cast<QLineEdit*>(widget)->text(), text);
        // qobject_cast gives null for any widget that is not a TSegmentBar, so this check applies
        // to bars only.
        if (auto* bar = qobject_cast<TSegmentBar*>(widget))
            QCOMPARE(bar->Value(), 0);
        // The engine asks three times before it gives up; then the page goes on.
        const QByteArray refused = refusal.left(refusal.indexOf('='));
        // The last occurrence is used because the refused request appears once per attempt.
        const qsizetype last = f.firstCycle.lastIndexOf(refused);
        QVERIFY(last >= 0);
        // value() returns an empty QByteArray past the end of the list, which matches an empty
        // next.
        QCOMPARE(f.firstCycle.value(last + 1), next);
    }

    // Any other failure goes to the host. Polling pauses until the host has shown it, then goes on.
    void otherFailuresAreReportedAndPollingGoesOn() {
        // VR is not one of the optional values, so its ERROR 5 goes to the host: one error and no
        // completion, the engine's LastError is 5, and VR was the last request sent.
        TPageFixture f(4.26, 0, {"VR=ERROR 5"});
        QVERIFY(f.RunOneCycle());
        QCOMPARE(f.errors, 1);
        QCOMPARE(f.done, 0);
        QCOMPARE(f.engine.LastError(), 5);
        QCOMPARE(f.Sent().last(), QByteArray("VR"));
        // After a failure polling waits. ResumeAfterFailure schedules the next cycle, which shows
        // up as a second Z1.
        QVERIFY(!f.page.RefreshPending());
        f.page.ResumeAfterFailure();
        QVERIFY(f.page.RefreshPending());
        QTRY_COMPARE(f.Sent().count("Z1"), 2);
    }

    // A page that was left meanwhile stays quiet.
    void noResumeAfterLeaving() {
        TPageFixture f(4.26, 0, {"VR=ERROR 5"});
        QVERIFY(f.RunOneCycle());
        // Leaving after the failure makes a later ResumeAfterFailure do nothing.
        f.page.LeavePage();
        f.page.ResumeAfterFailure();
        QVERIFY(!f.page.RefreshPending());
    }

    // A host that leaves the page while it hears of a cycle's end or failure (the message box of a
    // lost connection, for one) must not find polling started again behind its back.
    void leavingFromTheHostsCallback_data() {
        QTest::addColumn<QByteArrayList>("overrides");
        QTest::newRow("end of cycle") << QByteArrayList{};
        QTest::newRow("failure") << QByteArrayList{"VR=ERROR 5"};
    }
    void leavingFromTheHostsCallback() {
        QFETCH(QByteArrayList, overrides);
        TPageFixture f(4.26, 0, overrides);
        // Both callbacks are replaced, so firstCycle is not recorded here. Each callback leaves
        // the page from inside itself, and afterwards no refresh may be pending and the page must
        // be idle.
        f.page.OnTransferDone = [&f] {
            ++f.done;
            f.page.LeavePage();
        };
        f.page.OnProtocolError = [&f](int) {
            ++f.errors;
            f.page.LeavePage();
        };
        QVERIFY(f.RunOneCycle());
        QVERIFY(!f.page.RefreshPending());
        QCOMPARE(f.page.Step(), TStep::Idle);
    }

    void dataAgeTexts_data() {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("unit");
        // A negative age shows the text passed to FormatDataAge.
        QTest::newRow("negative") << -1 << "unknown"
                                  << "hh:mm:ss";
        QTest::newRow("0") << 0 << "00:00:00"
                           << "hh:mm:ss";
        QTest::newRow("59") << 59 << "00:00:59"
                            << "hh:mm:ss";
        // Up to 86399 seconds the age shows as hh:mm:ss; from 86400 on, whole days come first and
        // the unit text changes with them.
        QTest::newRow("last of a day") << 86399 << "23:59:59"
                                       << "hh:mm:ss";
        QTest::newRow("one day") << 86400 << "1d - 00:00:00"
                                 << "d - hh:mm:ss";
        // 999998 s are 11 days of 86400 s, which is 950400 s, plus 49598 s, which is 13 h 46 min
        // 38 s.
        QTest::newRow("999998") << 999998 << "11d - 13:46:38"
                                << "d - hh:mm:ss";
        // 999999 shows its time with ">" in front.
        QTest::newRow("999999 means more") << 999999 << ">11d - 13:46:39"
                                           << "d - hh:mm:ss";
    }
    void dataAgeTexts() {
        QFETCH(int, seconds);
        QFETCH(QString, value);
        QFETCH(QString, unit);
        const auto text = TfrmAktuelleMesswerte::FormatDataAge(seconds, "unknown");
        QCOMPARE(text.Value, value);
        QCOMPARE(text.Unit, unit);
    }

    // What the page makes of an answer, in the field it belongs to.
    void answersShown_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArrayList>("overrides");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<TFieldLook>("look");
        using L = TFieldLook;
        // With the default status 00 the text is shown plain.
        QTest::newRow("status 0") << 0 << QByteArrayList{} << "pbedtStatusText"
                                  << "Probe running" << L::Plain;
        // Status 11 marks the code field as an alarm but leaves the text field plain.
        QTest::newRow("status 11 code") << 0 << QByteArrayList{"Sa=11"} << "pbnedtStatusCode"
                                        << "11" << L::Alarm;
        QTest::newRow("status 11 text") << 0 << QByteArrayList{"Sa=11"} << "pbedtStatusText"
                                        << "No communication with probe" << L::Plain;
        // An unknown status code gets a generic text.
        QTest::newRow("status 42") << 0 << QByteArrayList{"Sa=42"} << "pbedtStatusText"
                                   << "Unknown Errorcode" << L::Plain;
        // The default DAa of 000059 seconds.
        QTest::newRow("data age") << 0 << QByteArrayList{} << "pbedtDataAgeTemp"
                                  << "00:00:59" << L::Plain;
        // The default La of "  1234.567" is shown rounded to two decimals.
        QTest::newRow("product level, two decimals") << 0 << QByteArrayList{} << "pbnedtProductLevel"
                                                     << "1234.57" << L::Plain;
        // The leading zeros of the default VR, 00012345, are dropped.
        QTest::newRow("volume") << 0 << QByteArrayList{} << "pbnedtRealVolume"
                                << "12345" << L::Plain;
        QTest::newRow("product alarm 0") << 0 << QByteArrayList{} << "pbedtProductAlarm"
                                         << "No Alarm" << L::Plain;
        // Product alarm codes 1 and 4 show as alarms and code 2 as a warning. Water alarm 1 is a
        // warning, and the unknown code 7 is an alarm.
        QTest::newRow("product alarm 1") << 0 << QByteArrayList{"AP=1"} << "pbedtProductAlarm"
                                         << "very low" << L::Alarm;
        QTest::newRow("product alarm 2") << 0 << QByteArrayList{"AP=2"} << "pbedtProductAlarm"
                                         << "low" << L::Warning;
        QTest::newRow("product alarm 4") << 0 << QByteArrayList{"AP=4"} << "pbedtProductAlarm"
                                         << "very high" << L::Alarm;
        QTest::newRow("water alarm 1") << 0 << QByteArrayList{"AW=1"} << "pbedtWaterAlarm"
                                       << "high" << L::Warning;
        QTest::newRow("water alarm 7") << 0 << QByteArrayList{"AW=7"} << "pbedtWaterAlarm"
                                       << "Unknown Alarmcode" << L::Alarm;
        // For the interstitial kind, the Ab value selects both the text and the field: 4 and 8
        // show on the water alarm field and 128 on the product alarm field, all as alarms.
        QTest::newRow("interstitial low") << 1 << QByteArrayList{"Ab=  4"} << "pbedtWaterAlarm"
                                          << "low" << L::Alarm;
        QTest::newRow("interstitial high") << 1 << QByteArrayList{"Ab=  8"} << "pbedtWaterAlarm"
                                           << "high" << L::Alarm;
        QTest::newRow("interstitial alarm bit") << 1 << QByteArrayList{"Ab=128"} << "pbedtProductAlarm"
                                                << "Alarm" << L::Alarm;
        // For kinds 2 and 3, high is a warning and very high an alarm.
        QTest::newRow("sump high") << 2 << QByteArrayList{"Ac=  8"} << "pbedtWaterAlarm"
                                   << "high" << L::Warning;
        QTest::newRow("sump very high") << 3 << QByteArrayList{"Ad= 16"} << "pbedtWaterAlarm"
                                        << "very high" << L::Alarm;
        QTest::newRow("sump quiet") << 3 << QByteArrayList{} << "pbedtProductAlarm"
                                    << "No Alarm" << L::Plain;
        // The DRK kind shows its type name in the level field; type 4 has no name and shows the
        // text "unknown".
        QTest::newRow("DRK type") << 7 << QByteArrayList{"RTTp=  2"} << "pbnedtProductLevel"
                                  << "DRK-L" << L::Plain;
        QTest::newRow("DRK unknown type") << 7 << QByteArrayList{"RTTp=  4"} << "pbnedtProductLevel"
                                          << "unknown" << L::Plain;
        QTest::newRow("DRK pressure alarm") << 7 << QByteArrayList{"Ap=3"} << "pbedtProductAlarm"
                                            << "high" << L::Warning;
        // Sludge shows the first field of Ds with two decimals in the level field, and 0 in the
        // volume fields.
        QTest::newRow("sludge level") << 6 << QByteArrayList{} << "pbnedtProductLevel"
                                      << "123.40" << L::Plain;
        QTest::newRow("sludge volumes are 0") << 6 << QByteArrayList{} << "pbnedtRealVolume"
                                              << "0" << L::Plain;
        // The first field of Dl, "+ 12345", shows as 1235 in the pressure field.
        QTest::newRow("LOMS pressure") << 4 << QByteArrayList{} << "pbnedtCurrentPressure"
                                       << "1235" << L::Plain;
        // The default DM2 of 812.34 is shown with one decimal.
        QTest::newRow("density") << 0 << QByteArrayList{} << "frmProductDensity/pbnedtDensity"
                                 << "812.3" << L::Plain;
        QTest::newRow("density alarm 3")
            << 0 << QByteArrayList{"ADP=3"} << "frmProductDensity/pbedtDensityAlarm"
            << "high" << L::Alarm;
        QTest::newRow("density alarm 1") << 0 << QByteArrayList{"ADS=1"} << "frmSumpDensity/pbedtDensityAlarm"
                                         << "- undefined -" << L::Alarm;
    }
    void answersShown() {
        QFETCH(int, kind);
        QFETCH(QByteArrayList, overrides);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(TFieldLook, look);
        TPageFixture f(4.26, kind, overrides);
        QVERIFY(f.RunOneCycle());
        QCOMPARE(f.errors, 0);
        // The field is looked up as a TValueField so both its text and its Look can be checked.
        auto* shown = f.Find<TValueField>(field);
        QVERIFY(shown);
        QCOMPARE(shown->text(), text);
        QCOMPARE(shown->Look(), look);
    }

    void lomsIndicators() {
        // Alarm pressure reached, no vacuum build-up and overpressure.
        TPageFixture f(4.26, 4, {"Al=00292"});
        QVERIFY(f.RunOneCycle());
        // Each of the eight indicators is checked both ways, so one lit without cause fails as
        // well as one left dark; the failure message names the indicator.
        const QStringList on{"indAlarmPressureReached", "indNoVacuumBuildUp", "indOverpressure"};
        for (const char* name :
             {"indVacuumRequest", "indAlarmPressureReached", "indLiquidDetected", "indProductDetected",
              "indNoVacuumBuildUp", "indVacuumSourceActive", "indSolenoidValveOpen", "indOverpressure"}) {
            QVERIFY2(f.Find<TIndicator>(name)->IsOn() == on.contains(name), name);
        }
    }

    // Three sensors: positions and temperatures in their rows, "-" in every row beyond.
    void multiPointRows() {
        TPageFixture f(4.26, 8);
        QVERIFY(f.RunOneCycle());
        // The default TPt and TVt answers both start with "03".
        QCOMPARE(f.FieldText("pbnedtSensorCount"), QString("3"));
        auto* grid = f.Find<QTableWidget>("strngrdTemperatures");
        // The grid has kTempGridRows rows whatever the sensor count: row numbers in column 0, and
        // "-" in the position and temperature columns past the third row.
        QCOMPARE(grid->rowCount(), TfrmAktuelleMesswerte::kTempGridRows);
        const QStringList positions{"200", "400", "600"};
        // The answers "+ 12.50", "-  1.25" and "+  3.00" are shown with three decimals and without
        // the blanks after the sign.
        const QStringList temperatures{"12.500", "-1.250", "3.000"};
        for (int row = 0; row < grid->rowCount(); ++row) {
            QCOMPARE(grid->item(row, 0)->text(), QString::number(row + 1));
            QCOMPARE(grid->item(row, 1)->text(), positions.value(row, "-"));
            QCOMPARE(grid->item(row, 2)->text(), temperatures.value(row, "-"));
        }
        QCOMPARE(grid->horizontalHeaderItem(1)->text(), QString("Position / mm"));
        // Kind 8 shows the temperature area and hides the scrolling values.
        QVERIFY(f.Find<QScrollArea>("scrlbxTamoTemp")->isVisibleTo(&f.page));
        QVERIFY(!f.Find<QScrollArea>("scrlbxScrollingValues")->isVisibleTo(&f.page));
    }

    // Positions are millimetres as the unit sends them, without group separators in any locale.
    void multiPointPositionsArePlain() {
        // Under en_US a locale-formatted 12500 would become 12,500. The scope guard resets the
        // default to C even when a QCOMPARE below fails and returns early.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        TPageFixture f(4.26, 8, {"TPt=02= 1200$12500"});
        QVERIFY(f.RunOneCycle());
        auto* grid = f.Find<QTableWidget>("strngrdTemperatures");
        QCOMPARE(grid->item(0, 1)->text(), QString("1200"));
        QCOMPARE(grid->item(1, 1)->text(), QString("12500"));
    }

    // After a change of terminal nothing of the one shown before stays on display as if it were the
    // new one's, however long its first answer takes; rows the new kind lacks show 0.
    void terminalChangeBlanksValues_data() {
        QTest::addColumn<int>("tank");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("zero");
        // The rows cover another tank of the same kind, another kind on the same tank, and the
        // same terminal set once more.
        QTest::newRow("other tank") << kTank + 1 << 0 << QStringList{};
        QTest::newRow("other kind") << kTank << 1
                                    << QStringList{"pbnedtWaterLevel", "pbnedtProductTemp",
                                                   "pbnedtRealVolume", "pbnedtCompVolume",
                                                   "pbnedtFreeVolume"};
        QTest::newRow("same terminal again, as when the window is shown anew") << kTank << 0 << QStringList{};
    }
    void terminalChangeBlanksValues() {
        QFETCH(int, tank);
        QFETCH(int, kind);
        QFETCH(QStringList, zero);
        // Status 11 and product alarm 4 give alarm looks, so the test can see them reset to plain.
        TPageFixture f(4.26, 0, {"Sa=11", "AP=4"});
        QVERIFY(f.RunOneCycle());
        // Leaving stops polling, so nothing answers for the new terminal while these checks run.
        f.page.LeavePage();
        QCOMPARE(f.FieldText("pbnedtRealVolume"), QString("12345"));
        QVERIFY(f.Find<TfrmDichteDisplay>("frmProductDensity")->DisplayEnabled());

        f.page.SetTankNumber(tank);
        f.page.SetTerminalKind(kind);
        // Each listed field must be empty, except those in zero, which must show a non-empty text
        // worth 0.
        for (const char* name :
             {"pbnedtStatusCode", "pbedtStatusText", "pbedtDataAge", "pbedtDataAgeLoms", "pbedtDataAgeTemp",
              "pbnedtProductLevel", "pbnedtWaterLevel", "pbnedtProductTemp", "pbnedtRealVolume",
              "pbnedtCompVolume", "pbnedtFreeVolume", "pbedtProductAlarm", "pbedtWaterAlarm",
              "pbnedtCurrentPressure", "pbnedtAlarmPressure", "pbnedtTightness"})
            QVERIFY2(zero.contains(name) ? f.FieldText(name).toDouble() == 0.0 && !f.FieldText(name).isEmpty()
                                         : f.FieldText(name).isEmpty(),
                     name);
        for (const char* name : {"pbnedtStatusCode", "pbedtProductAlarm"})
            QCOMPARE(f.Find<TValueField>(name)->Look(), TFieldLook::Plain);
        // After the change, both bars are back at 0, and the density display is disabled and shows
        // 0.0.
        QCOMPARE(f.Find<TSegmentBar>("barBattery")->Value(), 0);
        QCOMPARE(f.Find<TSegmentBar>("barFieldStrength")->Value(), 0);
        QVERIFY(!f.Find<TfrmDichteDisplay>("frmProductDensity")->DisplayEnabled());
        QCOMPARE(f.FieldText("frmProductDensity/pbnedtDensity"), QString("0.0"));
        // Another language does not bring the old texts back either.
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::German);
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English);
        QCOMPARE(f.FieldText("pbedtStatusText"), QString());
        QCOMPARE(f.FieldText("pbedtDataAge"), QString());
    }

    // The layout by terminal kind: the rows a kind has are enabled, the others greyed out.
    void layoutByKind_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("area");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QString>("levelLabel");
        const QStringList all{"pbnedtProductLevel", "pbnedtWaterLevel", "pbnedtProductTemp",
                              "pbnedtRealVolume",   "pbnedtCompVolume", "pbnedtFreeVolume",
                              "pbedtProductAlarm",  "pbedtWaterAlarm"};
        QTest::newRow("stick") << 0 << "scrlbxScrollingValues" << all << "Product Level :";
        QTest::newRow("interstitial")
            << 1 << "scrlbxScrollingValues"
            << QStringList{"pbnedtProductLevel", "pbedtProductAlarm", "pbedtWaterAlarm"} << "Level :";
        QTest::newRow("sludge") << 6 << "scrlbxScrollingValues"
                                << QStringList{"pbnedtProductLevel", "pbnedtProductTemp"} << "Distance :";
        QTest::newRow("DRK pressure")
            << 7 << "scrlbxScrollingValues"
            << QStringList{"pbnedtProductLevel", "pbnedtWaterLevel", "pbnedtProductTemp", "pbedtProductAlarm"}
            << "Type :";
        QTest::newRow("LOMS") << 5 << "scrlbxLomsValues" << all << "Product Level :";
    }
    void layoutByKind() {
        QFETCH(int, kind);
        QFETCH(QString, area);
        QFETCH(QStringList, enabled);
        QFETCH(QString, levelLabel);
        // The page starts as kind 8, so every row changes the kind and the test sees the switch.
        TPageFixture f(4.26, 8);
        f.page.SetTerminalKind(kind);
        // Exactly one of the three areas is visible, the one named by area.
        for (const char* name : {"scrlbxScrollingValues", "scrlbxLomsValues", "scrlbxTamoTemp"})
            QCOMPARE(f.Find(name)->isVisibleTo(&f.page), area == name);
        // For LOMS only the visible area is checked.
        if (area != "scrlbxScrollingValues")
            return;
        for (const char* name :
             {"pbnedtProductLevel", "pbnedtWaterLevel", "pbnedtProductTemp", "pbnedtRealVolume",
              "pbnedtCompVolume", "pbnedtFreeVolume", "pbedtProductAlarm", "pbedtWaterAlarm"})
            QVERIFY2(f.Find(name)->isEnabled() == enabled.contains(name), name);
        QCOMPARE(f.Find<QLabel>("lblProductLevel")->text(), levelLabel);
        // No cycle has run, so the density display is disabled for every kind.
        QVERIFY(!f.Find<TfrmDichteDisplay>("frmProductDensity")->DisplayEnabled());
    }

    // Texts the page composes follow a change of language at once, without waiting for the next answer.
    void languageChange() {
        // The interstitial kind with Ab 4 makes the water alarm low. After LeavePage no answer
        // arrives, so the German texts below come from the language change alone.
        TPageFixture f(4.26, 1, {"Ab=  4"});
        QVERIFY(f.RunOneCycle());
        f.page.LeavePage();
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::German);
        // The scope guard restores English even when a check below fails.
        const auto restore = qScopeGuard([] { TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English); });
        QCOMPARE(f.Find<QLabel>("lblProductLevel")->text(), QString("Füllhöhe :"));
        QCOMPARE(f.Find<QLabel>("lblWaterAlarm")->text(), QString("Pegel-Alarm :"));
        QCOMPARE(f.FieldText("pbedtWaterAlarm"), QString("Niedrig"));
        QCOMPARE(f.FieldText("pbedtProductAlarm"), QString("Kein Alarm"));
        QCOMPARE(f.FieldText("pbedtStatusText"), QString("Messwertgeber läuft"));
        QCOMPARE(f.Find<QGroupBox>("frmSumpDensity/grpbxDichte")->title(), QString(" Sumpfdichte "));
    }

    void illegalTankNumber() {
        TfrmAktuelleMesswerte page;
        // Both 0 and 17 throw an Exception with "Illegal Parameter" and leave the tank number at
        // 1, the value of a new page.
        for (int tank : {0, 17}) {
            try {
                page.SetTankNumber(tank);
                QFAIL("accepted");
            } catch (const Exception& e) {
                QCOMPARE(e.Message(), QString("Illegal Parameter"));
            }
        }
        QCOMPARE(page.TankNumber(), 1);
    }

    // Leaving while a request is outstanding: its outcome is ignored and nothing more is sent.
    void leavingMidRequest_data() {
        QTest::addColumn<bool>("timeOut");
        QTest::newRow("late answer") << false;
        QTest::newRow("late time-out") << true;
    }
    void leavingMidRequest() {
        QFETCH(bool, timeOut);
        // Without a responder the first request stays open until the test answers it or fires the
        // timer.
        TPageFixture f(4.26, 0, {}, false);
        f.page.StartReading();
        QCOMPARE(f.Sent(), QByteArrayList{"Z1"});
        f.page.LeavePage();
        if (timeOut) {
            // Fire returns false once nothing is left to fire, so this loop plays out the time-out
            // and any retries.
            while (f.timer->Fire()) {
            }
        } else {
            f.port.Receive("Z1=1\r\n");
        }
        // Delivers whatever the late answer or time-out queued before the checks run.
        QCoreApplication::processEvents();
        QVERIFY(f.engine.IsIdle());
        // Only Z1 requests were sent, retries included.
        QCOMPARE(f.Sent().count("Z1"), f.Sent().size());
        QCOMPARE(f.done + f.errors, 0);
        QCOMPARE(f.page.Step(), TStep::Idle);
        QVERIFY(!f.page.RefreshPending());
    }

    // A cycle asked for while another request is outstanding starts with that request's answer.
    void startWhileAnotherRequestIsOutstanding() {
        TPageFixture f(4.26, 1, {}, false);
        // The engine's own Z1 request goes out first. StartReading then sends nothing and waits in
        // the Restart step.
        f.engine.ReadAccessStatus();
        f.page.StartReading();
        QCOMPARE(f.Sent(), QByteArrayList{"Z1"});
        QCOMPARE(f.page.Step(), TStep::Restart);
        // The responder is set only now, so the open Z1 is answered by hand below and every later
        // request from the table.
        f.port.Responder = [&f](const QByteArray& line) { return f.Answer(line); };
        f.port.Receive("Z1=1\r\n");
        QTRY_COMPARE(f.done, 1);
        // The first Z1 is the engine's earlier request and the second is the new cycle's own,
        // followed by Sb for kind 1.
        QCOMPARE(f.firstCycle.mid(0, 3), (QByteArrayList{"Z1", "Z1", "Sb"}));
    }

    // A new terminal while a cycle runs: the outstanding answer belongs to the old one and is dropped.
    void terminalChangeMidCycleStartsOver() {
        TPageFixture f(4.26, 4, {}, false);
        // After starting, the loop below answers each request by hand until Al is the last one
        // written and still open; chopped(2) drops its line end.
        f.page.StartReading();
        while (f.Sent().last() != "Al") f.port.Receive(f.Answer(f.port.Written.last().chopped(2)));
        // Changing the kind while the Al request is open makes its answer belong to the old
        // terminal.
        f.page.SetTerminalKind(0);
        f.port.Responder = [&f](const QByteArray& line) { return f.Answer(line); };
        // The late Al answer is dropped, and the next requests are Z1 and Sa, the start of a stick
        // cycle.
        f.port.Receive("Al 3=00000\r\n");
        QTRY_COMPARE(f.done, 1);
        QCOMPARE(f.errors, 0);
        const QByteArrayList sent = f.firstCycle;
        QCOMPARE(sent.mid(sent.indexOf("Al") + 1, 2), (QByteArrayList{"Z1", "Sa"}));
    }

    // The simulated unit answers through the same events, some refusals before the request returns.
    void simulatedUnit_data() {
        QTest::addColumn<double>("firmware");
        QTest::addColumn<int>("kind");
        // Every kind from 0 to 8 at 4.26.
        for (int kind = 0; kind <= 8; ++kind) QTest::addRow("4.26 kind %d", kind) << 4.26 << kind;
        // A 4.00 stick, whose density requests the simulated unit refuses.
        QTest::newRow("4.00 stick, refused densities") << 4.00 << 0;
    }
    void simulatedUnit() {
        QFETCH(double, firmware);
        QFETCH(int, kind);
        TTamoServiceSimDevice unit;
        unit.SetSoftwareVersion(firmware);
        // With a 1 ms interval the answers arrive after the request call has returned.
        unit.AnswerTimer().setInterval(1);
        TfrmAktuelleMesswerte page;
        int done = 0;
        int errors = 0;
        page.OnTransferDone = [&] { ++done; };
        page.OnProtocolError = [&](int) { ++errors; };
        page.SetProtocol(&unit);
        page.SetFirmwareVersion(firmware);
        page.SetTerminalKind(kind);
        page.StartReading();
        QTRY_VERIFY(done + errors > 0);
        QCOMPARE(errors, 0);
        // After leaving, no refresh may remain pending.
        page.LeavePage();
        QVERIFY(!page.RefreshPending());
    }

private:
    // Parented to the test object in initTestCase, so it is deleted together with the test.
    TdtmdlLanguage* m_language = nullptr;
};

// QTEST_MAIN builds a widget application, which the page and its widgets need.
QTEST_MAIN(TstFrameAktuelleMesswerte)
#include "tst_FrameAktuelleMesswerte.moc"
