// Saving a control unit's configuration against the simulated unit: the file written byte for byte
// against expected files composed from the file rules, checked by a second XML reader, and what a save
// does when the unit refuses a request, times out, or the file cannot be written.
#include <unistd.h>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "ConfigFixture.h"
#include "unitLanguageDispatcher.h"
#include "unitTranslationTable.h"
#include "unitXMLTools.h"
#include "unitXMLValidateSetup.h"

namespace {

// Upper bound in milliseconds that Run waits for a save to end; WaitForEnd returns false if the
// host has not seen an end by then.
constexpr int kSaveTimeOutMs = 120000;
// Every test that places this content beforehand compares the file with it byte for byte
// afterwards, which proves that a failed or cancelled save left the earlier file untouched.
const QByteArray kOldContent = "an older file of that name\n";

// One save against a freshly set-up simulated unit, writing to unit.xtm in its own temporary
// folder; each test builds its own, so no state carries over between tests.
struct TSaveRun {
    // The machine is built with a reference to host, which is declared before machine and so
    // exists by then; the constructor body runs only after every member is built.
    explicit TSaveRun(double firmware) : machine(host) {
        SetUpScenario(sim, firmware);
        // The file lives inside dir, so it is removed with the folder when the run is destroyed.
        fileName = dir.filePath(QStringLiteral("unit.xtm"));
    }
    // Returns only whether the save ended in time, not whether it succeeded; callers check
    // host.Ended and host.Failures themselves.
    bool Run(double firmware) {
        machine.Start(fileName, &sim, firmware);
        return WaitForEnd(host, kSaveTimeOutMs);
    }
    // An empty result means the file could not be opened; it can never equal kOldContent or an
    // expected file.
    QByteArray FileBytes() const {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A QVERIFY failure here returns only from this helper, but the test is still marked as
    // failed.
    void PlaceOldFile() const {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kOldContent);
    }

    // Members are destroyed in reverse order, so machine goes before the host and sim it uses, and
    // dir goes last after everything inside it.
    QTemporaryDir dir;
    QString fileName;
    TConfigSim sim;
    TRecordingHost host;
    TXMLConfigSaveMachine machine;
};

// Runs `body` with the file permissions of an ordinary user: a superuser writes into any folder.
template <typename TBody>
void AsOrdinaryUser(TBody body) {
    // An unprivileged user id that the effective id is switched to, so that folder permissions
    // apply to the save.
    constexpr uid_t kNobody = 65534;
    // Only a superuser switches and switches back; under an ordinary account body runs unchanged.
    const bool super = geteuid() == 0;
    if (super)
        QVERIFY(seteuid(kNobody) == 0);
    // A QVERIFY inside body returns only from the lambda, so the effective id is still restored
    // below; the real id stays 0, which is what lets seteuid(0) succeed.
    body();
    if (super)
        QVERIFY(seteuid(0) == 0);
}

}  // namespace

// Each slot builds a TSaveRun and drives the machine through the process event loop until the host
// records an end.
class TstXMLConfigSave : public QObject {
    Q_OBJECT
private slots:
    // English makes the compared message and status texts predictable; with German as the default
    // locale, any locale-dependent number formatting would write commas where the expected files
    // and the gate expressions hold values such as '2.5'.
    void initTestCase() {
        TLanguageDispatcher::Instance().SetActiveLanguage(TamoLanguage::English);
        QLocale::setDefault(QLocale(QLocale::German));
    }

