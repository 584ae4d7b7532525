// tamo-setup-cli against a tamo-setup-sim that fails on demand: every fault ends the command with
// its documented exit code and a message, never with a false success.
#include <QtTest>

#include "CliFixture.h"
#include "CliTexts.h"
#include "unitTranslationTable.h"

using namespace CliFixture;

class TstCliFaults : public QObject {
    Q_OBJECT
private slots:
    // Each fault of the unit ends the command with its documented exit code and a message; a fault the
    // engine rides out (a lost or damaged answer) gives the same result as a clean unit.
    void faults_data() {
        QTest::addColumn<bool>("tcp");
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QStringList info{"info"};
        const QStringList save{"save", "@FILE@"};
        const QStringList get{"table", "get", "1", "@FILE@"};
        const QStringList put{"table", "put", "1", "@TABLE@"};
        QTest::newRow("no answer at all")
            << false << QStringList{"--drop-every", "1"} << info << 3 << "No connection to TAMO-Command";
        QTest::newRow("silent during info")
            << true << QStringList{"--silent-after", "2"} << info << 3 << "101";
        QTest::newRow("silent during save")
            << false << QStringList{"--silent-after", "40"} << save << 3 << "";
        QTest::newRow("silent during table get")
            << true << QStringList{"--silent-after", "12"} << get << 3 << "101";
        // A refusal is repeated like a lost answer; one that keeps coming is the unit's answer.
        QTest::newRow("refused every time")
            << false << QStringList{"--error-every", "1", "--error-code", "7"} << info << 1 << "Error 7";
        QTest::newRow("refused now and then")
            << true << QStringList{"--error-every", "2", "--error-code", "3"} << get << 0 << "";
        QTest::newRow("refused now and then while writing")
            << false << QStringList{"--error-every", "3", "--error-code", "7"} << put << 0 << "";
        QTest::newRow("plain ERROR on a serial line")
            << false << QStringList{"--error-every", "1", "--error-code", "0"} << info << 1 << "201";
        // The unit answers, but refuses every request: not a dead link.
        QTest::newRow("override needed on a serial line")
            << false << QStringList{"--override-needed"} << info << 1 << "No connection to TAMO-Command";
        QTest::newRow("override needed over TCP")
            << true << QStringList{"--override-needed"} << get << 0 << "";
        QTest::newRow("link drops over TCP") << true << QStringList{"--close-after", "20"} << save << 3 << "";
        QTest::newRow("link drops on the pty")
            << false << QStringList{"--close-after", "20"} << get << 3 << "";
        QTest::newRow("answers lost") << false << QStringList{"--drop-every", "5"} << get << 0 << "";
        QTest::newRow("answers damaged") << true << QStringList{"--garble-every", "4"} << get << 0 << "";
        QTest::newRow("answers late") << false << QStringList{"--answer-delay-ms", "3500"} << info << 3
                                      << "No connection to TAMO-Command";
    }
    void faults() {
        QFETCH(bool, tcp);
        QFETCH(QStringList, faults);
        QFETCH(QStringList, command);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString file = dir.filePath("result");
        const QString table = dir.filePath("table.txt");
        {
            QFile text(table);
            QVERIFY(text.open(QIODevice::WriteOnly));
            for (int row = 0; row < 12; ++row)
                text.write(QByteArray::number(row * 100) + ';' + QByteArray::number(row * row * 40) + "\r\n");
        }
        const QStringList clean = command;
        command.replaceInStrings(QStringLiteral("@FILE@"), file);
        command.replaceInStrings(QStringLiteral("@TABLE@"), table);

        TSimProcess sim;
        QVERIFY(sim.Start(SimOn(tcp, QStringList{"--preset", "demo"} + faults)));
        const TCliResult result = RunCli(sim.Link(tcp) << "--json" << command);
        QVERIFY2(result.ExitCode == exitCode,
                 qPrintable(QString::number(result.ExitCode) + ": " + result.Err));
        QVERIFY2(result.Err.contains(message), qPrintable(result.Err));
        if (command.first() == QLatin1String("table") && command[1] == QLatin1String("put") &&
            exitCode == 0) {
            // Written in spite of the refusals, and confirmed by the unit's checksum.
            QCOMPARE(JsonLine(result.Out).value("verified").toBool(), true);
            QCOMPARE(JsonLine(result.Out).value("rows").toInt(), 12);
        }
        if (!clean.contains(QStringLiteral("@FILE@")))
            return;
        if (exitCode != 0) {
            // A failed command leaves no file behind, and says why.
            QVERIFY(!QFile::exists(file));
            QVERIFY(!result.Err.isEmpty());
            return;
        }
        // A command that rode out the faults gives what a clean unit gives.
        TSimProcess unit;
        QVERIFY(unit.Start({"--tcp", "0", "--preset", "demo"}));
        const QString cleanFile = dir.filePath("clean");
        QCOMPARE(RunCli(unit.Link(true) << QStringList(clean).replaceInStrings("@FILE@", cleanFile)).ExitCode,
                 0);
        QCOMPARE(ReadAll(file), ReadAll(cleanFile));
    }

    // The override a TCP link needed is switched off again before the tool ends.
    void overrideSwitchedOffAfterwards() {
        QTemporaryDir dir;
        const QString log = dir.filePath("link.jsonl");
        TSimProcess sim;
        QVERIFY(sim.Start({"--tcp", "0", "--override-needed", "--log", log}));
        const TCliResult result = RunCli(sim.Link(true) << "info");
        QVERIFY2(result.ExitCode == 0, qPrintable(result.Err));
        const QStringList lines = ReceivedLines(log);
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.last(), QStringLiteral("\tprt=0"));
    }

    // `--retry N` answers the time-out question N times with "again" before it gives up: a unit that
    // has fallen silent for good is asked once more and the tool still ends with a lost link.
    void saveRetriesAfterTimeOut() {
        TSimProcess sim;
        QVERIFY(sim.Start({"--tcp", "0", "--preset", "demo", "--silent-after", "30"}));
        QTemporaryDir dir;
        const QString file = dir.filePath("unit.xtm");
        const TCliResult result = RunCli(sim.Link(true) << "save" << file << "--retry"
                                                        << "1");
        QCOMPARE(result.ExitCode, 3);
        QCOMPARE(
            result.Err.count(CliTexts::Table().Text(TTranslationTable::TSection::Strings,
                                                    QStringLiteral("SaveRetrying"), TamoLanguage::English)),
            1);
        QVERIFY(!QFile::exists(file));
    }

    // A link that cannot be made is a dead link: exit 3 with the reason.
    void linkNotMade_data() {
        QTest::addColumn<QStringList>("link");
        QTest::newRow("missing device") << QStringList{"--serial", "/nonexistent/ttyX"};
        QTest::newRow("no device file") << QStringList{"--serial", "/etc/hostname"};
        QTest::newRow("nobody listening") << QStringList{"--tcp", "127.0.0.1:1"};
    }
    void linkNotMade() {
        QFETCH(QStringList, link);
        const TCliResult result = RunCli(link << "info");
        QCOMPARE(result.ExitCode, 3);
        QVERIFY(!result.Err.isEmpty());
        QVERIFY(result.Out.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstCliFaults)
#include "tst_CliFaults.moc"
