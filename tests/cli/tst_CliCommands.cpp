// tamo-setup-cli against tamo-setup-sim: every command over a pseudo-terminal and over loopback TCP,
// each fault of the simulated unit ending with its documented exit code, never a false success.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QtTest>

#include "CliFixture.h"
#include "CliOptions.h"
#include "CliTexts.h"
#include "PtyPeer.h"
#include "unitSiteBook.h"
#include "unitTranslationTable.h"

using namespace CliFixture;

namespace {
// Each data-driven test gets two rows, so it runs once with the unit on a pseudo-terminal and once
// on loopback TCP; the column name "tcp" must match the QFETCH in every test that calls this.
void AddWireRows() {
    QTest::addColumn<bool>("tcp");
    QTest::newRow("pty") << false;
    QTest::newRow("tcp") << true;
}
}  // namespace

// Qt Test runs each private slot as one test, and a slot ending in _data supplies the rows for the
// slot of the same name before it runs.
class TstCliCommands : public QObject {
    Q_OBJECT
private slots:
    void info_data() { AddWireRows(); }
    void info() {
        QFETCH(bool, tcp);
        TSimProcess sim;
        // Start fails when the simulator prints no first line within 30 s, so a simulator that
        // cannot open its link ends the test here rather than in a confusing CLI error.
        QVERIFY(sim.Start(SimOn(tcp, {"--preset", "demo", "--firmware", "4.24"})));
        // RunCli gives each run a fresh scratch home and turns the exit code into -2 if the tool
        // left anything there, so this pass also shows that info writes no settings.
        const TCliResult json = RunCli(sim.Link(tcp) << "--json"
                                                     << "info");
        QVERIFY2(json.ExitCode == 0, qPrintable(json.Err));
        // JsonLine parses only the first non-empty output line; output that is not a JSON object
        // gives an empty object whose values are undefined, so the comparisons below fail rather
        // than crash.
        const QJsonObject info = JsonLine(json.Out);
        QCOMPARE(info.value("firmware").toString(), QStringLiteral("4.24"));
        QVERIFY(!info.value("versionText").toString().isEmpty());
        QVERIFY(info.value("serialNumber").isString());
        // The default of true means a missing or non-boolean key fails the comparison, so only an
        // explicit false passes; the next line does the same with false for an explicit true.
        QCOMPARE(info.value("passwordProtection").toBool(true), false);
        QCOMPARE(info.value("readWriteAccess").toBool(false), true);
        // The same facts as lines for people, nothing on standard error when it is no terminal.
        const TCliResult text = RunCli(sim.Link(tcp) << "info");
        QVERIFY2(text.ExitCode == 0, qPrintable(text.Err));
        // Standard error is a pipe here, not a terminal, so no progress may appear on it.
        QVERIFY(text.Err.isEmpty());
        QVERIFY(text.Out.contains(QStringLiteral("Firmware: 4.24")));
        // The serial number read by the JSON run must appear in the text run, tying both outputs
        // to the same unit.
        QVERIFY(text.Out.contains(info.value("serialNumber").toString()));
    }

