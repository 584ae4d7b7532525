// Each fault option of tamo-setup-sim on the wire: a plain client on a real pseudo-terminal or
// loopback TCP connection sends request lines one at a time and sees exactly what a program would
// see; the JSON-lines log shows what the unit received and sent, in order and when.
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "SimLinkFixture.h"
#include "TableCrc.h"

Q_DECLARE_METATYPE(TLinkFaults)

namespace {

// A program that speaks lines without the engine: what it sends and receives is exactly the wire.
struct TRawClient {
    QSerialPort serial;
    QTcpSocket socket;
    QIODevice* device = nullptr;
    QByteArray buffer;
    QList<QByteArray> answers;

    bool Connect(TWireKind kind, const QString& address) {
        if (kind == TWireKind::Pty) {
            serial.setPortName(address);
            if (!serial.open(QIODevice::ReadWrite))
                return false;
            device = &serial;
        } else {
            socket.connectToHost(QHostAddress(QHostAddress::LocalHost),
                                 address.section(QLatin1Char(':'), -1).toUShort());
            if (!socket.waitForConnected(5000))
                return false;
            device = &socket;
        }
        QObject::connect(device, &QIODevice::readyRead, device, [this] {
            buffer += device->readAll();
            qsizetype end;
            while ((end = buffer.indexOf("\r\n")) >= 0) {
                answers << buffer.left(end);
                buffer.remove(0, end + 2);
            }
        });
        return true;
    }
    void Send(const QByteArray& line) {
        device->write(line + "\r\n");
        if (auto* port = qobject_cast<QSerialPort*>(device))
            port->flush();
        else
            socket.flush();
    }
};

struct TLogEntry {
    double Time;
    QString Dir;  // "in", "out" or empty for events
    QString Line;
    QString Event;
    QString Fault;
};

QList<TLogEntry> ReadLog(const QString& path) {
    QList<TLogEntry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    while (!file.atEnd()) {
        const QJsonObject o = QJsonDocument::fromJson(file.readLine()).object();
        entries << TLogEntry{
            o.value(QStringLiteral("t")).toDouble(), o.value(QStringLiteral("dir")).toString(),
            o.value(QStringLiteral("line")).toString(), o.value(QStringLiteral("event")).toString(),
            o.value(QStringLiteral("fault")).toString()};
    }
    return entries;
}

// A fault setting, the lines sent one after the other, and per line the answer that arrives
// (empty: none arrives) and the fault that fires for it (empty: none).
struct TFaultCase {
    const char* Name;
    TLinkFaults Faults;
    QList<QByteArray> Lines;
    QList<QByteArray> Answers;
    QStringList Fired;
};

TLinkFaults Faults(std::function<void(TLinkFaults&)> set) {
    TLinkFaults f;
    set(f);
    return f;
}

const QList<TFaultCase>& FaultCases() {
    static const QList<TFaultCase> cases = {
        {"silent-after 2",
         Faults([](TLinkFaults& f) { f.SilentAfter = 2; }),
         {"RH", "RE", "RH", "PH= 77"},
         {"RH= 12", "RE=0", "", ""},
         {"", "", "silent-after", "silent-after"}},
        // The request is carried out; only its answer is lost, as the last line shows.
        {"drop-every 2",
         Faults([](TLinkFaults& f) { f.DropEvery = 2; }),
         {"PH= 77", "PH= 55", "RH", "RH"},
         {"OK", "", "RH= 55", ""},
         {"", "drop-every", "", "drop-every"}},
        {"garble-every 3",
         Faults([](TLinkFaults& f) { f.GarbleEvery = 3; }),
         {"RH", "PH= 77", "RH", "RH"},
         {"RH= 12", "OK", "#H= 77", "RH= 77"},
         {"", "", "garble-every", ""}},
        // A refused request is not carried out.
        {"error-every 2 code 5",
         Faults([](TLinkFaults& f) {
             f.ErrorEvery = 2;
             f.ErrorCode = 5;
         }),
         {"PH= 77", "PH= 55", "RH", "RH"},
         {"OK", "ERROR 5", "RH= 77", "ERROR 5"},
         {"", "error-every", "", "error-every"}},
        {"error-every 1 plain",
         Faults([](TLinkFaults& f) {
             f.ErrorEvery = 1;
             f.ErrorCode = TLinkFaults::kPlainError;
         }),
         {"RH"},
         {"ERROR"},
         {"error-every"}},
        {"override-needed",
         Faults([](TLinkFaults& f) { f.OverrideNeeded = true; }),
         {"RH", "\tprt=1", "RH", "\tprt=0", "RH"},
         {"ERROR", "OK", "RH= 12", "OK", "ERROR"},
         {"override-needed", "", "", "", "override-needed"}},
        {"answer-delay-ms 120",
         Faults([](TLinkFaults& f) { f.AnswerDelayMs = 120; }),
         {"RH", "RE"},
         {"RH= 12", "RE=0"},
         {"answer-delay-ms", "answer-delay-ms"}},
        {"unknown request, no fault", {}, {"XYZ", "RT17X"}, {"ERROR 1", "ERROR 2"}, {"", ""}},
    };
    return cases;
}

// Sends the line and waits until its answer has arrived or the unit has decided to send none.
bool Exchange(TRawClient& client, QSignalSpy& faults, const QByteArray& line) {
    const qsizetype answers = client.answers.size();
    const qsizetype fired = faults.size();
    client.Send(line);
    return WaitFor([&] {
        if (client.answers.size() > answers)
            return true;
        for (qsizetype i = fired; i < faults.size(); ++i) {
            const TLinkFault fault = faults.at(i).at(0).value<TLinkFault>();
            if (fault == TLinkFault::Silent || fault == TLinkFault::Drop)
                return true;
        }
        return false;
    });
}
}  // namespace

