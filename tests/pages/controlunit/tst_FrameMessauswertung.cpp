// The control unit page against the scripted unit: what it sends per firmware, how it takes refusals
// and a reset, and what it lets the user do when.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "ControlUnitFixture.h"
#include "DataModLanguage.h"
#include "FrameMessauswertung.h"
#include "unitTranslationTable.h"

namespace {

using TLock = TfrmMessauswertung::TLock;
using Lines = QList<QByteArray>;

// Connects one control unit page to the link's protocol engine and counts every callback the page
// raises. A test can then tell a finished transfer (done), a protocol error code (errors) and a
// local refusal (local) apart, and wait for any of them.
struct TPageFixture : TUnitLink {
    // The firmware goes both to the scripted link and to the page, so both agree on which requests
    // the firmware offers; internal use stays off unless a test asks for it.
    explicit TPageFixture(double firmware, bool internalUse = false) : TUnitLink(firmware) {
        page.SetProtocol(&engine);
        page.SetFirmwareVersion(firmware);
        page.SetInternalUse(internalUse);
        page.OnTransferDone = [this] { ++done; };
        page.OnValueChanged = [this] { ++changed; };
        page.OnProtocolError = [this](int code) { errors << code; };
        page.OnLocalFailure = [this](const QString& text) { local << text; };
        // The page must be shown because isVisible() on a child widget is false while its window
        // is hidden, and the password button and padlock checks depend on that.
        page.show();
    }

    // Sums the three ways a transfer can end. A read that ends in a protocol error still raises
    // this count, so Read and Write return true for it and the test then checks which outcome it
    // was. Example: after one successful read, done is 1 and both lists are empty, giving 1.
    int Outcomes() const { return done + int(errors.size() + local.size()); }
    // Runs a read or a write to its end; false when it does not end.
    bool Read() {
        // Taken before the call so that an outcome the page reports during StartReading itself is
        // still counted.
        const int before = Outcomes();
        page.StartReading();
        // qWaitFor spins the event loop until the count grows, or returns false after its default
        // five seconds.
        return QTest::qWaitFor([&] { return Outcomes() > before; });
    }
    bool Write() {
        const int before = Outcomes();
        page.WriteChanges();
        return QTest::qWaitFor([&] { return Outcomes() > before; });
    }
    // Looks up a child by object name and returns null when none of that name and type exists;
    // TextOf and Enabled dereference the result, so callers must pass names that exist.
    template <typename T = QWidget>
    T* Find(const char* name) const {
        return page.findChild<T*>(QLatin1String(name));
    }
    QString TextOf(const char* name) const { return Find<QLineEdit>(name)->text(); }
    bool Enabled(const char* name) const { return Find(name)->isEnabled(); }
    // "pbnedtHostcode=42" types into a field, "chkbxRFMode" clicks a box.
    void Edit(const QString& edit) {
        // Exactly two parts select the typing branch, with the field name first and the text
        // second. A single part is taken as the name of a checkbox to click.
        const QStringList parts = edit.split('=');
        // findChild is given a QLatin1String, so the name is converted to Latin-1 bytes first.
        const QByteArray name = parts[0].toLatin1();
        if (parts.size() == 2)
            TypeInto(Find<QLineEdit>(name.constData()), parts[1]);
        else
            Find<QCheckBox>(name.constData())->click();
    }
    // Replaces the page's three dialog openers with recorders. dialogButtons shows that without
    // openers the password and probe-search buttons stay disabled, so tests that need those
    // buttons call this first.
    void SetOpeners() {
        const auto record = [this](const char* name) {
            // Records "name, whether the page passed this fixture's engine, firmware". For
            // example, a page that passes its own engine at 4.24 gives "advanced 1 4.24": the bool
            // formats through the int overload of arg, and the double through the default 'g'
            // format.
            return [this, name](TTamoServiceProtokoll* protocol, double firmware) {
                opened << QString("%1 %2 %3").arg(name).arg(protocol == &engine).arg(firmware);
            };
        };
        page.OpenAdvancedSettings = record("advanced");
        page.OpenPassword = record("password");
        page.OpenProbeSearch = record("search");
    }