    // `--site NAME` reaches the unit over the link a site of the program's book holds, and leaves the
    // program's settings as they were: no connect is recorded. A name the book does not hold is a
    // usage error.
    void site_data() { AddWireRows(); }
    void site() {
        QFETCH(bool, tcp);
        TSimProcess sim;
        QVERIFY(sim.Start(SimOn(tcp, {"--firmware", "4.24"})));
        QTemporaryDir home;
        // Environment points XDG_CONFIG_HOME at home/.config, so the tool looks for the program's
        // settings at exactly this path.
        const QString settings = home.filePath(".config/BRELOM/TAMO-Setup.conf");
        {
            // The inner scope destroys the QSettings before the tool runs, so the entry is flushed
            // to the file the tool will read.
            QSettings store(settings, QSettings::IniFormat);
            TSiteBook book(&store);
            TSiteEntry entry;
            entry.Name = QStringLiteral("Depot Nord");
            entry.Link.Kind = tcp ? TLink::TKind::Network : TLink::TKind::Serial;
            entry.Link.ComPort = tcp ? QString() : sim.address;
            entry.Link.Host = tcp ? sim.address.section(':', 0, 0) : QString();
            entry.Link.Port = tcp ? sim.address.section(':', 1) : QString();
            QVERIFY(book.Save(entry));
        }
        // Content and modification time are taken now so that, once both tool runs are over, they
        // prove the settings file was not rewritten.
        const QByteArray before = ReadAll(settings);
        QVERIFY(!before.isEmpty());
        const QFileInfo file(settings);
        const QDateTime modified = file.lastModified();

        // RunCliIn rather than RunCli, because this home already holds the settings file and
        // RunCli would report it as something left behind.
        const TCliResult result = RunCliIn(home.path(), {"--site", "Depot Nord", "--json", "info"});
        QVERIFY2(result.ExitCode == 0, qPrintable(result.Err));
        QCOMPARE(JsonLine(result.Out).value("firmware").toString(), QStringLiteral("4.24"));
        // A UTF-8 locale lets the name with a non-ASCII letter pass through the arguments and come
        // back in the message.
        const TCliResult unknown = RunCliIn(home.path(), {"--site", "Depot Süd", "info"}, "en_US.UTF-8");
        // Exit code 2 is the usage error; nothing may reach standard output for it.
        QCOMPARE(unknown.ExitCode, 2);
        QVERIFY2(unknown.Err.contains(QStringLiteral("Depot Süd")), qPrintable(unknown.Err));
        QVERIFY(unknown.Out.isEmpty());

        QCOMPARE(ReadAll(settings), before);
        QCOMPARE(QFileInfo(settings).lastModified(), modified);
        // The folder must hold only the settings file, so no lock or temporary file may be left
        // beside it either.
        QCOMPARE(QDir(file.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"TAMO-Setup.conf"});
    }

    // Older firmware has no serial number and no passwords: they are reported as not available, not
    // as read.
    void infoOfOldFirmware() {
        // Uses the --sim link option, so no TSimProcess is started for this test.
        const TCliResult result = RunCli({"--sim", "--firmware", "3.10", "--json", "info"});
        QVERIFY2(result.ExitCode == 0, qPrintable(result.Err));
        const QJsonObject info = JsonLine(result.Out);
        QCOMPARE(info.value("firmware").toString(), QStringLiteral("3.10"));
        // isNull demands a JSON null: a missing key reads as undefined and an empty string as a
        // string, and both fail here.
        QVERIFY(info.value("serialNumber").isNull());
        QVERIFY(info.value("passwordProtection").isNull());
    }

    void values_data() { AddWireRows(); }
    void values() {
        QFETCH(bool, tcp);
        TSimProcess sim;
        QVERIFY(sim.Start(SimOn(tcp, {"--preset", "demo"})));
        const TCliResult all = RunCli(sim.Link(tcp) << "--json"
                                                    << "values");
        QVERIFY2(all.ExitCode == 0, qPrintable(all.Err));
        const QJsonArray terminals = JsonLine(all.Out).value("terminals").toArray();
        // The demo preset has 16 terminals, listed in tank order, so index t must hold tank t + 1.
        QCOMPARE(terminals.size(), 16);
        for (int t = 0; t < terminals.size(); ++t)
            QCOMPARE(terminals[t].toObject().value("tank").toInt(), t + 1);
        // One terminal alone reads as it does among all.
        const TCliResult one = RunCli(sim.Link(tcp) << "--json"
                                                    << "values"
                                                    << "--tank"
                                                    << "2");
        QVERIFY2(one.ExitCode == 0, qPrintable(one.Err));
        const QJsonArray single = JsonLine(one.Out).value("terminals").toArray();
        QCOMPARE(single.size(), 1);
        QCOMPARE(single[0].toObject().value("tank").toInt(), 2);
        // Tank 2 is index 1 of the full list; whole QJsonValues are compared, so type and value
        // must both match.
        QCOMPARE(single[0].toObject().value("productLevel"), terminals[1].toObject().value("productLevel"));
        QCOMPARE(single[0].toObject().value("volume"), terminals[1].toObject().value("volume"));
    }