class TstSimLinkFaults : public QObject {
    Q_OBJECT
private slots:
    void faultOnTheWire_data() {
        QTest::addColumn<int>("wire");
        QTest::addColumn<int>("row");
        for (const TWireKind wire : {TWireKind::Pty, TWireKind::Tcp}) {
            for (int r = 0; r < FaultCases().size(); ++r)
                QTest::addRow("%s/%s", WireName(wire), FaultCases()[r].Name) << int(wire) << r;
        }
    }

    void faultOnTheWire() {
        QFETCH(int, wire);
        QFETCH(int, row);
        const TFaultCase& c = FaultCases()[row];
        QTemporaryDir dir;
        TSimServerSettings settings;
        settings.Faults = c.Faults;
        settings.LogPath = dir.filePath(QStringLiteral("wire.jsonl"));
        TSimLinkFixture link{TWireKind(wire), settings};
        QSignalSpy faults(&link.server, &TSimLinkServer::FaultFired);
        QVERIFY(link.Start());
        TRawClient client;
        QVERIFY(client.Connect(TWireKind(wire), link.server.Address()));
        QVERIFY(WaitFor([&] { return link.server.HasLink(); }));

        QStringList fired;
        for (const QByteArray& line : c.Lines) {
            const qsizetype before = faults.size();
            QVERIFY2(Exchange(client, faults, line), line.constData());
            QString name;
            for (qsizetype i = before; i < faults.size(); ++i) {
                QCOMPARE(faults.at(i).at(1).toByteArray(), line);
                name = LinkFaultName(faults.at(i).at(0).value<TLinkFault>());
            }
            fired << name;
        }
        QList<QByteArray> expected;
        for (const QByteArray& answer : c.Answers) {
            if (!answer.isEmpty())
                expected << answer;
        }
        QCOMPARE(client.answers, expected);
        QCOMPARE(fired, c.Fired);

        // The log holds every line in the order of the wire, each answer after its request.
        QList<TLogEntry> log;
        QVERIFY(WaitFor([&] {
            log = ReadLog(settings.LogPath);
            return std::count_if(log.begin(), log.end(), [](const TLogEntry& e) { return e.Dir == "out"; }) ==
                   expected.size();
        }));
        QList<QString> ins;
        QList<QString> outs;
        double last = 0;
        for (const TLogEntry& e : log) {
            QVERIFY(e.Time >= last);
            last = e.Time;
            if (e.Dir == QLatin1String("in"))
                ins << e.Line;
            else if (e.Dir == QLatin1String("out"))
                outs << e.Line;
        }
        QList<QString> sent;
        for (const QByteArray& l : c.Lines) sent << QString::fromLatin1(l);
        QCOMPARE(ins, sent);
        QList<QString> received;
        for (const QByteArray& a : expected) received << QString::fromLatin1(a);
        QCOMPARE(outs, received);

        // A delayed answer leaves no earlier than the delay after its request arrived.
        if (c.Faults.AnswerDelayMs > 0) {
            double arrived = -1;
            for (const TLogEntry& e : log) {
                if (e.Dir == QLatin1String("in"))
                    arrived = e.Time;
                else if (e.Dir == QLatin1String("out"))
                    QVERIFY2(e.Time - arrived >= c.Faults.AnswerDelayMs - 1.0, qPrintable(e.Line));
            }
        }
    }

