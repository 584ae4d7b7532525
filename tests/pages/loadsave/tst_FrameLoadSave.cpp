// The save-and-load page in front of the scripted unit: the padlock and the load refusal by firmware,
// protection and access, the refresh, the version notice, a file that is not there and the comparison
// with a file.
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "FormXMLConfigCompare.h"
#include "FormXMLConfigLoad.h"
#include "FrameLoadSave.h"
#include "MessageBoxAnswers.h"
#include "ProtocolFixture.h"
#include "ScriptedControlUnit.h"
#include "unitFileDialogs.h"
#include "unitLanguageDispatcher.h"

using Lines = QList<QByteArray>;
using TPadlock = TfrmLoadSave::TPadlock;

namespace {

// Upper bound for each wait on the asynchronous engine; a wait that runs out returns false, so the
// QVERIFY around it fails instead of the test hanging.
constexpr int kWaitMs = 5000;

// Smallest configuration file the page accepts in these tests; its HOSTCODE 21 is what the compare
// hook reads back out of the parsed file and logs.
const QByteArray kConfigFile =
    "<?xml version=\"1.0\" encoding=\"iso-8859-1\" standalone=\"yes\"?>\n"
    "<TAMO_CONFIGURATION><PROGRAM><NAME>TAMO-Setup</NAME><VERSION>4.9.5.1</VERSION></PROGRAM>"
    "<CONTROL_UNIT><HOSTCODE>21</HOSTCODE></CONTROL_UNIT></TAMO_CONFIGURATION>\n";

// True only when the file opened and every byte was written, so a short write fails the QVERIFY
// that calls it.
bool WriteFile(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The page on an in-memory link; boxes, file dialogs and the dialogs the buttons open go to one log.
struct TPageLink {
    // Z0 and Z1 are scripted as "1" or "0" from protection and access, and the engine and page get
    // the same firmware. Each dialog hook logs a line and returns whether it was handed this
    // fixture's engine, so a dialog given any other protocol counts as failed.
    TPageLink(double firmware, bool protectedConfig, bool access) {
        unit.Set("Z0", protectedConfig ? "1" : "0");
        unit.Set("Z1", access ? "1" : "0");
        port.Responder = unit.Responder();
        engine.SetPort(&port);
        engine.SetSoftwareVersion(firmware);
        page.SetProtocol(&engine);
        page.SetFirmwareVersion(firmware);
        page.OnTransferDone = [this] { ++transfers; };
        page.OnProtocolError = [this](int code) { log << QStringLiteral("error %1").arg(code); };
        page.OpenSaveDialog = [this](const QString& file, TTamoServiceProtokoll* protocol, double fw,
                                     QWidget*) {
            log << QStringLiteral("save dialog %1 %2").arg(QFileInfo(file).fileName()).arg(fw);
            return protocol == &engine;
        };
        page.OpenLoadDialog = [this](const QString& file, TTamoServiceProtokoll* protocol, double fw,
                                     QWidget*) {
            log << QStringLiteral("load dialog %1 %2").arg(QFileInfo(file).fileName()).arg(fw);
            return protocol == &engine;
        };
        // The read dialog fills `out` with a bare root element; clearing unitRead makes it return
        // false, which stands for a read that did not end whole.
        page.OpenReadDialog = [this](TTamoServiceProtokoll* protocol, double fw, pugi::xml_document& out,
                                     QWidget*) {
            log << QStringLiteral("read dialog %1").arg(fw);
            out.load_string("<TAMO_CONFIGURATION/>");
            return protocol == &engine && unitRead;
        };
        // Logs the file name, the firmware and the HOSTCODE of the file's parsed document, e.g.
        // "compare window site.xtm 4.24 21" for kConfigFile at 4.24.
        page.OpenCompareWindow = [this](const TCompareRequest& request, QWidget*) {
            log << QStringLiteral("compare window %1 %2 %3")
                       .arg(QFileInfo(request.FileName).fileName())
                       .arg(request.Firmware)
                       .arg(
                           request.FileDoc->document_element().child("CONTROL_UNIT").child_value("HOSTCODE"));
            // What the window asks before it loads ticked sections.
            log << (request.MayLoad() ? "may load" : "may not load");
            return true;
        };
        // Global hook: logs the dialog kind with its default suffix and answers with chosenFile.
        // The destructor resets it so no later dialog reaches a destroyed fixture.
        SetFileDialogHook([this](const TFileDialogRequest& request) -> std::optional<QString> {
            log << (request.Kind == TFileDialogRequest::TKind::Save ? "file dialog save "
                                                                    : "file dialog open ") +
                       request.DefaultSuffix;
            return chosenFile;
        });
    }
    ~TPageLink() { SetFileDialogHook({}); }

    // Starts the page's first read and waits until OnTransferDone has counted at least one
    // transfer.
    bool Started() {
        page.StartReading();
        return QTest::qWaitFor([this] { return transfers > 0; }, kWaitMs);
    }

    TScriptedControlUnit unit;
    TScriptedPort port;
    TProtocolProbe engine;
    TfrmLoadSave page;
    QStringList log;
    // Each message box is logged as "box " plus its text; its answer must be pushed before the
    // click that raises it.
    TMessageBoxAnswers boxes{log, [](const QMessageBox& box) { return "box " + box.text(); }};
    QString chosenFile;
    bool unitRead = true;
    int transfers = 0;
};

struct TPadlockCase {
    QByteArray Name;
    double Firmware;
    bool Protected;
    bool Access;
    TPadlock Padlock;
    Lines Reads;
    bool LoadRefused;
};

// Two firmwares times two protection states times two access states give eight rows, built in the
// same order on each call so a row index from the _data function finds the same case. Padlocks and
// the Z0/Z1 reads start at 4.24; e.g. 4.24 protected without access gives GoldClosed, reads Z0
// then Z1 and a refused load, while 4.23 always gives None and no reads.
std::vector<TPadlockCase> PadlockCases() {
    std::vector<TPadlockCase> rows;
    for (const double firmware : {4.23, 4.24}) {
        for (const bool protectedConfig : {false, true}) {
            for (const bool access : {false, true}) {
                const bool padlocks = firmware >= 4.24;
                TPadlockCase row;
                row.Name = QByteArray::number(firmware, 'f', 2) + (protectedConfig ? " protected" : " open") +
                           (access ? " with access" : " without access");
                row.Firmware = firmware;
                row.Protected = protectedConfig;
                row.Access = access;
                row.Padlock = !padlocks          ? TPadlock::None
                              : !protectedConfig ? TPadlock::GreyOpen
                              : access           ? TPadlock::GoldOpen
                                                 : TPadlock::GoldClosed;
                row.Reads = padlocks ? Lines{"Z0", "Z1"} : Lines{};
                row.LoadRefused = padlocks && protectedConfig && !access;
                rows.push_back(row);
            }
        }
    }
    return rows;
}

}  // namespace

class TstFrameLoadSave : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TLanguageDispatcher::Instance().SetActiveLanguage(TamoLanguage::English); }

    void padlocksAndRefusal_data() {
        // Rows are passed as indexes into PadlockCases rather than as the struct itself.
        QTest::addColumn<int>("row");
        const auto rows = PadlockCases();
        for (size_t i = 0; i < rows.size(); ++i) QTest::newRow(rows[i].Name.constData()) << int(i);
    }
    void padlocksAndRefusal() {
        QFETCH(int, row);
        const TPadlockCase c = PadlockCases()[size_t(row)];
        TPageLink link(c.Firmware, c.Protected, c.Access);
        QVERIFY(link.Started());
        QCOMPARE(link.page.ShownPadlock(), c.Padlock);
        QCOMPARE(link.unit.Lines, c.Reads);
        // The periodic refresh is armed exactly from firmware 4.24 on.
        QCOMPARE(link.page.RefreshPending(), c.Firmware >= 4.24);

        if (c.LoadRefused)
            link.boxes.Push(QMessageBox::Ok);
        link.page.LoadClicked();
        const QStringList refusal{
            "box Currently certain configuration parameters are write-protected.\nPlease use the Control "
            "Unit/ Password functions to achieve write permission.\n"};
        // A refused load shows only the box; otherwise the open dialog appears with suffix xtm.
        QCOMPARE(link.log, c.LoadRefused ? refusal : QStringList{"file dialog open xtm"});
        link.log.clear();
        link.page.SaveClicked();
        // Saving is never refused, whatever the protection, and leaves the refresh state as it
        // was.
        QCOMPARE(link.log, QStringList{"file dialog save xtm"});
        QCOMPARE(link.page.RefreshPending(), c.Firmware >= 4.24);

        // Comparing only reads, whatever the protection; loading from the comparison is refused as the
        // page's load is.
        auto* compare = link.page.findChild<QPushButton*>(QStringLiteral("btbtnCompare"));
        QVERIFY(compare && compare->isEnabled());
        QCOMPARE(compare->isEnabled(),
                 link.page.findChild<QPushButton*>(QStringLiteral("btbtnLoad"))->isEnabled());
        QTemporaryDir dir;
        link.chosenFile = dir.filePath(QStringLiteral("site.xtm"));
        QVERIFY(WriteFile(link.chosenFile, kConfigFile));
        link.log.clear();
        if (c.LoadRefused)
            link.boxes.Push(QMessageBox::Ok);
        link.page.CompareClicked();
        // Expected order: the file dialog, the unit read, the compare window with HOSTCODE 21,
        // then the window's question, which raises the refusal box first when loading is refused.
        QStringList expected{"file dialog open xtm", QStringLiteral("read dialog %1").arg(c.Firmware),
                             QStringLiteral("compare window site.xtm %1 21").arg(c.Firmware)};
        expected << (c.LoadRefused ? refusal + QStringList{"may not load"} : QStringList{"may load"});
        QCOMPARE(link.log, expected);
        QCOMPARE(link.page.RefreshPending(), c.Firmware >= 4.24);
    }

    // A refused file is reported as the load reports it; the unit is not read and no window opens. A
    // read that does not end whole opens no window either.
    void comparisonWithoutWindow_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("unitRead");
        QTest::addColumn<QStringList>("shown");
        // A file with only an opening root tag is refused before the unit is read, though unitRead
        // stays true.
        QTest::newRow("file refused")
            << QByteArray("<TAMO_CONFIGURATION>") << true
            << QStringList{"file dialog open xtm", "box This is not a TAMO-Setup configuration file"};
        // Here the read hook returns false, so the log ends after the read dialog and no compare
        // window opens.
        QTest::newRow("read cancelled")
            << kConfigFile << false << QStringList{"file dialog open xtm", "read dialog 4.24"};
    }
    void comparisonWithoutWindow() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, unitRead);
        QFETCH(QStringList, shown);
        QTemporaryDir dir;
        TPageLink link(4.24, false, false);
        QVERIFY(link.Started());
        link.unitRead = unitRead;
        link.chosenFile = dir.filePath(QStringLiteral("site.xtm"));
        QVERIFY(WriteFile(link.chosenFile, bytes));
        // The answer is pushed for both rows; in the cancelled-read row no box is raised.
        link.boxes.Push(QMessageBox::Ok);
        link.page.CompareClicked();
        QCOMPARE(link.log, shown);
        QVERIFY(link.page.RefreshPending());

        // The page's load says the same of the same file.
        if (!unitRead)
            return;
        link.log.clear();
        // The real load dialog replaces the logging hook, so the page's own check of the file
        // produces the box, which must match the comparison's log line for line.
        link.page.OpenLoadDialog = [](const QString& file, TTamoServiceProtokoll* protocol, double fw,
                                      QWidget* owner) { return RunLoadDialog(file, protocol, fw, owner); };
        link.boxes.Push(QMessageBox::Ok);
        link.page.LoadClicked();
        QCOMPARE(link.log, shown);
    }

    // Every three seconds the page reads protection and access again; a failing refresh reports once
    // and tries again after a second.
    void refresh() {
        TPageLink link(4.24, true, false);
        QVERIFY(link.Started());
        auto* timer = link.page.findChild<QTimer*>(QStringLiteral("tmrVIRefresh"));
        QVERIFY(timer);
        QCOMPARE(timer->interval(), TfrmLoadSave::kRefreshIntervalMs);
        link.unit.Set("Z1", "1");
        // start(0) fires the refresh at once instead of after the three-second interval; access
        // was just set to 1, so the second transfer shows GoldOpen.
        timer->start(0);
        QVERIFY(QTest::qWaitFor([&] { return link.transfers == 2; }, kWaitMs));
        QCOMPARE(link.page.ShownPadlock(), TPadlock::GoldOpen);
        QCOMPARE(link.unit.Lines, (Lines{"Z0", "Z1", "Z0", "Z1"}));

        // Z0 now answers with error 3. Each of the three attempts waits until a new request went
        // out and the timer was rearmed at the retry interval; across all three the error is
        // logged once.
        link.unit.ErrorFor("Z0", 3);
        for (int attempt = 0; attempt < 3; ++attempt) {
            const qsizetype sent = link.unit.Lines.size();
            timer->start(0);
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return link.unit.Lines.size() > sent && timer->isActive() &&
                           timer->interval() == TfrmLoadSave::kRetryIntervalMs;
                },
                kWaitMs));
        }
        QCOMPARE(link.log, QStringList{"error 3"});

        // Leaving the page stops the timer and clears the engine's completion callback.
        link.page.LeavePage();
        QVERIFY(!timer->isActive());
        QVERIFY(!link.engine.OnRequestDone);
    }

    void versionNoticeBeforeSaving_data() {
        QTest::addColumn<double>("program");
        QTest::addColumn<bool>("notice");
        QTest::newRow("4.9 against 4.10") << 4.09 << true;
        QTest::newRow("4.10 against 4.10") << 4.10 << false;
    }
    void versionNoticeBeforeSaving() {
        QFETCH(double, program);
        QFETCH(bool, notice);
        // No read is started here; the save dialog receives the page's firmware 4.23. The notice
        // box, when shown, comes before the file dialog.
        TPageLink link(4.23, false, false);
        link.engine.Image().RequiredVersion = 4.10;
        link.page.ProgramVersion = [program] { return program; };
        // The save hook only logs the file name, so the path need not exist.
        link.chosenFile = QStringLiteral("/tmp/unit.xtm");
        link.boxes.Push(QMessageBox::Ok);
        link.page.SaveClicked();
        QStringList expected{"file dialog save xtm", "save dialog unit.xtm 4.23"};
        if (notice)
            expected.prepend("box " + TTamoServiceProtokoll::GetVersionNoticeText());
        QCOMPARE(link.log, expected);
    }

    void fileNotFound() {
        QTemporaryDir dir;
        TPageLink link(4.24, false, false);
        QVERIFY(link.Started());
        link.chosenFile = dir.filePath(QStringLiteral("missing.xtm"));
        // A missing file shows the box, opens no load dialog and leaves the refresh armed.
        link.boxes.Push(QMessageBox::Ok);
        link.page.LoadClicked();
        QCOMPARE(link.log, (QStringList{"file dialog open xtm", "box File not found"}));
        QVERIFY(link.page.RefreshPending());

        link.log.clear();
        // An empty file with an upper-case extension reaches the load dialog; the hook does not
        // read its contents.
        link.chosenFile = dir.filePath(QStringLiteral("there.XTM"));
        QFile file(link.chosenFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        link.page.LoadClicked();
        QCOMPARE(link.log, (QStringList{"file dialog open xtm", "load dialog there.XTM 4.24"}));
    }

    // Both filters list lower- and upper-case patterns; only the open filter also offers the V.2
    // .tmc files.
    void filtersCarryBothCases() {
        TfrmLoadSave page;
        QCOMPARE(page.OpenFilter(),
                 QStringLiteral("TAMO-Setup V.3 configuration files (*.xtm *.XTM);;TAMO-Setup "
                                "V.2 configuration files (*.tmc *.TMC);;All files (*)"));
        QCOMPARE(page.SaveFilter(),
                 QStringLiteral("TAMO-Setup V.3 configuration files (*.xtm *.XTM);;All files (*)"));
    }
};

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is defined in
// this .cpp file.
QTEST_MAIN(TstFrameLoadSave)
#include "tst_FrameLoadSave.moc"