    // One row each for the newer and the older file layout; the last status differs because the
    // newer walk ends with the 64 output events and the older one with the 16 tanks.
    void writesTheExpectedFile_data() {
        QTest::addColumn<double>("firmware");
        QTest::addColumn<QString>("golden");
        QTest::addColumn<QString>("lastStatus");
        QTest::newRow("4.26") << 4.26 << "config-4.26.xtm"
                              << "Output Event 64";
        QTest::newRow("3.10") << 3.10 << "config-3.10.xtm"
                              << "Tank 16";
    }
    // The save has to replace an existing file, reach the end with no failures, and produce
    // exactly the expected file.
    void writesTheExpectedFile() {
        QFETCH(double, firmware);
        QFETCH(QString, golden);
        QFETCH(QString, lastStatus);
        TSaveRun run(firmware);
        run.PlaceOldFile();
        QVERIFY(run.Run(firmware));
        QVERIFY2(run.host.Failures.isEmpty(), qPrintable(run.host.Failures.join('\n')));
        QCOMPARE(run.host.Ended, std::optional<bool>(true));
        const QByteArray expected = GoldenFile(golden);
        // Guards against a missing expected file, which would otherwise turn the comparison into a
        // check against nothing.
        QVERIFY(!expected.isEmpty());
        const QByteArray written = run.FileBytes();
        // On a mismatch the files are compared line by line so the first differing line is
        // reported with its 1-based number; if one file only has extra lines at the end, the loop
        // passes and the size comparison fails instead.
        if (written != expected) {
            const QList<QByteArray> a = written.split('\n'), b = expected.split('\n');
            for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
                QVERIFY2(a[i] == b[i],
                         qPrintable(QStringLiteral("line %1: %2 | expected %3")
                                        .arg(i + 1)
                                        .arg(QString::fromLatin1(a[i]), QString::fromLatin1(b[i]))));
            QCOMPARE(a.size(), b.size());
        }
        // Both layouts begin their reported progress with the first tank or stick.
        QCOMPARE(run.host.Statuses.first(), "Tank 1");
        QCOMPARE(run.host.Statuses.last(), lastStatus);
        // The save lets go of the unit's handlers when it ends.
        QVERIFY(!run.sim.OnRequestDone);
        QVERIFY(!run.sim.OnRequestFailed);

        // A second, independent reader takes the file as well-formed ISO-8859-1.
#ifdef TAMO_XMLLINT
        QProcess lint;
        // With --noout xmllint only parses; a parse or encoding error gives a non-zero exit code,
        // and its stderr becomes the failure message.
        lint.start(QStringLiteral(TAMO_XMLLINT), {QStringLiteral("--noout"), run.fileName});
        QVERIFY(lint.waitForFinished());
        QVERIFY2(lint.exitCode() == 0, lint.readAllStandardError().constData());
#else
        // Without the tool the test fails rather than skipping, so the second reader's check
        // cannot be silently lost.
        QFAIL("xmllint (libxml2-utils) is needed as a second reader");
#endif
        // ... and so does this program's own reader and check, for the unit it came from.
        pugi::xml_document doc;
        QCOMPARE(XmlTools::LoadFile(run.fileName, doc), XmlTools::TRefusal::None);
        ValidateSetup(doc, firmware);
        // From 4.01 products sit under TAMO_STICK, below it under TANK, matching the 4.01 gate in
        // firmwareGates.
        const QString nameTag = firmware >= 4.01 ? "/TAMO_CONFIGURATION/TAMO_STICK/PRODUCT/NAME"
                                                 : "/TAMO_CONFIGURATION/TANK/PRODUCT/NAME";
        // The name starts with a non-ASCII character inside the Latin-1 range, so it only survives
        // if writing and reading both keep ISO-8859-1.
        QCOMPARE(XmlTools::ValueOf(doc.select_node(nameTag.toUtf8().constData()).node()),
                 QString(QChar(0xC4)) + "-Diesel");
    }

