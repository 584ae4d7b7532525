// The connect sequence over TCP: a scripted converter on 127.0.0.1, and ser2net as a real converter in
// front of a pseudo-terminal.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include "ConnectFixture.h"
#include "PtyPeer.h"
#include "ScriptedControlUnit.h"
#include "TamoSettings.h"
#include "TcpPeer.h"

namespace {
// Pairs a TCP peer on a local port with a scripted control unit: each line the peer receives goes
// to the unit, and its answer is sent back.
struct TNetworkUnit {
    TTcpPeer peer;
    TScriptedControlUnit unit;
    TNetworkUnit() {
        // The lambda captures this, so an instance must stay where it was built; a copy would
        // still feed the original unit.
        peer.Responder = [this](const QByteArray& line) { return unit.Answer(line); };
    }
    std::unique_ptr<TLink> Link() {
        // The port goes in as text, as a user would enter it, for TTcpLink to resolve.
        return std::make_unique<TTcpLink>("127.0.0.1", QString::number(peer.Port()));
    }
};

// Reads an int socket option from the descriptor with getsockopt, used here for the keep-alive
// timing; -1 means the call failed.
int SocketOption(QTcpSocket* socket, int level, int option) {
    int value = -1;
    socklen_t size = sizeof value;
    if (::getsockopt(int(socket->socketDescriptor()), level, option, &value, &size) != 0)
        return -1;
    return value;
}

}  // namespace

// Each slot builds its own peer, settings sandbox and recorder; the slot acts on the live protocol
// inside the recorder's duringConnection callback.
class TstNetworkConnect : public QObject {
    Q_OBJECT
private slots:
    // A converter whose service interface is in another protocol mode: the override is switched on by
    // the first refusal and off again exactly once after the connection, when the last page request
    // has been answered; only then is the link released.
    void overrideSwitchedOffAfterConnection_data() {
        QTest::addColumn<bool>("needsOverride");
        QTest::newRow("override needed") << true;
        QTest::newRow("plain") << false;
    }
    void overrideSwitchedOffAfterConnection() {
        QFETCH(bool, needsOverride);
        TSettingsSandbox settings;
        TNetworkUnit far;
        far.unit.NeedsOverride = needsOverride;
        // The read and write time-outs differ, so the checks below can tell which setting feeds
        // which protocol field.
        SetSetting("SerialReadTimeOut", 3000);
        SetSetting("SerialProgTimeOut", 2500);
        TConnectRecorder rec;
        rec.duringConnection = [&](TTamoServiceProtokoll* protocol) {
            // The serial time-outs hold for every link kind.
            QCOMPARE(protocol->ReadTimeOut, 3000);
            QCOMPARE(protocol->WriteTimeOut, 2500);
            // OverrideEnabled holds in both rows; OverrideActive follows whether the unit actually
            // needed the override.
            QVERIFY(protocol->OverrideEnabled);
            QCOMPARE(protocol->OverrideActive(), needsOverride);
            // The static_cast depends on the link handed to TryConnect being a TTcpLink.
            auto* socket = static_cast<TTcpLink*>(rec.controller.Link())->Socket();
            QCOMPARE(socket->socketOption(QAbstractSocket::KeepAliveOption).toInt(), 1);
            // Keep-alive timing is read from the socket itself and compared with the values
            // TTcpLink declares.
            QCOMPARE(SocketOption(socket, IPPROTO_TCP, TCP_KEEPIDLE), TTcpLink::kKeepAliveIdleS);
            QCOMPARE(SocketOption(socket, IPPROTO_TCP, TCP_KEEPINTVL), TTcpLink::kKeepAliveIntervalS);
            QCOMPARE(SocketOption(socket, IPPROTO_TCP, TCP_KEEPCNT), TTcpLink::kKeepAliveCount);
            // The main window closes while a page still waits for an answer.
            protocol->ReadHostCode();
        };
        QCOMPARE(rec.TryConnect(far.Link()), QString());
        QTRY_COMPARE(rec.idle, 1);
        QCOMPARE(rec.connected, 1);
        // With the override the unit sees RVI, the switch-on, RVI again, RVR, the pending RH and
        // last the switch-off; without it only the first two lines are fixed.
        if (needsOverride)
            QCOMPARE(far.unit.Lines, (QList<QByteArray>{"RVI", "\tprt=1", "RVI", "RVR", "RH", "\tprt=0"}));
        else  // released at once, whatever a page left running
            QCOMPARE(far.unit.Lines.mid(0, 2), (QList<QByteArray>{"RVI", "RVR"}));
        // Also counts switch-offs, so a second one fails the test.
        QCOMPARE(far.unit.OverrideOffCount, needsOverride ? 1 : 0);
        // Host and port are stored after a successful connection; connectFailures checks a failed
        // one stores no host.
        QCOMPARE(TamoSettings::ReadString("TcpIpHost"), std::optional<QString>("127.0.0.1"));
        QCOMPARE(TamoSettings::ReadString("TcpIpPort"),
                 std::optional<QString>(QString::number(far.peer.Port())));
        QTRY_COMPARE(far.peer.Disconnects, 1);
        QVERIFY(rec.failures.isEmpty());
    }

