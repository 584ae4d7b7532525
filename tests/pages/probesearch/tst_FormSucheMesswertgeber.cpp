// The probe search against a scripted unit whose probe bus answers the search stages as a control
// unit does, and against the simulated unit.
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include "DataModLanguage.h"
#include "FormSucheMesswertgeber.h"
#include "ManualTimer.h"
#include "MessageBoxAnswers.h"
#include "ScriptedControlUnit.h"
#include "ScriptedPort.h"
#include "WidgetTesting.h"
#include "unitTamoServiceSimDevice.h"
#include "unitTranslationTable.h"

namespace {

using Lines = QList<QByteArray>;
using Kinds = QList<int>;

// "RT 3E" for terminal 3.
QByteArray ResultRequest(int terminal) {
    // The terminal is right-justified to two places with a space, so terminals 1 to 9 read "RT 1E"
    // to "RT 9E" and terminal 16 reads "RT16E", the last line the search test expects.
    return "RT" + QByteArray::number(terminal).rightJustified(2, ' ') + "E";
}

// The probe bus behind the scripted unit: a search started ("PSC=n", "PSCx=n") fills the results of
// every terminal for its scan type and runs for a few scan-state reads.
struct TProbeBus {
    // Serial numbers by terminal; the other terminals have no probe.
    QMap<int, int> Serials{{2, 12345}, {5, 23456}, {9, 34567}};
    // Number of "RSC" reads answered "1" after each start before the unit reports "0"; with 2, a
    // stage sees the answers 1, 1, 0, which gives the three polls per stage that the search test
    // counts.
    int PollsWhileRunning = 2;
    // Reported in the by-kind answer of scan type 3 as "0000" followed by this number; with 2 that
    // answer is "00002".
    int PressureSensorType = 2;
    // Reset to PollsWhileRunning by every "PSC" line and counted down by every "RSC" read.
    int PollsLeft = 0;

    void Attach(TScriptedControlUnit& unit) {
        // The hook runs before the unit answers each line, so a test's OnLine sees the dialog's
        // status while that request is still outstanding.
        unit.BeforeAnswer = [this, &unit](const QByteArray& line) {
            if (OnLine)
                OnLine(line);
            if (line.startsWith("PSC")) {
                // "PSC=1" has '=' at index 3 and is the search over all kinds; "PSCa=1" has the
                // kind letter there and is the search for one kind.
                const bool byKind = line.at(3) != '=';
                // The scan type is taken from the last character alone, e.g. "PSCb=3" gives 3.
                const int scanType = line.right(1).toInt();
                PollsLeft = PollsWhileRunning;
                // Every terminal's result is set at the start of a stage, so the answers the unit
                // gives to the later "RT" reads already hold this stage's values.
                for (int terminal = 1; terminal <= kTerminalCount; ++terminal)
                    unit.Set(ResultRequest(terminal), Result(terminal, scanType, byKind));
            } else if (line == "RSC") {
                // Post-decrement: with PollsLeft 2 the reads answer "1", "1", then "0", and any
                // further read also answers "0" because the counter keeps falling below zero.
                unit.Set("RSC", PollsLeft-- > 0 ? "1" : "0");
            }
        };
    }
    // The value part of "RT_E" as the unit writes it after a search over all kinds or for one.
    QByteArray Result(int terminal, int scanType, bool byKind) const {
        // Scan types 1 to 3 give the serial number, the version and the length or alarm pressure;
        // any other type, such as the floats stage 4, answers "2".
        switch (scanType) {
            case 1:
                // A terminal without a probe reads 0, so it answers "00000" or "000000000"; 12345
                // gives "12345" in the 5-digit form and "000012345" by kind, and 123456 always
                // takes the 9-digit form.
                return QByteArray::number(Serials.value(terminal))
                    .rightJustified(byKind || Serials.value(terminal) > 99999 ? 9 : 5, '0');
            case 2:
                // A version of "01.23" is shown as "1.23" and "001.002.003" as "1.2.3", as the
                // search data expects.
                return byKind ? "001.002.003" : "01.23";
            case 3:
                return byKind ? "0000" + QByteArray::number(PressureSensorType) : "1800";
            default:
                return "2";
        }
    }