    // Every firmware gate of the walk, just below and at the version that brings it: each expression
    // must hold for the file written for that firmware.
    void firmwareGates_data() {
        // Each row lists XPath expressions that must evaluate to true in the file written for that
        // firmware.
        QTest::addColumn<double>("firmware");
        QTest::addColumn<QStringList>("holds");
        const QString root = "/TAMO_CONFIGURATION/";
        const QString cu = root + "CONTROL_UNIT/";
        const QString stick1 = root + "TAMO_STICK[PROBE_TERMINAL_NO=1]/";
        const QString input1 = root + "INPUT_BOX[NUMBER=1]/INPUT[INPUT_NO=1]/INPUT_TRIGGERS/";
        // %1 is filled with an output event number via arg, e.g. event.arg(3) selects
        // OUTPUT_EVENTS[NUMBER=3].
        const QString event = root + "OUTPUT_EVENTS[NUMBER=%1]/EVENT_TRIGGERS/";
        // Below 3.15 the host and service port elements, DATA_SOURCE and PRODUCT_FLOAT_OFFSET are
        // absent, and the file carries 16 TANK elements and no TAMO_STICK.
        QTest::newRow("3.14") << 3.14
                              << QStringList{"not(" + cu + "CUSTOM_HOST_PORT_SETTING)",
                                             "not(" + cu + "SERVICE_PORT_PROTOCOL)",
                                             cu + "RF_MODE",
                                             "not(//DATA_SOURCE)",
                                             "not(//PRODUCT_FLOAT_OFFSET)",
                                             "count(" + root + "TANK)=16",
                                             "not(" + root + "TAMO_STICK)",
                                             root + "TANK[NUMBER=1]/TANKTABLE/ROW[1][.='   0;       0']"};
        QTest::newRow("3.15") << 3.15
                              << QStringList{cu + "CUSTOM_HOST_PORT_SETTING/PARITY[.='N']",
                                             cu + "SERVICE_PORT_PROTOCOL",
                                             cu + "SERVICE_PORT_SETTING/STOPBITS[.='2']",
                                             root + "TANK[NUMBER=1]/PROBE/DATA_SOURCE",
                                             root + "TANK[NUMBER=1]/PROBE/PRODUCT_FLOAT_OFFSET[.='-15']",
                                             "not(" + cu + "SERIALNO)",
                                             "not(" + cu + "PROBE_PROTOCOL_TYPE)",
                                             "not(" + root + "INTERSTITIAL)"};
        // 4.00 still uses the tank layout: TANK is the last child of the root and there are no
        // input boxes.
        QTest::newRow("4.00") << 4.00
                              << QStringList{"count(" + root + "TANK)=16", "not(" + root + "INPUT_BOX)",
                                             "name(" + root + "*[last()])='TANK'"};
        // 4.01 replaces TANK with TAMO_STICK and adds the sump, box and event groups; the
        // following-sibling check pins the element order, with INPUT_BOX straight after the last
        // DISPENSER_SUMP.
        QTest::newRow("4.01") << 4.01
                              << QStringList{cu + "SERIALNO",
                                             cu + "PROBE_PROTOCOL_TYPE",
                                             "not(" + root + "TANK)",
                                             "count(" + root + "TAMO_STICK)=16",
                                             "count(" + root + "INTERSTITIAL)=16",
                                             "count(" + root + "TANK_SUMP)=16",
                                             root + "DISPENSER_SUMP[PROBE_TERMINAL_NO=2]/DISP_SUMP_ID[.='7']",
                                             "not(" + root + "LOMS_PRODUCT_PIPE)",
                                             "count(" + root + "INPUT_BOX)=8",
                                             "count(" + root + "OUTPUT_BOX)=8",
                                             "count(" + root + "OUTPUT_EVENTS)=64",
                                             "name(" + root +
                                                 "DISPENSER_SUMP[16]/following-sibling::*[1])='INPUT_BOX'",
                                             "not(" + input1 + "FLUID_DETECTED)",
                                             "not(//DENSITYALARMS)",
                                             "not(//VOL_UNITS)",
                                             stick1 + "TANKTABLE/ROW[1][.='   0;       0']"};
        QTest::newRow("4.04") << 4.04 << QStringList{input1 + "FLUID_DETECTED[.='True']"};
        QTest::newRow("4.06") << 4.06
                              << QStringList{"not(//DENSITYALARMS)",
                                             "not(" + event.arg(1) + "SUMP_DENSITY_LOW)"};
        // From 4.07 the first table row is written one character wider, four spaces before the 0
        // instead of three.
        QTest::newRow("4.07") << 4.07
                              << QStringList{stick1 + "ALARMS/DENSITYALARMS/SUMPDENSITY/HIGH[.='1000']",
                                             stick1 + "TANKTABLE/VOL_UNITS[.='Liter']",
                                             stick1 + "TANKTABLE/ROW[1][.='    0;       0']",
                                             event.arg(1) + "SUMP_DENSITY_LOW[.='True']",
                                             "not(//PRODUCT_DENSITY_OFFSET)"};
        QTest::newRow("4.08") << 4.08
                              << QStringList{"not(" + root + "LOMS_PRODUCT_PIPE)",
                                             "not(" + event.arg(3) + "PRODUCT_DETECTED)"};
        // From 4.09 the LOMS groups appear, and LOMS_TANK[16] is now what INPUT_BOX follows.
        QTest::newRow("4.09") << 4.09
                              << QStringList{
                                     "count(" + root + "LOMS_PRODUCT_PIPE)=16",
                                     "count(" + root + "LOMS_TANK)=16",
                                     event.arg(3) + "PRODUCT_DETECTED[.='True']",
                                     event.arg(3) + "OVER_PRESSURE[.='True']",
                                     "not(" + root + "DRK_PRESSURE)",
                                     "name(" + root + "LOMS_TANK[16]/following-sibling::*[1])='INPUT_BOX'"};
        QTest::newRow("4.10") << 4.10
                              << QStringList{stick1 + "PROBE/PRODUCT_DENSITY_OFFSET[.='2.5']",
                                             stick1 + "PROBE/SUMP_DENSITY_OFFSET[.='-1.0']"};
        // DRK_PRESSURE is inserted before INPUT_BOX at 4.16, and SLUDGE follows it from 4.19.
        QTest::newRow("4.16") << 4.16
                              << QStringList{"count(" + root + "DRK_PRESSURE)=16", "not(" + root + "SLUDGE)",
                                             "name(" + root +
                                                 "DRK_PRESSURE[16]/following-sibling::*[1])='INPUT_BOX'"};
        QTest::newRow("4.19") << 4.19
                              << QStringList{
                                     "name(" + root + "DRK_PRESSURE[16]/following-sibling::*[1])='SLUDGE'",
                                     "count(" + root + "SLUDGE)=16", "not(" + root + "TAMO_STICK_TEMP)"};
        QTest::newRow("4.24") << 4.24
                              << QStringList{root + "TAMO_STICK_TEMP[PROBE_TERMINAL_NO=8]/OFFSET[.='250']",
                                             "not(" + event.arg(2) + "LEVEL_VERY_HIGH_72H)",
                                             "not(//TKTAB_TYPE)"};
        QTest::newRow("4.25") << 4.25
                              << QStringList{
                                     event.arg(2) + "LEVEL_VERY_HIGH_72H[.='True']", "not(//TKTAB_TYPE)",
                                     "count(" + root + "TAMO_STICK[PROBE_TERMINAL_NO=2]/TANKTABLE/ROW)=60"};
        // With TKTAB_TYPE present, the second stick's table has 61 rows, against 60 at 4.25.
        QTest::newRow("4.26") << 4.26
                              << QStringList{
                                     stick1 + "TANKTABLE/TKTAB_TYPE[.='1']",
                                     "count(" + root + "TAMO_STICK[PROBE_TERMINAL_NO=2]/TANKTABLE/ROW)=61"};
    }
    // Only the gate expressions are checked here, not the whole file, so these rows need no
    // expected files.
    void firmwareGates() {
        QFETCH(double, firmware);
        QFETCH(QStringList, holds);
        TSaveRun run(firmware);
        QVERIFY(run.Run(firmware));
        QVERIFY2(run.host.Failures.isEmpty(), qPrintable(run.host.Failures.join('\n')));
        QCOMPARE(run.host.Ended, std::optional<bool>(true));
        pugi::xml_document doc;
        QCOMPARE(XmlTools::LoadFile(run.fileName, doc), XmlTools::TRefusal::None);
        ValidateSetup(doc, firmware);
        // evaluate_boolean makes a bare path true when it selects at least one node, so plain
        // paths assert presence, not() asserts absence, and count() or name() compare values.
        for (const QString& expression : holds)
            QVERIFY2(pugi::xpath_query(expression.toUtf8().constData()).evaluate_boolean(doc),
                     qPrintable(expression));
    }

