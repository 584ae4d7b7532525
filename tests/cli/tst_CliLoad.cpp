// `load FILE` of tamo-setup-cli against tamo-setup-sim processes: a whole configuration carried from
// one unit to another, and the ends a load may come to, each with its documented exit code.
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>
#include <cstdio>

#include "CliCommands.h"
#include "CliFixture.h"
#include "CliOutput.h"
#include "CliTexts.h"
#include "unitTamoServiceSimDevice.h"

using namespace CliFixture;

namespace {

// What identifies the unit and the program that wrote the file, rather than the configuration.
QByteArray WithoutIdentity(QByteArray file) {
    QString text = QString::fromLatin1(file);
    static const QRegularExpression kVersion(QStringLiteral("<VERSION>[^<]*</VERSION>"));
    static const QRegularExpression kHardware(QStringLiteral("<HARDWARE_VERSION>[^<]*</HARDWARE_VERSION>"));
    // Only the control unit's own serial number: the probes' ones are configuration.
    static const QRegularExpression kUnitSerial(
        QStringLiteral("(<CONTROL_UNIT>(?:(?!</CONTROL_UNIT>).)*?)<SERIALNO>[^<]*</SERIALNO>"),
        QRegularExpression::DotMatchesEverythingOption);
    text.replace(kVersion, QStringLiteral("<VERSION/>"));
    text.replace(kHardware, QStringLiteral("<HARDWARE_VERSION/>"));
    text.replace(kUnitSerial, QStringLiteral("\\1<SERIALNO/>"));
    return text.toLatin1();
}

// The simulated unit in process, its state set by hand.
class TUnitWithImage : public TTamoServiceSimDevice {
public:
    using TTamoServiceSimDevice::Image;
};

}  // namespace

class TstCliLoad : public QObject {
    Q_OBJECT
private slots:
    // One save of a unit with a full configuration serves every load.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_demoFile = m_dir.filePath(QStringLiteral("demo.xtm"));
        TSimProcess demo;
        QVERIFY(demo.Start(SimOn(false, {"--firmware", "4.26", "--preset", "demo"})));
        const TCliResult saved = RunCli(demo.Link(false) << "save" << m_demoFile);
        QVERIFY2(saved.ExitCode == 0, qPrintable(saved.Err));

