// The program's own connect sequence (its serial and network links, "RVI" and "RVR", the override,
// the release) against the simulated unit on a real pseudo-terminal and a loopback TCP connection,
// with and without the faults a technician meets on site.
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include "ConnectFixture.h"
#include "SimLinkFixture.h"

Q_DECLARE_METATYPE(TLinkFaults)

namespace {
std::unique_ptr<TLink> ProgramLink(TWireKind kind, const QString& address) {
    if (kind == TWireKind::Pty)
        return std::make_unique<TSerialLink>(address, address);
    return std::make_unique<TTcpLink>(QStringLiteral("127.0.0.1"), address.section(QLatin1Char(':'), -1));
}

// The lines of the log in the order the unit received them.
QList<QByteArray> ReceivedLines(const QString& logPath) {
    QList<QByteArray> lines;
    QFile file(logPath);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    while (!file.atEnd()) {
        const QJsonObject o = QJsonDocument::fromJson(file.readLine()).object();
        if (o.value(QStringLiteral("dir")).toString() == QLatin1String("in"))
            lines << o.value(QStringLiteral("line")).toString().toLatin1();
    }
    return lines;
}
}  // namespace

class TstSimLinkConnect : public QObject {
    Q_OBJECT
private slots:
    void connectSequence_data() {
        QTest::addColumn<int>("wire");
        QTest::addColumn<TLinkFaults>("faults");
        QTest::addColumn<bool>("connects");
        QTest::addColumn<QList<QByteArray>>("lines");
        TLinkFaults plain;
        TLinkFaults override;
        override.OverrideNeeded = true;
        TLinkFaults silent;
        silent.SilentAfter = 1;
        const QList<QByteArray> opening{"RVI", "RVR", "RT 2B"};
        QTest::newRow("pty") << int(TWireKind::Pty) << plain << true << opening;
        QTest::newRow("tcp") << int(TWireKind::Tcp) << plain << true << opening;
        // Over the network the program switches the override on at the first plain "ERROR" and off
        // again once the main window has closed.
        QTest::newRow("tcp, override needed")
            << int(TWireKind::Tcp) << override << true
            << QList<QByteArray>{"RVI", "\tprt=1", "RVI", "RVR", "RT 2B", "\tprt=0"};
        // A serial link has no override: a unit in another protocol mode is no unit to it.
        QTest::newRow("pty, override needed")
            << int(TWireKind::Pty) << override << false << QList<QByteArray>{"RVI", "RVI", "RVI"};
        // A unit that falls silent after the first answer: "RVR" is tried three times, then the
        // attempt ends.
        QTest::newRow("tcp, silent after one answer")
            << int(TWireKind::Tcp) << silent << false << QList<QByteArray>{"RVI", "RVR", "RVR", "RVR"};
    }

    void connectSequence() {
        QFETCH(int, wire);
        QFETCH(TLinkFaults, faults);
        QFETCH(bool, connects);
        QFETCH(QList<QByteArray>, lines);
        TSettingsSandbox sandbox;
        // Short time-outs keep the failing rows short; the unit answers well within them.
        SetSetting(QStringLiteral("SerialReadTimeOut"), 300);
        SetSetting(QStringLiteral("SerialProgTimeOut"), 300);
        QTemporaryDir dir;
        TSimServerSettings settings;
        settings.Faults = faults;
        settings.LogPath = dir.filePath(QStringLiteral("wire.jsonl"));
        TSimLinkFixture link{TWireKind(wire), settings};
        QVERIFY(link.Start());

        TConnectRecorder rec;
        QString productName;
        rec.duringConnection = [&](TTamoServiceProtokoll* protocol) {
            // A page reads what the preset put into the unit.
            bool done = false;
            protocol->OnRequestDone = [&](QObject*) { done = true; };
            protocol->OnRequestFailed = [&](QObject*) { done = true; };
            protocol->ReadProductName(2);
            QVERIFY(WaitFor([&] { return done; }));
            productName = protocol->ProductName(2);
        };
        QCOMPARE(rec.TryConnect(ProgramLink(TWireKind(wire), link.server.Address())), QString());
        QVERIFY(WaitFor([&] { return rec.idle == 1; }, 20000));
        QCOMPARE(rec.connected, connects ? 1 : 0);
        QCOMPARE(rec.failures.size(), connects ? 0 : 1);
        if (connects)
            QCOMPARE(productName, QStringLiteral("Super 95"));
        QVERIFY(WaitFor([&] { return ReceivedLines(settings.LogPath) == lines; }));
    }
};

QTEST_GUILESS_MAIN(TstSimLinkConnect)
#include "tst_SimLinkConnect.moc"