    // One request fails; the save goes on without the element, or ends without touching the file.
    void requestFailures_data() {
        // The request label and error code passed to FailRequest, together with skip and a final
        // 1, passed as they stand.
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("skip");
        // Answers the host gives, in order, to each question the save asks; an empty list means no
        // question may be asked.
        QTest::addColumn<QList<bool>>("retry");
        QTest::addColumn<bool>("written");
        // The one expected failure message, empty when none is expected; a %1 in it is filled with
        // the protocol's error text for code.
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        const QString cu = "/TAMO_CONFIGURATION/CONTROL_UNIT/";
        const QString stick1 = "/TAMO_CONFIGURATION/TAMO_STICK[PROBE_TERMINAL_NO=1]/";
        const QString stick2 = "/TAMO_CONFIGURATION/TAMO_STICK[PROBE_TERMINAL_NO=2]/";
        // For these labels codes 1 and 5 let the save go on, leaving out only the element that was
        // asked for.
        QTest::newRow("external interface unknown")
            << "RE" << 5 << 0 << QList<bool>() << true << QString()
            << QStringList{cu + "RF_MODE", cu + "SERVICE_PORT_SETTING"} << QStringList{cu + "EXT_INTERFACE"};
        QTest::newRow("wireless mode unknown")
            << "RRF" << 1 << 0 << QList<bool>() << true << QString()
            << QStringList{cu + "EXT_INTERFACE", cu + "RF_TIMEOUT"} << QStringList{cu + "RF_MODE"};
        QTest::newRow("wireless time-out unknown")
            << "RRT" << 5 << 0 << QList<bool>() << true << QString()
            << QStringList{cu + "RF_MODE", "/TAMO_CONFIGURATION/DATE_TIME/DAYLIGHT_SAVING"}
            << QStringList{cu + "RF_TIMEOUT", cu + "PROBE_PROTOCOL_TYPE"};
        // The terminals that follow keep the form of the unit's firmware.
        QTest::newRow("daylight saving unknown")
            << "RDA" << 5 << 0 << QList<bool>() << true << QString()
            << QStringList{stick1 + "PROBE/DATA_SOURCE", stick1 + "PROBE/PRODUCT_FLOAT_OFFSET"}
            << QStringList{"/TAMO_CONFIGURATION/DATE_TIME", "/TAMO_CONFIGURATION/TANK"};
        // The table still carries its type, so a large table is read and checked as one.
        QTest::newRow("alarm units unknown")
            << "RT_A" << 1 << 0 << QList<bool>() << true << QString()
            << QStringList{stick1 + "TANKTABLE/TKTAB_TYPE", stick2 + "ALARMS/PRODUCTALARMS/UNITS",
                           stick1 + "REF_TEMPERATURE"}
            << QStringList{stick1 + "ALARMS"};
        QTest::newRow("delivery threshold unknown")
            << "RT_D" << 5 << 0 << QList<bool>() << true << QString()
            << QStringList{stick1 + "PERM_FILLING_RATE", stick2 + "DELIVERY_THRESHOLD"}
            << QStringList{stick1 + "DELIVERY_THRESHOLD"};
        // The same code on the host code or a table block ends the save with a message naming the
        // tag, and no file is written.
        QTest::newRow("host code unknown")
            << "RH" << 5 << 0 << QList<bool>() << false << "Error 5 at tag CONTROL_UNIT/HOSTCODE"
            << QStringList() << QStringList();
        QTest::newRow("table block unknown")
            << "RT_ZV" << 1 << 1 << QList<bool>() << false << "Error 5 at tag TANKTABLE/ROW" << QStringList()
            << QStringList();
        QTest::newRow("other error") << "RCH" << 3 << 0 << QList<bool>() << false
                                     << "Error no. 3 (%1) at command RCH" << QStringList() << QStringList();
        // Code 101 makes the save ask whether to retry; Cancel ends it without writing.
        QTest::newRow("time-out, Cancel") << "RT_La" << 101 << 4 << QList<bool>{false} << false << QString()
                                          << QStringList() << QStringList();
        // After Retry the save runs to the end, so even the last output event is present.
        QTest::newRow("time-out, Retry")
            << "REV" << 101 << 30 << QList<bool>{true} << true << QString()
            << QStringList{"/TAMO_CONFIGURATION/OUTPUT_EVENTS[NUMBER=64]"} << QStringList();
    }
    void requestFailures() {
        QFETCH(QString, label);
        QFETCH(int, code);
        QFETCH(int, skip);
        QFETCH(QList<bool>, retry);
        QFETCH(bool, written);
        QFETCH(QString, failure);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        // All rows use the newest layout, the one config-4.26.xtm holds.
        TSaveRun run(4.26);
        run.PlaceOldFile();
        run.sim.FailRequest(label, code, skip, 1);
        run.host.RetryAnswers = retry;
        QVERIFY(run.Run(4.26));
        QCOMPARE(run.host.Ended, std::optional<bool>(written));
        QVERIFY(!run.sim.OnRequestDone);
        QVERIFY(!run.sim.OnRequestFailed);
        // One question per prepared answer, and for a time-out it is the interrupted-connection
        // text.
        QCOMPARE(run.host.Questions.size(), retry.size());
        if (!retry.isEmpty())
            QCOMPARE(run.host.Questions.first(), "The connection to the TAMO-Command unit was interrupted.");
        // A Retry starts the whole save again from the first request.
        QCOMPARE(run.sim.VersionReads, 1 + int(retry.count(true)));
        // Restarts counts the Retry answers, e.g. one for the "time-out, Retry" row.
        QCOMPARE(run.host.Restarts, int(retry.count(true)));
        // For the "other error" row with code 3 the expected text becomes "Error no. 3 (...) at
        // command RCH", with the protocol's text for 3 in the brackets.
        QCOMPARE(run.host.Failures,
                 failure.isEmpty()
                     ? QStringList()
                     : QStringList{failure.contains("%1")
                                       ? failure.arg(TTamoServiceProtokoll::GetProtocolErrorText(code))
                                       : failure});
        // A save that ended without success must leave the earlier file exactly as it was.
        if (!written) {
            QCOMPARE(run.FileBytes(), kOldContent);
            return;
        }
        pugi::xml_document doc;
        QCOMPARE(XmlTools::LoadFile(run.fileName, doc), XmlTools::TRefusal::None);
        // A file missing elements after a skipped request must still pass the program's own check
        // for its firmware.
        ValidateSetup(doc, 4.26);
        for (const QString& path : present)
            QVERIFY2(doc.select_node(path.toUtf8().constData()), qPrintable(path));
        for (const QString& path : absent)
            QVERIFY2(!doc.select_node(path.toUtf8().constData()), qPrintable(path));
        // A restarted save must write the same file as an uninterrupted one, with nothing from the
        // aborted attempt left in it.
        if (retry.contains(true))
            QCOMPARE(run.FileBytes(), GoldenFile("config-4.26.xtm"));
    }