        // A value its check refuses, in the middle of the file.
        m_badFile = m_dir.filePath(QStringLiteral("bad.xtm"));
        QByteArray bad = ReadAll(m_demoFile);
        const qsizetype at = bad.indexOf("<HIGH>2200</HIGH>");
        QVERIFY(at > 0);
        bad.replace(at, qsizetype(qstrlen("<HIGH>2200</HIGH>")), "<HIGH>99999999</HIGH>");
        QVERIFY(WriteAll(m_badFile, bad));
        m_notConfig = m_dir.filePath(QStringLiteral("notes.xtm"));
        QVERIFY(WriteAll(m_notConfig, "<NOTES><LINE>tank 3 leaks</LINE></NOTES>\n"));
    }

    // Loaded into a unit as it comes from the factory and saved again, the file comes back as it was
    // but for what identifies the unit and the program.
    void roundTrip_data() {
        QTest::addColumn<bool>("tcp");
        QTest::newRow("pty") << false;
        QTest::newRow("tcp") << true;
    }
    void roundTrip() {
        QFETCH(bool, tcp);
        TSimProcess plain;
        QVERIFY(plain.Start(SimOn(tcp, {"--firmware", "4.26"})));
        const TCliResult loaded = RunCli(plain.Link(tcp) << "--json"
                                                         << "load" << m_demoFile << "--yes");
        QVERIFY2(loaded.ExitCode == 0, qPrintable(loaded.Err));
        const QJsonObject summary = JsonLine(loaded.Out);
        QCOMPARE(summary.value("command").toString(), QStringLiteral("load"));
        QCOMPARE(summary.value("completed").toBool(), true);
        QCOMPARE(summary.value("refused").toInt(-1), 0);
        QCOMPARE(summary.value("skipped").toInt(-1), 0);
        QVERIFY(summary.value("written").toInt() > 0);
        QVERIFY(summary.value("messages").toArray().isEmpty());

        const QString again = m_dir.filePath(QStringLiteral("again.xtm"));
        const TCliResult saved = RunCli(plain.Link(tcp) << "save" << again);
        QVERIFY2(saved.ExitCode == 0, qPrintable(saved.Err));
        QCOMPARE(WithoutIdentity(ReadAll(again)), WithoutIdentity(ReadAll(m_demoFile)));
    }

    // Every load that does not put the whole file into the unit ends with 1 or 3 and says why; a load
    // that cannot start sends nothing that writes.
    void loadThatFails_data() {
        QTest::addColumn<bool>("tcp");
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QStringList yes{"--yes"};
        QTest::newRow("link drops on the pty")
            << false << QStringList{"--close-after", "100"} << "demo" << yes << 3 << "interrupted";
        QTest::newRow("link drops over TCP")
            << true << QStringList{"--close-after", "100"} << "demo" << yes << 3 << "interrupted";
        QTest::newRow("unit falls silent, asked again once")
            << true << QStringList{"--silent-after", "80"} << "demo" << QStringList{"--yes", "--retry", "1"}
            << 3 << "Trying again from the beginning";
        QTest::newRow("value refused by its check")
            << false << QStringList{} << "bad" << yes << 1 << "PRODUCTALARMS/HIGH = \"99999999\"";
        QTest::newRow("unit refuses everything")
            << true << QStringList{"--error-every", "1", "--error-code", "7"} << "demo" << yes << 1
            << "Error 7";
        QTest::newRow("not a configuration file") << false << QStringList{} << "notes" << yes << 1 << "";
        QTest::newRow("no terminal to ask and no --yes")
            << true << QStringList{} << "demo" << QStringList{} << 2 << "--yes";
    }
    void loadThatFails() {
        QFETCH(bool, tcp);
        QFETCH(QStringList, faults);
        QFETCH(QString, file);
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const QString path = file == QLatin1String("demo")  ? m_demoFile
                             : file == QLatin1String("bad") ? m_badFile
                                                            : m_notConfig;
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("link.jsonl"));
        TSimProcess sim;
        QVERIFY(sim.Start(SimOn(tcp, QStringList{"--log", log} + faults)));
        const TCliResult result = RunCli(sim.Link(tcp) << "--json"
                                                       << "load" << path << options);
        QVERIFY2(result.ExitCode == exitCode,
                 qPrintable(QString::number(result.ExitCode) + ": " + result.Err));
        QVERIFY2(result.Err.contains(message), qPrintable(result.Err));
        QVERIFY(!result.Err.trimmed().isEmpty());

        const QStringList received = ReceivedLines(log);
        if (file == QLatin1String("bad")) {
            // The rest of the file went in; the refused value never reached the unit, and the summary
            // names it for a script.
            const QJsonObject summary = JsonLine(result.Out);
            QCOMPARE(summary.value("completed").toBool(), true);
            QCOMPARE(summary.value("refused").toInt(), 1);
            const QJsonObject refusal = summary.value("messages").toArray().first().toObject();
            QCOMPARE(refusal.value("element").toString(),
                     QStringLiteral("TAMO_STICK/ALARMS/PRODUCTALARMS/HIGH"));
            QCOMPARE(refusal.value("value").toString(), QStringLiteral("99999999"));
            QVERIFY(!received.filter(QStringLiteral("2300")).isEmpty());
            QVERIFY(received.filter(QStringLiteral("99999999")).isEmpty());
        } else if (exitCode == 3) {
            QCOMPARE(JsonLine(result.Out).value("completed").toBool(true), false);
        } else if (file == QLatin1String("notes") || exitCode == 2) {
            // Nothing beyond the version reads of the connect, if even those.
            for (const QString& line : received)
                QVERIFY2(line.startsWith(QLatin1String("RV")), qPrintable(line));
        }
    }

    // An interrupt ends the load after the request under way: not a success, and said so.
    void interrupted() {
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("link.jsonl"));
        TSimProcess sim;
        QVERIFY(sim.Start(SimOn(true, {"--log", log})));
        QProcess cli;
        cli.setProcessEnvironment(Environment(dir.path()));
        cli.start(kCli, sim.Link(true) << "--json"
                                       << "load" << m_demoFile << "--yes");
        QVERIFY(cli.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(ReceivedLines(log).size() > 20, 60000);
        cli.terminate();
        QVERIFY(cli.waitForFinished(30000));
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QCOMPARE(cli.exitCode(), 1);
        const QJsonObject summary = JsonLine(QString::fromLocal8Bit(cli.readAllStandardOutput()));
        QCOMPARE(summary.value("completed").toBool(true), false);
        QVERIFY(summary.value("written").toInt() > 0);
        QVERIFY(QString::fromLocal8Bit(cli.readAllStandardError()).contains(QStringLiteral("cancelled")));
    }

    // A unit locked by its password is not written at all, as in the program; an open one, or one
    // whose lock the technician has opened, is.
    void lockedUnit_data() {
        QTest::addColumn<int>("storedPassword");
        QTest::addColumn<int>("access");
        QTest::addColumn<bool>("refused");
        QTest::newRow("no password") << 0 << 0 << false;
        QTest::newRow("password, access granted") << 4711 << 1 << false;
        QTest::newRow("password, no access") << 4711 << 0 << true;
    }
    void lockedUnit() {
        QFETCH(int, storedPassword);
        QFETCH(int, access);
        QFETCH(bool, refused);
        FILE* out = std::tmpfile();
        FILE* err = std::tmpfile();
        QVERIFY(out && err);
        const auto contents = [](FILE* file) {
            std::rewind(file);
            QByteArray bytes;
            char buffer[256];
            while (const size_t n = std::fread(buffer, 1, sizeof buffer, file))
                bytes.append(buffer, qsizetype(n));
            return QString::fromLocal8Bit(bytes);
        };
        TUnitWithImage unit;
        unit.SetSoftwareVersion(4.26);
        unit.StoredPassword = storedPassword;
        unit.Image().AccessStatus = access;
        unit.Image().HostCode = 3;
        {
            TCliOutput output(out, err);
            TCliLoad load(output, m_demoFile, 0, false);
            QSignalSpy finished(&load, &TCliCommand::Finished);
            load.Start(&unit);
            if (!refused) {
                // Under way: asked to stop, it ends as cancelled, not as locked.
                QTRY_COMPARE_WITH_TIMEOUT(unit.Image().HostCode, 12, 30000);
                load.RequestStop();
            }
            QVERIFY(finished.count() == 1 || finished.wait(30000));
            QCOMPARE(finished.first().first().toInt(), 1);
        }
        const QString messages = contents(err);
        const QString locked = CliTexts::Text("LoadProtected");
        QCOMPARE(messages.contains(locked), refused);
        if (refused)
            QCOMPARE(unit.Image().HostCode, 3);
        std::fclose(out);
        std::fclose(err);
    }

    // The help of the command tells a script what it needs.
    void help() {
        const TCliResult result = RunCli({"load", "--help"});
        QCOMPARE(result.ExitCode, 0);
        for (const char* word : {"--yes", "--retry N", "FILE"})
            QVERIFY2(result.Out.contains(QLatin1String(word)), word);
    }

private:
    QTemporaryDir m_dir;
    QString m_demoFile;
    QString m_badFile;
    QString m_notConfig;
};

QTEST_GUILESS_MAIN(TstCliLoad)
#include "tst_CliLoad.moc"