    // --watch repeats until interrupted; the interrupt ends the tool with 0 after a whole cycle.
    void valuesWatchUntilInterrupted() {
        TSimProcess sim;
        // Runs over TCP only, with one second between cycles.
        QVERIFY(sim.Start({"--tcp", "0", "--preset", "demo"}));
        QTemporaryDir home;
        QProcess cli;
        cli.setProcessEnvironment(Environment(home.path()));
        cli.start(kCli, sim.Link(true) << "--json"
                                       << "values"
                                       << "--tank"
                                       << "1"
                                       << "--watch"
                                       << "1");
        QVERIFY(cli.waitForStarted());
        QByteArray out;
        QElapsedTimer clock;
        clock.start();
        // Reads until two complete lines, two cycles, have arrived or 30 s have passed; the 200 ms
        // waits keep the clock checked even when no output comes.
        while (out.count('\n') < 2 && clock.elapsed() < 30000) {
            cli.waitForReadyRead(200);
            out += cli.readAllStandardOutput();
        }
        QCOMPARE(out.count('\n'), 2);
        // On Unix terminate sends SIGTERM; the tool has to handle it and end normally with 0,
        // since a death by signal would show as CrashExit.
        cli.terminate();
        QVERIFY(cli.waitForFinished(20000));
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QCOMPARE(cli.exitCode(), 0);
        // Output written after the interrupt is read too, so the last cycle must also be a whole
        // line; a cut-off line would parse as an empty object with 0 terminals and fail the check
        // below.
        out += cli.readAllStandardOutput();
        for (const QByteArray& line : out.split('\n')) {
            if (!line.isEmpty())
                QCOMPARE(QJsonDocument::fromJson(line).object().value("terminals").toArray().size(), 1);
        }
    }

    // A save of the demonstration unit over either link, and the same unit saved over the other link,
    // give the same file; the file passes its check for the firmware it came from.
    void saveAndCheck() {
        QTemporaryDir dir;
        // Indexed by the bool tcp: 0 holds the pseudo-terminal save, 1 the TCP save.
        QByteArray files[2];
        for (const bool tcp : {false, true}) {
            // Each pass starts its own simulator, killed by its destructor at the end of the pass,
            // so both saves come from a freshly started demo unit.
            TSimProcess sim;
            QVERIFY(sim.Start(SimOn(tcp, {"--firmware", "4.26", "--preset", "demo"})));
            const QString file = dir.filePath(tcp ? "tcp.xtm" : "pty.xtm");
            const TCliResult save = RunCli(sim.Link(tcp) << "--json"
                                                         << "save" << file);
            QVERIFY2(save.ExitCode == 0, qPrintable(save.Err));
            const QJsonObject summary = JsonLine(save.Out);
            QCOMPARE(summary.value("written").toBool(), true);
            files[tcp] = ReadAll(file);
            // The summary's byte count must equal the size of the file actually on disk.
            QCOMPARE(summary.value("bytes").toInteger(), qint64(files[tcp].size()));
            QVERIFY(files[tcp].contains("<TANKTABLE>"));
            // check needs no link; it tests the file against the firmware named, here the one the
            // save came from.
            const TCliResult check = RunCli({"--json", "check", file, "--firmware", "4.26"});
            QVERIFY2(check.ExitCode == 0, qPrintable(check.Err + check.Out));
            QCOMPARE(JsonLine(check.Out).value("passed").toBool(), true);
        }
        // The two files must be byte for byte the same, so the link kind leaves no trace in the
        // file.
        QCOMPARE(files[0], files[1]);
    }