    // Cancel while a request is under way: the save waits for its answer, then ends; no file changes.
    void cancelInFlight() {
        TSaveRun run(4.26);
        run.PlaceOldFile();
        // Delays every answer so that a request is still pending when the cancel arrives.
        run.sim.AnswerTimer().setInterval(TTamoServiceSimDevice::kAnswerDelayMs);
        run.machine.Start(run.fileName, &run.sim, 4.26);
        QVERIFY(QTest::qWaitFor([&] { return run.host.Statuses.contains("Tank 1"); }));
        // The active timer shows an answer is still owed at the moment of the cancel.
        QVERIFY(run.sim.AnswerTimer().isActive());
        run.machine.RequestCancel();
        QCOMPARE(run.machine.State(), TXMLConfigSaveMachine::TTransferState::CancelRequested);
        // The cancel does not end the save at once; the machine first waits for the pending
        // answer.
        QVERIFY(!run.host.Ended.has_value());
        QVERIFY(QTest::qWaitFor([&] { return run.host.Ended.has_value(); }));
        QCOMPARE(run.host.Ended, std::optional<bool>(false));
        // A cancel ends unsuccessfully but is not reported as a failure.
        QVERIFY(run.host.Failures.isEmpty());
        QCOMPARE(run.FileBytes(), kOldContent);
        QVERIFY(!run.sim.OnRequestDone);
        QCOMPARE(run.machine.State(), TXMLConfigSaveMachine::TTransferState::Idle);
    }

