// The search for a control unit across pseudo-terminals that answer, stay silent, echo, flood, are busy
// or missing. Intervals are shortened; the order of events is what the tests check.
#include <QSerialPort>
#include <QtTest>

#include "AutodetectScan.h"
#include "ConnectFixture.h"
#include "PortFarm.h"
#include "PortTrace.h"
#include "PtyPeer.h"
#include "ThreadAutodetect.h"

namespace {
constexpr int kTestWatchdogMs = 600;
constexpr int kTestCloseDelayMs = 50;
constexpr int kTestSettleMs = 20;
constexpr int kTestBetweenPortsMs = 10;

struct TScanRun {
    TAutodetectScan scan;
    QList<int> checked;
    int finished = 0;

    explicit TScanRun(int watchdogMs = kTestWatchdogMs) {
        scan.WatchdogMs = watchdogMs;
        scan.CloseDelayMs = kTestCloseDelayMs;
        scan.WorkerSettleMs = kTestSettleMs;
        scan.WorkerBetweenPortsMs = kTestBetweenPortsMs;
        QObject::connect(&scan, &TAutodetectScan::CheckingPort,
                         [this](int port, const QString&) { checked.append(port); });
        QObject::connect(&scan, &TAutodetectScan::Finished, [this] { ++finished; });
    }
};
}  // namespace

class TstAutodetect : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        // Workers that were given up end by themselves and never linger.
        QTRY_COMPARE(TThreadAutodetect::LiveCount(), 0);
    }

    void scan_data() {
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<int>("found");
        QTest::addColumn<int>("lastChecked");
        QTest::addColumn<QString>("failure");
        QTest::newRow("silent port, then a unit") << "SAA" << 2 << 2 << "";
        QTest::newRow("nobody answers") << "SE" << 0 << 2 << "";
        QTest::newRow("lower case answer") << "L" << 1 << 1 << "";
        QTest::newRow("busy and missing ports") << "BMA" << 3 << 3 << "";
        QTest::newRow("answer too long ends the scan") << "SGA" << 0 << 2 << "UComport: answer too long";
        QTest::newRow("no ports") << "" << 0 << 0 << "";
    }
    void scan() {
        QFETCH(QString, kinds);
        QFETCH(int, found);
        QFETCH(int, lastChecked);
        QFETCH(QString, failure);
        TPortFarm farm(kinds);
        TScanRun run;
        run.scan.Start(farm.names, false);
        QTRY_COMPARE_WITH_TIMEOUT(run.finished, 1, 10000);
        QCOMPARE(run.scan.Result(), TAutodetectScan::ResultEnded);
        QCOMPARE(run.scan.FoundPort(), found);
        QCOMPARE(run.scan.FoundPortName(), found ? farm.names[found - 1] : QString());
        QCOMPARE(run.scan.FailureText(), failure);
        QCOMPARE(run.checked.isEmpty() ? 0 : run.checked.last(), lastChecked);
        QVERIFY(!run.scan.IsRunning());
        for (size_t i = 0; i < farm.peers.size(); ++i)
            QVERIFY(farm.peers[i]->Lines.size() <= 1);  // one probe per port, nothing after a give-up
    }

    // Cancel on a silent port does not wait for the watchdog once the worker has stopped.
    void cancelOnSilentPort() {
        TPortFarm farm("SA");
        TScanRun run(/*watchdogMs=*/60000);
        run.scan.Start(farm.names, false);
        QTRY_COMPARE(farm.peers[0]->Lines.size(), 1);
        run.scan.Cancel();
        QTRY_COMPARE(run.finished, 1);
        QCOMPARE(run.scan.Result(), TAutodetectScan::ResultCancelled);
        QCOMPARE(run.scan.FoundPort(), 0);
        QCOMPARE(run.checked, QList<int>{1});
        QVERIFY(farm.peers[1]->Lines.isEmpty());
    }

    // The scan's ports are released when it ends: the port found can be opened right away.
    void portsFreeAfterScan() {
        TPortFarm farm("SA");
        TScanRun run;
        run.scan.Start(farm.names, false);
        QTRY_COMPARE_WITH_TIMEOUT(run.finished, 1, 10000);
        QTRY_COMPARE(TThreadAutodetect::LiveCount(), 0);
        for (const QString& name : farm.names) {
            QSerialPort port;
            port.setPortName(name);
            QVERIFY2(port.open(QIODevice::ReadWrite), qPrintable(name));
        }
    }

    void loggingTracesTheProbe() {
        TTraceSandbox trace;
        TPortFarm farm("A");
        TScanRun run;
        run.scan.Start(farm.names, true);
        QTRY_COMPARE(run.finished, 1);
        QTRY_COMPARE(TThreadAutodetect::LiveCount(), 0);
        const QString text = trace.Text();
        QVERIFY2(text.contains(farm.names[0] + " > RVI\n"), qPrintable(text));
        QVERIFY2(text.contains(farm.names[0] + " < RVI=TAMO-CMD-01V04.26\n"), qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(TstAutodetect)
#include "tst_Autodetect.moc"