    // A converter that goes away ends the request at once with a time-out, not after three
    // time-outs of a minute each.
    void closedConnectionFailsAtOnce_data() {
        QTest::addColumn<bool>("dropBeforeRequest");
        QTest::newRow("dropped during the request") << false;
        QTest::newRow("dropped before the request") << true;
    }
    void closedConnectionFailsAtOnce() {
        QFETCH(bool, dropBeforeRequest);
        TSettingsSandbox settings;
        // A one-minute read time-out, so if the drop went unnoticed even one time-out would
        // outlast the 10 and 15 second waits below.
        SetSetting("SerialReadTimeOut", 60000);
        TNetworkUnit far;
        TConnectRecorder rec;
        TRequestWatch watch;
        rec.duringConnection = [&](TTamoServiceProtokoll* protocol) {
            watch.Attach(protocol);
            auto* socket = static_cast<TTcpLink*>(rec.controller.Link())->Socket();
            if (dropBeforeRequest) {
                far.peer.Drop();
                // Waiting for UnconnectedState makes the request start on a socket already known
                // to be closed.
                QTRY_COMPARE(socket->state(), QAbstractSocket::UnconnectedState);
            } else {
                // Here the peer records the line, drops the connection and answers nothing, so the
                // request is already under way when the converter goes.
                far.peer.Responder = [&](const QByteArray& line) -> QByteArray {
                    far.unit.Lines.append(line);
                    far.peer.Drop();
                    return {};
                };
            }
            protocol->ReadHostCode();
            QTRY_COMPARE_WITH_TIMEOUT(watch.failed, 1, 10000);
        };
        rec.TryConnect(far.Link());
        QTRY_COMPARE_WITH_TIMEOUT(rec.idle, 1, 15000);
        QCOMPARE(watch.failed, 1);
        // Error 101 with no repeats: the request fails once, without a retry.
        QCOMPARE(watch.lastError, 101);
        QCOMPARE(watch.repeats, 0);
        // Dropped before the request, RH never reaches the unit.
        QCOMPARE(far.unit.Lines.count("RH"), dropBeforeRequest ? 0 : 1);
    }

    void connectFailures_data() {
        QTest::addColumn<QString>("portText");
        QTest::addColumn<bool>("dropOnRvi");
        QTest::newRow("nobody listens") << QString() << false;
        QTest::newRow("unknown service") << QString("no-such-service") << false;
        QTest::newRow("dropped on RVI") << QString() << true;
    }
    void connectFailures() {
        QFETCH(QString, portText);
        QFETCH(bool, dropOnRvi);
        TSettingsSandbox settings;
        SetSetting("SerialReadTimeOut", 60000);
        TNetworkUnit far;
        // The peer accepts the connection but drops it on the first line, RVI.
        if (dropOnRvi) {
            far.peer.Responder = [&](const QByteArray&) -> QByteArray {
                far.peer.Drop();
                return {};
            };
        }
        if (portText.isEmpty()) {
            if (dropOnRvi) {
                portText = QString::number(far.peer.Port());
            } else {
                // The server only reserves a free port and is destroyed at the end of this block,
                // so nothing listens there when the link tries it.
                QTcpServer closed;
                QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
                portText = QString::number(closed.serverPort());
            }
        }
        TConnectRecorder rec;
        // TryConnect returns an empty text even though the connection will fail; the failure
        // arrives later.
        QCOMPARE(rec.TryConnect(std::make_unique<TTcpLink>("127.0.0.1", portText)), QString());
        // Each case ends alike: the silent cancel text as the failure and one error message naming
        // host and port.
        QTRY_COMPARE_WITH_TIMEOUT(rec.failures, QStringList{kSilentCancelMessage}, 10000);
        QCOMPARE(rec.messages, (QList<QPair<QString, TMessageIcon>>{
                                   {"No connection to TAMO-Command with Address 127.0.0.1 Port " + portText,
                                    TMessageIcon::Error}}));
        QCOMPARE(rec.connected, 0);
        QCOMPARE(rec.idle, 1);
        // A failed attempt stores no host.
        QVERIFY(!TamoSettings::ReadString("TcpIpHost"));
    }