    // Optional test hook, called with every line the unit receives, before BeforeAnswer acts on
    // it.
    std::function<void(const QByteArray& line)> OnLine;
};

QString OneLine(QString text) {
    // Runs of CR, LF and tab become one space, so a message box text with line breaks compares as
    // a single line in the log.
    return text.replace(QRegularExpression("[\r\n\t]+"), " ").trimmed();
}

// The dialog wired to an engine that talks through a scripted port to the scripted unit, with a
// manual timer for time-outs and scripted answers for message boxes.
struct TSearchFixture {
    explicit TSearchFixture(double firmware, int probeProtocol = 1) {
        // E.g. firmware 4.1 gives "4.10", padded to "04.10", so the version info reads
        // "TAMO-CMD-01V04.10".
        unit.VersionInfo = "TAMO-CMD-01V" + QByteArray::number(firmware, 'f', 2).rightJustified(5, '0');
        // The probe protocol answer is two spaces followed by the number, e.g. "  2".
        unit.Set("RPP", "  " + QByteArray::number(probeProtocol));
        bus.Attach(unit);
        port.Responder = unit.Responder();
        engine.SetPort(&port);
        // The manual timer lets time-out tests fire the engine's wait by hand instead of waiting
        // in real time.
        timer = InstallManualTimer(engine);
        // The engine knows the firmware, as after every connect: it gates the requests' ranges.
        engine.ReadVersionInfo();
        versionRead = QTest::qWaitFor([this] { return engine.IsIdle(); });
        // The version read's lines are dropped so each test sees only the requests the dialog
        // sends.
        unit.Lines.clear();
        dialog.SetProtocol(&engine);
        dialog.SetFirmwareVersion(firmware);
    }
    // Detaches the engine in the destructor body, before any member is destroyed; the dialog,
    // declared last, is destroyed first.
    ~TSearchFixture() { dialog.SetProtocol(nullptr); }

    bool Idle() const {
        // Also waits until the log holds as many message boxes as the last Click expected, so a
        // click that shows a box does not count as finished before the box is answered.
        return dialog.Step() == TSearchStep::Idle && engine.IsIdle() && log.size() >= boxesExpected;
    }
    bool Show() {
        dialog.show();
        // Fails at once if the version read did not finish; otherwise waits until the dialog is
        // idle with Start enabled, which includes any probe protocol read sent on opening.
        return versionRead && QTest::qWaitFor([this] { return Idle() && Button("btnStart")->isEnabled(); });
    }
    // Tab index and probe kind are the same number; true only when the dialog's kind followed the
    // tab change.
    bool SelectKind(int kind) {
        Tabs()->setCurrentIndex(kind);
        return dialog.Kind() == kind;
    }
    // `boxes` is the number of message boxes the click is expected to show; a disabled button
    // returns false without a click.
    bool Click(const char* name, int boxes = 0) {
        boxesExpected = log.size() + boxes;
        QPushButton* button = Button(name);
        if (!button->isEnabled())
            return false;
        button->click();
        // Waits up to 20 s for the dialog to finish its whole run, not just the current request.
        return QTest::qWaitFor([this] { return Idle() && dialog.Run() == TSearchRun::None; }, 20000);
    }
    QPushButton* Button(const char* name) const { return dialog.findChild<QPushButton*>(name); }
    QTabWidget* Tabs() const { return dialog.findChild<QTabWidget*>("pgctrlProbeTypes"); }
    QString Cell(int kind, int terminal, int column) const {
        // Terminals count from 1 and grid rows from 0; a missing item reads as an empty string.
        const QTableWidgetItem* item = dialog.Grid(kind)->item(terminal - 1, column);
        return item ? item->text() : QString();
    }
    QString Status() const { return dialog.findChild<QLabel*>("stctxtStatus")->text(); }
    // Lists the kinds whose tabs are visible, taking each tab index as the kind.
    Kinds VisibleKinds() const {
        Kinds kinds;
        for (int kind = 0; kind < kProbeKindCount; ++kind) {
            if (Tabs()->isTabVisible(kind))
                kinds << kind;
        }
        return kinds;
    }
    // Lines the unit received that begin with `head`, in the order they were sent.
    Lines LinesStarting(const QByteArray& head) const {
        Lines lines;
        for (const QByteArray& line : unit.Lines) {
            if (line.startsWith(head))
                lines << line;
        }
        return lines;
    }

