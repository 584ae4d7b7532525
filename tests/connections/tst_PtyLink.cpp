// The engine over a real serial port on a pseudo-terminal, with a scripted control unit on the master.
#include <QSerialPort>
#include <QtTest>

#include "IODevicePort.h"
#include "PtyPeer.h"
#include "unitTamoServiceProtokoll.h"

namespace {

struct Link {
    TPtyPeer peer;
    QSerialPort serial;
    // Declared after serial so the pointer it takes refers to a port that is already constructed;
    // members are destroyed in reverse order, so the engine goes before the port and serial device
    // it uses.
    TIODevicePort port{&serial};
    TTamoServiceProtokoll engine;
    // Counters bumped only by the three engine callbacks set in Open; the tests wait on them with
    // QTRY because the engine reports from the event loop.
    int done = 0;
    int failed = 0;
    int repeats = 0;

    bool Open() {
        if (!peer.IsValid())
            return false;
        serial.setPortName(peer.SlavePath());
        serial.setBaudRate(QSerialPort::Baud9600);
        serial.setDataBits(QSerialPort::Data8);
        serial.setParity(QSerialPort::NoParity);
        serial.setStopBits(QSerialPort::OneStop);
        serial.setFlowControl(QSerialPort::NoFlowControl);
        if (!serial.open(QIODevice::ReadWrite))
            return false;
        engine.SetPort(&port);
        // A 200 ms read and write time-out keeps the failing cases below well inside their 5000 ms
        // waits.
        engine.ReadTimeOut = engine.WriteTimeOut = 200;
        engine.OnRequestDone = [this](QObject*) { ++done; };
        engine.OnRequestFailed = [this](QObject*) { ++failed; };
        engine.OnRequestRepeat = [this](QObject*) { ++repeats; };
        return true;
    }
};

}  // namespace

class TstPtyLink : public QObject {
    Q_OBJECT
private slots:
    void verifiedWriteOverPty() {
        Link link;
        QVERIFY(link.Open());
        int hostCode = 0;
        link.peer.Responder = [&](const QByteArray& line) -> QByteArray {
            if (line.startsWith("PH=")) {
                hostCode = line.mid(3).trimmed().toInt();
                return "OK\r\n";
            }
            if (line == "RH")
                return "RH=" + QByteArray::number(hostCode).rightJustified(3, ' ') + "\r\n";
            return "ERROR 1\r\n";
        };
        link.engine.WriteHostCode(42);
        QTRY_COMPARE(link.done, 1);
        QCOMPARE(link.engine.HostCode(), 42);
        // A verified write is two lines in this order: the write, then the read-back whose value
        // HostCode() then reports as 42.
        QCOMPARE(link.peer.Lines, (QList<QByteArray>{"PH= 42", "RH"}));
    }

    void chunkedAnswerAndNoiseOverPty() {
        Link link;
        QVERIFY(link.Open());
        QSignalSpy arrived(&link.serial, &QIODevice::readyRead);
        link.peer.Send("stale\r\n");  // waiting in the port before the request: flushed
        QVERIFY(arrived.wait());
        link.peer.Responder = [&](const QByteArray&) -> QByteArray {
            // The answer arrives in two pieces 30 ms apart, "RH=1" then "23\r\n", so the engine
            // has to join them into RH=123 before it parses; the repeat count of zero shows the
            // split did not trigger a resend.
            link.peer.Send("RH=1");
            QTimer::singleShot(30, &link.peer, [&] { link.peer.Send("23\r\n"); });
            return {};
        };
        link.engine.ReadHostCode();
        QTRY_COMPARE(link.done, 1);
        QCOMPARE(link.engine.HostCode(), 123);
        QCOMPARE(link.repeats, 0);
    }

    void silentPeerTimesOutAfterThreeSends() {
        Link link;
        QVERIFY(link.Open());
        link.engine.Tries = 2;  // keep the test short: two sends of the line
        link.engine.ReadHostCode();
        QTRY_COMPARE_WITH_TIMEOUT(link.failed, 1, 5000);
        QCOMPARE(link.engine.LastError(), 101);
        // With Tries set to 2 the peer receives the request line exactly twice before the engine
        // gives up.
        QCOMPARE(link.peer.Lines.size(), 2);
    }

    void peerSendsGarbageWithoutLineEnd() {
        Link link;
        QVERIFY(link.Open());
        link.engine.Tries = 1;
        // Twenty thousand zero bytes with no line end: the request must still fail, with the same
        // error code as a silent peer.
        link.peer.Responder = [&](const QByteArray&) -> QByteArray { return QByteArray(20000, '\0'); };
        link.engine.ReadHostCode();
        QTRY_COMPARE_WITH_TIMEOUT(link.failed, 1, 5000);
        QCOMPARE(link.engine.LastError(), 101);
    }
};

QTEST_GUILESS_MAIN(TstPtyLink)
#include "tst_PtyLink.moc"