    // ser2net as the converter: raw TCP on 127.0.0.1 to a pseudo-terminal with the control unit.
    void throughSer2net() {
        // Searched for only in these three directories.
        const QString ser2net = QStandardPaths::findExecutable("ser2net", {"/usr/sbin", "/usr/bin", "/sbin"});
        if (ser2net.isEmpty())
            QSKIP("ser2net is not installed");
        TSettingsSandbox settings;
        TPtyPeer pty;
        QVERIFY(pty.IsValid());
        TScriptedControlUnit unit;
        unit.NeedsOverride = true;
        pty.Responder = [&](const QByteArray& line) { return unit.Answer(line); };

        // Listening once asks the system for a free port; the probe is closed at the end of the
        // block so ser2net can bind it.
        quint16 port = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        QTemporaryDir dir;
        const QString config = dir.filePath("ser2net.yaml");
        {
            QFile file(config);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // ser2net accepts TCP on that port and joins it to the pseudo-terminal at 9600 baud,
            // no parity, 8 data bits, 1 stop bit; kickolduser lets a new client take over from an
            // old one.
            file.write(QStringLiteral("%YAML 1.1\n---\nconnection: &unit\n"
                                      "    accepter: tcp,127.0.0.1,%1\n"
                                      "    enable: on\n"
                                      "    options:\n"
                                      "      kickolduser: true\n"
                                      "    connector: serialdev,%2,9600n81,local\n")
                           .arg(port)
                           .arg(pty.SlavePath())
                           .toUtf8());
        }
        QProcess converter;
        converter.setProcessChannelMode(QProcess::ForwardedChannels);
        converter.start(ser2net, {"-n", "-d", "-c", config});
        QVERIFY(converter.waitForStarted());
        // Stops ser2net when the slot returns, also after a failed check, and kills it if it is
        // still running after 3 s.
        auto stop = qScopeGuard([&] {
            converter.terminate();
            if (!converter.waitForFinished(3000))
                converter.kill();
        });
        // Wait until it accepts connections.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QTcpSocket knock;
                knock.connectToHost(QHostAddress::LocalHost, port);
                const bool up = knock.waitForConnected(100);
                knock.abort();
                return up;
            }(),
            10000);

        TConnectRecorder rec;
        int hostCode = -1;
        rec.duringConnection = [&](TTamoServiceProtokoll* protocol) {
            // The callback stores the host code when the request completes, so the wait below can
            // see the unit's answer 7.
            protocol->OnRequestDone = [&](QObject*) { hostCode = protocol->HostCode(); };
            protocol->ReadHostCode();
            QTRY_COMPARE(hostCode, 7);
        };
        QCOMPARE(rec.TryConnect(std::make_unique<TTcpLink>("127.0.0.1", QString::number(port))), QString());
        QTRY_COMPARE_WITH_TIMEOUT(rec.idle, 1, 10000);
        QCOMPARE(rec.connected, 1);
        QVERIFY(rec.failures.isEmpty());
        // Only the lines from the switch-on onward are compared; whatever came before it is not
        // checked.
        QCOMPARE(unit.Lines.mid(unit.Lines.indexOf("\tprt=1")),
                 (QList<QByteArray>{"\tprt=1", "RVI", "RVR", "RH", "\tprt=0"}));
    }
};

// Runs the slots under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TstNetworkConnect)
#include "tst_NetworkConnect.moc"