    // The file cannot be created: the failure is reported and whatever stood there is left alone.
    void unwritableTarget_data() {
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::newRow("read-only folder") << true;
        QTest::newRow("missing folder") << false;
    }
    void unwritableTarget() {
        QFETCH(bool, readOnlyFolder);
        // The old layout is enough here, because the failure comes from the file system, not from
        // the unit.
        TSaveRun run(3.10);
        const QString folder = run.dir.filePath("target");
        QVERIFY(QDir().mkpath(folder));
        // In the second case the file sits in a subfolder that does not exist, and the save is
        // expected not to create it.
        run.fileName = folder + (readOnlyFolder ? "/unit.xtm" : "/missing/unit.xtm");
        if (readOnlyFolder) {
            run.PlaceOldFile();
            // Without write permission no file can be created or replaced in the folder, while the
            // old file is still readable for the check below.
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                      QFileDevice::ReadOther | QFileDevice::ExeOther));
            // The temporary folder's own permissions would keep a different effective user from
            // reaching the target folder beneath it.
            QVERIFY(QFile::setPermissions(run.dir.path(),
                                          QFile::permissions(run.dir.path()) | QFileDevice::ExeOther));
        }
        AsOrdinaryUser([&] { QVERIFY(run.Run(3.10)); });
        QCOMPARE(run.host.Ended, std::optional<bool>(false));
        QCOMPARE(run.host.Failures.size(), 1);
        // Only the prefix is fixed; the rest of the message is the system's reason.
        QVERIFY2(run.host.Failures.first().startsWith("The file " + run.fileName + " could not be written: "),
                 qPrintable(run.host.Failures.first()));
        if (readOnlyFolder) {
            QCOMPARE(run.FileBytes(), kOldContent);
            // No other file, temporary or otherwise, may be left in the folder.
            QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"unit.xtm"});
            // Gives the owner write permission back so QTemporaryDir can remove the folder when
            // the run is destroyed.
            QFile::setPermissions(folder,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        } else {
            QVERIFY(!QFile::exists(run.fileName));
        }
    }

    // A text the file cannot carry stops the save with a message that names the element.
    void textOutsideLatin1() {
        TSaveRun run(3.10);
        run.PlaceOldFile();
        // Cyrillic characters lie outside ISO-8859-1, so product entry 3 cannot be written.
        run.sim.Image().ProductName[3] = QString::fromUtf8("Бензин");
        QVERIFY(run.Run(3.10));
        QCOMPARE(run.host.Ended, std::optional<bool>(false));
        QCOMPARE(run.host.Failures,
                 QStringList{
                     "The text of PRODUCT/NAME holds a character that the configuration file cannot carry."});
        // The save stops before touching the file, so the earlier content is still there.
        QCOMPARE(run.FileBytes(), kOldContent);
    }

    // Thresholds in thousandths of a millibar that are not whole millibars come back unchanged.
    void pressureLimitsKeepTheirValue() {
        TSaveRun run(4.26);
        QVERIFY(run.Run(4.26));
        pugi::xml_document doc;
        QCOMPARE(XmlTools::LoadFile(run.fileName, doc), XmlTools::TRefusal::None);
        // Terminals 5 and 6 are read as DRK_PRESSURE terminals, each with a PRESSUREALARMS block.
        for (int terminal : {5, 6}) {
            const pugi::xml_node alarms =
                doc.select_node(
                       QStringLiteral("/TAMO_CONFIGURATION/DRK_PRESSURE[PROBE_TERMINAL_NO=%1]/PRESSUREALARMS")
                           .arg(terminal)
                           .toUtf8()
                           .constData())
                    .node();
            // The factor turns a value in the file's stated UNITS back into the stored unit; the
            // dereference takes for granted that the unit name is known.
            const int factor = *XmlTools::PressureUnitFactor(XmlTools::ValueOf(alarms.child("UNITS")));
            const char* names[] = {"VERY_HIGH", "HIGH", "LOW", "VERY_LOW"};
            // Pairs each element with its slot in SensorAlarmLimit: VERY_HIGH with 4 down to
            // VERY_LOW with 1.
            const int indices[] = {4, 3, 2, 1};
            for (int i = 0; i < 4; ++i) {
                // For example, with a factor of 1000 a stored limit of 1500 must appear as 1.5, so
                // no fraction is rounded away.
                QCOMPARE(
                    XmlTools::ValueOf(alarms.child(names[i])).toDouble() * factor,
                    run.sim.Image().SensorAlarmLimit[size_t(terminal)][ProbePressure][size_t(indices[i])]);
            }
        }
    }
};

// Runs without a GUI; the core application's event loop still drives the timers that qWaitFor and
// WaitForEnd rely on.
QTEST_GUILESS_MAIN(TstXMLConfigSave)
#include "tst_XMLConfigSave.moc"