    void checkRefusals_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QString>("message");
        // Each row gives the file content, the firmware to check against and a piece of the
        // message standard error must contain.
        QTest::newRow("not xml") << QByteArray("no configuration") << "4.26"
                                 << "This is not a TAMO-Setup configuration file";
        QTest::newRow("other root") << QByteArray("<?xml version=\"1.0\"?><OTHER/>") << "4.26"
                                    << "This is not a TAMO-Setup configuration file";
        QTest::newRow("no program") << QByteArray("<?xml version=\"1.0\"?><TAMO_CONFIGURATION/>") << "4.26"
                                    << "Too few tags found";
    }
    void checkRefusals() {
        QFETCH(QByteArray, content);
        QFETCH(QString, firmware);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath("file.xtm");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        const TCliResult result = RunCli({"check", path, "--firmware", firmware});
        // A refused file ends with exit code 1, its reason on standard error and nothing on
        // standard output.
        QCOMPARE(result.ExitCode, 1);
        QVERIFY2(result.Err.contains(message), qPrintable(result.Err));
        QVERIFY(result.Out.isEmpty());
    }

    // A table read from one tank and written to another reads back the same, checksum confirmed; a
    // type-2 table of 4.26 travels in blocks, a type-1 table of 4.19 row by row.
    void tableRoundTrip_data() {
        QTest::addColumn<bool>("tcp");
        QTest::addColumn<QString>("firmware");
        QTest::newRow("pty 4.26") << false << "4.26";
        QTest::newRow("tcp 4.26") << true << "4.26";
        QTest::newRow("pty 4.19") << false << "4.19";
        // The 4.19 and 4.05 rows exercise the type-1 row-by-row transfer, each over a different
        // link.
        QTest::newRow("tcp 4.05") << true << "4.05";
    }
    void tableRoundTrip() {
        QFETCH(bool, tcp);
        QFETCH(QString, firmware);
        TSimProcess sim;
        QVERIFY(sim.Start(SimOn(tcp, {"--preset", "demo", "--firmware", firmware})));
        QTemporaryDir dir;
        const QString first = dir.filePath("tank1.txt");
        const TCliResult get = RunCli(sim.Link(tcp) << "--json"
                                                    << "table"
                                                    << "get"
                                                    << "1" << first);
        QVERIFY2(get.ExitCode == 0, qPrintable(get.Err));
        const QJsonObject read = JsonLine(get.Out);
        // More than one row and a verified checksum show that a real table was read, not an empty
        // one.
        QVERIFY(read.value("rows").toInt() > 1);
        QCOMPARE(read.value("verified").toBool(), true);

        const TCliResult put = RunCli(sim.Link(tcp) << "--json"
                                                    << "table"
                                                    << "put"
                                                    << "5" << first);
        QVERIFY2(put.ExitCode == 0, qPrintable(put.Err));
        const QJsonObject written = JsonLine(put.Out);
        // Writing the file to tank 5 must give the same checksum that was read from tank 1.
        QCOMPARE(written.value("checksum"), read.value("checksum"));
        QCOMPARE(written.value("verified").toBool(), true);

        const QString second = dir.filePath("tank5.txt");
        // Read back without --json: the table file must match the first one byte for byte, since
        // --json changes only the summary on standard output.
        const TCliResult back = RunCli(sim.Link(tcp) << "table"
                                                     << "get"
                                                     << "5" << second);
        QVERIFY2(back.ExitCode == 0, qPrintable(back.Err));
        QCOMPARE(ReadAll(second), ReadAll(first));
    }

    // A table written as type 2 travels in blocks of the block requests, reads back in blocks as the
    // 10-mm rows its points describe, and goes to another tank unchanged.
    void fixedDistanceTableInBlocks() {
        QTemporaryDir dir;
        const QString log = dir.filePath("link.jsonl");
        TSimProcess sim;
        // --log makes the simulator record each request and reply as JSON lines; ReceivedLines
        // keeps the requests, those marked "in".
        QVERIFY(sim.Start({"--pty", "--firmware", "4.26", "--log", log}));
        // Points every 50 mm from 0 to 600 mm; the type-2 table at a 10-mm pitch must come out as
        // 600 / 10 = 60 rows.
        constexpr int kLastLevelMm = 600;
        constexpr int kPitchMm = 10;
        const QString points = dir.filePath("points.txt");
        {
            QFile file(points);
            QVERIFY(file.open(QIODevice::WriteOnly));
            for (int level = 0; level <= kLastLevelMm; level += 50)
                file.write(QByteArray::number(level) + ';' + QByteArray::number(level * level / 20) + "\r\n");
        }
        const TCliResult put = RunCli(sim.Link(false) << "--json"
                                                      << "table"
                                                      << "put"
                                                      << "5" << points << "--type"
                                                      << "2");
        QVERIFY2(put.ExitCode == 0, qPrintable(put.Err));
        QCOMPARE(JsonLine(put.Out).value("type").toInt(), 2);
        QCOMPARE(JsonLine(put.Out).value("rows").toInt(), kLastLevelMm / kPitchMm);
        QCOMPARE(JsonLine(put.Out).value("verified").toBool(), true);
        // More than one PT 5ZV= request shows the table went to the unit in several blocks, not as
        // one.
        QVERIFY(ReceivedLines(log).filter(QRegularExpression("^PT 5ZV=")).size() > 1);

        const QString five = dir.filePath("tank5.txt");
        const TCliResult get = RunCli(sim.Link(false) << "--json"
                                                      << "table"
                                                      << "get"
                                                      << "5" << five);
        QVERIFY2(get.ExitCode == 0, qPrintable(get.Err));
        QCOMPARE(JsonLine(get.Out).value("checksum"), JsonLine(put.Out).value("checksum"));
        // The log collects requests from every command, so the read is checked by its own RT 5ZV=
        // prefix, again in more than one block.
        QVERIFY(ReceivedLines(log).filter(QRegularExpression("^RT 5ZV=")).size() > 1);

        const QString six = dir.filePath("tank6.txt");
        // The file read from tank 5 becomes the input for tank 6; reading tank 6 back must give
        // the same file, so a type-2 table copies between tanks unchanged.
        QCOMPARE(RunCli(sim.Link(false) << "table"
                                        << "put"
                                        << "6" << five << "--type"
                                        << "2")
                     .ExitCode,
                 0);
        QCOMPARE(RunCli(sim.Link(false) << "table"
                                        << "get"
                                        << "6" << six)
                     .ExitCode,
                 0);
        QCOMPARE(ReadAll(six), ReadAll(five));
        // Older firmware keeps type-1 tables only: refused before anything is written.
        TSimProcess old;
        // A second simulator on 4.19; the refusal must come before the tool writes anything.
        QVERIFY(old.Start({"--pty", "--firmware", "4.19"}));
        const TCliResult refused = RunCli(old.Link(false) << "table"
                                                          << "put"
                                                          << "5" << points << "--type"
                                                          << "2");
        QCOMPARE(refused.ExitCode, 1);
        // The message has to name the firmware that lacks type-2 tables.
        QVERIFY(refused.Err.contains(QLatin1String("4.19")));
    }

    // A file the table cannot take whole is refused before anything is written to the unit.
    void tablePutRefusesBeforeSending_data() {
        QTest::addColumn<QByteArray>("content");
        // Each row is a different reason the file cannot be taken whole: an unreadable line,
        // binary bytes, no zero-level row, no content at all.
        QTest::newRow("unreadable line") << QByteArray("0;0\r\n100;500\r\nabc;def\r\n200;1000\r\n");
        QTest::newRow("binary") << QByteArray("0;0\r\n\x01\x02\x03\r\n");
        QTest::newRow("no zero row") << QByteArray("100;500\r\n200;1000\r\n");
        QTest::newRow("empty") << QByteArray();
        // The unit takes no table of 1 to 9 rows; clearing its table first would lose it.
        QTest::newRow("too few rows") << QByteArray("0;0\r\n100;500\r\n200;1000\r\n");
    }
    void tablePutRefusesBeforeSending() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString log = dir.filePath("link.jsonl");
        TSimProcess sim;
        // The demo preset gives tank 2 a table that a refused write would otherwise overwrite or
        // clear.
        QVERIFY(sim.Start({"--pty", "--firmware", "4.19", "--preset", "demo", "--log", log}));
        const QString path = dir.filePath("table.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        const TCliResult result = RunCli(sim.Link(false) << "table"
                                                         << "put"
                                                         << "2" << path);
        QCOMPARE(result.ExitCode, 1);
        QVERIFY(!result.Err.isEmpty());
        // The tool may read from the unit, but no request may start with PT, the table write.
        for (const QString& line : ReceivedLines(log))
            QVERIFY2(!line.startsWith(QLatin1String("PT")), qPrintable(line));
    }

    void helpForEveryCommand() {
        const TCliResult overview = RunCli({"--help"});
        QCOMPARE(overview.ExitCode, 0);
        // The commands come from the tool's own CliCommandTable, so a command added to that table
        // is checked here without changing this test.
        for (const TCliCommandDefinition& command : CliCommandTable()) {
            QVERIFY2(overview.Out.contains(command.Name()), qPrintable(command.Name()));
            // Words is the command's argument words, followed by --help to get that command's
            // help.
            const TCliResult help = RunCli(QStringList(command.Words) << "--help");
            QCOMPARE(help.ExitCode, 0);
            QVERIFY(help.Out.contains(command.Name()));
            for (const TCliOptionDefinition& option : command.Options)
                QVERIFY2(help.Out.contains(QStringLiteral("--") + QLatin1String(option.Name)), option.Name);
            // Every help names the exit codes a script tests.
            QVERIFY(help.Out.contains(QStringLiteral("3  link not made or lost")));
        }
        // The dry run is an option of the load, offered in the overview.
        QVERIFY(
            overview.Out.contains(QLatin1String("load FILE [--retry N] [--yes] [--dry-run] [--firmware X]")));
    }

    void usageErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("nothing") << QStringList{};
        // Each row must end with code 2, an empty standard output and some message on standard
        // error.
        QTest::newRow("unknown command") << QStringList{"--sim", "restore"};
        QTest::newRow("table without direction") << QStringList{"--sim", "table", "1", "x"};
        QTest::newRow("no link") << QStringList{"info"};
        QTest::newRow("two links") << QStringList{"--sim", "--tcp", "127.0.0.1:1", "info"};
        QTest::newRow("tank out of range") << QStringList{"--sim", "values", "--tank", "17"};
        QTest::newRow("missing file") << QStringList{"--sim", "save"};
        QTest::newRow("bad serial settings") << QStringList{"--serial", "/dev/null:9600,9,N,1", "info"};
        QTest::newRow("modem without number") << QStringList{"--modem", "/dev/ttyS0", "info"};
        QTest::newRow("bad firmware") << QStringList{"check", "x.xtm", "--firmware", "4"};
    }
    void usageErrors() {
        QFETCH(QStringList, arguments);
        const TCliResult result = RunCli(arguments);
        QCOMPARE(result.ExitCode, 2);
        QVERIFY(result.Out.isEmpty());
        QVERIFY(!result.Err.isEmpty());
    }

    // Messages follow the environment's language; the texts come from the tool's table.
    void messagesInTheEnvironmentsLanguage() {
        // The language goes to the tool as LC_ALL through Environment.
        const TCliResult result = RunCli({"--sim", "restore"}, QStringLiteral("de_DE.UTF-8"));
        QCOMPARE(result.ExitCode, 2);
        // The expected German text is taken from the tool's own translation table and filled in
        // with the command name, so changing the wording in the table does not break the test.
        const QString german = CliTexts::Table()
                                   .Text(TTranslationTable::TSection::Strings,
                                         QStringLiteral("ErrUnknownCommand"), TamoLanguage::German)
                                   .arg(QStringLiteral("restore"));
        QVERIFY2(result.Err.contains(german), qPrintable(result.Err));
    }

    // On a terminal the tool shows its progress on standard error; the result stays on standard output.
    void progressOnlyOnATerminal() {
        // The tool's standard error goes to the pseudo-terminal's slave side, so the tool sees a
        // terminal there, while RawHandler collects every byte it writes.
        TPtyPeer terminal;
        QVERIFY(terminal.IsValid());
        QByteArray shown;
        terminal.RawHandler = [&](const QByteArray& data) { shown += data; };
        QTemporaryDir home;
        QProcess cli;
        cli.setProcessEnvironment(Environment(home.path()));
        cli.setStandardErrorFile(terminal.SlavePath());
        cli.start(kCli, {"--sim", "values"});
        QVERIFY(cli.waitForStarted());
        // QTRY_VERIFY_WITH_TIMEOUT keeps the event loop running while it waits, which gives the
        // terminal peer the chance to take in the progress bytes.
        QTRY_VERIFY_WITH_TIMEOUT(cli.state() == QProcess::NotRunning, 120000);
        QCOMPARE(cli.exitCode(), 0);
        // Standard output is still a pipe: only the result, one line per terminal of the 16, with
        // no progress mixed in.
        QCOMPARE(QString::fromLocal8Bit(cli.readAllStandardOutput()).count(QLatin1Char('\n')), 16);
        // Carriage return and the erase-line sequence rewrite the progress line in place; the last
        // one names terminal 16.
        QTRY_VERIFY(shown.contains("\r\x1b[KTerminal 16 ..."));
    }
};

// Gives the test a main with a QCoreApplication, and the moc include supplies the meta-object code
// of the Q_OBJECT class in this .cpp.
QTEST_GUILESS_MAIN(TstCliCommands)
#include "tst_CliCommands.moc"