    // The unit must come before the bus and the port, which both use it in the constructor.
    TScriptedControlUnit unit;
    TProbeBus bus;
    TScriptedPort port;
    TTamoServiceProtokoll engine;
    TManualTimer* timer = nullptr;
    bool versionRead = false;
    // Each message box shown adds its formatted text here, "box " followed by the text on one
    // line.
    QStringList log;
    qsizetype boxesExpected = 0;
    // Declared after `log`, which it writes to; answers pushed with Push are given to the boxes in
    // turn.
    TMessageBoxAnswers boxes{log, [](const QMessageBox& box) { return "box " + OneLine(box.text()); }};
    TfrmSucheMesswertgeber dialog;
};

}  // namespace

class TstFormSucheMesswertgeber : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The C locale keeps number formatting and parsing the same on every machine.
        QLocale::setDefault(QLocale::c());
        m_language = new TdtmdlLanguage(this);
    }
    // Every test starts in English, since textsFitInEveryLanguage switches the language and the
    // other tests compare English texts.
    void init() { TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English); }

    // From 4.02 the unit is asked for its probe protocol; with the new one, the tabs of the kinds the
    // firmware knows are offered beside the TAMO-Stick's.
    void opening_data() {
        QTest::addColumn<double>("firmware");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<Lines>("sent");
        QTest::addColumn<Kinds>("tabs");
        // Firmware 4.01 sends no "RPP" and offers only the TAMO-Stick tab, even when the unit
        // would answer protocol 2.
        QTest::newRow("4.01: no protocol read") << 4.01 << 2 << Lines{} << Kinds{0};
        QTest::newRow("4.10, old protocol") << 4.10 << 1 << Lines{"RPP"} << Kinds{0};
        QTest::newRow("4.10, protocol 2") << 4.10 << 2 << Lines{"RPP"} << Kinds{0, 1, 2, 3, 4, 5};
        // Which kinds are offered depends on both firmware and protocol: 4.08 lacks kinds 4 and 5,
        // 4.16 adds 7, 4.19 with protocol 3 adds 6, and 4.24 adds 8.
        QTest::newRow("4.08, protocol 2: no LOMS") << 4.08 << 2 << Lines{"RPP"} << Kinds{0, 1, 2, 3};
        QTest::newRow("4.16, protocol 2") << 4.16 << 2 << Lines{"RPP"} << Kinds{0, 1, 2, 3, 4, 5, 7};
        QTest::newRow("4.19, protocol 3") << 4.19 << 3 << Lines{"RPP"} << Kinds{0, 1, 2, 3, 4, 5, 6, 7};
        QTest::newRow("4.24, protocol 2") << 4.24 << 2 << Lines{"RPP"} << Kinds{0, 1, 2, 3, 4, 5, 6, 7, 8};
    }
    void opening() {
        QFETCH(double, firmware);
        QFETCH(int, protocol);
        QFETCH(Lines, sent);
        QFETCH(Kinds, tabs);
        TSearchFixture f(firmware, protocol);
        QVERIFY(f.Show());
        QCOMPARE(f.unit.Lines, sent);
        QCOMPARE(f.VisibleKinds(), tabs);
        QCOMPARE(f.Tabs()->currentIndex(), 0);
        QCOMPARE(f.Tabs()->tabText(0), "TAMO-Stick [0]");
        QCOMPARE(f.dialog.windowTitle(), "Search for probes");
        QVERIFY(!f.Button("btnUebernehmen")->isEnabled());
        QVERIFY(f.Status().isEmpty());
        // The grid already holds a row for each of the 16 terminals before any search.
        QCOMPARE(f.Cell(0, 16, TfrmSucheMesswertgeber::ColTerminal), "16");
        QVERIFY(f.log.isEmpty());
    }

    // The stages of a search in order, each started, polled until the unit is done and then read for
    // all 16 terminals; the grid, the tab caption and Accept follow.
    void search_data() {
        QTest::addColumn<double>("firmware");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("kind");
        QTest::addColumn<Lines>("starts");
        QTest::addColumn<QStringList>("stages");
        QTest::addColumn<QStringList>("terminal2");
        QTest::addColumn<QString>("caption");
        const QStringList stick{"Scanning serial numbers...", "Scanning version...", "Scanning length...",
                                "Scanning floats..."};
        // Firmware 4.01 uses the requests over all kinds, "PSC=n", and shows the shorter answers:
        // version "1.23" and length "1800".
        QTest::newRow("4.01, TAMO-Stick, all kinds at once")
            << 4.01 << 1 << 0 << Lines{"PSC=1", "PSC=2", "PSC=3", "PSC=4"} << stick
            << QStringList{"12345", "1.23", "1800", "2"} << "TAMO-Stick [3]";
        // By kind, the length stage answers "00002", shown as "2"; the three probes on terminals
        // 2, 5 and 9 give the caption count of 3.
        QTest::newRow("4.10, protocol 2, TAMO-Stick")
            << 4.10 << 2 << 0 << Lines{"PSCa=1", "PSCa=2", "PSCa=3", "PSCa=4"} << stick
            << QStringList{"12345", "1.2.3", "2", "2"} << "TAMO-Stick [3]";
        QTest::newRow("4.10, protocol 2, interstitial: no floats")
            << 4.10 << 2 << 1 << Lines{"PSCb=1", "PSCb=2", "PSCb=3"} << stick.mid(0, 3)
            << QStringList{"12345", "1.2.3", "2", ""} << "TAMO-Stick Interstitial [3]";
        QTest::newRow("4.10, protocol 2, LOMS product pipe: alarm pressure")
            << 4.10 << 2 << 4 << Lines{"PSCl=1", "PSCl=2", "PSCl=3"}
            << QStringList{"Scanning serial numbers...", "Scanning version...", "Scanning alarm pressure..."}
            << QStringList{"12345", "1.2.3", "2", ""} << "LOMS Product Pipe [3]";
        // For the DRK kind, the third stage answers the pressure sensor type 2, which the grid
        // shows as "DRK-L".
        QTest::newRow("4.26, protocol 2, DRK: the sensor type")
            << 4.26 << 2 << 7 << Lines{"PSCp=1", "PSCp=2", "PSCp=3"} << stick.mid(0, 3)
            << QStringList{"12345", "1.2.3", "DRK-L", ""} << "DRK Pressure sensor [3]";
    }
    void search() {
        QFETCH(double, firmware);
        QFETCH(int, protocol);
        QFETCH(int, kind);
        QFETCH(Lines, starts);
        QFETCH(QStringList, stages);
        QFETCH(QStringList, terminal2);
        QFETCH(QString, caption);
        TSearchFixture f(firmware, protocol);
        QStringList shown;
        // The status is recorded when each stage starts and when its first read, "RT 1E", is sent,
        // so each stage should show its scanning text followed by "Reading values...".
        f.bus.OnLine = [&](const QByteArray& line) {
            if (line.startsWith("PSC") || line == "RT 1E")
                shown << f.Status();
        };
        QVERIFY(f.Show());
        QVERIFY(f.SelectKind(kind));
        QVERIFY(f.Click("btnStart"));
        QCOMPARE(f.LinesStarting("PSC"), starts);
        QStringList expectedShown;
        for (const QString& stage : stages) expectedShown << stage << "Reading values...";
        QCOMPARE(shown, expectedShown);
        QVERIFY(f.Status().isEmpty());
        // Two polls while the unit scans, one when it is done, per stage; then all 16 terminals.
        QCOMPARE(f.LinesStarting("RSC").size(), 3 * stages.size());
        QCOMPARE(f.LinesStarting("RT").size(), 16 * stages.size());
        // The last 16 lines are "RT 1E" through "RT16E", so the values are read only after the
        // last poll and in terminal order.
        QCOMPARE(f.unit.Lines.mid(f.unit.Lines.size() - 16).first(), QByteArray("RT 1E"));
        QCOMPARE(f.unit.Lines.last(), QByteArray("RT16E"));
        for (int column = 1; column <= 4; ++column)
            QCOMPARE(f.Cell(kind, 2, column), terminal2.at(column - 1));
        // Terminal 3 has no probe; its answer of zeros is shown as "0".
        QCOMPARE(f.Cell(kind, 3, TfrmSucheMesswertgeber::ColSerialNo), "0");
        // Only the TAMO-Stick grid, kind 0, shows the floats column.
        QCOMPARE(f.dialog.Grid(kind)->isColumnHidden(TfrmSucheMesswertgeber::ColFloats), kind != 0);
        QCOMPARE(f.Tabs()->tabText(kind), caption);
        QCOMPARE(f.dialog.FoundCount(kind), 3);
        QVERIFY(f.Button("btnUebernehmen")->isEnabled());
        QVERIFY(f.Button("btnStart")->isEnabled());
        QVERIFY(f.Tabs()->isEnabled());
        QVERIFY(f.log.isEmpty());
    }

    // Accept writes every terminal's serial number, 0 where no probe was found, after asking once.
    void programming_data() {
        QTest::addColumn<double>("firmware");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        // The old request writes the serial in 5 places; from 4.10 the request carries the kind
        // letter and 9 places, and kind 2 uses "c".
        QTest::newRow("4.01: the TAMO-Stick request")
            << 4.01 << 1 << 0 << int(QMessageBox::Yes) << QByteArray("PT 1F=    0")
            << QByteArray("PT 2F=12345");
        QTest::newRow("4.10, old protocol: the request of one kind")
            << 4.10 << 1 << 0 << int(QMessageBox::Yes) << QByteArray("PT 1Fa=        0")
            << QByteArray("PT 2Fa=    12345");
        QTest::newRow("4.10, protocol 2, manhole sump")
            << 4.10 << 2 << 2 << int(QMessageBox::Yes) << QByteArray("PT 1Fc=        0")
            << QByteArray("PT 2Fc=    12345");
        QTest::newRow("No: nothing written")
            << 4.01 << 1 << 0 << int(QMessageBox::No) << QByteArray() << QByteArray();
    }
    void programming() {
        QFETCH(double, firmware);
        QFETCH(int, protocol);
        QFETCH(int, kind);
        QFETCH(int, answer);
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        TSearchFixture f(firmware, protocol);
        QVERIFY(f.Show());
        QVERIFY(f.SelectKind(kind));
        QVERIFY(f.Click("btnStart"));
        // The answer is queued before the click, for the question asked before writing.
        f.boxes.Push(QMessageBox::StandardButton(answer));
        QStringList shown;
        f.bus.OnLine = [&](const QByteArray& line) {
            if (line.startsWith("PT 1F"))
                shown << f.Status();
        };
        QVERIFY(f.Click("btnUebernehmen", 1));
        // 13 is the 16 terminals minus the 3 with probes.
        QCOMPARE(f.log, QStringList{"box Terminals where no probe was found: 13. They will be cleared. Continue?"});
        const Lines writes = f.LinesStarting("PT");
        if (first.isEmpty()) {
            QVERIFY(writes.isEmpty());
            return;
        }
        // A write is sent for each of the 16 terminals, including those written as 0.
        QCOMPARE(writes.size(), 16);
        QCOMPARE(writes.at(0), first);
        QCOMPARE(writes.at(1), second);
        QCOMPARE(shown, QStringList{"Writing serial numbers..."});
        QVERIFY(f.Status().isEmpty());
        QVERIFY(f.Button("btnStart")->isEnabled());
        QVERIFY(f.Button("btnUebernehmen")->isEnabled());
    }

    // A serial number the request cannot carry stops the programming with a message; the dialog
    // can be closed.
    void programmingRefusedBeforeSending() {
        TSearchFixture f(4.01);
        // 123456 does not fit the 5 places of the 4.01 write request, though the search reads it
        // in the 9-digit form.
        f.bus.Serials.insert(3, 123456);
        QVERIFY(f.Show());
        QVERIFY(f.Click("btnStart"));
        QCOMPARE(f.Cell(0, 3, TfrmSucheMesswertgeber::ColSerialNo), "123456");
        // Yes answers the question about clearing terminals; Ok closes the error message that
        // follows.
        f.boxes.Push(QMessageBox::Yes);
        f.boxes.Push(QMessageBox::Ok);
        QVERIFY(f.Click("btnUebernehmen", 2));
        QCOMPARE(f.log.last(), "box A request was refused before it was sent: Illegal Parameter");
        // Terminals 1 and 2 were written; terminal 3's request is refused before it reaches the
        // unit.
        QCOMPARE(f.LinesStarting("PT").size(), 2);
        // After the refusal the grid is emptied and only Close stays usable.
        QVERIFY(f.Cell(0, 2, TfrmSucheMesswertgeber::ColSerialNo).isEmpty());
        QVERIFY(!f.Button("btnStart")->isEnabled());
        QVERIFY(!f.Button("btnUebernehmen")->isEnabled());
        QVERIFY(!f.Tabs()->isEnabled());
        f.Button("btnEnde")->click();
        QVERIFY(!f.dialog.isVisible());
    }

    void cellNotAnInteger() {
        TSearchFixture f(4.01);
        QVERIFY(f.Show());
        QVERIFY(f.Click("btnStart"));
        // Row 6 is terminal 7; the text is changed as if the user had edited the cell.
        f.dialog.Grid(0)->item(6, TfrmSucheMesswertgeber::ColSerialNo)->setText("12a");
        f.boxes.Push(QMessageBox::Ok);
        QVERIFY(f.Click("btnUebernehmen", 1));
        // The invalid cell is reported before the question about clearing terminals, and nothing
        // is written.
        QCOMPARE(f.log, QStringList{"box \"12a\" is not a valid whole number."});
        QVERIFY(f.LinesStarting("PT").isEmpty());
        QVERIFY(!f.Button("btnUebernehmen")->isEnabled());
        QVERIFY(f.Button("btnEnde")->isEnabled());
    }

    // A time-out offers Retry: the protocol read is sent again, a search starts again from its
    // first stage with an empty grid, a programming run again at terminal 1.
    void timeOutRetry_data() {
        // `silentAt` is the first line the unit leaves unanswered; `restartsWith` is the first
        // line expected after Retry.
        QTest::addColumn<QByteArray>("silentAt");
        QTest::addColumn<QByteArray>("restartsWith");
        QTest::newRow("protocol type") << QByteArray("RPP") << QByteArray("RPP");
        QTest::newRow("search") << QByteArray("RT 9E") << QByteArray("PSCa=1");
        QTest::newRow("programming") << QByteArray("PT 5Fa") << QByteArray("PT 1Fa");
    }
    void timeOutRetry() {
        QFETCH(QByteArray, silentAt);
        QFETCH(QByteArray, restartsWith);
        TSearchFixture f(4.10, 2);
        QString gridAtRestart;
        bool silenced = false;
        f.bus.OnLine = [&](const QByteArray& line) {
            // The unit goes silent only once, at the first matching line; after it answers again,
            // the grid and caption are captured at the first restart line.
            if (!silenced && line.startsWith(silentAt)) {
                silenced = true;
                f.unit.SilentFromNow();
            } else if (silenced && !f.unit.Silent && line.startsWith(restartsWith) &&
                       gridAtRestart.isNull()) {
                gridAtRestart = f.Cell(0, 2, TfrmSucheMesswertgeber::ColSerialNo) + f.Tabs()->tabText(0);
            }
        };
        // Programming asks first whether the terminals without a probe may be cleared.
        if (silentAt.startsWith("PT"))
            f.boxes.Push(QMessageBox::Yes);
        f.boxes.Push(QMessageBox::Retry);
        f.dialog.show();
        // The protocol read is sent on opening, so that case needs no click.
        if (silentAt != "RPP") {
            QTRY_VERIFY(f.Button("btnStart")->isEnabled());
            f.Button("btnStart")->click();
            if (silentAt.startsWith("PT")) {
                QTRY_VERIFY(f.Button("btnUebernehmen")->isEnabled());
                f.Button("btnUebernehmen")->click();
            }
        }
        // Each try of the engine waits for the timer to be armed while the unit is silent, then
        // fires it; after the last try the engine gives up and the dialog asks.
        for (int i = 0; i < f.engine.Tries; ++i) {
            QVERIFY(QTest::qWaitFor([&f] { return f.timer->IsActive() && f.unit.Silent; }));
            f.timer->Fire();
        }
        // The unit answers again before the Retry is acted on, so the repeated request succeeds.
        f.unit.Silent = false;
        QTRY_VERIFY(f.log.contains("box The connection to the TAMO-Command unit was interrupted."));
        QTRY_VERIFY(!gridAtRestart.isNull());
        if (restartsWith.startsWith("PSC"))
            QCOMPARE(gridAtRestart, "TAMO-Stick [0]");
        QTRY_VERIFY(f.Idle() && f.dialog.Run() == TSearchRun::None);
        QVERIFY(f.Button("btnStart")->isEnabled());
        // Six tabs show that protocol 2 was read after the retry as well.
        QCOMPARE(f.VisibleKinds().size(), 6);
    }

    void timeOutCancelCloses() {
        TSearchFixture f(4.10, 2);
        // Silent from the start, so the protocol read sent on opening is the request that times
        // out.
        f.unit.SilentFromNow();
        f.boxes.Push(QMessageBox::Cancel);
        f.dialog.show();
        for (int i = 0; i < f.engine.Tries; ++i) {
            QVERIFY(QTest::qWaitFor([&f] { return f.timer->IsActive(); }));
            f.timer->Fire();
        }
        QTRY_VERIFY(!f.dialog.isVisible());
        QCOMPARE(f.log, QStringList{"box The connection to the TAMO-Command unit was interrupted."});
    }

    // Any other failure: shown with its code and request, the grid emptied, only Close left.
    void otherFailure() {
        TSearchFixture f(4.01);
        // The unit answers "RSC" with error code 3, so the first poll fails.
        f.unit.ErrorFor("RSC", 3);
        f.boxes.Push(QMessageBox::Ok);
        QVERIFY(f.Show());
        QVERIFY(f.Click("btnStart", 1));
        QCOMPARE(f.log, QStringList{"box Error no. 3 (" + TTamoServiceProtokoll::GetProtocolErrorText(3) +
                                    ") at command RSC"});
        QVERIFY(f.Status().isEmpty());
        QVERIFY(!f.Button("btnStart")->isEnabled());
        QVERIFY(!f.Tabs()->isEnabled());
        QVERIFY(f.Button("btnEnde")->isEnabled());
    }

    // Closing while the unit scans and the dialog only waits for its next poll: at once.
    void closeDuringPollWait() {
        TSearchFixture f(4.01);
        // The unit keeps reporting that it is scanning, so the dialog stays waiting between polls.
        f.bus.PollsWhileRunning = 1000;
        QVERIFY(f.Show());
        f.Button("btnStart")->click();
        QVERIFY(QTest::qWaitFor([&f] { return f.dialog.Step() == TSearchStep::PollWait; }));
        f.Button("btnEnde")->click();
        QVERIFY(!f.dialog.isVisible());
        const qsizetype sent = f.unit.Lines.size();
        // After three poll intervals no further line has been sent, so closing also stopped the
        // polling.
        QTest::qWait(3 * TfrmSucheMesswertgeber::kPollIntervalMs);
        QCOMPARE(f.unit.Lines.size(), sent);
    }

    // Closing while a request is outstanding: the dialog closes when its answer arrives, and
    // nothing more is sent.
    void closeWhileRequestOutstanding() {
        TSearchFixture f(4.01);
        bool openAfterClose = false;
        f.bus.OnLine = [&](const QByteArray& line) {
            // The dialog is closed from inside the hook, while "RT 3E" is still waiting for its
            // answer.
            if (line == "RT 3E") {
                f.dialog.close();
                openAfterClose = f.dialog.isVisible();
            }
        };
        QVERIFY(f.Show());
        f.Button("btnStart")->click();
        QTRY_VERIFY(!f.dialog.isVisible());
        QVERIFY(openAfterClose);
        QTest::qWait(3 * TfrmSucheMesswertgeber::kPollIntervalMs);
        // "RT 3E" stays the last line, so "RT 4E" was never sent after the answer arrived.
        QCOMPARE(f.unit.Lines.last(), QByteArray("RT 3E"));
    }

    // Against the simulated unit: a TAMO-Stick search finds its 16 probes, Accept writes them; a LOMS
    // search afterwards finds the probes of its own kind, and the terminal without one is cleared.
    void simulatedUnit() {
        TTamoServiceSimDevice sim;
        sim.SetSoftwareVersion(4.26);
        // A 1 ms scan interval keeps the simulated scans short.
        sim.ScanTimer().setInterval(1);
        TfrmSucheMesswertgeber dialog;
        QStringList log;
        TMessageBoxAnswers boxes{log, [](const QMessageBox& box) { return "box " + OneLine(box.text()); }};
        bool protocolSet = false;
        // Set once the simulated unit finishes the protocol write, so the dialog opens with
        // protocol 2 in place.
        sim.OnRequestDone = [&](QObject*) { protocolSet = true; };
        sim.WriteProbeProtocolType(2);
        QTRY_VERIFY(protocolSet);
        dialog.SetProtocol(&sim);
        dialog.SetFirmwareVersion(4.26);
        const auto idle = [&] {
            // Idle means no step or run is pending and Start is enabled again; up to 30 s is
            // allowed.
            return QTest::qWaitFor(
                [&] {
                    return dialog.Step() == TSearchStep::Idle && dialog.Run() == TSearchRun::None &&
                           dialog.findChild<QPushButton*>("btnStart")->isEnabled();
                },
                30000);
        };
        auto* tabs = dialog.findChild<QTabWidget*>("pgctrlProbeTypes");
        dialog.show();
        QVERIFY(idle());
        QCOMPARE(tabs->count(), kProbeKindCount);
        for (int kind = 0; kind < kProbeKindCount; ++kind) QVERIFY(tabs->isTabVisible(kind));

        dialog.findChild<QPushButton*>("btnStart")->click();
        QVERIFY(idle());
        QCOMPARE(tabs->tabText(0), "TAMO-Stick [16]");
        // The simulated serial of terminal t is 5000 + t − 1, so terminal 16 reads 5015.
        QCOMPARE(dialog.Grid(0)->item(15, TfrmSucheMesswertgeber::ColSerialNo)->text(), "5015");
        QCOMPARE(dialog.Grid(0)->item(15, TfrmSucheMesswertgeber::ColVersion)->text(), "1.0.0");
        QCOMPARE(dialog.Grid(0)->item(15, TfrmSucheMesswertgeber::ColValue)->text(), "1800");
        dialog.findChild<QPushButton*>("btnUebernehmen")->click();
        QVERIFY(idle());
        for (int terminal = 1; terminal <= kTerminalCount; ++terminal)
            QCOMPARE(sim.SensorSerialNo(terminal, 0), 5000 + terminal - 1);

        tabs->setCurrentIndex(ProbeLomsPipe);
        dialog.findChild<QPushButton*>("btnStart")->click();
        QVERIFY(idle());
        // The simulated unit has no LOMS product pipe probe on terminal 1, so 15 of 16 are found.
        QCOMPARE(tabs->tabText(ProbeLomsPipe), "LOMS Product Pipe [15]");
        boxes.Push(QMessageBox::Yes);
        dialog.findChild<QPushButton*>("btnUebernehmen")->click();
        QVERIFY(idle());
        QCOMPARE(log, QStringList{"box Terminals where no probe was found: 1. They will be cleared. Continue?"});
        QCOMPARE(sim.SensorSerialNo(1, ProbeLomsPipe), 0);
        // The LOMS serial of terminal 16 is 15, and terminal 1 is written as 0.
        QCOMPARE(sim.SensorSerialNo(16, ProbeLomsPipe), 15);
        // The TAMO-Stick's serial numbers stay.
        QCOMPARE(sim.SensorSerialNo(1, 0), 5000);
        dialog.close();
        // The dialog is closed before the simulated unit is detached; the sim, declared first, is
        // destroyed last.
        dialog.SetProtocol(nullptr);
    }

    // Every caption, button and column header shows whole in every language, on every tab.
    void textsFitInEveryLanguage() {
        TSearchFixture f(4.26, 2);
        QVERIFY(f.Show());
        QStringList cut;
        // Languages are numbered from 1 to TamoLanguage::Count.
        for (int language = 1; language <= TamoLanguage::Count; ++language) {
            TdtmdlLanguage::SetActiveLanguage(language);
            for (int kind = 0; kind < kProbeKindCount; ++kind) {
                f.Tabs()->setCurrentIndex(kind);
                // Each cut text is labelled with the language and tab where it was found.
                cut << CutTexts(&f.dialog, TamoLanguage::Name(language) + QString(" tab %1").arg(kind));
            }
        }
        // On failure the message lists every cut text found.
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    }

private:
    // Created once in initTestCase and owned by the test object.
    TdtmdlLanguage* m_language = nullptr;
};

QTEST_MAIN(TstFormSucheMesswertgeber)
#include "tst_FormSucheMesswertgeber.moc"