    TfrmMessauswertung page;
    // Counts OnTransferDone calls, one for each read or write that ends without an error or a
    // local failure.
    int done = 0;
    // Counts OnValueChanged, which tests use to check that an edit or dialog told the host once.
    int changed = 0;
    // Protocol error codes, in the order the page reports them.
    QList<int> errors;
    // Texts of local failures, such as a write refused before anything was sent.
    QStringList local;
    // One entry for each opener call, filled only after SetOpeners.
    QStringList opened;
};

// The requests one read sends for each firmware band. 4.00 adds RCH, 4.01 adds RSN after RVI, and
// 4.24 adds Z0 and Z1 after RSN.
const Lines kRead314{"RVI", "RVR", "RH", "RE", "RRF", "RRT", "RSC"};
const Lines kRead400{"RVI", "RVR", "RH", "RCH", "RE", "RRF", "RRT", "RSC"};
const Lines kRead401{"RVI", "RSN", "RVR", "RH", "RCH", "RE", "RRF", "RRT", "RSC"};
const Lines kRead424{"RVI", "RSN", "Z0", "Z1", "RVR", "RH", "RCH", "RE", "RRF", "RRT", "RSC"};
// A write with no edits. Each P line is followed by its read-back, and RCH is read without a PCH.
// Host code 7 is padded to three characters ("  7"), and the time-out 12 fills its two characters.
const Lines kWrite400{"PH=  7", "RH", "RCH", "PE=1", "RE", "PRT=12", "RRT", "RSC"};

}  // namespace

