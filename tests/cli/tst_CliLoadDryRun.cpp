// `load FILE --dry-run` of tamo-setup-cli: what a load would do, told without writing to a unit, with
// a target firmware even without any link.
#include <QJsonArray>
#include <QRegularExpression>
#include <QtTest>
#include <utility>

#include "CliFixture.h"

using namespace CliFixture;

class TstCliLoadDryRun : public QObject {
    Q_OBJECT
private slots:
    // One save of a unit with a full configuration serves every dry run.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_demoFile = m_dir.filePath(QStringLiteral("demo.xtm"));
        TSimProcess demo;
        QVERIFY(demo.Start(SimOn(false, {"--firmware", "4.26", "--preset", "demo"})));
        const TCliResult saved = RunCli(demo.Link(false) << "save" << m_demoFile);
        QVERIFY2(saved.ExitCode == 0, qPrintable(saved.Err));

        // Two values their checks refuse.
        m_badFile = m_dir.filePath(QStringLiteral("bad.xtm"));
        QString bad = QString::fromLatin1(ReadAll(m_demoFile));
        for (const auto& [name, value] :
             {std::pair<QString, QString>{"RF_TIMEOUT", "100"}, {"SERVICE_PORT_PROTOCOL", "9"}}) {
            const QRegularExpression element(QStringLiteral("<%1>[^<]*</%1>").arg(name));
            QVERIFY(bad.contains(element));
            bad.replace(element, QStringLiteral("<%1>%2</%1>").arg(name, value));
        }
        QVERIFY(WriteAll(m_badFile, bad.toLatin1()));
    }

    // With a link, only the version reads that identify the unit go out: not one line of the file,
    // and no question is asked (standard input is no terminal, and there is no --yes).
    void sendsNothingOfTheFile_data() {
        QTest::addColumn<bool>("tcp");
        QTest::newRow("pty") << false;
        QTest::newRow("tcp") << true;
    }
    void sendsNothingOfTheFile() {
        QFETCH(bool, tcp);
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("link.jsonl"));
        TSimProcess sim;
        QVERIFY(sim.Start(SimOn(tcp, {"--firmware", "4.19", "--log", log})));
        const TCliResult result = RunCli(sim.Link(tcp) << "--json"
                                                       << "load" << m_demoFile << "--dry-run");
        QVERIFY2(result.ExitCode == 0, qPrintable(result.Err));
        const QJsonObject summary = JsonLine(result.Out);
        QCOMPARE(summary.value("command").toString(), QStringLiteral("load"));
        QCOMPARE(summary.value("dryRun").toBool(), true);
        QCOMPARE(summary.value("firmware").toString(), QStringLiteral("4.19"));
        QCOMPARE(summary.value("refused").toInt(-1), 0);
        // The demo unit of 4.26 has a temperature probe, which 4.19 has no place for.
        QVERIFY(summary.value("skipped").toInt() > 0);
        QVERIFY(summary.value("written").toInt() > 100);
        QCOMPARE(summary.value("entries").toArray().size(),
                 summary.value("written").toInt() + summary.value("skipped").toInt());

        const QStringList received = ReceivedLines(log);
        QVERIFY(!received.filter(QStringLiteral("RVI")).isEmpty());
        for (const QString& line : received) QVERIFY2(line.startsWith(QLatin1String("RV")), qPrintable(line));
    }

    // With a target firmware no link is needed; the exit code tells whether the file would go in.
    void withoutLink_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("goes in whole")
            << "demo"
            << "4.26" << 0 << QStringList{"Dry run of the load for firmware 4.26", "Would be written ("}
            << "";
        QTest::newRow("older firmware skips")
            << "demo"
            << "4.19" << 0
            << QStringList{"Would be skipped (", "TAMO_STICK_TEMP/OFFSET", "Not supported by firmware 4.19"}
            << "";
        QTest::newRow("bad values refused")
            << "bad"
            << "4.26" << 1
            << QStringList{"Would be refused (2):\n",
                           "CONTROL_UNIT/SERVICE_PORT_PROTOCOL = \"9\" – Invalid value for "
                           "SERVICE_PORT_PROTOCOL",
                           "CONTROL_UNIT/RF_TIMEOUT = \"100\" – Invalid value for RF_TIMEOUT",
                           "would be refused: 2."}
            << "2 value(s) would be refused";
        QTest::newRow("not a configuration file") << "notes"
                                                  << "4.26" << 1 << QStringList{} << "not";
        QTest::newRow("firmware form") << "demo"
                                       << "4" << 2 << QStringList{} << "4";
    }
    void withoutLink() {
        QFETCH(QString, file);
        QFETCH(QString, firmware);
        QFETCH(int, exitCode);
        QFETCH(QStringList, out);
        QFETCH(QString, err);
        const QString path = file == QLatin1String("demo")  ? m_demoFile
                             : file == QLatin1String("bad") ? m_badFile
                                                            : m_dir.filePath(QStringLiteral("notes.xtm"));
        if (file == QLatin1String("notes"))
            QVERIFY(WriteAll(path, "<NOTES><LINE>tank 3 leaks</LINE></NOTES>\n"));
        const TCliResult result = RunCli({"load", path, "--dry-run", "--firmware", firmware});
        QVERIFY2(result.ExitCode == exitCode,
                 qPrintable(QString::number(result.ExitCode) + ": " + result.Err));
        for (const QString& text : out)
            QVERIFY2(result.Out.contains(text), qPrintable(text + "\n" + result.Out));
        QVERIFY2(result.Err.contains(err, Qt::CaseInsensitive), qPrintable(result.Err));
        if (exitCode == 0)
            QVERIFY(!result.Out.contains(QStringLiteral("Would be refused")));
    }

    // Without a target firmware and without a link there is nothing to take the firmware from.
    void neitherLinkNorFirmware() {
        const TCliResult result = RunCli({"load", m_demoFile, "--dry-run"});
        QCOMPARE(result.ExitCode, 2);
        QVERIFY(result.Out.isEmpty());
    }

    // The help of the command offers the dry run and its target.
    void help() {
        const TCliResult result = RunCli({"load", "--help"});
        QCOMPARE(result.ExitCode, 0);
        for (const char* word : {"--dry-run", "--firmware X", "--yes"})
            QVERIFY2(result.Out.contains(QLatin1String(word)), word);
    }

private:
    QTemporaryDir m_dir;
    QString m_demoFile;
    QString m_badFile;
};

QTEST_GUILESS_MAIN(TstCliLoadDryRun)
#include "tst_CliLoadDryRun.moc"
