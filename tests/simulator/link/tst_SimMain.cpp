// The tamo-setup-sim program itself: started as a user starts it, reached by the program's engine
// through the address it prints, telling on standard error what it does.
#include <QProcess>
#include <QtTest>

#include "PtyPeer.h"
#include "SimLinkFixture.h"

namespace {
const QString kProgram = QStringLiteral(TAMO_SIM_EXECUTABLE);

// A running tamo-setup-sim; the first line of its standard output is where the unit is.
struct TSimProcess {
    QProcess process;
    QString address;

    bool Start(const QStringList& arguments) {
        // English messages whatever the user running the tests has chosen.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
        process.setProcessEnvironment(environment);
        process.start(kProgram, arguments);
        if (!process.waitForStarted(10000))
            return false;
        if (!WaitFor([&] { return process.canReadLine() || process.state() != QProcess::Running; }, 20000))
            return false;
        address = QString::fromLocal8Bit(process.readLine()).trimmed();
        return !address.isEmpty();
    }
    QString ErrorOutput() { return QString::fromLocal8Bit(m_stderr += process.readAllStandardError()); }
    ~TSimProcess() {
        process.kill();
        process.waitForFinished(5000);
    }

private:
    QTemporaryDir m_config;
    QByteArray m_stderr;
};
}  // namespace

class TstSimMain : public QObject {
    Q_OBJECT
private slots:
    // A unit whose service interface is in another protocol mode: the engine of a network link
    // switches the override on, as at every connect over TCP, and the unit then answers.
    void overrideOverPseudoTerminal() {
        TSimProcess sim;
        QVERIFY(sim.Start({"--pty", "--preset", "demo", "--override-needed", "--firmware", "4.19"}));
        TProgramSide program;
        QVERIFY(program.Connect(TWireKind::Pty, sim.address));
        program.engine.OverrideEnabled = true;
        QVERIFY(program.Run([](TTamoServiceProtokoll& p) { p.ReadVersionInfo(); }));
        QCOMPARE(program.engine.LastError(), 0);
        QVERIFY(program.engine.OverrideActive());
        QCOMPARE(program.engine.SoftwareVersion(), 4.19);
        QVERIFY(program.Run([](TTamoServiceProtokoll& p) { p.ReadProductName(2); }));
        QCOMPARE(program.engine.ProductName(2), QStringLiteral("Super 95"));
        QVERIFY(WaitFor([&] { return sim.ErrorOutput().contains(QLatin1String("Fault override-needed")); }));
    }

    // A unit that falls silent: the engine's request times out after its tries, and the program
    // says on standard error which request went unanswered.
    void silentUnitOverTcp() {
        TSimProcess sim;
        QVERIFY(sim.Start({"--tcp", "0", "--silent-after", "1"}));
        QVERIFY(sim.address.startsWith(QLatin1String("127.0.0.1:")));
        TProgramSide program;
        QVERIFY(program.Connect(TWireKind::Tcp, sim.address));
        program.engine.ReadTimeOut = 200;
        QVERIFY(program.Run([](TTamoServiceProtokoll& p) { p.ReadVersionInfo(); }));
        QCOMPARE(program.engine.LastError(), 0);
        QVERIFY(program.Run([](TTamoServiceProtokoll& p) { p.ReadRequiredVersion(); }));
        QCOMPARE(program.engine.LastError(), ResultCode::TimeOut);
        QVERIFY(WaitFor([&] {
            return sim.ErrorOutput().count(QLatin1String("Fault silent-after: no answer to \"RVR\"")) ==
                   TTermCharProtokoll::kDefaultTries;
        }));
    }

    // A real serial device: here the slave side of a pseudo-terminal whose master plays the program's
    // end of the cable.
    void serialDevice() {
        TPtyPeer cable;
        QVERIFY(cable.IsValid());
        TSimProcess sim;
        QVERIFY(sim.Start(
            {"--serial", cable.SlavePath() + QStringLiteral(":19200,8,N,1"), "--firmware", "4.01"}));
        QCOMPARE(sim.address, cable.SlavePath());
        cable.Send("RVI\r\n");
        QVERIFY(WaitFor([&] { return !cable.Lines.isEmpty(); }));
        QCOMPARE(cable.Lines.first(), QByteArray("RVI=TM-Sim     V 4.01"));
    }

    void commandLineRefusals_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        QTest::newRow("help") << QStringList{"--help"} << 0 << "--close-after N";
        QTest::newRow("version") << QStringList{"--version"} << 0 << "tamo-setup-sim ";
        QTest::newRow("no link") << QStringList{} << 2 << "--tcp, --pty or --serial";
        QTest::newRow("missing device") << QStringList{"--serial", "/nonexistent/tty"} << 1 << "Cannot start";
        QTest::newRow("unwritable log")
            << QStringList{"--pty", "--log", "/nonexistent/dir/log"} << 1 << "Cannot start";
    }
    void commandLineRefusals() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QProcess process;
        process.start(kProgram, arguments);
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), exitCode);
        const QString all =
            QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
        QVERIFY2(all.contains(output), qPrintable(all));
    }
};

QTEST_GUILESS_MAIN(TstSimMain)
#include "tst_SimMain.moc"