    // close-after: the link drops after the N-th answer, that answer still arrives, and the unit is
    // offered again for the next connection, which gets its own N answers.
    void closeAfterDropsTheLink_data() {
        QTest::addColumn<int>("wire");
        QTest::newRow("pty") << int(TWireKind::Pty);
        QTest::newRow("tcp") << int(TWireKind::Tcp);
    }
    void closeAfterDropsTheLink() {
        QFETCH(int, wire);
        TSimServerSettings settings;
        settings.Faults.CloseAfter = 2;
        TSimLinkFixture link{TWireKind(wire), settings};
        QSignalSpy faults(&link.server, &TSimLinkServer::FaultFired);
        QSignalSpy closed(&link.server, &TSimLinkServer::LinkClosed);
        QSignalSpy moved(&link.server, &TSimLinkServer::AddressChanged);
        QVERIFY(link.Start());
        const QString first = link.server.Address();
        for (int connection = 0; connection < 2; ++connection) {
            TRawClient client;
            QVERIFY(client.Connect(TWireKind(wire), link.server.Address()));
            QVERIFY(WaitFor([&] { return link.server.HasLink(); }));
            QVERIFY(Exchange(client, faults, "RH"));
            QVERIFY(Exchange(client, faults, "RE"));
            QCOMPARE(client.answers, (QList<QByteArray>{"RH= 12", "RE=0"}));
            QVERIFY(WaitFor([&] { return closed.size() == connection + 1; }));
            QCOMPARE(faults.last().at(0).value<TLinkFault>(), TLinkFault::Close);
            QCOMPARE(faults.last().at(1).toByteArray(), QByteArray("RE"));
            // The program's side sees the link go.
            if (TWireKind(wire) == TWireKind::Tcp)
                QVERIFY(WaitFor([&] { return client.socket.state() == QAbstractSocket::UnconnectedState; }));
            else
                QVERIFY(WaitFor([&] { return client.serial.error() != QSerialPort::NoError; }));
        }
        // A pseudo-terminal comes back as a new pair, announced with its name (the system may hand out
        // a freed name again); a TCP port stays where it was.
        if (TWireKind(wire) == TWireKind::Pty) {
            QCOMPARE(moved.size(), 2);
            QCOMPARE(moved.last().at(0).toString(), link.server.Address());
        } else {
            QCOMPARE(moved.size(), 0);
            QCOMPARE(link.server.Address(), first);
        }
    }

    // With --baud the exchange can never be quicker than its bytes on the line, and every byte
    // still arrives as sent.
    void pacedLineKeepsToTheWireBound() {
        TSimServerSettings settings;
        settings.Baud = 9600;
        TSimLinkFixture link{TWireKind::Pty, settings};
        link.server.LineServer().SetReactionMs(0);
        QVERIFY(link.Start());
        TRawClient client;
        QVERIFY(client.Connect(TWireKind::Pty, link.server.Address()));
        QSignalSpy faults(&link.server, &TSimLinkServer::FaultFired);
        const QByteArray head = "RT 1ZV=   1=20=";
        const QByteArray request = head + QByteArray::number(TableCrc(head)).rightJustified(5, ' ');
        QElapsedTimer clock;
        clock.start();
        QVERIFY(Exchange(client, faults, request));
        const qint64 elapsedNs = clock.nsecsElapsed();
        QCOMPARE(client.answers.size(), 1);
        const QByteArray answer = client.answers.first();
        QVERIFY(answer.startsWith("RT 1ZV=   1=20="));
        const qsizetype crcAt = answer.size() - 5;
        QCOMPARE(answer.mid(crcAt).trimmed().toInt(), int(TableCrc(answer.left(crcAt))));
        const qint64 wireNs = (request.size() + answer.size() + 4) * 10 * qint64(1000000000) / 9600;
        QVERIFY2(elapsedNs >= wireNs, qPrintable(QStringLiteral("%1 ns < %2 ns").arg(elapsedNs).arg(wireNs)));
    }

    // The fault plan alone: which line meets which fault, counted as the options say.
    void faultPlanCounts_data() {
        QTest::addColumn<TLinkFaults>("faults");
        QTest::addColumn<QStringList>("expected");
        TLinkFaults f;
        f.DropEvery = 3;
        f.GarbleEvery = 2;
        QTest::newRow("drop wins over garble on a shared line")
            << f << QStringList{"", "garble", "drop", "garble", "", "drop"};
        f = {};
        f.ErrorEvery = 2;
        f.DropEvery = 2;
        QTest::newRow("a refused line is not also dropped") << f << QStringList{"", "error", "", "error"};
        f = {};
        f.SilentAfter = 1;
        f.ErrorEvery = 1;
        QTest::newRow("refusals are answers too") << f << QStringList{"error", "silent", "silent"};
    }
    void faultPlanCounts() {
        QFETCH(TLinkFaults, faults);
        QFETCH(QStringList, expected);
        TFaultPlan plan(faults);
        QStringList seen;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const TFaultDecision d = plan.Decide("RH");
            QString what;
            if (d.Action == TFaultDecision::TAction::Silent)
                what = QStringLiteral("silent");
            else if (d.Action == TFaultDecision::TAction::Refuse)
                what = QStringLiteral("error");
            else if (d.DropAnswer)
                what = QStringLiteral("drop");
            else if (d.GarbleAnswer)
                what = QStringLiteral("garble");
            if (d.Action != TFaultDecision::TAction::Silent && !d.DropAnswer)
                plan.AnswerSent();
            seen << what;
        }
        QCOMPARE(seen, expected);
    }
};

QTEST_GUILESS_MAIN(TstSimLinkFaults)
#include "tst_SimLinkFaults.moc"