// Each private slot is one test, and its *_data slot, where present, supplies the rows QFETCH
// reads.
class TstFrameMessauswertung : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Sets the C locale so that anything formatted or parsed through the default QLocale uses
        // '.' decimals, whatever the machine's settings.
        QLocale::setDefault(QLocale::c());
        // Created once and parented to the test object, so it lives for every test and is deleted
        // with it.
        m_language = new TdtmdlLanguage(this);
    }
    // Runs before each test row. hostCodeRefused switches to German, so every other row needs
    // English back for its expected texts.
    void init() { TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English); }

    // One read sends what the firmware offers, in this order.
    void readSequence_data() {
        QTest::addColumn<double>("firmware");
        QTest::addColumn<Lines>("expected");
        QTest::newRow("3.14: no host port") << 3.14 << kRead314;
        QTest::newRow("4.00: no serial number") << 4.00 << kRead400;
        QTest::newRow("4.01: serial number") << 4.01 << kRead401;
        // 4.23 sends the same requests as 4.01, because the password requests Z0 and Z1 start only
        // at 4.24.
        QTest::newRow("4.23: no passwords") << 4.23 << kRead401;
        QTest::newRow("4.24: passwords") << 4.24 << kRead424;
    }
    void readSequence() {
        QFETCH(double, firmware);
        QFETCH(Lines, expected);
        TPageFixture f(firmware);
        QVERIFY(f.Read());
        // The whole list the unit received is compared, so any extra, missing or reordered request
        // fails. The checks below rely on the scripted unit's default answers.
        QCOMPARE(f.unit.Lines, expected);
        QCOMPARE(f.done, 1);
        QVERIFY(f.errors.isEmpty());
        QCOMPARE(f.TextOf("pbedtHardwareVersion"), "TAMO-CMD-01");
        // The shown software version is the firmware with two decimals, so 4.00 shows "4.00" and
        // not "4".
        QCOMPARE(f.TextOf("pbedtSoftwareVersion"), QString::number(firmware, 'f', 2));
        QCOMPARE(f.TextOf("pbnedtHostcode"), "7");
        QCOMPARE(f.TextOf("pbnedtRFTimeout"), "12");
        QVERIFY(f.Find<QCheckBox>("chkbxErweiterungsPort")->isChecked());
        // Host port parameters exist from 3.15 on. At 3.14 the text stays empty and the box and
        // its label are disabled.
        const bool hostPort = firmware >= 3.15;
        QCOMPARE(f.TextOf("pbedtHostPortParam"), hostPort ? "9600, 8, N, 1" : "");
        QCOMPARE(f.Enabled("chkbxSpecialHostParam"), hostPort);
        QCOMPARE(f.Enabled("lblSpecialHostParam"), hostPort);
        QCOMPARE(f.TextOf("pbedtSerialNo"), firmware >= 4.01 ? "123" : "");
        // The password button is visible only from 4.24; this check works because the fixture
        // shows the page.
        QCOMPARE(f.Find<QPushButton>("btnPassword")->isVisible(), firmware >= 4.24);
    }

    // Without edits the write sends what the page holds; a serial number and the wireless mode only
    // when they changed.
    void writeSequence_data() {
        QTest::addColumn<double>("firmware");
        QTest::addColumn<bool>("internalUse");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<Lines>("expected");
        // At 3.14 the write has no RCH, since that firmware has no host port.
        QTest::newRow("3.14") << 3.14 << false << QStringList{}
                              << Lines{"PH=  7", "RH", "PE=1", "RE", "PRT=12", "RRT", "RSC"};
        QTest::newRow("4.00") << 4.00 << false << QStringList{} << kWrite400;
        // Internal use alone sends no serial number; a PSN line needs a change.
        QTest::newRow("4.01 internal use, serial number unchanged")
            << 4.01 << true << QStringList{} << kWrite400;
        // A changed serial number is written first, padded to five characters (4711 becomes "
        // 4711"), and read back before the usual lines.
        QTest::newRow("4.01 internal use, serial number changed")
            << 4.01 << true << QStringList{"pbedtSerialNo=4711"} << Lines{"PSN= 4711", "RSN"} + kWrite400;
        // Without internal use a typed serial number sends no PSN line.
        QTest::newRow("4.01 serial number typed without internal use")
            << 4.01 << false << QStringList{"pbedtSerialNo=4711"} << kWrite400;
        // Changing the wireless mode inserts PRF=1 and its RRF read-back between the extension
        // port and the time-out.
        QTest::newRow("4.23 wireless mode changed")
            << 4.23 << false << QStringList{"chkbxRFMode"}
            << Lines{"PH=  7", "RH", "RCH", "PE=1", "RE", "PRF=1", "RRF", "PRT=12", "RRT", "RSC"};
        // A second click returns the box to its read value, so nothing about the wireless mode is
        // sent.
        QTest::newRow("4.24 wireless mode changed and changed back")
            << 4.24 << false << QStringList{"chkbxRFMode", "chkbxRFMode"} << kWrite400;
        // Each edit changes its own line: 42 becomes "PH= 42", the unticked extension port becomes
        // "PE=0", and time-out 5 is padded to " 5".
        QTest::newRow("4.24 host code, extension, time-out")
            << 4.24 << false << QStringList{"pbnedtHostcode=42", "chkbxErweiterungsPort", "pbnedtRFTimeout=5"}
            << Lines{"PH= 42", "RH", "RCH", "PE=0", "RE", "PRT= 5", "RRT", "RSC"};
    }
    void writeSequence() {
        QFETCH(double, firmware);
        QFETCH(bool, internalUse);
        QFETCH(QStringList, edits);
        QFETCH(Lines, expected);
        TPageFixture f(firmware, internalUse);
        // Reads first, because a write without read values is refused (see
        // failedReadLeavesNothingToWrite).
        QVERIFY(f.Read());
        // Marks where the write's lines begin, so LinesFrom compares only what the write sent.
        const qsizetype from = f.unit.Lines.size();
        for (const QString& edit : edits) f.Edit(edit);
        QVERIFY(f.Write());
        QCOMPARE(f.LinesFrom(from), expected);
        // One read and one write each end with done.
        QCOMPARE(f.done, 2);
        QVERIFY(f.errors.isEmpty());
        // No message box or wait was logged during the write.
        QVERIFY(f.log.isEmpty());
        // A successful write leaves nothing unsaved.
        QVERIFY(!f.page.HasEdits());
    }

    // The unit refuses the host code: the user is told which code, the field shows the unit's code
    // again, and the rest is written after the message, not beneath it.
    void hostCodeRefused_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("English") << int(TamoLanguage::English)
                                 << "The hostcomputer code 200 is not supported";
        QTest::newRow("German") << int(TamoLanguage::German)
                                << "Der Hostcomputer-Code 200 wird nicht unterstützt";
    }
    void hostCodeRefused() {
        QFETCH(int, language);
        QFETCH(QString, message);
        // Set before the fixture builds the page, so the message comes out in the chosen language.
        TdtmdlLanguage::SetActiveLanguage(language);
        TPageFixture f(4.24);
        // The unit answers every PH= request with error code 3 for this test.
        f.unit.ErrorFor("PH=", 3);
        QVERIFY(f.Read());
        const qsizetype from = f.unit.Lines.size();
        f.Edit("pbnedtHostcode=200");
        // Queues the answer for the refusal's message box. The log entry "after PH=200" shows that
        // the box came once the last host code line had been sent, and before RCH.
        f.boxes.Push(QMessageBox::Ok);
        QVERIFY(f.Write());
        QCOMPARE(f.log, QStringList{"box " + message + " after PH=200"});
        QCOMPARE(f.LinesFrom(from),
                 (Lines{"PH=200", "PH=200", "PH=200", "RCH", "PE=1", "RE", "PRT=12", "RRT", "RSC"}));
        // The field shows the unit's code 7 again, not the refused 200.
        QCOMPARE(f.TextOf("pbnedtHostcode"), "7");
        QCOMPARE(f.page.focusWidget(), f.Find("pbnedtHostcode"));
        // A refused host code is neither a protocol error nor a failed transfer; the write still
        // ends with done.
        QVERIFY(f.errors.isEmpty());
        QCOMPARE(f.done, 2);
    }

    // Ticked, the custom parameters are written (the unit confirms them as custom); unticked, the
    // unit's own parameters are read again.
    void hostPort_data() {
        // The last character of the RCH answer marks the parameters. A 'C' answer reads as ticked,
        // as the enabled check below shows, and a 'D' answer as unticked.
        QTest::addColumn<QByteArray>("unitParams");
        QTest::addColumn<bool>("click");
        QTest::addColumn<Lines>("expected");
        QTest::addColumn<bool>("checkedAfter");
        // A custom write turns the shown text "9600, 8, N, 1" into "PCH=  9600:8N1": the baud rate
        // padded to six characters, then data bits, parity and stop bits.
        const Lines custom{"PH=  7", "RH", "PCH=  9600:8N1", "RCH", "PE=1", "RE", "PRT=12", "RRT", "RSC"};
        QTest::newRow("ticked by the user") << QByteArray("  9600:8N1D") << true << custom << true;
        QTest::newRow("ticked as read") << QByteArray("  9600:8N1C") << false << custom << true;
        // Unticking a custom setting sends no PCH; RCH reads the unit's own parameters again.
        QTest::newRow("unticked by the user") << QByteArray("  9600:8N1C") << true << kWrite400 << false;
        QTest::newRow("unticked as read") << QByteArray("  9600:8N1D") << false << kWrite400 << false;
    }
    void hostPort() {
        QFETCH(QByteArray, unitParams);
        QFETCH(bool, click);
        QFETCH(Lines, expected);
        QFETCH(bool, checkedAfter);
        TPageFixture f(4.24);
        f.unit.Set("RCH", unitParams);
        QVERIFY(f.Read());
        // The parameter text is usable only when the unit reported custom parameters.
        QCOMPARE(f.Enabled("pbedtHostPortParam"), unitParams.endsWith('C'));
        const qsizetype from = f.unit.Lines.size();
        if (click)
            f.Edit("chkbxSpecialHostParam");
        // The edit button follows the box's state after the optional click.
        QCOMPARE(f.Enabled("spdbtnHostPortEdit"), checkedAfter);
        QVERIFY(f.Write());
        QCOMPARE(f.LinesFrom(from), expected);
        QCOMPARE(f.Find<QCheckBox>("chkbxSpecialHostParam")->isChecked(), checkedAfter);
        QVERIFY(f.errors.isEmpty());
    }

    // Parameters that do not convert are left out without a word.
    void hostPortTextNotNumeric() {
        TPageFixture f(4.24);
        f.unit.Set("RCH", "  9600:8N1C");
        QString caption;
        // Replaces the port editor with one that returns text whose baud rate is not a number, and
        // keeps the title it was given.
        f.page.EditPortSettings = [&caption](const QString& title, QString& settings) {
            caption = title;
            settings = "96O0, 8, N, 1";
            return true;
        };
        QVERIFY(f.Read());
        const qsizetype from = f.unit.Lines.size();
        f.Find<QToolButton>("spdbtnHostPortEdit")->click();
        QCOMPARE(caption, "Host port");
        QCOMPARE(f.TextOf("pbedtHostPortParam"), "96O0, 8, N, 1");
        // Taking text from the editor counts as one value change.
        QCOMPARE(f.changed, 1);
        QVERIFY(f.Write());
        // Neither PCH nor RCH is sent, because parameters that do not convert are dropped from the
        // write.
        QCOMPARE(f.LinesFrom(from), (Lines{"PH=  7", "RH", "PE=1", "RE", "PRT=12", "RRT", "RSC"}));
        QVERIFY(f.log.isEmpty());
        QVERIFY(f.errors.isEmpty() && f.local.isEmpty());
    }

    // "RESET" to the wireless mode: the unit is left alone for the whole wait.
    void resetWaitsBeforeAnythingElse() {
        TPageFixture f(4.24);
        // The scripted unit resets after the PRF= write.
        f.unit.ResetAfterWrite("PRF=");
        QVERIFY(f.Read());
        const qsizetype from = f.unit.Lines.size();
        f.Edit("chkbxRFMode");
        QVERIFY(f.Write());
        // The wait is logged after RRF, so the read-back of the wireless mode comes before the
        // wait and PRT=12 is sent only after it.
        QCOMPARE(f.log,
                 QStringList{"wait Please wait... 15000 The control unit is performing a reset. after RRF"});
        QCOMPARE(f.LinesFrom(from),
                 (Lines{"PH=  7", "RH", "RCH", "PE=1", "RE", "PRF=1", "RRF", "PRT=12", "RRT", "RSC"}));
        // The page remembers that a reset happened during this write.
        QVERIFY(f.page.ResetSeen());
        QVERIFY(f.errors.isEmpty());
    }

    // Settings an older unit does not know are disabled without a message and not written.
    void refusals_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("disabled");
        QTest::addColumn<QByteArray>("notWritten");
        QTest::addColumn<QList<int>>("reported");
        const QList<int> none;
        // Error 5 on RE disables the extension port box and its label, and no PE= line is written.
        QTest::newRow("RE error 5") << QByteArray("RE") << 5
                                    << QStringList{"chkbxErweiterungsPort", "lblErweiterungsPort"}
                                    << QByteArray("PE=") << none;
        QTest::newRow("RRF error 1") << QByteArray("RRF") << 1 << QStringList{"chkbxRFMode", "lblRFMode"}
                                     << QByteArray("PRF=") << none;
        QTest::newRow("RRT error 1") << QByteArray("RRT") << 1
                                     << QStringList{"pbnedtRFTimeout", "lblRFTimeout", "lblRFTimeoutUnit"}
                                     << QByteArray("PRT=") << none;
        // RSC is only read, so there is no line to keep out; a refused RSC disables the probe
        // search button.
        QTest::newRow("RSC error 1") << QByteArray("RSC") << 1 << QStringList{"btnSucheMesswertgeber"}
                                     << QByteArray() << none;
        QTest::newRow("RSC error 7") << QByteArray("RSC") << 7 << QStringList{"btnSucheMesswertgeber"}
                                     << QByteArray() << none;
        // Unlike the rows above, error 3 on RE is reported as a protocol error; the test stops
        // after checking the disabled box.
        QTest::newRow("RE error 3 is a failure")
            << QByteArray("RE") << 3 << QStringList{"chkbxErweiterungsPort"} << QByteArray() << QList<int>{3};
    }
    void refusals() {
        QFETCH(QByteArray, request);
        QFETCH(int, code);
        QFETCH(QStringList, disabled);
        QFETCH(QByteArray, notWritten);
        QFETCH(QList<int>, reported);
        TPageFixture f(4.24);
        // With openers set, a disabled probe-search button can come only from the RSC refusal.
        f.SetOpeners();
        // Gives RRF a ticked answer, so that the refused-RRF row shows the box unticked even
        // though the unit has a value.
        f.unit.Set("RRF", "1");
        f.unit.ErrorFor(request, code);
        QVERIFY(f.Read());
        QCOMPARE(f.errors, reported);
        QVERIFY(f.log.isEmpty());
        for (const QString& name : disabled)
            QVERIFY2(!f.Enabled(name.toLatin1().constData()), qPrintable(name));
        // A reported error ends the row here, because the read did not end with done.
        if (!reported.isEmpty())
            return;
        QCOMPARE(f.done, 1);
        QVERIFY(f.Enabled("btnErweitert"));
        if (request == "RRF")
            QVERIFY(!f.Find<QCheckBox>("chkbxRFMode")->isChecked());
        if (request == "RRT")
            QCOMPARE(f.TextOf("pbnedtRFTimeout"), "1");
        const qsizetype from = f.unit.Lines.size();
        QVERIFY(f.Write());
        if (!notWritten.isEmpty()) {
            // No line of the write may start with the refused setting's prefix.
            for (const QByteArray& line : f.LinesFrom(from)) QVERIFY2(!line.startsWith(notWritten), line);
        }
        QVERIFY(f.errors.isEmpty());
    }

    // After a failed read nothing may be edited or written until a read succeeds.
    void failedReadLeavesNothingToWrite() {
        TPageFixture f(4.24);
        // Every try of RH gets error 4, so the read ends with a protocol error instead of done.
        f.unit.ErrorFor("RH", 4, TTermCharProtokoll::kDefaultTries);
        QVERIFY(f.Read());
        QCOMPARE(f.errors, QList<int>{4});
        QVERIFY(!f.page.ValuesValid());
        for (const char* editor : {"pbnedtHostcode", "chkbxSpecialHostParam", "chkbxErweiterungsPort",
                                   "chkbxRFMode", "pbnedtRFTimeout", "btnErweitert"})
            QVERIFY2(!f.Enabled(editor), editor);
        const qsizetype from = f.unit.Lines.size();
        // Write still returns, through a local failure, because the page refuses the write without
        // values.
        QVERIFY(f.Write());
        QCOMPARE(f.local,
                 QStringList{"Nothing was written: the values could not be read from the control unit."});
        // The refusal happens before anything is sent.
        QCOMPARE(f.LinesFrom(from), Lines{});
        // The scripted errors are used up, so this read succeeds and enables editing again.
        QVERIFY(f.Read());
        QVERIFY(f.Enabled("pbnedtHostcode"));
    }

    // The buttons that read the page again afterwards are usable only while nothing is running and
    // nothing is unsaved; without an opener they stay disabled.
    void dialogButtons() {
        TPageFixture f(4.24);
        const char* const buttons[] = {"btnErweitert", "btnPassword", "btnSucheMesswertgeber"};
        const auto enabled = [&] {
            QList<bool> states;
            for (const char* name : buttons) states << f.Enabled(name);
            return states;
        };
        QVERIFY(f.Read());
        // Without openers, only the advanced-settings button is enabled.
        QCOMPARE(enabled(), (QList<bool>{true, false, false}));
        f.SetOpeners();
        // Not waited for, so the check below sees the buttons while the read is still running.
        f.page.StartReading();
        QCOMPARE(enabled(), (QList<bool>{false, false, false}));
        QTRY_COMPARE(f.done, 2);
        QCOMPARE(enabled(), (QList<bool>{true, true, true}));
        f.Edit("pbnedtHostcode=8");
        QCOMPARE(f.changed, 1);
        // One unsaved edit disables all three buttons.
        QCOMPARE(enabled(), (QList<bool>{false, false, false}));
        // Every try of the extension port write fails, so this write ends with error 4.
        f.unit.ErrorFor("PE=", 4, TTermCharProtokoll::kDefaultTries);
        QVERIFY(f.Write());
        QCOMPARE(f.errors, QList<int>{4});
        // The edits are still unsaved.
        QCOMPARE(enabled(), (QList<bool>{false, false, false}));
        // After a failed write the edits can still be changed.
        QVERIFY(f.Enabled("pbnedtHostcode"));
        // The scripted errors are used up, so this write succeeds and the buttons come back.
        QVERIFY(f.Write());
        QCOMPARE(enabled(), (QList<bool>{true, true, true}));
    }

    // Advanced settings and passwords read the page again after their dialog, the probe search not.
    void dialogOpeners_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<bool>("readAgain");
        // The "1" shows that the page handed its own protocol engine to the opener.
        QTest::newRow("advanced") << "btnErweitert"
                                  << "advanced 1 4.24" << true;
        QTest::newRow("password") << "btnPassword"
                                  << "password 1 4.24" << true;
        QTest::newRow("probe search") << "btnSucheMesswertgeber"
                                      << "search 1 4.24" << false;
    }
    void dialogOpeners() {
        QFETCH(QString, button);
        QFETCH(QString, opened);
        QFETCH(bool, readAgain);
        TPageFixture f(4.24);
        f.SetOpeners();
        QVERIFY(f.Read());
        const qsizetype from = f.unit.Lines.size();
        f.Find<QPushButton>(button.toLatin1().constData())->click();
        QCOMPARE(f.opened, QStringList{opened});
        if (readAgain) {
            // After the dialog returns, the page reads again in full: done reaches 2, and the unit
            // receives a complete 4.24 read.
            QTRY_COMPARE(f.done, 2);
            QCOMPARE(f.LinesFrom(from), kRead424);
        } else {
            QCOMPARE(f.LinesFrom(from), Lines{});
            // The probe search leaves the page with nothing running and nothing sent.
            QVERIFY(f.page.Step() == TfrmMessauswertung::TStep::Idle);
        }
    }

    void padlocks_data() {
        QTest::addColumn<double>("firmware");
        QTest::addColumn<QByteArray>("passwordActive");
        QTest::addColumn<QByteArray>("accessStatus");
        QTest::addColumn<int>("lock");
        // With Z0 "0" the grey open lock shows whatever Z1 says.
        QTest::newRow("no password") << 4.24 << QByteArray("0") << QByteArray("1") << int(TLock::GreyOpen);
        QTest::newRow("password, read and write")
            << 4.24 << QByteArray("1") << QByteArray("1") << int(TLock::GoldOpen);
        // An active password with access status "0" gives the closed gold lock.
        QTest::newRow("password, read only")
            << 4.26 << QByteArray("1") << QByteArray("0") << int(TLock::GoldClosed);
        // At 4.23 neither Z0 nor Z1 is requested, so no lock is shown.
        QTest::newRow("4.23: none") << 4.23 << QByteArray("1") << QByteArray("0") << int(TLock::None);
    }
    void padlocks() {
        QFETCH(double, firmware);
        QFETCH(QByteArray, passwordActive);
        QFETCH(QByteArray, accessStatus);
        QFETCH(int, lock);
        TPageFixture f(firmware);
        f.unit.Set("Z0", passwordActive);
        f.unit.Set("Z1", accessStatus);
        QVERIFY(f.Read());
        QCOMPARE(int(f.page.Lock()), lock);
        const QMap<QString, int> pictures{{"imgLockGreyOpen", int(TLock::GreyOpen)},
                                          {"imgLockGoldOpen", int(TLock::GoldOpen)},
                                          {"imgLockGoldClosed", int(TLock::GoldClosed)}};
        // Only the picture for the expected lock is visible; with None, all three are hidden.
        for (auto it = pictures.begin(); it != pictures.end(); ++it)
            QCOMPARE(f.Find(it.key().toLatin1().constData())->isVisible(), it.value() == lock);
    }

    // The minor number of the oldest TAMO-Setup the unit accepts is shown as a whole number.
    void requiredVersion_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("shown");
        // Both parts are read as numbers, so "04.07" shows "4.7", "04.00" shows "4.0", and "10.10"
        // keeps "10.10".
        QTest::newRow("4.07") << QByteArray("04.07") << "4.7";
        QTest::newRow("4.26") << QByteArray("04.26") << "4.26";
        QTest::newRow("4.00") << QByteArray("04.00") << "4.0";
        QTest::newRow("10.10") << QByteArray("10.10") << "10.10";
    }
    void requiredVersion() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, shown);
        TPageFixture f(4.24);
        f.unit.RequiredVersion = answer;
        QVERIFY(f.Read());
        QCOMPARE(f.TextOf("pbedtMinSetupVersion"), shown);
    }

    // In internal-use mode the serial number is written when changed; one longer than the unit takes
    // is shown whole and never written.
    void serialNo_data() {
        QTest::addColumn<double>("firmware");
        QTest::addColumn<bool>("internalUse");
        QTest::addColumn<QByteArray>("unitSerialNo");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("written");
        // Empty text is not null, so it is typed in and written as 0, padded to five characters.
        QTest::newRow("empty is written as 0")
            << 4.01 << true << QByteArray("  123") << true << "" << QByteArray("PSN=    0");
        // Leading zeros are dropped: "00120" is written as "PSN=  120".
        QTest::newRow("leading zeros")
            << 4.24 << true << QByteArray("  123") << true << "00120" << QByteArray("PSN=  120");
        // These rows type nothing and expect no PSN line; their field is not editable.
        QTest::newRow("seven digits shown whole")
            << 4.01 << true << QByteArray("1234567") << false << QString() << QByteArray();
        QTest::newRow("nine digits shown whole")
            << 4.19 << true << QByteArray("123456789") << false << QString() << QByteArray();
        QTest::newRow("not internal use")
            << 4.24 << false << QByteArray("  123") << false << QString() << QByteArray();
        // 4.00 sends no RSN, so the field stays empty.
        QTest::newRow("4.00: no serial number")
            << 4.00 << true << QByteArray("  123") << false << QString() << QByteArray();
    }
    void serialNo() {
        QFETCH(double, firmware);
        QFETCH(bool, internalUse);
        QFETCH(QByteArray, unitSerialNo);
        QFETCH(bool, editable);
        QFETCH(QString, typed);
        QFETCH(QByteArray, written);
        TPageFixture f(firmware, internalUse);
        f.unit.Set("RSN", unitSerialNo);
        QVERIFY(f.Read());
        auto* field = f.Find<QLineEdit>("pbedtSerialNo");
        // The field shows the RSN answer with its padding trimmed, from 4.01 on.
        QCOMPARE(field->text(), firmware >= 4.01 ? QString(unitSerialNo.trimmed()) : QString());
        QCOMPARE(!field->isReadOnly(), editable);
        // A field the user may not edit also takes no focus.
        QCOMPARE(field->focusPolicy(), editable ? Qt::StrongFocus : Qt::NoFocus);
        // Null text means the row types nothing; the empty string of the first row is typed.
        if (!typed.isNull())
            TypeInto(field, typed);
        const qsizetype from = f.unit.Lines.size();
        QVERIFY(f.Write());
        const Lines sent = f.LinesFrom(from);
        // When the serial number is written it leads the write; otherwise the host code does.
        QCOMPARE(sent.first(), written.isEmpty() ? QByteArray("PH=  7") : written);
        QVERIFY(f.errors.isEmpty() && f.local.isEmpty());
    }

    // A read started while another request is outstanding starts with that request's answer.
    void readWhileAnotherRequestIsOutstanding() {
        TPageFixture f(4.24);
        // Sends a request straight through the engine, so it is still outstanding when the page's
        // read starts.
        f.engine.ReadHostCode();
        QVERIFY(f.Read());
        // RH is answered first and is not part of the page's read, which still ends with a single
        // done.
        QCOMPARE(f.unit.Lines, Lines{"RH"} + kRead424);
        QCOMPARE(f.done, 1);
    }

    // Clicking the parameter text opens the editor as the button does; the text itself cannot be
    // entered.
    void hostPortTextCannotBeEntered() {
        TPageFixture f(4.24);
        f.unit.Set("RCH", "  9600:8N1C");
        int asked = 0;
        f.page.EditPortSettings = [&asked](const QString&, QString& settings) {
            ++asked;
            settings = "19200, 8, E, 1";
            return true;
        };
        QVERIFY(f.Read());
        auto* text = f.Find<QLineEdit>("pbedtHostPortParam");
        // The parameter text takes no focus, so typed keys do not reach it.
        QCOMPARE(text->focusPolicy(), Qt::NoFocus);
        QTest::keyClicks(text, "4800");
        QCOMPARE(text->text(), "9600, 8, N, 1");
        // A click opens the port editor once, as the edit button does.
        QTest::mouseClick(text, Qt::LeftButton);
        QCOMPARE(asked, 1);
        QCOMPARE(text->text(), "19200, 8, E, 1");
        const qsizetype from = f.unit.Lines.size();
        QVERIFY(f.Write());
        // PH and RH come first; then "19200, 8, E, 1" is written as "PCH= 19200:8E1", with the
        // baud rate padded to six characters.
        QCOMPARE(f.LinesFrom(from).mid(2, 2), (Lines{"PCH= 19200:8E1", "RCH"}));
    }

private:
    // Parented to the test object, which deletes it.
    TdtmdlLanguage* m_language = nullptr;
};

// Creates the application object before the tests run, which the widget pages need.
QTEST_MAIN(TstFrameMessauswertung)
#include "tst_FrameMessauswertung.moc"
